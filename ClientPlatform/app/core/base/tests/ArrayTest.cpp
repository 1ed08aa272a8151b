#include "core/base/Array.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using Utils::CArray;

namespace {

// Counts live instances so that ownership mistakes show up as a wrong count
// (and as leaks or double frees under the sanitizers).
struct Tracked {
    static int live;
    int value;
    Tracked(int v = -1) : value(v) { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
};
int Tracked::live = 0;

std::vector<int> Values(const CArray<Tracked>& a)
{
    std::vector<int> out;
    for (unsigned i = 0; i < a.GetCount(); ++i)
        out.push_back(a.GetAt(static_cast<int>(i))->value);
    return out;
}

class ArrayTest : public ::testing::Test {
protected:
    void SetUp() override { Tracked::live = 0; }
    void TearDown() override { EXPECT_EQ(Tracked::live, 0); }
};

} // namespace

TEST_F(ArrayTest, GrowsByStepAndKeepsElementAddresses)
{
    CArray<Tracked> a;
    EXPECT_EQ(a.GetCapacity(), 10u);
    EXPECT_EQ(a.GetGrowStep(), 10u);
    EXPECT_EQ(a.GetCount(), 0u);

    std::vector<Tracked*> returned;
    for (int i = 0; i < 10; ++i)
        returned.push_back(a.Add(Tracked(i)));
    EXPECT_EQ(a.GetCapacity(), 10u);
    int index = -1;
    returned.push_back(a.Add(Tracked(10), &index));
    EXPECT_EQ(index, 10);
    EXPECT_EQ(a.GetCapacity(), 20u);
    EXPECT_EQ(a.GetCount(), 11u);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(a.GetAt(i), returned[i]);
        EXPECT_EQ(returned[i]->value, i);
    }
    EXPECT_EQ(Tracked::live, 11);
    EXPECT_EQ(a.GetAt(11), nullptr);
    EXPECT_EQ(a.GetAt(-1), nullptr);

    CArray<Tracked> big(150, 5);
    EXPECT_EQ(big.GetCapacity(), 150u);
    EXPECT_EQ(big.GetGrowStep(), 5u);
}

TEST_F(ArrayTest, LongListGrowsGeometrically)
{
    // The first growths keep the step (10, 20, 30); past twice the step the
    // table grows by half its count, so a long list is filled with few
    // growths and never holds much more room than it uses. The loop stops
    // early when the list grows too often.
    constexpr int kCount = 1000000;
    CArray<int> a;
    std::vector<unsigned> capacities{a.GetCapacity()};
    for (int i = 0; i < kCount && capacities.size() < 40; ++i) {
        a.Add(i);
        if (a.GetCapacity() != capacities.back())
            capacities.push_back(a.GetCapacity());
    }
    ASSERT_GE(capacities.size(), 3u);
    EXPECT_EQ(capacities[1], 20u);
    EXPECT_EQ(capacities[2], 30u);
    ASSERT_EQ(a.GetCount(), static_cast<unsigned>(kCount));
    EXPECT_LE(a.GetCapacity(), 2 * a.GetCount());
    EXPECT_EQ(*a.GetAt(kCount - 1), kCount - 1);

    CArray<int> copy(a);
    EXPECT_EQ(copy.GetCapacity(), a.GetCapacity());
    EXPECT_EQ(copy.GetGrowStep(), a.GetGrowStep());
}

