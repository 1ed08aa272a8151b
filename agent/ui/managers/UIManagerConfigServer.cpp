// The full-window manager's sign-in to the configuration servers: the
// device-services steps, results, token reports and forced sign-out, and
// the control manager's sign-in with its profile choice and sign-outs.
#include "agent/ui/managers/UIManager.h"

#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/appmanagers/ServiceObservingManager.h"
#include "agent/ui/callviews/StatsConsole.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/dialogs/web/SAMLLoginDialog.h"
#include "agent/ui/managers/ConfigServerActions.h"
#include "agent/ui/managers/ConfigServerResults.h"
#include "agent/ui/managers/ManagerTimers.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"

#include <QCoreApplication>
#include <QTimer>

using namespace ConfigServerResults;

using AdaptorConstants::kError;
using AdaptorConstants::kInfo;

namespace {

constexpr ManagerKind kFullWindow = ManagerKind::FullWindow;
constexpr MessageType kSignInMessage = MessageType(1);
constexpr MessageType kSignOutMessage = MessageType(2);
constexpr MessageType kConfigurationMessage = MessageType(4);
constexpr MessageType kSessionMessage = MessageType(9);
constexpr int kStationRegistered = 1;
constexpr int kSignOutAnswerAlways = 2;
constexpr int kAnswerYes = 1;
constexpr int kAnswerNo = 0;

QString UiTr(const char* text)
{
    return QCoreApplication::translate("UIManager", text);
}

} // namespace

// --- device services ---

void UIManager::onKORPLoginStarted(const QString& sKORPUrl)
{
    WEQ_TRACE() << "Enter";
    if (MainWindowSettings::ReadBool(SettingId::ShowUserInterface, true))
        onOpenLoginDialog(false);
    else
        onShowProgress(UiTr("Signing in to Device Services configuration server..."), nullptr, nullptr);
    if (m_pLoginDialog)
        m_pLoginDialog->startKORPLogin(sKORPUrl);
}

void UIManager::onKORPLoginCompleted(int error)
{
    WEQ_TRACE() << "Enter, error = " << error;
    resetProgress();
    onAlwaysOnTop(MainWindowSettings::ReadBool(SettingId::AlwaysOnTop, false));
    const bool autoSignIn = MainWindowSettings::ReadBool(SettingId::DeviceServicesAutoSignIn, false);
    if (error == kKorpCertificateQuestion) {
        // Only an administrator's setting lets the sign-in go on untrusted
        // here; a user's "Always" made the client trust that certificate,
        // which then is not reported again.
        if (MainWindowSettings::ReadBool(SettingId::TrustDeviceServicesCertificate, false))
            CWEQAdaptor::Instance()->ContinueKORPLoginIgnoringSSLErrors();
        else
            onKORPLoginCompleted(kKorpCertificateRefused);
        return;
    }
    if (m_pLoginDialog)
        m_pLoginDialog->completeKORPLogin(error);
    if (error == kKorpSuccess) {
        WEQ_TRACE().SetLevel(kInfo) << "KORP Log-in success";
        setRemoteContactsEditable(false);
        askRestartOrContinue();
        if (m_pStatsConsole)
            m_pStatsConsole->readRefreshSetting();
        return;
    }
    WEQ_TRACE().SetLevel(kInfo) << "KORP Log-in failed";
    if (error == kKorpSsoUnavailable) {
        WEQ_TRACE().SetLevel(kError) << "SAML Authentication Unavailable. Switching to the Basic Sign In.";
        return;
    }
    const bool addressEntered = m_pLoginDialog && m_pLoginDialog->isAddressEntered();
    const KorpFailure failure = KorpLoginFailure(error, kFullWindow, addressEntered, autoSignIn);
    if (error != kKorpInvalidCredentials) {
        showTrayMessage(failure.trayText);
    } else if (m_pLoginDialog && m_pLoginDialog->isKORPInteractiveSignIn()) {
        showTrayMessage(failure.trayText);
        m_pLoginDialog->setKORPInteractiveSignIn(false);
    }
    if (failure.step != kStayOnStep && m_pLoginDialog)
        m_pLoginDialog->setKORPLoginStep(failure.step);
}

void UIManager::onDisableSSLConnectKORPUserChoice(int result)
{
    WEQ_TRACE() << "Enter, result = " << result;
    if (result == kAnswerNo)
        onKORPLoginCompleted(kKorpCertificateRefused);
    else if (result == kAnswerYes || result == kSignOutAnswerAlways)
        CWEQAdaptor::Instance()->ContinueKORPLoginIgnoringSSLErrors(result == kSignOutAnswerAlways);
}

