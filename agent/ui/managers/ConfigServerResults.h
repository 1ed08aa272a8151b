#pragma once
// What the two UI managers make of a configuration server's results: the
// device-services sign-in result table (the tray text of each manager and
// the sign-in dialog's step to go back to), the DNS-SD lookup texts, the
// token-expiry question and the control manager's texts. Data and pure
// functions only; the managers do the showing.
#include <QString>

#include <cstdint>

namespace ConfigServerResults {

// The application settings the sign-in and agent handlers read and write.
namespace SettingId {
constexpr int32_t ShowUserInterface = 724;
constexpr int32_t AgentId = 731;
constexpr int32_t SignInType = 743;
constexpr int32_t AlwaysOnTop = 780;
constexpr int32_t TrustControlManagerCertificate = 803;
constexpr int32_t TrustDeviceServicesCertificate = 816;
constexpr int32_t AgentStateUponSignIn = 821;
constexpr int32_t DeviceServicesAutoSignIn = 836;
} // namespace SettingId

// Sign-in type (setting 743) values.
constexpr int kSignInTypeUnified = 0;
constexpr int kSignInTypeBasic = 2;
constexpr int kSignInTypeLocal = 3;

enum class ManagerKind { FullWindow, TrayOnly };

// The sign-in dialog's device-services steps.
enum KorpStep : int {
    kStayOnStep = 0,
    kStepOffline = 1,
    kStepSelectLocation = 2,
    kStepCredentials = 3,
    kStepSignedIn = 4,
    kStepSingleSignOn = 5,
};

// Device-services sign-in results the managers treat apart.
enum KorpResult : int {
    kKorpSuccess = 0,
    kKorpInvalidData = 2,
    kKorpUnreachable = 3,
    kKorpInvalidCredentials = 4,
    kKorpSsoUnavailable = 5,
    kKorpCertificateQuestion = 6,
    kKorpCertificateRefused = 7,
    kKorpTimedOut = 9,
    kKorpInvalidToken = 10,
    kKorpNoHostName = 12,
    kKorpServiceUnavailable = 13,
};

struct KorpFailure {
    QString trayText;
    // kStayOnStep leaves the dialog where it is.
    int step = kStayOnStep;
};

// A failed device-services sign-in (any code but 0, 5 and 6): the tray
// text and the step. addressEntered: the user typed a server address
// rather than an e-mail address; autoSignIn (setting 836) sends the dialog
// back to the first step whatever the code.
KorpFailure KorpLoginFailure(int code, ManagerKind manager, bool addressEntered, bool autoSignIn);
// The tray-only manager opens the sign-in dialog again after these codes.
bool KorpFailureReopensDialog(int code);

// DNS-SD lookup: 1 success, anything else a failure with this text.
constexpr int kDnsSdSuccess = 1;
QString DnsSdFailureText(int result);

QString KorpCertificateQuestion();
QString KorpSessionExpiredQuestion(int secsLeft);
QString KorpTokenRefreshFailedText();
QString KorpSessionEndedText(ManagerKind manager);
QString KorpGreetingDownloadFailedText(const QString& fileName);
QString KorpCertificateDownloadFailedText(const QString& fileName);
QString RestartQuestion();

// Control-manager sign-in results the managers treat apart.
enum BrexnResult : int {
    kBrexnSuccess = 0,
    kBrexnInvalidData = 2,
    kBrexnInvalidDataToo = 101,
    kBrexnCertificateQuestion = 201,
    kBrexnCertificateRefused = 202,
    kBrexnInvalidCredentials = 203,
    kBrexnSsoFailed = 204,
    kBrexnSsoFailedToo = 206,
};

QString BrexnInvalidDataQuestion();
QString BrexnInvalidDataText();
QString BrexnCertificateQuestion();
QString BrexnInvalidCredentialsText();
QString BrexnSsoFailedText(ManagerKind manager);
QString BrexnFailedBoxText();
QString BrexnFailedTrayText(ManagerKind manager);
QString ProfileNotSelectedText();

// The sign-out confirmations of the configuration servers.
enum class ServerKind { ControlManager, DeviceServices };
struct SignOutConfirmation {
    QString refusal;           // shown when calls are not idle
    QString observingSentence; // put before the question while observing
    QString question;
};
SignOutConfirmation ServerSignOutConfirmation(ServerKind server, ManagerKind manager);

// How long the user may take to choose a control-manager profile.
constexpr int kProfileSelectTimeoutMs = 120000;

} // namespace ConfigServerResults
