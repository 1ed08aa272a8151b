#include "adaptor/http/httpcurl/HTTPDataBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(HTTPDataBuffer, AppendOfNothingKeepsNoStorage)
{
    CHTTPDataBuffer buffer;
    EXPECT_EQ(buffer.Append("x", 0), 0);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 0);
}

TEST(HTTPDataBuffer, AppendGrowsExactlyAndEndsWithNul)
{
    CHTTPDataBuffer buffer;
    EXPECT_EQ(buffer.Append("abc", 3), 3);
    EXPECT_EQ(buffer.GetCapacity(), 4);
    EXPECT_EQ(buffer.Append("de\0f", 4), 4);
    EXPECT_EQ(buffer.GetLength(), 7);
    EXPECT_EQ(buffer.GetCapacity(), 8);
    EXPECT_EQ(std::memcmp(buffer.GetData(), "abcde\0f", 8), 0);  // the NUL after the data included

    ASSERT_TRUE(buffer.Reserve(10));
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 11);
    EXPECT_EQ(buffer.Append("0123456789", 10), 10);
    EXPECT_EQ(buffer.GetCapacity(), 11);  // fitted into the reserved room
    EXPECT_STREQ(buffer.GetData(), "0123456789");

    ASSERT_TRUE(buffer.Grow(20));  // more room, the bytes kept
    EXPECT_EQ(buffer.GetCapacity(), 21);
    EXPECT_STREQ(buffer.GetData(), "0123456789");
    EXPECT_TRUE(buffer.Grow(5));  // enough room already
    EXPECT_EQ(buffer.GetCapacity(), 21);
    EXPECT_FALSE(buffer.Grow(-1));
    EXPECT_STREQ(buffer.GetData(), "0123456789");

    buffer.Free();
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 0);
}

TEST(HTTPDataBuffer, BadArgumentsLeaveTheBufferAlone)
{
    CHTTPDataBuffer buffer;
    ASSERT_EQ(buffer.Append("ab", 2), 2);
    EXPECT_EQ(buffer.Append(nullptr, 5), 0);
    EXPECT_EQ(buffer.Append("ab", -1), 0);
    EXPECT_EQ(buffer.Append("ab", INT32_MAX - 1), 0);  // length + count + 1 beyond 32 bits
    EXPECT_EQ(buffer.GetLength(), 2);
    EXPECT_STREQ(buffer.GetData(), "ab");
    EXPECT_FALSE(buffer.Reserve(-1));
    EXPECT_EQ(buffer.GetData(), nullptr);
}
