#pragma once
// The steps of the sign-in sequence that both UI managers run alike: how
// the sequence starts (control manager, device services, straight to the
// station or the dialog), what an accepted sign-in dialog starts by its
// window type, the start-up message text, and the configuration-server
// sign-out entry after a server sign-in. The managers keep what differs:
// how they show the dialogs and which windows they update. GUI thread.
#include <QString>

#include <cstdint>
#include <functional>

class LoginDialog;

namespace SignInFlow {

// Sign-in types (setting 743).
constexpr int kControlManagerUnified = 0;
constexpr int kControlManagerSingleSignOn = 1;
constexpr int kControlManagerBasic = 2;
constexpr int kLocalConfiguration = 3;
constexpr int kDeviceServices = 4;

// Login mode 3, "Other Phone".
constexpr int kOtherPhone = 3;

constexpr int32_t kSignInTypeSetting = 743;

struct Steps {
    std::function<void(bool centred)> openLoginDialog;
    // The manager's sign-in dialog, made now by a manager that makes it on
    // first use (the tray-only one).
    std::function<LoginDialog*()> loginDialog;
    std::function<void()> continueLogin;
};

// Gives a sign-in dialog the managers made the program's configuration
// sources: whether the device-services configuration provided a setting,
// and whether the last device-services pass set the sign-in mode.
void SetConfigurationSources(LoginDialog* dialog);

// Starts the sequence (the managers' doLogin): settings 742 and 743 choose
// single sign-on to the control manager, the dialog (with the device
// services' automatic sign-in), or the station sign-in without the dialog;
// the dialog opened centred with the notice when no call server is
// configured.
void Start(const Steps& steps);

// Without a configuration server (control manager, device services) and
// with no SIP server in the application's or the core's server list: what
// a newcomer needs to know, that no call server is configured and where to
// set one. Empty otherwise.
QString MissingServerNotice();
// The dialog's notice made again from the settings now stored (logged when
// there is one); nothing without a dialog.
void ShowServerNotice(LoginDialog* dialog);
// A sign-in type saved in the configuration dialog: the dialog shows its
// sections and Sign In at once, with the notice made again.
void FollowSignInType(LoginDialog* dialog, int signInType);

// What the accepted dialog starts by its window type (0 control manager,
// 1 agent, 2 and 3 the station, 4 device services). `beforeAgentLogin`
// runs first for the agent type. A result other than 1 does nothing.
void RunDialogResult(LoginDialog* dialog, int result, const std::function<void()>& beforeAgentLogin);

// Setting 756; empty when unset or unreadable.
QString StartupMessage();

// Whether a completed server sign-in of the type offers the server sign-out
// entry (types 0, 2 and 4), and the entry's text.
bool OffersServerSignOut(int signInType);
QString ServerSignOutText(int signInType, bool trayOnly);

// After a server sign-in: whether the dialog opens instead of the station
// sign-in going on. `needsTelecommuterNumber`: the full-window rule that
// login mode 3 opens the dialog only without a telecommuter number.
bool OpensDialogAfterServerSignIn(const LoginDialog* dialog, bool needsTelecommuterNumber);

// The station sign-in at the end of the chain.
void StartStationSignIn(bool forcedExtensionLogin);

} // namespace SignInFlow
