#include "core/base/DateTime.h"

#include "testing/ScopedEnv.h"

#include <gtest/gtest.h>

using Utils::CDateTime;
using Utils::CStringW;
using Utils::CTimeSpan;

namespace {

// 2024-02-29 12:34:56 UTC
constexpr int64_t kLeapDay = 1709210096;

} // namespace

TEST(DateTime, ParseAcceptsIsoAndHttpForms)
{
    struct Case {
        const wchar_t* text;
        int64_t expected;
    } cases[] = {
        {L"2024-02-29T12:34:56Z", kLeapDay},
        {L"  2024-02-29T12:34:56Z \r\n", kLeapDay},
        {L"2024-02-29t12:34:56z", kLeapDay},
        {L"2024-02-29T12:34:56", kLeapDay},
        {L"2024-02-29T12:34:56.789Z", kLeapDay},
        {L"2024-02-29T12:34:56,5", kLeapDay},
        {L"20240229T123456Z", kLeapDay},
        {L"20240229T123456.1+0000", kLeapDay},
        {L"2024-02-29T14:34:56+02:00", kLeapDay},
        {L"2024-02-29T14:34:56+0200", kLeapDay},
        {L"2024-02-29T14:34:56+02", kLeapDay},
        {L"2024-02-29T07:04:56-05:30", kLeapDay},
        {L"2024-03-01T01:34:56+13:00", kLeapDay},
        {L"2024-02-29T12:34Z", kLeapDay - 56},
        {L"2024-02-29", kLeapDay - 45296},
        {L"20240229", kLeapDay - 45296},
        {L"Thu, 29 Feb 2024 12:34:56 GMT", kLeapDay},
        {L"thu, 29 FEB 2024 12:34:56 gmt", kLeapDay},
        {L"Thursday, 29-Feb-24 12:34:56 GMT", kLeapDay},
        {L"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
        {L"Thu Feb 29 12:34:56 2024", kLeapDay},
        {L"Sun Nov  6 08:49:37 1994", 784111777},
        {L"1970-01-01T00:00:01Z", 1},
    };
    for (const Case& c : cases) {
        CDateTime time;
        EXPECT_TRUE(time.Parse(c.text)) << c.text;
        EXPECT_EQ(time.GetTime(), c.expected) << c.text;
    }
}

TEST(DateTime, ParseRefusesBadTextAndKeepsTheValue)
{
    const wchar_t* bad[] = {
        L"",
        L"   ",
        L"yesterday",
        L"2023-02-29",                 // no leap day in 2023
        L"2024-02-31T00:00:00Z",       // 31 February
        L"2024-13-01",
        L"2024-04-31",
        L"2024-01-01T24:00:00Z",
        L"2024-01-01T12:60:00Z",
        L"2024-01-01T12:00:60Z",
        L"2024-01-01T12:00:00+24:00",
        L"2024-01-01T12:00:00+02:60",
        L"2024-01-01T12:00:00Q",
        L"2024-01-01T12:00:00Z junk",
        L"2024-01-01T12:00:00.Z",
        L"2024-01-0112:00:00",
        L"2024-0101",
        L"1969-12-31T23:59:59Z",
        L"1970-01-01T00:30:00+01:00",  // before 1970 in UTC
        L"Thu, 29 Feb 2024 12:34:56 CET",
        L"Thu, 29 Foo 2024 12:34:56 GMT",
        L"Thu 29 Feb 2024 12:34:56 GMT",
        L"Thursday, 29-Feb-2024 12:34:56 GMT",
        L"Thu Feb 29 12:34 2024",
        L"Xyz Feb 29 12:34:56 2024",
        L"Thu, 30 Feb 2024 12:34:56 GMT",
    };
    for (const wchar_t* text : bad) {
        CDateTime time(kLeapDay);
        EXPECT_FALSE(time.Parse(text)) << text;
        EXPECT_EQ(time.GetTime(), kLeapDay) << text;
    }
}

TEST(DateTime, FormatsUtcAndLocal)
{
    ScopedEnv zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    CDateTime time(kLeapDay);
    EXPECT_EQ(time.FormatUtc(L"%Y-%m-%dT%H:%M:%SZ"), L"2024-02-29T12:34:56Z");
    EXPECT_EQ(time.FormatLocal(L"%Y%m%d.%H%M%S"), L"20240229.133456");
    EXPECT_EQ(time.FormatLocal(L"%m/%d/%Y %H:%M:%S"), L"02/29/2024 13:34:56");

    EXPECT_TRUE(time.FormatUtc(L"").IsEmpty());
    EXPECT_TRUE(time.FormatUtc(nullptr).IsEmpty());
    EXPECT_TRUE(CDateTime().FormatLocal(L"%Y").IsEmpty());

    // A result longer than the first buffer is still complete.
    CStringW longFormat;
    for (int i = 0; i < 100; ++i)
        longFormat += L"%Y-";
    EXPECT_EQ(time.FormatUtc(longFormat.GetString()).GetLength(), 500);
}

TEST(DateTime, SettersCheckTheCalendar)
{
    ScopedEnv zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    CDateTime time;
    EXPECT_TRUE(time.SetUtc(12, 34, 56, 29, 2, 2024, 999));
    EXPECT_EQ(time.GetTime(), kLeapDay);

    // Out of range: unset.
    struct { int h, m, s, d, mo, y, ms; } badUtc[] = {
        {24, 0, 0, 1, 1, 2024, 0}, {0, 60, 0, 1, 1, 2024, 0}, {0, 0, 60, 1, 1, 2024, 0},
        {0, 0, 0, 0, 1, 2024, 0},  {0, 0, 0, 30, 2, 2024, 0}, {0, 0, 0, 29, 2, 2023, 0},
        {0, 0, 0, 1, 13, 2024, 0}, {0, 0, 0, 1, 1, 1969, 0},  {0, 0, 0, 1, 1, 2024, 1000},
        {-1, 0, 0, 1, 1, 2024, 0},
    };
    for (const auto& b : badUtc) {
        CDateTime t(kLeapDay);
        EXPECT_FALSE(t.SetUtc(b.h, b.m, b.s, b.d, b.mo, b.y, b.ms));
        EXPECT_FALSE(t.IsSet());
    }

    // Local: 13:34:56 in Central Europe in winter is 12:34:56 UTC.
    EXPECT_TRUE(time.SetLocal(13, 34, 56, 29, 2, 2024, 0));
    EXPECT_EQ(time.GetTime(), kLeapDay);
    // Summer time chosen by the zone.
    EXPECT_TRUE(time.SetLocal(14, 0, 0, 1, 7, 2024, -1));
    EXPECT_EQ(time.FormatUtc(L"%H:%M"), L"12:00");

    // Out of range: false and unchanged.
    time.SetTime(kLeapDay);
    EXPECT_FALSE(time.SetLocal(0, 0, 0, 31, 2, 2024, 0));
    EXPECT_FALSE(time.SetLocal(0, 0, 0, 1, 1, 1969, 0));
    EXPECT_FALSE(time.SetLocal(0, 0, 0, 1, 1, 1970, 0)); // before 1970 in UTC
    EXPECT_FALSE(time.SetDate(29, 2, 2023));
    EXPECT_EQ(time.GetTime(), kLeapDay);

    // The date changes, the local time of day stays.
    EXPECT_TRUE(time.SetDate(1, 8, 2024));
    EXPECT_EQ(time.FormatLocal(L"%Y-%m-%d %H:%M:%S"), L"2024-08-01 13:34:56");
}

TEST(DateTime, ArithmeticGoesUnsetInsteadOfOverflowing)
{
    CDateTime time(kLeapDay);
    EXPECT_EQ((time + CTimeSpan(1, 0, 0, 4)).GetTime(), kLeapDay + 86404);
    EXPECT_EQ((time + CTimeSpan(int64_t(-kLeapDay + 1))).GetTime(), 1);
    EXPECT_FALSE((time + CTimeSpan(int64_t(-kLeapDay - 1))).IsSet());
    EXPECT_FALSE((time + CTimeSpan(INT64_MAX)).IsSet());
    EXPECT_FALSE((CDateTime(INT64_MIN) + CTimeSpan(int64_t(-1))).IsSet());

    CDateTime earlier(kLeapDay);
    earlier -= CTimeSpan(0, 0, 30, 0);
    EXPECT_EQ(earlier.GetTime(), kLeapDay - 1800);
    earlier = CDateTime(kLeapDay) - CTimeSpan(int64_t(kLeapDay)); // would be 1970 itself
    EXPECT_FALSE(earlier.IsSet());
    earlier = CDateTime(kLeapDay) - CTimeSpan(INT64_MIN);
    EXPECT_FALSE(earlier.IsSet());
    earlier = CDateTime(kLeapDay) - CTimeSpan(int64_t(-10));
    EXPECT_EQ(earlier.GetTime(), kLeapDay + 10);

    EXPECT_EQ((CDateTime(kLeapDay) - CDateTime()).GetTotalSeconds(), kLeapDay);
    EXPECT_EQ((CDateTime() - CDateTime(kLeapDay)).GetTotalSeconds(), -kLeapDay);
    EXPECT_EQ((CDateTime(INT64_MAX) - CDateTime(-1)).GetTotalSeconds(), INT64_MAX);

    EXPECT_TRUE(CDateTime(2) > CDateTime(1));
    EXPECT_TRUE(CDateTime(1) < CDateTime(2));
    EXPECT_TRUE(CDateTime(2) != CDateTime(1));
}

TEST(TimeSpan, NegativePartsCountAsZero)
{
    EXPECT_EQ(CTimeSpan(1, 2, 3, 4).GetTotalSeconds(), 86400 + 7200 + 180 + 4);
    EXPECT_EQ(CTimeSpan(-1, 2, -3, 4).GetTotalSeconds(), 7204);
    EXPECT_EQ(CTimeSpan(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX).GetTotalSeconds(),
              int64_t(INT32_MAX) * (86400 + 3600 + 60 + 1));
}
