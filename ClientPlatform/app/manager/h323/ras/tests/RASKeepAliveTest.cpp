// Keep-alive: the delays of the KeepAlive Timer, and the keep-alive cycle
// against the test gatekeeper.
#include "manager/h323/ras/RASKeepAliveDelay.h"
#include "manager/h323/ras/tests/RASClientFixture.h"
#include "testing/TestText.h"

namespace {

using H323::eRASCS_REGISTERED;
using Msg::CH323RASEvent;
using RASTest::CRASStation;
using TestText::CountOf;

TEST(RASKeepAliveDelay, ServerSignallingSharesTheTimeToLiveOverThreeAttempts)
{
    const struct {
        uint32_t ttl;
        int first, second, third;
    } cases[] = {
        {600, 450, 60, 60}, // together 570: 30 s less than the time to live
        {200, 150, 20, 3},  // 200 x 3 / 20 - 30 = 0
        {100, 75, 10, 3},   // the formula's -15 would fire at once
        {219, 164, 21, 2},  // 32 - 30
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ttl);
        EXPECT_EQ(H323::ras::KeepAliveDelaySeconds(c.ttl, true, 0, 10), c.first);
        EXPECT_EQ(H323::ras::KeepAliveDelaySeconds(c.ttl, true, 1, 10), c.second);
        EXPECT_EQ(H323::ras::KeepAliveDelaySeconds(c.ttl, true, 2, 10), c.third);
    }
}

TEST(RASKeepAliveDelay, WithoutServerSignallingTheRRQGoesAMarginBeforeTheEnd)
{
    const struct {
        uint32_t ttl;
        int margin, delay;
    } cases[] = {{60, 10, 50}, {8, 10, 10}, {10, 10, 10}, {11, 10, 1}, {20, 5, 15}};
    for (const auto& c : cases)
        EXPECT_EQ(H323::ras::KeepAliveDelaySeconds(c.ttl, false, 0, c.margin), c.delay) << c.ttl;
}

TEST(RASKeepAlive, EachKeepAliveRCFWithATimeToLiveArmsTheNextRRQ)
{
    CRASStation station;
    // A time to live of 13 s and the default margin of 10 s: an RRQ 3 s
    // after the initial RCF and after the first keep-alive RCF; the second
    // one names no time to live, and no RRQ follows it.
    ASSERT_TRUE(station.Register("keep-alive", {{"ttl", "13"}}));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return CountOf(station.log.Text(), "Long KA-RCF received") == 2; }));
    const std::string log = station.log.Text();
    EXPECT_EQ(CountOf(log, "A keepalive message will be sent in 3 seconds."), 2u) << log;
    EXPECT_EQ(CountOf(log, "H.323 KA-RRQ message sent to 127.0.0.1"), 2u);
    EXPECT_EQ(station.ras->getState(), eRASCS_REGISTERED);
    EXPECT_EQ(station.ras->KeepAliveTTL(), 13u);
    EXPECT_EQ(station.ras->KeepAliveAttempts(), 1) << "the last RRQ's attempt, not renewed";
    {
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        EXPECT_EQ(station.ras->sendURQ(false), 2);
    }
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::UNREGISTRATION_FINISHED), 0);
    station.ExpectScriptPassed();
}

} // namespace
