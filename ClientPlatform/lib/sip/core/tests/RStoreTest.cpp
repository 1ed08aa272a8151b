/*
 * Checks the arena that holds a whole message: objects, their texts and the vectors that list
 * them. Objects are placed in memory from the store and never deleted one by one; everything goes
 * when the last reference is freed. Because pointers can be turned into an address-free byte form
 * and back, the arena can be cloned as one block. The last test covers the smaller containers that
 * follow the same conversion.
 */
#include "sip/core/RArray.h"
#include "sip/core/RMem.h"
#include "sip/core/RPtr.h"
#include "sip/core/RStore.h"
#include "sip/core/RStoreVector.h"
#include "sip/core/WireForm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

// An arena object with a text and a link to another object of the arena.
class Item : public VBase, public RStoreData {
public:
    // The text goes into the same arena as the item, so a copy of the block carries both.
    Item(RStoreBase& store, const char* text, int32_t number)
        : mText(store.AllocateString(text)), mNumber(number) {}
    // Each pointer converted here must be restored in FromWire too, or it would be unusable after
    // a move. Plain numbers such as mNumber need nothing.
    void ToWire() override {
        PointerToWire(mText);
        PointerToWire(mPeer);
    }
    void FromWire() override {
        PointerFromWire(mText);
        PointerFromWire(mPeer);
    }
    // The vector's Build calls this for each of its items.
    int Build(Builder& builder) const { return builder.Append(mText); }

    char* mText;
    int32_t mNumber;
    Item* mPeer = nullptr;
};

Item* addItem(RStore& store, int32_t index, const char* text, int32_t number) {
    // AllocateItem gives raw room that is already listed in the vector, so the object has to be
    // constructed there at once.
    void* place = store.AllocateItem(index, sizeof(Item));
    return place == nullptr ? nullptr : new (place) Item(store, text, number);
}

std::string names(const RStoreVector<Item>& vector) {
    std::string out;
    for (int32_t i = 0; i < vector.getCount(); ++i)
        out += vector.Item(i)->mText;
    return out;
}

class RStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = RStore::Create(2048, 4);
        ASSERT_NE(store, nullptr);
    }
    void TearDown() override {
        // A failed Create stops SetUp, but TearDown still runs.
        if (store != nullptr)
            store->Free();
    }
    // The cast holds because these tests put nothing but Item objects into the vectors they read
    // this way.
    RStoreVector<Item>& vector(int32_t index) { return *static_cast<RStoreVector<Item>*>(store->Vector(index)); }

    RStore* store = nullptr;
};

TEST_F(RStoreTest, VectorGrowsByTheArenaStep) {
    RStoreVector<Item>& v = vector(1);
    EXPECT_NE(addItem(*store, 1, "a", 1), nullptr);
    EXPECT_EQ(v.getMax(), 1);
    addItem(*store, 1, "b", 2);
    // The first item gets room for one; after that the vector grows by three, from 1 to 4 to 7.
    EXPECT_EQ(v.getMax(), 4);
    addItem(*store, 1, "c", 3);
    addItem(*store, 1, "d", 4);
    EXPECT_EQ(v.getMax(), 4);
    addItem(*store, 1, "e", 5);
    EXPECT_EQ(v.getMax(), 7);
    EXPECT_EQ(names(v), "abcde");
    // Vector 0 is empty but counts, since the number in use runs up to the highest vector used.
    EXPECT_EQ(store->getVectorsInUse(), 2);
    EXPECT_EQ(v.Item(5), nullptr);
    EXPECT_EQ(v.Item(-1), nullptr);
    EXPECT_EQ(store->AllocateItem(4, 8), nullptr);  // no such vector
    EXPECT_EQ(store->RemoveItem(4, 0), 0);
    EXPECT_EQ(v.Allocate(*store, static_cast<Item*>(nullptr)), nullptr);
}

TEST_F(RStoreTest, RemoveMakeFirstAndReverse) {
    RStoreVector<Item>& v = vector(0);
    Item* a = addItem(*store, 0, "a", 1);
    addItem(*store, 0, "b", 2);
    Item* c = addItem(*store, 0, "c", 3);
    EXPECT_EQ(v.makeFirst(c), 1);
    // The entries before the chosen one move back by one place and keep their order.
    EXPECT_EQ(names(v), "cab");
    EXPECT_EQ(v.reverseOrder(), 1);
    EXPECT_EQ(names(v), "bac");
    EXPECT_EQ(v.Remove(0), 1);
    EXPECT_EQ(names(v), "ac");
    EXPECT_EQ(v.Item(2), nullptr);
    EXPECT_EQ(v.Remove(2), 0);
    // The address is only compared with the entries, so a foreign pointer is refused without being
    // read.
    EXPECT_EQ(v.makeFirst(reinterpret_cast<Item*>(&v)), 0);

    Builder out;
    EXPECT_EQ(v.Build(out, ", ", "."), 1);
    // The separator goes between items, and the last argument follows the final one.
    EXPECT_EQ(std::string(out.ToString()), "a, c.");

    // Index -1 removes all entries.
    EXPECT_EQ(v.Remove(-1), 1);
    EXPECT_EQ(v.getCount(), 0);
    EXPECT_EQ(v.reverseOrder(), 0);
    v.Allocate(*store, a);
    EXPECT_EQ(v.makeFirst(a), 1);
    // c still lies in the arena but is no longer listed, so it cannot be made first.
    EXPECT_EQ(v.makeFirst(c), 0);
}

