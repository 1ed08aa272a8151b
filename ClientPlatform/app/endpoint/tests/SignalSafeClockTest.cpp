#include "endpoint/SignalSafeClock.h"

#include "testing/ScopedEnv.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// The table gives what the C library gives, across daylight-saving changes,
// to the second around each change, for zones east and west of UTC.
TEST(SignalSafeClock, AgreesWithTheCLibraryOverTheYearsPrepared)
{
    const char* zones[] = {"CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0", "XST-3",
                           "NZST-12NZDT,M9.5.0,M4.1.0/3"};
    const time_t start = 1704067200 + 12345;  // 2024-01-01 03:25:45 UTC
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        ScopedEnv tz("TZ", zone);
        tzset();
        Utils::CSignalSafeClock clock;
        clock.Prepare(start);
        int mismatches = 0;
        const time_t end = start + Utils::CSignalSafeClock::kYears * 365 * 86400;
        // The start of every hour and the second before it (changes fall on
        // whole hours of UTC in these zones), and a second within the hour.
        for (time_t t = start; t < end && mismatches < 5; t += 3599) {
            for (time_t probe : {t, t - t % 3600, t - t % 3600 - 1}) {
                if (probe < start)
                    continue;
                tm expected {};
                localtime_r(&probe, &expected);
                const Utils::CCalendarTime got = clock.Local(probe);
                const bool same = got.year == expected.tm_year + 1900 && got.month == expected.tm_mon + 1 &&
                                  got.day == expected.tm_mday && got.hour == expected.tm_hour &&
                                  got.minute == expected.tm_min && got.second == expected.tm_sec;
                if (!same) {
                    ++mismatches;
                    ADD_FAILURE() << "at " << probe << ": " << got.year << "-" << got.month << "-" << got.day << " "
                                  << got.hour << ":" << got.minute << ":" << got.second;
                }
            }
        }
    }
    tzset();
}

} // namespace