void UIManager::onKORPDNSSDQueryStarted(const QString& address)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->KORPDNSSDQuery(address);
}

void UIManager::onKORPDNSSDQueryLookupStarted()
{
    WEQ_TRACE() << "Enter";
    if (MainWindowSettings::ReadBool(SettingId::ShowUserInterface, true))
        onOpenLoginDialog(false);
    else
        onShowProgress(UiTr("DNS-SD acquiring..."), nullptr, nullptr);
    if (m_pLoginDialog)
        m_pLoginDialog->startKORPDNSSDQuery();
}

void UIManager::onKORPDNSSDQueryLookupCompleted(int error, const QStringList& sServiceList)
{
    WEQ_TRACE() << "Enter";
    resetProgress();
    onAlwaysOnTop(MainWindowSettings::ReadBool(SettingId::AlwaysOnTop, false));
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

void UIManager::onGetKORPDNSSDUrlFromService(const QString& service)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->KORPDNSSDGetUrlFromQueryResult(service);
}

void UIManager::onKORPDNSSDGetUrlFromQueryResult_UpdateUrl(const QString& sUrl)
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog)
        m_pLoginDialog->setKORPConfigurationUrl(sUrl);
}

void UIManager::onSwitchLoginDialogToKORPWindowThree()
{
    WEQ_TRACE() << "Enter";
    resetProgress();
    if (m_pLoginDialog)
        m_pLoginDialog->switchLoginDialogToKORPWindowThree();
}

void UIManager::onShowSAMLLoginWindow()
{
    WEQ_TRACE() << "Enter";
    ConfigServerActions::ShowSingleSignOnWindow(m_pSAMLLoginDialog);
}

void UIManager::onKORPOAuthCallbackReceived(const QString& sUrl)
{
    // The address carries the authorization code: it is never traced.
    WEQ_TRACE() << "Enter";
    ConfigServerActions::ForwardOAuthCallback(m_pLoginDialog, sUrl);
}

void UIManager::ongoToKORPStepOne()
{
    WEQ_TRACE() << "Enter";
    ConfigServerActions::GoToKorpStepOne(m_pLoginDialog, m_pSAMLLoginDialog);
}

void UIManager::onKORPSAMLLoginTypeChanged()
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog && m_pLoginDialog->korpLoginStep() == kStepCredentials)
        ongoToKORPStepOne();
}

void UIManager::onKORPLoginStepChanged(KORPLoginWindowType fromStep, KORPLoginWindowType toStep)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->onKORPLoginStepChangedOnUI(fromStep, toStep);
}

void UIManager::onKORPSignInFailure()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->RemoveKORPSessionData();
    CWEQAdaptor::Instance()->ResetKORPLogin();
}

