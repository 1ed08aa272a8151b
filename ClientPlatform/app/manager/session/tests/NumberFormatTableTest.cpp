#include "SessionTestKit.h"

#include "manager/session/NumberFormatTable.h"

#include <gtest/gtest.h>

namespace {

CNumberFormatRule FormatRule(int32_t length, const wchar_t* inter, const wchar_t* intra)
{
    CNumberFormatRule rule;
    rule.extLength.Set(length);
    rule.interLocation.Set(inter);
    rule.intraLocation.Set(intra);
    return rule;
}

class NumberFormatTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareSessionConfiguration();
        SetSessionConfigText(Config::Param::SipDomain, L"corp.example");
        Table().Clear();
    }
    void TearDown() override { Table().Clear(); }

    static Control::CNumberFormatTable& Table() { return Control::CNumberFormatTable::GetInstance(); }
};

TEST_F(NumberFormatTableTest, WithoutRulesNumbersKeepTheirDigitsAndLoseTheirDomain)
{
    EXPECT_EQ(Utils::CStringW(L""), Table().FormatNumber(L""));
    EXPECT_EQ(Utils::CStringW(L"+12345"), Table().FormatNumber(L"+12345@other.example"));
    EXPECT_EQ(Utils::CStringW(L"55"), Table().FormatNumber(L"55@corp.example"));
    EXPECT_EQ(Utils::CStringW(L"12*4@other.example"), Table().FormatNumber(L"12*4@other.example"));
}

TEST_F(NumberFormatTableTest, FormatsByLengthDomainAndRuleOrder)
{
    Table().AddRule(FormatRule(4, L"xx-xx", L"x-xxx"));
    Table().AddRule(FormatRule(4, L"never", L"never"));
    Table().AddRule(FormatRule(5, L"", L"(xx) xxx"));
    Table().AddRule(FormatRule(3, L"x.x.x.x", L"x.x.x.x"));
    Table().AddRule(FormatRule(6, L"xx", L"xx"));

    struct SRow {
        const wchar_t* input;
        const wchar_t* expected;
    };
    const SRow rows[] = {
        {L"1234", L"1-234"},                   // no domain: intra-location
        {L"1234@corp.example", L"1-234"},      // own domain: intra-location
        {L"1234@other.example", L"12-34"},     // other domain: inter-location
        {L"1234@CORP.example", L"12-34"},      // the domain compares exactly
        {L"+1234@other.example", L"+12-34"},   // "+" set aside for the length and put back
        {L"12345@other.example", L"(12) 345"}, // empty inter-location pattern
        {L"123", L"1.2.3."},                   // stops before the first unfilled "x"
        {L"123456", L"123456"},                // pattern shorter than the number
        {L"1234567", L"1234567"},              // no rule for the length
        {L"12a4", L"12a4"},                    // not numeric: unchanged
        {L"+12#4@corp.example", L"+12#4@corp.example"},
        {L"@1234", L"@1234"}, // "@" first: all of it is the number
    };
    for (const SRow& row : rows)
        EXPECT_EQ(Utils::CStringW(row.expected), Table().FormatNumber(row.input))
            << Utils::CStringW(row.input).GetString();
}

} // namespace
