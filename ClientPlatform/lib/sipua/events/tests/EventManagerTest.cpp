#include "sipua/events/EventManager.h"
#include "sipua/events/EventQueue.h"
#include "sipua/events/ManagerFunctions.h"

#include "testing/LogCapture.h"
#include "testing/OsThreads.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using TestThreads::WaitUntil;

namespace {

constexpr uint32_t kOk = 0x01000000u;
constexpr int32_t kType = 3002;

// True when one line of the log holds both texts.
bool LogLineHas(const LogCapture& log, const std::string& first, const std::string& second)
{
    const std::string text = log.Text();
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(first) != std::string::npos && line.find(second) != std::string::npos)
            return true;
        start = end + 1;
    }
    return false;
}

// An event manager whose timer passes the test runs by hand, over the
// process's data manager.
class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DataMgr_Init(0), kOk);
        ASSERT_EQ(m_manager.Init(0), kOk);
        m_manager.SetRunning();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_manager.Shutdown(0), kOk);
        EXPECT_EQ(DataMgr_Shutdown(0), kOk);
    }

    SEventQueue* Queue(int32_t ownerId, std::vector<int32_t> types = {kType}, int32_t capacity = 0)
    {
        SEventQueue* queue = nullptr;
        EXPECT_EQ(
            m_manager.CreateEventQueue(ownerId, types.data(), static_cast<int32_t>(types.size()), capacity, &queue),
            kOk);
        return queue;
    }
    uint32_t Put(int32_t ownerId, const std::string& name, const std::string& payload = "", int32_t type = kType)
    {
        return m_manager.PutEvent(ownerId, name.c_str(), type, payload.empty() ? nullptr : payload.c_str(),
                                  payload.empty() ? 0 : static_cast<int32_t>(payload.size() + 1));
    }
    // The name of the queue's next event; the queue must hold one.
    std::string Next(SEventQueue* queue)
    {
        SEventRecord event{};
        EXPECT_EQ(m_manager.GetEvent(queue, &event), kOk);
        return event.name;
    }
    // The names of the events waiting in the queue: a marker event put to
    // every owner of the type closes the list.
    std::vector<std::string> Drain(SEventQueue* queue, int32_t type = kType)
    {
        EXPECT_EQ(Put(CEventManager::kAnyOwner, "END", "", type), kOk);
        std::vector<std::string> names;
        for (std::string name = Next(queue); name != "END"; name = Next(queue))
            names.push_back(name);
        return names;
    }
    static std::string Payload(int32_t dataId)
    {
        char buffer[CDataManager::kMaxTupleLength];
        int32_t length = sizeof buffer;
        if (DataMgr_ConsumeDataTuple(dataId, buffer, &length) != kOk)
            return "<none>";
        return std::string(buffer, static_cast<size_t>(length));
    }
    static bool TupleStored(int32_t dataId)
    {
        int32_t length = 0;
        return DataMgr_GetDataTupleLength(dataId, &length) == kOk;
    }
    // The ID the data manager gave last: IDs run on through the process.
    static int32_t LastTupleId()
    {
        int32_t id = 0;
        EXPECT_EQ(DataMgr_CreateDataTuple("probe", 5, &id), kOk);
        Payload(id);
        return id;
    }

    CEventManager m_manager{0};
};

} // namespace

TEST_F(EventManagerTest, PutNeedsANameAndAQueueOfTheType)
{
    EXPECT_EQ(Put(1, "E"), 0x46000006u);
    Queue(1);
    EXPECT_EQ(Put(1, "E", "", kType + 1), 0x46000006u);
    EXPECT_EQ(Put(1, ""), 0x46000005u);
    EXPECT_EQ(Put(1, "   "), 0x46000005u);
    EXPECT_EQ(m_manager.PutEvent(1, nullptr, kType, nullptr, 0), 0x46000005u);
    const int32_t types[] = {kType};
    SEventQueue* queue = nullptr;
    EXPECT_EQ(m_manager.CreateEventQueue(1, types, 0, 0, &queue), 0x46000006u);
    EXPECT_EQ(m_manager.CreateEventQueue(1, nullptr, 1, 0, &queue), 0x46000006u);
    EXPECT_EQ(queue, nullptr);
}

