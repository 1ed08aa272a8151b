/*
 * Checks how listeners send, queue, deliver, stop, restart and drop observers, all through the
 * process's one manager. PutMessage routes a message by listener id or, with destination 0, by
 * category; a threaded listener queues it and its own thread calls the observers. Recording
 * listeners take the post inside PutMessage instead, so their counts can be read at once. Where
 * timing matters, a test holds the listener's thread inside an observer with latches, sets up the
 * state it wants and then lets go. Observers and listeners are mostly locals, so a listener must
 * be stopped or unregistered before what it uses is gone.
 */
#include "BusTestSupport.h"

#include "manager/message/BaseResponse.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageListener.h"
#include "testing/OsThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using bustest::Categories;
using bustest::CBlockingObserver;
using bustest::CLogCapture;
using bustest::CRecordingListener;
using bustest::CRecordingObserver;
using bustest::WaitUntil;

constexpr int kCategory = 33;  // a category no other component of the test takes

// Makes IsTerminated public, so a test can see that a Stop has begun on another thread while that
// call still waits.
class CTestListener : public CMessageListener {
public:
    using CBaseMessageListener::IsTerminated;
};

// Category 33 and the default type 1 give the "33/1" and the element name the "TestEvent" that the
// queue warning is matched against.
Msg::MessagePtr NewEvent(int typeId = 1)
{
    auto event = std::make_shared<Msg::CBaseMessage>();
    event->category = kCategory;
    event->typeId = typeId;
    event->SetElementName(L"TestEvent");
    return event;
}

// Registers recording listeners on the process's manager for one test.
class Registered : public CRecordingListener {
public:
    explicit Registered(std::initializer_list<int> categories)
    {
        SetCategories(Categories(categories));
        GetMessageManager()->AddMessageListener(this);
    }
    // Runs before the recording base is destroyed, so the manager lets go of the listener while
    // its record still exists.
    ~Registered() override { GetMessageManager()->UnregisterListener(GetListenerId()); }
};

TEST(ListenerSend, RequestIsStampedAndTheResponseReturnsToTheRequester)
{
    Registered requester({});
    Registered server({kCategory});
    Registered bystander({kCategory + 1});

    Msg::CBaseRequest request;
    request.category = kCategory;
    // The server is the only one listening to category 33. Sending fills in the sender and a
    // nonzero request id, in the caller's object too.
    ASSERT_TRUE(requester.SendRequest(&request));
    EXPECT_EQ(requester.GetListenerId(), request.senderId);
    EXPECT_NE(0u, request.requestId);
    ASSERT_EQ(1u, server.Count());
    EXPECT_EQ(0u, requester.Count());
    // The vector returned here is gone after this statement, but the server's own record keeps the
    // message alive, so the pointer stays usable below.
    const auto* received = static_cast<const Msg::CBaseRequest*>(server.Messages()[0].get());
    EXPECT_EQ(request.requestId, received->requestId);

    // A sender and an id that are already set are kept: 7 and 12 come back unchanged.
    Msg::CBaseRequest numbered;
    numbered.category = kCategory;
    numbered.senderId = 7;
    numbered.requestId = 12;
    ASSERT_TRUE(requester.SendRequest(&numbered));
    EXPECT_EQ(7, numbered.senderId);
    EXPECT_EQ(12u, numbered.requestId);

    // Carries the bystander's category, 34, on purpose: the response must follow the request's
    // sender id, so the bystander still counts 0.
    Msg::CBaseResponse response;
    response.category = kCategory + 1;
    ASSERT_TRUE(server.SendResponse(received, &response));
    ASSERT_EQ(1u, requester.Count());
    EXPECT_EQ(request.requestId,
              static_cast<const Msg::CBaseResponse*>(requester.Messages()[0].get())->requestId);
    EXPECT_EQ(0u, bystander.Count());

    // A request without a sender is answered by broadcast.
    Msg::CBaseRequest anonymous;
    ASSERT_TRUE(server.SendResponse(&anonymous, &response));
    EXPECT_EQ(1u, bystander.Count());

    // A null request, response or message is refused with false.
    EXPECT_FALSE(requester.SendRequest(nullptr));
    EXPECT_FALSE(server.SendResponse(nullptr, &response));
    EXPECT_FALSE(server.SendResponse(&anonymous, nullptr));
    EXPECT_FALSE(server.SendMessage(nullptr));
}

