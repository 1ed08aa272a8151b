// The remote pinger over a scripted echo service: how many echoes go out,
// the statistics of the replies, where a trace route stops, cancelling.
#include "manager/h323/callsignal/RemotePinger.h"

#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

using H323::CRemotePinger;
using H323::SHopResult;
using H323::SPingResult;
using platform::icmp::EchoReply;

namespace {

struct SEchoStep {
    int replies;
    uint32_t status;
    uint32_t address;
    uint32_t time;
};

// Answers each echo with the next step; past the script, with the last.
struct SEchoScript {
    std::mutex lock;
    std::vector<SEchoStep> steps;
    std::vector<int> ttls;
    std::atomic<int> sent{0};
    std::atomic<bool> hold{false}; // echoes wait while set
};

class CScriptedEcho : public H323::IEchoService {
public:
    explicit CScriptedEcho(std::shared_ptr<SEchoScript> script) : m_script(std::move(script)) {}
    int SendEcho(uint32_t, const uint8_t*, size_t length, int ttl, int, EchoReply& reply) override
    {
        EXPECT_EQ(length, 64u);
        while (m_script->hold)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard<std::mutex> lock(m_script->lock);
        const size_t index = static_cast<size_t>(m_script->sent++);
        m_script->ttls.push_back(ttl);
        const SEchoStep& step = m_script->steps[std::min(index, m_script->steps.size() - 1)];
        reply.status = step.status;
        reply.address = step.address;
        reply.roundTripMs = step.time;
        return step.replies;
    }

private:
    std::shared_ptr<SEchoScript> m_script;
};

const uint32_t kPingerTarget = inet_addr("127.0.0.9");
const uint32_t kPingerRouter = inet_addr("127.0.0.5");
constexpr uint32_t kTimedOut = platform::icmp::IP_REQ_TIMED_OUT;

class RemotePinger : public ::testing::Test {
protected:
    RemotePinger()
        : m_pinger(
              [this]() -> std::unique_ptr<H323::IEchoService> { return std::make_unique<CScriptedEcho>(m_script); })
    {
        m_pinger.SetPingCallback([this](const SPingResult& result) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_pings.push_back(result);
        });
        m_pinger.SetTraceRouteCallback([this](const SHopResult& hop) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_hops.push_back(hop);
        });
    }

    SPingResult Ping(std::vector<SEchoStep> steps, uint16_t requests)
    {
        m_script->steps = std::move(steps);
        m_pinger.StartPing(kPingerTarget, requests, 0);
        EXPECT_TRUE(TestThreads::WaitUntil([this] {
            std::lock_guard<std::mutex> lock(m_lock);
            return !m_pings.empty();
        }));
        std::lock_guard<std::mutex> lock(m_lock);
        return m_pings.empty() ? SPingResult{} : m_pings.back();
    }

    std::vector<SHopResult> Trace(std::vector<SEchoStep> steps)
    {
        m_script->steps = std::move(steps);
        m_pinger.StartTraceRoute(kPingerTarget);
        TestThreads::WaitUntil([this] { return !m_pinger.getTraceRunning(); });
        std::lock_guard<std::mutex> lock(m_lock);
        return m_hops;
    }

    std::shared_ptr<SEchoScript> m_script = std::make_shared<SEchoScript>();
    std::mutex m_lock;
    std::vector<SPingResult> m_pings;
    std::vector<SHopResult> m_hops;
    CRemotePinger m_pinger;
};

} // namespace

TEST_F(RemotePinger, PingResults)
{
    const SPingResult all = Ping({{1, 0, kPingerTarget, 4}}, 300);
    EXPECT_EQ(m_script->sent, 255) << "at most 255 echoes";
    EXPECT_EQ(all.sent, 255);
    EXPECT_EQ(all.received, 255);
    EXPECT_EQ(all.result, 1);
    EXPECT_EQ(all.destination, kPingerTarget);

    m_pings.clear();
    m_script->sent = 0;
    LogCapture log;
    const SPingResult none = Ping({{0, kTimedOut, 0, 3000}}, 3);
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.sent, 3);
    EXPECT_EQ(none.received, 0);
    EXPECT_TRUE(log.Contains("ERROR: CRemotePinger: Ping failed. All ping attempts timed out."));
    EXPECT_TRUE(log.Contains("Ping request # 2 timed out."));

    m_pings.clear();
    m_script->sent = 0;
    const SPingResult one = Ping({{0, kTimedOut, 0, 3000}, {1, 0, kPingerTarget, 17}, {0, kTimedOut, 0, 3000}}, 3);
    EXPECT_EQ(one.result, 1);
    EXPECT_EQ(one.received, 1);
    EXPECT_EQ(one.minimum, 17);
    EXPECT_EQ(one.maximum, 17);
    EXPECT_EQ(one.average, 17);

    m_pings.clear();
    m_script->sent = 0;
    const SPingResult failed = Ping({{1, 0, kPingerTarget, 2}, {0, 11003, kPingerRouter, 0}}, 5);
    EXPECT_EQ(failed.result, 0);
    EXPECT_EQ(m_script->sent, 2) << "an unreachable destination ends the ping";
    EXPECT_TRUE(log.Contains("Ping failed. IP Status= Destination host unreachable (11003)."));
}

