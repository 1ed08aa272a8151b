#include "core/base/ZHSyncLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using com::qelto::sip::ZHSyncLock;

namespace {

void LockDepth(ZHSyncLock& lock, int depth, long& counter)
{
    lock.Lock(__func__, __FILE__, __LINE__);
    ++counter;
    if (depth > 0)
        LockDepth(lock, depth - 1, counter);
    lock.Unlock();
}

} // namespace

TEST(ZHSyncLock, RecursiveFromTwoThreadsKeepsCountExact)
{
    ZHSyncLock lock;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                LockDepth(lock, 3, counter);
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(counter, 2 * 2000 * 4);
}

TEST(ZHSyncLock, NullTraceArgumentsAreAccepted)
{
    ZHSyncLock lock(7);
    lock.Lock(nullptr, nullptr, 0);
    lock.Lock();
    lock.Unlock();
    lock.Unlock();
    // Another thread can take it once fully released.
    std::atomic<bool> taken{false};
    std::thread([&] { lock.Lock(); taken = true; lock.Unlock(); }).join();
    EXPECT_TRUE(taken);
}

// Two guards in one scope must compile and release both at its end.
TEST(ZHSyncLock, TwoScopeGuardsInOneScope)
{
    ZHSyncLock first;
    ZHSyncLock second;
    {
        ZH_LOCK_SCOPE(first);
        ZH_LOCK_SCOPE(second);
    }
    std::atomic<bool> taken{false};
    std::thread([&] {
        first.Lock();
        second.Lock();
        taken = true;
        second.Unlock();
        first.Unlock();
    }).join();
    EXPECT_TRUE(taken);
}
