#include "BusTestSupport.h"
#include "testing/OsThreads.h"

#include "manager/message/CoreMsgManager.h"
#include "manager/message/TimerEvent.h"
#include "manager/message/TimerMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using bustest::CBlockingObserver;
using bustest::CRecordingListener;
using bustest::CRecordingObserver;
using bustest::WaitUntil;

// Stops the timer thread so that the test steps the 100 ms passes itself;
// fired timers land synchronously in a recording listener.
class Timers : public ::testing::Test {
protected:
    void SetUp() override
    {
        timers.Stop();
        GetMessageManager()->AddMessageListener(&listener);
    }
    void TearDown() override
    {
        GetMessageManager()->UnregisterListener(listener.GetListenerId());
        timers.StartThread();
    }

    void Init(Msg::CTimerMessage& timer, int timerId, unsigned timeout, bool periodic = false)
    {
        timer.Init(timerId, listener.GetListenerId(), timeout, L"test timer", -2);
        timer.SetPeriodic(periodic);
    }
    // Steps passes until the listener holds `count` fired timers; returns the
    // number of passes taken, or -1 after `limit` passes.
    int PassesUntilFired(size_t count, int limit = 50)
    {
        for (int pass = 1; pass <= limit; ++pass) {
            timers.RunPass();
            if (listener.Count() >= count)
                return pass;
        }
        return -1;
    }
    int FiredId(size_t index) const { return listener.Messages().at(index)->typeId; }

    CTimerManager& timers = GetMessageManager()->GetTimerManager();
    CRecordingListener listener;
};

TEST_F(Timers, OneShotFiresAtThePassThatUsesUpItsTimeOut)
{
    const struct {
        unsigned timeout;
        int passes;
    } cases[] = {{100, 1}, {150, 2}, {200, 2}, {201, 3}, {1000, 10}};
    for (const auto& c : cases) {
        listener.Clear();
        Msg::CTimerMessage timer;
        Init(timer, 5, c.timeout);
        ASSERT_TRUE(timer.Start());
        EXPECT_EQ(c.passes, PassesUntilFired(1)) << c.timeout;
        EXPECT_EQ(5, FiredId(0));
        EXPECT_EQ(18, listener.Messages()[0]->category);
        EXPECT_TRUE(timer.IsStarted());
        EXPECT_FALSE(timer.IsActive());
        EXPECT_EQ(-1, PassesUntilFired(2, 12)) << "a one-shot timer fires once";
        ASSERT_TRUE(timer.Start());
        EXPECT_TRUE(timer.IsActive());
    }
}

TEST_F(Timers, StartIsRefusedWithoutListenerOrBelowTheMinimum)
{
    Msg::CTimerMessage timer;
    Init(timer, 5, 99);
    EXPECT_FALSE(timer.Start());
    for (int listenerId : {-1, 0}) {
        timer.Init(5, listenerId, 100, L"t", -2);
        EXPECT_FALSE(timer.Start());
        EXPECT_FALSE(timer.IsStarted());
        EXPECT_FALSE(timer.IsActive());
    }
    EXPECT_EQ(100u, timer.GetMinimumTimeout());
}

TEST_F(Timers, PeriodicTimerReloadsUntilStopped)
{
    Msg::CTimerMessage timer;
    Init(timer, 6, 1000, true);
    ASSERT_TRUE(timer.Start());
    EXPECT_EQ(10, PassesUntilFired(1));
    EXPECT_EQ(10, PassesUntilFired(2));
    EXPECT_EQ(10, PassesUntilFired(3));
    EXPECT_TRUE(timer.Stop());
    EXPECT_FALSE(timer.IsStarted());
    EXPECT_EQ(-1, PassesUntilFired(4, 30));
}

TEST_F(Timers, TimersExpiringInOnePassArriveNewestFirst)
{
    Msg::CTimerMessage older, newer;
    Init(older, 1, 200);
    Init(newer, 2, 150);
    ASSERT_TRUE(older.Start());
    ASSERT_TRUE(newer.Start());
    EXPECT_EQ(2, PassesUntilFired(2));
    EXPECT_EQ(2, FiredId(0));
    EXPECT_EQ(1, FiredId(1));
}

