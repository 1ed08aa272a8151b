#include "sip/core/Builder.h"
#include "sip/core/RStoreBase.h"
#include "sip/core/SegmentCache.h"
#include "sip/core/SipLog.h"
#include "sip/core/SipMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

TEST(BuilderMemoryTest, GrowableBuilderChainsSegmentsThatNeverMove) {
    const int32_t before = Builder::getObjectCount();
    {
        Builder builder;
        char* first = builder.Allocate(300);
        ASSERT_NE(first, nullptr);
        memset(first, 'a', 300);
        EXPECT_EQ(builder.getMaxLength(), 320);
        EXPECT_EQ(builder.getNextBuilder(), nullptr);

        char* second = builder.Allocate(100, true);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(builder.getNextBuilder(), nullptr);
        EXPECT_GE(builder.getNextBuilder()->getMaxLength(), 320);
        EXPECT_EQ(second, builder.getNextBuilder()->getSegmentBuffer());
        EXPECT_EQ(second[99], '\0');
        EXPECT_EQ(builder.getLength(), 100);
        EXPECT_EQ(builder.getTotalLength(), 400);
        EXPECT_TRUE(builder.isInBuffer(first + 299));
        EXPECT_TRUE(builder.isInBuffer(second));
        EXPECT_FALSE(builder.isInBuffer(first + 300));  // unused space
        EXPECT_EQ(first[299], 'a');
        EXPECT_EQ(Builder::getObjectCount(), before + 2);

        builder.Clear();
        EXPECT_EQ(builder.getTotalLength(), 0);
        EXPECT_NE(builder.getNextBuilder(), nullptr);  // memory kept
        builder.Free();
        EXPECT_EQ(Builder::getObjectCount(), before);
    }
    EXPECT_EQ(Builder::getObjectCount(), before);  // the destructor does not count twice
}

int gAllocateLines = 0;
void countAllocateLine(LOG_LEVEL, const char* where, const char*) {
    gAllocateLines += std::string(where) == "Builder::Allocate";
}

TEST(BuilderMemoryTest, LongChainsTakeBytesFromTheLastSegmentAndLogOnlyTheirGrowth) {
    const LogFunction savedLog = Log;
    uint32_t* const savedDebug = LogMDebug;
    uint32_t debugWord = 0;
    Log = &countAllocateLine;
    LogMDebug = &debugWord;
    gAllocateLines = 0;

    Builder builder;
    std::vector<char*> blocks;
    for (int i = 0; i < 300; ++i) {  // one 256-byte segment each
        blocks.push_back(builder.Allocate(200));
        ASSERT_NE(blocks.back(), nullptr);
        memset(blocks.back(), 'a' + i % 26, 200);
        EXPECT_EQ(blocks.back(), builder.getBuffer());
    }
    EXPECT_EQ(gAllocateLines, 0);  // no debug mode: not one call of the hook
    debugWord = 1;
    for (int i = 0; i < 3; ++i)
        builder.Allocate(10);  // fits the last segment: nothing to report
    EXPECT_EQ(gAllocateLines, 0);
    builder.Allocate(100);  // a new segment, reported once
    EXPECT_EQ(gAllocateLines, 1);
    EXPECT_EQ(builder.getTotalLength(), 300 * 200 + 30 + 100);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(blocks[static_cast<size_t>(i)][199], 'a' + i % 26);

    // A segment grown on its own still leads the builder to the chain's end.
    Builder* last = builder.getNextBuilder();
    while (last->getNextBuilder() != nullptr)
        last = last->getNextBuilder();
    ASSERT_TRUE(last->Grow(1000));
    char* after = builder.Allocate(600);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after, last->getNextBuilder()->getSegmentBuffer());

    Log = savedLog;
    LogMDebug = savedDebug;
}

TEST(BuilderMemoryTest, FixedBuilderDropsWhatDoesNotFit) {
    char buffer[10];
    Builder builder(buffer, sizeof(buffer));
    EXPECT_NE(builder.Allocate(10), nullptr);
    EXPECT_EQ(builder.Allocate(1), nullptr);
    EXPECT_EQ(builder.Append('x'), 0);
    EXPECT_EQ(builder.getLength(), 10);
    EXPECT_EQ(builder.getNextBuilder(), nullptr);
    EXPECT_FALSE(builder.Grow(1));

    // A string with its zero takes exactly the room left, or is refused.
    for (const int32_t length : {9, 10}) {
        Builder strings(buffer, sizeof(buffer));
        const char* copy = strings.AllocateString("0123456789", length);
        if (length == 9) {
            ASSERT_NE(copy, nullptr);
            EXPECT_STREQ(copy, "012345678");
            EXPECT_EQ(strings.AllocateString("", 0), nullptr);
        } else {
            EXPECT_EQ(copy, nullptr);
        }
    }
}

