// The sign-in flows of the station and the agent: their order, the
// passwords of a cancelled or ended sign-in, the reports to the UI hub and
// the automatic re-sign-in of the station.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/AgentLoginWorker.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/main/options/CommandLineOptions.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QThread>

namespace {

// Drives sign-in as a chain of control-layer calls and UI reports. The station comes first:
// startAgentLogin goes ahead only with station state 1 and agent state 0. Preparation and waiting
// run on short-lived threads that return to the bridge by signal. The steps share three flags:
// m_stationLoginInProgress, m_stationLoginCancelled, which completeLogout clears after the wait,
// and m_reLoginPending, which turns the end of a station logout into a new sign-in. Cancelling or
// logging out also drops passwords that are not marked to be saved.
constexpr int kSignInInfo = 6;
constexpr int32_t kAutoSignInAgent = 733;
constexpr int32_t kAgentPassword = 732;
constexpr int32_t kStationPassword = 741;
constexpr int32_t kSaveAgentPassword = 792;
constexpr int32_t kSaveStationPassword = 793;
constexpr int32_t kStorageMode = 786;
constexpr int kVaultOnly = 0;
constexpr int kOtherPhone = 3;
constexpr int kSignInSignalingSip = 2;
constexpr int kAgentReady = 1;
constexpr int kLoginInProgress = 2;
// The leading 1 is what Qt's SLOT macro puts before a slot's signature. Renaming either slot would
// break these strings at run time, with no compile error.
const char* const kCancelAgentLogin = "1cancelAgentLogin()";
const char* const kCancelExtensionLogin = "1cancelExtensionLogin()";

bool Flag(int32_t id)
{
    // If GetSetting leaves the value alone the flag reads false, which for the save settings means
    // that the password is dropped.
    bool value = false;
    WEQConfigurationModule::GetSetting(id, value);
    return value;
}

// A password kept in the settings is dropped in the vault-only mode in
// force (the command line's, else 786).
void ApplyPlainPasswordRule(int32_t passwordSetting)
{
    // The start value equals kVaultOnly, so a mode that GetSetting leaves untouched has the plain
    // password dropped.
    int32_t mode = 0;
    if (commandLineStorageModeGiven())
        mode = commandLineStorageMode();
    else
        WEQConfigurationModule::GetSetting(kStorageMode, mode);
    if (mode == kVaultOnly)
        WEQConfigurationModule::RestoreDefaultValue(passwordSetting);
}

// Runs the worker's doWork on a thread of its own; both delete themselves
// when it finished.
template <typename Worker, typename Finished>
QThread* StartOnThread(Worker* worker, Finished finished)
{
    auto* thread = new QThread();
    QObject::connect(thread, &QThread::started, worker, &Worker::doWork);
    QObject::connect(worker, finished, thread, &QThread::quit);
    QObject::connect(worker, finished, worker, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The move may follow the connections, because Qt compares the threads when a signal is
    // emitted. It has to precede the start, or doWork would not run on the new thread.
    worker->moveToThread(thread);
    thread->start(QThread::InheritPriority);
    return thread;
}

} // namespace

// Clears both places where the password may be kept, the setting and the credential store, unless
// its save flag is on. A type other than Agent uses the station's flag and setting but goes to the
// store as passed, so only Agent and Station fit.
void CWEQAdaptor::forgetUnsavedPassword(int type)
{
    const bool agent = type == SecurityStorageModule::Agent;
    if (Flag(agent ? kSaveAgentPassword : kSaveStationPassword))
        return;
    WEQConfigurationModule::RestoreDefaultValue(agent ? kAgentPassword : kStationPassword);
    WEQAControlLayer::CredentialStore()->deletePasswordAsync(type);
}

// A direct sign-in needs no worker: it goes to startAgentLogin with the features taken as
// available and as no recovery.
void CWEQAdaptor::AgentLogin()
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return;
    m_uiController->raiseAgentLoginStarted(this, kCancelAgentLogin);
    startAgentLogin(true, false);
}

