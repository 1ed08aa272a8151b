// The polling thread: its calls run on the thread in order (begin, steps,
// end), a stop wakes it at once however long its period is, and a step that
// has nothing more to do sleeps until it is woken.
#include "core/base/PollingThread.h"

#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace {

TEST(PollingThreadTest, AStopWakesTheThreadAtOnceAndEndsIt)
{
    std::mutex mutex;
    std::string calls;
    std::atomic<int> steps{0};
    const auto note = [&](const char* call) {
        std::lock_guard<std::mutex> lock(mutex);
        calls += call;
    };
    Utils::CPollingThread thread;
    Utils::CPollingThread::CRoutine routine;
    routine.begin = [&] { note("b"); };
    routine.step = [&] {
        note("s");
        ++steps;
        return true;
    };
    routine.end = [&] { note("e"); };
    // An hour between steps: only the wake of the stop ends the wait.
    ASSERT_TRUE(thread.Start(L"tPollTest", 0, 3600000, routine));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return steps == 1; }));

    // Without the wake the thread would still wait when the 5 s run out.
    EXPECT_TRUE(thread.Stop(5000));
    EXPECT_FALSE(thread.IsRunning());
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ("bse", calls);
}

TEST(PollingThreadTest, AStepWithNothingMoreToDoRunsAgainOnlyWhenWoken)
{
    std::atomic<int> steps{0};
    std::atomic<int> again{1}; // the first step asks for one more
    Utils::CPollingThread thread;
    Utils::CPollingThread::CRoutine routine;
    routine.step = [&] {
        ++steps;
        return again-- > 0;
    };
    ASSERT_TRUE(thread.Start(L"tPollTest", 0, 10, routine));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return steps == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(2, steps.load()) << "ten periods went by without a wake";
    thread.Wake();
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return steps == 3; }));
    EXPECT_TRUE(thread.Stop(5000));
}

} // namespace
