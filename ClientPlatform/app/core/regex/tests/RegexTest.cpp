#include "core/regex/Regex.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using Regex::CMatch;
using Regex::CRegex;

namespace {

std::string Narrow(const Utils::CStringW& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text.GetAt(i)));
    return out;
}

} // namespace

TEST(ReplaceAll, ReplacesEveryMatchOnce)
{
    struct SCase {
        const char* subject;
        const char* pattern;
        const char* replacement;
        const char* expected;
    };
    const SCase cases[] = {
        {"a=1;b=2", "([a-z])=([0-9])", "$2:$1", "1:a;2:b"},
        // The replacement is not searched again.
        {"axb", "x", "xx", "axxb"},
        {"xxx", "x", "yx", "yxyxyx"},
        {"abc", "z", "y", "abc"},
        // A pattern that does not compile matches nothing.
        {"a(b", "(", "y", "a(b"},
        // A group that did not take part gives empty text.
        {"b", "(a)|(b)", "<$1|$2>", "<|b>"},
        // A "$n" that a group's text brings in is expanded by a later group.
        {"$2b", "(\\$2)(b)", "[$1]", "[b]"},
        // Empty matches step on by one byte.
        {"ab", "x*", "-", "-a-b-"},
        {"", "^", "+", "+"},
    };
    for (const SCase& c : cases)
        EXPECT_STREQ(c.expected, Regex::ReplaceAll(c.subject, c.pattern, c.replacement).GetString())
            << c.subject << " / " << c.pattern << " / " << c.replacement;
}

TEST(Regex, MatchGivesOffsetsAndGroups)
{
    CRegex regex("(\\w+)@(\\w+)?(x)?");
    ASSERT_TRUE(regex.IsValid());
    CMatch match;
    regex.Match(match, "to alice@ now", 0);
    ASSERT_TRUE(match.IsMatched());
    EXPECT_EQ(3, match.GetStart());
    EXPECT_EQ(9, match.GetEnd());
    EXPECT_EQ(8, match.GetLastIndex());
    EXPECT_STREQ("to alice@ now", match.GetSubject().GetString());
    // Groups that did not take part have empty text; PCRE reports only up
    // to the last group that took part.
    ASSERT_EQ(1u, match.GetGroups().GetCount());
    EXPECT_EQ("alice", Narrow(*match.GetGroups().GetAt(0)));
    EXPECT_EQ(3, match.GetGroupPositions().GetAt(0)->start);

    CRegex middle("(a)(b)?(c)");
    middle.Match(match, "ac", 0);
    ASSERT_EQ(3u, match.GetGroups().GetCount());
    EXPECT_EQ("", Narrow(*match.GetGroups().GetAt(1)));
    EXPECT_EQ(-1, match.GetGroupPositions().GetAt(1)->start);
    EXPECT_EQ("c", Narrow(*match.GetGroups().GetAt(2)));

    // From a start offset, and none beyond the subject's first NUL or end.
    regex.Match(match, "a@b c@d", 1);
    EXPECT_EQ(4, match.GetStart());
    regex.Match(match, "a@b", 4);
    EXPECT_FALSE(match.IsMatched());
    EXPECT_EQ(-1, match.GetStart());
    EXPECT_EQ(0, match.GetEnd());
    regex.Match(match, Utils::CStringA("ab\0c@d", 6), 0);
    EXPECT_FALSE(match.IsMatched());
}

TEST(Regex, PatternsWithTenGroupsNeverMatch)
{
    CRegex nine("(a)(b)(c)(d)(e)(f)(g)(h)(i)");
    CMatch match;
    nine.Match(match, "abcdefghij", 0);
    ASSERT_TRUE(match.IsMatched());
    ASSERT_EQ(9u, match.GetGroups().GetCount());
    EXPECT_EQ("i", Narrow(*match.GetGroups().GetAt(8)));

    CRegex ten("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)");
    ASSERT_TRUE(ten.IsValid());
    ten.Match(match, "abcdefghij", 0);
    EXPECT_FALSE(match.IsMatched());
    // Also when the tenth group would not take part.
    CRegex optional("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)?");
    optional.Match(match, "abcdefghi", 0);
    EXPECT_FALSE(match.IsMatched());
    EXPECT_EQ("abcdefghij",
              std::string(Regex::ReplaceAll("abcdefghij", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "-").GetString()));
}

