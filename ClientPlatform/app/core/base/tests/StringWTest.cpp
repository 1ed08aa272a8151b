/*
 * Fixes the behaviour of the wide string CStringW that callers can lean on: comparison by code
 * unit, clipping of ranges, results for null and missing text, changes in place and number
 * parsing. Most tests run a table of inputs and expected results and print the input when a row
 * fails. Out-of-range positions never fail loudly: they give an empty string, -1, false or the
 * character 0, depending on the method.
 */
#include "core/base/StringW.h"

#include <gtest/gtest.h>

#include <map>

using Utils::CStringW;

TEST(StringW, ConstructionAndAssignment)
{
    EXPECT_TRUE(CStringW().IsEmpty());
    EXPECT_TRUE(CStringW(static_cast<const wchar_t*>(nullptr)).IsEmpty());
    EXPECT_EQ(CStringW(L"abcdef", 3), L"abc");
    EXPECT_EQ(CStringW(42), L"42");
    EXPECT_EQ(CStringW(-1), L"-1");
    // The flag asks for hexadecimal. A negative number shows its 32-bit pattern, so -1 becomes
    // eight f digits.
    EXPECT_EQ(CStringW(255, true), L"0xff");
    EXPECT_EQ(CStringW(-1, true), L"0xffffffff");

    CStringW latin;
    // Narrow text is widened byte by byte. The byte E9 must become U+00E9, which fails if a signed
    // char is extended with its sign.
    latin = "a\xe9\xff";
    ASSERT_EQ(latin.GetLength(), 3);
    EXPECT_EQ(latin.GetAt(1), L'\u00e9');
    EXPECT_EQ(latin.GetAt(2), L'\u00ff');

    // Copies share nothing.
    CStringW source(L"original");
    CStringW copy(source);
    copy.MakeUpper();
    EXPECT_EQ(source, L"original");
    copy = source;
    source.Fill(L'x');
    EXPECT_EQ(copy, L"original");
}

TEST(StringW, EqualityByCodeUnit)
{
    // One array element holds the whole character, which needs a wchar_t of 32 bits.
    const wchar_t beyondBmp[] = {L'a', static_cast<wchar_t>(0x1F600), 0};
    const struct {
        CStringW text;
        const wchar_t* other;
        bool equal;
    } cases[] = {
        {L"", L"", true},
        {L"", nullptr, false},
        {L"abc", nullptr, false},
        {L"abc", L"abc", true},
        {L"abc", L"ABC", false},
        {L"abc", L"abcd", false},
        {L"\u00e9t\u00e9", L"\u00e9t\u00e9", true},
        {L"\u00e9", L"e", false},
        {L"\u4e2d\u6587", L"\u4e2d\u6587", true},
        {L"\u4e2d", L"\u4e2e", false},
        {beyondBmp, beyondBmp, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text == c.other, c.equal) << c.text.GetString();
        EXPECT_EQ(c.other == c.text, c.equal);
        EXPECT_EQ(c.text != c.other, !c.equal);
        // Null is left out here because a CStringW made from null is empty, so it would equal ""
        // where the row for the bare pointer expects a difference.
        if (c.other) {
            EXPECT_EQ(c.text == CStringW(c.other), c.equal);
            EXPECT_EQ(c.text != CStringW(c.other), !c.equal);
        }
    }
    // An embedded character 0 takes part in the comparison.
    CStringW withNul(L"ab");
    withNul.AppendChar(L'\0');
    EXPECT_EQ(withNul.GetLength(), 3);
    EXPECT_NE(withNul, CStringW(L"ab"));
}

TEST(StringW, OrdersAsMapKey)
{
    std::map<CStringW, int> map;
    map[CStringW(L"b")] = 2;
    map[CStringW(L"a")] = 1;
    map[CStringW(L"B")] = 3;
    map[CStringW(L"a")] = 4;
    // The second write to "a" replaces the first, while "B" and "b" are separate keys. The order
    // is by code, so "B" (0x42) comes before "a" (0x61).
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.begin()->first, L"B");
    EXPECT_EQ(map[CStringW(L"a")], 4);
}

