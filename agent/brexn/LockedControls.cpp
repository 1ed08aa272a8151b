#include "agent/brexn/LockedControls.h"

#include <QHash>

namespace Brexn {
namespace {

const QString kServer = QStringLiteral("ConfigurationDialog_ServerTab_");
const QString kSettings = QStringLiteral("ConfigurationDialog_SettingsTab_ServerSettings_");
const QString kDialing = QStringLiteral("ConfigurationDialog_DialingRulesTab_");
const QString kPreferences = QStringLiteral("ConfigurationDialog_PreferencesTab_");
const QString kAdvanced = QStringLiteral("ConfigurationDialog_AdvancedTab_");
const QString kLogin = QStringLiteral("LoginDialog_");

QStringList Prefixed(const QString& prefix, const QStringList& names)
{
    QStringList prefixed;
    for (const QString& name : names)
        prefixed << prefix + name;
    return prefixed;
}

QHash<QString, QStringList> ControlTable()
{
    const QStringList primary = Prefixed(kServer, {"PrimaryAddressLineEdit", "PrimaryAddressPortLineEdit"}) +
                                Prefixed(kSettings, {"PrimaryZQAddress"});
    const QStringList secondary = Prefixed(kServer, {"SecondaryAddressLineEdit", "SecondaryAddressPortLineEdit"}) +
                                  Prefixed(kSettings, {"SecondaryZQAddress"});
    const QStringList telecommute = {kLogin + "TelecommuteNumberEdit", kPreferences + "TelecommuteNumberLine"};
    const QStringList directory =
        Prefixed(kServer, {"DirectoryAddressLineEdit", "DirectoryPortLineEdit", "DirectoryRootLineEdit",
                           "DirectoryUserLineEdit", "DirectoryPasswordLineEdit", "BindOptionComboBox"});
    return {
        {"Telephony",
         Prefixed(kServer, {"SIPRadioBtn", "H323RadioBtn", "PrimaryAddressLineEdit", "PrimaryAddressPortLineEdit",
                            "SecondaryAddressLineEdit", "SecondaryAddressPortLineEdit",
                            "PrimaryAddressProtocolComboBox", "SecondaryAddressProtocolComboBox"}) +
             Prefixed(kSettings, {"PrimaryZQAddress", "SecondaryZQAddress"})},
        {"CallServerAddress1", primary},
        {"CallServerAddresses", secondary},
        {"ServerAddress", secondary},
        {"Server", {kServer + "MaxAttemptsLineEdite"}},
        {"DialingRules", Prefixed(kDialing, {"NationalNumberLengthTextEdit", "InternalExtentionLengthTextEdit",
                                             "PrefixDigitsToInternationalTextEdit",
                                             "PrefixDigitsToLongDistanceCallsTextEdit", "LocalAreaNumberTextLengthEdit",
                                             "YourCountryCodeTextEdit", "PrefixDigitsToAccessExternalLineTextEdit"})},
        {"User", Prefixed(kLogin, {"StationLoginLineEdit", "StationPasswordLineEdit", "StationAutoLoginCheckBox",
                                   "StationSavePasswordCheckBox"}) +
                     QStringList{kPreferences + "SkipLoginCheckBox", kSettings + "ZQAutoAnswer"}},
        {"Type", {kLogin + "LoginModeComboBox", kPreferences + "LoginModeComboBox"}},
        {"PhoneNumbers", telecommute},
        {"PhoneNumber", telecommute},
        {"Agent", Prefixed(kLogin, {"AgentLoginLineEdit", "AgentPasswordLineEdit", "AgentAutoLoginCheckBox",
                                    "AgentSavePasswordCheckBox"}) +
                      QStringList{kPreferences + "AutomaticLoginCheckBox"}},
        {"Transfer", {kPreferences + "TransferTypeComboBox"}},
        {"Conference", {kPreferences + "ConferenceTypeComboBox"}},
        {"In", Prefixed(kPreferences, {"ReadyModeAutoInRadioBtn", "ReadyModeManualInRadioBtn"})},
        {"Accept", {kPreferences + "AutoAnswerCheckBox"}},
        {"FollowUp", {kPreferences + "TimedAcwCheckBox"}},
        {"TimedFollowUp", Prefixed(kPreferences, {"AllowManualAcwCheckBox", "TimedAcwInterval"})},
        {"Directory", directory},
        {"DirectorySetting", directory},
        {"Logging", Prefixed(kAdvanced, {"LogLevelComboBox", "EnableRemoteLoggingCheckBox",
                                         "RemoteLoggingServerLineEdit", "RemoteLogLevelComboBox"})},
        {"VoiceMail", Prefixed(kPreferences, {"EnableVoiceMessageLine", "VoiceNumberLine"})},
        {"GeneralUI", {kPreferences + "AlwaysOnTopCheckBox"}},
        {"ScreenPops", {"m_pScreenPopAddBtn", "m_pScreenPopRemoveBtn"}},
    };
}

} // namespace

const QStringList& LockedControls(const QString& element)
{
    static const QHash<QString, QStringList> table = ControlTable();
    static const QStringList none;
    const auto found = table.constFind(element);
    return found == table.constEnd() ? none : *found;
}

} // namespace Brexn
