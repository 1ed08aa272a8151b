#pragma once
// CSignalSafeClock: local calendar time that a signal handler may read. The
// C library's local-time functions take locks and may allocate, so the
// offsets from UTC in force over the coming years are worked out beforehand,
// with the C library; turning a time into local calendar fields later is
// plain arithmetic over that table.
#include <ctime>

namespace Utils {

struct CCalendarTime {
    int year;
    int month;   // 1 to 12
    int day;     // 1 to 31
    int hour;
    int minute;
    int second;
};

class CSignalSafeClock {
public:
    // Records the offset in force at `now` and every change of it (daylight
    // saving) over the following kYears years, as the process's time zone
    // gives them. Not for a signal handler.
    void Prepare(time_t now);

    // The local calendar time of `t` (at or after the prepared time; later
    // than the years covered, the last offset goes on). Async-signal-safe:
    // no lock, no allocation, no system call.
    CCalendarTime Local(time_t t) const;

    static constexpr int kYears = 4;

private:
    struct CSpan {
        time_t start;  // the offset holds from here to the next span's start
        long offset;   // seconds east of UTC
    };
    static constexpr int kMaxSpans = 4 * kYears + 2;

    CSpan m_spans[kMaxSpans] = {};
    int m_count = 0;
};

} // namespace Utils