TEST_F(Timers, PauseKeepsTheRemainingTimeAndResumeReloadsWithIt)
{
    Msg::CTimerMessage timer;
    Init(timer, 7, 1000, true);
    EXPECT_FALSE(timer.Pause());
    ASSERT_TRUE(timer.Start());
    for (int i = 0; i < 3; ++i)
        timers.RunPass();
    ASSERT_TRUE(timer.Pause());
    EXPECT_FALSE(timer.IsStarted());
    EXPECT_EQ(-1, PassesUntilFired(1, 12));
    ASSERT_TRUE(timer.Resume());
    EXPECT_FALSE(timer.Resume());
    EXPECT_EQ(7, PassesUntilFired(1));
    EXPECT_EQ(7, PassesUntilFired(2));

    // Resuming a timer that was never paused starts it.
    Msg::CTimerMessage fresh;
    Init(fresh, 8, 300);
    ASSERT_TRUE(fresh.Resume());
    EXPECT_EQ(3, PassesUntilFired(3));
    EXPECT_EQ(8, FiredId(2));
}

TEST_F(Timers, CopiesNeverOwnTheTimer)
{
    auto owner = std::make_unique<Msg::CTimerMessage>();
    Init(*owner, 9, 200, true);
    ASSERT_TRUE(owner->Start());
    ASSERT_EQ(2, PassesUntilFired(1));

    // Destroying a received copy leaves the timer armed.
    listener.Clear();
    ASSERT_EQ(2, PassesUntilFired(1));

    // Stopping a received copy disarms the owner's timer...
    auto* copy = static_cast<Msg::CTimerMessage*>(listener.Messages()[0].get());
    EXPECT_TRUE(copy->IsActive());
    EXPECT_TRUE(copy->Stop());
    EXPECT_FALSE(owner->IsActive());
    EXPECT_EQ(-1, PassesUntilFired(2, 5));

    // ...but a stale copy leaves a re-armed timer alone.
    Msg::MessagePtr stale(owner->Clone());
    ASSERT_TRUE(owner->Restart());
    EXPECT_FALSE(static_cast<Msg::CTimerMessage*>(stale.get())->IsActive());
    static_cast<Msg::CTimerMessage*>(stale.get())->Stop();
    EXPECT_TRUE(owner->IsActive());
    EXPECT_EQ(2, PassesUntilFired(2));

    // Once the owner is gone, the timer never fires again; its copies may
    // still be stopped safely.
    owner.reset();
    EXPECT_EQ(-1, PassesUntilFired(3, 5));
    static_cast<Msg::CTimerMessage*>(listener.Messages()[1].get())->Stop();
}

TEST_F(Timers, CallbackTimersRunOnTheListenerThreadInsteadOfTheObservers)
{
    CRecordingObserver observer;
    CMessageListener target;
    target.AddObserver(&observer);
    ASSERT_EQ(0, target.Start());

    std::atomic<int> calls{0};
    std::atomic<bool> onTestThread{false};
    const std::thread::id testThread = std::this_thread::get_id();
    Msg::CTimerMessage timer;
    timer.InitCallback([&] {
        onTestThread = std::this_thread::get_id() == testThread;
        ++calls;
    }, target.GetListenerId(), 100, L"callback", -2);
    ASSERT_TRUE(timer.Start());
    timers.RunPass();
    ASSERT_TRUE(WaitUntil([&] { return calls == 1; }));
    EXPECT_FALSE(onTestThread);

    // With a timer id of its own the fired timer goes to the observers.
    timer.Init(11, target.GetListenerId(), 100, L"callback", -2);
    ASSERT_TRUE(timer.Start());
    timers.RunPass();
    ASSERT_TRUE(observer.WaitForCount(1));
    EXPECT_EQ(11, observer.Messages()[0]->typeId);
    EXPECT_EQ(1, calls);
    target.Stop();
}

TEST_F(Timers, CallbackOfADestroyedOwnerNeverRuns)
{
    CBlockingObserver blocker;
    CMessageListener target;
    target.AddObserver(&blocker);
    ASSERT_EQ(0, target.Start());

    auto counter = std::make_shared<int>(0);
    auto owner = std::make_unique<Msg::CTimerMessage>();
    int* count = counter.get();
    owner->InitCallback([count] { ++*count; }, target.GetListenerId(), 100, L"cb", -2);
    ASSERT_TRUE(owner->Start());

    // The listener is busy while the timer fires, so the copy waits in its queue.
    auto event = std::make_shared<Msg::CBaseMessage>();
    GetMessageManager()->PutMessage(event, target.GetListenerId());
    ASSERT_TRUE(blocker.entered.Wait());
    timers.RunPass();
    owner.reset();
    GetMessageManager()->PutMessage(event, target.GetListenerId());
    blocker.release.Open();
    // The second event comes after the timer copy in the queue.
    ASSERT_TRUE(blocker.WaitForCount(2));
    target.Stop();
    EXPECT_EQ(0, *counter);
}

