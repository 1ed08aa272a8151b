// The timer-event task: the stack's timers, the line timers' events.
#include "TransportTesting.h"

#include "sipua/lineset/LineTimerEvents.h"

#include <atomic>
#include <vector>

namespace {

using namespace TransportTesting;
using ZHSIP::CSIPServer;

void CountCall(void* counter)
{
    ++*static_cast<std::atomic<int>*>(counter);
}

class SIPServerTimersTest : public CTransportTest {
protected:
    void SetUp() override
    {
        CTransportTest::SetUp();
        const ZHSIP::SNetworkCallbacks none{};
        ASSERT_EQ(m_server->Start("127.0.0.1", 0, &none), 0);
    }

    // A pending stack timer that counts its calls: its id.
    uint32_t AddTimer(uint32_t key)
    {
        auto* timer = new ZHSIP::SStackTimer;
        timer->key = key;
        timer->handler = &CountCall;
        timer->argument = &m_calls;
        std::lock_guard<std::mutex> guard(m_server->PendingTimerLock());
        EXPECT_TRUE(m_server->AddPendingTimer(timer));
        return timer->id;
    }

    static void Put(const char* name, uint32_t id)
    {
        EventMgr_PutEvent(CSIPServer::kTimerEventOwner, name, CSIPServer::kTimerEventType, &id, sizeof id);
    }

    // Events are handled in order: once this one is through, so are the
    // ones put before it.
    void Drain()
    {
        static uint32_t marker = 1000;
        const uint32_t id = ++marker;
        Put(ZHSIP::kSubscribeTimeout, id);
        ASSERT_TRUE(TestThreads::WaitUntil([&] {
            for (const auto& call : m_lines.TimerCalls())
                if (call.second == id)
                    return true;
            return false;
        }));
    }

    std::atomic<int> m_calls{0};
};

TEST_F(SIPServerTimersTest, StackTimerRunsOnceAndACancelledOneNever)
{
    const uint32_t fired = AddTimer(11);
    Put(CSIPServer::kStackTimerEvent, fired);
    Put(CSIPServer::kStackTimerEvent, fired);
    Drain();
    EXPECT_EQ(m_calls.load(), 1);

    const uint32_t cancelled = AddTimer(12);
    {
        std::lock_guard<std::mutex> guard(m_server->PendingTimerLock());
        // A fired timer's key finds nothing any more.
        EXPECT_EQ(m_server->TakePendingTimerByKey(11), nullptr);
        delete m_server->TakePendingTimerByKey(12);
    }
    Put(CSIPServer::kStackTimerEvent, cancelled);
    Drain();
    EXPECT_EQ(m_calls.load(), 1);
}

// Timed events fall due by whole seconds: under load hundreds come due
// while the task is busy, and each one still runs.
TEST_F(SIPServerTimersTest, StackTimersDueTogetherAllRun)
{
    constexpr int kTimers = 300;
    std::vector<uint32_t> ids;
    for (int i = 0; i < kTimers; ++i)
        ids.push_back(AddTimer(100 + static_cast<uint32_t>(i)));
    {
        // The task waits on the first event meanwhile.
        std::lock_guard<std::mutex> guard(m_server->PendingTimerLock());
        for (const uint32_t id : ids)
            Put(CSIPServer::kStackTimerEvent, id);
    }
    Drain();
    EXPECT_EQ(m_calls.load(), kTimers);
}

TEST_F(SIPServerTimersTest, LineTimerEventsReachTheirCallBack)
{
    for (const char* name :
         {ZHSIP::kSubscribeTimeout, ZHSIP::kWaitForInviteResponseTimeout, ZHSIP::kInviteResponseReTxTimeout})
        Put(name, 42);
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return m_lines.TimerCalls().size() == 3; }));
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"SubscribeTimeout", 42}, {"WaitForInviteResponseTimeout", 42}, {"InviteResponseReTxTimeout", 42}};
    EXPECT_EQ(m_lines.TimerCalls(), expected);
}

TEST_F(SIPServerTimersTest, PendingTimersAreRefusedOnceStopped)
{
    AddTimer(13);
    EXPECT_EQ(m_server->Shutdown(), 0);
    ZHSIP::SStackTimer late;
    std::lock_guard<std::mutex> guard(m_server->PendingTimerLock());
    EXPECT_FALSE(m_server->AddPendingTimer(&late));
    EXPECT_EQ(m_server->TakePendingTimerByKey(13), nullptr);
}

} // namespace