TEST(Regex, MatchNextSearchesFromTheLastMatchedByte)
{
    CRegex overlap("aa");
    CMatch match;
    overlap.Match(match, "aaaa", 0);
    ASSERT_TRUE(match.IsMatched());
    EXPECT_EQ(0, match.GetStart());
    ASSERT_TRUE(overlap.MatchNext(match));
    EXPECT_EQ(1, match.GetStart());
    EXPECT_EQ(3, match.GetEnd());
    ASSERT_TRUE(overlap.MatchNext(match));
    EXPECT_EQ(2, match.GetStart());
    EXPECT_FALSE(overlap.MatchNext(match));
    EXPECT_EQ(-1, match.GetStart());
    // Once there is no match, there is none further on.
    EXPECT_FALSE(overlap.MatchNext(match));

    // The search from the last byte finds the rest of the same word first;
    // a match of one byte is not found again.
    CRegex word("[a-z]+");
    word.Match(match, "ab cd", 0);
    ASSERT_TRUE(word.MatchNext(match));
    EXPECT_EQ(1, match.GetStart());
    EXPECT_EQ(2, match.GetEnd());
    ASSERT_TRUE(word.MatchNext(match));
    EXPECT_EQ(3, match.GetStart());

    // An empty match steps on rather than finding itself again.
    CRegex empty("x*");
    empty.Match(match, "ab", 0);
    ASSERT_TRUE(match.IsMatched());
    ASSERT_TRUE(empty.MatchNext(match));
    EXPECT_EQ(1, match.GetStart());
    ASSERT_TRUE(empty.MatchNext(match));
    EXPECT_EQ(2, match.GetStart());
    EXPECT_FALSE(empty.MatchNext(match));
}

TEST(Regex, CompileErrorKeepsItsTextAndMatchesNothing)
{
    CRegex regex;
    EXPECT_FALSE(regex.IsValid());
    EXPECT_TRUE(regex.GetErrorText().IsEmpty());
    EXPECT_FALSE(regex.Compile("ab(c"));
    EXPECT_FALSE(regex.IsValid());
    EXPECT_EQ("Error compiling pattern at offset 4: missing closing parenthesis", Narrow(regex.GetErrorText()));
    CMatch match;
    regex.Match(match, "abc", 0);
    EXPECT_FALSE(match.IsMatched());

    EXPECT_TRUE(regex.Compile("b"));
    EXPECT_TRUE(regex.GetErrorText().IsEmpty());
    regex.Match(match, "abc", 0);
    EXPECT_TRUE(match.IsMatched());
}

TEST(Regex, WideTextIsNarrowedOneBytePerCharacter)
{
    CRegex regex;
    ASSERT_TRUE(regex.CompileW(L"caf\u00e9 (\\d+)"));
    CMatch match;
    regex.MatchW(match, L"un caf\u00e9 42");
    ASSERT_TRUE(match.IsMatched());
    EXPECT_EQ(3, match.GetStart());
    EXPECT_EQ(10, match.GetEnd()); // the é is one byte
    EXPECT_TRUE(*match.GetGroups().GetAt(0) == L"42");

    // Characters above 255 are dropped from pattern and subject alike.
    ASSERT_TRUE(regex.CompileW(L"a\u4e2db"));
    regex.MatchW(match, L"x\u4e2dab");
    ASSERT_TRUE(match.IsMatched());
    EXPECT_EQ(1, match.GetStart());
}

TEST(Regex, RunawayMatchStopsAtTheLimitAsNoMatch)
{
    LogCapture log;
    CRegex regex("^(a|aa)+$");
    CMatch match;
    regex.Match(match, Utils::CStringA(std::string(64, 'a') + "b"), 0);
    EXPECT_FALSE(match.IsMatched());
    EXPECT_TRUE(log.Contains("match limit reached on a subject of 65 bytes")) << log.Text();
}
