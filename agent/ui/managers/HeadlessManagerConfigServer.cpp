// The tray-only manager's sign-in to the configuration servers: the
// device-services steps, results, token reports and forced sign-out, and
// the control manager's sign-in with its profile choice and sign-outs. The
// tray menu's "Show Sign In Dialog" and "Control Manager / Device Services
// Sign out" entries follow them.
#include "agent/ui/managers/HeadlessManager.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/appmanagers/ServiceObservingManager.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/ConfigServerActions.h"
#include "agent/ui/managers/ConfigServerResults.h"
#include "agent/ui/managers/ManagerTimers.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>

using namespace ConfigServerResults;

using AdaptorConstants::kError;
using AdaptorConstants::kInfo;

namespace {

constexpr ManagerKind kTrayOnly = ManagerKind::TrayOnly;
constexpr MessageType kTraySignInMessage = MessageType(1);
constexpr MessageType kTraySignOutMessage = MessageType(2);
constexpr MessageType kTrayConfigurationMessage = MessageType(4);
constexpr MessageType kTraySessionMessage = MessageType(9);
constexpr int kTrayStationRegistered = 1;
constexpr int kTrayAnswerNo = 0;
constexpr int kTrayAnswerYes = 1;
constexpr int kTrayAnswerAlways = 2;

QString TrayTr(const char* text)
{
    return QCoreApplication::translate("UIManager", text);
}

} // namespace

// --- the tray menu's server entries ---

bool HeadlessManager::isTrayActionLocked(const QAction* action) const
{
    return WEQAUserInterfaceController::Instance()->getLockManager()->isControlLocked(action->objectName());
}

void HeadlessManager::enableSignInAction()
{
    if (m_pActRegister && !isTrayActionLocked(m_pActRegister))
        m_pActRegister->setEnabled(true);
}

void HeadlessManager::setServerSignOutActionVisible(bool visible)
{
    if (m_pActPRVLogout)
        m_pActPRVLogout->setVisible(visible && !isTrayActionLocked(m_pActPRVLogout));
}

// --- device services ---

void HeadlessManager::onKORPLoginStarted(const QString& sKORPUrl)
{
    WEQ_TRACE() << "Enter";
    enableSignInAction();
    onShowProgress(TrayTr("Signing in to Device Services configuration server..."), nullptr, nullptr);
    if (m_pLoginDialog)
        m_pLoginDialog->startKORPLogin(sKORPUrl);
}

void HeadlessManager::onKORPLoginCompleted(int error)
{
    WEQ_TRACE() << "Enter, error = " << error;
    resetProgress();
    const bool autoSignIn = MainWindowSettings::ReadBool(SettingId::DeviceServicesAutoSignIn, false);
    if (error == kKorpCertificateQuestion) {
        // An administrator's setting lets the sign-in go on untrusted; a
        // user's "Always" made the client trust that one certificate.
        if (MainWindowSettings::ReadBool(SettingId::TrustDeviceServicesCertificate, false))
            CWEQAdaptor::Instance()->ContinueKORPLoginIgnoringSSLErrors();
        else
            onShowQuestionWithAlwaysOptionMessage(KorpCertificateQuestion(), kTraySignInMessage, this,
                                                  "1onDisableSSLConnectKORPUserChoice(int)", false, m_pLoginDialog,
                                                  true, false);
        return;
    }
    if (error == kKorpSuccess) {
        WEQ_TRACE().SetLevel(kInfo) << "KORP Log-in success";
        askRestartOrContinue();
    } else {
        WEQ_TRACE().SetLevel(kInfo) << "KORP Log-in failed";
        enableSignInAction();
        if (error == kKorpSsoUnavailable) {
            WEQ_TRACE().SetLevel(kError) << "SAML Authentication Unavailable. Switching to the Basic Sign In.";
        } else {
            const bool addressEntered = m_pLoginDialog && m_pLoginDialog->isAddressEntered();
            const KorpFailure failure = KorpLoginFailure(error, kTrayOnly, addressEntered, autoSignIn);
            if (error != kKorpInvalidCredentials) {
                showTrayMessage(failure.trayText);
            } else if (m_pLoginDialog && m_pLoginDialog->isKORPInteractiveSignIn()) {
                showTrayMessage(failure.trayText);
                m_pLoginDialog->setKORPInteractiveSignIn(false);
            }
            if (KorpFailureReopensDialog(error))
                onOpenLoginDialog(false);
            if (failure.step != kStayOnStep && m_pLoginDialog)
                m_pLoginDialog->setKORPLoginStep(failure.step);
        }
    }
    if (m_pLoginDialog)
        m_pLoginDialog->completeKORPLogin(error);
    else
        WEQ_TRACE().SetLevel(kError) << "Login Dialog is NULL.";
}

