// The configuration servers' result table and texts. Each text is the one
// the user sees, translated in the "UIManager" context.
#include "agent/ui/managers/ConfigServerResults.h"

#include <QCoreApplication>

namespace ConfigServerResults {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("UIManager", text);
}

// The step "1 when an address was typed, else 2".
constexpr int kStepByInput = -1;

struct KorpFailureRow {
    int code;
    const char* fullWindowText;
    // Null: the same text as the full-window manager.
    const char* trayOnlyText;
    int step;
};

const char* const kKorpGeneralFailure = "Device Services sign in failed. Please verify your settings.";

const KorpFailureRow kKorpFailures[] = {
    {kKorpInvalidData, "Data downloaded from KORP are invalid. Please contact system administrator.",
     "Data downloaded from KORP is invalid. Please contact system administrator.", kStayOnStep},
    {kKorpUnreachable,
     "The selected KORP URL is unreachable. Please select another option or contact system administrator.", nullptr,
     kStayOnStep},
    {kKorpInvalidCredentials, "Device Services Sign in failed. Invalid credentials.",
     "Device Services sign in failed. Invalid credentials.", kStayOnStep},
    {kKorpCertificateRefused,
     "Device Services sign in failed. The SSL certificate is not trusted by your computer's operating system. "
     "Please contact system administrator.",
     kKorpGeneralFailure, kStepOffline},
    {kKorpTimedOut,
     "Device Services Sign in failed. Request timed out. Please try again later. \n In case error appears again, "
     "please check the network connection or contact system administrator.",
     "Device Services sign in failed. Request timed out. Pease try again later. \n In case error appears again, "
     "please check the network connection or contact system administrator.",
     kStayOnStep},
    {kKorpInvalidToken, "Device Services Sign in failed. Access token is invalid.",
     "Device Services sign in failed. Access token is invalid.", kStepByInput},
    {kKorpNoHostName,
     "Device Services Sign in failed. The Host name is not received from DNS for selected service, unable to "
     "continue. \nPlease try another service or contact system administrator.",
     "Device Services sign in failed. The Host name is not received from DNS for selected service, unable to "
     "continue. \nPlease try another service or contact system administrator.",
     kStepSelectLocation},
    {kKorpServiceUnavailable,
     "Device Services Sign in failed. Service is unavailable. \nPlease try another service or contact system "
     "administrator.",
     "Device Services sign in failed. Service is unavailable. \nPlease try another service or contact system "
     "administrator.",
     kStepByInput},
};

} // namespace

KorpFailure KorpLoginFailure(int code, ManagerKind manager, bool addressEntered, bool autoSignIn)
{
    KorpFailure failure{Tr(kKorpGeneralFailure), kStepOffline};
    for (const KorpFailureRow& row : kKorpFailures) {
        if (row.code != code)
            continue;
        const char* text =
            manager == ManagerKind::TrayOnly && row.trayOnlyText ? row.trayOnlyText : row.fullWindowText;
        failure = {Tr(text), row.step};
        break;
    }
    if (failure.step == kStepByInput)
        failure.step = addressEntered ? kStepOffline : kStepSelectLocation;
    if (autoSignIn)
        failure.step = kStepOffline;
    return failure;
}

bool KorpFailureReopensDialog(int code)
{
    switch (code) {
    case kKorpUnreachable:
    case kKorpInvalidCredentials:
    case kKorpTimedOut:
    case kKorpInvalidToken:
    case kKorpNoHostName:
    case kKorpServiceUnavailable:
        return true;
    default:
        return false;
    }
}

QString DnsSdFailureText(int result)
{
    switch (result) {
    case 8:
        return Tr("KORP servers lookup using DNS failed due to critical DNS lib error. \nTry to use direct URL of KORP "
                  "server or restart the application.");
    case 2:
        return Tr("KORP servers lookup using DNS failed. Empty user input. \nTry to enter URL or e-mail again.");
    default:
        return Tr("No KORP servers found for the entered e-mail address.\nPlease check if the e-mail is correct or "
                  "contact system administrator.");
    }
}

