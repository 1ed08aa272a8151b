// The settings dialog's data: loading every item, the check on Save and the
// save of every item in page order, all or nothing.
#include "ComboBoxFrame.h"
#include "ConfigCatalogue.h"
#include "ConfigDialogWindow.h"
#include "ConfigSettingReads.h"
#include "SettingsGroupFrame.h"
#include "SettingsTransaction.h"
#include "TextEditFrame.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/SipServerSettings.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpSettings.h"
#include "manager/dialingrules/DialingRulesMgr.h"
#include "validationrules.h"

#include <QLineEdit>
#include <QValidator>

namespace {

constexpr int kDataError = 3;
constexpr int kDataInfo = 6;

// Made at first use: the catalogue's prefix is a static of another unit,
// whose construction order against this one's is not fixed.
const QString& ServerItems()
{
    static const QString prefix = ConfigCatalogue::kPrefix + "ServerSettings_";
    return prefix;
}

using ConfigSettings::Flag;
using ConfigSettings::Integer;
using ConfigSettings::Text;

// Texts that the dialing rules manager takes as strings once they are saved. 301 is not among
// them: saveData hands that one over as a number.
bool IsDialingRuleText(int id)
{
    return id == 305 || id == 307 || id == 308 || id == 310 || id == 321 || id == 322 || id == 323;
}

// The same ids that clearCredentials puts back to their defaults; a new directory setting belongs
// in both places.
bool IsDirectorySetting(int id)
{
    return (id >= 757 && id <= 760) || id == 762 || id == 795;
}

// An item's unmet rules in the box that names it: each line indented under
// the item's own line, so that the box says which field wants what.
QString UnderTheItem(const QString& rules)
{
    QString indented;
    // Empty lines are dropped: "a\n\nb" becomes "   a\n   b\n", and an item without unmet rules
    // adds nothing.
    for (const QString& line : rules.split('\n', Qt::SkipEmptyParts))
        indented += "   " + line + "\n";
    return indented;
}

// A number item with a range: the stored text and a validator of the range.
void LoadRanged(int id, CustomConfigFrame* item)
{
    // The item has to be a text field to take a validator; any other kind of frame is left without
    // a value.
    auto* text = qobject_cast<TextEditFrame*>(item);
    if (!text)
        return;
    text->setValue(Text(id));
    int32_t lower = 0;
    int32_t upper = 0;
    WEQConfigurationModule::GetRange(id, lower, upper);
    text->setValidator(ValidationRules::MakeIntValidator(lower, upper, text));
    text->setValidationMessage(ValidationRules::ValidationRulesHeader() + ValidationRules::NotEmptyRule() +
                               ValidationRules::RangeRule(lower, upper));
}

void LoadDtmfType(CustomConfigFrame* item, int loginMode)
{
    auto* combo = qobject_cast<ComboBoxFrame*>(item);
    if (!combo)
        return;
    combo->clearFocus();
    combo->addItem(ConfigDialogWindow::text("out-of-band"));
    // Login mode 2 offers the first type alone, so it is chosen directly and the stored 771 is not
    // read: its value might name an entry that is not in the list.
    if (loginMode == 2) {
        combo->setValue(0);
        return;
    }
    combo->addItem(ConfigDialogWindow::text("in-band"));
    combo->addItem(ConfigDialogWindow::text("rtp-payload"));
    combo->setValue(Text(771));
}

QString At(const WEQConfigurationModule::TextList& list, size_t index)
{
    // An index past the end gives an empty text, so lists of different lengths can be read without
    // a check at each call.
    return index < list.size() ? ToQString(list[index]) : QString();
}

} // namespace

// Like setItemValue below, does nothing for a name without an item, so callers need not know which
// items a page holds.
void ConfigDialogWindow::setItemVisible(const QString& name, bool visible)
{
    if (CustomConfigFrame* frame = getCustomFrameByName(name))
        frame->setItemVisible(visible);
}

