// A test program for the watchdog's tests: its tests hang, each in its own
// way, so that the watchdog linked into it has to end it.
//   watchdog_hang_child --gtest_filter=Hanging.<test>
#include <gtest/gtest.h>

#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

extern char** environ;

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

// Starts a process that starts one of its own, both holding the
// program's output, names them ("processes <child> <grandchild>") and
// hangs.
TEST(Hanging, WithProcessesOfItsOwn)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end first: it may be descriptor 3 itself.
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    const char* argv[] = {"sh", "-c", "sleep 1000 & echo $! >&3; exec 3>&-; exec sleep 1000", nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawnp(&child, "sh", &actions, nullptr, const_cast<char* const*>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 30000), 1);
    char grandchild[32] = {};
    ASSERT_GT(read(ready[0], grandchild, sizeof grandchild - 1), 0);
    std::printf("processes %d %d\n", static_cast<int>(child), std::atoi(grandchild));
    std::fflush(stdout);
    WaitForeverInWatchedWorker();
}

namespace {

// Never returns, in a process forked from the program.
__attribute__((noinline)) void WaitForeverInAForkedChild()
{
    for (;;)
        pause();
}

} // namespace

// A child forked from the program never ends, and the program's test
// waits forever too (not in waitpid, which the watchdog's debugger
// attaching to the program may interrupt).
TEST(Hanging, OnAForkedChild)
{
    const pid_t child = fork();
    if (child == 0)
        WaitForeverInAForkedChild();
    ASSERT_GT(child, 0);
    WaitForeverInWatchedWorker();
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