// Two observers with two forms each make four calls for one message, both forms to one observer
// before the next is called.
TEST(Listener, ObserversGetBothFormsInTurn)
{
    CLogCapture log;
    std::mutex mutex;
    std::vector<std::string> calls;
    struct CLoggingObserver : IMessageListenerObserver {
        void OnMessageReceived(Msg::MessagePtr) override { Note("shared"); }
        void OnMessageReceived(Msg::CBaseMessage*) override { Note("plain"); }
        void Note(const char* form)
        {
            std::lock_guard<std::mutex> lock(*mutex);
            calls->push_back(name + form);
        }
        std::string name;
        std::mutex* mutex = nullptr;
        std::vector<std::string>* calls = nullptr;
    } observers[2];
    // The array places the first observer at the lower address, and observers are called in
    // address order.
    observers[0].name = "first ";
    observers[1].name = "second ";
    CMessageListener listener;
    for (auto& observer : observers) {
        observer.mutex = &mutex;
        observer.calls = &calls;
        listener.AddObserverWithCategories(&observer, Categories({kCategory}));
    }
    // Added a second time, the first observer must still get each form once; a double entry would
    // show as extra calls.
    listener.AddObserver(&observers[0]);
    ASSERT_EQ(0, listener.Start());
    ASSERT_TRUE(GetMessageManager()->PutMessage(NewEvent(), 0));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return calls.size() == 4;
    }));
    // Once the thread has ended, the calls can be read without the lock, and a late fifth call
    // would be in the list.
    listener.Stop();
    const std::vector<std::string> expected = {"first shared", "first plain", "second shared",
                                               "second plain"};
    EXPECT_EQ(expected, calls);
    // The thread ends either on the shutdown message (logged) or, when the
    // stop wakes it first, without it; either way it says it exits, last.
    const int signaled = log.Find(Utils::LOG_DEBUG,
                                  "Listener 'tMessageListener' is signaled for termination.");
    const int exiting = log.Find(Utils::LOG_DEBUG, "Listener 'tMessageListener': Exiting the thread.");
    // Find gives -1 for a line that is absent, so the order check below also holds when the
    // shutdown message was never logged.
    EXPECT_GE(exiting, 0);
    EXPECT_GT(exiting, signaled);
}

