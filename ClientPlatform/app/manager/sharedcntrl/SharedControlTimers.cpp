// The manager's five timers and the link supervision they drive.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/MessageCategory.h"
#include "manager/sharedcntrl/SharedControlManager.h"
#include "manager/sharedcntrl/SharedControlSession.h"
#include "message/CallMiscMessages.h"

namespace Control {

namespace {

struct CTimerRow {
    int id;
    const wchar_t* name;
    unsigned timeoutMs;
    bool periodic;
};

constexpr CTimerRow kTimerRows[] = {
    {CSharedControlManager::HEARTBEAT_TIMER, L"HEARTBEAT_TIMER", 240000, false},
    {CSharedControlManager::HEARTBEAT_REQUEST_TIMER, L"HEARTBEAT_REQUEST_TIMER", 20000, true},
    {CSharedControlManager::SC_MESSAGE_TIMER, L"SC_MESSAGE_TIMER", 20000, false},
    {CSharedControlManager::SC_INVITE_MESSAGE_TIMER, L"SC_INVITE_MESSAGE_TIMER", 20000, false},
    {CSharedControlManager::REG_EVENT_RESET_TIMER, L"REG_EVENT_RESET_TIMER", 15000, false},
};

} // namespace

void CSharedControlManager::InitTimers()
{
    m_timers.clear();
    for (const CTimerRow& row : kTimerRows) {
        auto timer = std::make_unique<Msg::CTimerMessage>();
        timer->Init(row.id, GetListenerId(), row.timeoutMs, row.name, -1);
        timer->SetPeriodic(row.periodic);
        m_timers.push_back(std::move(timer));
    }
}

Msg::CTimerMessage* CSharedControlManager::Timer(int timerId) const
{
    for (const auto& timer : m_timers) {
        if (timer->GetTimerId() == timerId)
            return timer.get();
    }
    return nullptr;
}

bool CSharedControlManager::IsTimerRunning(int timerId) const
{
    ZH_LOCK_SCOPE(m_lock);
    const Msg::CTimerMessage* timer = Timer(timerId);
    return timer && timer->IsActive();
}

// Starts the timer, or starts it again when it runs.
void CSharedControlManager::StartTimer(int timerId)
{
    if (Msg::CTimerMessage* timer = Timer(timerId)) {
        if (timer->IsActive())
            timer->Restart();
        else
            timer->Start();
    }
}

void CSharedControlManager::StopTimer(int timerId)
{
    if (Msg::CTimerMessage* timer = Timer(timerId))
        timer->Stop();
}

bool CSharedControlManager::OnTimer(const Msg::CBaseMessage& message)
{
    switch (message.typeId) {
    case HEARTBEAT_TIMER:
        ProcessHeartbeatTimer();
        return true;
    case HEARTBEAT_REQUEST_TIMER:
        ProcessHeartbeatRequestTimer();
        return true;
    case SC_MESSAGE_TIMER:
        ProcessSCMessageTimer();
        return true;
    case SC_INVITE_MESSAGE_TIMER:
        ProcessSCInviteMessageTimer();
        return true;
    case REG_EVENT_RESET_TIMER:
        CheckIfDeviceIPChanged();
        return true;
    default:
        return false;
    }
}

void CSharedControlManager::ProcessHeartbeatTimer()
{
    // A registration change in the last 15 s explains the silence; its own
    // timer decides what happens.
    if (m_sessions.empty() || IsTimerRunning(REG_EVENT_RESET_TIMER))
        return;
    Utils::Log()->LogError(Utils::LOG_CAT_SHRDCTRL, L"SCManager::ProcessHeartbeatTimer: heartbeat message was not "
                                                    L"received during timer waiting. Make force log off.");
    NotifyConnectionState(2);
    PostForcedLogOff();
}

void CSharedControlManager::ProcessHeartbeatRequestTimer()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                           L"SCManager::ProcessHeartbeatRequestTimer: send heartbeat message.");
    for (const auto& session : m_sessions)
        session->SendHeartbeat();
}

void CSharedControlManager::ProcessSCMessageTimer()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::ProcessSCMessageTimer.");
    OnLinkInDoubt();
}

void CSharedControlManager::OnLinkInDoubt()
{
    for (const auto& session : m_sessions)
        session->CleanSessionQueue();
    if (!IsTimerRunning(HEARTBEAT_TIMER)) {
        // A link already ended stays reported as ended.
        if (m_lastConnectionState != 2)
            NotifyConnectionState(0);
        StartTimer(HEARTBEAT_TIMER);
    }
}

void CSharedControlManager::ProcessSCInviteMessageTimer()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::ProcessSCInviteMessageTimer.");
    if (m_state != STATE_ACTIVATING && m_state != STATE_ACTIVE)
        return;
    SetSCManagerState(STATE_ACTIVATING);
    for (const auto& session : m_sessions)
        session->Restart();
}

void CSharedControlManager::CheckIfDeviceIPChanged()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::CheckIfDeviceIPChanged. responseCode= %d.",
                           m_lastInfoResponseCode);
    StopTimer(REG_EVENT_RESET_TIMER);
    if (m_lastInfoResponseCode == 500) {
        Msg::CSCDeviceChangedIPEvent event;
        event.senderId = GetListenerId();
        m_listener.SendMessage(&event);
    }
}

int CSharedControlManager::InfoResponseReceived(int32_t code, const Utils::CStringW& reason)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::InfoResponseReceived");
    if (!m_setup.deskPhoneMode)
        return 0;
    ZH_LOCK_SCOPE(m_lock);
    StopTimer(SC_MESSAGE_TIMER);
    m_lastInfoResponseCode = code;
    if (code == 200) {
        if (IsTimerRunning(HEARTBEAT_TIMER)) {
            Utils::Log()->LogError(
                Utils::LOG_CAT_SHRDCTRL,
                L"CSharedControlManager::InfoResponseReceived() - 200 OK received. Connection restored");
            NotifyConnectionState(1);
            StopTimer(HEARTBEAT_TIMER);
        }
        return 0;
    }
    Utils::Log()->LogError(Utils::LOG_CAT_SHRDCTRL,
                           L"CSharedControlManager::InfoResponseReceived() - error code <%d> received.", code);
    if (code == 481) {
        NotifyConnectionState(1);
        StopTimer(HEARTBEAT_TIMER);
        return INFO_DIALOG_GONE;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::InfoResponseReceived - reason \"%ls\".",
                           reason.GetString());
    // Every other final answer (408, the 500 "Destination Unreachable" and
    // whatever else the phone sends,) puts the link in doubt:
    // the queue never stalls behind a request that got no usable answer.
    OnLinkInDoubt();
    return 0;
}

} // namespace Control
