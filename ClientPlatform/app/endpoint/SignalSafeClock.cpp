#include "endpoint/SignalSafeClock.h"

namespace Utils {

namespace {

constexpr time_t kDay = 86400;

long OffsetAt(time_t t)
{
    tm fields {};
    if (!localtime_r(&t, &fields))
        return 0;
    return fields.tm_gmtoff;
}

// Days since 1970-01-01 to the proleptic Gregorian date (Howard Hinnant's
// civil_from_days).
void CivilFromDays(long long days, int& year, int& month, int& day)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;  // 0 = March
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace

void CSignalSafeClock::Prepare(time_t now)
{
    m_count = 0;
    m_spans[m_count++] = {now, OffsetAt(now)};
    const time_t end = now + kYears * 366 * kDay;
    for (time_t day = now; day < end && m_count < kMaxSpans; day += kDay) {
        const long current = m_spans[m_count - 1].offset;
        if (OffsetAt(day + kDay) == current)
            continue;
        // The offset changes within this day: find the first second of the
        // new one.
        time_t low = day, high = day + kDay;
        while (high - low > 1) {
            const time_t middle = low + (high - low) / 2;
            (OffsetAt(middle) == current ? low : high) = middle;
        }
        m_spans[m_count++] = {high, OffsetAt(high)};
    }
}

CCalendarTime CSignalSafeClock::Local(time_t t) const
{
    long offset = 0;
    for (int i = 0; i < m_count && m_spans[i].start <= t; ++i)
        offset = m_spans[i].offset;
    if (m_count > 0 && t < m_spans[0].start)
        offset = m_spans[0].offset;

    const long long local = static_cast<long long>(t) + offset;
    long long days = local / kDay;
    long long secondOfDay = local % kDay;
    if (secondOfDay < 0) {
        secondOfDay += kDay;
        --days;
    }
    CCalendarTime result {};
    CivilFromDays(days, result.year, result.month, result.day);
    result.hour = static_cast<int>(secondOfDay / 3600);
    result.minute = static_cast<int>(secondOfDay / 60 % 60);
    result.second = static_cast<int>(secondOfDay % 60);
    return result;
}

} // namespace Utils
