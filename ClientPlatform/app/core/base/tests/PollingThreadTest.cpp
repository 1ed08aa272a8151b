// The polling thread: its calls run on the thread in order (begin, steps,
// end), and a stop wakes it at once however long its period is.
#include "core/base/PollingThread.h"

#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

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

} // namespace
