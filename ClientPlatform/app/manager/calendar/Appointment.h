#pragma once
// PopUpNotify::CAppointment: one entry of the reminder list, a calendar
// event with the time its reminder falls due. A concurrent group is a run of
// neighbouring entries of the sorted list with equal reminder times; index
// (from 1) and concurrent (the run's length) number the entries within it.
#include "core/base/DateTime.h"
#include "core/data/CalendarRecords.h"

namespace PopUpNotify {

class CAppointment {
public:
    virtual ~CAppointment() = default;

    CCalendarEventData event;
    Utils::CDateTime reminderTime;
    // The reminder time was set by a snooze.
    bool snoozed = false;
    int index = 0;
    int concurrent = 0;
};

} // namespace PopUpNotify
