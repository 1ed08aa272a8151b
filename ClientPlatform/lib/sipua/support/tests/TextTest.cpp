#include "sipua/support/Text.h"
#include "sipua/support/Format.h"
#include "sipua/support/Str.h"
#include "sipua/support/StrList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZHSIP;

TEST(ZhsipText, IsBlankKnowsOnlyTheBlank)
{
    EXPECT_TRUE(IsBlank(nullptr));
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_FALSE(IsBlank("\t"));
    EXPECT_FALSE(IsBlank(" a "));
}

TEST(ZhsipText, TextToInt)
{
    struct Row {
        const char* text;
        int32_t value;
    };
    const Row rows[] = {
        {"  -42abc", -42},
        {"\t7", 7},
        {"x12", 0},
        {"", 0},
        {nullptr, 0},
        {"   ", 0},
        {"-", 0},
        {"0042", 42},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        // Beyond the 32-bit range the value stops at its limits.
        {"99999999999999999999", 2147483647},
        {"-99999999999999999999", -2147483647 - 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TextToInt(row.text), row.value) << (row.text ? row.text : "(null)");
}

TEST(ZhsipText, IntToText)
{
    struct Row {
        int32_t value;
        int32_t size;
        int32_t base;
        const char* text;
    };
    const Row rows[] = {
        {-5, 4, 16, "-5"},
        {255, 16, 16, "ff"},
        {0, 2, 10, "0"},
        {123456, 4, 10, "456"}, // too small: the low-order digits stay
        {-2147483647 - 1, 16, 10, "-2147483648"},
        {35, 8, 36, "z"},
        {5, 1, 10, ""}, // size below 2: nothing written
        {5, 8, 1, ""},  // no such base
    };
    for (const Row& row : rows) {
        char buffer[16] = "";
        const int32_t written = IntToText(row.value, buffer, row.size, row.base);
        EXPECT_STREQ(buffer, row.text) << row.value << " base " << row.base;
        EXPECT_EQ(written, static_cast<int32_t>(std::string(row.text).size()));
    }
    CStr str("old");
    IntToStr(-255, str, 16);
    EXPECT_STREQ(str.GetText(), "-ff");
    IntToStr(1, str, 99);
    EXPECT_EQ(str.GetCapacity(), 0);
}

// Only %d and %s are directives; "%x" is written as it stands and takes no
// argument, so the text after it still gets the next one.
TEST(ZhsipText, FormatKnowsOnlyIntegersAndTexts)
{
    CStr str("previous");
    EXPECT_EQ(Format(str, "%d %x %s", 5, "text"), 1);
    EXPECT_STREQ(str.GetText(), "5 %x text");
    EXPECT_EQ(AppendFormat(str, "|%D|%S|%s|%", -7, "a", static_cast<const char*>(nullptr)), 1);
    EXPECT_STREQ(str.GetText(), "5 %x text|-7|a||%");
    EXPECT_EQ(Format(str, "   "), 0);
    EXPECT_EQ(AppendFormat(str, nullptr), 0);
    EXPECT_STREQ(str.GetText(), "5 %x text|-7|a||%");
}

TEST(ZhsipText, FormatTextIsBounded)
{
    char buffer[8];
    EXPECT_EQ(FormatText(buffer, sizeof buffer, "%d-%s", 12, "ab"), 5);
    EXPECT_STREQ(buffer, "12-ab");
    EXPECT_EQ(FormatText(buffer, sizeof buffer, "%s", "too long text"), -1);
    EXPECT_STREQ(buffer, "too lon");
    EXPECT_EQ(FormatText(buffer, 0, "x"), -1);
}

TEST(ZhsipText, TokenizeAndLowerCase)
{
    char text[] = ",,One;Two,,THREE;";
    char* saved = nullptr;
    std::vector<std::string> tokens;
    for (char* token = Tokenize(text, ",;", &saved); token != nullptr; token = Tokenize(nullptr, ",;", &saved)) {
        ToLower(token);
        tokens.emplace_back(token);
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"one", "two", "three"}));
    char* fresh = nullptr;
    EXPECT_EQ(Tokenize(nullptr, ",", &fresh), nullptr);

    CStr str("MiXeD 1");
    ToLower(str);
    EXPECT_STREQ(str.GetText(), "mixed 1");
}

TEST(ZhsipText, StringListCutsPushesAndPops)
{
    CStrList list("a,,b;c", ",;");
    ASSERT_EQ(list.GetCount(), 3);
    list.PushFront(CStr("front"));
    list.PushFront(CStr());
    CStr out;
    std::vector<std::string> popped;
    while (list.PopFront(out) == 0)
        popped.emplace_back(out.GetText());
    EXPECT_EQ(popped, (std::vector<std::string>{"front", "a", "b", "c"}));
    EXPECT_EQ(out.GetCapacity(), 0);

    CStrList freed("x y z", " ");
    freed.FreeAll();
    EXPECT_EQ(freed.GetCount(), 0);
}
