/*
 * Checks the two steps that turn a local dial plan text into regular expressions.
 * ConvertLocalDialPlan yields the plan text, the expression for complete numbers and the one for
 * tone points; LongerMatchExpression takes such a plan text and a digit count and tells whether
 * more keys could still lead to a match.
 */
#include "manager/dialingrules/LocalDialPlan.h"

#include "core/base/TextConversion.h"
#include "core/regex/Regex.h"

#include <gtest/gtest.h>

namespace {

std::string Narrow(const Utils::CStringW& text)
{
    return Utils::WideToNarrow(text).GetString();
}

TEST(LocalDialPlan, ConversionTable)
{
    // Each 'Z' adds the digits before it to the tone expression and vanishes from the plan:
    // 9Z1ZXXX gives 91... with tones after 9 and 91. A '+' lets the item before it occur any
    // number of times, even none, so 9x+ accepts a lone 9. Empty alternatives are dropped, and a
    // plan with nothing left still converts.
    struct SCase {
        const wchar_t* text;
        const char* plan;
        const char* main;
        const char* tone;
    } const cases[] = {
        {L"4XXX|9Z1XXXXXXXXXX|911", "4...|91..........|911", "^(4...|91..........|911)$", "^(9z)$"},
        {L"9Z1ZXXX", "91...", "^(91...)$", "^(9z|91z)$"},
        {L"*67|*xx", "(\\*)67|(\\*)..", "^((\\*)67|(\\*)..)$", ""},
        {L"9x+", "9(\\d*)", "^(9(\\d*))$", ""},
        {L"9[2-9]+", "9([2-9]*)", "^(9([2-9]*))$", ""},
        {L"95+", "9(5*)", "^(9(5*))$", ""},
        {L"||12#||", "12#", "^(12#)$", ""},
        {L"z|z9", "", "^()$", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        Control::CLocalDialPlan plan;
        ASSERT_TRUE(Control::ConvertLocalDialPlan(c.text, plan));
        EXPECT_EQ(c.plan, Narrow(plan.planText));
        EXPECT_EQ(c.main, Narrow(plan.mainExpression));
        EXPECT_EQ(c.tone, Narrow(plan.toneExpression));
    }
}

TEST(LocalDialPlan, APlusAlternativeOrAnEmptyTextFails)
{
    // One '+' at the start of an alternative fails the whole text, even when the other alternative
    // is fine.
    for (const wchar_t* text : {L"+1xxx", L"4xxx|+", L"+", L"", L"|"}) {
        Control::CLocalDialPlan plan;
        EXPECT_FALSE(Control::ConvertLocalDialPlan(text, plan)) << Narrow(text);
    }
}

TEST(LocalDialPlan, IsLongerMatchPossible)
{
    // 911 may go on as 91.........., but 4123 already fills 4... and nothing else begins with 4.
    // The group (\*) counts as one key, so *67 is three keys long.
    struct SCase {
        const wchar_t* planText;
        const wchar_t* digits;
        bool longer;
    } const cases[] = {
        {L"4...|91..........|911", L"911", true},
        {L"4...|91..........|911", L"4123", false},
        {L"9|9[2-9]..", L"9", true},
        {L"9|9[2-9]..", L"95", true},
        {L"9|9[2-9]..", L"951", true},
        {L"9|9[2-9]..", L"9512", false},
        {L"9(\\d*)", L"9", true},
        {L"9(\\d*)", L"912345678901", true},
        {L"(\\*)67", L"*67", false},
        {L"(\\*)67|(\\*)6..", L"*67", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(Narrow(c.planText) + " after " + Narrow(c.digits));
        Regex::CRegex expression;
        // The expression is built from the number of digits alone; the digits themselves come in
        // at the match, followed by one '.' as a further character.
        ASSERT_TRUE(
            expression.CompileW(Control::LongerMatchExpression(c.planText, Utils::CStringW(c.digits).GetLength())));
        Regex::CMatch match;
        EXPECT_EQ(c.longer, expression.MatchW(match, Utils::CStringW(c.digits) + L".").IsMatched());
    }
}

} // namespace
