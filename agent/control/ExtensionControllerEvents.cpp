// The extension controller's sign-in, registration and signaling-service
// events: when the station counts as registered, when a failed sign-in is
// retried, link recovery and the silent failover, the telecommuter device,
// the certificate and validation notices and the shared control of a desk
// phone.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/control/ExtensionController.h"
#include "agent/control/SessionsManager.h"
#include "agent/control/SignInReading.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/SipServerSettings.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "message/ApplicationMessages.h"
#include "message/CallMiscMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/NetworkMessages.h"
#include "message/PagePersonalMessages.h"

using Guard = com::qelto::sip::ZHSyncLockGuard;

namespace {

constexpr int32_t kHostnameValidation = 702;
constexpr int32_t kDomainValidation = 703;
constexpr int32_t kStationUser = 740;
constexpr int32_t kStationDigest = 712;
constexpr int32_t kLoginRetryLimit = 768;
constexpr int32_t kFailoverDelaySeconds = 830;
// The delay when setting 830 cannot be read.
constexpr int32_t kDefaultFailoverDelaySeconds = 10;
constexpr int kHeldCallState = 6;

// Returns the fallback itself when the read fails, so whatever the failed call may have left in
// value is not used.
int IntSetting(int32_t id, int32_t fallback)
{
    int32_t value = fallback;
    if (WEQConfigurationModule::GetSetting(id, value) != 0)
        return fallback;
    return value;
}

} // namespace

// Ends a sign-in for good. Operation 1 in the notice stands for sign-in, and the retry count
// returns to zero so that the next sign-in has its full number of attempts.
void CExtensionController::failLogin(int statusCode)
{
    notifyFailure(1, statusCode);
    CAgentFeatureManager::Instance()->stopWaitingFeatures();
    m_bLoginStarted = false;
    m_nLoginRetryCount = 0;
}

// Reads the user, password and digest again for each retry, so a setting changed since the last
// attempt takes effect.
void CExtensionController::retryLogin()
{
    QString userName;
    QString password;
    QString digest;
    SignInReading::Guarded([&] {
        userName = SignInReading::SettingText(kStationUser);
        password = SignInReading::Password(SecurityStorageModule::Station);
        digest = SignInReading::SettingText(kStationDigest);
    });
    Login(userName, password, digest, false);
}

// Besides real responses, this handles ones built by OnSignalingServiceStatusEvent and
// OnValidationErrorEvent. Those call it with m_lock held, so the lock has to admit the same thread
// twice.
void CExtensionController::OnLoginResponse(Msg::CLoginResponse* message)
{
    Guard guard(m_lock);
    const int statusCode = static_cast<int>(message->statusCode);
    WEQ_TRACE() << "Enter, statusCode = " << statusCode;
    switch (statusCode) {
    case 0:
        // A success that belongs to neither a sign-in nor a recovery is not announced. If the
        // sign-in had been cancelled meanwhile, the station is signed off again, and the cancel
        // flag is cleared so that this happens once.
        if (!m_bLoginStarted && !m_bLinkRecovery) {
            if (m_bLoginCancelled) {
                WEQ_TRACE() << "Login is canceled";
                m_bLoginCancelled = false;
                Logoff();
            }
            return;
        }
        // Without SIP this response does not complete the sign-in. m_bLoginStarted stays set, and
        // for H.323 OnLoginStatusEvent completes it on status 409.
        if (WEQConfigurationModule::GetSignaling() != kSip)
            return;
        WEQ_TRACE() << "Logged in successfully";
        // In login mode 3 a fresh sign-in is not announced here; the handlers of the telecommuter
        // device check tell the listeners instead. After a recovery the listeners are told at
        // once, whatever the mode.
        if (WEQConfigurationModule::GetLoginMode() != 3 || m_bLinkRecovery)
            notify([](IExtensionEventListener& listener) { listener.ExtensionRegistered(); });
        m_bLoginStarted = false;
        m_nLoginRetryCount = 0;
        return;
    // A cancelled sign-in is reported as unregistered, not as a failure, and every flag of the
    // attempt is cleared so that the next one starts afresh.
    case 7:
        WEQ_TRACE() << "Login is canceled";
        notify([](IExtensionEventListener& listener) { listener.ExtensionUnregistered(); });
        CAgentFeatureManager::Instance()->stopWaitingFeatures();
        m_bLoginCancelled = false;
        m_bTCDeviceChecked = false;
        m_bLoginStarted = false;
        m_nLoginRetryCount = 0;
        CAgentFeatureManager::Instance()->setStationReadyForAgentLogin(false);
        return;
    case 400:
    case 401:
    case 403:
    case 21000:
    case 21001:
    case 21002:
    case 22017:
        // These codes end the sign-in at once, without using up retries; any code not listed goes
        // on to the retry count below.
        failLogin(statusCode);
        return;
    default:
        break;
    }
    // Counted before the comparison, so the limit is the number of failures allowed in all. With a
    // limit of 3, the first and second failures lead to a retry and the third ends the sign-in. A
    // limit of 0, which is also used when the setting cannot be read, ends it at the first
    // failure.
    ++m_nLoginRetryCount;
    int limit = 0;
    SignInReading::Guarded([&] { limit = IntSetting(kLoginRetryLimit, 0); });
    if (m_nLoginRetryCount >= limit) {
        failLogin(statusCode);
        return;
    }
    retryLogin();
}