void UIManager::onKORPTokenRefreshFailed(int error, const QString& sErrString, int secsLeft)
{
    WEQ_TRACE() << "Enter";
    WEQ_TRACE().SetLevel(kError) << QStringLiteral("Error: %1, Description: %2").arg(error).arg(sErrString);
    switch (error) {
    case 3:
    case 4:
        onShowQuestionMessage(KorpSessionExpiredQuestion(secsLeft), kSessionMessage, this, "1onKORPForceLogout()",
                              nullptr, true, m_pMainWindow, true, true, secsLeft, true);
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

void UIManager::onKORPTokenRefreshSucceed()
{
    WEQ_TRACE() << "Enter";
    closeExpiredSessionQuestion();
}

void UIManager::onKORPForceLogout()
{
    WEQ_TRACE() << "Enter";
    if (m_bKORPForceLogoutRunning)
        return;
    m_bKORPForceLogoutRunning = true;
    if (m_pLoginDialog)
        m_pLoginDialog->startKORPForcedLogout();
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (bridge->GetControlLayerAgentFlag() == kStationRegistered && !m_bStationSignOutPending) {
        onDoStationLogout();
        showTrayMessage(KorpSessionEndedText(kFullWindow));
    } else {
        const bool cancelled = bridge->stationLoginInProgress() && !bridge->IsExtensionLoginCancelled();
        if (cancelled)
            bridge->cancelExtensionLogin();
        completeKORPLogout();
        if (cancelled)
            showTrayMessage(KorpSessionEndedText(kFullWindow));
    }
    m_bKORPForceLogoutRunning = false;
    if (m_pMainWindow)
        m_pMainWindow->setPrvKorpLogoutVisible(false);
}

void UIManager::completeKORPLogout()
{
    WEQ_TRACE() << "Enter";
    closeExpiredSessionQuestion();
    if (m_pLoginDialog)
        m_pLoginDialog->completeKORPLogout();
    CWEQAdaptor::Instance()->ResetKORPLogin();
}

void UIManager::onKORPGreetingFileDownloadFailed(const QString& sFileName)
{
    WEQ_TRACE() << "Enter";
    showTrayMessage(KorpGreetingDownloadFailedText(sFileName));
}

void UIManager::onKORPCertificateFileDownloadFailed(const QString& sFileName)
{
    WEQ_TRACE() << "Enter";
    showTrayMessage(KorpCertificateDownloadFailedText(sFileName));
}

void UIManager::onKORPLockManagerDownloaded()
{
    WEQ_TRACE() << "Enter";
    reapplyControlLocks();
}

// --- control manager ---

void UIManager::askRestartOrContinue()
{
    if (WEQConfigurationModule::IsRestartRequired())
        onShowQuestionMessage(RestartQuestion(), kConfigurationMessage, this, "1onQuit()",
                              "1onConfSrvLoginContiniue()", false, nullptr, true, false, -1, false);
    else
        onConfSrvLoginContiniue();
}

void UIManager::onBREXNLoginStarted()
{
    WEQ_TRACE() << "Enter";
    if (MainWindowSettings::ReadBool(SettingId::ShowUserInterface, true))
        onOpenLoginDialog(false);
    else
        onShowProgress(UiTr("Signing in through Control Manager..."), nullptr, nullptr);
    if (m_pLoginDialog)
        m_pLoginDialog->startPRVLogin();
}

void UIManager::onBREXNLoginCompleted(int error)
{
    WEQ_TRACE() << "Enter, error = " << error;
    resetProgress();
    onAlwaysOnTop(MainWindowSettings::ReadBool(SettingId::AlwaysOnTop, false));
    if (error == kBrexnCertificateQuestion &&
        MainWindowSettings::ReadBool(SettingId::TrustControlManagerCertificate, false)) {
        CWEQAdaptor::Instance()->RetryBREXNLoginIgnoringSSLErrors();
        return;
    }
    if (m_pLoginDialog)
        m_pLoginDialog->completePRVLogin(error);
    if (error == kBrexnSuccess) {
        WEQ_TRACE().SetLevel(kInfo) << "BREXN Log-in success";
        setRemoteContactsEditable(false);
        updateReasonCodes();
        updateCallWorkCodes();
        updateCallPanelSpeedDials();
        askRestartOrContinue();
        return;
    }
    WEQ_TRACE().SetLevel(kInfo) << "BREXN Log-in failed";
    const bool typed = MainWindowSettings::ReadInt(SettingId::SignInType, -1) != kSignInTypeUnified;
    switch (error) {
    case kBrexnInvalidData:
    case kBrexnInvalidDataToo:
        if (typed) {
            onShowQuestionMessage(BrexnInvalidDataQuestion(), kSignInMessage, this, "1onDisableBrexnLoginFinished(int)",
                                  false, nullptr, true, false);
            return;
        }
        showTrayMessage(BrexnInvalidDataText());
        onOpenLoginDialog(false);
        return;
    case kBrexnCertificateQuestion:
        onShowQuestionWithAlwaysOptionMessage(BrexnCertificateQuestion(), kSignInMessage, this,
                                              "1onDisableSSLConnectBrexnUserChoice(int)", false, nullptr, true, false);
        return;
    case kBrexnInvalidCredentials:
        showTrayMessage(BrexnInvalidCredentialsText());
        if (!typed) {
            onOpenLoginDialog(false);
            return;
        }
        break;
    case kBrexnSsoFailed:
    case kBrexnSsoFailedToo:
        showTrayMessage(BrexnSsoFailedText(kFullWindow));
        onOpenLoginDialog(false);
        return;
    default:
        break;
    }
    if (typed) {
        onShowErrorMessage(BrexnFailedBoxText(), kSignInMessage, nullptr, nullptr, m_pLoginDialog, true, false);
        return;
    }
    showTrayMessage(BrexnFailedTrayText(kFullWindow));
    onOpenLoginDialog(false);
}

void UIManager::onDisableSSLConnectBrexnUserChoice(int result)
{
    WEQ_TRACE() << "Enter, result = " << result;
    if (result == kAnswerNo)
        onBREXNLoginCompleted(kBrexnCertificateRefused);
    else if (result == kAnswerYes || result == kSignOutAnswerAlways)
        CWEQAdaptor::Instance()->RetryBREXNLoginIgnoringSSLErrors(result == kSignOutAnswerAlways);
}

void UIManager::onDisableBrexnLoginFinished(int result)
{
    WEQ_TRACE() << "Enter, result = " << result;
    if (result == kAnswerYes) {
        if (m_pLoginDialog)
            m_pLoginDialog->setServerSignInType(kSignInTypeLocal);
        ConfigServerActions::UseLocalConfiguration();
    }
    onOpenLoginDialog(false);
}

void UIManager::onBREXNLogoutStarted()
{
    WEQ_TRACE() << "Enter";
    if (MainWindowSettings::ReadBool(SettingId::ShowUserInterface, true))
        onOpenLoginDialog(false);
    if (m_pLoginDialog)
        m_pLoginDialog->startPRVLogout();
}

void UIManager::onBREXNLogoutCompleted(bool success)
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog)
        m_pLoginDialog->completePRVLogout(success);
    if (!success)
        return;
    m_bControlManagerSignOutPending = false;
    updateCallPanelSpeedDials();
}

