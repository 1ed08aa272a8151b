#include "manager/sharedcntrl/SharedControlQueue.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

using Control::CSharedControlQueue;

namespace {

std::wstring Head(const CSharedControlQueue& queue)
{
    Utils::CStringW text;
    queue.GetMessage(text);
    return text.GetString();
}

} // namespace

TEST(SharedControlQueueTest, InsertsAtAnIndexInsideAndAppendsOtherwise)
{
    CSharedControlQueue queue;
    Utils::CStringW empty = L"stale";
    EXPECT_FALSE(queue.GetMessage(empty));
    EXPECT_TRUE(empty.IsEmpty());
    ASSERT_TRUE(queue.AddMessage(L"b", -1));
    ASSERT_TRUE(queue.AddMessage(L"c", 1)); // equal to the count: appended
    ASSERT_TRUE(queue.AddMessage(L"a", 0));
    ASSERT_TRUE(queue.AddMessage(L"d", 7)); // past the end: appended
    std::wstring order;
    while (queue.GetCount() > 0) {
        order += Head(queue);
        queue.RemoveAt(0);
    }
    EXPECT_EQ(order, L"abcd");
}

TEST(SharedControlQueueTest, WarnsFromOneHundredAndRefusesTheThousandAndFirst)
{
    LogCapture log;
    CSharedControlQueue queue;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(queue.AddMessage(L"x", -1));
    EXPECT_FALSE(log.Contains("Queue size is <"));
    ASSERT_TRUE(queue.AddMessage(L"x", -1));
    EXPECT_TRUE(log.Contains("Queue size is <100>"));
    for (int i = 101; i < 1000; ++i)
        ASSERT_TRUE(queue.AddMessage(L"x", -1));
    EXPECT_FALSE(log.Contains("Queue is full."));
    EXPECT_FALSE(queue.AddMessage(L"y", 0));
    EXPECT_TRUE(log.Contains("Queue is full."));
    EXPECT_EQ(queue.GetCount(), 1000u);
    EXPECT_EQ(Head(queue), L"x");
}
