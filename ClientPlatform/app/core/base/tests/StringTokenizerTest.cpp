/*
 * Covers splitting a text at a separator and changing, removing and joining the tokens. The split
 * goes through a table of cases, the changes through one object that is reused.
 */
#include "core/base/StringTokenizer.h"

#include <gtest/gtest.h>

#include <vector>

using Utils::CStringTokenizer;
using Utils::CStringW;

namespace {

std::vector<std::wstring> Tokens(const CStringTokenizer& t)
{
    std::vector<std::wstring> tokens;
    for (int i = 0; i < t.GetCount(); ++i)
        tokens.emplace_back(t.GetToken(i).GetString());
    return tokens;
}

} // namespace

TEST(StringTokenizer, Splits)
{
    using V = std::vector<std::wstring>;
    // Empty pieces are dropped, blanks are kept, and a long separator matches only as a whole, so
    // "b:c" survives "::". An empty separator leaves the text in one piece.
    const struct {
        const wchar_t* text;
        const wchar_t* separator;
        V tokens;
    } cases[] = {
        {L"name=value", L"=", V{L"name", L"value"}},
        {L";;a;;b;", L";", V{L"a", L"b"}},
        {L"a, b ,c", L",", V{L"a", L" b ", L"c"}},
        {L"a::b:c::", L"::", V{L"a", L"b:c"}},
        {L"\u4e2d|\u00e9", L"|", V{L"\u4e2d", L"\u00e9"}},
        {L"whole", L"", V{L"whole"}},
        {L"", L",", V{}},
        {L",,,", L",", V{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(CStringTokenizer(c.text, c.separator)), c.tokens) << c.text;
}

TEST(StringTokenizer, TokensCanBeChangedRemovedAndJoined)
{
    CStringTokenizer t;
    EXPECT_EQ(t.GetCount(), 0);
    EXPECT_EQ(t.GetToken(0), L"");
    EXPECT_EQ(t.GetJoined(), L"");

    t.Set(L"a;b;c", L";");
    // Writes through to the stored token, and GetJoined then rebuilds the text with the separator
    // given to Set.
    t.GetTokens().GetAtGrow(1) = L"B";
    EXPECT_EQ(t.GetJoined(), L"a;B;c");
    EXPECT_TRUE(t.RemoveToken(0));
    EXPECT_FALSE(t.RemoveToken(5));
    EXPECT_EQ(t.GetJoined(), L"B;c");
    // Indexes outside the range give an empty text.
    EXPECT_EQ(t.GetToken(-1), L"");
    EXPECT_EQ(t.GetToken(2), L"");

    t.Set(L"x--y", L"--");
    EXPECT_EQ(Tokens(t), (std::vector<std::wstring>{L"x", L"y"}));
}
