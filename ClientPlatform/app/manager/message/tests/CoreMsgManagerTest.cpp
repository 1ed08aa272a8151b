/*
 * Checks the one message manager of the process: its creation on first use, its default listener
 * and its timer thread. Events posted through PutMessage reach the observers on the default
 * listener's thread, so the tests wait for a count or a latch before they judge. The manager
 * outlives each test, so whatever a test stops or registers has to be put back or taken off for
 * the tests after it.
 */
#include "BusTestSupport.h"

#include "manager/message/CoreMsgManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using bustest::Categories;
using bustest::CLogCapture;
using bustest::CRecordingObserver;

TEST(CoreMsgManager, FirstUseCreatesOneBusFromAnyThread)
{
    // Sized before the threads start: each writes its own element and the vector never moves.
    std::vector<CCoreMsgManager*> seen(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = GetMessageManager(); });
    for (std::thread& thread : threads)
        thread.join();
    for (CCoreMsgManager* manager : seen)
        EXPECT_EQ(GetMessageManager(), manager);
    EXPECT_EQ(&GetMessageManager()->GetDefaultListener(), GetDefaultListener());
    EXPECT_TRUE(GetMessageManager()->GetTimerManager().IsRunning());
}

TEST(CoreMsgManager, DefaultListenerServesObserversUntilShutdown)
{
    CRecordingObserver observer;
    CMessageListener* listener = GetDefaultListener();
    listener->AddObserverWithCategories(&observer, Categories({8, 3, 1, 5}));
    GetMessageManager()->StartDefaultListener();
    EXPECT_TRUE(listener->GetListenerName() == L"tDefaultListener");
    EXPECT_EQ(140, listener->GetPriority());

    auto event = std::make_shared<Msg::CBaseMessage>();
    event->category = 3;
    GetMessageManager()->PutMessage(event, 0);
    ASSERT_TRUE(observer.WaitForCount(1));

    // Made just before the shutdown, so that its lines include both threads' exits.
    CLogCapture log;
    ShutdownMessageBus();
    EXPECT_FALSE(listener->IsRunning());
    EXPECT_FALSE(GetMessageManager()->GetTimerManager().IsRunning());
    EXPECT_EQ(1, log.Count(Utils::LOG_DEBUG, "tTimerManager: Exiting the thread."));
    EXPECT_GE(log.Find(Utils::LOG_DEBUG, "Listener 'tDefaultListener': Exiting the thread."), 0);
    // Posted after the shutdown, the event is dropped: the observer's count stays at 1.
    GetMessageManager()->PutMessage(event, 0);
    listener->RemoveObserver(&observer);
    EXPECT_EQ(1u, observer.Count());

    // The tests that follow use the timer thread again.
    GetMessageManager()->GetTimerManager().StartThread();
}

TEST(CoreMsgManager, DefaultListenerStartReportsAFailure)
{
    CLogCapture log;
    CCoreMsgManager* manager = GetMessageManager();
    ASSERT_EQ(0, manager->StartDefaultListener());
    // Restarted from its own stopped thread, the listener cannot start.
    std::atomic<int> restarted{0};
    bustest::CLatch done;
    CRecordingObserver observer;
    observer.SetAction([&](const Msg::MessagePtr&) {
        // Runs on the default listener's own thread. The result is stored before the latch opens,
        // so the test reads it only once it is set.
        manager->StopDefaultListener();
        restarted = manager->StartDefaultListener();
        done.Open();
    });
    manager->GetDefaultListener().AddObserver(&observer);
    auto event = std::make_shared<Msg::CBaseMessage>();
    manager->PutMessage(event, manager->GetDefaultListener().GetListenerId());
    ASSERT_TRUE(done.Wait());
    // The observer is a local while the listener lives on, so it is taken off before the test
    // ends.
    manager->GetDefaultListener().RemoveObserver(&observer);
    manager->StopDefaultListener();
    EXPECT_NE(0, restarted.load());
    EXPECT_EQ(1, log.Count(Utils::LOG_ERROR, "Unable to start the default listener."));
}

} // namespace
