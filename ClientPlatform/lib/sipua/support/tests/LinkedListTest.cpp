#include "sipua/support/LinkedList.h"
#include "sipua/support/ListElement.h"
#include "sipua/support/MutexList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using ZHSIP::CLinkedList;
using ZHSIP::CListElement;
using ZHSIP::CMutexList;

namespace {

// The list's order as one text, element i being the letter 'a' + i.
std::string Order(CLinkedList& list, char* letters)
{
    std::string order;
    for (void* e = list.GetFirst(); e != nullptr; e = list.GetNext())
        order += static_cast<char>('a' + (static_cast<char*>(e) - letters));
    list.EndIteration();
    return order;
}

class CKeyed : public CListElement {
public:
    CKeyed(int key, int group) : m_key(key), m_group(group) {}
    // The second key 0 matches any group.
    int32_t Compare(intptr_t key, intptr_t group) const override
    {
        return (key == m_key && (group == 0 || group == m_group)) ? 0 : 1;
    }
    int m_key;
    int m_group;
};

} // namespace

TEST(ZhsipLinkedList, InsertPositions)
{
    char letters[8];
    struct Row {
        int32_t position;
        int32_t taken;
        const char* order;
    };
    // Each row inserts 'c' into the list "ab".
    const Row rows[] = {
        {5, 2, "abc"}, {2, 2, "abc"}, {-1, 2, "abc"}, {0, 0, "cab"}, {1, 1, "acb"},
    };
    for (const Row& row : rows) {
        CLinkedList list;
        list.Insert(&letters[0], -1);
        list.Insert(&letters[1], -1);
        EXPECT_EQ(list.Insert(&letters[2], row.position), row.taken) << row.position;
        EXPECT_EQ(Order(list, letters), row.order) << row.position;
    }
}

