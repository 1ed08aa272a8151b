// The kit's regular expressions: each function's answer, found and not.
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

namespace {

using TextPattern::Case;

TEST(TextPatternTest, SearchAndMatchTellWhereThePatternHolds)
{
    EXPECT_TRUE(TextPattern::Search("a CSeq: 12 INVITE b", "CSeq: *([0-9]+) INVITE"));
    EXPECT_FALSE(TextPattern::Search("a cseq: 12 invite b", "CSeq: *([0-9]+) INVITE"));
    EXPECT_TRUE(TextPattern::Search("a cseq: 12 invite b", "CSeq: *([0-9]+) INVITE", Case::Ignored));
    EXPECT_TRUE(TextPattern::Match("crash-2027-01-01-10-11-12.mdmp", R"(crash-\d{4}(-\d\d){5}\.mdmp)"));
    EXPECT_FALSE(TextPattern::Match("x crash-2027-01-01-10-11-12.mdmp", R"(crash-\d{4}(-\d\d){5}\.mdmp)"));
    EXPECT_TRUE(TextPattern::Match(std::wstring(L"20270101.101112@127.0.0.1"), std::wstring(L"[0-9]{8}\\.[0-9]{6}@.*")));
    EXPECT_FALSE(TextPattern::Match(std::wstring(L"2027.1@x"), std::wstring(L"[0-9]{8}\\..*")));
}

TEST(TextPatternTest, MatchesComeWithTheirGroupsAndPlaces)
{
    const std::string text = "m=audio 4000 RTP\nm=audio 4002 RTP\n";
    EXPECT_EQ(TextPattern::First(text, "m=audio ([0-9]+) "), (std::vector<std::string>{"m=audio 4000 ", "4000"}));
    EXPECT_TRUE(TextPattern::First(text, "m=video ([0-9]+) ").empty());
    EXPECT_EQ(TextPattern::First("L: 7\r\n", "(content-length|l): *([0-9]+)", Case::Ignored).at(2), "7");
    EXPECT_EQ(TextPattern::Whole("ERR [42] x", R"(ERR \[(\d+)\] x)"), (std::vector<std::string>{"ERR [42] x", "42"}));
    EXPECT_TRUE(TextPattern::Whole("ERR [42] x!", R"(ERR \[(\d+)\] x)").empty());

    const std::vector<TextPattern::Found> all = TextPattern::All(text, "m=audio ([0-9]+)");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].position, 0u);
    EXPECT_EQ(all[1].position, 17u);
    EXPECT_EQ(all[1][1], "4002");
    EXPECT_EQ(TextPattern::All("Call-ID: a\ncall-id: b\n", "call-id: ([a-z])", Case::Ignored).size(), 2u);
    EXPECT_EQ(TextPattern::Count(text, "RTP"), 2u);
    EXPECT_EQ(TextPattern::Count(text, "SRTP"), 0u);
    EXPECT_EQ(TextPattern::ReplaceAll("<a><timestamp>1</timestamp><timestamp>2</timestamp></a>",
                                      "<timestamp>[^<]*</timestamp>", ""),
              "<a></a>");
}

} // namespace