// Which queues receive an event: the owner's, those of owner -2, and every
// queue of the type when the producer puts with owner -2.
TEST_F(EventManagerTest, OwnersChooseTheReceivingQueues)
{
    struct {
        int32_t queueOwner;
        int32_t producer;
        bool delivered;
    } const cases[] = {
        {5, 5, true},
        {5, 6, false},
        {CEventManager::kAnyOwner, 6, true},
        {5, CEventManager::kAnyOwner, true},
    };
    for (const auto& c : cases) {
        SEventQueue* queue = Queue(c.queueOwner);
        EXPECT_EQ(Put(c.producer, "E"), kOk);
        EXPECT_EQ(Drain(queue), c.delivered ? std::vector<std::string>{"E"} : std::vector<std::string>{})
            << c.queueOwner << " " << c.producer;
        EXPECT_EQ(m_manager.DestroyEventQueue(queue), kOk);
    }
}

TEST_F(EventManagerTest, RecordCarriesNameTypeAndItsOwnPayload)
{
    SEventQueue* first = Queue(1, {kType, 400});
    SEventQueue* second = Queue(1, {kType});
    const std::string name70(70, 'n');
    EXPECT_EQ(Put(1, name70, "lineSetName=a&lineNumber=1"), kOk);
    for (SEventQueue* queue : {first, second}) {
        SEventRecord event{};
        ASSERT_EQ(m_manager.GetEvent(queue, &event), kOk);
        EXPECT_EQ(std::string(event.name), name70.substr(0, 63));
        EXPECT_EQ(event.eventType, kType);
        ASSERT_GT(event.dataId, 0);
        // Each queue has its own copy, terminator included.
        EXPECT_EQ(Payload(event.dataId), std::string("lineSetName=a&lineNumber=1", 27));
    }
    // Without a payload the record names no tuple.
    EXPECT_EQ(Put(1, "BARE", "", 400), kOk);
    SEventRecord event{};
    ASSERT_EQ(m_manager.GetEvent(first, &event), kOk);
    EXPECT_EQ(event.dataId, 0);
}

// A payload its consumer did not read is freed by the next take from the
// same queue, or by the queue's destruction.
TEST_F(EventManagerTest, UnreadPayloadsAreFreed)
{
    SEventQueue* queue = Queue(1);
    Put(1, "A", "a");
    Put(1, "B", "b");
    Put(1, "C", "c");
    SEventRecord event{};
    ASSERT_EQ(m_manager.GetEvent(queue, &event), kOk);
    const int32_t unread = event.dataId;
    EXPECT_TRUE(TupleStored(unread));
    ASSERT_EQ(m_manager.GetEvent(queue, &event), kOk);
    EXPECT_FALSE(TupleStored(unread));
    const int32_t taken = event.dataId;
    const int32_t waiting = taken + 1;
    EXPECT_TRUE(TupleStored(waiting));
    EXPECT_EQ(m_manager.DestroyEventQueue(queue), kOk);
    EXPECT_FALSE(TupleStored(taken));
    EXPECT_FALSE(TupleStored(waiting));
    EXPECT_EQ(m_manager.GetEvent(queue, &event), 0x46000003u);
    // Its bin went with it.
    EXPECT_EQ(Put(1, "D"), 0x46000006u);
}

TEST_F(EventManagerTest, FullQueueLosesTheEventWithItsPayloadAndSaysSo)
{
    LogCapture log;
    SEventQueue* queue = Queue(1, {kType}, 128);
    const int32_t before = LastTupleId();
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(Put(1, "FILL", "x"), kOk);
    EXPECT_EQ(Put(1, "LOST_ONE", "payload"), kOk);
    EXPECT_FALSE(TupleStored(before + 129));
    EXPECT_TRUE(TupleStored(before + 128));
    EXPECT_TRUE(LogLineHas(log, " ERR ", "LOST_ONE")) << log.Text();
    SEventRecord event{};
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(m_manager.GetEvent(queue, &event), kOk);
    EXPECT_EQ(Drain(queue), std::vector<std::string>{});
}

