/*
 * Runs a real listener against the process-wide event and data managers: handlers are registered
 * by event type, Start opens a queue and its loop thread, and puts from the test thread come out
 * in a recording handler. Since delivery happens on another thread, the tests poll with WaitUntil
 * before they compare events. The managers must be up before Start and the listener stopped before
 * they go down, which the fixture takes care of. The last test does without the fixture to see
 * Start fail.
 */
#include "sipua/events/AppEventListener.h"
#include "sipua/events/AppEventHandler.h"
#include "sipua/events/ManagerFunctions.h"

#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using TestThreads::WaitUntil;

namespace {

constexpr uint32_t kListenerOk = 0x01000000u;

// Keeps each event it is handed as "NAME:payload"; an optional hook runs on
// the loop thread before the event is kept.
class CRecordingHandler : public CAppEventHandler {
public:
    // The hook runs before the lock is taken, so a blocked hook does not block Events() on the
    // test thread. The event is counted only after the hook has returned, so a test that sees the
    // count knows the hook is done.
    int32_t Dispatch(const char* name, int32_t eventType, const char* payload, int32_t length) override
    {
        if (m_hook)
            m_hook(name);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::string(name) + ":" + std::string(payload, static_cast<size_t>(length)));
        return CAppEventHandler::Dispatch(name, eventType, payload, length);
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    size_t Count() { return Events().size(); }

    std::function<void(const char*)> m_hook;

private:
    std::mutex m_mutex;
    std::vector<std::string> m_events;
};

// Text payloads as the producers put them: with their terminating NUL.
void PutText(int32_t ownerId, const char* name, int32_t type, const std::string& payload)
{
    EventMgr_PutEvent(ownerId, name, type, payload.c_str(), static_cast<int32_t>(payload.size() + 1));
}

// A one-character string is built because appending the literal "\0" would add nothing: it reads
// as an empty C string.
std::string WithNul(const std::string& payload)
{
    return payload + std::string(1, '\0');
}

class AppEventListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DataMgr_Init(0), kListenerOk);
        ASSERT_EQ(EventMgr_Init(0), kListenerOk);
    }
    // The reverse of SetUp: the loop must end while the event manager it reads from still exists,
    // and the event manager goes before the data manager that holds its payloads. Stop also
    // answers 1 for a listener that was not started or has already stopped.
    void TearDown() override
    {
        EXPECT_EQ(m_listener.Stop(), 1);
        EXPECT_EQ(EventMgr_Shutdown(0), kListenerOk);
        EXPECT_EQ(DataMgr_Shutdown(0), kListenerOk);
    }

    // The handlers are declared later and so destroyed first; the listener keeps pointers to them,
    // so its loop has to be over by the end of TearDown.
    CAppEventListener m_listener;
    CRecordingHandler m_lines;
    CRecordingHandler m_timers;
};

} // namespace

TEST_F(AppEventListenerTest, RegistrationRules)
{
    const int32_t lineTypes[] = {3002, 10203};
    const int32_t overlapping[] = {500, 10203};
    const int32_t timerTypes[] = {400};
    EXPECT_EQ(m_listener.Start(), 0) << "nothing registered";
    // A count of 0, a null type list and a null handler are each refused, and none of them blocks
    // the valid registration that follows.
    EXPECT_EQ(m_listener.RegisterHandler(7, lineTypes, 0, &m_lines), 0);
    EXPECT_EQ(m_listener.RegisterHandler(7, nullptr, 2, &m_lines), 0);
    EXPECT_EQ(m_listener.RegisterHandler(7, lineTypes, 2, nullptr), 0);
    EXPECT_EQ(m_listener.RegisterHandler(7, lineTypes, 2, &m_lines), 1);
    // One type already taken, 10203, is enough to refuse the call, although 500 is free.
    EXPECT_EQ(m_listener.RegisterHandler(7, overlapping, 2, &m_timers), 0);
    EXPECT_EQ(m_listener.RegisterHandler(7, timerTypes, 1, &m_timers), 1);
    ASSERT_EQ(m_listener.Start(), 1);
    EXPECT_EQ(m_listener.Start(), 1);
    // Registrations made while the loop runs would never see an event.
    const int32_t late[] = {600};
    EXPECT_EQ(m_listener.RegisterHandler(7, late, 1, &m_timers), 0);
}

