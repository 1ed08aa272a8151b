#include "manager/calendar/CalendarManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/calendar/ArraySort.h"
#include "manager/calendar/MeetingInformation.h"
#include "manager/calendar/TimerTimeout.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/ContactCalendarMessages.h"
#include "message/LoginMessages.h"

namespace Calendar {

namespace {

constexpr int kCalendarLog = Utils::LOG_CAT_CALENDAR;

} // namespace

CCalendarManager* CCalendarManager::GetInstance()
{
    static CCalendarManager instance;
    return &instance;
}

CCalendarManager::CCalendarManager(CCalendarManagerPorts ports) : m_ports(std::move(ports)) {}

CCalendarManager::~CCalendarManager()
{
    End();
    // A source that outlives the manager must not call it any more.
    ZH_LOCK_SCOPE(m_sourceLock);
    if (m_source)
        m_source->RemoveCalendarDataObserver(this);
}

Utils::CDateTime CCalendarManager::Now() const
{
    return m_ports.now ? m_ports.now() : Utils::CDateTime::CurrentTime();
}

bool CCalendarManager::Initialize()
{
    if (m_listener.IsRunning())
        return true;
    {
        // Ready before either thread starts: the update thread's first step
        // may download at once (merged without the pattern, events that do
        // not change later would never get their dial-in numbers), and the
        // listener's first calendar update arms the appointment timer.
        ZH_LOCK_SCOPE(m_lock);
        if (!m_meetingPattern.Compile(kMeetingNumberPattern))
            Utils::Log()->LogError(kCalendarLog, L"Initialize: %ls", m_meetingPattern.GetErrorText().GetString());
        m_appointmentTimer.Init(TIMER_APPOINTMENT, m_listener.GetListenerId(), 0, L"Appointment Timeout", 0);
    }
    m_listener.SetName(L"tCalendarManager");
    Utils::CArray<int> categories;
    for (int category : {Msg::MSG_CATEGORY_CALENDAR, Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_TIMER})
        categories.Add(category);
    m_listener.AddObserverWithCategories(this, categories);
    m_listener.SetPriority(kListenerPriority);
    m_listener.Start();
    Utils::CPollingThread::CRoutine routine;
    routine.begin = [] {
        Utils::Log()->LogDebug(kCalendarLog, L"CCalendarManager::UpdateThread() has been started.\n");
    };
    // Woken by every request; a request waiting for a subscribed source
    // is looked at again every period.
    routine.step = [this] {
        RunUpdateStep();
        return m_bUpdatePending.load();
    };
    routine.end = [] { Utils::Log()->LogDebug(kCalendarLog, L"Exiting CCalendarManager::UpdateThread().\n"); };
    m_updateThread.Start(L"tCalendarUpdate", kUpdateThreadPriority, kUpdatePollMs, std::move(routine));
    m_bInitialized = true;
    return true;
}

bool CCalendarManager::End()
{
    m_bSourceReady = false;
    m_bInitialized = false;
    StopAppointmentTimer();
    m_listener.Stop();
    if (!m_updateThread.Stop(kUpdateThreadStopMs))
        Utils::Log()->LogError(kCalendarLog, L"CCalendarManager: tCalendarUpdate did not end in time.");
    return true;
}

void CCalendarManager::RunUpdateStep()
{
    if (m_bUpdatePending && HasSubscribedSource()) {
        m_bUpdatePending = false;
        UpdateCalendarData();
    }
}

// --- wiring ------------------------------------------------------------------

void CCalendarManager::SetDataSource(ICalendarDataAdaptor* source)
{
    ZH_LOCK_SCOPE(m_sourceLock);
    if (source == m_source)
        return;
    if (m_source)
        m_source->RemoveCalendarDataObserver(this);
    m_source = source;
    if (source) {
        source->AddCalendarDataObserver(this);
        if (m_bLoggedIn)
            RequestUpdate(true);
    } else {
        ClearCache();
    }
}

void CCalendarManager::RequestUpdate(bool pending)
{
    m_bUpdatePending = pending;
    if (pending)
        m_updateThread.Wake();
}

bool CCalendarManager::HasSubscribedSource()
{
    ZH_LOCK_SCOPE(m_sourceLock);
    return m_source && m_source->IsSubscribed();
}

void CCalendarManager::SetSourceReady(bool ready)
{
    m_bSourceReady = ready;
    if (ready)
        RequestUpdate(true);
}

int CCalendarManager::GetCalendarEvents(Utils::CArray<CCalendarEventData>& events, int32_t count)
{
    ZH_LOCK_SCOPE(m_lock);
    events.DeleteAll();
    if (!m_bInitialized)
        return kNotInitialized;
    const unsigned cached = m_cache.GetCount();
    unsigned take = cached;
    if (count != -1 && static_cast<int64_t>(count) <= static_cast<int64_t>(cached)) {
        if (count <= 0)
            return kBadCount;
        take = static_cast<unsigned>(count);
    }
    for (unsigned i = 0; i < take; ++i)
        events.Add(*m_cache.GetAt(static_cast<int>(i)));
    return kOk;
}

void CCalendarManager::OnCalendarDataChanged(bool cleared)
{
    if (cleared) {
        ClearCache();
        PostCalendarUpdated({}, {}, {}, HasSubscribedSource());
    }
    if (m_bInitialized && m_bLoggedIn && m_bSourceReady)
        RequestUpdate(true);
}

// --- the bus -----------------------------------------------------------------

void CCalendarManager::OnMessageReceived(Msg::MessagePtr message)
{
    if (message)
        Dispatch(*message);
}

void CCalendarManager::Dispatch(const Msg::CBaseMessage& message)
{
    if (message.category == Msg::MSG_CATEGORY_TIMER) {
        if (message.typeId == TIMER_APPOINTMENT) {
            StopAppointmentTimer();
            RequestUpdate(true);
        }
        return;
    }
    if (const auto* login = dynamic_cast<const Msg::CLoginStatusEvent*>(&message))
        ProcessLoginStatusEvent(*login);
    else if (const auto* request = dynamic_cast<const Msg::CGetCalendarEventsRequest*>(&message))
        ProcessGetCalendarEventsRequest(*request);
    else if (dynamic_cast<const Msg::CCalendarUpdatedEvent*>(&message))
        RestartAppointmentTimer();
}

void CCalendarManager::ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event)
{
    if (event.registered && !event.inactive) {
        m_bLoggedIn = true;
        if (m_bSourceReady)
            RequestUpdate(true);
        else
            ClearCache();
        return;
    }
    m_bLoggedIn = false;
    m_bSourceReady = false;
    ClearCache();
}