// Also receives the worker's finished signal, so the states may have changed since AutoAgentLogin
// and are tested afresh. The order counts: a nonzero agent state is reported as completed before
// the features or the station are looked at.
void CWEQAdaptor::startAgentLogin(bool featuresAvailable, bool recovery)
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return;
    if (m_controlLayer->m_agentState != 0) {
        m_uiController->raiseAgentLoginCompleted(true);
        return;
    }
    if (!featuresAvailable) {
        m_uiController->raiseAgentLoginCompleted(false);
        return;
    }
    // Without a signed-in station the UI is told of a finished logout, not of a failed login, and
    // the control layer is not asked.
    if (m_controlLayer->m_stationState != 1) {
        m_uiController->raiseAgentLogoutCompleted(true);
        return;
    }
    m_uiController->raiseAgentLoginStarted(this, kCancelAgentLogin);
    m_controlLayer->agentLogin();
    if (!recovery && WEQConfigurationModule::GetLoginMode() == kOtherPhone)
        m_controlLayer->checkTCDevice();
}

// Returns at once; the sign-in itself follows when the worker's finished signal delivers the two
// arguments of startAgentLogin.
void CWEQAdaptor::AutoAgentLogin(bool recovery)
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return;
    // With SIP signaling a nonzero agent state ends the recovery here without a worker. Other
    // signaling leaves that test to startAgentLogin.
    if (WEQConfigurationModule::GetSignaling() == kSignInSignalingSip && m_controlLayer->m_agentState != 0) {
        m_connectionRecovery = false;
        return;
    }
    if (!m_stationLoginCancelled)
        m_uiController->raiseAgentLoginStarted(this, kCancelAgentLogin);
    m_uiController->raiseSetCancelButtonAvailability(false);
    auto* worker = new CAgentLoginWorker(m_workerAccess, recovery);
    // Connected before the thread starts, so a worker that finishes quickly can't emit its signal
    // unheard.
    connect(worker, &CAgentLoginWorker::finished, this, &CWEQAdaptor::startAgentLogin);
    StartOnThread(worker, &CAgentLoginWorker::finished);
}

// The unsaved password is dropped first, so it is gone even if the control layer's cancel returns
// false.
bool CWEQAdaptor::cancelAgentLogin()
{
    WEQ_TRACE().SetLevel(kSignInInfo) << "Enter";
    if (!m_controlLayer)
        return false;
    forgetUnsavedPassword(SecurityStorageModule::Agent);
    return m_controlLayer->cancelAgentLogin();
}

void CWEQAdaptor::CancelAutoAgentLogin()
{
    if (!m_controlLayer)
        return;
    // Read once, so both comparisons below see the same value even if the atomic state changes
    // meanwhile.
    const int state = m_controlLayer->m_agentState;
    if (Flag(kAutoSignInAgent) && (state == -1 || state == 0))
        cancelAgentLogin();
}

// The silent flag holds back only the started report; the logout and the password rules run either
// way.
void CWEQAdaptor::AgentLogout(const QString& reasonCode, bool silent)
{
    WEQ_TRACE().SetLevel(kSignInInfo) << "Start Agent logout. Reason Code: " << reasonCode;
    if (!m_controlLayer)
        return;
    if (!silent)
        m_uiController->raiseAgentLogoutStarted();
    m_controlLayer->agentLogout(reasonCode);
    // The copy in the settings follows the storage mode and the copy in the store follows the save
    // flag. With mode 0 and saving on, the setting is reset while the stored password stays.
    ApplyPlainPasswordRule(kAgentPassword);
    if (!Flag(kSaveAgentPassword))
        WEQAControlLayer::CredentialStore()->deletePasswordAsync(SecurityStorageModule::Agent);
}

bool CWEQAdaptor::SetAgentReady()
{
    WEQ_TRACE() << "Enter";
    return m_controlLayer && m_controlLayer->setAgentReady();
}

void CWEQAdaptor::ChangeAgentReadyMode()
{
    WEQ_TRACE() << "Enter";
    // The ready request is repeated only for an agent who is already ready, so a change of mode
    // does not make an agent in another state ready.
    if (m_controlLayer && m_controlLayer->m_agentState == kAgentReady)
        SetAgentReady();
}

bool CWEQAdaptor::SetAgentAux(const QString& reasonCode, bool flag)
{
    WEQ_TRACE() << "Enter";
    return m_controlLayer && m_controlLayer->setAgentAux(reasonCode, flag);
}

