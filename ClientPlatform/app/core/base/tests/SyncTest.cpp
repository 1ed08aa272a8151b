/*
 * Tests the event, the counting semaphore and the clock functions with real threads and short
 * sleeps. Time checks set only lower bounds, so a slow machine does not break them.
 */
#include "core/base/Clock.h"
#include "core/base/Event.h"
#include "core/base/Semaphore.h"

#include <gtest/gtest.h>

#include <thread>

using Utils::CEvent;
using Utils::CSemaphore;

TEST(Event, TimesOutUntilSetAndStaysSignalledUntilReset)
{
    CEvent event;
    const uint64_t before = Utils::GetTickCountMs64();
    EXPECT_EQ(event.Wait(30), CEvent::WAIT_TIMEOUT);
    EXPECT_GE(Utils::GetTickCountMs64() - before, 30u);

    event.Set();
    EXPECT_EQ(event.Wait(1), CEvent::WAIT_SIGNALLED);
    EXPECT_EQ(event.Wait(0), CEvent::WAIT_SIGNALLED); // manual reset: still set

    event.Reset();
    EXPECT_EQ(event.Wait(1), CEvent::WAIT_TIMEOUT);
}

TEST(Event, SetFromAnotherThreadReleasesEveryWaiter)
{
    CEvent event;
    int results[3] = {-1, -1, -1};
    std::thread waiters[3];
    // A limit of 0 means waiting without end. The first waiter uses it and still has to report the
    // signal, although Set comes about 20 ms later.
    for (int i = 0; i < 3; ++i)
        waiters[i] = std::thread([&, i] { results[i] = event.Wait(i == 0 ? 0 : 10000); });
    // Gives the threads time to block, so that Set has to wake them rather than be found already
    // done.
    Utils::SleepMs(20);
    event.Set();
    for (auto& t : waiters)
        t.join();
    for (int r : results)
        EXPECT_EQ(r, CEvent::WAIT_SIGNALLED);
}

TEST(Semaphore, CountsUpToTheMaximumOnly)
{
    CSemaphore semaphore;
    for (uint32_t i = 0; i < CSemaphore::kMaximumCount; ++i)
        ASSERT_TRUE(semaphore.Release()) << i;
    EXPECT_FALSE(semaphore.Release());
    // Taking one count makes room for exactly one more release.
    EXPECT_EQ(semaphore.Wait(), CSemaphore::WAIT_SIGNALLED);
    EXPECT_TRUE(semaphore.Release());
    EXPECT_FALSE(semaphore.Release());
}

TEST(Semaphore, ReleaseWakesWaiterAndCloseFailsIt)
{
    CSemaphore semaphore;
    int first = -1, second = -1;
    std::thread waiter([&] {
        first = semaphore.Wait();
        second = semaphore.Wait();
    });
    EXPECT_TRUE(semaphore.Release());
    // The one release serves the first Wait. The pause lets the second one block, so Close has to
    // wake it with a failure.
    Utils::SleepMs(20);
    semaphore.Close();
    waiter.join();
    EXPECT_EQ(first, CSemaphore::WAIT_SIGNALLED);
    EXPECT_EQ(second, CSemaphore::WAIT_FAILED);
    EXPECT_FALSE(semaphore.Release());
    EXPECT_EQ(semaphore.Wait(), CSemaphore::WAIT_FAILED);
}

TEST(Clock, TickCountsAgreeAndSleepLastsAtLeastItsTime)
{
    const uint64_t start = Utils::GetTickCountMs64();
    const uint32_t start32 = Utils::GetTickCountMs();
    Utils::SleepMs(25);
    EXPECT_GE(Utils::GetTickCountMs64() - start, 25u);
    // The 32-bit count wraps after about 49.7 days. The unsigned difference stays right across one
    // wrap, so the values must be subtracted, not compared.
    EXPECT_GE(static_cast<uint32_t>(Utils::GetTickCountMs() - start32), 25u);
    EXPECT_GT(Utils::GetCurrentTimeSeconds(), 1700000000); // after November 2023
}
