#include "BusTestSupport.h"

#include "manager/message/BaseResponse.h"
#include "manager/message/IMessageManagerHook.h"
#include "manager/message/MessageManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <set>
#include <thread>
#include <vector>

namespace {

using bustest::Categories;
using bustest::CRecordingListener;

Msg::CBaseMessage Event(int category, int senderId = 0)
{
    Msg::CBaseMessage event;
    event.category = category;
    event.typeId = 42;
    event.senderId = senderId;
    return event;
}

// Listeners A (category 7), B (7) and C (8), registered in that order on a
// manager of their own.
class Routing : public ::testing::Test {
protected:
    void SetUp() override
    {
        a.SetCategories(Categories({7}));
        b.SetCategories(Categories({7}));
        c.SetCategories(Categories({8}));
        for (CBaseMessageListener* listener : {&a, &b, &c})
            manager.AddMessageListener(listener);
    }
    void TearDown() override
    {
        for (CBaseMessageListener* listener : {&a, &b, &c})
            manager.UnregisterListener(listener->GetListenerId());
    }

    CMessageManager manager;
    CRecordingListener a, b, c;
};

TEST_F(Routing, BroadcastSkipsTheSenderAndFollowsRegistrationOrder)
{
    const Msg::CBaseMessage fromA = Event(7, a.GetListenerId());
    EXPECT_TRUE(manager.SendMessage(&fromA, 0));
    EXPECT_EQ(0u, a.Count());
    EXPECT_EQ(1u, b.Count());
    EXPECT_EQ(0u, c.Count());

    // One clone per post, shared by every receiver, in registration order.
    struct COrderHook : IMessageManagerHook {
        bool OnMessage(Msg::MessagePtr) override { return ++seen > 0; }
        int seen = 0;
    } hook;
    manager.SetMessageManagerHook(&hook);
    a.Clear();
    b.Clear();
    const Msg::CBaseMessage anonymous = Event(7);
    EXPECT_TRUE(manager.SendMessage(&anonymous, -1));
    ASSERT_EQ(1u, a.Count());
    ASSERT_EQ(1u, b.Count());
    EXPECT_EQ(a.Messages()[0].get(), b.Messages()[0].get());
    EXPECT_NE(&anonymous, a.Messages()[0].get());
    EXPECT_EQ(0u, c.Count());
    EXPECT_EQ(1, hook.seen);
    manager.ResetMessageManagerHook();
}

TEST_F(Routing, HookRunsOutsideTheBusLock)
{
    // The hook waits for another thread that posts, then resets itself.
    struct CWaitingHook : IMessageManagerHook {
        bool OnMessage(Msg::MessagePtr message) override
        {
            ++calls;
            if (message->category != 7)
                return true;
            poster = std::thread([this] {
                const Msg::CBaseMessage inner = Event(8);
                manager->SendMessage(&inner, 0);
                posted.Open();
            });
            postedInTime = posted.Wait();
            manager->ResetMessageManagerHook();
            return true;
        }
        CMessageManager* manager = nullptr;
        std::thread poster;
        bustest::CLatch posted;
        bool postedInTime = false;
        int calls = 0;
    } hook;
    hook.manager = &manager;
    manager.SetMessageManagerHook(&hook);
    const Msg::CBaseMessage event = Event(7);
    EXPECT_TRUE(manager.SendMessage(&event, 0));
    hook.poster.join();
    EXPECT_TRUE(hook.postedInTime);
    EXPECT_EQ(2, hook.calls);
    EXPECT_EQ(1u, a.Count());
    EXPECT_EQ(1u, c.Count());

    EXPECT_TRUE(manager.SendMessage(&event, 0));
    EXPECT_EQ(2, hook.calls);
    EXPECT_EQ(2u, a.Count());
}

TEST_F(Routing, ResettingTheHookWaitsForItsCallOnAnotherThread)
{
    struct CBlockingHook : IMessageManagerHook {
        bool OnMessage(Msg::MessagePtr) override
        {
            entered.Open();
            return release.Wait();
        }
        bustest::CLatch entered;
        bustest::CLatch release;
    } hook;
    manager.SetMessageManagerHook(&hook);
    std::thread poster([&] {
        const Msg::CBaseMessage event = Event(7);
        manager.SendMessage(&event, 0);
    });
    ASSERT_TRUE(hook.entered.Wait());
    std::atomic<bool> reset{false};
    std::thread resetter([&] {
        manager.ResetMessageManagerHook();
        reset = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(reset.load());
    hook.release.Open();
    resetter.join();
    poster.join();
    EXPECT_TRUE(reset.load());
}

TEST_F(Routing, DirectPostReachesOnlyTheAddressedListener)
{
    const Msg::CBaseMessage event = Event(7, c.GetListenerId());
    EXPECT_TRUE(manager.SendMessage(&event, c.GetListenerId()));
    EXPECT_EQ(1u, c.Count());
    EXPECT_EQ(0u, a.Count() + b.Count());

    // An id no listener has: dropped, still a success.
    EXPECT_TRUE(manager.SendMessage(&event, 1000000));
    EXPECT_EQ(1u, c.Count());
}

TEST_F(Routing, ResponseGoesBackToTheRequester)
{
    Msg::CBaseRequest request;
    request.category = 8;
    request.senderId = b.GetListenerId();
    request.requestId = 12;
    Msg::CBaseResponse response;
    response.category = 7;
    response.SetRequestInfo(&request);
    EXPECT_TRUE(manager.SendToSender(&response));
    EXPECT_EQ(1u, b.Count());
    EXPECT_EQ(0u, a.Count() + c.Count());

    EXPECT_FALSE(manager.SendToSender(nullptr));
    EXPECT_FALSE(manager.SendMessage(nullptr, 0));
    EXPECT_FALSE(manager.PutMessage(nullptr, 0));
}

TEST_F(Routing, RegistrationCountsAndEmptyCategorySets)
{
    manager.AddMessageListener(&b);
    const Msg::CBaseMessage event = Event(7);
    manager.SendMessage(&event, 0);
    EXPECT_EQ(2u, b.Count());

    manager.RemoveMessageListener(&b);
    manager.SendMessage(&event, 0);
    EXPECT_EQ(3u, b.Count());

    manager.RemoveMessageListener(&b);
    manager.RemoveMessageListener(&b);
    manager.SendMessage(&event, 0);
    EXPECT_EQ(3u, b.Count());

    // No categories: no broadcasts, but a direct post still arrives.
    a.SetCategories(Categories({}));
    a.Clear();
    manager.SendMessage(&event, 0);
    EXPECT_EQ(0u, a.Count());
    manager.SendMessage(&event, a.GetListenerId());
    EXPECT_EQ(1u, a.Count());
}

TEST_F(Routing, BroadcastsReachListenersByAnyCategoryNumber)
{
    const int taken[] = {0, 63, 64, 65535, 65536, -1, INT_MAX, INT_MIN};
    const int other[] = {1, 62, 65, 65534, 65537, -2, INT_MAX - 1, 1000000};
    a.SetCategories(Categories({0, 63, 64, 65535, 65536, -1, INT_MAX, INT_MIN}));
    for (int category : taken) {
        a.Clear();
        const Msg::CBaseMessage event = Event(category);
        manager.SendMessage(&event, 0);
        EXPECT_EQ(1u, a.Count()) << category;
    }
    for (int category : other) {
        a.Clear();
        const Msg::CBaseMessage event = Event(category);
        manager.SendMessage(&event, 0);
        EXPECT_EQ(0u, a.Count()) << category;
    }
}

TEST(MessageManager, RequestNumbersAreUniqueAcrossThreads)
{
    CMessageManager manager;
    EXPECT_EQ(1u, manager.NextRequestId());
    EXPECT_EQ(2u, manager.NextRequestId());
    EXPECT_EQ(3u, manager.NextRequestId());

    constexpr int kThreads = 8;
    constexpr int kPerThread = 5000;
    std::vector<std::vector<unsigned>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                taken[t].push_back(manager.NextRequestId());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<unsigned> unique;
    for (const auto& ids : taken)
        unique.insert(ids.begin(), ids.end());
    EXPECT_EQ(static_cast<size_t>(kThreads * kPerThread), unique.size());
    EXPECT_EQ(0u, unique.count(0));
}

TEST(MessageManager, ListenerIdsCountUpAndAreNeverReused)
{
    int previous;
    {
        CRecordingListener first;
        previous = first.GetListenerId();
        EXPECT_GE(previous, 1);
    }
    CRecordingListener second;
    CRecordingListener third;
    EXPECT_EQ(previous + 1, second.GetListenerId());
    EXPECT_EQ(previous + 2, third.GetListenerId());
}

} // namespace
