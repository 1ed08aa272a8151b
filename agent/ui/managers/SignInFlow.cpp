/*
 * Chooses how a sign-in begins and carries it as far as the station, while the manager's callbacks
 * do the window work. Start makes the first choice from the stored settings and the servers the
 * bridge has enabled; once the dialog is accepted, RunDialogResult turns its window type into a
 * login on the bridge. After a server sign-in, OpensDialogAfterServerSignIn tells whether the
 * person is asked again before StartStationSignIn ends the chain. Nothing is kept here between
 * calls: settings are read again at each step, so a value saved in between counts at the next one.
 */
#include "agent/ui/managers/SignInFlow.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/SipServerSettings.h"
#include "agent/settings/korp/KorpServices.h"
#include "agent/settings/korp/KorpSettings.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"

#include <QCoreApplication>
#include <QDir>

namespace SignInFlow {

namespace {

constexpr int32_t kAutoStationSignIn = 742;
constexpr int32_t kStartupMessage = 756;
constexpr int32_t kTelecommuterNumber = 170;
constexpr int32_t kKorpUserName = 814;
constexpr int32_t kKorpAddress = 835;
constexpr int kKorpPasswordType = 4;

// The result of the read is not looked at: an unset or unreadable setting comes back as the empty
// string, so callers test isEmpty().
QString Text(int32_t id)
{
    QString value;
    WEQConfigurationModule::GetSettingString(id, value);
    return value;
}

// User name and address come from settings, the password from the credential store under type 4.
// Without a store the password stays empty and the login is still sent.
void StartKorpLogin()
{
    WEQ_TRACE().SetLevel(trc::kLevelInfo) << "Start login to KORP";
    QString password;
    if (SecurityStorageModule* store = SecurityStorageModule::instance())
        store->readPassword(kKorpPasswordType, password);
    CWEQAdaptor::Instance()->KORPLogin(Text(kKorpUserName), password, Text(kKorpAddress));
}

} // namespace

void SetConfigurationSources(LoginDialog* dialog)
{
    // Both functions capture nothing, so the dialog can keep them after this call and gets the
    // configuration's state at the moment it asks.
    dialog->setConfigurationSources({[](int settingId) { return WEQConfigurationModule::IsKorpParameter(settingId); },
                                     [] { return WEQConfigurationModule::IsLoginModeSetByConfiguration(); }});
}

void Start(const Steps& steps)
{
    const bool autoStation = MainWindowSettings::ReadBool(kAutoStationSignIn, false);
    // -1 matches no sign-in type, so with the control manager enabled and no type stored the
    // dialog opens instead of single sign-on.
    const int signInType = MainWindowSettings::ReadInt(kSignInTypeSetting, -1);
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // The order of the tests is the priority: with both servers enabled only the control manager
    // is started, and setting 742 counts only when neither is enabled.
    if (bridge->IsBREXNEnabled()) {
        if (signInType == kControlManagerSingleSignOn) {
            WEQ_TRACE().SetLevel(trc::kLevelInfo) << "Start Single Sign-On.";
            // Single sign-on sends neither id nor password; the last argument is 1 here and 0 for
            // credentials typed into the dialog.
            bridge->BREXNLogin(QString(), QString(), 1);
        } else {
            steps.openLoginDialog(true);
        }
    } else if (bridge->IsKORPEnabled()) {
        // The dialog opens before the automatic sign-in is tried, so that it is already there to
        // take the returned status.
        steps.openLoginDialog(true);
        const int status = bridge->KORPAutoLogin();
        if (LoginDialog* dialog = steps.loginDialog())
            dialog->handleKORPAutoSignInStatus(status);
    } else if (autoStation) {
        WEQ_TRACE().SetLevel(trc::kLevelInfo) << "Skip Login Dialog. Start Login.";
        steps.continueLogin();
    } else {
        // The notice is part of the window's size, which centres it.
        ShowServerNotice(steps.loginDialog());
        steps.openLoginDialog(true);
    }
}

void ShowServerNotice(LoginDialog* dialog)
{
    if (!dialog)
        return;
    const QString notice = MissingServerNotice();
    if (!notice.isEmpty())
        WEQ_TRACE().SetLevel(trc::kLevelWarning) << "No call server is configured";
    // An empty notice is passed on too, so that one shown earlier does not stay after a server has
    // been stored.
    dialog->setServerNotice(notice);
}

void FollowSignInType(LoginDialog* dialog, int signInType)
{
    WEQ_TRACE() << "Enter, type = " << signInType;
    if (!dialog)
        return;
    dialog->setServerSignInType(signInType);
    ShowServerNotice(dialog);
}

QString MissingServerNotice()
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (bridge->IsBREXNEnabled() || bridge->IsKORPEnabled())
        return QString();
    WEQConfigurationModule::TextList addresses;
    WEQConfigurationModule::TextList transports;
    WEQConfigurationModule::TextList ports;
    Utils::CStringW domain;
    WEQConfigurationModule::GetSipServerSettings(addresses, transports, ports, domain);
    for (const Utils::CStringW& address : addresses) {
        const QString text = QString::fromWCharArray(address.GetString()).trimmed();
        if (!text.isEmpty() && text != "0.0.0.0")
            return QString();
    }
    const QString file = QDir::toNativeSeparators(QDir(WEQConfigurationModule::DataFolder()).filePath("config.xml"));
    // The macro only marks the text for the translation tools; translate() below must name the
    // same context or it finds no translation. The path replaces %1 after the translation, so it
    // never becomes part of the text looked up.
    const char* const text = QT_TRANSLATE_NOOP(
        "SignInFlow", "No call server is configured, so the station cannot sign in yet.\n\n"
                      "Press Settings below and enter the server as the Primary SIP Proxy Address on the "
                      "Server page, then save.\n"
                      "Or, with Qelto Agent closed, set it in the file\n%1\n"
                      "as the parameter SipControllerList (for example "
                      "server.example.com:5060;transport=udp), or give it at the start: "
                      "qelto-agent --ZqPrimaryAddress \"server.example.com:5060;transport=udp\"");
    return QCoreApplication::translate("SignInFlow", text).arg(file);
}