TEST_F(ArrayTest, InsertAtFrontAndRemoveKeepOrder)
{
    CArray<Tracked> a(2, 3);
    a.Add(Tracked(1));
    a.Add(Tracked(2));
    a.InsertAtFront(Tracked(0)); // full: grows by the step
    EXPECT_EQ(a.GetCapacity(), 5u);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2}));

    EXPECT_TRUE(a.RemoveAt(1));
    EXPECT_EQ(Values(a), (std::vector<int>{0, 2}));
    EXPECT_EQ(Tracked::live, 2);
    EXPECT_FALSE(a.RemoveAt(2));
    EXPECT_FALSE(a.RemoveAtObject(-1));
    EXPECT_TRUE(a.RemoveAtObject(1));
    EXPECT_EQ(Values(a), (std::vector<int>{0}));

    a.DeleteAllObjects();
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(a.GetCapacity(), 5u);
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(ArrayTest, CopyKeepsCapacityAndStepAndSharesNothing)
{
    CArray<Tracked> source(4, 7);
    for (int i = 0; i < 6; ++i)
        source.Add(Tracked(i));
    ASSERT_EQ(source.GetCapacity(), 11u);

    CArray<Tracked> copy(source);
    EXPECT_EQ(copy.GetCapacity(), 11u);
    EXPECT_EQ(copy.GetGrowStep(), 7u);
    EXPECT_EQ(Values(copy), Values(source));
    copy.GetAt(0)->value = 99;
    EXPECT_EQ(source.GetAt(0)->value, 0);

    CArray<Tracked> target; // capacity 10, step 10, with elements to delete
    target.Add(Tracked(42));
    target.Add(Tracked(43));
    target = source;
    EXPECT_EQ(target.GetCapacity(), 11u);
    EXPECT_EQ(target.GetGrowStep(), 7u);
    EXPECT_EQ(Values(target), Values(source));
    EXPECT_EQ(Tracked::live, 18);

    target.CopyAssign(target);
    EXPECT_EQ(Values(target), Values(source));
    EXPECT_EQ(Tracked::live, 18);
}

