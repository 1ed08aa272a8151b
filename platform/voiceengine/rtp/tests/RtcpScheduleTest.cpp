/*
 * Checks that report intervals are drawn from a fixed grid, that a seed fixes their sequence, and
 * that the due time follows from the start time plus one interval.
 */
#include "voiceengine/rtp/RtcpSchedule.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using qvoe::RtcpSchedule;

TEST(RtcpSchedule, IntervalsIn5MsStepsFrom2500To7495)
{
    RtcpSchedule schedule(42);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int interval = schedule.NextIntervalMs();
        ASSERT_GE(interval, 2500);
        ASSERT_LE(interval, 7495);
        ASSERT_EQ(interval % 5, 0);
        seen.insert(interval);
    }
    // Every one of the 1,000 values comes up, the ends included.
    EXPECT_EQ(seen.size(), 1000u);

    RtcpSchedule again(42), other(43);
    RtcpSchedule first(42);
    int same = 0;
    for (int i = 0; i < 10; ++i) {
        const int a = first.NextIntervalMs();
        EXPECT_EQ(a, again.NextIntervalMs());
        same += a == other.NextIntervalMs();
    }
    // Single draws may coincide between seeds by chance, so only ten matches out of ten fail.
    EXPECT_LT(same, 10);
}

TEST(RtcpSchedule, DueAfterEachInterval)
{
    RtcpSchedule schedule(1);
    EXPECT_TRUE(schedule.Due(0)); // nothing scheduled yet
    schedule.ScheduleAfter(1000);
    const int64_t next = schedule.NextReportMs();
    // The bounds are the start time plus the shortest and longest interval: 1000 + 2500 and 1000 +
    // 7495.
    EXPECT_GE(next, 3500);
    EXPECT_LE(next, 8495);
    EXPECT_FALSE(schedule.Due(next - 1));
    EXPECT_TRUE(schedule.Due(next));
}

} // namespace