// A post wakes the listener's thread only once the bus has routed the
// message and let go of its lock, also when a listener it routes to sends on
// the bus meanwhile: the woken thread, which may take the posting thread's
// core, never finds the bus locked by the poster.
TEST(Listener, ThreadIsWokenOnceTheBusIsReleased)
{
    // Counts only the shared form, so one message adds 1 and not 2.
    std::atomic<int> handled{0};
    struct CCounting : IMessageListenerObserver {
        void OnMessageReceived(Msg::MessagePtr) override { ++*count; }
        void OnMessageReceived(Msg::CBaseMessage*) override {}
        std::atomic<int>* count = nullptr;
    } counting;
    counting.count = &handled;
    CMessageListener listener;
    listener.AddObserverWithCategories(&counting, Categories({kCategory, kCategory + 1}));
    ASSERT_EQ(0, listener.Start());
    // Asleep on its queue: a thread still starting would find the message
    // there without being woken.
    ASSERT_TRUE(WaitUntil([] { return TestThreads::OsThreadsNamedWaiting("tMessageListene"); }));
    // Routed to after the threaded listener, under the bus's lock: it sends
    // on the bus itself, then gives the thread time to handle a message,
    // which it could only if a post had woken it.
    struct CLater : CBaseMessageListener {
        void Post(const Msg::MessagePtr&) override
        {
            // Category 34 belongs to the threaded listener alone, so this nested post does not
            // come back into this method.
            const Msg::MessagePtr nested = NewEvent();
            nested->category = kCategory + 1;
            GetMessageManager()->PutMessage(nested, 0);
            // Runs inside the outer PutMessage. A correct run uses up the whole 100 ms, as the
            // count has to stay 0 until the routing ends.
            handledMeanwhile = TestThreads::WaitUntil([&] { return *count > 0; }, std::chrono::milliseconds(100));
        }
        std::atomic<int>* count = nullptr;
        bool handledMeanwhile = false;
    } later;
    later.count = &handled;
    later.SetCategories(Categories({kCategory}));
    GetMessageManager()->AddMessageListener(&later);
    ASSERT_TRUE(GetMessageManager()->PutMessage(NewEvent(), 0));
    // The manager holds a pointer to this local, so it is taken off before the checks. PutMessage
    // has returned by then, so the flag is final.
    GetMessageManager()->UnregisterListener(later.GetListenerId());
    EXPECT_FALSE(later.handledMeanwhile);
    // Two messages: the outer one in category 33 and the nested one in 34.
    EXPECT_TRUE(WaitUntil([&] { return handled == 2; }));
    listener.Stop();
}

TEST(Listener, QueueHoldsAThousandMessages)
{
    CLogCapture log;
    // Holds the thread in its first call, so that the queue only grows and its length is known
    // exactly at each step.
    CBlockingObserver observer;
    CMessageListener listener;
    listener.AddObserver(&observer);
    ASSERT_EQ(0, listener.Start());
    CCoreMsgManager* manager = GetMessageManager();
    const int id = listener.GetListenerId();

    // The first message is taken off the queue and holds the thread.
    manager->PutMessage(NewEvent(), id);
    ASSERT_TRUE(observer.entered.Wait());
    // Brings the queue to 100 without a warning; the warning comes with the post that finds 100
    // already waiting.
    for (int i = 0; i < 100; ++i)
        manager->PutMessage(NewEvent(), id);
    EXPECT_EQ(-1, log.Find(Utils::LOG_WARNING, "Queue size"));
    manager->PutMessage(NewEvent(), id);
    EXPECT_EQ(1, log.Count(Utils::LOG_WARNING,
                           "Queue size = 100. Send message 33/1 \"TestEvent\""));
    // The queue holds 101 here, and 899 more posts fill it to exactly 1000 without one refusal.
    for (int i = 101; i < 1000; ++i)
        manager->PutMessage(NewEvent(), id);
    EXPECT_EQ(0, log.Count(Utils::LOG_ERROR, "Queue is full. Unable send message to destination"));
    // The full queue drops a broadcast for itself alone.
    listener.SetCategories(Categories({kCategory}));
    Registered other({kCategory});
    manager->PutMessage(NewEvent(), 0);
    EXPECT_EQ(1, log.Count(Utils::LOG_ERROR, "Queue is full. Unable send message to destination"));
    EXPECT_EQ(1u, other.Count());

    observer.release.Open();
    // The one held message and the 1000 queued ones make 1001. The refused broadcast never
    // arrives, which the count after Stop confirms.
    EXPECT_TRUE(observer.WaitForCount(1001));
    listener.Stop();
    EXPECT_EQ(1001u, observer.Count());
}