void CExtensionController::wrongStation()
{
    CAgentFeatureManager::Instance()->setReleaseCheckEnabled(false);
    WEQAUserInterfaceController::Instance()->raiseShowWrongStationMessage();
    m_services.CancelAgentLogin();
    m_services.ExtensionLogout();
}

// Sorts the event by three cases in order: registered during a sign-in, registered outside one,
// and not registered. The last is then judged by status code, and the codes 407 and 408 have their
// own meaning only while no link recovery is running.
void CExtensionController::OnLoginStatusEvent(Msg::CLoginStatusEvent* message)
{
    Guard guard(m_lock);
    const int statusCode = message->statusCode;
    WEQ_TRACE() << "Enter, m_bRegistered = " << message->registered << ", statusCode = " << statusCode
                << ", m_bLoginStarted = " << m_bLoginStarted << ", m_bLinkRecovery = " << bool(m_bLinkRecovery);
    const int signaling = WEQConfigurationModule::GetSignaling();
    const QString phoneName = message->phoneName.IsSet() ? ToQString(message->phoneName.Get()) : QString();
    // An H.323 station counts as registered only when the event also carries status 409; the
    // registered flag alone is not enough.
    const bool h323Registered = signaling == kH323 && statusCode == 409;
    CAgentFeatureManager* features = CAgentFeatureManager::Instance();
    if (message->registered && m_bLoginStarted) {
        // For SIP the sign-in is completed by OnLoginResponse, so a registered event that comes
        // during it is ignored here.
        if (!h323Registered)
            return;
        WEQ_TRACE() << "Logged in successfully";
        notify([](IExtensionEventListener& listener) { listener.ExtensionRegistered(); });
        m_bLoginStarted = false;
        m_nLoginRetryCount = 0;
        if (!isSupportedDeskPhoneModel(phoneName))
            wrongStation();
        return;
    }
    if (message->registered) {
        if (signaling != kSip && !h323Registered)
            return;
        // A registration outside a sign-in ends the recovery. Only hold state 1 is taken back; 2
        // and 3 are left alone.
        m_bLinkRecovery = false;
        if (m_nRecoveryHoldState == 1)
            m_nRecoveryHoldState = 0;
        if (signaling == kH323 && !isSupportedDeskPhoneModel(phoneName)) {
            wrongStation();
            return;
        }
        if (WEQConfigurationModule::GetLoginMode() == 3 && signaling == kSip) {
            // After a manual login with no active call the device is checked once. Returning here
            // leaves the registered notice to the handlers of the check's result. The flag is then
            // cleared, so the next registered event takes the path below instead of asking again.
            if (!m_bTCDeviceChecked && m_pSessionsManager->getActiveCallId() == -1 && m_bCheckTCDeviceOnManualLogin) {
                WEQ_TRACE() << "Manual Login. No active sessions. Check TC Device";
                CheckTCDevice();
                m_bCheckTCDeviceOnManualLogin = false;
                return;
            }
            // Reached without a check of its own, for example when a call is active; the device
            // then counts as checked and the agent may sign in.
            m_bTCDeviceChecked = true;
            features->setStationReadyForAgentLogin(true);
        }
        notify([](IExtensionEventListener& listener) { listener.ExtensionRegistered(); });
        return;
    }
    // Outside a recovery, 408 clears the calls and nothing else. During one, 407 and 408 pass both
    // tests and also match no case of the switch, so the calls are kept.
    if (!m_bLinkRecovery && statusCode == 408) {
        clearCalls();
        return;
    }
    if (!m_bLinkRecovery && statusCode == 407) {
        features->stopWaitingFeatures();
        features->reset(true);
        notifyFailure(1, 407);
        clearCalls();
        return;
    }
    // 0 means that the code is not one of the refusals below. A code of 21002, for example,
    // reaches the listeners as notifyFailure(7, 21002), and 403 also signs the station off.
    int operation = 0;
    switch (statusCode) {
    case 21001:
        operation = 4;
        break;
    case 21002:
        operation = 7;
        break;
    case 21000:
        operation = 5;
        break;
    case 403:
        operation = 6;
        break;
    default:
        break;
    }
    if (operation != 0) {
        features->stopWaitingFeatures();
        features->reset(true);
        notifyFailure(operation, statusCode);
        if (statusCode == 403)
            Logoff();
        return;
    }
    // Reports a sign-off that OnLogoffRequest marked as unregistered and that the user did not ask
    // for. Clearing the flag makes later status events silent, so the failure is reported once.
    if (m_bUnregisteredLogoff && !m_bUserLogoff) {
        m_bUnregisteredLogoff = false;
        notifyFailure(2, 408);
    }
}