void ConfigDialogWindow::setItemValue(const QString& name, const QVariant& value)
{
    if (CustomConfigFrame* frame = getCustomFrameByName(name))
        frame->setValue(value);
}

// The caller supplies the answer for an absent item, which lets it choose a value that suits its
// own comparison.
QVariant ConfigDialogWindow::itemValue(const QString& name, const QVariant& missing)
{
    auto* frame = findChild<CustomConfigFrame*>(name);
    return frame ? frame->getValue() : missing;
}

// Loads each item by its setting id, then by its object name where the value has another source.
// Visibility and availability follow once all values are in, because they depend on one another.
void ConfigDialogWindow::loadData()
{
    WEQ_TRACE() << "Enter";
    const int loginMode = Integer(169, 0);
    WEQConfigurationModule::TextList addresses, transports, ports;
    Utils::CStringW domain;
    WEQConfigurationModule::GetSipServerSettings(addresses, transports, ports, domain);
    // A server needs an address, a transport and a port to be shown as SIP: with two addresses but
    // one port, just the primary appears. The two ZQ items need the address alone.
    const size_t servers = std::min({addresses.size(), transports.size(), ports.size()});
    // Decides which settings the items 202 to 205 show: their own, or those 488 higher, so that
    // 203 shows 691.
    const bool localQoS = Flag(689, false);
    // Stays 2, SIP, if the pages hold no signaling item.
    int signaling = 2;

    for (SettingsGroupFrame* group : groups()) {
        // Direct children only, so that a frame nested inside an item is not taken for an item
        // itself. isParamOK and saveData walk the items in the same way.
        for (CustomConfigFrame* item : group->findChildren<CustomConfigFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
            const int id = item->settingId();
            // loadPageItem has the first say: when it returns true the item is done and the chain
            // below is skipped. The checks by name further down still run.
            if (loadPageItem(id, item)) {
            } else if (id == 1) {
                // Any value but H.323's runs the SIP station (the default 0
                // too), and shows so.
                signaling = Integer(1, 0) == 1 ? 1 : 2;
                item->setValue(signaling);
            } else if (id >= 202 && id <= 205) {
                // Without local QoS the profile's values (690 to 693) show.
                LoadRanged(localQoS ? id : id + 488, item);
            } else if (id == 276 || id == 334 || id == 336 || id == 462 || id == 701 || id == 734 || id == 759 ||
                       id == 768) {
                LoadRanged(id, item);
            } else if (id == 771) {
                LoadDtmfType(item, loginMode);
            } else if (id == 743) {
                // No known sign-in type stored shows no choice rather than
                // the first one.
                item->setValue(ConfigSettings::SignInType());
            } else if (id != -1) {
                item->setValue(Text(id));
            }

            // These checks come after the chain and replace the value it set, for items whose data
            // is not simply the text of their setting.
            const QString name = item->objectName();
            // The list may name a transport in lower case ("tcp"); the frame
            // offers "TLS", "TCP" and "UDP".
            if (name == ServerItems() + "PrimaryAddress" && servers >= 1)
                item->setValue(QStringList{At(addresses, 0), At(ports, 0), At(transports, 0).toUpper()});
            else if (name == ServerItems() + "SecondaryAddress" && servers >= 2)
                item->setValue(QStringList{At(addresses, 1), At(ports, 1), At(transports, 1).toUpper()});
            else if (name == ServerItems() + "PrimaryZQAddress" && !addresses.empty())
                item->setValue(At(addresses, 0));
            else if (name == ServerItems() + "SecondaryZQAddress" && addresses.size() >= 2)
                item->setValue(At(addresses, 1));
            else if (name == ServerItems() + "SIPDomain")
                item->setValue(ToQString(domain));
            else if (name == ConfigCatalogue::kPrefix + "DirectorySettings_Password") {
                // The directory password is kept in the security storage, not among the settings.
                QString password;
                SecurityStorageModule::instance()->readPassword(SecurityStorageModule::Ldap, password);
                item->setValue(password);
            } else if (name == ConfigCatalogue::kPrefix + "Common_AutoStart")
                item->setValue(WEQConfigurationModule::IsApplicationAutoStartEnabled());
        }
    }

    // Either the two SIP servers or the two H.323 ones show; they stand for the same stored list
    // in two forms.
    setItemVisible(ServerItems() + "PrimaryAddress", signaling == 2);
    setItemVisible(ServerItems() + "SecondaryAddress", signaling == 2);
    setItemVisible(ServerItems() + "PrimaryZQAddress", signaling != 2);
    setItemVisible(ServerItems() + "SecondaryZQAddress", signaling != 2);
    // After the loop, since it sets the remote host items itself and the loop would overwrite
    // them.
    loadCertificates();
    const int trustMode = Integer(708, 0);
    const int identityMode = Integer(704, 0);
    setItemVisible(ConfigCatalogue::kPrefix + "Presence", signaling == 2);
    // Hidden as well as switched off, so that a later save does not store presence as on for a
    // station that cannot show it.
    if (signaling != 2)
        setItemValue(ConfigCatalogue::kPrefix + "Presence_EnablePresence", 0);
    updateAvailability({});
    setItemVisible(ConfigCatalogue::kPrefix + "ThirdPartyCert_CertList", trustMode == 1);
    updateCertRemoteHostVisibility();
    updateAvailability({ConfigCatalogue::kPrefix + "ThirdPartyCert"});
    onIdentityCertModeChanged(identityMode);
    // Taken at the very end, when the item has its final value; -1 stands for an absent item.
    loadedSignInType = itemValue(ConfigCatalogue::kPrefix + "PRVSettings_PRVLoginType", -1);
}