// The bound of 1000 also covers messages the thread has taken off the queue but not yet handed
// out; otherwise taking them out in a batch would make room for more than 1000 waiting messages.
TEST(Listener, MessagesTakenOutTogetherCountAgainstTheBound)
{
    CLogCapture log;
    // Indexed by type id less 1: the first pair holds the opening message, the second the first
    // message of the batch.
    bustest::CLatch entered[2];
    bustest::CLatch release[2];
    CRecordingObserver observer;
    // Holds the thread in the calls for type ids 1 and 2.
    observer.SetAction([&](const Msg::MessagePtr& message) {
        if (message->typeId == 1 || message->typeId == 2) {
            entered[message->typeId - 1].Open();
            release[message->typeId - 1].Wait();
        }
    });
    CMessageListener listener;
    listener.AddObserver(&observer);
    ASSERT_EQ(0, listener.Start());
    CCoreMsgManager* manager = GetMessageManager();
    const int id = listener.GetListenerId();
    manager->PutMessage(NewEvent(1), id);
    ASSERT_TRUE(entered[0].Wait());
    // Only the first of the 600 has type 2 and holds the thread; the rest have type 3 and pass
    // straight through.
    for (int i = 0; i < 600; ++i)
        manager->PutMessage(NewEvent(i == 0 ? 2 : 3), id);
    // The thread takes the 600 out at once and holds in the first of them.
    release[0].Open();
    ASSERT_TRUE(entered[1].Wait());
    // Of the 600, one is in its call and 599 wait; 401 more make exactly 1000, so none is refused
    // yet. The next post is one too many.
    for (int i = 0; i < 401; ++i)
        manager->PutMessage(NewEvent(3), id);
    EXPECT_EQ(0, log.Count(Utils::LOG_ERROR, "Queue is full. Unable send message to destination"));
    manager->PutMessage(NewEvent(3), id);
    EXPECT_EQ(1, log.Count(Utils::LOG_ERROR, "Queue is full. Unable send message to destination"));

    release[1].Open();
    // 1 opening message, 600 in the batch and 401 after it make 1002; the refused one is not among
    // them.
    EXPECT_TRUE(observer.WaitForCount(1002));
    listener.Stop();
    EXPECT_EQ(1002u, observer.Count());
}

TEST(Listener, StopDropsQueuedAndLaterMessagesAndSkipsRemainingObservers)
{
    // Members of a struct lie in the order of declaration, which fixes the order in which the two
    // observers are called.
    struct {
        CBlockingObserver first;  // the lower address: called first
        CRecordingObserver second;
    } observers;
    CTestListener listener;
    listener.AddObserver(&observers.first);
    listener.AddObserver(&observers.second);
    ASSERT_EQ(0, listener.Start());
    const int id = listener.GetListenerId();
    GetMessageManager()->PutMessage(NewEvent(), id);
    ASSERT_TRUE(observers.first.entered.Wait());
    for (int i = 0; i < 5; ++i)
        GetMessageManager()->PutMessage(NewEvent(), id);

    // Stop waits for the listener's thread, which is held in the observer. Called on the test's
    // thread, it would never get to the release below.
    std::thread stopper([&] { listener.Stop(); });
    // The observer is let go only after the stop is flagged; released earlier, the thread could
    // still call the second observer or take the next message.
    ASSERT_TRUE(WaitUntil([&] { return listener.IsTerminated(); }));
    observers.first.release.Open();
    stopper.join();
    EXPECT_FALSE(listener.IsRunning());
    GetMessageManager()->PutMessage(NewEvent(), id);
    // Just the held call is recorded: the five queued messages, the later post and the second
    // observer's turn are all dropped.
    EXPECT_EQ(1u, observers.first.Count());
    EXPECT_EQ(0u, observers.second.Count());
}