// The thread sleeps until a timer is due: idle, or with a timer far ahead,
// it does not wake; an earlier timer armed meanwhile still fires on time,
// periodic ones keep firing, and a timer taken out reports the time it had
// left.
TEST(TimerManager, TheThreadWakesOnlyWhenATimerIsDue)
{
    struct CCountingManager : IMessageManager {
        bool PutMessage(const Msg::MessagePtr& message, int) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++fired[message->typeId];
            return true;
        }
        bool SendMessage(const Msg::CBaseMessage*, int) override { return true; }
        bool SendToSender(const Msg::CBaseMessage*) override { return true; }
        int Fired(int id)
        {
            std::lock_guard<std::mutex> lock(mutex);
            return fired[id];
        }
        std::mutex mutex;
        std::map<int, int> fired;
    } manager;
    const auto wakes = [] { return TestThreads::WakeUpsOfThreadsNamed("tIdleTimers"); };
    const auto idle = std::chrono::milliseconds(600);
    CTimerManager timers;
    timers.SetName(L"tIdleTimers");
    timers.SetMessageManager(&manager);
    ASSERT_EQ(0, timers.StartThread());
    ASSERT_TRUE(WaitUntil([&] { return TestThreads::CountOsThreadsNamed("tIdleTimers") == 1; }));
    // A thread just started may still wait for a lock or two on its way to
    // its first wait: it is watched once it kept still for a moment.
    long before = -1;
    ASSERT_TRUE(WaitUntil([&] {
        const long seen = wakes();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        before = wakes();
        return before == seen;
    }));
    std::this_thread::sleep_for(idle);
    EXPECT_LE(wakes() - before, 1);

    Msg::CTimerMessage far, near, periodic;
    far.Init(1, 0, 60000, L"far", -2);
    near.Init(2, 0, 300, L"near", -2);
    periodic.Init(3, 0, 200, L"periodic", -2);
    Msg::CTimerEvent farRecord(&far, 60000, 0, false, L"far");
    Msg::CTimerEvent nearRecord(&near, 300, 0, false, L"near");
    Msg::CTimerEvent periodicRecord(&periodic, 200, 0, true, L"periodic");
    ASSERT_TRUE(timers.AddTimer(&farRecord));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto armed = std::chrono::steady_clock::now();
    ASSERT_TRUE(timers.AddTimer(&nearRecord));
    ASSERT_TRUE(WaitUntil([&] { return manager.Fired(2) == 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - armed, std::chrono::milliseconds(200));
    ASSERT_TRUE(timers.AddTimer(&periodicRecord));
    ASSERT_TRUE(WaitUntil([&] { return manager.Fired(3) >= 3; }));
    ASSERT_TRUE(timers.RemoveTimer(&periodicRecord));

    before = wakes();
    std::this_thread::sleep_for(idle);
    EXPECT_LE(wakes() - before, 1);
    ASSERT_TRUE(timers.RemoveTimer(&farRecord));
    EXPECT_LE(farRecord.remaining, 60000 - 1000);
    EXPECT_GT(farRecord.remaining, 60000 - 30000);
    EXPECT_EQ(0, manager.Fired(1));
    EXPECT_EQ(1, manager.Fired(2));
}

TEST(TimerManager, DestructionDoesNotWaitForeverForAPassThatOutlivesTheStop)
{
    // Posts block until the test lets them go.
    struct CBlockingManager : IMessageManager {
        bool PutMessage(const Msg::MessagePtr&, int) override
        {
            entered.Open();
            return release.Wait(std::chrono::seconds(60));
        }
        bool SendMessage(const Msg::CBaseMessage*, int) override { return true; }
        bool SendToSender(const Msg::CBaseMessage*) override { return true; }
        bustest::CLatch entered;
        bustest::CLatch release;
    } blocking;
    bustest::CLogCapture log;
    Msg::CTimerMessage timer;  // never started: the record below is armed by hand
    Msg::CTimerEvent record(&timer, CTimerManager::PASS_MS, 1, false, L"blocking");
    auto* timers = new CTimerManager();
    timers->SetName(L"tBlockedTimers");
    timers->SetMessageManager(&blocking);
    ASSERT_TRUE(timers->AddTimer(&record));
    ASSERT_EQ(0, timers->StartThread());
    ASSERT_TRUE(blocking.entered.Wait());

    // The stop times out; the destructor then returns all the same.
    bustest::CLatch destroyed;
    std::thread destroyer([&] {
        delete timers;
        destroyed.Open();
    });
    const bool returned = destroyed.Wait(std::chrono::seconds(20));
    blocking.release.Open();
    destroyer.join();
    EXPECT_TRUE(returned);
    // The thread finishes its pass on its own and ends.
    EXPECT_TRUE(WaitUntil([&] {
        return log.Find(Utils::LOG_DEBUG, "tBlockedTimers: Exiting the thread.") >= 0;
    }));
}

} // namespace