void HeadlessManager::onDisableSSLConnectKORPUserChoice(int result)
{
    WEQ_TRACE() << "Enter, result = " << result;
    if (result == kTrayAnswerNo)
        onKORPLoginCompleted(kKorpCertificateRefused);
    else if (result == kTrayAnswerYes || result == kTrayAnswerAlways)
        CWEQAdaptor::Instance()->ContinueKORPLoginIgnoringSSLErrors(result == kTrayAnswerAlways);
}

void HeadlessManager::onKORPDNSSDQueryStarted(const QString& address)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->KORPDNSSDQuery(address);
}

void HeadlessManager::onKORPDNSSDQueryLookupStarted()
{
    WEQ_TRACE() << "Enter";
    enableSignInAction();
    onShowProgress(TrayTr("DNS-SD lookup acquiring..."), nullptr, nullptr);
    if (m_pLoginDialog)
        m_pLoginDialog->startKORPDNSSDQuery();
}

void HeadlessManager::onKORPDNSSDQueryLookupCompleted(int error, const QStringList& sServiceList)
{
    WEQ_TRACE() << "Enter";
    resetProgress();
    if (m_pLoginDialog)
        m_pLoginDialog->completeKORPDNSSDQuery(error);
    if (error == kDnsSdSuccess) {
        WEQ_TRACE().SetLevel(kInfo) << "DNS-SD lookup success";
        if (m_pLoginDialog)
            m_pLoginDialog->completeKORPDNSSDServiceList(sServiceList);
        return;
    }
    WEQ_TRACE().SetLevel(kError) << "DNS-SD lookup failed";
    showTrayMessage(DnsSdFailureText(error));
    onOpenLoginDialog(false);
}

void HeadlessManager::onGetKORPDNSSDUrlFromService(const QString& service)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->KORPDNSSDGetUrlFromQueryResult(service);
}

void HeadlessManager::onKORPDNSSDGetUrlFromQueryResult_UpdateUrl(const QString& sUrl)
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog)
        m_pLoginDialog->setKORPConfigurationUrl(sUrl);
}

void HeadlessManager::onSwitchLoginDialogToKORPWindowThree()
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog)
        m_pLoginDialog->switchLoginDialogToKORPWindowThree();
}

void HeadlessManager::onShowSAMLLoginWindow()
{
    WEQ_TRACE() << "Enter";
    ConfigServerActions::ShowSingleSignOnWindow(m_pSAMLLoginDialog);
}

void HeadlessManager::onKORPOAuthCallbackReceived(const QString& sUrl)
{
    // The address carries the authorization code: it is never traced.
    WEQ_TRACE() << "Enter";
    ConfigServerActions::ForwardOAuthCallback(m_pLoginDialog, sUrl);
}

void HeadlessManager::ongoToKORPStepOne()
{
    WEQ_TRACE() << "Enter";
    ConfigServerActions::GoToKorpStepOne(m_pLoginDialog, m_pSAMLLoginDialog);
}