TEST_F(EventManagerTest, PayloadTooLargeArrivesWithoutItAndSaysSo)
{
    LogCapture log;
    SEventQueue* queue = Queue(1);
    const std::string big(CDataManager::kMaxTupleLength, 'b'); // with its NUL one byte too many
    EXPECT_EQ(Put(1, "BIG_INCOMING_CALL", big), kOk);
    SEventRecord event{};
    ASSERT_EQ(m_manager.GetEvent(queue, &event), kOk);
    EXPECT_STREQ(event.name, "BIG_INCOMING_CALL");
    EXPECT_EQ(event.dataId, 0);
    EXPECT_TRUE(LogLineHas(log, " ERR ", "BIG_INCOMING_CALL")) << log.Text();
}

TEST_F(EventManagerTest, TimedEventIsPutOnTheThirdPassForOneSecond)
{
    SEventQueue* queue = Queue(5);
    int32_t id = 0;
    ASSERT_EQ(m_manager.PutTimedEvent(9, "T1", kType, "p", 2, 1, &id), kOk);
    EXPECT_EQ(id, 1);
    for (int pass = 1; pass <= 2; ++pass) {
        EXPECT_TRUE(m_manager.RunTimerPass());
        EXPECT_EQ(Drain(queue), std::vector<std::string>{}) << pass;
    }
    EXPECT_TRUE(m_manager.RunTimerPass());
    // Put with owner -2: the queue of owner 5 takes it although owner 9 put it.
    SEventRecord event{};
    ASSERT_EQ(m_manager.GetEvent(queue, &event), kOk);
    EXPECT_STREQ(event.name, "T1");
    EXPECT_EQ(Payload(event.dataId), std::string("p", 2));
    EXPECT_FALSE(m_manager.RunTimerPass());
    EXPECT_EQ(m_manager.CancelEvent(id), 0x46000004u);
}

TEST_F(EventManagerTest, EventsDueInOnePassArriveInReverse)
{
    SEventQueue* queue = Queue(1);
    int32_t id = 0;
    ASSERT_EQ(m_manager.PutTimedEvent(1, "FIRST", kType, nullptr, 0, 1, &id), kOk);
    ASSERT_EQ(m_manager.PutTimedEvent(1, "LATER", kType, nullptr, 0, 2, &id), kOk);
    ASSERT_EQ(m_manager.PutTimedEvent(1, "SECOND", kType, nullptr, 0, 1, &id), kOk);
    EXPECT_EQ(id, 3);
    for (int pass = 0; pass < 3; ++pass)
        m_manager.RunTimerPass();
    EXPECT_EQ(Drain(queue), (std::vector<std::string>{"SECOND", "FIRST"}));
    m_manager.RunTimerPass();
    m_manager.RunTimerPass();
    EXPECT_EQ(Drain(queue), std::vector<std::string>{"LATER"});
}

TEST_F(EventManagerTest, ZeroSecondsPutsAtOnceWithoutAnId)
{
    SEventQueue* queue = Queue(1);
    for (int32_t seconds : {0, -3}) {
        int32_t id = -7;
        EXPECT_EQ(m_manager.PutTimedEvent(1, "NOW", kType, nullptr, 0, seconds, &id), kOk);
        EXPECT_EQ(id, -7);
        EXPECT_EQ(Drain(queue), std::vector<std::string>{"NOW"});
    }
    int32_t id = -7;
    EXPECT_EQ(m_manager.PutTimedEvent(1, "NONE", kType + 1, nullptr, 0, 0, &id), 0x46000006u);
    EXPECT_EQ(m_manager.PutTimedEvent(1, "", kType, nullptr, 0, 5, &id), 0x46000005u);
    EXPECT_EQ(id, -7);
}

