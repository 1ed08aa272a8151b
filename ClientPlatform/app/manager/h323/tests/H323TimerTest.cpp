/*
 * Checks the fixed pool of timer slots that H.323 code uses on top of the message bus timers. A
 * started timer fires as a message to the pool's destination listener, and whoever receives it
 * must hand its type id to OnTimeout, which runs the callback. Run plays both parts: it steps the
 * bus timers and passes on what the listener recorded. Callbacks note the user's timer id in
 * g_fired, which the tests compare.
 */
#include "manager/h323/H323Timer.h"

#include "manager/message/CoreMsgManager.h"
#include "manager/message/TimerManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using H323::CH323Timer;
using H323::SH323TimerSlot;

// Global because the callbacks are plain functions that get only the slot; SetUp empties it for
// each test.
std::vector<int> g_fired;

void Record(SH323TimerSlot* slot)
{
    g_fired.push_back(slot->userTimerId);
}
// Does nothing when run. Its use is to be a second callback, since the pool finds timers to extend
// or cancel by their callback.
void Other(SH323TimerSlot*) {}

// The timer thread is stopped so that the test steps its 100 ms passes; the
// fired timer messages land in a recording listener, as at the RAS client's.
class H323TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fired.clear();
        m_timers.Stop();
        GetMessageManager()->AddMessageListener(&m_listener);
        m_pool.SetDestinationListenerId(m_listener.GetListenerId());
    }
    // The timer manager belongs to the message manager and outlives the fixture, so its thread is
    // started again. The listener is taken off the bus before it is destroyed with the fixture.
    void TearDown() override
    {
        GetMessageManager()->UnregisterListener(m_listener.GetListenerId());
        m_timers.StartThread();
    }
    // Runs `passes` timer passes and hands every fired timer to the pool.
    void Run(int passes)
    {
        for (int i = 0; i < passes; ++i) {
            m_timers.RunPass();
            // The listener returns all messages recorded so far; m_delivered skips those handed
            // over in earlier passes, so that none reaches OnTimeout twice.
            const auto messages = m_listener.Messages();
            for (size_t k = m_delivered; k < messages.size(); ++k)
                m_pool.OnTimeout(messages[k]->typeId);
            m_delivered = messages.size();
        }
    }

    CTimerManager& m_timers = GetMessageManager()->GetTimerManager();
    bustest::CRecordingListener m_listener;
    size_t m_delivered = 0;
    CH323Timer m_pool;
};

TEST_F(H323TimerTest, TwentySlotsThenFailure)
{
    std::vector<SH323TimerSlot*> handles(CH323Timer::kSlotCount);
    for (int i = 0; i < CH323Timer::kSlotCount; ++i)
        ASSERT_EQ(0, m_pool.startTimer(i + 1, &handles[i], nullptr, 5, Record)) << i;
    SH323TimerSlot* extra = nullptr;
    EXPECT_EQ(5, m_pool.startTimer(99, &extra, nullptr, 5, Record));
    // The freed slot goes to the next start, so after a cancel the old handle may point to
    // somebody else's timer.
    EXPECT_EQ(0, m_pool.cancelTimer(handles[3]));
    EXPECT_EQ(0, m_pool.startTimer(99, &extra, nullptr, 5, Record));
    EXPECT_EQ(handles[3], extra);
    EXPECT_EQ(5, m_pool.cancelTimer(nullptr));
}

TEST_F(H323TimerTest, NoDestinationAndZeroSeconds)
{
    CH323Timer unset;
    SH323TimerSlot* handle = nullptr;
    LogCapture log;
    EXPECT_EQ(5, unset.startTimer(1, &handle, nullptr, 1, Record));
    EXPECT_TRUE(log.Contains("CH323Timer::startTimer: QueueId not available. Failed to set timer."));

    SH323TimerSlot* first = nullptr;
    SH323TimerSlot* second = nullptr;
    // Zero seconds succeeds but does not occupy the slot, which the next start then gets. seconds
    // is likewise 0 after a timer has fired or been cancelled.
    ASSERT_EQ(0, m_pool.startTimer(1, &first, nullptr, 0, Record));
    ASSERT_EQ(0, m_pool.startTimer(2, &second, nullptr, 1, Record));
    EXPECT_EQ(first, second);
}

