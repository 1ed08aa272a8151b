// The groups of the Preferences page.
#include "CheckBoxFrame.h"
#include "ComboBoxFrame.h"
#include "ConfigCatalogueItems.h"
#include "RadioButtonsFrame.h"
#include "StartupMessageFrame.h"
#include "TextEditFrame.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "validationrules.h"

using namespace ValidationRules;

namespace {

void PhoneNumberRequired(TextEditFrame* frame)
{
    frame->setValidator(MakePatternValidator(PhoneNumberPattern, frame));
    frame->setValidationMessage(ValidationRulesHeader() + NotEmptyRule() + PhoneNumberRule());
}

} // namespace

SettingsGroupFrame* ConfigCatalogue::createAgentGroup()
{
    begin("Agent Settings", "Agent");
    item<RadioButtonsFrame>("Ready Mode", "ReadyMode", 745)
        ->setButtons({ConfigDialogWindow::text("Auto-in"), ConfigDialogWindow::text("Manual-in")}, {0, 1});
    auto* timed = item<CheckBoxFrame>("Timed After Call Work", "TimedACW", 736,
                                      NotWhileDisconnectedFromPRV | NotInDeviceServicesSignIn);
    QObject::connect(timed, &CheckBoxFrame::toggled, &m_dialog, &ConfigDialogWindow::onTimedACWToggled);
    item<TextEditFrame>("After Call Work Duration (seconds)", "ACWDuration", 734,
                        NotWhileDisconnectedFromPRV | NeedsTimedAfterCallWork | NotInDeviceServicesSignIn);
    item<CheckBoxFrame>("Allow Manual After Call Work", "AllowManualACW", 735,
                        NotWhileDisconnectedFromPRV | NotInDeviceServicesSignIn);
    auto* delay = item<TextEditFrame>("Greetings delay (milliseconds)", "GreetingsDelay", 829);
    int32_t lower = 0;
    int32_t upper = 9000;
    WEQConfigurationModule::GetRange(829, lower, upper);
    delay->setValidator(MakeIntValidator(lower, upper, delay));
    item<CheckBoxFrame>("Unmute After Greeting", "UnmuteAfterGreeting", 833, NotInOtherPhoneMode | NotInDeskPhoneMode);
    return end(NotInHeadlessMode);
}

SettingsGroupFrame* ConfigCatalogue::createCommonGroup()
{
    begin("Common", "Common");
    item<CheckBoxFrame>("Automatically Sign In The Agent", "AutoAgentLogin", 733, NotInHeadlessMode);
    item<CheckBoxFrame>("Automatically Sign In The Station", "SkipLogin", 742, NotInHeadlessMode);
    item<CheckBoxFrame>("Launch Qelto Agent When Windows Starts", "AutoStart", -1, NotInHeadlessMode);
    item<CheckBoxFrame>("Show User Interface", "ShowUI", 724, NotInHeadlessMode);
    item<CheckBoxFrame>("Always Display The Main Window On Top", "WindowOnTop", 780, NotInHeadlessMode);
    item<CheckBoxFrame>("Local Auto Answer", "AutoAnswer", 46, NotInOtherPhoneMode);
    auto* close = item<ComboBoxFrame>("Main Window X Preferences", "MainWindowXPreferences", 834, NotInHeadlessMode);
    AddItems(close, {"Minimize to the taskbar", "Minimize to the notification area", "Exit application"}, 0);
    // The default (-1): the window's close button does nothing.
    close->setPlaceholderText(ConfigDialogWindow::text("Keep the window open"));
    item<CheckBoxFrame>("Permanent Network Error Messages", "PermanentNetworkErrorMessages", 823,
                        NotWhileStationSignedIn);
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createLoginModeGroup()
{
    begin("Sign In Mode", "LoginMode");
    auto* mode = item<ComboBoxFrame>("Sign In Mode", "LoginMode", 169, NotInHeadlessMode);
    AddItems(mode, {"My Computer", "Desk Phone", "Other Phone"}, 1);
    QObject::connect(mode, &ComboBoxFrame::currentIndexChanged, &m_dialog, &ConfigDialogWindow::onLoginModeChanged);
    PhoneNumberRequired(
        item<TextEditFrame>("Other Phone Number", "TCNumber", 170, NotInDeskPhoneMode | NotInMyComputerMode));
    item<CheckBoxFrame>("Call TC Device While Signing In The Agent", "CheckTCDevice", 175,
                        NotInDeskPhoneMode | NotInMyComputerMode);
    return end(NotWhileDisconnectedFromPRV | NotWhileStationSignedIn | NotInDeviceServicesSignIn);
}

SettingsGroupFrame* ConfigCatalogue::createMWIGroup()
{
    begin("Message Waiting Indicator", "MWI");
    auto* show = item<CheckBoxFrame>("Show Message Waiting Indicator", "ShowMWI", 772);
    QObject::connect(show, &CheckBoxFrame::toggled, &m_dialog, &ConfigDialogWindow::onMWICheckBoxToggled);
    PhoneNumberRequired(item<TextEditFrame>("Voice Mailbox Number", "VoiceNumber", 773, NeedsMessageWaitingIndicator));
    return end(NotInHeadlessMode);
}

SettingsGroupFrame* ConfigCatalogue::createDTMFGroup()
{
    begin("DTMF", "DTMF");
    item<ComboBoxFrame>("DTMF Type", "DTMFType", 771, NotInH323Signaling);
    item<TextEditFrame>("Comma Dialing Delay (milliseconds)", "DTMFCommaDelay", 701);
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createConferenceGroup()
{
    begin("Conference", "Conference");
    auto* consultative = item<CheckBoxFrame>("Use Consultative Type of Conference", "Consultative", 739);
    QObject::connect(consultative, &CheckBoxFrame::toggled, &m_dialog,
                     &ConfigDialogWindow::onConsultConferenceCheckboxToggled);
    item<CheckBoxFrame>("Use No Hold Type of Conference If Available", "NoHold", 713, NotForConsultativeConference);
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createTransferGroup()
{
    begin("Transfer", "Transfer");
    item<CheckBoxFrame>("Use Consultative Type of Transfer", "Consultative", 738);
    item<CheckBoxFrame>("Use No Hold Type of Transfer", "NoHold", 714, NotInH323Signaling);
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createDefaultAgentStateGroup()
{
    begin("Default Agent State", "DefaultAgentState");
    AddItems(item<ComboBoxFrame>("Agent State Upon Sign In", "AgentStateUponLogin", 821, NotWhileStationSignedIn),
             {"Ready", "Auxiliary", "System Default"}, 0);
    item<TextEditFrame>("Agent State Recovery Timeout After Network Outage (seconds)", "AgentStateRecoveryTimer", 824,
                        NotWhileStationSignedIn);
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createStartupMessageGroup()
{
    begin("Startup Message", "StartupMessage");
    item<StartupMessageFrame>(nullptr, "Message", 756);
    return end(NotInPRVConfiguration);
}

SettingsGroupFrame* ConfigCatalogue::createCallNotificationGroup()
{
    begin("Call Notification", "CallNotification");
    item<CheckBoxFrame>("Enable Call Notifications", "EnabledCallNotifications", 840);
    return end();
}
