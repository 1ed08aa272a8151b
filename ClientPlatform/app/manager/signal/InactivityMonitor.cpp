/*
 * Runs an inactivity timer and an earlier warning timer, and lets bus messages restart, stop,
 * pause or resume the pair. Start() reads the durations from the configuration and creates the
 * timers; OnMessage() then drives them and announces the warning with a CInactivityWarningEvent.
 * Expiry of the inactivity timer itself triggers nothing here. The listener id must be set before
 * Start(), because a timer receives it only when it is created.
 */
#include "manager/signal/InactivityMonitor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/ApplicationMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"

#include <algorithm>

namespace Control {

namespace {

constexpr const wchar_t* kInactivityTimerName = L"Inactivity Timer";
constexpr const wchar_t* kWarningTimerName = L"Inactivity Warning Timer";
constexpr int kDefaultInactivitySeconds = 36000;
// The warning comes one tenth of the time before the end, at most this early.
constexpr int kMaxWarningLeadSeconds = 600;
constexpr int kVisitingUserAlways = 2;
constexpr int kVisitingUserUnlessPrimary = 1;
constexpr int kCallServerEnvironment = 2;

} // namespace

CInactivityMonitor::CInactivityMonitor(int managerId) : m_managerId(managerId) {}

CInactivityMonitor::~CInactivityMonitor()
{
    Clear();
}

bool CInactivityMonitor::SetListener(int listenerId)
{
    m_listenerId = listenerId;
    return true;
}

Config::IConfigurationManager& CInactivityMonitor::Configuration() const
{
    return m_configuration ? *m_configuration : *Config::CConfigurationManager::GetInstance();
}

void CInactivityMonitor::Start()
{
    m_bActive = true;
    ReadTimes();
    AddOrRestart(INACTIVITY_TIMER_ID, kInactivityTimerName, m_inactivityTime);
    AddOrRestart(WARNING_TIMER_ID, kWarningTimerName, m_warningTime);
}

void CInactivityMonitor::Stop()
{
    // The timers are dropped, not just halted, so the next Start() creates them again with the
    // current listener id.
    RemoveTimer(INACTIVITY_TIMER_ID);
    RemoveTimer(WARNING_TIMER_ID);
    m_bActive = false;
}

void CInactivityMonitor::Clear()
{
    m_timers.clear();
    m_bInCall = false;
    m_bActive = false;
}

void CInactivityMonitor::ReadTimes()
{
    Config::IConfigurationManager& config = Configuration();
    const int32_t mode = config.GetIntValue(Config::Param::VisitingUserMode, 0);
    const int32_t primaryPhone = config.GetIntValue(Config::Param::VisitingUserPrimaryPhone, 1);
    // Mode 2 always counts as visiting; mode 1 only when the primary phone value is 0. In other
    // cases both times keep their earlier values.
    const bool visiting = mode == kVisitingUserAlways || (mode == kVisitingUserUnlessPrimary && primaryPhone == 0);
    if (!visiting)
        return;
    m_inactivityTime = config.GetIntValue(Config::Param::VisitingUserTimer, kDefaultInactivitySeconds);
    // With 36000 s a tenth is 3600, capped to 600, so the warning comes at 35400 s; with 3000 s it
    // comes at 2700 s. Below 10 s the integer division gives 0 and both times are equal.
    m_warningTime = m_inactivityTime - std::min(m_inactivityTime / 10, kMaxWarningLeadSeconds);
}

CInactivityMonitor::CTimer* CInactivityMonitor::FindTimer(int timerId)
{
    for (CTimer& timer : m_timers) {
        if (timer.message->GetTimerId() == timerId)
            return &timer;
    }
    return nullptr;
}

bool CInactivityMonitor::AddOrRestart(int timerId, const wchar_t* name, int seconds)
{
    // Zero means no timer: none is created, and one already listed is left untouched.
    if (seconds == 0)
        return false;
    const unsigned timeout = static_cast<unsigned>(seconds) * 1000u;
    // A listed timer is reused with a new timeout, which keeps each id in the list once;
    // FindTimer() and RemoveTimer() stop at the first match.
    if (CTimer* timer = FindTimer(timerId)) {
        timer->message->Stop();
        timer->message->SetTimeout(timeout);
        timer->message->Start();
        timer->paused = false;
        return true;
    }
    CTimer timer{std::make_unique<Msg::CTimerMessage>()};
    timer.message->Init(timerId, m_listenerId, timeout, name, m_managerId);
    if (!timer.message->Start())
        Utils::Log()->LogError(Utils::LOG_CAT_SM, L"SM[%d] CInactivityMonitor::AddOrRestart(): timer %d not started\n",
                               m_managerId, timerId);
    // The timer is listed even if its start failed, so a later RestartAll() tries it again.
    m_timers.push_back(std::move(timer));
    return true;
}

bool CInactivityMonitor::RemoveTimer(int timerId)
{
    const auto found = std::find_if(m_timers.begin(), m_timers.end(),
                                    [timerId](const CTimer& timer) { return timer.message->GetTimerId() == timerId; });
    if (found == m_timers.end())
        return false;
    m_timers.erase(found);
    return true;
}

int CInactivityMonitor::FullTime(int timerId) const
{
    return timerId == INACTIVITY_TIMER_ID ? m_inactivityTime : m_warningTime;
}

void CInactivityMonitor::RestartAll()
{
    for (CTimer& timer : m_timers) {
        timer.message->Stop();
        // The stored times are used rather than the timer's old timeout, so values reread after a
        // configuration update take effect here.
        timer.message->SetTimeout(static_cast<unsigned>(FullTime(timer.message->GetTimerId())) * 1000u);
        timer.message->Start();
        timer.paused = false;
    }
}

void CInactivityMonitor::StopAll()
{
    for (CTimer& timer : m_timers)
        timer.message->Stop();
}

void CInactivityMonitor::PauseAll()
{
    for (CTimer& timer : m_timers) {
        // Only a timer that really paused is marked; ResumeAll() uses the mark to choose between
        // Resume() and Start().
        if (timer.message->Pause())
            timer.paused = true;
    }
}

void CInactivityMonitor::ResumeAll()
{
    for (CTimer& timer : m_timers) {
        // A timer still running, or one that has fired, is left as it is.
        if (timer.message->IsStarted())
            continue;
        if (timer.paused)
            timer.message->Resume();
        else
            timer.message->Start();
        timer.paused = false;
    }
}

void CInactivityMonitor::OnMessage(const Msg::CBaseMessage& message)
{
    // Messages that arrive before Start() or after Stop() are ignored.
    if (!m_bActive)
        return;
    if (message.category == Msg::MSG_CATEGORY_TIMER) {
        // For timer messages typeId holds the timer id. They return before the switch below, so an
        // id cannot be mistaken for a message type with the same number.
        if (message.typeId == WARNING_TIMER_ID) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SM, L"SM[%d] CInactivityMonitor: inactivity warning\n", m_managerId);
            Msg::CInactivityWarningEvent warning;
            GetMessageManager()->SendMessage(&warning, 0);
        }
        return;
    }
    switch (message.typeId) {
    case Msg::eMSG_ACTIVITY_EVENT:
        RestartAll();
        break;
    case Msg::eMSG_SESSION_CREATED_EVENT:
    case Msg::eMSG_ESTABLISHED_EVENT:
        StopAll();
        m_bInCall = true;
        break;
    case Msg::eMSG_INCOMING_SESSION_EVENT:
        PauseAll();
        break;
    case Msg::eMSG_SESSION_ENDED_EVENT:
        m_bInCall = false;
        ResumeAll();
        break;
    case Msg::eMSG_CONFIGURATION_UPDATED_EVENT:
        // Only the stored times change; running timers keep their timeout until the next activity
        // event restarts them.
        ReadTimes();
        break;
    case Msg::eMSG_CAPABILITIES_UPDATED_EVENT:
        OnCapabilitiesUpdated(message);
        break;
    default:
        break;
    }
}

void CInactivityMonitor::OnCapabilitiesUpdated(const Msg::CBaseMessage& message)
{
    const auto* capabilities = dynamic_cast<const Msg::CCapabilitiesUpdatedEvent*>(&message);
    if (!capabilities)
        return;
    // Only the first proxy service counts, and it needs a URI; an empty list leaves the timers
    // alone.
    const CProxyServer* first = capabilities->proxyServices.GetAt(0);
    if (!first || first->serviceURI.IsEmpty())
        return;
    if (Configuration().GetIntValue(Config::Param::PrimaryProxyEnvironment, 0) != kCallServerEnvironment)
        return;
    // The monitor stays active but has no timers left, so later events find nothing to restart or
    // resume until Start() is called again.
    RemoveTimer(INACTIVITY_TIMER_ID);
    RemoveTimer(WARNING_TIMER_ID);
}

} // namespace Control