TEST_F(EventManagerTest, CancelledEventIsNeverPut)
{
    SEventQueue* queue = Queue(1);
    int32_t kept = 0;
    int32_t cancelled = 0;
    ASSERT_EQ(m_manager.PutTimedEvent(1, "KEPT", kType, nullptr, 0, 1, &kept), kOk);
    ASSERT_EQ(m_manager.PutTimedEvent(1, "CANCELLED", kType, "x", 2, 1, &cancelled), kOk);
    EXPECT_EQ(m_manager.CancelEvent(cancelled), kOk);
    EXPECT_EQ(m_manager.CancelEvent(cancelled), 0x46000004u);
    EXPECT_EQ(m_manager.CancelEvent(0), 0x46000005u);
    for (int pass = 0; pass < 3; ++pass)
        m_manager.RunTimerPass();
    EXPECT_EQ(Drain(queue), std::vector<std::string>{"KEPT"});
    EXPECT_EQ(m_manager.CancelEvent(kept), 0x46000004u);
}

// A consumer blocked on its queue wakes with reason 4 when the queue is
// destroyed.
TEST_F(EventManagerTest, DestroyWakesTheWaitingConsumer)
{
    SEventQueue* queue = Queue(1);
    std::atomic<uint32_t> result{0};
    std::thread consumer([&] {
        SEventRecord event{};
        result = m_manager.GetEvent(queue, &event);
    });
    ASSERT_TRUE(WaitUntil([&] { return queue->fifo->GetWaiterCount() == 1; }));
    EXPECT_EQ(m_manager.DestroyEventQueue(queue), kOk);
    consumer.join();
    EXPECT_EQ(result, 0x46000004u);
}

// A running manager with one queue for kType, passes of the given length;
// shut down and gone at the end of the test.
class EventManagerTimer : public ::testing::Test {
protected:
    void Start(int passMs, std::function<void()> passProbe = nullptr)
    {
        ASSERT_EQ(DataMgr_Init(0), kOk);
        manager = std::make_unique<CEventManager>(passMs);
        manager->SetPassProbe(std::move(passProbe));
        ASSERT_EQ(manager->Init(0), kOk);
        manager->SetRunning();
        const int32_t types[] = {kType};
        ASSERT_EQ(manager->CreateEventQueue(1, types, 1, 0, &queue), kOk);
    }
    // Wakes every consumer; once.
    void Stop()
    {
        if (manager && !stopped)
            EXPECT_EQ(manager->Shutdown(0), kOk);
        stopped = true;
    }
    void TearDown() override
    {
        if (!manager)
            return;
        Stop();
        manager.reset();
        EXPECT_EQ(DataMgr_Shutdown(0), kOk);
    }

    std::unique_ptr<CEventManager> manager;
    SEventQueue* queue = nullptr;
    bool stopped = false;
};

