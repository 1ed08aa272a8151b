/*
 * Pins down the byte string CStringA: building and comparing, embedded zero bytes, searching and
 * cutting, and numbers to and from text. The expectations treat the content as plain bytes with a
 * stored length.
 */
#include "core/base/StringA.h"

#include <gtest/gtest.h>

using Utils::CStringA;

TEST(StringA, ConstructionAndEquality)
{
    EXPECT_EQ(CStringA(-7), "-7");
    // Too large for a signed 32-bit int, so the unsigned type must be kept.
    EXPECT_EQ(CStringA(4000000000u), "4000000000");
    EXPECT_TRUE(CStringA(static_cast<const char*>(nullptr)).IsEmpty());
    // A null pointer builds an empty string but never equals one.
    EXPECT_FALSE(CStringA("") == static_cast<const char*>(nullptr));
    EXPECT_TRUE(CStringA("") != static_cast<const char*>(nullptr));
    EXPECT_TRUE(CStringA("") == "");
    EXPECT_FALSE(CStringA("abc") == "ABC");
    EXPECT_EQ(CStringA("caf\xc3\xa9"), "caf\xc3\xa9");
}

TEST(StringA, AssignBufferKeepsEmbeddedNul)
{
    const char bytes[] = {'a', '\0', 'b', '\0'};
    CStringA s;
    s.AssignBuffer(bytes, 3);
    ASSERT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.GetAt(1), '\0');
    EXPECT_EQ(s.GetAt(2), 'b');
    // A comparison that stopped at the zero byte would call these two equal.
    EXPECT_NE(s, CStringA("a"));
    CStringA copy(s);
    EXPECT_EQ(copy, s);
    EXPECT_EQ(copy.Find('b'), 2);
    s.AssignBuffer(nullptr, 5);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(StringA, TextOperations)
{
    CStringA s("  Content-Type: Text/Plain\r\n");
    s.Trim().MakeLower();
    EXPECT_EQ(s, "content-type: text/plain");
    EXPECT_EQ(s.SubstringAfter(": "), "text/plain");
    EXPECT_EQ(s.SubstringBefore(":"), "content-type");
    EXPECT_EQ(s.SubstringBefore("content"), "");
    EXPECT_EQ(s.Find("text", 0), 14);
    // The search includes its start: from index 4, past the t at 3, the next is at 6.
    EXPECT_EQ(s.Find('t', 4), 6);
    EXPECT_TRUE(s.Contains("plain"));
    EXPECT_EQ(s.Left(7), "content");
    EXPECT_EQ(s.Mid(14), "text/plain");
    EXPECT_EQ(s.Mid(14, 4), "text");
    s.Replace("t", "T");
    EXPECT_EQ(s, "conTenT-Type: TexT/plain");
    EXPECT_EQ(CStringA("a") + "b" + CStringA("c"), "abc");
    // Bytes of UTF-8 text are never blanks.
    EXPECT_EQ(CStringA("\xc2\xa0x\xc2\xa0").Trim(), "\xc2\xa0x\xc2\xa0");
}

TEST(StringA, NumbersAndFormat)
{
    EXPECT_EQ(CStringA("0x1F").ToInt(), 31);
    EXPECT_EQ(CStringA("12.9").ToInt(), 12);
    // -1 is the answer for text that is no number.
    EXPECT_EQ(CStringA("").ToInt(), -1);
    EXPECT_TRUE(CStringA("-3.5").IsNumeric());
    EXPECT_FALSE(CStringA("-").IsNumeric());
    CStringA f;
    f.Format("%X-%X-%X-%X %3.2f %s", 1u, 2u, 171u, 4u, 3.14159, "ok");
    EXPECT_EQ(f, "1-2-AB-4 3.14 ok");
}
