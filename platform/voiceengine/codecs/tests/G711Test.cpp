/*
 * Checks the G.711 conversions between 16-bit linear samples and µ-law or A-law octets, first
 * against fixed values in each direction, then over the whole 16-bit range. The sweeps chain
 * encoder and decoder, so the fixed tables are what tells which of the two is off.
 */
#include "voiceengine/codecs/G711.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qvoe {
namespace {

struct G711CodePoint {
    int16_t linear;
    uint8_t ulaw;
    uint8_t alaw;
};

TEST(G711, EncodesKnownCodePoints)
{
    // The sign of a tiny value is kept: in µ-law -1 gives 0x7F where 0 gives 0xFF. 32635 and 32767
    // share the loudest octet.
    const G711CodePoint points[] = {
        {0, 0xFF, 0xD5},     {-1, 0x7F, 0x55},    {8, 0xFE, 0xD5},      {-8, 0x7E, 0x55},    {1000, 0xCE, 0xFA},
        {-1000, 0x4E, 0x7A}, {32767, 0x80, 0xAA}, {-32768, 0x00, 0x2A}, {32635, 0x80, 0xAA}, {-32635, 0x00, 0x2A},
    };
    for (const auto& p : points) {
        EXPECT_EQ(LinearToUlaw(p.linear), p.ulaw) << p.linear;
        EXPECT_EQ(LinearToAlaw(p.linear), p.alaw) << p.linear;
    }
}

TEST(G711, DecodesKnownCodePoints)
{
    EXPECT_EQ(UlawToLinear(0xFF), 0);
    EXPECT_EQ(UlawToLinear(0x7F), 0);
    EXPECT_EQ(UlawToLinear(0x80), 32124);
    EXPECT_EQ(UlawToLinear(0x00), -32124);
    // A-law has no zero level: 0 encodes to 0xD5 and comes back as 8.
    EXPECT_EQ(AlawToLinear(0xD5), 8);
    EXPECT_EQ(AlawToLinear(0x55), -8);
    EXPECT_EQ(AlawToLinear(0xAA), 32256);
    EXPECT_EQ(AlawToLinear(0x2A), -32256);
}

// Each octet's decoded value lies within half a quantisation step of every
// value that encodes to it: the step doubles with each segment (µ-law from
// 8, A-law from 16, after A-law's two first segments of equal steps).
TEST(G711, RoundTripStaysWithinHalfAStep)
{
    // An int16_t counter would wrap after 32767 and never end the loop.
    for (int value = -32768; value <= 32767; ++value) {
        const auto sample = static_cast<int16_t>(value);
        const uint8_t u = LinearToUlaw(sample);
        const int uSegment = ((~u) >> 4) & 7;
        const int uHalfStep = 4 << uSegment;
        // µ-law's loudest octet decodes to 32124, so 32767 is off by 643, more than the half step
        // of 512; magnitudes above 32635 - 512 = 32123 are left out.
        if (std::abs(value) <= 32635 - uHalfStep) {
            ASSERT_LE(std::abs(UlawToLinear(u) - value), uHalfStep) << value;
        }
        const uint8_t a = LinearToAlaw(sample);
        // 0xAA ^ 0x55 is 0xFF: segment 7, half step 8 << 6 = 512, which -32768, decoded to -32256,
        // just meets.
        const int aSegment = ((a ^ 0x55) >> 4) & 7;
        const int aHalfStep = 8 << (aSegment > 1 ? aSegment - 1 : 0);
        ASSERT_LE(std::abs(AlawToLinear(a) - value), aHalfStep) << value;
        // The sign survives (zero aside).
        if (value > 16) {
            ASSERT_GT(UlawToLinear(u), 0) << value;
            ASSERT_GT(AlawToLinear(a), 0) << value;
        }
        if (value < -16) {
            ASSERT_LT(UlawToLinear(u), 0) << value;
            ASSERT_LT(AlawToLinear(a), 0) << value;
        }
    }
}

TEST(G711, DecodingIsMonotonicInTheInput)
{
    // Ends at 32766 so that value + 1 still fits.
    for (int value = -32768; value < 32767; ++value) {
        const auto lower = static_cast<int16_t>(value);
        const auto upper = static_cast<int16_t>(value + 1);
        ASSERT_LE(UlawToLinear(LinearToUlaw(lower)), UlawToLinear(LinearToUlaw(upper))) << value;
        ASSERT_LE(AlawToLinear(LinearToAlaw(lower)), AlawToLinear(LinearToAlaw(upper))) << value;
    }
}

} // namespace
} // namespace qvoe
