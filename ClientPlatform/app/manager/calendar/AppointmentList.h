#pragma once
// The operations on the reminder list, each for the current time `now`:
// reminder times from the lead time or a snooze, whole-minute reminder
// times, the sort order, and the numbering of concurrent groups.
#include "core/base/Array.h"
#include "core/base/DateTime.h"
#include "manager/calendar/Appointment.h"

#include <cstdint>

namespace PopUpNotify {

using CAppointmentList = Utils::CArray<CAppointment>;

// The sort order: reminder time, then start time, then event id.
bool CompareAppointments(const CAppointment& a, const CAppointment& b);
void SortAppointments(CAppointmentList& appointments);

// Every appointment that is not snoozed: reminded `leadMinutes` before its
// start, or now when that has passed.
void SetReminderTimes(CAppointmentList& appointments, int32_t leadMinutes, const Utils::CDateTime& now);
// `minutes` from now, or the start time when the appointment starts sooner.
Utils::CDateTime SnoozedUntil(const CAppointment& appointment, int32_t minutes, const Utils::CDateTime& now);
// Every snoozed appointment snoozed again from now.
void UpdateSnoozedReminderTimes(CAppointmentList& appointments, int32_t snoozeMinutes, const Utils::CDateTime& now);
// Past reminder times become now; every reminder time then falls back to
// its whole minute.
void NormalizeReminderTimes(CAppointmentList& appointments, const Utils::CDateTime& now);

// Numbers every concurrent group from 1.
void RenumberConcurrentAppointments(CAppointmentList& appointments);
// Numbers the group that holds the first appointment of event `id`: members
// before it keep their numbers and it and those after it are counted on top
// (a group that it opens is numbered from 1). Nothing without that event.
void RenumberConcurrentGroup(CAppointmentList& appointments, int32_t id);

} // namespace PopUpNotify