bool CWEQAdaptor::SetAgentAfterCallWork()
{
    WEQ_TRACE() << "Enter";
    return m_controlLayer && m_controlLayer->setAgentAfterCallWork();
}

void CWEQAdaptor::SetAuxReasonInfo(const CReasonInfo& info)
{
    WEQ_TRACE() << "Enter";
    if (m_controlLayer)
        m_controlLayer->setAuxReasonInfo(info);
}

bool CWEQAdaptor::checkEnableAgentRegister()
{
    WEQ_TRACE() << "Enter";
    return m_controlLayer && m_controlLayer->checkEnableAgentRegister();
}

void CWEQAdaptor::StartExtensionLogin()
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return;
    // Tested before the in-progress flag is set, so a sign-in stopped by the certificate does not
    // leave the flag on.
    if (m_pendingCertificateError != 0) {
        m_uiController->raiseShowCertificateErrorMessage(m_pendingCertificateError);
        return;
    }
    m_stationLoginInProgress = true;
    // The unique connection keeps repeated sign-ins from adding up. Without it the third attempt
    // would run setLoginProcessStatus three times for one report.
    connect(m_uiController, &WEQAUserInterfaceController::StationLoginCompleted, this,
            &CWEQAdaptor::setLoginProcessStatus, Qt::UniqueConnection);
    ContinueExtensionLogin();
}

void CWEQAdaptor::ContinueExtensionLogin()
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return;
    m_uiController->raiseStationLoginStarted(this, kCancelExtensionLogin);
    m_controlLayer->extensionLogin(false);
}

// Differs from ContinueExtensionLogin only in passing true. It is also the second half of
// ReLoginExtension, run from onStationLogoutCompleted.
void CWEQAdaptor::ExtensionForceLogin()
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return;
    m_uiController->raiseStationLoginStarted(this, kCancelExtensionLogin);
    m_controlLayer->extensionLogin(true);
}

// Only asks for the logout; the new sign-in waits for its completion. With a station state other
// than 1 there is nothing to repeat, and the answer is true.
bool CWEQAdaptor::ReLoginExtension()
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return false;
    if (m_controlLayer->m_stationState != 1)
        return true;
    // Set before the logout is requested, since its completion could arrive while the call is
    // still running.
    m_reLoginPending = true;
    return m_controlLayer->extensionLogout();
}

void CWEQAdaptor::ExtensionLogout()
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return;
    m_uiController->raiseStationLogoutStarted();
    m_controlLayer->extensionLogout();
    DeleteUserData();
    m_stationLoginInProgress = false;
}

void CWEQAdaptor::DeleteUserData()
{
    WEQ_TRACE() << "Enter";
    // These copies depend on the storage mode alone, whatever the save flags say.
    for (const int32_t plainPassword :
         {kAgentPassword, kStationPassword, AdaptorConstants::kControlManagerPasswordSetting,
          AdaptorConstants::kConfigServerPassword})
        ApplyPlainPasswordRule(plainPassword);
    // Pairs each save flag with its type in the credential store. A further stored password needs
    // a row here, or it outlives the logout.
    const struct {
        int32_t saveSetting;
        int type;
    } stored[] = {
        {kSaveAgentPassword, SecurityStorageModule::Agent},
        {kSaveStationPassword, SecurityStorageModule::Station},
        {AdaptorConstants::kSaveDirectoryPassword, SecurityStorageModule::Ldap},
        {AdaptorConstants::kSaveKorpPassword, SecurityStorageModule::Korp},
    };
    for (const auto& password : stored) {
        if (!Flag(password.saveSetting))
            WEQAControlLayer::CredentialStore()->deletePasswordAsync(password.type);
    }
}

void CWEQAdaptor::SetStationState(int state)
{
    if (!IsControlInitialized())
        return;
    m_controlLayer->m_stationState = state;
    // Only state 0 clears the contacts' presence; other states leave it as last reported.
    if (state == 0)
        m_controlLayer->clearContactsPresence();
}

void CWEQAdaptor::SetTCDeviceCheckPending(bool pending)
{
    if (IsControlInitialized())
        m_controlLayer->SetTCAgentLoginInProgress(pending);
}

void CWEQAdaptor::ResetAgentLoginRequest()
{
    if (IsControlInitialized())
        m_controlLayer->ResetAgentLoginRequest();
}

