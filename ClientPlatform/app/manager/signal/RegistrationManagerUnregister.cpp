// Ending a registration: StopRegistration, the un-REGISTER and its response,
// and the completion reported to the master.
#include "manager/signal/RegistrationManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ResultCodes.h"
#include "manager/signal/ISignalInterface.h"
#include "message/LoginMessages.h"
#include "message/SignalRegistrationEvents.h"

namespace Control {

namespace {

// SipMode value that allows peer-to-peer signaling: nothing to unregister.
constexpr int32_t kPeerToPeerSipMode = 1;

} // namespace

// Ends the registration in one of two ways. Either it is over on return, with the completion
// already posted and RESULT_SUCCESS returned, or an un-REGISTER is under way, the result is not
// RESULT_SUCCESS and the completion follows with the response.
int32_t CRegistrationManager::StopRegistration()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"StopRegistration: ENTER.\n");
    const int32_t sipMode = ReadInt(Config::Param::SipMode, 0);
    if (!m_bInitialized) {
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"StopRegistration(): Initialize() must be called first.\n");
        return RESULT_NOT_INITIALIZED;
    }
    // Both timers are stopped ahead of every path below, so neither an old response time-out nor a
    // planned next attempt can disturb the unregistration.
    m_responseTimer.Stop();
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"StopRegistration: SM[%d], Cancelling %ls Timer.\n", m_id,
                          m_nextAttemptTimer.GetName().GetString());
    m_nextAttemptTimer.Stop();

    // An anonymous user sends no un-REGISTER. The 200 stands in for a server's answer, so that
    // IsUnregistrationComplete reports success.
    if (IsAnonymousUser()) {
        m_bLogoffPending = false;
        m_nRegistrationState = STATE_UNREGISTERED;
        StopOutboundNetworkServices();
        m_nUnregistrationResult = 200;
        IsUnregistrationComplete();
        return RESULT_SUCCESS;
    }
    // A second stop does not wait for the first one's answer: it sets STATE_UNREGISTERED and posts
    // success at once. A response that still arrives is then refused as a bad state by
    // OnSignalUnregistrationUpdate.
    if (m_nRegistrationState <= STATE_UNREGISTERING) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"StopRegistration(): User is already in unregistered or "
                                                  L"unregistering state. Skipping unregistration...\n");
        m_nRegistrationState = STATE_UNREGISTERED;
        Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"StopRegistration: SM[%d], sending success to MSM.\n", m_id);
        CompleteUnregister(RESULT_SUCCESS);
        return RESULT_SUCCESS;
    }

    m_bLogoffPending = false;
    // This is the final state for peer-to-peer mode and for an immediate success; it is replaced
    // by STATE_UNREGISTERING only when there is a response to wait for.
    m_nRegistrationState = STATE_UNREGISTERED;
    if (sipMode != kPeerToPeerSipMode) {
        const int32_t result = m_pSignalInterface->StartUnregistration();
        if (result != RESULT_SUCCESS) {
            // The un-REGISTER is under way; its response or time-out ends it.
            m_nRegistrationState = STATE_UNREGISTERING;
            PostTimerMessage(m_responseTimer, ReadInt(Config::Param::WaitForUnregistrationTimer, 32), false);
            return result;
        }
    }
    m_nUnregistrationResult = 200;
    IsUnregistrationComplete();
    return RESULT_SUCCESS;
}

// Logs in again by unregistering first. The flag must be set before StopRegistration, because
// OnSignalUnregistrationUpdate reads it to choose between Register and reporting completion.
int32_t CRegistrationManager::BeginActivateLogin()
{
    m_bReRegister = true;
    return StopRegistration();
}

// Tells the signal interface, if there is one, that the unregistration is over, then settles the
// local state. It sends no completion message; that is CompleteUnregister's part.
void CRegistrationManager::PostUnregistration()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"PostUnregistration(): ENTER.\n");
    if (m_pSignalInterface)
        m_pSignalInterface->PostUnregistration();
    m_bLogoffPending = false;
    m_nRegistrationState = STATE_UNREGISTERED;
}

// Despite its form this is no query: it reports the outcome held in m_nUnregistrationResult, which
// callers must set first. 200 becomes RESULT_SUCCESS, and any other SIP status is translated by
// SipStatusToResultCode.
void CRegistrationManager::IsUnregistrationComplete()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"IsUnregistrationComplete() ENTER\n");
    int32_t result = RESULT_SUCCESS;
    if (m_nUnregistrationResult == 200) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"IsUnregistrationComplete(): Unregistration was successful.\n");
    } else {
        result = Config::SipStatusToResultCode(m_nUnregistrationResult);
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"IsUnregistrationComplete(): Unregistration failed.\n");
    }
    CompleteUnregister(result);
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"IsUnregistrationComplete(): Unregistration has been completed.\n");
}

// Success and failure travel in the same message and differ only in returnCode.
void CRegistrationManager::CompleteUnregister(int32_t result)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"CompleteUnregister(): ENTER.\n");
    Msg::CUnregistrationCompleteRequest request;
    request.returnCode = result;
    Post(request);
}

void CRegistrationManager::OnSignalUnregistrationUpdate(const Msg::CSignalUnregisterResponseEvent& event)
{
    Utils::Log()->LogInfo(
        Utils::LOG_CAT_REG,
        L"OnSignalUnregistrationUpdate(line set name= %ls, user name= %ls, response code= %d): ENTER.\n",
        event.lineSetName.GetString(), event.userName.GetString(), event.responseCode);
    // Only an un-REGISTER under way may be answered. This keeps a late or repeated response from
    // posting a second completion.
    if (m_nRegistrationState != STATE_UNREGISTERING) {
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"OnSignalUnRegistrationUpdate(): Bad state: %d\n",
                               m_nRegistrationState);
        return;
    }
    m_bLogoffPending = false;
    m_nRegistrationState = STATE_UNREGISTERED;
    // When the unregistration was just the first half of a new login, the response code is not
    // looked at and no completion is posted; registration starts straight away.
    if (m_bReRegister) {
        Register();
        return;
    }
    m_responseTimer.Stop();
    // Stored before the call below, which takes the outcome from this field and not from a
    // parameter.
    m_nUnregistrationResult = event.responseCode;
    IsUnregistrationComplete();
    PostUnregistration();
    m_nContactCount = 0;
}

} // namespace Control
