// Keep-alive: the delays of the KeepAlive Timer, and the keep-alive cycles
// against the test gatekeeper, with and without server-opened signalling.
#include "manager/h323/ras/RASKeepAliveDelay.h"
#include "manager/h323/ras/RASTransactions.h"
#include "manager/h323/ras/tests/RASClientFixture.h"
#include "testing/TestText.h"

#include <arpa/inet.h>

#include <algorithm>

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
        {8, 6, 1, 3},       // 8 / 10 = 0: no timer runs 0 s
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

TEST(RASKeepAlive, AfterThreeAttemptsOfOneTimeToLiveNoneIsRestarted)
{
    CRASStation station;
    // A time to live of 11 s and the margin of 10 s: each attempt 1 s after
    // it is armed. The RCFs name no time to live, so the attempts are not
    // renewed; the station control restarts the timer after each, as it
    // does after a failed keep-alive.
    ASSERT_TRUE(station.Register("keep-alive-attempts", {{"ttl", "11"}}));
    for (size_t attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(TestThreads::WaitUntil([&] {
            return CountOf(station.log.Text(), "Long KA-RCF received") == attempt;
        })) << station.log.Text();
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        EXPECT_EQ(station.ras->KeepAliveAttempts(), int(attempt));
        EXPECT_EQ(station.ras->restartKeepAliveTimer(), attempt < 3) << attempt;
    }
    {
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        EXPECT_EQ(station.ras->sendURQ(false), 2) << "no fourth keep-alive RRQ before the URQ";
    }
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::UNREGISTRATION_FINISHED), 0);
    station.ExpectScriptPassed();
}

} // namespace

namespace {

using H323::eRASCS_TCP_WAIT;

TEST(RASServerSignallingKeepAlive, ShortKeepAliveRCFsOfTheRegisteredModuleRenewAndOfAnotherUnregister)
{
    CRASStation station;
    ASSERT_TRUE(station.Register("tts-short-keep-alive", {{"short", "5"}}));
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        return station.observer.Saw("keep-alive of another module from 127.0.0.1");
    })) << station.log.Text();
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::UNREGISTRATION_FINISHED), 0);
    station.ExpectScriptPassed();
    const std::vector<std::string> events = station.observer.Events();
    const std::vector<std::string> expected = {"TTS", "primary server search", "done, waiting for the server",
                                               "keep-alive done from 127.0.0.1",
                                               "keep-alive of another module from 127.0.0.1"};
    std::vector<std::string> seen;
    for (const std::string& event : events)
        if (std::find(expected.begin(), expected.end(), event) != expected.end())
            seen.push_back(event);
    EXPECT_EQ(seen, expected);
    const std::string log = station.log.Text();
    EXPECT_EQ(CountOf(log, "RAS : Starting short KA timer for 5 secs"), 1u) << log;
    EXPECT_EQ(CountOf(log, "RAS : Short KA-RCF received"), 2u);
    EXPECT_EQ(CountOf(log, "Long KA-RCF received"), 0u);
}

TEST(RASServerSignallingKeepAlive, UnansweredKeepAliveRRQsReportTimeOutAndExhaustion)
{
    CRASStation station;
    // A time to live of 8 s: the first keep-alive RRQ 6 s after the RCF.
    // A short period of 3 is read as 60 s, so no short RRQ comes between.
    ASSERT_TRUE(station.Register("tts-keep-alive-unanswered", {{"ttl", "8"}}));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw("done, waiting for the server"); }));
    EXPECT_EQ(station.ras->ShortKeepAlivePeriod(), 60);
    EXPECT_EQ(CountOf(station.log.Text(), "RAS : startShortKeepAliveTimer.keep-alive TTL value= 60 sec."), 1u);
    // The first two attempts 1 s apart (8 / 10 = 0 s would stop the cycle).
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] { return CountOf(station.log.Text(), "H.323 KA-RRQ message sent to 127.0.0.1") >= 2; }));
    {
        // An ARQ outstanding with the RRQ: the RRQ's time-out goes to the
        // station control (38) before it is resent.
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        station.ras->setARQCondition(true);
        ASSERT_TRUE(station.ras->sendARQ(htonl(INADDR_LOOPBACK), 0, 0));
    }
    ASSERT_TRUE(
        TestThreads::WaitUntil([&] { return station.observer.Saw("keep-alive failed 37"); }, std::chrono::seconds(40)))
        << station.log.Text();
    EXPECT_TRUE(station.observer.Saw("keep-alive failed 38"));
    EXPECT_EQ(station.ras->getState(), eRASCS_TCP_WAIT);
    {
        // The other attempt's RRQ goes with the registration given up, so
        // that it does not run out during the next one.
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        station.ras->cancelActiveOperations();
        EXPECT_EQ(H323::ras::TransactionRecordsInUse(), 0);
    }
    const std::string log = station.log.Text();
    EXPECT_GT(CountOf(log, "RAS usStartTimer : Short KA timeout set to 9 secs"), 0u) << log;
    station.ExpectScriptPassed();
}

TEST(RASServerSignallingKeepAlive, AKeepAliveRRJReachesTheStationControlOrEndsTheRegistration)
{
    const struct {
        const char* reason; // RRJ reason, the choice's number from 1
        const char* event;  // what the observer hears; empty: a registration failure
        int failure;
    } cases[] = {
        {"10", "keep-alive failed 5", -1}, // resourceUnavailable
        {"4", "keep-alive failed 17", -1}, // invalidRASAddress
        {"1", "", 16},                     // discoveryRequired
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        CRASStation station;
        ASSERT_TRUE(station.Register("tts-keep-alive-reject", {{"reason", c.reason}}));
        station.ExpectScriptPassed();
        if (c.failure < 0) {
            ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw(c.event); })) << station.log.Text();
        } else {
            EXPECT_EQ(station.WaitEvent(CH323RASEvent::REGISTRATION_FAILED), c.failure);
        }
        EXPECT_EQ(CountOf(station.log.Text(), "KA RRJ: reject reason = "), 1u);
    }
}

} // namespace