TEST(Listener, AnObserverMayStopItsOwnListener)
{
    CRecordingObserver observer;
    CMessageListener listener;
    // Stop is called on the very thread it ends, so it must return without waiting for that
    // thread.
    observer.SetAction([&](const Msg::MessagePtr&) { listener.Stop(); });
    listener.AddObserver(&observer);
    ASSERT_EQ(0, listener.Start());
    const int id = listener.GetListenerId();
    GetMessageManager()->PutMessage(NewEvent(), id);
    // Whether it is queued before the stop or posted after it, this message must not be delivered.
    GetMessageManager()->PutMessage(NewEvent(), id);
    ASSERT_TRUE(WaitUntil([&] { return !listener.IsRunning(); }));
    EXPECT_EQ(1u, observer.Count());

    // A stopped listener starts again with an empty queue.
    observer.SetAction(nullptr);
    ASSERT_EQ(0, listener.Start());
    // Type 7 tells this message from the type 1 left over from before the stop.
    GetMessageManager()->PutMessage(NewEvent(7), id);
    ASSERT_TRUE(observer.WaitForCount(2));
    EXPECT_EQ(7, observer.Messages()[1]->typeId);
    listener.Stop();
}

TEST(Listener, StartWaitsForAStoppedThreadStillInItsLastCall)
{
    bustest::CLatch stopped;
    bustest::CLatch release;
    std::atomic<int> restartFromItself{0};
    std::atomic<bool> first{true};
    CRecordingObserver observer;
    CTestListener listener;
    observer.SetAction([&](const Msg::MessagePtr&) {
        // exchange returns the old value, so only the first call stops and holds; the message
        // after the restart passes through.
        if (!first.exchange(false))
            return;
        listener.Stop();
        restartFromItself = listener.Start();
        // Opened after the restart's result is stored, so the test reads that result only once it
        // is set. The thread then stays in this call until released.
        stopped.Open();
        release.Wait();
    });
    listener.AddObserver(&observer);
    ASSERT_EQ(0, listener.Start());
    const int id = listener.GetListenerId();
    GetMessageManager()->PutMessage(NewEvent(), id);
    ASSERT_TRUE(stopped.Wait());
    // The thread cannot wait for itself: its restart fails openly.
    EXPECT_NE(0, restartFromItself.load());

    // The delay lets the Start below begin while the old thread is still held; Start must wait for
    // that thread to end before it makes a new one.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.Open();
    });
    const int restarted = listener.Start();
    // Joined before the assertion, because a failed ASSERT returns and destroying a thread that is
    // still joinable ends the program.
    releaser.join();
    ASSERT_EQ(0, restarted);
    GetMessageManager()->PutMessage(NewEvent(7), id);
    ASSERT_TRUE(observer.WaitForCount(2));
    EXPECT_EQ(7, observer.Messages()[1]->typeId);
    listener.Stop();
}

TEST(Listener, AnObserverMayDestroyItsOwnListener)
{
    CLogCapture log;
    CRecordingObserver observer;
    // A plain pointer, as the observer deletes the listener from within its own call and no other
    // owner may do it again.
    auto* listener = new CMessageListener();
    listener->SetName(L"tSelfDestroying");
    observer.SetAction([&](const Msg::MessagePtr&) { delete listener; });
    listener->AddObserver(&observer);
    ASSERT_EQ(0, listener->Start());
    // Read before the first post: from then on the listener may be deleted at any moment.
    const int id = listener->GetListenerId();
    GetMessageManager()->PutMessage(NewEvent(), id);
    GetMessageManager()->PutMessage(NewEvent(), id);
    // The listener can no longer be asked whether it runs, so its own name in the exit line is
    // what shows that its thread got to the end.
    EXPECT_TRUE(WaitUntil([&] {
        return log.Find(Utils::LOG_DEBUG, "Listener 'tSelfDestroying': Exiting the thread.") >= 0;
    }));
    EXPECT_EQ(1u, observer.Count());
}