// Stops at the first session whose state is not 6. With no sessions the result is false, so
// callers do not set the recovery hold state.
bool CExtensionController::anySessionNotHeld()
{
    for (const SessionDetails& details : m_pSessionsManager->getSessionDetailsList()) {
        if (details.callState != kHeldCallState)
            return true;
    }
    return false;
}

void CExtensionController::OnSignalingServiceStatusEvent(Msg::CSignalingServiceStatusEvent* message)
{
    Guard guard(m_lock);
    const int status = message->status;
    WEQ_TRACE() << "Enter, status = " << status << ", ActiveSMId = " << message->ActiveSMId;
    switch (status) {
    case 0:
        if (m_nRecoveryHoldState != 2 && m_nRecoveryHoldState != 3 && anySessionNotHeld())
            m_nRecoveryHoldState = 1;
        break;
    case 1:
        // Loss of service during a sign-in is treated as a failed response. Code 1 is not among
        // the final refusals, so it counts towards the retry limit and may lead to another
        // attempt.
        if (m_bLoginStarted) {
            Msg::CLoginResponse failed;
            failed.statusCode = 1;
            OnLoginResponse(&failed);
        }
        break;
    case 2:
        if (m_services.GetControlLayerAgentFlag() == 1) {
            WEQ_TRACE() << "Received probation state, set Tumk into recovery mode; m_bMaintenanceTest="
                        << bool(m_bMaintenanceTest);
            // The maintenance test is ended before recovery starts, so the two do not run side by
            // side.
            endMaintenanceTest();
            StartLinkRecovery();
        }
        break;
    case 3:
        // The flag lets only the first of several such events start the timer. The setting is in
        // seconds and the worker takes milliseconds: the default of 10 becomes 10000.
        if (!m_bMaintenanceTest) {
            m_bMaintenanceTest = true;
            const int delayMs = IntSetting(kFailoverDelaySeconds, kDefaultFailoverDelaySeconds) * 1000;
            WEQ_TRACE() << "Starting timer for " << delayMs << " ms";
            startFailoverWorker(delayMs);
        }
        break;
    case 4:
        if (m_nRecoveryHoldState == 1)
            m_nRecoveryHoldState = 0;
        // Service is back. The work below is needed only if a recovery or a maintenance test was
        // under way; otherwise just the id is recorded.
        if (m_bLinkRecovery || m_bMaintenanceTest) {
            endMaintenanceTest();
            // Compared before m_nActiveSMId is overwritten below. If the id differs, the service
            // came back on another one, and the sessions are marked as moved.
            if (message->ActiveSMId != m_nActiveSMId)
                m_pSessionsManager->markSessionsMoved();
            if (m_bLinkRecovery) {
                // A success is fed to the usual handler. As m_bLinkRecovery is set, it is not
                // dropped as unexpected, and with SIP the listeners are told that the station is
                // registered.
                Msg::CLoginResponse success;
                success.statusCode = 0;
                OnLoginResponse(&success);
            }
        }
        m_nActiveSMId = message->ActiveSMId;
        break;
    default:
        break;
    }
}

