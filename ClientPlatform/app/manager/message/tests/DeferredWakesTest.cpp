// Wake-ups kept while a routing runs: none reaches its waiter before the
// outermost guard of the thread ends, each reaches it then, and without a
// guard a wake-up goes at once.
#include "manager/message/DeferredWakes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A thread waiting on its condition until it is notified (no predicate: a
// spurious wake-up would count too, so the test keeps the waits short).
struct CWaiter {
    std::shared_ptr<std::condition_variable> ready = std::make_shared<std::condition_variable>();
    std::mutex lock;
    bool waiting = false;
    bool woken = false;
    std::thread thread{[this] {
        std::unique_lock<std::mutex> hold(lock);
        waiting = true;
        woken = ready->wait_for(hold, std::chrono::seconds(20)) == std::cv_status::no_timeout;
    }};
    // Once the thread waits (it holds the lock until then).
    void AwaitWaiting()
    {
        while (true) {
            std::lock_guard<std::mutex> hold(lock);
            if (waiting)
                return;
        }
    }
    // Whether it is woken within the time (a wake-up it should not have
    // had shows in it).
    bool WokenWithin(std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        do {
            {
                std::lock_guard<std::mutex> hold(lock);
                if (woken)
                    return true;
            }
            std::this_thread::yield();
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    bool Woken()
    {
        thread.join();
        return woken;
    }
};

TEST(DeferredWakes, KeptUntilTheOutermostGuardEndsAndAtOnceWithoutOne)
{
    CWaiter nested;
    CWaiter direct;
    nested.AwaitWaiting();
    direct.AwaitWaiting();
    {
        const CDeferredWakes outer;
        {
            const CDeferredWakes inner;
            std::lock_guard<std::mutex> hold(nested.lock); // the waiter is in its wait
            CDeferredWakes::NotifyOne(nested.ready);
        }
        // The inner guard's end runs nothing: the waiter is still waiting.
        EXPECT_FALSE(nested.WokenWithin(std::chrono::milliseconds(200)));
    }
    EXPECT_TRUE(nested.Woken()) << "woken once the outer guard ended";

    {
        std::lock_guard<std::mutex> hold(direct.lock);
        CDeferredWakes::NotifyOne(direct.ready);
    }
    EXPECT_TRUE(direct.Woken()) << "no guard: woken at once";
}

// A guard of another thread keeps nothing of this one's.
TEST(DeferredWakes, AnotherThreadsGuardKeepsNothing)
{
    CWaiter waiter;
    waiter.AwaitWaiting();
    const CDeferredWakes here;
    std::thread other([&] {
        std::lock_guard<std::mutex> hold(waiter.lock);
        CDeferredWakes::NotifyOne(waiter.ready);
    });
    other.join();
    EXPECT_TRUE(waiter.Woken());
}

} // namespace
