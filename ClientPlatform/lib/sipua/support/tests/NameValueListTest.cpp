#include "sipua/support/NameValueList.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/Str.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace ZHSIP;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs PairsOf(CNameValueList& list)
{
    Pairs pairs;
    CStr name;
    CStr value;
    for (int32_t i = 0; IsSuccess(list.GetAt(i, name, value)); ++i)
        pairs.emplace_back(name.GetText(), value.GetText());
    return pairs;
}

} // namespace

TEST(ZhsipNameValueList, ResultCodeLayout)
{
    EXPECT_EQ(kSuccessCode, 0x01000000u);
    EXPECT_EQ(MakeFailureCode(8, 0, 11), 0x4800000Bu);
    EXPECT_EQ(kNameValueNamePresent, 0x49000005u);
    EXPECT_EQ(MakeSuccessCode(63, 255, 0x1FFFF), 0x3FFFFFFFu);
    EXPECT_TRUE(IsSuccess(kSuccessCode));
    EXPECT_FALSE(IsFailure(kSuccessCode));
    EXPECT_TRUE(IsFailure(kNameValueBlankText));
    EXPECT_FALSE(IsSuccess(kNameValueBlankText));
    // Bit 31 set: neither.
    EXPECT_FALSE(IsSuccess(0x80000000u));
    EXPECT_FALSE(IsFailure(0x80000000u));
}

TEST(ZhsipNameValueList, Parse)
{
    struct Row {
        const char* text;
        uint32_t result;
        Pairs pairs;
    };
    const Row rows[] = {
        {"lineSetName=L1&lineNumber=3", kSuccessCode, {{"lineSetName", "L1"}, {"lineNumber", "3"}}},
        // The second occurrence of a name fails; the first pair stays.
        {"a=1&a=2&b=3", kNameValueNamePresent, {{"a", "1"}}},
        // A trailing separator leaves an empty name.
        {"a=1&b=2&", kNameValueNameBlankOrAbsent, {{"a", "1"}, {"b", "2"}}},
        {"from[9]a=b&c=d;x&k=v", kSuccessCode, {{"from", "a=b&c=d;x"}, {"k", "v"}}},
        {"x[99]short", kSuccessCode, {{"x", "short"}}},
        {"x[2]ab&", kNameValueNameBlankOrAbsent, {{"x", "ab"}}},
        {"x[-3]&y", kSuccessCode, {{"x", ""}, {"y", ""}}},
        {"flag&k=", kSuccessCode, {{"flag", ""}, {"k", ""}}},
        {"uuiInfo=ab%26cd&other=ab%26cd", kSuccessCode, {{"uuiInfo", "ab&cd"}, {"other", "ab%26cd"}}},
        {"uuiInfo[8]a%26%26b", kSuccessCode, {{"uuiInfo", "a&&b"}}},
        {"   ", kNameValueBlankText, {}},
        {nullptr, kNameValueBlankText, {}},
    };
    for (const Row& row : rows) {
        CNameValueList list;
        EXPECT_EQ(list.Parse(row.text), row.result) << (row.text ? row.text : "(null)");
        EXPECT_EQ(PairsOf(list), row.pairs) << (row.text ? row.text : "(null)");
    }
}

// What the payload writers write, the parser reads back, whatever the
// values hold.
TEST(ZhsipNameValueList, CountedItemsRoundTrip)
{
    CStr payload;
    AppendPair(payload, "lineSetName", "L1");
    AppendCountedPair(payload, "reason", "x&autoAnswer=auto");
    AppendCountedPair(payload, "empty", "");
    EXPECT_STREQ(payload.GetText(), "lineSetName=L1&reason[17]x&autoAnswer=auto&empty[0]");
    CNameValueList list;
    EXPECT_EQ(list.Parse(payload.GetText()), kSuccessCode);
    EXPECT_EQ(PairsOf(list), (Pairs{{"lineSetName", "L1"}, {"reason", "x&autoAnswer=auto"}, {"empty", ""}}));

    CStr items;
    AppendCountedText(items, "a}b");
    AppendCountedText(items, nullptr);
    EXPECT_STREQ(items.GetText(), "{3}a}b{0}");
}

TEST(ZhsipNameValueList, AccessAndErrors)
{
    CNameValueList list;
    EXPECT_EQ(list.Add("a", "1"), kSuccessCode);
    EXPECT_EQ(list.Add("b", nullptr), kSuccessCode);
    EXPECT_EQ(list.Add("A", "case"), kSuccessCode);
    EXPECT_EQ(list.Add(" ", "x"), kNameValueNameBlankOrAbsent);
    EXPECT_EQ(list.Add("a", "again"), kNameValueNamePresent);

    CStr value("kept");
    EXPECT_EQ(list.Get("", value), kNameValueNameBlankOrAbsent);
    EXPECT_STREQ(value.GetText(), "kept");
    EXPECT_EQ(list.Get("zz", value), kNameValueNameBlankOrAbsent);
    EXPECT_STREQ(value.GetText(), "");
    EXPECT_EQ(list.SetValue("a", "2"), kSuccessCode);
    EXPECT_EQ(list.SetValue("zz", "2"), kNameValueNameBlankOrAbsent);
    EXPECT_EQ(list.Get("a", value), kSuccessCode);
    EXPECT_STREQ(value.GetText(), "2");

    CStr name("n");
    value.Assign("v");
    EXPECT_EQ(list.GetAt(3, name, value), kNameValueIndexOutOfRange);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_TRUE(value.IsEmpty());

    CStr text;
    EXPECT_EQ(list.ToText(text), kSuccessCode);
    EXPECT_STREQ(text.GetText(), "a=2&b&A=case");

    EXPECT_EQ(list.Extract("a", value), kSuccessCode);
    EXPECT_STREQ(value.GetText(), "2");
    EXPECT_EQ(list.Extract("a", value), kNameValueNameBlankOrAbsent);
    list.SetSeparators('=', ';');
    list.ToText(text);
    EXPECT_STREQ(text.GetText(), "b;A=case");
    EXPECT_EQ(list.Parse("transport=tcp;lr"), kSuccessCode);
    EXPECT_EQ(PairsOf(list), (Pairs{{"b", ""}, {"A", "case"}, {"transport", "tcp"}, {"lr", ""}}));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}
