#include "sipua/support/Str.h"

#include <gtest/gtest.h>

#include <string>

using ZHSIP::CStr;

TEST(ZhsipStr, AllocationGrowsInSteps)
{
    const std::string text255(255, 'a');
    CStr str(text255.c_str());
    EXPECT_EQ(str.GetCapacity(), 256);
    str.AppendChar('b');
    EXPECT_EQ(str.GetLength(), 256);
    EXPECT_EQ(str.GetCapacity(), 512);
    EXPECT_EQ(std::string(str.GetText()), text255 + "b");

    const std::string text256(256, 'c');
    EXPECT_EQ(CStr(text256.c_str()).GetCapacity(), 512);
    EXPECT_EQ(CStr("x").GetCapacity(), 256);
}

TEST(ZhsipStr, EmptyHoldsNoArray)
{
    CStr str("abc");
    str.Assign("");
    EXPECT_EQ(str.GetCapacity(), 0);
    EXPECT_STREQ(str.GetText(), "");
    str.Assign("abc");
    str.Assign(nullptr);
    EXPECT_EQ(str.GetCapacity(), 0);
    EXPECT_EQ(CStr(nullptr).GetCapacity(), 0);
    str.Append(nullptr);
    EXPECT_EQ(str.GetCapacity(), 0);
}

// Only a text shorter than the current one is copied in place; one of the
// same length already gets a new array.
TEST(ZhsipStr, AssignReusesTheArrayOnlyForShorterTexts)
{
    struct Row {
        const char* first;
        const char* second;
        bool reused;
    };
    const Row rows[] = {
        {"abcdef", "xyz", true},
        {"abcdef", "uvwxyz", false},
        {"abc", "abcdef", false},
    };
    for (const Row& row : rows) {
        CStr str(row.first);
        const char* before = str.GetText();
        str.Assign(row.second);
        EXPECT_EQ(str.GetText() == before, row.reused) << row.first << " -> " << row.second;
        EXPECT_STREQ(str.GetText(), row.second);
        EXPECT_EQ(str.GetLength(), static_cast<int32_t>(std::string(row.second).size()));
    }
}

TEST(ZhsipStr, AssignNCopiesExactlyNBytes)
{
    CStr str("abcdef");
    const char* before = str.GetText();
    str.AssignN("xyz123", 3);
    EXPECT_STREQ(str.GetText(), "xyz");
    EXPECT_EQ(str.GetText(), before);
    str.AssignN("long text", 9);
    EXPECT_STREQ(str.GetText(), "long text");
    EXPECT_NE(str.GetText(), before);
    str.AssignN("", 4);
    EXPECT_EQ(str.GetCapacity(), 0);
}

TEST(ZhsipStr, AppendInPlaceWhileRoomAndFromItself)
{
    CStr str("ab");
    const char* before = str.GetText();
    str.Append(str.GetText());
    str.AppendInt(-42);
    EXPECT_STREQ(str.GetText(), "abab-42");
    EXPECT_EQ(str.GetText(), before);

    CStr empty;
    empty.Append("first");
    EXPECT_STREQ(empty.GetText(), "first");
    EXPECT_EQ(empty.GetCapacity(), 256);
}

TEST(ZhsipStr, CopyAndSelfAssignment)
{
    CStr original("text");
    CStr copy(original);
    EXPECT_STREQ(copy.GetText(), "text");
    EXPECT_NE(copy.GetText(), original.GetText());
    CStr& alias = copy;
    copy = alias;
    EXPECT_STREQ(copy.GetText(), "text");
    copy.AssignInt(2147483647);
    EXPECT_STREQ(copy.GetText(), "2147483647");
}

// Every byte from 128 up counts as trimmed, so a trailing UTF-8 letter goes
// with both of its bytes.
TEST(ZhsipStr, TrimRemovesControlsBlanksAndHighBytes)
{
    struct Row {
        const char* text;
        const char* trimmed;
    };
    const Row rows[] = {
        {" \t abc \r\n", "abc"},
        {"caf\xc3\xa9", "caf"},
        {"\xc3\xa9t\xc3\xa9", "t"},
        {"a b", "a b"},
    };
    for (const Row& row : rows) {
        CStr str(row.text);
        str.Trim();
        EXPECT_STREQ(str.GetText(), row.trimmed) << row.text;
        EXPECT_EQ(str.GetLength(), static_cast<int32_t>(std::string(row.trimmed).size()));
    }
    CStr all(" \xff\x01 ");
    all.Trim();
    EXPECT_EQ(all.GetLength(), 0);
    EXPECT_EQ(all.GetCapacity(), 256);
    EXPECT_STREQ(all.GetText(), "");
}

TEST(ZhsipStr, FindAndSubstring)
{
    const CStr str("abcabc");
    EXPECT_EQ(str.Find("c", 0), 2);
    EXPECT_EQ(str.Find("c", 3), 5);
    EXPECT_EQ(str.Find("x", 0), -1);
    EXPECT_EQ(str.Find(nullptr, 0), -1);
    // Inside the array but past the text.
    EXPECT_EQ(str.Find("c", 100), -1);
    EXPECT_EQ(CStr().Find("a", 0), -1);

    CStr out;
    str.Substring(out, 4);
    EXPECT_STREQ(out.GetText(), "bc");
    str.Substring(out, 6);
    EXPECT_STREQ(out.GetText(), "");
    EXPECT_EQ(out.GetCapacity(), 256);
}