void CExtensionController::OnStartupStatusEvent(Msg::CStartupStatusEvent* /*message*/)
{
    InitializeQoSForAudio();
}

void CExtensionController::OnLinkRecoveryProgressEvent(Msg::CLinkRecoveryProgressEvent* /*message*/)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    // Progress events may repeat during one recovery; the flag ensures that the listeners are told
    // only at its start.
    if (m_services.GetControlLayerAgentFlag() == 1 && !m_bLinkRecovery) {
        m_bLinkRecovery = true;
        notify([](IExtensionEventListener& listener) { listener.ExtensionRecovery(); });
    }
}

void CExtensionController::OnLoginStartedEvent(Msg::CLoginStartedEvent* /*message*/)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    // Marks left by an earlier sign-off are removed, so they cannot make OnLoginStatusEvent report
    // a failure for the new sign-in.
    m_bUnregisteredLogoff = false;
    m_bUserLogoff = false;
    notify([](IExtensionEventListener& listener) { listener.ExtensionLogin(); });
}

void CExtensionController::OnLogoffStartedEvent(Msg::CLogoffStartedEvent* /*message*/)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    notify([](IExtensionEventListener& listener) { listener.ExtensionLogout(); });
}

void CExtensionController::OnLogoffRequest(Msg::CLogoffRequest* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter, unregistered = " << message->unregistered;
    // Kept for OnLoginStatusEvent, which reads it when the station is later found not registered.
    // Each request replaces the mark of the one before.
    m_bUnregisteredLogoff = message->unregistered;
}

void CExtensionController::OnLogoffResponse(Msg::CLogoffResponse* message)
{
    Guard guard(m_lock);
    const int statusCode = static_cast<int>(message->statusCode);
    WEQ_TRACE() << "Enter, statusCode = " << statusCode;
    CAgentFeatureManager* features = CAgentFeatureManager::Instance();
    // Code 0 clears everything that belonged to the signed-in station. Code 19 also counts as a
    // sign-off, but leaves the features, calls and last number untouched.
    if (statusCode == 0) {
        WEQ_TRACE() << "Logoff in successfully";
        m_bLinkRecovery = false;
        m_lastDialedNumber.clear();
        features->stopWaitingFeatures();
        features->reset(true);
        m_services.ClearServiceObserving();
        // The server settings are restored before the listeners are told, so a listener that
        // starts a new sign-in finds them in place.
        WEQConfigurationModule::CopyWEQSIPServerToSIPServerSettings();
        notify([](IExtensionEventListener& listener) { listener.ExtensionUnregistered(); });
        clearCalls();
    } else if (statusCode == 19) {
        WEQ_TRACE() << "Logoff in successfully";
        WEQConfigurationModule::CopyWEQSIPServerToSIPServerSettings();
        notify([](IExtensionEventListener& listener) { listener.ExtensionUnregistered(); });
    } else {
        WEQ_TRACE() << "Logoff error";
        notifyFailure(2, statusCode);
    }
    // Done for every outcome, a failed sign-off included: the device must be checked again before
    // an agent can sign in.
    m_bTCDeviceChecked = false;
    features->setStationReadyForAgentLogin(false);
}

void CExtensionController::OnCheckTCDeviceResponse(Msg::CCheckTCDeviceResponse* message)
{
    Guard guard(m_lock);
    const int statusCode = static_cast<int>(message->statusCode);
    // A successful answer needs nothing here, as OnTCDeviceCheckedEvent brings the result of the
    // check itself.
    if (m_services.GetControlLayerAgentFlag() == 1 || statusCode == 0)
        return;
    WEQ_TRACE() << "CheckTCDeviceResponse received with not success return code: " << statusCode;
    m_bTCDeviceChecked = false;
    CAgentFeatureManager::Instance()->setStationReadyForAgentLogin(false);
    // The station is still announced as registered although the check could not be made; only the
    // agent's sign-in is held back by the readiness flag above.
    notify([](IExtensionEventListener& listener) { listener.ExtensionRegistered(); });
    m_bLoginStarted = false;
    m_nLoginRetryCount = 0;
}

