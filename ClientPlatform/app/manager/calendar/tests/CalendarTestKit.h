#pragma once
// The calendar tests: events made from a few values, a calendar source
// whose answers the test sets, and short texts of the calendar-updated
// events that tables compare.
#include "core/data/CalendarRecords.h"
#include "testing/TestText.h"
#include "manager/calendar/ICalendarDataAdaptor.h"
#include "message/ContactCalendarMessages.h"

#include <atomic>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace CalendarTest {

// Seconds of a UTC time on 9 March 2026.
inline int64_t At(int hour, int minute, int second = 0)
{
    std::tm utc{};
    utc.tm_year = 126;
    utc.tm_mon = 2;
    utc.tm_mday = 9;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    return static_cast<int64_t>(timegm(&utc));
}

inline CCalendarEventData Event(int32_t id, int64_t start, int64_t end, const wchar_t* subject = L"Meeting",
                                const wchar_t* location = nullptr)
{
    CCalendarEventData event;
    event.id = id;
    event.startTime = Utils::CDateTime(start);
    event.endTime = Utils::CDateTime(end);
    event.subject.Set(Utils::CStringW(subject));
    if (location)
        event.location.Set(Utils::CStringW(location));
    return event;
}

// "d<ids> a<ids> u<ids>" and "s" when subscribed.
inline std::string Summary(const Msg::CCalendarUpdatedEvent& event)
{
    using TestText::Join;
    return "d" + Join(event.deletedEvents) + " a" + Join(event.addedEvents) + " u" + Join(event.updatedEvents) +
           (event.subscribed ? " s" : "");
}

// The ids of the events in order.
inline std::string EventIds(const Utils::CArray<CCalendarEventData>& events)
{
    std::ostringstream out;
    for (unsigned i = 0; i < events.GetCount(); ++i)
        out << (i ? "," : "") << events.GetAt(static_cast<int>(i))->id;
    return out.str();
}

// A calendar source whose events, result and subscription the test sets;
// it counts its downloads. Called on the manager's threads.
class CFakeCalendarSource : public ICalendarDataAdaptor {
public:
    int GetCalendarEvents(Utils::CArray<CCalendarEventData>& events, int32_t count) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_downloads;
        m_lastCount = count;
        events = m_events;
        return m_result;
    }
    void AddCalendarDataObserver(ICalendarDataObserver* observer) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_observer = observer;
    }
    void RemoveCalendarDataObserver(ICalendarDataObserver* observer) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_observer == observer)
            m_observer = nullptr;
    }
    bool IsSubscribed() override { return subscribed; }

    void SetEvents(std::initializer_list<CCalendarEventData> events, int result = 0)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.DeleteAll();
        for (const CCalendarEventData& event : events)
            m_events.Add(event);
        m_result = result;
    }
    int Downloads() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_downloads;
    }
    int32_t LastCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastCount;
    }
    ICalendarDataObserver* Observer() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_observer;
    }

    std::atomic<bool> subscribed{true};

private:
    mutable std::mutex m_mutex;
    Utils::CArray<CCalendarEventData> m_events;
    int m_result = 0;
    int m_downloads = 0;
    int32_t m_lastCount = 0;
    ICalendarDataObserver* m_observer = nullptr;
};

} // namespace CalendarTest