// Composes the server list and the domain from the items, for saveData to compare with the stored
// ones. The domain is empty unless the signaling is SIP, and any signaling but 1 and 2 gives two
// empty texts.
QPair<QString, QString> ConfigDialogWindow::serverList(int signaling)
{
    QString text;
    if (signaling == 2) {
        for (const char* server : {"PrimaryAddress", "SecondaryAddress"})
            text += sipServerEntryText(itemValue(ServerItems() + server, QStringList()).toStringList());
    } else if (signaling == 1) {
        // An H.323 server has an address alone; the two empty texts bring it to the three parts
        // that sipServerEntryText requires.
        for (const char* server : {"PrimaryZQAddress", "SecondaryZQAddress"})
            text += sipServerEntryText({itemValue(ServerItems() + server, QString()).toString(), QString(), QString()});
    }
    return {text, signaling == 2 ? itemValue(ServerItems() + "SIPDomain", QString()).toString() : QString()};
}

// Gathers the faults of the items into one message, so that the agent can mend them together.
// Failing screen pops or greetings end the check at once, without that message.
bool ConfigDialogWindow::isParamOK()
{
    WEQ_TRACE() << "Enter";
    if (!screenPopsValid())
        return false;
    bool ok = true;
    QString message;
    for (SettingsGroupFrame* group : groups())
        for (CustomConfigFrame* item : group->findChildren<CustomConfigFrame*>(QString(), Qt::FindDirectChildrenOnly))
            if (!item->isValid()) {
                ok = false;
                message += " - " + item->labelText() + "\n" + UnderTheItem(item->unmetRules());
            }

    const QString dialing = ConfigCatalogue::kPrefix + "DialingRules_";
    auto* enable = findChild<CustomConfigFrame*>(dialing + "EnableDialingRules");
    auto* lengths = findChild<CustomConfigFrame*>(dialing + "InternalExtentionLength");
    // The lengths matter only while dialing rules are on; with them off, any text passes.
    if (enable && enable->getValue().toBool() && lengths) {
        const QString value = lengths->getValue().toString();
        if (value.isEmpty()) {
            message += text(" - Empty value in field \"Internal extension lenght \".\n");
            ok = false;
        } else {
            for (const QString& part : value.split(',')) {
                // Text that is no number becomes 0 and fails the lower bound. "4,5" passes, while
                // "4,x" and "4,,5" are refused.
                const int length = part.toInt();
                if (length < 3 || length > 16) {
                    message += text(" - Value in field \"Internal extension lenght \" is incorrect.\n");
                    ok = false;
                    break;
                }
            }
        }
    }
    // The call stands before && ok on purpose: the other way round, an earlier fault would skip it
    // and its lines would be absent from the message.
    ok = certificatesChecked(message) && ok;
    // Added before the reason codes are checked, so that a duplicate code on its own is reported
    // without a heading about the settings tab.
    if (!ok)
        message = text("Invalid parameters in Settings Tab:\n") + message;
    if (!reasonCodesValid()) {
        message += text("Reason Codes table has duplicate entries.\n");
        ok = false;
    }
    if (!greetingsChecked())
        return false;
    if (!ok && services.showError)
        services.showError(message, this);
    return ok;
}