TEST(Listener, RemovedObserverIsNeverCalledAfterRemoveObserverReturns)
{
    auto observer = std::make_unique<CBlockingObserver>();
    // A separate pointer for the test's thread, as the remover's thread resets the unique_ptr.
    CBlockingObserver* blocking = observer.get();
    CMessageListener listener;
    listener.AddObserver(observer.get());
    ASSERT_EQ(0, listener.Start());
    GetMessageManager()->PutMessage(NewEvent(), listener.GetListenerId());
    ASSERT_TRUE(blocking->entered.Wait());

    std::atomic<bool> removed{false};
    std::thread remover([&] {
        listener.RemoveObserver(observer.get());
        removed = true;
        // Frees the observer as soon as the removal returns, so any later call would touch freed
        // memory.
        observer.reset();
    });
    // Gives the remover time to return too early. It cannot prove that it waits, but a removal
    // that does not wait would show here.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(removed.load());  // still inside the observer
    blocking->release.Open();
    remover.join();
    GetMessageManager()->PutMessage(NewEvent(), listener.GetListenerId());
    listener.Stop();
}

// Each thread is in its observer's call and removes the other's observer. If both removals waited
// for the running call, neither would ever return.
TEST(Listener, ObserversOnTwoListenersMayRemoveEachOther)
{
    CLogCapture log;
    CMessageListener listeners[2];
    CRecordingObserver observers[2];
    bustest::CLatch entered[2];
    for (int i = 0; i < 2; ++i) {
        const int other = 1 - i;
        // Each waits until the other is inside its call, then removes it.
        observers[i].SetAction([&, i, other](const Msg::MessagePtr&) {
            entered[i].Open();
            // Without this wait, one call could end before the other removal starts, and the two
            // would not block each other.
            entered[other].Wait();
            listeners[other].RemoveObserver(&observers[other]);
        });
        listeners[i].AddObserver(&observers[i]);
        ASSERT_EQ(0, listeners[i].Start());
    }
    for (CMessageListener& listener : listeners)
        GetMessageManager()->PutMessage(NewEvent(), listener.GetListenerId());
    // Stuck listener threads would also hang the stops that follow, so the program is ended here
    // instead.
    bustest::AbortIfStuck(observers[0].WaitForCount(1) && observers[1].WaitForCount(1),
                          "Two observers removing each other");
    // One removal that gives up waiting is enough to free both threads, so one or two such lines
    // are right.
    EXPECT_GE(log.Count(Utils::LOG_WARNING,
                        "A removal does not wait for a call whose thread waits for this thread."),
              1);

    // Both observers are off by now, so this second round must leave the counts at 1.
    for (CMessageListener& listener : listeners)
        GetMessageManager()->PutMessage(NewEvent(), listener.GetListenerId());
    for (CMessageListener& listener : listeners)
        listener.Stop();
    EXPECT_EQ(1u, observers[0].Count());
    EXPECT_EQ(1u, observers[1].Count());
}

TEST(Listener, DestroyedListenerLeavesNoRegistrationBehind)
{
    // Outlives the listener, so its count can be read after the listener is gone.
    CRecordingObserver observer;
    {
        CMessageListener listener;
        listener.AddObserverWithCategories(&observer, Categories({kCategory}));
        ASSERT_EQ(0, listener.Start());
        ASSERT_EQ(0, listener.Start());  // registered twice, one thread
        GetMessageManager()->PutMessage(NewEvent(), 0);
        // Two registrations from the two starts bring the single broadcast to the listener twice.
        // The scope then ends without a Stop, leaving that and both registrations to the
        // destructor.
        ASSERT_TRUE(observer.WaitForCount(2));
    }
    // A registration left behind would be a freed listener here.
    GetMessageManager()->PutMessage(NewEvent(), 0);
    EXPECT_EQ(2u, observer.Count());
}

TEST(Listener, NullMessagePostIsRefusedWithALogLine)
{
    CLogCapture log;
    // The false result and the one error line are all that is looked for, so no listener is set
    // up.
    EXPECT_FALSE(GetMessageManager()->PutMessage(nullptr, 0));
    EXPECT_EQ(1, log.Count(Utils::LOG_ERROR,
                           "PutMessage: Invalid message pointer was passed. Exiting the method."));
}

} // namespace