void RunDialogResult(LoginDialog* dialog, int result, const std::function<void()>& beforeAgentLogin)
{
    WEQ_TRACE() << "Enter, result = " << result;
    if (result != 1 || !dialog)
        return;
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    switch (dialog->windowType()) {
    case 0: {
        WEQ_TRACE().SetLevel(trc::kLevelInfo) << "Start login to BREXN";
        QString id;
        QString password;
        dialog->getBREXNDetails(id, password);
        bridge->BREXNLogin(id.trimmed(), password.trimmed(), 0);
        break;
    }
    case 1:
        WEQ_TRACE().SetLevel(trc::kLevelInfo) << "Start login to agent";
        // The hook runs before AgentLogin, so what the manager prepares there is in place when the
        // login starts. Calling an empty std::function would throw, hence the test.
        if (beforeAgentLogin)
            beforeAgentLogin();
        bridge->AgentLogin();
        break;
    case 2:
    case 3:
        WEQ_TRACE().SetLevel(trc::kLevelInfo) << "Start login to extension";
        bridge->StartExtensionLogin();
        break;
    case 4:
        StartKorpLogin();
        break;
    // An unknown window type is only traced: no login starts, and the caller is not told.
    default:
        WEQ_TRACE() << "Invalid login mode";
        break;
    }
}

QString StartupMessage()
{
    return Text(kStartupMessage);
}

bool OffersServerSignOut(int signInType)
{
    return signInType == kControlManagerUnified || signInType == kControlManagerBasic || signInType == kDeviceServices;
}

QString ServerSignOutText(int signInType, bool trayOnly)
{
    // The device services' text is the same for both managers. The two control manager texts
    // differ in letter case and belong to different translation contexts, so each must stay with
    // its own context to be found.
    if (signInType == kDeviceServices)
        return QCoreApplication::translate("UIManager", "Device Services Sign out");
    return trayOnly ? QCoreApplication::translate("HeadlessManager", "Control Manager sign out")
                    : QCoreApplication::translate("UIManager", "Control Manager Sign Out");
}

bool OpensDialogAfterServerSignIn(const LoginDialog* dialog, bool needsTelecommuterNumber)
{
    const bool autoStation = MainWindowSettings::ReadBool(kAutoStationSignIn, false);
    const bool signInAll = dialog && dialog->isSignInAllRequested();
    if (!autoStation && !signInAll)
        return true;
    // Reached only when setting 742 or the dialog asked to go on by itself. An unset login mode
    // reads as 1, so the station sign-in continues.
    if (MainWindowSettings::ReadInt(MainWindowSettings::kLoginMode, 1) != kOtherPhone)
        return false;
    // In login mode 3 with the number rule on, a stored number such as 5551234 gives false and an
    // empty one gives true. With the rule off, mode 3 opens the dialog whatever number is stored.
    return !needsTelecommuterNumber || Text(kTelecommuterNumber).isEmpty();
}

void StartStationSignIn(bool forcedExtensionLogin)
{
    if (forcedExtensionLogin)
        CWEQAdaptor::Instance()->ExtensionForceLogin();
    else
        CWEQAdaptor::Instance()->StartExtensionLogin();
}

} // namespace SignInFlow
