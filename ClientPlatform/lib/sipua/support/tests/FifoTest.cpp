#include "sipua/support/Fifo.h"

#include <gtest/gtest.h>

using ZHSIP::CFifo;

TEST(ZhsipFifo, FixedCapacityRefusesWhenFull)
{
    int items[4];
    CFifo fifo(3, false);
    EXPECT_EQ(fifo.Put(&items[0]), 0);
    EXPECT_EQ(fifo.Put(&items[1]), 1);
    EXPECT_EQ(fifo.Put(&items[2]), 2);
    EXPECT_EQ(fifo.Put(&items[3]), -1);
    EXPECT_EQ(fifo.GetCount(), 3);
    EXPECT_EQ(fifo.Peek(), &items[0]);
    EXPECT_EQ(fifo.Get(), &items[0]);
    EXPECT_EQ(fifo.GetAt(0), nullptr);
    EXPECT_EQ(fifo.GetAt(3), nullptr);
    EXPECT_EQ(fifo.GetAt(-1), nullptr);
}

// Write index 0 below read index 2 in a ring of 3: the count spans the wrap;
// emptying the ring starts it over at slot 0.
TEST(ZhsipFifo, CountAcrossTheWrap)
{
    int items[4];
    CFifo fifo(3, false);
    fifo.Put(&items[0]);
    fifo.Put(&items[1]);
    fifo.Put(&items[2]);
    fifo.Get();
    fifo.Get();
    EXPECT_EQ(fifo.Put(&items[3]), 0);
    EXPECT_EQ(fifo.GetCount(), 2);
    EXPECT_EQ(fifo.Get(), &items[2]);
    EXPECT_EQ(fifo.Get(), &items[3]);
    EXPECT_EQ(fifo.GetCount(), 0);
    EXPECT_EQ(fifo.Get(), nullptr);
    EXPECT_EQ(fifo.Put(&items[0]), 0);
}

// Growth by the initial capacity keeps the order, also when the ring had
// wrapped before it grew.
TEST(ZhsipFifo, GrowableKeepsTheOrder)
{
    int items[8];
    CFifo fifo(3, true);
    fifo.Put(&items[0]);
    fifo.Put(&items[1]);
    fifo.Put(&items[2]);
    fifo.Get();
    fifo.Put(&items[3]);
    for (int i = 4; i < 7; ++i)
        EXPECT_GE(fifo.Put(&items[i]), 0);
    EXPECT_EQ(fifo.GetCapacity(), 6);
    EXPECT_EQ(fifo.GetCount(), 6);
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(fifo.Get(), &items[i]);
    EXPECT_EQ(CFifo(0, false).GetCapacity(), 128);
}

TEST(ZhsipFifo, ClearEmptiesEverySlot)
{
    int item;
    CFifo fifo(2, false);
    fifo.Put(&item);
    fifo.Clear();
    EXPECT_EQ(fifo.GetCount(), 0);
    EXPECT_EQ(fifo.Peek(), nullptr);
    EXPECT_EQ(fifo.GetAt(0), nullptr);
}