TEST(StringW, Concatenation)
{
    CStringW s(L"ab");
    s += L"cd";
    s += CStringW(L"ef");
    // Each call returns the string itself, which allows the chain, and appending null changes
    // nothing.
    s.Append(L"g").AppendChar(L'h').Append(static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(s, L"abcdefgh");
    EXPECT_EQ(L"<" + s + L">", L"<abcdefgh>");
    EXPECT_EQ(s + CStringW(L"!"), L"abcdefgh!");
    EXPECT_EQ(CStringW(L"x") + L'\u00e9', L"x\u00e9");
    CStringW numbers(L"n");
    // ~0ull is the largest 64-bit number, 20 digits long.
    numbers.AppendUnsigned(0).AppendChar(L' ').AppendUnsigned(65535).AppendChar(L' ').AppendUnsigned(~0ull);
    EXPECT_EQ(numbers, L"n0 65535 18446744073709551615");
}

TEST(StringW, Find)
{
    const CStringW s(L"abcabc");
    // The start is included: "bc" is found at 1 from start 1, but at 4 from start 2. An empty text
    // is found at the start itself as long as that lies inside the string, so start 6 in six
    // characters gives -1. The same rule makes the search in an empty string below fail.
    const struct {
        const wchar_t* text;
        int start;
        int expected;
    } cases[] = {
        {L"bc", 0, 1},  {L"bc", 1, 1},  {L"bc", 2, 4}, {L"bc", 5, -1},
        {L"x", 0, -1},  {L"", 0, 0},    {L"", 3, 3},   {L"", 6, -1},
        {nullptr, 0, -1}, {L"a", -1, -1}, {L"a", 6, -1}, {L"abcabcd", 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.Find(c.text, c.start), c.expected) << (c.text ? c.text : L"(null)") << " @" << c.start;
    EXPECT_EQ(s.Find(L'c'), 2);
    EXPECT_EQ(s.Find(L'c', 3), 5);
    EXPECT_EQ(s.Find(L'c', 6), -1);
    EXPECT_EQ(s.Find(L'c', -2), -1);
    EXPECT_EQ(s.Find(L'z'), -1);
    EXPECT_EQ(s.ReverseFind(L'a'), 3);
    EXPECT_EQ(s.ReverseFind(L'z'), -1);
    EXPECT_EQ(CStringW().Find(L""), -1);
    EXPECT_TRUE(s.Contains(L"ca"));
    EXPECT_FALSE(s.Contains(L"cb"));
    EXPECT_TRUE(s.StartsWith(L"abc"));
    EXPECT_FALSE(s.StartsWith(L"bc"));
}

TEST(StringW, Parts)
{
    // Eleven characters, so index 10 is the last and Mid(11) is empty. Counts that are too large
    // are clipped, negative ones give an empty string.
    const CStringW s(L"key=value=x");
    EXPECT_EQ(s.Left(3), L"key");
    EXPECT_EQ(s.Left(0), L"");
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(s.Mid(4), L"value=x");
    EXPECT_EQ(s.Mid(10), L"x");
    EXPECT_EQ(s.Mid(11), L"");
    EXPECT_EQ(s.Mid(-1), L"");
    EXPECT_EQ(s.Mid(4, 5), L"value");
    EXPECT_EQ(s.Mid(4, 100), L"value=x");
    EXPECT_EQ(s.Mid(4, 0), L"");
    EXPECT_EQ(s.Mid(4, -1), L"");
    EXPECT_EQ(s.Mid(20, 1), L"");

    // The cut is at the first separator. Without one, both halves are empty, so SubstringBefore
    // does not hand back the whole text, and its result alone cannot tell "key" from "=value".
    const struct {
        const wchar_t* text;
        const wchar_t* separator;
        const wchar_t* before;
        const wchar_t* after;
    } cases[] = {
        {L"key=value=x", L"=", L"key", L"value=x"},
        {L"=value", L"=", L"", L"value"},
        {L"key=", L"=", L"key", L""},
        {L"key", L"=", L"", L""},
        {L"a::b::c", L"::", L"a", L"b::c"},
        {L"", L"=", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CStringW(c.text).SubstringBefore(c.separator), c.before) << c.text;
        EXPECT_EQ(CStringW(c.text).SubstringAfter(c.separator), c.after) << c.text;
    }
    EXPECT_EQ(s.SubstringAfter(static_cast<const wchar_t*>(nullptr)), L"");
}

TEST(StringW, Between)
{
    // The closing mark is searched for only after the opening one: in "a>b<c>d" the first > is
    // passed over. That also lets the same quote character serve as both marks.
    const struct {
        const wchar_t* text;
        wchar_t open, close;
        const wchar_t* expected;
    } cases[] = {
        {L"Name <sip:a@b> x", L'<', L'>', L"sip:a@b"},
        {L"a \"quoted\" b \"c\"", L'"', L'"', L"quoted"},
        {L"<>", L'<', L'>', L""},
        {L"x>a<", L'<', L'>', L""},
        {L"no open>", L'<', L'>', L""},
        {L"<no close", L'<', L'>', L""},
        {L"a>b<c>d", L'<', L'>', L"c"},
        {L"", L'<', L'>', L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CStringW(c.text).Between(c.open, c.close), c.expected) << c.text;
}

TEST(StringW, ChangesInPlace)
{
    CStringW s(L"\t  Mixed Case \u00c9\u00e9 \r\n");
    s.Trim();
    EXPECT_EQ(s, L"Mixed Case \u00c9\u00e9");
    s.MakeLower();
    EXPECT_EQ(s, L"mixed case \u00c9\u00e9"); // ASCII letters only
    s.MakeUpper();
    EXPECT_EQ(s, L"MIXED CASE \u00c9\u00e9");
    // Control characters are trimmed as well as blanks, while "!" (0x21), the first code after the
    // blank, stays.
    EXPECT_EQ(CStringW(L" \x01\x1f ").Trim(), L"");
    EXPECT_EQ(CStringW(L"!x!").Trim(), L"!x!");

    CStringW r(L"a.b.c");
    // Returns the number of replacements. An empty search text counts as not found, so it changes
    // nothing.
    EXPECT_EQ(r.Replace(L".", L"::"), 2);
    EXPECT_EQ(r, L"a::b::c");
    EXPECT_EQ(r.Replace(L"", L"x"), 0);
    EXPECT_EQ(r.Replace(L"::", L""), 2);
    EXPECT_EQ(r, L"abc");
    EXPECT_EQ(r.Replace(L"aa", L"b"), 0);
    CStringW overlapping(L"aaa");
    overlapping.Replace(L"aa", L"b");
    // Matches are taken from the left and do not overlap: the first two letters become b and the
    // third is left over.
    EXPECT_EQ(overlapping, L"ba");
    CStringW grow(L"xx");
    // Replaced text is not searched again, otherwise x to xx would never end.
    grow.Replace(L"x", L"xx");
    EXPECT_EQ(grow, L"xxxx");
    EXPECT_EQ(grow.Replace(L'x', L'y'), 4);
    EXPECT_EQ(grow, L"yyyy");

    CStringW d(L"a-b-c");
    EXPECT_EQ(d.Remove(L'-'), L"abc");
    EXPECT_EQ(d, L"abc");
    EXPECT_TRUE(d.Delete(1, 1));
    EXPECT_EQ(d, L"ac");
    // A count past the end removes what is there. Afterwards the string has length 1, so position
    // 1 is outside and the next call returns false.
    EXPECT_TRUE(d.Delete(1, 10));
    EXPECT_EQ(d, L"a");
    EXPECT_FALSE(d.Delete(1, 1));
    EXPECT_FALSE(d.Delete(-1, 1));

    CStringW right(L"abcdef");
    right.RemoveRight(2);
    EXPECT_EQ(right, L"abcd");
    right.RemoveRight(4);
    EXPECT_TRUE(right.IsEmpty());

    EXPECT_EQ(CStringW(L"a1b2-3c").ExtractDigits(), L"123");
    EXPECT_EQ(CStringW(L"ab\u00e9").Reverse(), L"\u00e9ba");
    // The position just past the last character is outside too and yields the character 0, as a
    // negative one does.
    EXPECT_EQ(CStringW(L"abc").GetAt(3), L'\0');
    EXPECT_EQ(CStringW(L"abc").GetAt(-1), L'\0');
}

TEST(StringW, SecureWipeEmptiesTheString)
{
    CStringW secret(L"a rather long password that lives on the heap");
    secret.SecureWipe();
    EXPECT_TRUE(secret.IsEmpty());
    EXPECT_EQ(secret.GetString()[0], L'\0');
    // After the wipe the object is an ordinary empty string and takes new text.
    secret = L"reusable";
    EXPECT_EQ(secret, L"reusable");
}

TEST(StringW, NumericText)
{
    // IsNumeric and ToInt follow different rules: "0x1F" is not numeric yet converts to 31, and
    // "1.2.3" is numeric yet does not convert. Fractions are cut toward zero. Values out of range
    // are held at the limits of int and still count as converted. The row "-1" shows why the flag
    // exists, since -1 is also the result of a failure.
    const struct {
        const wchar_t* text;
        bool numeric;
        int toInt;
        bool ok;
    } cases[] = {
        {L"0", true, 0, true},
        {L"42", true, 42, true},
        {L"-17", true, -17, true},
        {L"12.9", true, 12, true},
        {L"-12.9", true, -12, true},
        {L"0x1F", false, 31, true},
        {L"0xff", false, 255, true},
        {L"0x", false, -1, false},
        {L"0x1G", false, -1, false},
        {L"-0x1", false, -1, false},
        {L"1.2.3", true, -1, false},
        {L"", false, -1, false},
        {L"-", false, -1, false},
        {L"-.", false, -1, false},
        {L".5", false, -1, false},
        {L"5.", false, -1, false},
        {L"1-2", false, -1, false},
        {L"+5", false, -1, false},
        {L" 5", false, -1, false},
        {L"abc", false, -1, false},
        {L"-1", true, -1, true},
        {L"99999999999", true, 2147483647, true},
        {L"-99999999999", true, -2147483647 - 1, true},
        {L"0xFFFFFFFFFF", false, 2147483647, true},
    };
    for (const auto& c : cases) {
        CStringW s(c.text);
        // Starts as the opposite of the expected flag, so the check fails if ToInt leaves it
        // unwritten.
        bool ok = !c.ok;
        EXPECT_EQ(s.IsNumeric(), c.numeric) << c.text;
        EXPECT_EQ(s.ToInt(&ok), c.toInt) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(s.ToInt(), c.toInt) << c.text;
    }
}

TEST(StringW, ToFloat)
{
    EXPECT_FLOAT_EQ(CStringW(L"7.25").ToFloat(), 7.25f);
    EXPECT_FLOAT_EQ(CStringW(L"-0.5").ToFloat(), -0.5f);
    EXPECT_FLOAT_EQ(CStringW(L"3").ToFloat(), 3.0f);
    // Unlike ToInt, this takes the leading part that makes sense, 1.2, and ignores the rest. -1 is
    // returned only when nothing can be read.
    EXPECT_FLOAT_EQ(CStringW(L"1.2.3").ToFloat(), 1.2f);
    EXPECT_FLOAT_EQ(CStringW(L"x").ToFloat(), -1.0f);
    EXPECT_FLOAT_EQ(CStringW(L"").ToFloat(), -1.0f);
}

TEST(StringW, Format)
{
    CStringW s;
    // Here %s takes a wide string, whereas the standard wide printf functions expect a narrow one
    // for it. The number comes out eight characters long, so the width of 7 adds no padding.
    s.Format(L"%s=%d (%7.6f)", L"\u00e9l\u00e9ment", -5, 1.5);
    EXPECT_EQ(s, L"\u00e9l\u00e9ment=-5 (1.500000)");
}