TEST_F(RemotePinger, TraceRouteStopsAtTheDestinationOrTheFirstSilentHop)
{
    // A router answers at time-to-live 1, the destination at 2.
    const std::vector<SHopResult> reached = Trace({{1, platform::icmp::IP_TTL_EXPIRED_TRANSIT, kPingerRouter, 3},
                                                   {1, platform::icmp::IP_TTL_EXPIRED_TRANSIT, kPingerRouter, 4},
                                                   {1, platform::icmp::IP_TTL_EXPIRED_TRANSIT, kPingerRouter, 5},
                                                   {1, 0, kPingerTarget, 6}});
    ASSERT_EQ(reached.size(), 2u);
    EXPECT_EQ(reached[0].hop, 1);
    EXPECT_EQ(reached[0].address, kPingerRouter);
    EXPECT_EQ(reached[0].result, 1);
    EXPECT_FALSE(reached[0].reached);
    EXPECT_EQ(reached[0].times[2], 5);
    EXPECT_EQ(reached[1].hop, 2);
    EXPECT_TRUE(reached[1].reached);
    EXPECT_EQ(m_script->ttls, (std::vector<int>{1, 1, 1, 2, 2, 2}));

    m_hops.clear();
    m_script->sent = 0;
    m_script->ttls.clear();
    const std::vector<SHopResult> silent = Trace({{1, 0, kPingerTarget, 1}, {0, kTimedOut, 0, 3000}});
    ASSERT_EQ(silent.size(), 1u) << "a hop without an answer ends the trace";
    EXPECT_EQ(silent[0].result, 0);
    EXPECT_EQ(silent[0].times[0], 1);
    EXPECT_EQ(silent[0].times[1], -2);
    EXPECT_EQ(m_script->sent, 2);
}

TEST_F(RemotePinger, CancelledTraceRouteReportsNothingMore)
{
    m_script->hold = true;
    m_script->steps = {{1, platform::icmp::IP_TTL_EXPIRED_TRANSIT, kPingerRouter, 3}};
    m_pinger.StartTraceRoute(kPingerTarget);
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return m_pinger.getTraceRunning(); }));
    m_pinger.CancelTraceRoute();
    m_script->hold = false;
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return !m_pinger.getTraceRunning(); }));
    std::lock_guard<std::mutex> lock(m_lock);
    EXPECT_TRUE(m_hops.empty());
    EXPECT_LE(m_script->sent, 1);
}

TEST_F(RemotePinger, NoEchoServiceReportsFailures)
{
    CRemotePinger pinger([]() -> std::unique_ptr<H323::IEchoService> { return nullptr; });
    std::atomic<int> ping{-2};
    std::atomic<int> hop{-2};
    pinger.SetPingCallback([&](const SPingResult& result) { ping = result.result; });
    pinger.SetTraceRouteCallback([&](const SHopResult& result) { hop = result.result; });
    LogCapture log;
    pinger.StartPing(kPingerTarget, 3, 0);
    pinger.StartTraceRoute(CRemotePinger::kInvalidDestination);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return ping != -2 && hop != -2; }));
    EXPECT_EQ(ping, 0);
    EXPECT_EQ(hop, 0);
    EXPECT_TRUE(log.Contains("ERROR: CRemotePinger: ICMP methods not initialized"));
    EXPECT_EQ(std::string(CRemotePinger::StatusText(11013)), "Time-to-live hop expired - transit");
    EXPECT_EQ(std::string(CRemotePinger::StatusText(11050)), "Unknown");
}
