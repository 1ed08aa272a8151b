#include "BusTestSupport.h"

#include "manager/message/BaseResponse.h"
#include "manager/message/IMessageManagerHook.h"
#include "manager/message/MessageManager.h"

#include <gtest/gtest.h>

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