void HeadlessManager::onKORPSAMLLoginTypeChanged()
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog && m_pLoginDialog->korpLoginStep() == kStepCredentials)
        ongoToKORPStepOne();
}

void HeadlessManager::onKORPLoginStepChanged(KORPLoginWindowType fromStep, KORPLoginWindowType toStep)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->onKORPLoginStepChangedOnUI(fromStep, toStep);
}

void HeadlessManager::onKORPSignInFailure()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->RemoveKORPSessionData();
    CWEQAdaptor::Instance()->ResetKORPLogin();
}

void HeadlessManager::onKORPTokenRefreshFailed(int error, const QString& sErrString, int secsLeft)
{
    WEQ_TRACE() << "Enter";
    WEQ_TRACE().SetLevel(kError) << QStringLiteral("Error: %1, Description: %2").arg(error).arg(sErrString);
    switch (error) {
    case 3:
    case 4:
        onShowQuestionMessage(KorpSessionExpiredQuestion(secsLeft), kTraySessionMessage, this,
                              "1onKORPForceLogout()", nullptr, true, m_pLoginDialog, true, true, secsLeft, true);
        break;
    case 1:
    case 2:
        showTrayMessage(KorpTokenRefreshFailedText());
        onKORPForceLogout();
        break;
    default:
        WEQ_TRACE().SetLevel(kError) << "Unknown error: " << error;
        break;
    }
}

void HeadlessManager::onKORPTokenRefreshSucceed()
{
    WEQ_TRACE() << "Enter";
    closeExpiredSessionQuestion();
}

void HeadlessManager::onKORPForceLogout()
{
    WEQ_TRACE() << "Enter";
    if (m_bKORPForceLogoutRunning)
        return;
    m_bKORPForceLogoutRunning = true;
    if (m_pLoginDialog)
        m_pLoginDialog->startKORPForcedLogout();
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (bridge->GetControlLayerAgentFlag() == kTrayStationRegistered && !m_bStationSignOutPending) {
        onDoStationLogout();
        showTrayMessage(KorpSessionEndedText(kTrayOnly));
    } else {
        const bool cancelled = bridge->stationLoginInProgress() && !bridge->IsExtensionLoginCancelled();
        if (cancelled)
            bridge->cancelExtensionLogin();
        completeKORPLogout();
        if (cancelled)
            showTrayMessage(KorpSessionEndedText(kTrayOnly));
    }
    m_bKORPForceLogoutRunning = false;
    setServerSignOutActionVisible(false);
}

void HeadlessManager::completeKORPLogout()
{
    WEQ_TRACE() << "Enter";
    closeExpiredSessionQuestion();
    if (m_pLoginDialog)
        m_pLoginDialog->completeKORPLogout();
    CWEQAdaptor::Instance()->ResetKORPLogin();
}

void HeadlessManager::onKORPGreetingFileDownloadFailed(const QString& sFileName)
{
    WEQ_TRACE() << "Enter";
    showTrayMessage(KorpGreetingDownloadFailedText(sFileName));
}

void HeadlessManager::onKORPCertificateFileDownloadFailed(const QString& sFileName)
{
    WEQ_TRACE() << "Enter";
    showTrayMessage(KorpCertificateDownloadFailedText(sFileName));
}

void HeadlessManager::onKORPLockManagerDownloaded()
{
    WEQ_TRACE() << "Enter";
    reapplyControlLocks();
}

// --- control manager ---

void HeadlessManager::askRestartOrContinue()
{
    if (WEQConfigurationModule::IsRestartRequired())
        onShowQuestionMessage(RestartQuestion(), kTrayConfigurationMessage, this, "1onQuit()",
                              "1onConfSrvLoginContiniue()", false, m_pLoginDialog, true, false, -1, false);
    else
        onConfSrvLoginContiniue();
}

