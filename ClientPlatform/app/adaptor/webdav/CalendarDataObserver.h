#pragma once
// What a calendar source tells its observers (the calendar manager): the
// calendar changed or became available (cleared false: download again), or
// its subscription is gone (cleared true: drop the data). Called on the
// source's threads.
class ICalendarDataObserver {
public:
    virtual ~ICalendarDataObserver() = default;
    virtual void OnCalendarDataChanged(bool cleared) = 0;
};
