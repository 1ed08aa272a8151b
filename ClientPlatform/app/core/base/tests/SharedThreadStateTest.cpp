#include "core/base/SharedThreadState.h"

#include "testing/LogCapture.h"
#include "testing/OsThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using Utils::CSharedStateThread;
using Utils::SSharedRun;

namespace {

// A run that waits until it is stopped (ten seconds at most); Interrupt
// wakes it.
struct SWaitRun : SSharedRun {
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<int> entered{0};

    void Interrupt() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        changed.notify_all();
    }
};

class CWaiter : public CSharedStateThread {
public:
    CWaiter() : m_run(std::make_shared<SWaitRun>()) {}

    int Start() { return StartRun<SWaitRun, &CWaiter::Run>(L"tTestWaiter", m_run); }
    // How many times the routine has begun, once it began `atLeast` times
    // (waits five seconds at most).
    int Entered(int atLeast) const
    {
        for (int i = 0; i < 1000 && m_run->entered < atLeast; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_run->entered;
    }

private:
    static int Run(const std::shared_ptr<SWaitRun>& run)
    {
        ++run->entered;
        std::unique_lock<std::mutex> lock(run->mutex);
        run->changed.wait_for(lock, std::chrono::seconds(10), [&] { return run->stop.load(); });
        return 0;
    }

    std::shared_ptr<SWaitRun> m_run;
};

} // namespace

TEST(SharedStateThread, OneThreadPerObjectAndAStoppedRunStartsAgain)
{
    LogCapture log;
    CWaiter waiter;
    ASSERT_EQ(waiter.Start(), 0);
    // A second start while the run goes on starts nothing and waits for
    // nothing.
    EXPECT_EQ(waiter.Start(), 0);
    EXPECT_EQ(TestThreads::CountOsThreadsNamed("tTestWaiter"), 1);
    EXPECT_EQ(waiter.Entered(1), 1);
    EXPECT_FALSE(log.Contains("did not end"));

    EXPECT_TRUE(waiter.End(5000));
    EXPECT_FALSE(waiter.IsRunning());
    ASSERT_EQ(waiter.Start(), 0);
    EXPECT_TRUE(waiter.IsRunning());
    EXPECT_EQ(waiter.Entered(2), 2);
    EXPECT_TRUE(waiter.End(5000));
    EXPECT_TRUE(TestThreads::NoOsThreadsNamed({"tTestWaiter"}));
}

TEST(SharedStateThread, StartAndEndFromTwoThreads)
{
    LogCapture log;
    CWaiter waiter;
    std::atomic<bool> starting{true};
    std::thread ender([&] {
        while (starting)
            waiter.End(5000);
    });
    // Every end stops the run it finds, so no end waits out its time; the
    // loop gives up at the first one that does.
    for (int i = 0; i < 40 && !log.Contains("did not end"); ++i)
        EXPECT_EQ(waiter.Start(), 0);
    starting = false;
    ender.join();
    EXPECT_TRUE(waiter.End(5000));
    EXPECT_FALSE(log.Contains("did not end"));
    EXPECT_TRUE(TestThreads::NoOsThreadsNamed({"tTestWaiter"}));
}