// Saves the signaling and returns the one in force, which saveData needs to compose the server
// list. A real change also drops the station and agent credentials.
int ConfigDialogWindow::saveSignaling(SettingsTransaction& save)
{
    // Any stored value but H.323's is the SIP station the core runs (the
    // default 0 too, which the item shows as SIP): saving it as SIP is no
    // change of signaling and forgets no credentials.
    const int old = Integer(1, 0) == 1 ? 1 : 2;
    auto* item = findChild<CustomConfigFrame*>(ServerItems() + "Signaling");
    if (!item) {
        WEQ_TRACE().SetLevel(kDataInfo) << "Error getting signaling frame. Will be use previous value.";
        // Without the item nothing is written, and the caller goes on with the stored signaling.
        return old;
    }
    const int signaling = item->getValue().toInt();
    save.write(1, signaling);
    if (signaling != old) {
        clearCredentials(item->settingId(), save);
        WEQ_TRACE().SetLevel(kDataInfo) << (signaling == 1 ? "Change signaling to H.323" : "Change signaling to SIP");
    }
    return signaling;
}

// Forgets the credentials that a changed setting makes useless. 1 drops those of the station and
// the agent; 743 and 820 also drop the sign-in and directory ones; any other id does nothing.
void ConfigDialogWindow::clearCredentials(int id, SettingsTransaction& save)
{
    WEQ_TRACE() << "Credentials cleansing required by config frame #" << id;
    if (id != 1 && id != 743 && id != 820)
        return;
    SecurityStorageModule* credentials = SecurityStorageModule::instance();
    QList<int> passwords{SecurityStorageModule::Station, SecurityStorageModule::Agent};
    if (id == 743 || id == 820) {
        passwords = QList<int>{SecurityStorageModule::Korp, SecurityStorageModule::KorpOAuth,
                               SecurityStorageModule::Brexn, SecurityStorageModule::Ldap} +
                    passwords;
        for (int name : {818, 814, 783})
            save.write(name, QString());
        // Put back to their defaults rather than emptied; the list has to match
        // IsDirectorySetting.
        for (int directory : {757, 758, 759, 760, 762, 795})
            save.restoreDefault(directory);
        // The directory items still show the old values. This keeps saveData, which may call this
        // in the middle of its loop, from writing them over the defaults when it reaches them.
        saveDirectorySettings = false;
    }
    save.write(740, QString());
    save.write(731, QString());
    // Stored passwords are not part of the transaction, so they are deleted after the commit; a
    // save that is undone keeps them. The list is copied because it is gone by then.
    save.afterCommit([this, credentials, passwords] {
        for (int type : passwords)
            credentials->deletePassword(type);
        emit credentialsCleared();
    });
}