// The timer thread sleeps until the first pending event is due, however
// many passes that is; an event put meanwhile that is due sooner comes
// first.
TEST_F(EventManagerTimer, SleepsUntilThePendingEventIsDue)
{
    ASSERT_NO_FATAL_FAILURE(Start(50));
    const auto wakes = [] { return TestThreads::WakeUpsOfThreadsNamed("tEventManagerTi"); };

    // Five seconds are ten passes of 50 ms; one second is two.
    int32_t id = 0;
    const auto put = std::chrono::steady_clock::now();
    ASSERT_EQ(manager->PutTimedEvent(1, "LATER", kType, nullptr, 0, 5, &id), kOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const long before = wakes();
    ASSERT_EQ(manager->PutTimedEvent(1, "SOONER", kType, nullptr, 0, 1, &id), kOk);
    SEventRecord event{};
    ASSERT_EQ(manager->GetEvent(queue, &event), kOk);
    EXPECT_STREQ(event.name, "SOONER");
    ASSERT_EQ(manager->GetEvent(queue, &event), kOk);
    EXPECT_STREQ(event.name, "LATER");
    EXPECT_GE(std::chrono::steady_clock::now() - put, std::chrono::milliseconds(450));
    // Woken by the second put, for it and for the first: not once a pass.
    EXPECT_LE(wakes() - before, 4);
}

// Each timed event put meanwhile charges the passes that went by to the
// pending ones: a stream of later events, closer together than a pass,
// never holds back the one already due.
TEST_F(EventManagerTimer, EventsPutMeanwhileDoNotHoldBackThePendingOne)
{
    ASSERT_NO_FATAL_FAILURE(Start(50));
    int32_t id = 0;
    // Two passes for the second: due at the third, 150 ms on.
    ASSERT_EQ(manager->PutTimedEvent(1, "DUE", kType, nullptr, 0, 1, &id), kOk);
    std::atomic<bool> arrived{false};
    std::thread consumer([&] {
        SEventRecord event{};
        arrived = manager->GetEvent(queue, &event) == kOk && std::string(event.name) == "DUE";
    });
    // An event put every 10 ms, each due in an hour.
    const auto start = std::chrono::steady_clock::now();
    while (!arrived && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        ASSERT_EQ(manager->PutTimedEvent(1, "LATER", kType, nullptr, 0, 3600, &id), kOk);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(arrived);
    Stop();
    consumer.join();
}

// Every put wakes the sleeping thread, also for an event due later than the
// one it sleeps towards; woken early, it still delivers each at its time.
TEST_F(EventManagerTimer, APutWakesTheSleepingThreadWhichKeepsEachEventsTime)
{
    ASSERT_NO_FATAL_FAILURE(Start(200));
    const auto wakes = [] { return TestThreads::WakeUpsOfThreadsNamed("tEventManagerTi"); };
    int32_t id = 0;
    // Due at the third pass, 600 ms on: the thread sleeps until then.
    ASSERT_EQ(manager->PutTimedEvent(1, "DUE", kType, nullptr, 0, 1, &id), kOk);
    ASSERT_TRUE(WaitUntil([] { return TestThreads::OsThreadsNamedWaiting("tEventManagerTi"); }));
    const long before = wakes();
    ASSERT_EQ(manager->PutTimedEvent(1, "LATER", kType, nullptr, 0, 2, &id), kOk);
    SEventRecord event{};
    ASSERT_EQ(manager->GetEvent(queue, &event), kOk);
    EXPECT_STREQ(event.name, "DUE");
    // Once for the put, once for the event due.
    EXPECT_GE(wakes() - before, 2);
    ASSERT_EQ(manager->GetEvent(queue, &event), kOk);
    EXPECT_STREQ(event.name, "LATER");
}

// Holds the timer thread as each pass begins until the test lets that
// pass through; once opened it holds nothing more.
class CPassGate {
public:
    void Arrive()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_arrivals;
        m_changed.wait(lock, [this] { return m_open || m_allowed >= m_arrivals; });
    }
    int Arrivals()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals;
    }
    // Lets the passes that have arrived through.
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_allowed = m_arrivals;
        m_changed.notify_all();
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrivals = 0;
    int m_allowed = 0;
    bool m_open = false;
};