void HeadlessManager::onBREXNLoginStarted()
{
    WEQ_TRACE() << "Enter";
    enableSignInAction();
    onShowProgress(TrayTr("Signing in through Control Manager..."), nullptr, nullptr);
    if (m_pLoginDialog)
        m_pLoginDialog->startPRVLogin();
}

void HeadlessManager::onBREXNLoginCompleted(int error)
{
    WEQ_TRACE() << "Enter, error = " << error;
    resetProgress();
    if (error == kBrexnCertificateQuestion &&
        MainWindowSettings::ReadBool(SettingId::TrustControlManagerCertificate, false)) {
        CWEQAdaptor::Instance()->RetryBREXNLoginIgnoringSSLErrors();
        return;
    }
    if (m_pLoginDialog)
        m_pLoginDialog->completePRVLogin(error);
    if (error == kBrexnSuccess) {
        WEQ_TRACE().SetLevel(kInfo) << "BREXN Log-in success";
        askRestartOrContinue();
        return;
    }
    WEQ_TRACE().SetLevel(kInfo) << "BREXN Log-in failed";
    enableSignInAction();
    const bool typed = MainWindowSettings::ReadInt(SettingId::SignInType, -1) != kSignInTypeUnified;
    switch (error) {
    case kBrexnInvalidData:
    case kBrexnInvalidDataToo:
        if (typed) {
            onShowQuestionMessage(BrexnInvalidDataQuestion(), kTraySignInMessage, this,
                                  "1onDisableBrexnLoginFinished(int)", false, m_pLoginDialog, true, false);
            return;
        }
        showTrayMessage(BrexnInvalidDataText());
        onOpenLoginDialog(false);
        return;
    case kBrexnCertificateQuestion:
        onShowQuestionWithAlwaysOptionMessage(BrexnCertificateQuestion(), kTraySignInMessage, this,
                                              "1onDisableSSLConnectBrexnFinished(int)", false, m_pLoginDialog, true,
                                              false);
        return;
    case kBrexnSsoFailed:
    case kBrexnSsoFailedToo:
        showTrayMessage(BrexnSsoFailedText(kTrayOnly));
        onOpenLoginDialog(false);
        return;
    default:
        break;
    }
    if (typed) {
        onShowErrorMessage(BrexnFailedBoxText(), kTraySignInMessage, nullptr, nullptr, m_pLoginDialog, true, false);
        return;
    }
    showTrayMessage(BrexnFailedTrayText(kTrayOnly));
    onOpenLoginDialog(false);
}

void HeadlessManager::onDisableSSLConnectBrexnFinished(int result)
{
    WEQ_TRACE() << "Enter, result = " << result;
    if (result == kTrayAnswerNo)
        onBREXNLoginCompleted(kBrexnCertificateRefused);
    else if (result == kTrayAnswerYes || result == kTrayAnswerAlways)
        CWEQAdaptor::Instance()->RetryBREXNLoginIgnoringSSLErrors(result == kTrayAnswerAlways);
}

void HeadlessManager::onDisableBrexnLoginFinished(int result)
{
    WEQ_TRACE() << "Enter, result = " << result;
    if (result == kTrayAnswerYes) {
        if (m_pActRegister)
            m_pActRegister->setText(TrayTr("Sign In Station"));
        if (m_pLoginDialog)
            m_pLoginDialog->setServerSignInType(kSignInTypeLocal);
        ConfigServerActions::UseLocalConfiguration();
    }
    onOpenLoginDialog(false);
}

void HeadlessManager::onBREXNLogoutStarted()
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog)
        m_pLoginDialog->startPRVLogout();
}

void HeadlessManager::onBREXNLogoutCompleted(bool success)
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog)
        m_pLoginDialog->completePRVLogout(success);
    if (!success)
        return;
    m_bControlManagerSignOutPending = false;
    if (m_pActRegister) {
        m_pActRegister->setText(TrayTr("Control Manager Sign In"));
        m_pActRegister->setVisible(!isTrayActionLocked(m_pActRegister));
    }
}

