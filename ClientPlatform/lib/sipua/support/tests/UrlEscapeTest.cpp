#include "sipua/support/UrlEscape.h"
#include "sipua/support/Str.h"

#include <gtest/gtest.h>

#include <string>

using ZHSIP::CStr;

namespace {

template <typename Function>
std::string Applied(const char* text, Function function)
{
    CStr str(text);
    function(str);
    return str.GetText();
}

} // namespace

TEST(ZhsipUrlEscape, EscapeRows)
{
    EXPECT_EQ(Applied("a b;c", ZHSIP::UrlEscape), "a%20b%3Bc");
    EXPECT_EQ(Applied("@:;?&/=+$,*# %", ZHSIP::UrlEscape), "%40%3A%3B%3F%26%2F%3D%2B%24%2C%2A%23%20%");
    EXPECT_EQ(Applied("+1 555", ZHSIP::EscapeUserPart), "+1%20555");
    EXPECT_EQ(Applied("1+2", ZHSIP::EscapeUserPart), "1%2B2");
    EXPECT_EQ(Applied("", ZHSIP::UrlEscape), "");
    EXPECT_EQ(Applied("a#b c#", [](CStr& s) { ZHSIP::UrlEscapeChar(s, '#'); }), "a%23b c%23");
    EXPECT_EQ(Applied("a#b", [](CStr& s) { ZHSIP::UrlEscapeChar(s, 'a'); }), "a#b");
}

TEST(ZhsipUrlEscape, UnescapeRows)
{
    struct Row {
        const char* text;
        const char* unescaped;
    };
    const Row rows[] = {
        {"a%41b", "aAb"}, {"100%", "100"}, {"5%zz9", "59"}, {"%4", "4"},
        {"%3b%3B", ";;"}, {"x%00y", "xy"}, {"%2", "2"},     {"a%20b%3Bc", "a b;c"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Applied(row.text, ZHSIP::UrlUnescape), row.unescaped) << row.text;
}