// The timer thread held past the passes of three events wakes late and puts
// them as its passes would have: the one due first first, then the two due
// in one later pass, the later put first.
TEST_F(EventManagerTimer, AThreadWakingLateKeepsThePassOrder)
{
    constexpr int kPassMs = 50;
    CPassGate gate;
    ASSERT_NO_FATAL_FAILURE(Start(kPassMs, [&] { gate.Arrive(); }));
    struct OpenAtEnd {
        CPassGate& gate;
        ~OpenAtEnd() { gate.Open(); }
    } openAtEnd{gate};

    // Held at its first pass, before the clock starts: the three events
    // count from that pass. Due at the third pass, then two at the fifth.
    ASSERT_TRUE(WaitUntil([&] { return gate.Arrivals() == 1; }));
    int32_t id = 0;
    ASSERT_EQ(manager->PutTimedEvent(1, "FIRST", kType, nullptr, 0, 1, &id), kOk);
    ASSERT_EQ(manager->PutTimedEvent(1, "SECOND", kType, nullptr, 0, 2, &id), kOk);
    ASSERT_EQ(manager->PutTimedEvent(1, "THIRD", kType, nullptr, 0, 2, &id), kOk);
    gate.Release();

    // Its next wake-up, at the third pass at the earliest: held until the
    // fifth has gone by as well.
    ASSERT_TRUE(WaitUntil([&] { return gate.Arrivals() == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * kPassMs));
    gate.Open();

    SEventRecord event{};
    for (const char* name : {"FIRST", "THIRD", "SECOND"}) {
        ASSERT_EQ(manager->GetEvent(queue, &event), kOk);
        EXPECT_STREQ(event.name, name);
    }
}

// Between its passes the timer thread sleeps, the pass before a due event
// too: waiting for two events takes it next to no CPU time (a spin through
// one pass of 200 ms before each would take 400 ms of it).
TEST_F(EventManagerTimer, TheThreadSleepsThroughThePassBeforeADueEvent)
{
    ASSERT_NO_FATAL_FAILURE(Start(200));
    const auto ticks = [] { return TestThreads::CpuTicksOfThreadsNamed("tEventManagerTi"); };
    const long before = ticks();
    ASSERT_GE(before, 0);
    int32_t id = 0;
    ASSERT_EQ(manager->PutTimedEvent(1, "FIRST", kType, nullptr, 0, 1, &id), kOk);
    ASSERT_EQ(manager->PutTimedEvent(1, "SECOND", kType, nullptr, 0, 2, &id), kOk);
    SEventRecord event{};
    for (const char* name : {"FIRST", "SECOND"}) {
        ASSERT_EQ(manager->GetEvent(queue, &event), kOk);
        EXPECT_STREQ(event.name, name);
    }
    // Clock ticks of 10 ms: 400 ms of spinning are 40 of them, and still
    // more than 10 on a machine too busy to give the thread half a core.
    EXPECT_LT(ticks() - before, 10);
}

TEST(EventManagerShutdown, WakesConsumersAndEndsTheTimer)
{
    ASSERT_EQ(DataMgr_Init(0), kOk);
    auto manager = std::make_unique<CEventManager>(1);
    ASSERT_EQ(manager->Init(0), kOk);
    ASSERT_EQ(manager->Init(1), kOk);
    manager->SetRunning();
    const int32_t types[] = {kType};
    SEventQueue* queue = nullptr;
    ASSERT_EQ(manager->CreateEventQueue(1, types, 1, 0, &queue), kOk);

    // The timer thread, at one pass a millisecond, puts a timed event.
    int32_t id = 0;
    ASSERT_EQ(manager->PutTimedEvent(1, "TICK", kType, "t", 2, 1, &id), kOk);
    SEventRecord event{};
    ASSERT_EQ(manager->GetEvent(queue, &event), kOk);
    EXPECT_STREQ(event.name, "TICK");
    ASSERT_EQ(manager->PutTimedEvent(1, "PENDING", kType, "t", 2, 3600, &id), kOk);

    std::atomic<uint32_t> result{0};
    std::thread consumer([&] { result = manager->GetEvent(queue, &event); });
    ASSERT_TRUE(WaitUntil([&] { return queue->fifo->GetWaiterCount() == 1; }));
    EXPECT_EQ(manager->Shutdown(1), 0x41000000u);
    EXPECT_EQ(manager->Shutdown(0), kOk);
    consumer.join();
    EXPECT_EQ(result, 0x46000004u);
    EXPECT_EQ(manager->PutEvent(1, "AFTER", kType, nullptr, 0), 0x42000001u);
    manager.reset();
    EXPECT_EQ(DataMgr_Shutdown(0), kOk);
}
