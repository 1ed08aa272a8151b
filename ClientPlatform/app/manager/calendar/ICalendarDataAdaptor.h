#pragma once
// The calendar manager's source: the calendar of the user's mailbox (the
// WebDAV adaptor in this system) and the observer through which the source
// reports changes. The manager holds the source without owning it; the
// adaptor manager sets and removes it.
//
// A source calls its observers on its own threads, never while it holds a
// lock that its GetCalendarEvents also takes: the manager may wait there for
// a download of its own to end.
#include "core/base/Array.h"
#include "core/data/CalendarRecords.h"

#include <cstdint>

// Reports of a calendar source.
class ICalendarDataObserver {
public:
    virtual ~ICalendarDataObserver() = default;
    // cleared false: the calendar changed or became available (download it
    // again); true: the calendar subscription is gone (drop the data).
    virtual void OnCalendarDataChanged(bool cleared) = 0;
};

// A calendar source. Event ids are the source's own: the same appointment
// keeps its id across downloads until the connection to the server changes.
class ICalendarDataAdaptor {
public:
    virtual ~ICalendarDataAdaptor() = default;
    // Fills the list with up to `count` of the next events, earliest start
    // first. 0 on success, any other result code on failure.
    virtual int GetCalendarEvents(Utils::CArray<CCalendarEventData>& events, int32_t count) = 0;
    // Adds the observer unless it is null or already there.
    virtual void AddCalendarDataObserver(ICalendarDataObserver* observer) = 0;
    // Removes the observer; nothing when it is not there.
    virtual void RemoveCalendarDataObserver(ICalendarDataObserver* observer) = 0;
    // Whether the calendar folder is subscribed, so that downloads can run.
    virtual bool IsSubscribed() = 0;
};