TEST_F(AppEventListenerTest, EventsReachTheHandlerOfTheirType)
{
    const int32_t lineTypes[] = {3002};
    const int32_t timerTypes[] = {400};
    ASSERT_EQ(m_listener.RegisterHandler(7, lineTypes, 1, &m_lines), 1);
    ASSERT_EQ(m_listener.RegisterHandler(7, timerTypes, 1, &m_timers), 1);
    ASSERT_EQ(m_listener.Start(), 1);

    PutText(7, "REMOTE_ALERT", 3002, "lineSetName=a&lineNumber=1");
    EventMgr_PutEvent(7, "NO_PAYLOAD", 3002, nullptr, 0);
    PutText(8, "OTHER_OWNER", 3002, "x");
    PutText(7, "TIMER", 400, "t");
    PutText(7, "REMOTE_CONNECT", 3002, "lineSetName=a&lineNumber=1");
    // Exactly two line events are expected from four puts of type 3002: the one without a payload
    // is not dispatched, and the one for owner 8 finds no queue here. REMOTE_CONNECT is put last,
    // so its arrival shows that the others were passed over.
    ASSERT_TRUE(WaitUntil([&] { return m_lines.Count() == 2 && m_timers.Count() == 1; }));
    EXPECT_EQ(m_lines.Events(), (std::vector<std::string>{"REMOTE_ALERT:" + WithNul("lineSetName=a&lineNumber=1"),
                                                          "REMOTE_CONNECT:" + WithNul("lineSetName=a&lineNumber=1")}));
    EXPECT_EQ(m_timers.Events(), std::vector<std::string>{"TIMER:" + WithNul("t")});
}

TEST_F(AppEventListenerTest, StopEndsTheLoopOnce)
{
    LogCapture log;
    const int32_t types[] = {3002};
    ASSERT_EQ(m_listener.RegisterHandler(7, types, 1, &m_lines), 1);
    ASSERT_EQ(m_listener.Start(), 1);
    EXPECT_EQ(m_listener.Stop(), 1);
    // The exit line is expected as soon as Stop returns, so a Stop from outside the loop has to
    // wait for the loop to end.
    EXPECT_TRUE(log.Contains("CAppEventListener::RunEventLoop exited")) << log.Text();
    EXPECT_EQ(m_listener.Stop(), 1);
    // Its queue is gone with its bin.
    int32_t id = 0;
    // With 0 seconds the event is put at once and the put's own result comes back; 0x46000006
    // means that no queue takes this type.
    EXPECT_EQ(EventMgr_PutTimedEvent(7, "E", 3002, nullptr, 0, 0, &id), 0x46000006u);
}

