// The groups of the Advanced, Key Strokes and Support pages.
#include "CheckBoxFrame.h"
#include "ConfigCatalogueItems.h"
#include "EULAFrame.h"
#include "KeyStrokesFrame.h"
#include "PathFrames.h"
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/settings/Language.h"

#include <QKeySequence>

using namespace ValidationRules;

namespace {

// The numbers are stored as item data, so the setting holds 3, 6 or 7 and not the row 0, 1 or 2.
// Reordering the entries leaves saved values valid. The local and the remote level share this
// list.
void AddLevels(ComboBoxFrame* combo)
{
    combo->addItem(ConfigDialogWindow::text("Error"), 3);
    combo->addItem(ConfigDialogWindow::text("Info"), 6);
    combo->addItem(ConfigDialogWindow::text("Debug"), 7);
}

} // namespace

SettingsGroupFrame* ConfigCatalogue::createSessionManagerGroup()
{
    begin("Session Manager", "SessionManager");
    item<TextEditFrame>("Failed Session Removal Timeout (seconds)", "FailedSessionRemovalTimeout", 334);
    item<CheckBoxFrame>("Enable Local Media Shuffling", "LocalMediaShuffling", 392,
                        NotInDeskPhoneMode | NotInMyComputerMode);
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createLanguageGroup()
{
    begin("Language", "Language");
    auto* language = item<ComboBoxFrame>("Language", "Language", 769);
    // The second part of each pair is shown and the first is kept as the item's data, so the saved
    // value does not depend on the position in the list.
    for (const auto& offered : WEQConfigurationModule::OfferedLanguages())
        language->addItem(offered.second, offered.first);
    // Connected after the list is filled, because adding the first item already changes the
    // current index and would report a restart-relevant change while the dialog is being built. A
    // later load that moves the index does signal.
    QObject::connect(language, &ComboBoxFrame::currentIndexChanged, &m_dialog,
                     &ConfigDialogWindow::onRestartRequiredSettingChanged);
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createLoggingGroup()
{
    begin("Logging", "Logging");
    item<DirectoryPathFrame>("Log Directory", "LogDir", 695)->setButtonText(ConfigDialogWindow::text("Change..."));
    AddLevels(item<ComboBoxFrame>("Log Level", "LogLevel", 746));
    item<TextEditFrame>("Maximum Log Files Size (in MB)", "MaxLogSize", 462);
    item<CheckBoxFrame>("Include Media Logs", "IncludeMedia", 747);
    auto* remote = item<CheckBoxFrame>("Enable Remote Logging", "EnableRemoteLogging", 456);
    // The server and the level below carry NeedsRemoteLogging, and this connection is how the
    // dialog hears that the box they depend on has changed.
    QObject::connect(remote, &CheckBoxFrame::toggled, &m_dialog, &ConfigDialogWindow::onEnableRemoteLogsToggled);
    // An address is required here: the rules include NotEmptyRule as well as the form of an IP
    // address or host name.
    Checked(item<TextEditFrame>("Remote Logging Server", "RemoteLogServer", 274, NeedsRemoteLogging), IpOrHostPattern,
            ValidationRulesHeader() + NotEmptyRule() + IpOrHostRule());
    AddLevels(item<ComboBoxFrame>("Remote Log Level", "RemoteLogLevel", 457, NeedsRemoteLogging));
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createQoSGroup()
{
    begin("Quality of Service Tagging", "QoS");
    auto* local = item<CheckBoxFrame>("Use Local QoS Settings", "UseLocalQoS", 689);
    QObject::connect(local, &CheckBoxFrame::toggled, &m_dialog, &ConfigDialogWindow::updateQoSEnabledState);
    // Each row describes a pair: a check box that turns tagging on and the text field with its
    // value. The first row yields the box "EnableAudioDSCP" with id 766 and the field "AudioDSCP"
    // with id 204. The member pointer names the dialog slot that belongs to that box, so a new tag
    // needs a row here with its own slot and disable reason.
    const struct {
        const char* tagLabel;
        const char* tagSuffix;
        int tagId;
        void (ConfigDialogWindow::*emptyCheck)(bool);
        const char* valueLabel;
        const char* valueSuffix;
        int valueId;
        DisableReason needs;
    } tags[] = {
        {"Tag DSCP for Audio", "EnableAudioDSCP", 766, &ConfigDialogWindow::checkingForEmptyDSCP,
         "DSCP Value for Audio", "AudioDSCP", 204, NeedsAudioDSCPTagging},
        {"Tag DSCP for Signaling", "EnableSigDSCP", 710, &ConfigDialogWindow::checkingForEmptySigDSCP,
         "DSCP Value for Signaling", "SigDSCP", 205, NeedsSignalingDSCPTagging},
        {"Tag 802.1p for Audio", "EnableAudio802", 767, &ConfigDialogWindow::checkingForEmpty802_1,
         "802.1p Value for Audio", "Audio802", 202, NeedsAudio802Tagging},
        {"Tag 802.1p for Signaling", "EnableSig802", 711, &ConfigDialogWindow::checkingForEmptySig802_1,
         "802.1p Value for Signaling", "Sig802", 203, NeedsSignaling802Tagging},
    };
    // Box and value are added in turn, so each value stands directly below the box it depends on.
    for (const auto& tag : tags) {
        auto* box = item<CheckBoxFrame>(tag.tagLabel, tag.tagSuffix, tag.tagId, NeedsLocalQoS);
        // Both slots hear the same toggle, in this order: the enabled states are updated before
        // the check for an empty value runs.
        QObject::connect(box, &CheckBoxFrame::toggled, &m_dialog, &ConfigDialogWindow::updateQoSEnabledState);
        QObject::connect(box, &CheckBoxFrame::toggled, &m_dialog, tag.emptyCheck);
        // The field carries two reasons, the local QoS switch and its own tag box, whereas the box
        // above carries the first alone.
        item<TextEditFrame>(tag.valueLabel, tag.valueSuffix, tag.valueId, NeedsLocalQoS | tag.needs);
    }
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createRTCPGroup()
{
    begin("RTCP Monitoring", "RTCP");
    // Unlike the remote logging server, this address may stay empty: the pattern is the optional
    // one and NotEmptyRule is left out.
    Checked(item<TextEditFrame>("Server Address", "Server", 275), OptionalIpOrHostPattern,
            ValidationRulesHeader() + IpOrHostRule());
    item<TextEditFrame>("Server Port", "Port", 276);
    item<TextEditFrame>("Monitoring period", "Period", 336);
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createPresenceGroup()
{
    begin("Presence", "Presence");
    auto* presence = item<ComboBoxFrame>("Enable Presence", "EnablePresence", 24);
    AddItems(presence, {"Disable Presence", "Enable Presence for Agent Only", "Enable Presence for Station and Agent"},
             0);
    // As with the language, the connection comes after the items are added, so filling the list
    // does not count as a change.
    QObject::connect(presence, &ComboBoxFrame::currentIndexChanged, &m_dialog,
                     &ConfigDialogWindow::onRestartRequiredSettingChanged);
    // The two reasons are set on the group as a whole, not on its single item.
    return end(NotWhileSignInInProgress | NotWhileStationSignedIn);
}

// Makes one frame per command, by hand and not through item, since labels and names come from the
// command list at run time and no setting id is involved. The frame keeps the command pointer, so
// the commands have to outlive the dialog's use of it.
SettingsGroupFrame* ConfigCatalogue::createKeyStrokesGroup()
{
    begin("Key Strokes", "KeyStrokes");
    for (Command* command : KeyStrokes::instance()->commands()) {
        auto* frame = new KeyStrokesFrame(m_parent);
        frame->setLabelText(command->description());
        frame->setAltText(QString());
        frame->setObjectName(m_groupName + "_" + command->name());
        // The native text is meant for display and differs between platforms, for example in how
        // modifier keys are written. The sequence itself is handed over separately through
        // setKeyCode.
        frame->setValue(QKeySequence(command->keySequence()).toString(QKeySequence::NativeText));
        frame->setKeyStrokeCommand(command);
        frame->setKeyCode(command->keySequence());
        // Connected last, so that filling in the present key sequence is not reported to the
        // dialog as a change by the user.
        QObject::connect(frame, &KeyStrokesFrame::keySequenceChanged, &m_dialog,
                         &ConfigDialogWindow::onKeySequenceChanged);
        // The group is made from this list in end; a frame left out of it would not become part of
        // the group.
        m_items << frame;
    }
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createLegalGroup()
{
    begin("Legal", "Legal");
    // The agreement has no label and no stored setting, hence the null text and the id -1.
    item<EULAFrame>(nullptr, "EULA", -1);
    return end();
}
