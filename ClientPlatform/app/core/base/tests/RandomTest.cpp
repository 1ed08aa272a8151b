/*
 * Checks random ranges, random bytes, UUID creation and the reversible scrambling of text. Because
 * the output is random, most tests check limits, form or the absence of repeats rather than fixed
 * values.
 */
#include "core/base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cwctype>
#include <set>
#include <string>

using Utils::CStringW;

TEST(Random, RangeStaysWithinLowInclusiveHighExclusive)
{
    struct Case { int32_t low, high; };
    // The full int32 range is wider than an int32 can express, so a plain signed subtraction of
    // its ends would overflow. The last pair leaves a single possible value.
    for (Case c : {Case{0, 1}, Case{20000, 40000}, Case{-5, 5}, Case{INT32_MIN, INT32_MAX},
                   Case{INT32_MAX - 1, INT32_MAX}}) {
        for (int i = 0; i < 2000; ++i) {
            const int32_t r = Utils::GetRandomInRange(c.low, c.high);
            ASSERT_GE(r, c.low) << c.low << ".." << c.high;
            ASSERT_LT(r, c.high) << c.low << ".." << c.high;
        }
    }
    // With 2000 draws over five values, missing one is practically impossible, so the exact set
    // can be expected.
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(Utils::GetRandomInRange(500, 505));
    EXPECT_EQ(seen, (std::set<int32_t>{500, 501, 502, 503, 504}));
}

TEST(Random, EmptyOrReversedRangeGivesLow)
{
    EXPECT_EQ(Utils::GetRandomInRange(0, 0), 0);
    EXPECT_EQ(Utils::GetRandomInRange(7, 3), 7);
    Utils::SetRandomSeed(0);
    Utils::SetRandomSeed(12345);
    EXPECT_EQ(Utils::GetRandomInRange(-1, -1), -1);
}

TEST(Random, BytesRefuseNullOrEmptyBuffers)
{
    unsigned char a[32] = {}, b[32] = {};
    // The result is 1 for a refused call and 0 for success.
    EXPECT_EQ(Utils::GetRandomBytes(nullptr, 16), 1);
    EXPECT_EQ(Utils::GetRandomBytes(a, 0), 1);
    EXPECT_EQ(Utils::GetRandomBytes(a, sizeof a), 0);
    EXPECT_EQ(Utils::GetRandomBytes(b, sizeof b), 0);
    EXPECT_NE(memcmp(a, b, sizeof a), 0);
}

// Small draws come from a batch of the kernel's bytes: no byte is handed out
// twice, also across the batch's refills, whatever the sizes in between.
TEST(Random, SmallDrawsNeverRepeatAcrossBatches)
{
    std::set<std::string> seen;
    for (int i = 0; i < 600; ++i) {
        // The sizes 7, 16 and 33 take turns, so draws meet a refill at changing positions. Texts
        // of different length cannot be equal, so a repeat is found among draws of the same size.
        const size_t length = i % 3 == 0 ? 7 : (i % 3 == 1 ? 16 : 33);
        unsigned char bytes[33] = {};
        ASSERT_EQ(Utils::GetRandomBytes(bytes, length), 0);
        EXPECT_TRUE(seen.insert(std::string(reinterpret_cast<char*>(bytes), length)).second) << i;
    }
}

TEST(Random, InstanceUuidForms)
{
    CStringW v4a, v4b;
    ASSERT_TRUE(Utils::CreateInstanceUuid(v4a, 4));
    ASSERT_TRUE(Utils::CreateInstanceUuid(v4b, 4));
    EXPECT_NE(v4a, v4b);
    ASSERT_EQ(v4a.GetLength(), 36);
    for (int i : {8, 13, 18, 23})
        EXPECT_EQ(v4a.GetAt(i), L'-');
    // Position 14 holds the version digit, and position 19 the variant, which is one of 8, 9, a or
    // b.
    EXPECT_EQ(v4a.GetAt(14), L'4');
    EXPECT_NE(CStringW(L"89ab").Find(v4a.GetAt(19)), -1);

    CStringW v1 = L"unchanged";
    // Version 1 depends on the machine, so both outcomes are accepted. On success all but the last
    // twelve digits are fixed.
    if (Utils::CreateInstanceUuid(v1, 1)) {
        ASSERT_EQ(v1.GetLength(), 36);
        EXPECT_EQ(v1.Left(24), CStringW(L"00000000-0000-1000-8000-"));
        for (int i = 24; i < 36; ++i)
            EXPECT_TRUE(std::iswxdigit(v1.GetAt(i)) && !std::iswupper(v1.GetAt(i))) << i;
    } else {
        EXPECT_EQ(v1, CStringW(L"unchanged")); // no adapter: nothing written
    }
    CStringW other;
    EXPECT_FALSE(Utils::CreateInstanceUuid(other, 2));
}

TEST(Random, ScrambleRoundTripKeepsNonPrintables)
{
    const wchar_t* texts[] = {L"", L"secret", L" ~!\"#$%&'()*+,-./0123456789:;<=>?@AZ[\\]^_`az{|}",
                              L"p\u00e4ss\tw\u00f6rd\u20ac longer than sixteen characters"};
    for (const wchar_t* original : texts) {
        CStringW text = original;
        Utils::ScrambleText(text);
        ASSERT_EQ(text.GetLength(), CStringW(original).GetLength());
        for (int i = 0; i < text.GetLength(); ++i) {
            const wchar_t o = original[i];
            // Characters outside the range from space to tilde stay in place, while those inside
            // it are mapped within that range, so length and positions are kept.
            if (o < L' ' || o > L'~') {
                EXPECT_EQ(text.GetAt(i), o) << i;
            } else {
                EXPECT_TRUE(text.GetAt(i) >= L' ' && text.GetAt(i) <= L'~') << i;
            }
        }
        // An empty text has nothing to change.
        if (wcslen(original) > 0) {
            EXPECT_NE(text, CStringW(original));
        }
        Utils::DescrambleText(text);
        EXPECT_EQ(text, CStringW(original));
    }
    // The key is fixed: the same text always scrambles the same way.
    CStringW first = L"station-password", second = L"station-password";
    Utils::ScrambleText(first);
    Utils::ScrambleText(second);
    EXPECT_EQ(first, second);
}