TEST_F(RStoreTest, ByteFormSurvivesACopyToAnotherAddress) {
    Item* a = addItem(*store, 0, "first text", 7);
    Item* b = addItem(*store, 2, "second", 8);
    addItem(*store, 2, "third", 9);
    addItem(*store, 2, "fourth", 10);
    // This link crosses from one vector to another and must survive both the round trip and the
    // clone.
    a->mPeer = b;

    // In place, the round trip restores every pointer.
    store->ToWire();
    store->FromWire();
    EXPECT_EQ(vector(0).Item(0), a);
    EXPECT_STREQ(a->mText, "first text");
    EXPECT_EQ(a->mPeer, b);

    RStore* copy = store->Clone();
    ASSERT_NE(copy, nullptr);
    // The clone starts with a reference of its own, whatever the count of the original.
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_EQ(copy->getVectorsInUse(), 3);
    EXPECT_EQ(copy->getTextLength(), store->getTextLength());
    // The original goes away; the copy stands alone.
    store->Free();
    // TearDown now frees the copy, and vector() reads from it.
    store = copy;
    RStoreVector<Item>& first = vector(0);
    RStoreVector<Item>& third = vector(2);
    ASSERT_EQ(first.getCount(), 1);
    ASSERT_EQ(third.getCount(), 3);
    EXPECT_TRUE(copy->isInBuffer(first.Item(0)));
    EXPECT_STREQ(first.Item(0)->mText, "first text");
    EXPECT_EQ(first.Item(0)->mNumber, 7);
    // The link must lead to the clone's own item, not to the one just freed.
    EXPECT_EQ(first.Item(0)->mPeer, third.Item(0));
    EXPECT_EQ(names(third), "secondthirdfourth");
    // The copy keeps growing in its own arena.
    EXPECT_NE(addItem(*copy, 2, "fifth", 11), nullptr);
    EXPECT_EQ(names(third), "secondthirdfourthfifth");
}

TEST_F(RStoreTest, AnArenaThatOutgrewItsBlockIsNotCloned) {
    // 4000 bytes do not fit the block of 2048, so a second builder is chained on, and Clone
    // returns null for such an arena.
    ASSERT_NE(store->Allocate(4000), nullptr);
    EXPECT_NE(store->getNextBuilder(), nullptr);
    EXPECT_EQ(store->Clone(), nullptr);
}

TEST_F(RStoreTest, LastReferenceFreesAndClearKeepsMemory) {
    addItem(*store, 3, "x", 1);
    store->AddRef();
    // The count was 2, so this Free only lowers it and the item stays readable.
    store->Free();
    EXPECT_EQ(store->getRefCount(), 1);
    EXPECT_EQ(store->Item(3, 0) != nullptr, true);
    store->Clear();
    EXPECT_EQ(store->getVectorsInUse(), 0);
    EXPECT_EQ(store->Item(3, 0), nullptr);
    EXPECT_EQ(store->getLength(), 0);
    // The default item size holds three pointers.
    void* item = store->AllocateItem(3, 0);
    ASSERT_NE(item, nullptr);
    // A size of 0 asks for the default size.
    EXPECT_GE(store->getLength(), RStore::kDefaultItemSize);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(item) % Builder::kObjectAlign, 0u);
}

} // namespace
}}} // namespace com::qelto::sip

namespace com { namespace qelto { namespace sip {
namespace {

TEST(ArenaContainersTest, ArrayPointerAndBlock) {
    RStoreBase* store = RStoreBase::Create(512);
    ASSERT_NE(store, nullptr);

    RArray<int64_t> array;
    // Alloc hands out the next free element and never grows the array by itself.
    EXPECT_EQ(array.Alloc(), nullptr);  // no array yet
    ASSERT_EQ(array.Grow(2, *store), 1);
    *array.Alloc() = 10;
    *array.Alloc() = 20;
    EXPECT_TRUE(array.isFull());
    EXPECT_EQ(array.Alloc(), nullptr);
    ASSERT_EQ(array.Grow(3, *store), 1);
    // Grow adds to the maximum, 2 + 3 = 5, and carries the existing elements over.
    EXPECT_EQ(array.getMaxCount(), 5);
    EXPECT_EQ(array[1], 20);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array.getArray()) % alignof(int64_t), 0u);
    array.ToWire();
    array.FromWire();
    EXPECT_EQ(array[0], 10);

    char* target = store->AllocateString("target");
    // The pointer lives in the arena too, close to its target.
    RPtr<char>& pointer = *new (store->AllocateAligned(sizeof(RPtr<char>), true)) RPtr<char>(target);
    EXPECT_FALSE(pointer.IsWireMode());
    // In this form the pointer holds no usable address and must not be followed until FromWire.
    pointer.ToWire();
    EXPECT_TRUE(pointer.IsWireMode());
    pointer.FromWire();
    EXPECT_EQ(static_cast<char*>(pointer), target);
    // Writing back the offset just read must leave the target unchanged.
    pointer.Offset(pointer.Offset());
    EXPECT_EQ(static_cast<char*>(pointer), target);
    EXPECT_FALSE(pointer.isNull());

    RMem block;
    EXPECT_TRUE(block.isNull());
    EXPECT_EQ(block.Copy(*store), nullptr);
    // The block is exactly four bytes with no terminator, so its copy is compared by length below.
    block.setStorage(store->Allocate(4), 4, "abcd");
    EXPECT_EQ(block.equals("abcd"), 1);
    EXPECT_EQ(block.equals("abce"), 0);
    EXPECT_EQ(block.equals(nullptr), 0);
    char* copy = block.Copy(*store);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy, 4), "abcd");
    store->Free();
}

} // namespace
}}} // namespace com::qelto::sip
