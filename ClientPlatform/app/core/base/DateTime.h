#pragma once
// Utils::CDateTime: a point in time as whole seconds since 1 January 1970,
// UTC, in a signed 64-bit value. The value 0 is the unset time; a
// default-constructed time is unset.
#include "core/base/StringW.h"
#include "core/base/TimeSpan.h"

#include <cstdint>
#include <ctime>

namespace Utils {

class CDateTime {
public:
    CDateTime() = default;
    explicit CDateTime(int64_t seconds) : m_seconds(seconds) {}

    // The present time, to the second.
    static CDateTime CurrentTime();

    int64_t GetTime() const { return m_seconds; }
    void SetTime(int64_t seconds) { m_seconds = seconds; }
    bool IsSet() const { return m_seconds != 0; }
    void Clear() { m_seconds = 0; }

    // The calendar fields as local time, respectively UTC; false when the
    // value cannot be broken down.
    bool GetLocalTm(struct tm& fields) const;
    bool GetUtcTm(struct tm& fields) const;

    // Sets the time from calendar fields read as UTC. Values out of range
    // (a day beyond the month's last, a year before 1970, milliseconds
    // outside 0 to 999) leave the time unset and give false.
    bool SetUtc(int hour, int minute, int second, int day, int month, int year, int milliseconds);
    // Sets the time from calendar fields read as local time. The
    // daylight-saving flag is that of mktime: 1 summer time, 0 standard
    // time, negative to let the time zone decide. Values out of range give
    // false and leave the time unchanged.
    bool SetLocal(int hour, int minute, int second, int day, int month, int year, int daylightSaving);
    // Moves the time to the given date, keeping its local time of day;
    // false and unchanged when the date is out of range.
    bool SetDate(int day, int month, int year);

    // wcsftime-style formatting as local time, respectively UTC; empty when
    // the time is unset or the format is empty.
    CStringW FormatLocal(const wchar_t* format) const;
    CStringW FormatUtc(const wchar_t* format) const;

    // Reads a trimmed text as an ISO 8601 date-time (extended or basic form,
    // fractions of a second ignored, "Z", "+hh:mm", "+hhmm", "+hh" or no
    // designator for UTC, or a date alone for its midnight UTC), else as an
    // HTTP date (RFC 1123, RFC 850 or asctime form). False, and the time
    // unchanged, when nothing parses.
    bool Parse(const CStringW& text);

    bool operator==(const CDateTime& other) const { return m_seconds == other.m_seconds; }
    bool operator!=(const CDateTime& other) const { return m_seconds != other.m_seconds; }
    bool operator<(const CDateTime& other) const { return m_seconds < other.m_seconds; }
    bool operator>(const CDateTime& other) const { return m_seconds > other.m_seconds; }
    bool operator<=(const CDateTime& other) const { return m_seconds <= other.m_seconds; }
    bool operator>=(const CDateTime& other) const { return m_seconds >= other.m_seconds; }

    // The time that many seconds later; unset when the result would be
    // negative or overflow.
    CDateTime operator+(const CTimeSpan& span) const;
    // The time that many seconds earlier; unset when the result would not
    // lie after 1970.
    CDateTime& operator-=(const CTimeSpan& span);
    CDateTime operator-(const CTimeSpan& span) const;
    // The distance between two times in seconds (an unset time counts as
    // 1970); clamped at the 64-bit limits.
    CTimeSpan operator-(const CDateTime& other) const;

private:
    CStringW Format(const wchar_t* format, bool local) const;

    int64_t m_seconds = 0;
};

} // namespace Utils