TEST_F(H323TimerTest, FiresOnceWithItsObjectAndNotAfterCancel)
{
    int object = 0;
    SH323TimerSlot* fires = nullptr;
    SH323TimerSlot* cancelled = nullptr;
    ASSERT_EQ(0, m_pool.startTimer(7, &fires, &object, 1, Record));
    ASSERT_EQ(0, m_pool.startTimer(8, &cancelled, &object, 1, Record));
    EXPECT_EQ(&object, fires->userObject);
    m_pool.cancelTimer(cancelled);
    // Nine passes are 0.9 s, just short of the one-second time-out; two more go past it.
    Run(9);
    EXPECT_TRUE(g_fired.empty());
    Run(2);
    EXPECT_EQ(std::vector<int>{7}, g_fired);
    EXPECT_EQ(0, fires->seconds);
    // A late copy of the fired message runs nothing.
    m_pool.OnTimeout(CH323Timer::kFirstBusTimerId);
    EXPECT_EQ(std::vector<int>{7}, g_fired);

    LogCapture log;
    m_pool.OnTimeout(3);
    EXPECT_TRUE(log.Contains("CH323Timer::OnTimeout: timerId: 3 not found"));
}

// A RAS client made again has a listener of its own: the slots used for
// the first one take the new destination.
TEST_F(H323TimerTest, ANewDestinationTakesTheSlotsUsedBefore)
{
    SH323TimerSlot* handle = nullptr;
    ASSERT_EQ(0, m_pool.startTimer(7, &handle, nullptr, 1, Record));
    Run(11);
    ASSERT_EQ(std::vector<int>{7}, g_fired);

    bustest::CRecordingListener next;
    GetMessageManager()->AddMessageListener(&next);
    m_pool.SetDestinationListenerId(next.GetListenerId());
    ASSERT_EQ(0, m_pool.startTimer(9, &handle, nullptr, 1, Record));
    // Steps the timers directly, because Run reads only the fixture's listener. A slot that kept
    // its first destination would leave next without a message.
    for (int i = 0; i < 11; ++i)
        m_timers.RunPass();
    EXPECT_EQ(next.Messages().size(), 1u);
    GetMessageManager()->UnregisterListener(next.GetListenerId());
}

TEST_F(H323TimerTest, ExtendUsesTheWholeTimeOut)
{
    SH323TimerSlot* handle = nullptr;
    ASSERT_EQ(0, m_pool.startTimer(4, &handle, nullptr, 1, Record));
    // extendTimer takes milliseconds, startTimer seconds. 70000 does not fit in 16 bits: cut to
    // 4464 ms, the timer would fire within the 50 passes below.
    m_pool.extendTimer(70000, Record);
    EXPECT_EQ(70000u, handle->timer.GetTimeout());
    EXPECT_EQ(70, handle->seconds);
    Run(50);
    EXPECT_TRUE(g_fired.empty()) << "fired after 5 s of a 70 s time-out";
    {
        LogCapture log;
        m_pool.extendTimer(1000, Other);
        EXPECT_TRUE(log.Contains("No active timer to extend"));
    }

    // Below a second the running timer keeps its slot.
    m_pool.extendTimer(500, Record);
    // 500 ms is 0 in whole seconds, the same value an idle slot holds, yet the slot must not be
    // given to this start.
    SH323TimerSlot* next = nullptr;
    ASSERT_EQ(0, m_pool.startTimer(5, &next, nullptr, 1, Other));
    EXPECT_NE(handle, next);
    Run(5);
    EXPECT_EQ(std::vector<int>{4}, g_fired);

    m_pool.cancelTimersOf(Other);
    EXPECT_EQ(0, next->seconds);
}

} // namespace
