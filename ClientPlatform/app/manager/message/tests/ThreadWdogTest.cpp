#include "BusTestSupport.h"

#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/ThreadWdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using bustest::CLogCapture;
using bustest::WaitUntil;

// The heartbeat: every ten timer passes (1,000 ms) the tick advances, modulo
// ten; any other timer-category message counts as a heartbeat too.
TEST(ThreadWdog, HeartbeatAdvancesTheTickModuloTen)
{
    CLogCapture log;
    CTimerManager& timers = GetMessageManager()->GetTimerManager();
    timers.Stop();

    CThreadWdog* watchdog = CThreadWdog::GetInstance();
    EXPECT_EQ(watchdog, CThreadWdog::GetInstance());
    ASSERT_TRUE(watchdog->Initialize());
    EXPECT_FALSE(watchdog->Initialize());
    EXPECT_EQ(1, log.Count(Utils::LOG_ERROR, "CThreadWdog::Initialize Duplicate init call."));

    for (int beat = 1; beat <= 11; ++beat) {
        for (int pass = 0; pass < 10; ++pass)
            timers.RunPass();
        ASSERT_TRUE(WaitUntil([&] { return watchdog->GetTick() == beat % 10; })) << beat;
    }

    auto ping = std::make_shared<Msg::CBaseMessage>();
    ping->category = Msg::MSG_CATEGORY_TIMER;
    GetMessageManager()->PutMessage(ping, 0);
    ASSERT_TRUE(WaitUntil([&] { return watchdog->GetTick() == 2; }));

    EXPECT_TRUE(watchdog->Terminate());
    for (int pass = 0; pass < 10; ++pass)
        timers.RunPass();

    CThreadWdog* fresh = CThreadWdog::GetInstance();
    EXPECT_EQ(0, fresh->GetTick());
    ASSERT_TRUE(fresh->Initialize());
    EXPECT_TRUE(fresh->Terminate());
    timers.StartThread();
}

TEST(ThreadWdog, ThreadsAskingAtOnceGetOneInstance)
{
    constexpr int kThreads = 8;
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> ready{0};
        std::vector<CThreadWdog*> seen(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                ++ready;
                while (ready.load() < kThreads) {
                }
                seen[t] = CThreadWdog::GetInstance();
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (CThreadWdog* instance : seen)
            ASSERT_EQ(seen[0], instance) << "round " << round;
        seen[0]->Terminate();
    }
}

} // namespace