void CCalendarManager::ProcessGetCalendarEventsRequest(const Msg::CGetCalendarEventsRequest& request)
{
    Msg::CGetCalendarEventsResponse response;
    response.SetRequestInfo(&request);
    const int result = GetCalendarEvents(response.list, request.count);
    response.statusCode = static_cast<unsigned>(result);
    response.reason = result == kOk ? L"success" : L"Could not retirve events";
    GetMessageManager()->SendToSender(&response);
}

// --- the appointment timer ---------------------------------------------------

void CCalendarManager::RestartAppointmentTimer()
{
    Utils::CArray<CCalendarEventData> next;
    ZH_LOCK_SCOPE(m_lock);
    if (GetCalendarEvents(next, kEventsToFetch) != kOk || next.GetCount() == 0) {
        StopAppointmentTimer();
        return;
    }
    StableSort(next, [](const CCalendarEventData& a, const CCalendarEventData& b) { return a.endTime < b.endTime; });
    const Utils::CDateTime now = Now();
    for (unsigned i = 0; i < next.GetCount(); ++i) {
        const CCalendarEventData& event = *next.GetAt(static_cast<int>(i));
        if (event.endTime < now)
            continue;
        StopAppointmentTimer();
        m_appointmentTimer.SetTimeout(TimeoutUntil(event.endTime, now, kAfterEndMs));
        m_appointmentTimer.Start();
        return;
    }
}

void CCalendarManager::StopAppointmentTimer()
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_appointmentTimer.IsActive())
        m_appointmentTimer.Stop();
}

bool CCalendarManager::IsAppointmentTimerArmed(unsigned& timeoutMs)
{
    ZH_LOCK_SCOPE(m_lock);
    timeoutMs = m_appointmentTimer.GetTimeout();
    return m_appointmentTimer.IsActive();
}

} // namespace Calendar
