#pragma once
// Calendar::CCalendarManager: the system's copy of the user's next calendar
// events (at most five, those its source gives for a count of 5). It merges
// each download from its source (ICalendarDataAdaptor) into a cache sorted
// by start time, reads the dial-in numbers from the events' locations, and
// announces every change with a calendar-updated event. It answers the bus's
// calendar-events request on "tCalendarManager" and offers GetCalendarEvents
// to direct callers (the reminder pop-ups). Downloads run on
// "tCalendarUpdate" when an update is pending and the source is subscribed;
// updates are asked for by logins, the source's change reports, the adaptor
// manager and the appointment timer, which fires one minute after the next
// event ends.
//
// Threads and locks: the cache lock guards the cache and the appointment
// timer and is held only for short steps, so readers never wait for the
// network. The source lock guards the source pointer and is held across a
// download, so the source is not replaced or removed under a running one;
// it is taken before the cache lock, never after. The flags are atomic.
#include "core/base/Array.h"
#include "core/base/DateTime.h"
#include "core/base/PollingThread.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/CalendarRecords.h"
#include "core/regex/Regex.h"
#include "manager/calendar/ExchangeCalendar.h"
#include "manager/calendar/ICalendarDataAdaptor.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace Msg {
class CBaseMessage;
class CGetCalendarEventsRequest;
class CLoginStatusEvent;
} // namespace Msg

namespace Calendar {

// What the manager uses besides the bus; every member may stay unset.
struct CCalendarManagerPorts {
    // The current time; the system clock when none.
    std::function<Utils::CDateTime()> now;
};

class CCalendarManager : public IMessageListenerObserver,
                         public ICalendarDataObserver,
                         public Control::IExchangeCalendar {
public:
    static constexpr int TIMER_APPOINTMENT = 0;
    static constexpr int32_t kEventsToFetch = 5;
    static constexpr int kListenerPriority = 175;
    static constexpr int kUpdateThreadPriority = 210;
    static constexpr unsigned kUpdatePollMs = 100;
    static constexpr unsigned kUpdateThreadStopMs = 5000;
    // The appointment timer fires this long after the next event ends.
    static constexpr int64_t kAfterEndMs = 60000;

    // Result codes.
    static constexpr int kOk = 0;
    static constexpr int kNotInitialized = 10;
    static constexpr int kBadCount = 14;

    // The process's manager, made on first use.
    static CCalendarManager* GetInstance();

    explicit CCalendarManager(CCalendarManagerPorts ports = {});
    ~CCalendarManager() override;
    CCalendarManager(const CCalendarManager&) = delete;
    CCalendarManager& operator=(const CCalendarManager&) = delete;

    // Starts "tCalendarManager" (calendar, login and timer messages) and
    // "tCalendarUpdate" and compiles the meeting-number pattern. A second
    // call does nothing. Always true.
    bool Initialize();
    // Stops the appointment timer, the listener and the update thread
    // (waiting up to 5 s). Always true.
    bool End();

    // --- the adaptor manager -------------------------------------------------
    // Moves this observer to the new source; a new source while logged in
    // asks for an update, no source empties the cache.
    void SetDataSource(ICalendarDataAdaptor* source) override;
    void SetSourceReady(bool ready) override;
    // A pending update wakes "tCalendarUpdate".
    void RequestUpdate(bool pending) override;
    // Empties the cache and announces the removed ids as deleted.
    void ClearCache() override;
    // Posts the calendar's download-started event, or its download-ended
    // event with the status.
    void ReportDownloadState(bool started, int status) override;

    // --- readers -------------------------------------------------------------
    // Copies of the first `count` cached events, earliest start first; -1,
    // or more than the cache holds, gives the whole cache. 0; 10 before
    // Initialize; 14 for any other count of 0 or less.
    int GetCalendarEvents(Utils::CArray<CCalendarEventData>& events, int32_t count);

    // --- the source's reports (on the source's threads) ----------------------
    void OnCalendarDataChanged(bool cleared) override;

    // --- the bus (on "tCalendarManager") -------------------------------------
    void OnMessageReceived(Msg::MessagePtr message) override;
    using IMessageListenerObserver::OnMessageReceived;

    // One download from the source and its merge into the cache.
    void UpdateCalendarData();

    // For tests: the listener's id, and whether the appointment timer is
    // armed, with its time-out.
    int GetListenerId() const { return m_listener.GetListenerId(); }
    bool IsAppointmentTimerArmed(unsigned& timeoutMs);

private:
    Utils::CDateTime Now() const;
    // One round of "tCalendarUpdate".
    void RunUpdateStep();
    // Whether there is a source and it is subscribed.
    bool HasSubscribedSource();

    void Dispatch(const Msg::CBaseMessage& message);
    void ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event);
    void ProcessGetCalendarEventsRequest(const Msg::CGetCalendarEventsRequest& request);
    // Arms the appointment timer for one minute after the earliest cached
    // event that has not ended.
    void RestartAppointmentTimer();
    void StopAppointmentTimer();

    // Merges a download into the cache (under the cache lock); the ids go to
    // the three lists.
    void MergeDownload(const Utils::CArray<CCalendarEventData>& download, Utils::CArray<int>& deleted,
                       Utils::CArray<int>& added, Utils::CArray<int>& updated);
    void ExtractMeetingInformation();
    void PostCalendarUpdated(const Utils::CArray<int>& deleted, const Utils::CArray<int>& added,
                             const Utils::CArray<int>& updated, bool subscribed);

    CCalendarManagerPorts m_ports;
    CMessageListener m_listener;
    std::atomic<bool> m_bLoggedIn{false};
    std::atomic<bool> m_bSourceReady{false};
    std::atomic<bool> m_bInitialized{false};
    std::atomic<bool> m_bUpdatePending{false};

    com::qelto::sip::ZHSyncLock m_sourceLock;
    ICalendarDataAdaptor* m_source = nullptr;

    com::qelto::sip::ZHSyncLock m_lock;
    Utils::CArray<CCalendarEventData> m_cache;
    Regex::CRegex m_meetingPattern;
    Msg::CTimerMessage m_appointmentTimer;

    Utils::CPollingThread m_updateThread;
};

} // namespace Calendar