QString ConfigDialogWindow::sipServerEntryText(const QStringList& entry)
{
    // An entry with fewer than three parts or no address adds nothing, so an unused secondary
    // server leaves no trace in the list.
    if (entry.size() <= 2 || entry.first().isEmpty())
        return QString();
    // " host ", "5061" and "TLS" become "host:5061;transport=TLS,". The closing comma lets the
    // caller join the entries by appending them.
    return entry[0].trimmed() + ":" + entry[1].trimmed() + ";transport=" + entry[2] + ",";
}

// The order counts: whatever compares items with stored settings comes before the writes that
// replace those settings. Changes outside the settings are queued with afterCommit, so that they
// follow a save that went through.
void ConfigDialogWindow::saveData()
{
    SettingsTransaction save;
    const int signaling = saveSignaling(save);
    // Before the loop, which writes the identity mode and password that this call compares.
    clearStoredIdentityCerts(save);
    stopAudioTests();
    // Asked while the old remote host is still stored; saveThirdPatyCertsData uses the answer
    // after the new one is written.
    const bool remoteHostChanged = areCertsRemoteHostSettingsChanged();
    Control::CDialingRulesMgr* dialingRules = Control::CDialingRulesMgr::GetInstance();

    for (SettingsGroupFrame* group : groups()) {
        for (CustomConfigFrame* item : group->findChildren<CustomConfigFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
            const int id = item->settingId();
            const QVariant value = item->getValue();
            // Nothing to do here for three kinds of item: saveSignaling has already written 1, -1
            // has no setting, and savePageItem returns true for what it saved itself.
            if (id == 1 || id == -1 || savePageItem(id, item, save)) {
            } else if (id == 301) {
                // Stored as text like most items, but handed to the manager as a number. Without a
                // manager the value is just stored.
                save.write(id, value.toString());
                if (dialingRules)
                    save.afterCommit([dialingRules, value] { dialingRules->SetIntegerParameter(301, value.toInt()); });
            } else if (IsDialingRuleText(id)) {
                save.write(id, value.toString());
                if (dialingRules)
                    save.afterCommit([dialingRules, id, value] {
                        dialingRules->SetStringParameter(id, ToCString(value.toString()));
                    });
            } else if (id == 743 || id == 820) {
                // The device-services type is a check box: a type never
                // stored shows as 0 and counts as 0, so that only a type the
                // agent changed clears the credentials.
                const int type = value.toInt();
                // A type 743 that was never stored reads as -1, so choosing type 0 is a change
                // there; for 820 it is not, as its absent value is 0.
                if (type != Integer(id, id == 743 ? -1 : 0)) {
                    save.write(id, type);
                    WEQ_TRACE().SetLevel(kDataInfo)
                        << (id == 743 ? "Set new PRV Login Type to " : "Set new KORP Login Type to ") << type;
                    clearCredentials(id, save);
                    if (id == 743)
                        save.afterCommit([this, type] { emit prvLoginTypeChanged(type); });
                    else
                        save.afterCommit([this] { emit korpSAMLLoginTypeChanged(); });
                }
            } else if (id == 745) {
                const int mode = value.toInt();
                // The listener is told of a real change, not of every save.
                if (mode != Integer(id, 0)) {
                    save.write(id, mode);
                    if (services.readyModeChanged)
                        save.afterCommit(services.readyModeChanged);
                }
            } else if (IsDirectorySetting(id)) {
                // Off once clearCredentials has put these settings back to their defaults.
                if (saveDirectorySettings)
                    save.write(id, value.toString());
            } else if (id == 771) {
                save.write(id, value.toInt());
            } else if (id == 780) {
                const bool onTop = value.toBool();
                // The window is told to change its place on the screen just when the choice
                // differs from the stored one.
                if (onTop != Flag(780, false)) {
                    save.writeBool(id, onTop);
                    save.afterCommit([this, onTop] { emit alwaysOnTopChanged(onTop); });
                }
            } else if (id == 790) {
                QString expression = value.toString();
                // Quotes the text in place, so the stored expression may differ from the one
                // typed.
                WEQUtils::QuoteArgument(expression);
                save.write(id, expression);
            } else if (id == 828) {
                save.write(id, value.toString().trimmed());
            } else {
                save.write(id, value.toString());
            }

            const QString name = item->objectName();
            if (name == ConfigCatalogue::kPrefix + "DirectorySettings_Password") {
                // The same flag guards the password: written back here, it would return after
                // clearCredentials had it deleted.
                if (saveDirectorySettings)
                    save.afterCommit([value] {
                        SecurityStorageModule::instance()->writePassword(SecurityStorageModule::Ldap, value.toString());
                    });
            } else if (name == ConfigCatalogue::kPrefix + "Common_AutoStart") {
                // While 696 is set, the auto start is left as it is, whatever the box shows.
                if (!Flag(696, false))
                    save.afterCommit([value] { WEQConfigurationModule::SetApplicationAutoStart(value.toBool()); });
            }
        }
    }

    // The server list and domain as the items compose them. Transport
    // names are read in any case and shown as the frame's items, so a list
    // that differs from the stored one only in case is the stored one and
    // is left as it is.
    const QPair<QString, QString> servers = serverList(signaling);
    const QString& serverText = servers.first;
    const QString& domain = servers.second;
    // The stored list is the one the load read: 799, else the core's 257.
    const QString storedServers = Text(799).isEmpty() ? Text(257) : Text(799);
    // The domain counts for SIP alone; for H.323 serverList returns an empty one, which would
    // otherwise look like a change.
    const bool sameServers = serverText.compare(storedServers, Qt::CaseInsensitive) == 0 &&
                             (signaling != 2 || domain.compare(Text(260), Qt::CaseInsensitive) == 0);
    // A changed list is stored only while the station is signed out and the sign-in type is 3; in
    // any other state the stored servers stay.
    if (!sameServers && !services.state().stationSignedIn && Integer(743, -1) == 3) {
        if ((domain != Text(260) && signaling == 2) || serverText != storedServers)
            clearCredentials(1, save);
        // Written here so that a refused list undoes the save; the lists'
        // own writer then clears them from every source and stores them.
        save.write(799, serverText);
        // Both settings get the same text, since the comparison above reads 799 and falls back to
        // 257 when that is empty.
        save.write(257, serverText);
        save.write(260, domain);
        save.afterCommit([serverText, domain] {
            WEQConfigurationModule::SetSipServerSettings(ToCString(serverText), ToCString(domain));
        });
    }
    // Before the next call, because both write 408 and the certificate mode has the last word.
    saveCertsRemoteHost(save);
    saveThirdPatyCertsData(remoteHostChanged, save);
    save.afterCommit([this] { saveKeyStrokes(); });
    // An exception here or above skips the saves below and reaches accept, which reports it.
    save.commit();
    // The reason codes, greetings and screen pops are saved outside the transaction, so they wait
    // until the settings are stored.
    saveReasonCodes();
    saveGreetings();
    saveScreenPops();
}

// A failed check leaves the dialog open with the agent's entries. A save that throws is reported
// and closes the dialog as rejected.
void ConfigDialogWindow::accept()
{
    WEQ_TRACE().SetLevel(kDataInfo) << "Save settings";
    if (!isParamOK())
        return;
    try {
        saveData();
        QDialog::accept();
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kDataError) << error.what();
        if (services.showError)
            services.showError(
                text("An error has occurred while saving data. Please contact your system administrator."), this);
        // The base class is named so that the dialog closes without the restore steps of this
        // class's own reject.
        QDialog::reject();
    }
}

// Device and volume choices reach the engine while the dialog is open, so closing it is not
// enough: Cancel has to take them back.
void ConfigDialogWindow::reject()
{
    WEQ_TRACE().SetLevel(kDataInfo) << "Cancel change settings";
    // Tests end before the audio is restored, so that no test sound or recording is running while
    // the devices change.
    stopAudioTests();
    restoreAudio();
    restoreListPages();
    restoreGreetings();
    QDialog::reject();
}