void CExtensionController::OnTCDeviceCheckedEvent(Msg::CTCDeviceCheckedEvent* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter, errorCode = " << message->errorCode;
    if (m_services.GetControlLayerAgentFlag() == 1 || m_services.IsExtensionLoginCancelled())
        return;
    notify([](IExtensionEventListener& listener) { listener.ExtensionRegistered(); });
    CAgentFeatureManager* features = CAgentFeatureManager::Instance();
    // Error 53 counts as a passed check, just as 0 does. Any other code leaves the station
    // registered but not ready for the agent, and the feature access codes are not updated.
    const bool checked = message->errorCode == 0 || message->errorCode == 53;
    m_bTCDeviceChecked = checked;
    features->setStationReadyForAgentLogin(checked);
    if (checked)
        features->updateFACDownloadState();
}

void CExtensionController::OnValidationErrorEvent(Msg::CValidationErrorEvent* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter, errorCode = " << message->errorCode;
    if (!m_bLoginStarted)
        return;
    const int error = message->errorCode;
    // Bit 1 of the error concerns the host name and bit 2 the domain; each refuses the sign-in
    // only if its setting is 2. With error 2, host setting 2 and domain setting 0, neither is
    // refused and only the message is shown.
    const bool hostRefused = IntSetting(kHostnameValidation, 0) == 2 && (error & 1);
    const bool domainRefused = IntSetting(kDomainValidation, 0) == 2 && (error & 2);
    if (hostRefused || domainRefused) {
        Msg::CLoginResponse refused;
        refused.statusCode = 22017;
        OnLoginResponse(&refused);
    }
    // Tested again because a refusal above runs failLogin, which clears the flag. The validation
    // message is then not shown on top of the failure notice.
    if (m_bLoginStarted)
        WEQAUserInterfaceController::Instance()->raiseShowValidationErrorMessage(error);
}

void CExtensionController::OnCertificateErrorEvent(Msg::CCertificateErrorEvent* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter, errorCode = " << message->errorCode;
    m_services.SetCertificateError(message->errorCode);
}

void CExtensionController::OnShowExpiredCertsEvent(Msg::CCertsExpirationListEvent* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    WEQAUserInterfaceController::Instance()->raiseExpiredCerts(ToQString(message->expiredCertsList),
                                                               ToQString(message->expiredCertsListSoon));
}

void CExtensionController::OnNetworkStatusEvent(Msg::CNetworkStatusEvent* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    // Events of other types are ignored.
    if (ToQString(message->type) == "display_mycert_failure")
        WEQAUserInterfaceController::Instance()->raiseMyCertFailureMessage();
}

void CExtensionController::OnSCConnectionStateEvent(Msg::CSCConnectionStateEvent* message)
{
    Guard guard(m_lock);
    const int state = message->state;
    WEQ_TRACE() << "Enter, state = " << state;
    // In states 0 and 3 the known calls are dropped. State 1 asks afresh for the features, the
    // sessions and the mute state, in that order. The interface is told of every state, after this
    // work.
    if (state == 0 || state == 3)
        clearCalls();
    if (state == 1) {
        Msg::CGetFeatureListRequest features;
        send(features, true);
        Msg::CCallSessionInfoListRequest sessions;
        send(sessions, true);
        Msg::CGetMuteStateRequest mute;
        send(mute, true);
    }
    WEQAUserInterfaceController::Instance()->raiseSCSessionStateChanged(state);
}

// Takes no lock, as it touches no state of the controller; the next handler does the same.
void CExtensionController::OnSCDeviceIPChangedEvent(Msg::CSCDeviceChangedIPEvent* /*message*/)
{
    WEQ_TRACE() << "Emit";
    WEQAUserInterfaceController::Instance()->raiseSCDeviceIPChanged();
}

void CExtensionController::OnSCH323EndpointLogoutRequested(Msg::CH323SCEndpointLogoffEvent* /*message*/)
{
    WEQ_TRACE() << "Enter";
    WEQAUserInterfaceController::Instance()->raiseSCH323EndpointLogoutRequested();
}
