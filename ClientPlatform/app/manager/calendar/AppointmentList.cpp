#include "manager/calendar/AppointmentList.h"

#include "core/base/TimeSpan.h"
#include "manager/calendar/ArraySort.h"

#include <ctime>

namespace PopUpNotify {

namespace {

CAppointment& At(CAppointmentList& appointments, int index)
{
    return *appointments.GetAt(index);
}

Utils::CTimeSpan Minutes(int32_t minutes)
{
    return Utils::CTimeSpan(0, 0, minutes, 0);
}

} // namespace

bool CompareAppointments(const CAppointment& a, const CAppointment& b)
{
    if (a.reminderTime != b.reminderTime)
        return a.reminderTime < b.reminderTime;
    if (a.event.startTime != b.event.startTime)
        return a.event.startTime < b.event.startTime;
    return a.event.id < b.event.id;
}

void SortAppointments(CAppointmentList& appointments)
{
    Calendar::StableSort(appointments, CompareAppointments);
}

void SetReminderTimes(CAppointmentList& appointments, int32_t leadMinutes, const Utils::CDateTime& now)
{
    for (unsigned i = 0; i < appointments.GetCount(); ++i) {
        CAppointment& appointment = At(appointments, static_cast<int>(i));
        if (appointment.snoozed)
            continue;
        appointment.reminderTime = appointment.event.startTime - Minutes(leadMinutes);
        if (appointment.reminderTime < now)
            appointment.reminderTime = now;
    }
}

Utils::CDateTime SnoozedUntil(const CAppointment& appointment, int32_t minutes, const Utils::CDateTime& now)
{
    const Utils::CDateTime until = now + Minutes(minutes);
    const Utils::CDateTime& start = appointment.event.startTime;
    return start > now && start < until ? start : until;
}

void UpdateSnoozedReminderTimes(CAppointmentList& appointments, int32_t snoozeMinutes, const Utils::CDateTime& now)
{
    for (unsigned i = 0; i < appointments.GetCount(); ++i) {
        CAppointment& appointment = At(appointments, static_cast<int>(i));
        if (appointment.snoozed)
            appointment.reminderTime = SnoozedUntil(appointment, snoozeMinutes, now);
    }
}

void NormalizeReminderTimes(CAppointmentList& appointments, const Utils::CDateTime& now)
{
    for (unsigned i = 0; i < appointments.GetCount(); ++i) {
        Utils::CDateTime& reminder = At(appointments, static_cast<int>(i)).reminderTime;
        if (reminder < now)
            reminder = now;
        // Rebuilt from its local fields with second 0 and its own summer-time
        // flag, so that the minute stays the same in summer too.
        struct tm local {};
        Utils::CDateTime whole;
        if (reminder.GetLocalTm(local) && whole.SetLocal(local.tm_hour, local.tm_min, 0, local.tm_mday,
                                                         local.tm_mon + 1, local.tm_year + 1900, local.tm_isdst))
            reminder = whole;
    }
}

void RenumberConcurrentAppointments(CAppointmentList& appointments)
{
    const int count = static_cast<int>(appointments.GetCount());
    for (int first = 0; first < count;) {
        int last = first;
        while (last + 1 < count && At(appointments, last + 1).reminderTime == At(appointments, first).reminderTime)
            ++last;
        for (int m = first; m <= last; ++m) {
            At(appointments, m).index = m - first + 1;
            At(appointments, m).concurrent = last - first + 1;
        }
        first = last + 1;
    }
}

void RenumberConcurrentGroup(CAppointmentList& appointments, int32_t id)
{
    const int count = static_cast<int>(appointments.GetCount());
    int j = 0;
    while (j < count && At(appointments, j).event.id != id)
        ++j;
    if (j == count)
        return;
    const Utils::CDateTime reminder = At(appointments, j).reminderTime;
    int s = j;
    while (s > 0 && At(appointments, s - 1).reminderTime == reminder)
        --s;
    int e = j;
    while (e + 1 < count && At(appointments, e + 1).reminderTime == reminder)
        ++e;
    int base = 1;
    int members = e - s + 1;
    if (s < j) {
        base = At(appointments, s).index;
        members = At(appointments, s).concurrent + (e - j + 1);
    }
    for (int m = s; m <= e; ++m) {
        At(appointments, m).index = base + (m - s);
        At(appointments, m).concurrent = members;
    }
}

} // namespace PopUpNotify