void HeadlessManager::onPRVProfilesDownloadFinished(const QStringList& profiles)
{
    WEQ_TRACE() << "Enter";
    if (profiles.size() > 1)
        restartTimer(this, m_pProfileSelectionTimer, kProfileSelectTimeoutMs, this,
                     SLOT(onPRVProfileSelectTimerElapsed()));
    if (m_pLoginDialog)
        m_pLoginDialog->PRVProfilesDownloadFinished(profiles);
    const int signInType = MainWindowSettings::ReadInt(SettingId::SignInType, -1);
    if (signInType == kSignInTypeUnified || signInType == kSignInTypeBasic)
        setServerSignOutActionVisible(true);
}

void HeadlessManager::onDoPRVProfileLogin(const QString& profile)
{
    WEQ_TRACE().SetLevel(kInfo) << "Start PRV configuration download for profile: " << profile;
    CWEQAdaptor::Instance()->DoPRVProfileDownload(profile);
}

void HeadlessManager::onPRVProfileConfigurationDownloadStarted()
{
    WEQ_TRACE() << "Enter";
    releaseTimer(m_pProfileSelectionTimer);
    if (m_pLoginDialog)
        m_pLoginDialog->PRVProfileConfigurationDownloadStarted();
    setServerSignOutActionVisible(false);
}

void HeadlessManager::onPRVProfileSelectTimerElapsed()
{
    WEQ_TRACE() << "Enter";
    releaseTimer(m_pProfileSelectionTimer);
    onDoPRVLogout();
    showTrayMessage(ProfileNotSelectedText());
}

void HeadlessManager::onDoPRVLogout()
{
    WEQ_TRACE() << "Enter";
    m_bControlManagerSignOutPending = true;
    releaseTimer(m_pProfileSelectionTimer);
    if (m_pLoginDialog)
        m_pLoginDialog->startPRVLogoutAfterStation();
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (bridge->GetControlLayerAgentFlag() == kTrayStationRegistered) {
        if (!m_bStationSignOutPending)
            onDoStationLogout();
        return;
    }
    if (m_bStationSignOutPending || bridge->IsExtensionLoginCancelled())
        return;
    if (bridge->stationLoginInProgress()) {
        bridge->cancelExtensionLogin();
        return;
    }
    setServerSignOutActionVisible(false);
    bridge->BREXNLocalLogout();
    onOpenLoginDialog(false);
}

void HeadlessManager::askServerSignOut(bool controlManager, const char* signOutSlot)
{
    const SignOutConfirmation texts = ServerSignOutConfirmation(
        controlManager ? ServerKind::ControlManager : ServerKind::DeviceServices, kTrayOnly);
    if (!CWEQAdaptor::Instance()->IsAllSessionsIdle()) {
        onShowErrorMessage(texts.refusal, kTraySignOutMessage, nullptr, nullptr, m_pLoginDialog, true, true);
        return;
    }
    const bool observing = ServiceObservingManager::instance()->GetState() == 2;
    onShowQuestionMessage(observing ? texts.observingSentence + texts.question : texts.question, kTraySignOutMessage,
                          this, signOutSlot, nullptr, true, m_pLoginDialog, true, true, -1, false);
}

void HeadlessManager::onOpenConfirmPrvLogoutDialog()
{
    WEQ_TRACE() << "Enter";
    askServerSignOut(true, "1onDoPRVLogout()");
}

void HeadlessManager::onOpenConfirmKorpLogoutDialog()
{
    WEQ_TRACE() << "Enter";
    askServerSignOut(false, "1onKORPForceLogout()");
}

void HeadlessManager::onOpenConfirmPrvKorpLogoutDialog()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (bridge->IsBREXNEnabled())
        onOpenConfirmPrvLogoutDialog();
    else if (bridge->IsKORPEnabled())
        onOpenConfirmKorpLogoutDialog();
    else
        WEQ_TRACE() << "Neither PRV nor KORP";
}