QString KorpCertificateQuestion()
{
    return Tr("The SSL certificate is not trusted by your computer's operating system. Please contact system "
              "administrator. If you proceed then the connection to KORP may be unsafe. \nDo you want to proceed "
              "anyway?");
}

QString KorpSessionExpiredQuestion(int secsLeft)
{
    return Tr("Your Device Services session has expired, the application will sign out in %1 seconds or you can "
              "re-sign in now. Do you want to re-sign in now?")
        .arg(secsLeft);
}

QString KorpTokenRefreshFailedText()
{
    return Tr("Device Services Token refresh failed.\nYour client is no longer connected to Device Services, please "
              "re-sign in");
}

QString KorpSessionEndedText(ManagerKind manager)
{
    return manager == ManagerKind::FullWindow
               ? Tr("The station and agent were logged out because of Device Services session ended. Please "
                    "re-sign in to Device Services")
               : Tr("The station and agent were signed out because of Device Services session ended. Please "
                    "re-sign in to Device Services");
}

QString KorpGreetingDownloadFailedText(const QString& fileName)
{
    return Tr("Greeting file \"%1\" cannot be downloaded. Please verify your settings or contact system "
              "administrator.")
        .arg(fileName);
}

QString KorpCertificateDownloadFailedText(const QString& fileName)
{
    return Tr("Certificate file \"%1\" cannot be downloaded. Please verify your settings or contact system "
              "administrator.")
        .arg(fileName);
}

QString RestartQuestion()
{
    return Tr("To apply parameters the application should be restarted. \n Do you want to close the application?");
}

QString BrexnInvalidDataQuestion()
{
    return Tr("Data downloaded from Qelto Control Manager is invalid. Please contact system administrator.\nDo you "
              "want to use local configuration?");
}

QString BrexnInvalidDataText()
{
    return Tr("Data downloaded from Qelto Control Manager is invalid. Please contact system administrator.");
}

QString BrexnCertificateQuestion()
{
    return Tr("The SSL certificate is not trusted by your computer's operating system. Please contact system "
              "administrator. If you proceed then the connection to PRV may be unsafe. \nDo you want to proceed "
              "anyway?");
}

QString BrexnInvalidCredentialsText()
{
    return Tr("Control Manager Sign in failed. Invalid credentials.");
}

QString BrexnSsoFailedText(ManagerKind manager)
{
    return manager == ManagerKind::FullWindow ? Tr("Control Manager Sign in attempt using Single Sign On failed")
                                              : Tr("Control Manager sign in attempt using Single Sign On failed");
}

QString BrexnFailedBoxText()
{
    return Tr("Control Manager sign in failed.  Please verify your settings.");
}

QString BrexnFailedTrayText(ManagerKind manager)
{
    return manager == ManagerKind::FullWindow
               ? Tr("Control Manager Sign in failed. Please verify your settings or contact system administrator.")
               : Tr("Control Manager sign in failed. Please verify your settings or contact system administrator.");
}

QString ProfileNotSelectedText()
{
    return Tr("Profile was not selected. Control Manager sign in aborted.");
}

SignOutConfirmation ServerSignOutConfirmation(ServerKind server, ManagerKind manager)
{
    if (server == ServerKind::ControlManager)
        return {Tr("Control Manager sign out failed. Make sure you do not have any active calls before exiting"),
                Tr("Service Observing session in progress. The session will end if you choose to sign out of "
                   "Control Manager. "),
                manager == ManagerKind::FullWindow ? Tr("Do you want to sign out from the Control Manager?")
                                                   : Tr("Do you want to sign out from Control Manager?")};
    return {Tr("Device Services sign out failed. Make sure that you do not have any active calls before exiting"),
            Tr("Service Observing session in progress. The session will end if you choose to sign out of Device "
               "Services. "),
            Tr("Do you want to sign out from Device Services?")};
}

} // namespace ConfigServerResults
