// The core platform's shutdown decision on the bus.
#include "endpoint/ClientPlatform.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/signal/MasterSignalingManager.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"

namespace {

// The login mode in which an active call does not hold a shutdown back.
constexpr int32_t kLoginModeIgnoringCalls = 2;
constexpr unsigned kStatusInvalidValue = 14;
constexpr unsigned kStatusInProgress = 2;

void Broadcast(const Msg::CBaseMessage& message)
{
    GetMessageManager()->SendMessage(&message, 0);
}

} // namespace

// Keeps track of whether a call is active and turns requests into a shutdown. The decision sets
// m_shuttingDown and calls Shutdown; the core thread itself moves on only when m_shutdownEvent is
// set.
void CClientPlatform::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message)
        return;
    switch (message->typeId) {
    case Msg::eMSG_LOGIN_STATUS_EVENT:
    case Msg::eMSG_LOGOFF_RESPONSE:
        // Login status events also occur in normal operation, so they count as the logoff answer
        // only once a shutdown is decided.
        if (m_shuttingDown)
            m_shutdownEvent.Set();
        break;
    case Msg::eMSG_CALL_STATE_ACTIVE_EVENT:
        // The mode is read at each call event. An unset parameter gives -1, so the call then
        // counts as activity and holds requests back.
        if (Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::LoginMode, -1) !=
            kLoginModeIgnoringCalls)
            m_idle = false;
        break;
    case Msg::eMSG_CALL_STATE_IDLE_EVENT:
        m_idle = true;
        // Resumes a request that was waiting for the call to end. The flag is cleared first, so
        // the next idle event does not start the shutdown again.
        if (m_waitForIdle) {
            m_waitForIdle = false;
            m_shuttingDown = true;
            Shutdown();
        }
        break;
    case Msg::eMSG_SHUTDOWN_REQUEST:
        ProcessShutdownRequest(*static_cast<Msg::CShutdownRequest*>(message));
        break;
    case Msg::eMSG_SET_ALLOWED_SHUTDOWN_PRIORITY_REQUEST:
        ProcessAllowedPriority(*static_cast<Msg::CSetAllowedShutdownPriorityRequest*>(message));
        break;
    case Msg::eMSG_UPGRADE_REQUEST: {
        // An upgrade is subject to neither the allowed priority nor the idle state, and the
        // started event will announce a reboot.
        m_shuttingDown = true;
        m_reboot = true;
        Msg::CUpgradeResponse response;
        response.statusCode = 0;
        Broadcast(response);
        Shutdown();
        break;
    }
    default:
        break;
    }
}

// Stop's flag is consumed only by a request with sender 0, since the sender is tested first;
// requests from other senders leave it in place. Once consumed, it exempts no further request.
void CClientPlatform::ProcessShutdownRequest(const Msg::CShutdownRequest& request)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_UI, L"CClientPlatform::OnMessageReceived eMSG_SHUTDOWN_REQUEST received\n");
    // The application's own stop is not held back: it ends the core also
    // when the priority was lowered or a call is active.
    const bool ownStop = request.senderId == 0 && m_stopRequested.exchange(false);
    const int32_t priority = request.priority.Get();
    // Equal priority passes: with 50 allowed, 50 is accepted and 51 refused. An allowed value of 0
    // refuses even priority 0, which blocks requests other than the application's own stop.
    if (priority > m_allowedPriority || m_allowedPriority <= 0) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_UI,
                               L"CClientPlatform::OnMessageReceived Shutdown request but received priority %d is NOT "
                               L"below required of %d\n",
                               priority, m_allowedPriority.load());
        if (!ownStop)
            return;
    }
    m_waitForIdle = request.waitUntilIdle;
    m_reboot = request.reboot;
    // Only ever raised here, so a later request without it does not cancel an earlier one;
    // Shutdown consumes it.
    if (request.clear)
        m_clear = true;
    Msg::CShutdownResponse response;
    response.SetRequestInfo(&request);
    if (m_idle || ownStop) {
        // Set before Shutdown sends the logoff, because an answer arriving while this is false
        // would be ignored. The requester gets its response before the broadcasts begin.
        m_shuttingDown = true;
        response.statusCode = 0;
        GetMessageManager()->SendToSender(&response);
        Shutdown();
        return;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_UI,
                           L"CClientPlatform::OnMessageReceived Shutdown request, waiting for idle\n");
    // Nothing is started yet; if the request asked to wait, the next idle event calls Shutdown.
    response.statusCode = kStatusInProgress;
    GetMessageManager()->SendToSender(&response);
}

void CClientPlatform::ProcessAllowedPriority(const Msg::CSetAllowedShutdownPriorityRequest& request)
{
    const int32_t requested = request.priority.Get();
    Utils::Log()->LogDebug(Utils::LOG_CAT_UI,
                           L"CClientPlatform::OnMessageReceived Allowed shutdown priority request from %d to %d.\n",
                           m_allowedPriority.load(), requested);
    Msg::CSetAllowedShutdownPriorityResponse response;
    // Both ends are valid: 0 blocks and 100 admits the highest priority. A value such as 101 or -1
    // leaves the current setting unchanged.
    if (requested >= 0 && requested <= kMaxShutdownPriority) {
        m_allowedPriority = requested;
        response.statusCode = 0;
    } else {
        response.statusCode = kStatusInvalidValue;
    }
    Broadcast(response);
}

bool CClientPlatform::Shutdown()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_UI, L"CClientPlatform::Shutdown\n");
    // Reading and clearing in one step makes the clear event go out once per request for it, ahead
    // of the started event.
    if (m_clear.exchange(false))
        Broadcast(Msg::CClearStartedEvent());
    Msg::CShutdownStartedEvent started;
    started.reboot = m_reboot;
    Broadcast(started);
    const bool registered =
        m_isRegistered ? m_isRegistered() : Control::CMasterSignalingManager::Instance()->IsAnyManagerRegistered();
    // A registered station gets time to log off: the event is then set by the answer or, failing
    // that, by the timer. With no registration there is no answer to wait for, so the core thread
    // is released at once.
    if (registered) {
        Msg::CLogoffRequest logoff;
        logoff.userLogoff = false;
        Broadcast(logoff);
        m_unregistrationTimer.Start();
    } else {
        m_shutdownEvent.Set();
    }
    return true;
}