// The loop takes one event and blocks in its handler; 128 more fill the
// queue and the next one is lost, with an error line naming it.
TEST_F(AppEventListenerTest, FullQueueLosesTheEventAndSaysSo)
{
    LogCapture log;
    std::mutex gateMutex;
    std::condition_variable gateOpened;
    bool open = false;
    std::atomic<bool> entered{false};
    m_lines.m_hook = [&](const char* name) {
        if (std::string(name) != "FIRST")
            return;
        entered = true;
        std::unique_lock<std::mutex> lock(gateMutex);
        gateOpened.wait(lock, [&] { return open; });
    };
    const int32_t types[] = {3002};
    ASSERT_EQ(m_listener.RegisterHandler(7, types, 1, &m_lines), 1);
    ASSERT_EQ(m_listener.Start(), 1);
    PutText(7, "FIRST", 3002, "1");
    // FIRST must have left the queue before the filling starts. If it still held a place, the last
    // QUEUED event would be the one lost instead of OVERFLOW_EVENT.
    ASSERT_TRUE(WaitUntil([&] { return entered.load(); }));
    for (int i = 0; i < CAppEventListener::kQueueCapacity; ++i)
        PutText(7, "QUEUED", 3002, "q");
    PutText(7, "OVERFLOW_EVENT", 3002, "lost");
    {
        // The flag changes under the mutex the hook waits with, so the change cannot slip in
        // between its check and its sleep and leave the wake-up unheard.
        std::lock_guard<std::mutex> lock(gateMutex);
        open = true;
    }
    gateOpened.notify_all();
    // FIRST plus the full queue: 1 + 128 = 129 events.
    ASSERT_TRUE(WaitUntil([&] { return m_lines.Count() == 1 + CAppEventListener::kQueueCapacity; }));
    // Anything still on its way would come before this one.
    PutText(7, "LAST", 3002, "z");
    ASSERT_TRUE(WaitUntil([&] { return m_lines.Count() == 1 + CAppEventListener::kQueueCapacity + 1; }));
    const std::vector<std::string> events = m_lines.Events();
    EXPECT_EQ(events.back(), "LAST:" + WithNul("z"));
    for (const std::string& event : events)
        EXPECT_EQ(event.find("OVERFLOW_EVENT"), std::string::npos);
    EXPECT_TRUE(log.Contains("ERR")) << log.Text();
    EXPECT_TRUE(log.Contains("CEventManager::PutEvent <OVERFLOW_EVENT> -> Event queue full, event lost"));
    // Its payload was freed with it: every stored tuple was read.
    int32_t length = 0;
    // The test puts 1 + 128 + 1 + 1 = 131 payloads, counting the lost one and LAST.
    for (int32_t id = 1; id <= 131; ++id)
        EXPECT_EQ(DataMgr_GetDataTupleLength(id, &length), 0x47000005u) << id;
}

// A handler may stop its own listener: the loop ends once the handler
// returns, and nothing waits for itself.
TEST_F(AppEventListenerTest, HandlerMayStopItsListener)
{
    // This Stop runs on the loop thread itself, where joining that thread would deadlock.
    m_lines.m_hook = [&](const char*) { EXPECT_EQ(m_listener.Stop(), 1); };
    const int32_t types[] = {3002};
    ASSERT_EQ(m_listener.RegisterHandler(7, types, 1, &m_lines), 1);
    ASSERT_EQ(m_listener.Start(), 1);
    PutText(7, "STOP", 3002, "s");
    ASSERT_TRUE(WaitUntil([&] { return m_lines.Count() == 1; }));
    int32_t id = 0;
    // The queue goes only after the handler has returned, at a moment the test cannot know, so the
    // put is repeated until it is refused. Earlier tries may still land in the queue; they carry
    // no payload and are not dispatched.
    ASSERT_TRUE(WaitUntil([&] { return EventMgr_PutTimedEvent(7, "E", 3002, nullptr, 0, 0, &id) == 0x46000006u; }));
}

// A plain TEST, because the fixture's SetUp would start the managers. Registration works without
// them; only Start needs the event manager.
TEST(AppEventListenerStart, FailsWithoutTheEventManager)
{
    LogCapture log;
    CAppEventListener listener;
    CRecordingHandler handler;
    const int32_t types[] = {3002};
    ASSERT_EQ(listener.RegisterHandler(7, types, 1, &handler), 1);
    EXPECT_EQ(listener.Start(), 0);
    EXPECT_TRUE(log.Contains("CAppEventDispatcher::EventLoop")) << log.Text();
    EXPECT_TRUE(log.Contains("; exiting"));
    EXPECT_EQ(listener.Stop(), 1);
}