bool CWEQAdaptor::cancelExtensionLogin()
{
    WEQ_TRACE().SetLevel(kSignInInfo) << "Enter";
    if (!m_controlLayer)
        return false;
    // Set before the control layer is asked to cancel, so whatever it reports during that call
    // already finds the flag on.
    m_stationLoginCancelled = true;
    m_stationLoginInProgress = false;
    forgetUnsavedPassword(SecurityStorageModule::Station);
    forgetUnsavedPassword(SecurityStorageModule::Agent);
    return m_controlLayer->cancelExtensionLogin();
}

// More than a query: while a cancellation is pending, a call starts a waiter thread whose end
// leads to completeLogout. The answer is still true this time, because the waiter's signal is
// handled later by the event loop.
bool CWEQAdaptor::IsLoginCancellationPending()
{
    if (m_stationLoginCancelled) {
        auto* waiter = new CancellationWaiter(m_cancellationWaitMs);
        connect(waiter, &CancellationWaiter::finished, this, &CWEQAdaptor::completeLogout);
        StartOnThread(waiter, &CancellationWaiter::finished);
    }
    return m_stationLoginCancelled;
}

// Reports the cancelled sign-in as a successful station logout, so the UI closes both in the same
// way.
void CWEQAdaptor::completeLogout()
{
    m_stationLoginCancelled = false;
    if (m_uiController)
        m_uiController->raiseStationLogoutCompleted(true);
}

void CWEQAdaptor::onStationLoginCompleted(int /*statusCode*/, bool /*recovery*/)
{
    // Ends a pending repeat, so that a later ordinary logout does not sign the station in again.
    m_reLoginPending = false;
    if (m_managers.headset)
        m_managers.headset->setSoftphoneReady(true);
}

void CWEQAdaptor::onStationLogoutCompleted(bool /*success*/)
{
    // The flag is left set here; onStationLoginCompleted clears it once the new sign-in is
    // through.
    if (m_reLoginPending)
        ExtensionForceLogin();
    if (m_managers.headset)
        m_managers.headset->setSoftphoneReady(false);
}

void CWEQAdaptor::setLoginProcessStatus(int status, bool /*recovery*/)
{
    // Any status but 2 ends the progress, whether the sign-in worked or not.
    m_stationLoginInProgress = status == kLoginInProgress;
}

int CWEQAdaptor::GetStationState()
{
    return m_controlLayer ? m_controlLayer->m_stationState : 0;
}

void CWEQAdaptor::UpdateAgentState(int state, const QString& reasonText)
{
    if (!m_controlLayer)
        return;
    m_controlLayer->setAgentState(state);
    // The reported state settles whatever SetPendingAgentState stored, and -1 marks that no
    // request is open.
    m_controlLayer->m_requestedAgentState = -1;
    if (m_presenceManager)
        m_presenceManager->updateSelfPresenceFromAgentState(state, m_logoutInProgress, reasonText);
}

int CWEQAdaptor::GetAgentState()
{
    return m_controlLayer ? m_controlLayer->m_agentState.load() : 0;
}

int CWEQAdaptor::GetPreviousAgentState()
{
    return m_controlLayer ? m_controlLayer->m_previousAgentState : 0;
}

void CWEQAdaptor::SetPendingAgentState(int state)
{
    if (m_controlLayer)
        m_controlLayer->m_requestedAgentState = state;
}

bool CWEQAdaptor::IsTCDeviceAvailable()
{
    return m_controlLayer && m_controlLayer->isTCDeviceAvailable();
}

// Sets the same control-layer state as SetTCDeviceCheckPending but needs only the object to exist,
// not IsControlInitialized.
void CWEQAdaptor::SetAgentLoginWaitTCCallResponse(bool waiting)
{
    if (m_controlLayer)
        m_controlLayer->SetTCAgentLoginInProgress(waiting);
}

void CWEQAdaptor::StopRinging()
{
    if (m_controlLayer)
        m_controlLayer->stopRinging();
}

void CWEQAdaptor::RaiseStationLoginAttempt(int attempt)
{
    if (m_controlLayer)
        m_controlLayer->raiseStationLoginAttempt(attempt);
}