void UIManager::onPRVProfilesDownloadFinished(const QStringList& profiles)
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog)
        m_pLoginDialog->PRVProfilesDownloadFinished(profiles);
    if (profiles.size() > 1)
        restartTimer(this, m_pProfileSelectionTimer, kProfileSelectTimeoutMs, this,
                     SLOT(onPRVProfileSelectTimerElapsed()));
}

void UIManager::onDoPRVProfileLogin(const QString& profile)
{
    WEQ_TRACE().SetLevel(kInfo) << "Start PRV configuration download for profile: " << profile;
    CWEQAdaptor::Instance()->DoPRVProfileDownload(profile);
}

void UIManager::onPRVProfileConfigurationDownloadStarted()
{
    WEQ_TRACE() << "Enter";
    releaseTimer(m_pProfileSelectionTimer);
    if (m_pLoginDialog)
        m_pLoginDialog->PRVProfileConfigurationDownloadStarted();
}

void UIManager::onPRVProfileSelectTimerElapsed()
{
    WEQ_TRACE() << "Enter";
    releaseTimer(m_pProfileSelectionTimer);
    onDoPRVLogout();
    showTrayMessage(ProfileNotSelectedText());
}

void UIManager::onDoPRVLogout()
{
    WEQ_TRACE() << "Enter";
    m_bControlManagerSignOutPending = true;
    releaseTimer(m_pProfileSelectionTimer);
    if (m_pMainWindow)
        m_pMainWindow->setEnabled(true);
    if (m_pLoginDialog)
        m_pLoginDialog->startPRVLogoutAfterStation();
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (bridge->GetControlLayerAgentFlag() == kStationRegistered) {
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
    if (m_pLoginDialog)
        m_pLoginDialog->setPRVSignOutAvailable(false);
    if (m_pMainWindow)
        m_pMainWindow->setPrvKorpLogoutVisible(false);
    setRemoteContactsEditable(true);
    bridge->BREXNLocalLogout();
    onAlwaysOnTop(MainWindowSettings::ReadBool(SettingId::AlwaysOnTop, false));
    onOpenLoginDialog(false);
}

void UIManager::askServerSignOut(bool controlManager, const char* signOutSlot)
{
    const SignOutConfirmation texts = ServerSignOutConfirmation(
        controlManager ? ServerKind::ControlManager : ServerKind::DeviceServices, kFullWindow);
    if (!CWEQAdaptor::Instance()->IsAllSessionsIdle()) {
        onShowErrorMessage(texts.refusal, kSignOutMessage, nullptr, nullptr, m_pLoginDialog, true, true);
        return;
    }
    const bool observing = ServiceObservingManager::instance()->GetState() == 2;
    onShowQuestionMessage(observing ? texts.observingSentence + texts.question : texts.question, kSignOutMessage,
                          this, signOutSlot, nullptr, true, m_pLoginDialog, true, true, -1, false);
}

void UIManager::onOpenConfirmPrvLogoutDialog()
{
    WEQ_TRACE() << "Enter";
    askServerSignOut(true, "1onDoPRVLogout()");
}

void UIManager::onOpenConfirmKorpLogoutDialog()
{
    WEQ_TRACE() << "Enter";
    askServerSignOut(false, "1onKORPForceLogout()");
}

void UIManager::onOpenConfirmPrvKorpLogoutDialog()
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

void UIManager::onAbortAgentLogout()
{
    WEQ_TRACE() << "Enter";
    m_agentLogoutReasonCode = QStringLiteral("-1");
}
