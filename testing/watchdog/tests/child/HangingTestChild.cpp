// A test program for the watchdog's tests: its tests hang, each in its own
// way, so that the watchdog linked into it has to end it.
//   watchdog_hang_child --gtest_filter=Hanging.<test>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

std::mutex g_mutex;
std::condition_variable g_never;

// Waits for a notification nobody sends.
__attribute__((noinline)) void WaitForeverInWatchedWorker()
{
    std::unique_lock<std::mutex> lock(g_mutex);
    g_never.wait(lock, [] { return false; });
}

// Never returns, and makes no call the sanitizers could stop it in.
__attribute__((noinline)) void SpinForeverOnTheTestThread()
{
    volatile unsigned long turns = 0;
    for (;;)
        turns = turns + 1;
}

} // namespace

// The test's thread waits for a worker that waits forever.
TEST(Hanging, OnAJoinedWorker)
{
    std::thread worker(WaitForeverInWatchedWorker);
    pthread_setname_np(worker.native_handle(), "hung-worker");
    worker.join();
}

TEST(Hanging, SpinningOnTheTestThread)
{
    SpinForeverOnTheTestThread();
}

TEST(Hanging, NotAtAll)
{
    SUCCEED();
}

// Its set-up hangs, before any of its tests starts.
class HangingSetUp : public testing::Test {
protected:
    static void SetUpTestSuite() { WaitForeverInWatchedWorker(); }
};

TEST_F(HangingSetUp, NeverRuns)
{
    ADD_FAILURE() << "the suite's set-up returned";
}
