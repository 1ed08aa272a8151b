// The call ender: what it is handed is let go on its own thread, in order,
// after its hold, while the caller goes on; a stop lets go of everything
// handed in before it at once and ends the thread, also when its wait runs
// out.
#include "media/wrtc/CallEnder.h"
#include "testing/LogCapture.h"
#include "testing/OsThreads.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using WEQMedia::CCallEnder;

namespace {

constexpr char kEnderThread[] = "tWRTCCallEnder";

// Stand-ins for calls: each notes the thread and the order its end ran in;
// a gated one ends only once the gate opens.
class CEnds {
public:
    std::shared_ptr<void> Call(int id, std::shared_future<void> gate = {})
    {
        return std::shared_ptr<void>(new int(id), [this, gate](void* call) {
            if (gate.valid())
                gate.wait();
            std::lock_guard<std::mutex> hold(m_lock);
            m_ended.push_back(*static_cast<int*>(call));
            m_threads.push_back(std::this_thread::get_id());
            delete static_cast<int*>(call);
        });
    }
    std::vector<int> Ended() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_ended;
    }
    std::vector<std::thread::id> Threads() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_threads;
    }
    bool AwaitEnded(size_t count) const
    {
        return TestThreads::WaitUntil([&] { return Ended().size() >= count; });
    }

private:
    mutable std::mutex m_lock;
    std::vector<int> m_ended;
    std::vector<std::thread::id> m_threads;
};

} // namespace

TEST(CallEnderTest, EndsHandedCallsInOrderOnItsThreadWhileTheCallerGoesOn)
{
    CEnds ends;
    std::promise<void> open;
    {
        CCallEnder ender;
        ASSERT_TRUE(ender.Start());
        EXPECT_EQ(TestThreads::CountOsThreadsNamed(kEnderThread), 1);
        // The first end is held up: the hand-overs return all the same.
        ender.Hand(ends.Call(1, open.get_future().share()));
        ender.Hand(ends.Call(2));
        ender.Hand(ends.Call(3));
        EXPECT_TRUE(ends.Ended().empty());
        open.set_value();
        ASSERT_TRUE(ends.AwaitEnded(3));
        EXPECT_EQ(ends.Ended(), (std::vector<int>{1, 2, 3}));
        for (const std::thread::id thread : ends.Threads())
            EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(ends.Threads()[0], ends.Threads()[2]);
    }
    EXPECT_TRUE(TestThreads::NoOsThreadsNamed({kEnderThread}));
}

TEST(CallEnderTest, StopEndsWhatWasHandedInAndLaterCallsEndOnTheCaller)
{
    CEnds ends;
    CCallEnder ender;
    ASSERT_TRUE(ender.Start());
    for (int id = 1; id <= 3; ++id)
        ender.Hand(ends.Call(id));
    EXPECT_TRUE(ender.Stop(CCallEnder::kStopWaitMs));
    EXPECT_EQ(ends.Ended(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(TestThreads::NoOsThreadsNamed({kEnderThread}));
    // Without its thread (and likewise before Start) a call ends at once,
    // on the caller's thread.
    ender.Hand(ends.Call(4));
    ASSERT_EQ(ends.Ended().size(), 4u);
    EXPECT_EQ(ends.Threads()[3], std::this_thread::get_id());
}

TEST(CallEnderTest, HeldCallsGoAfterTheHoldOrAtOnceWithTheStop)
{
    CEnds ends;
    {
        CCallEnder ender;
        ASSERT_TRUE(ender.Start(std::chrono::milliseconds(20)));
        ender.Hand(ends.Call(1));
        ASSERT_TRUE(ends.AwaitEnded(1));
    }
    CCallEnder ender;
    ASSERT_TRUE(ender.Start(std::chrono::hours(1)));
    ender.Hand(ends.Call(2));
    ender.Hand(ends.Call(3));
    EXPECT_EQ(ends.Ended(), (std::vector<int>{1}));
    EXPECT_TRUE(ender.Stop(CCallEnder::kStopWaitMs));
    EXPECT_EQ(ends.Ended(), (std::vector<int>{1, 2, 3}));
}

TEST(CallEnderTest, HeldCallsGoWhenTold)
{
    CEnds ends;
    CCallEnder ender;
    ASSERT_TRUE(ender.Start(std::chrono::hours(1)));
    ender.Hand(ends.Call(1));
    ender.Hand(ends.Call(2));
    ender.EndHeldCalls();
    ASSERT_TRUE(ends.AwaitEnded(2));
    EXPECT_NE(ends.Threads()[0], std::this_thread::get_id());
    // One handed in later keeps its hold.
    ender.Hand(ends.Call(3));
    EXPECT_EQ(ends.Ended(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(ender.Stop(CCallEnder::kStopWaitMs));
    EXPECT_EQ(ends.Ended(), (std::vector<int>{1, 2, 3}));
}

TEST(CallEnderTest, StopThatRunsOutOfTimeWritesAnErrorAndLeavesTheCallsToTheThread)
{
    LogCapture log;
    CEnds ends;
    std::promise<void> open;
    CCallEnder ender;
    ASSERT_TRUE(ender.Start());
    ender.Hand(ends.Call(1, open.get_future().share()));
    ender.Hand(ends.Call(2));
    EXPECT_FALSE(ender.Stop(50));
    EXPECT_NE(log.Text().find("ERR"), std::string::npos);
    EXPECT_TRUE(ends.Ended().empty());
    // The thread still holds the queue: it ends both once the gate opens.
    open.set_value();
    ASSERT_TRUE(ends.AwaitEnded(2));
    EXPECT_EQ(ends.Ended(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(TestThreads::NoOsThreadsNamed({kEnderThread}));
}