TEST(ZhsipLinkedList, RemoveAtIndexOfAndGetAt)
{
    char letters[8];
    CLinkedList list;
    for (int i = 0; i < 4; ++i)
        list.Insert(&letters[i], -1);
    EXPECT_EQ(list.IndexOf(&letters[2]), 2);
    EXPECT_EQ(list.IndexOf(&letters[7]), -1);
    EXPECT_EQ(list.GetAt(-1), &letters[3]);
    EXPECT_EQ(list.GetAt(1), &letters[1]);
    EXPECT_EQ(list.GetAt(4), nullptr);
    EXPECT_EQ(list.RemoveAt(4), nullptr);
    EXPECT_EQ(list.RemoveAt(-1), &letters[3]);
    EXPECT_EQ(list.RemoveAt(1), &letters[1]);
    EXPECT_EQ(list.Remove(&letters[1]), -1);
    EXPECT_EQ(list.Remove(&letters[0]), 0);
    EXPECT_EQ(Order(list, letters), "c");
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(ZhsipLinkedList, RemoveCurrentDuringAWalkSkipsNothing)
{
    char letters[8];
    CLinkedList list;
    for (int i = 0; i < 5; ++i)
        list.Insert(&letters[i], -1);
    std::string visited;
    for (void* e = list.GetFirst(); e != nullptr; e = list.GetNext()) {
        const int index = static_cast<int>(static_cast<char*>(e) - letters);
        visited += static_cast<char>('a' + index);
        // Removes the head, a middle node and the tail.
        if (index % 2 == 0) {
            EXPECT_EQ(list.RemoveCurrent(), e);
        }
    }
    list.EndIteration();
    EXPECT_EQ(visited, "abcde");
    EXPECT_EQ(Order(list, letters), "bd");
}

TEST(ZhsipLinkedList, ReverseThenAppendAndInsertAtCursor)
{
    char letters[8];
    CLinkedList list;
    for (int i = 0; i < 3; ++i)
        list.Insert(&letters[i], -1);
    list.Reverse();
    list.Insert(&letters[3], -1);
    EXPECT_EQ(Order(list, letters), "cbad");

    // Before the cursor's node, and at the end once the walk is past it.
    list.GetFirst();
    list.GetNext();
    list.InsertAtCursor(&letters[4]);
    EXPECT_EQ(list.GetNext(), &letters[0]);
    list.GetNext();
    list.GetNext();
    list.InsertAtCursor(&letters[5]);
    EXPECT_EQ(Order(list, letters), "cebadf");
}

// Removing the node the cursor stands on, or the one it goes to next, by
// element leaves a walk that goes on over the remaining nodes.
TEST(ZhsipLinkedList, RemoveByElementKeepsTheWalkValid)
{
    char letters[8];
    CLinkedList list;
    for (int i = 0; i < 5; ++i)
        list.Insert(&letters[i], -1);
    list.GetFirst();
    list.GetNext();
    EXPECT_EQ(list.Remove(&letters[2]), 0);
    EXPECT_EQ(list.Remove(&letters[1]), 0);
    EXPECT_EQ(list.GetNext(), &letters[3]);
    list.EndIteration();
    EXPECT_EQ(Order(list, letters), "ade");
}

TEST(ZhsipLinkedList, FindFamily)
{
    CKeyed a(1, 1), b(2, 1), c(1, 2), d(1, 3);
    CLinkedList list;
    for (CKeyed* e : {&a, &b, &c, &d})
        list.Insert(static_cast<CListElement*>(e), -1);
    EXPECT_EQ(list.Find(1, 2), &c);
    EXPECT_EQ(list.Find(3, 0), nullptr);

    // Every element of key 1, the held one removed on the way.
    EXPECT_EQ(list.FindAndHold(1, 0), &a);
    EXPECT_EQ(list.RemoveCurrent(), &a);
    EXPECT_EQ(list.FindNext(1, 0), &c);
    EXPECT_EQ(list.FindNext(1, 0), &d);
    EXPECT_EQ(list.FindNext(1, 0), nullptr);
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_EQ(list.GetCount(), 3);
}

// A walk holds the list's lock until it ends: another thread's insert waits
// for it, and the walking thread itself may still change the list.
TEST(ZhsipMutexList, WalkHoldsTheLockUntilItEnds)
{
    char letters[8];
    CMutexList list;
    list.Insert(&letters[0], -1);
    list.Insert(&letters[1], -1);

    ASSERT_EQ(list.GetFirst(), &letters[0]);
    std::atomic<bool> inserted{false};
    std::thread other([&] {
        list.Insert(&letters[2], -1);
        inserted = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(inserted);
    list.Insert(&letters[3], 1);
    EXPECT_EQ(list.RemoveCurrent(), &letters[0]);
    EXPECT_EQ(list.GetNext(), &letters[3]);
    list.EndIteration();
    other.join();
    EXPECT_TRUE(inserted);
    EXPECT_EQ(Order(list, letters), "dbc");
}

// The walks inside IndexOf, GetAt and Find release the lock when they end;
// a FindAndHold that finds keeps it until the caller ends the iteration, and
// an EndIteration on a thread that holds no walk releases nothing.
TEST(ZhsipMutexList, InnerWalksReleaseTheLock)
{
    CKeyed a(1, 1);
    CMutexList list;
    list.Insert(static_cast<CListElement*>(&a), -1);
    EXPECT_EQ(list.IndexOf(&a), 0);
    EXPECT_EQ(list.GetAt(0), &a);
    EXPECT_EQ(list.Find(1, 0), &a);
    EXPECT_EQ(list.FindNext(1, 0), nullptr);
    list.EndIteration();

    std::atomic<bool> inserted{false};
    std::thread([&] {
        list.Insert(nullptr, -1);
        inserted = true;
    }).join();
    EXPECT_TRUE(inserted);

    EXPECT_EQ(list.FindAndHold(1, 0), &a);
    inserted = false;
    std::thread other([&] {
        list.Remove(nullptr);
        inserted = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(inserted);
    list.EndIteration();
    other.join();
    EXPECT_EQ(list.GetCount(), 1);
}
