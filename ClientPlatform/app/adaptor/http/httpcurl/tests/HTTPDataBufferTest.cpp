#include "adaptor/http/httpcurl/HTTPDataBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

TEST(HTTPDataBuffer, AppendOfNothingKeepsNoStorage)
{
    CHTTPDataBuffer buffer;
    EXPECT_EQ(buffer.Append("x", 0), 0);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 0);
}

TEST(HTTPDataBuffer, AppendKeepsTheBytesAndEndsWithNul)
{
    CHTTPDataBuffer buffer;
    EXPECT_EQ(buffer.Append("abc", 3), 3);
    EXPECT_EQ(buffer.GetCapacity(), 4);  // the first room is what the bytes need
    EXPECT_EQ(buffer.Append("de\0f", 4), 4);
    EXPECT_EQ(buffer.GetLength(), 7);
    EXPECT_EQ(std::memcmp(buffer.GetData(), "abcde\0f", 8), 0);  // the NUL after the data included
    EXPECT_EQ(buffer.Append("g", 1), 1);
    EXPECT_EQ(buffer.GetCapacity(), 16);  // twice the room before: 8 was full
    EXPECT_STREQ(buffer.GetData() + 6, "fg");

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

// A body of unknown length arrives in blocks of libcurl's size. Each regrowth
// copies the bytes held so far; with room that grows geometrically, all
// copies together stay below twice the body's size, for a 4 MiB and a 16 MiB
// body alike (room grown to just the bytes needed would copy 128 and 512
// times the body: quadratic in its size).
TEST(HTTPDataBuffer, AppendingABodyCopiesItLessThanTwice)
{
    const std::string block(16384, 'b');
    for (const int32_t size : {4 << 20, 16 << 20}) {
        SCOPED_TRACE(size);
        CHTTPDataBuffer buffer;
        int64_t copied = 0;
        for (int32_t length = 0; length < size; length += static_cast<int32_t>(block.size())) {
            const int32_t capacity = buffer.GetCapacity();
            ASSERT_EQ(buffer.Append(block.data(), static_cast<int32_t>(block.size())),
                      static_cast<int32_t>(block.size()));
            if (buffer.GetCapacity() != capacity)
                copied += length;
        }
        EXPECT_EQ(buffer.GetLength(), size);
        EXPECT_LT(copied, 2 * int64_t {size});
        EXPECT_LE(buffer.GetCapacity(), 2 * size + 2);  // the room never more than twice the bytes
        EXPECT_EQ(buffer.GetData()[size], '\0');
    }
}