// A move hands over the elements themselves (their addresses stay) and
// leaves the source empty; a list moved into gives up its own elements.
TEST_F(ArrayTest, MoveHandsOverTheElementsWhereTheyAre)
{
    CArray<Tracked> source(4, 7);
    source.Reserve(3);
    for (int i = 0; i < 5; ++i)
        source.Add(Tracked(i));
    const Tracked* first = source.GetAt(0);
    const Tracked* last = source.GetAt(4);

    CArray<Tracked> moved(std::move(source));
    EXPECT_EQ(moved.GetAt(0), first);
    EXPECT_EQ(moved.GetAt(4), last);
    EXPECT_EQ(moved.GetCapacity(), 11u);
    EXPECT_EQ(moved.GetGrowStep(), 7u);
    EXPECT_EQ(source.GetCount(), 0u); // NOLINT(bugprone-use-after-move): the moved-from state is the subject
    EXPECT_EQ(Tracked::live, 5);

    CArray<Tracked> target;
    target.Add(Tracked(42));
    target = std::move(moved);
    EXPECT_EQ(Values(target), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(target.GetAt(0), first);
    EXPECT_EQ(Tracked::live, 5);
    CArray<Tracked>& alias = target;
    target = std::move(alias);
    EXPECT_EQ(Values(target), (std::vector<int>{0, 1, 2, 3, 4}));

    // The source stays usable, and the block still frees once its last
    // element leaves the new owner.
    source.Add(Tracked(9));
    EXPECT_EQ(Values(source), std::vector<int>{9});
    target.RemoveAt(0);
    target.DeleteAll();
    EXPECT_EQ(Tracked::live, 1);
}

// A copy's elements and those added after a Reserve lie side by side in one
// block; the block lives on while any of them is in the list, and elements
// beyond it or added later are heap objects of their own.
TEST_F(ArrayTest, CopiedAndReservedElementsShareOneBlock)
{
    CArray<Tracked> source;
    for (int i = 0; i < 5; ++i)
        source.Add(Tracked(i));
    CArray<Tracked> copy(source);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(copy.GetAt(i), copy.GetAt(0) + i);
    Tracked* third = copy.GetAt(2);
    EXPECT_TRUE(copy.RemoveAt(0));
    EXPECT_TRUE(copy.RemoveAt(0));
    copy.Add(Tracked(7));
    EXPECT_EQ(copy.GetAt(0), third);
    EXPECT_EQ(third->value, 2);
    EXPECT_EQ(Values(copy), (std::vector<int>{2, 3, 4, 7}));
    copy.DeleteAll();
    copy.Add(Tracked(8));
    EXPECT_EQ(Values(copy), std::vector<int>{8});

    CArray<Tracked> reserved(2, 1);
    reserved.Reserve(3);
    EXPECT_EQ(reserved.GetCapacity(), 2u);
    for (int i = 0; i < 4; ++i)
        reserved.InsertAtFront(Tracked(i));
    EXPECT_EQ(reserved.GetCapacity(), 4u);
    EXPECT_EQ(reserved.GetAt(1), reserved.GetAt(3) + 2);
    EXPECT_EQ(reserved.GetAt(2), reserved.GetAt(3) + 1);
    EXPECT_EQ(Values(reserved), (std::vector<int>{3, 2, 1, 0}));
    reserved = source;
    EXPECT_EQ(Values(reserved), Values(source));
    EXPECT_EQ(Tracked::live, 11);
}

TEST_F(ArrayTest, GetAtGrowAppendsExactlyOneDefaultElement)
{
    CArray<Tracked> a;
    a.Add(Tracked(5));
    EXPECT_EQ(a.GetAtGrow(0).value, 5);
    EXPECT_EQ(a.GetCount(), 1u);

    struct Case { int index; unsigned countAfter; };
    for (Case c : {Case{1, 2}, Case{50, 3}, Case{-1, 4}}) {
        Tracked& grown = a.GetAtGrow(c.index);
        EXPECT_EQ(grown.value, -1) << c.index;
        EXPECT_EQ(a.GetCount(), c.countAfter) << c.index;
        EXPECT_EQ(&grown, a.GetAt(static_cast<int>(c.countAfter) - 1)) << c.index;
    }
    EXPECT_EQ(&a.ElementAt(3), a.GetAt(3));
}

TEST_F(ArrayTest, GetAtGrowLogsOnlyAnIndexPastTheEnd)
{
    LogCapture capture;
    CArray<int> a;
    a.GetAtGrow(0);
    EXPECT_FALSE(capture.Contains("CArray:")) << capture.Text();
    a.GetAtGrow(7);
    EXPECT_TRUE(capture.Contains(" DBG [")) << capture.Text();
    EXPECT_TRUE(capture.Contains("] CORE | CArray: index 7 beyond count 1, one element appended")) << capture.Text();
}

TEST_F(ArrayTest, StringElementsAreDeepCopies)
{
    CArray<std::wstring> names;
    names.Add(L"first");
    names.GetAtGrow(5) = L"second";
    CArray<std::wstring> copy;
    copy = names;
    *names.GetAt(0) = L"changed";
    ASSERT_EQ(copy.GetCount(), 2u);
    EXPECT_EQ(*copy.GetAt(0), L"first");
    EXPECT_EQ(*copy.GetAt(1), L"second");
}

TEST_F(ArrayTest, RemoveValueRemovesFirstEqualInteger)
{
    CArray<int> categories;
    for (int v : {3, 7, 3, 9})
        categories.Add(v);
    EXPECT_TRUE(categories.RemoveValue(3));
    EXPECT_FALSE(categories.RemoveValue(4));
    ASSERT_EQ(categories.GetCount(), 3u);
    EXPECT_EQ(*categories.GetAt(0), 7);
    EXPECT_EQ(*categories.GetAt(1), 3);
    EXPECT_EQ(*categories.GetAt(2), 9);
}

TEST_F(ArrayTest, PointerListOwnsOnlyItsCells)
{
    std::vector<Tracked*> objects{new Tracked(1), new Tracked(2), new Tracked(3)};
    {
        CArray<Tracked*> observers;
        for (Tracked* t : objects)
            observers.Add(t);
        EXPECT_TRUE(observers.RemoveAt(0));
        EXPECT_EQ(*observers.GetAt(0), objects[1]);
        CArray<Tracked*> copy(observers);
        EXPECT_EQ(*copy.GetAt(1), objects[2]);
        observers.DeleteAll();
    }
    EXPECT_EQ(Tracked::live, 3);
    for (Tracked* t : objects) {
        EXPECT_GE(t->value, 1); // still alive: ASan reports a use after free otherwise
        delete t;
    }
}