TEST(BuilderMemoryTest, ArenaStringsAndGivingBackTheLastOne) {
    RStoreBase* store = RStoreBase::Create(64);
    ASSERT_NE(store, nullptr);
    char* a = store->AllocateString("alpha");
    char* b = store->AllocateString("beta");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(store->getLength(), 11);
    // A text already in the arena is not copied again.
    EXPECT_EQ(store->AllocateString(a), a);
    EXPECT_EQ(store->getLength(), 11);

    store->DeAllocateString(a, 5);  // not the last string: nothing happens
    EXPECT_EQ(store->getLength(), 11);
    EXPECT_STREQ(a, "alpha");
    store->DeAllocateString(b, 4);
    EXPECT_EQ(store->getLength(), 6);
    EXPECT_EQ(store->AllocateString(SubStr("gammaray", 5)), b);  // the space is reused
    EXPECT_STREQ(b, "gamma");
    EXPECT_EQ(store->getSizeof(), static_cast<int32_t>(sizeof(RStoreBase)) + 12);

    // Beyond the text area the arena chains owned segments; a clone holds
    // every used byte in one segment.
    char* big = store->Allocate(200);
    ASSERT_NE(big, nullptr);
    memset(big, 'q', 200);
    RStoreBase* clone = store->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getNextBuilder(), nullptr);
    EXPECT_EQ(clone->getTotalLength(), 212);
    EXPECT_STREQ(clone->getSegmentBuffer() + 6, "gamma");
    EXPECT_EQ(clone->getSegmentBuffer()[211], 'q');
    clone->Free();
    store->Free();
}

TEST(BuilderMemoryTest, ArenaWithoutBufferTakesItsFirstSegmentOnFirstUse) {
    RStoreBase store(1000, 2);
    EXPECT_EQ(store.getSegmentBuffer(), nullptr);
    EXPECT_EQ(store.AllocateStart(), nullptr);
    EXPECT_EQ(store.AllocateChar('x'), 1);
    EXPECT_EQ(store.getMaxLength(), 1024);
    EXPECT_EQ(store.AllocateEnd(), 1);
    EXPECT_STREQ(store.getSegmentBuffer(), "x");
    EXPECT_EQ(store.AllocateStart(), store.getSegmentBuffer() + 2);
}

// Memory hooks that fail once the budget is spent.
int gAllocBudget = 0;
void* budgetAlloc(size_t size) {
    if (gAllocBudget <= 0)
        return nullptr;
    --gAllocBudget;
    return malloc(size);
}

TEST(BuilderMemoryTest, ExhaustedMemoryGivesNullNeverACrash) {
    SipAllocFunction saved = xSipAlloc;
    xSipAlloc = &budgetAlloc;
    gAllocBudget = 0;
    EXPECT_EQ(RStoreBase::Create(100), nullptr);
    {
        Builder builder;
        EXPECT_EQ(builder.Allocate(10), nullptr);
        EXPECT_EQ(builder.Append("abc"), 0);
        gAllocBudget = 1;
        EXPECT_NE(builder.Allocate(10), nullptr);
        EXPECT_EQ(builder.Allocate(1000), nullptr);  // the next segment finds no memory
        EXPECT_EQ(builder.getTotalLength(), 10);
    }
    xSipAlloc = saved;
}

// Freed segments are handed on to later builders of the same thread: each
// round must see segments of the size it asked for, start empty and hold
// exactly its own text, on two threads at once.
TEST(BuilderMemoryTest, SegmentsOfFreedBuildersServeLaterBuildersOnTheirThread) {
    auto rounds = [](char fill, bool* ok) {
        for (int round = 0; round < 50 && *ok; ++round) {
            Builder builder;
            std::string expected;
            for (int i = 0; i < 40; ++i) {
                const std::string piece(250, static_cast<char>(fill + i % 7));
                builder.Append(piece.c_str());
                expected += piece;
            }
            std::string text;
            for (const Builder* s = &builder; s != nullptr; s = s->getNextBuilder()) {
                *ok = *ok && s->getMaxLength() == builder.getMaxLength();
                text.append(s->getSegmentBuffer(), static_cast<size_t>(s->getSegmentLength()));
            }
            *ok = *ok && text == expected && builder.getTotalLength() == 10000;
        }
    };
    bool okA = true;
    bool okB = true;
    std::thread a(rounds, 'a', &okA);
    std::thread b(rounds, 'A', &okB);
    a.join();
    b.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}

int gCountedAllocs = 0;
void* countedAlloc(size_t size) {
    ++gCountedAllocs;
    return malloc(size);
}

// A user agent builds its messages on its callers' threads and frees most
// of them on its event thread: what one thread gives back serves the next
// builder of that size on another, also once the cache has filled up with
// sizes that no one asks for any more.
TEST(BuilderMemoryTest, ASegmentFreedOnOneThreadServesTheNextBuilderOfItsSizeOnAnother) {
#if !SIP_SEGMENT_CACHE
    GTEST_SKIP() << "nothing is kept under AddressSanitizer";
#endif
    for (int i = 0; i < 200; ++i) {  // more sizes than the cache keeps
        Builder stale;
        stale.Allocate(1000 + 8 * i);
    }
    const SipAllocFunction saved = xSipAlloc;
    xSipAlloc = &countedAlloc;
    gCountedAllocs = 0;
    char* freed = nullptr;
    std::thread([&freed] {
        Builder builder;
        ASSERT_NE(builder.Allocate(3000), nullptr);
        freed = builder.getSegmentBuffer();
    }).join();
    Builder later;
    EXPECT_NE(later.Allocate(3000), nullptr);
    EXPECT_EQ(later.getSegmentBuffer(), freed);
    EXPECT_EQ(gCountedAllocs, 1);
    later.Free();
    xSipAlloc = saved;
}

} // namespace
}}} // namespace com::qelto::sip
