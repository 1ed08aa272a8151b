/*
 * Encodes by finding a sample's segment from its highest set bit, and decodes through tables
 * filled during static initialisation. Either law's octet holds a sign, a 3-bit segment and a
 * 4-bit mantissa.
 */
#include "voiceengine/codecs/G711.h"

#include <array>

namespace qvoe {
namespace {

// Decoding is a look-up in a table built once from the segment rules below.
std::array<int16_t, 256> BuildUlawTable()
{
    std::array<int16_t, 256> table{};
    for (int octet = 0; octet < 256; ++octet) {
        const int u = ~octet & 0xFF;
        // 0x84 is the leading bit 0x80, which the octet leaves out, plus half a step. Octet 0xCE
        // gives u = 0x31 and (8 + 132) << 3 = 1120, so 988 once the bias is off.
        int magnitude = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
        table[static_cast<size_t>(octet)] = static_cast<int16_t>((u & 0x80) ? 0x84 - magnitude : magnitude - 0x84);
    }
    return table;
}

std::array<int16_t, 256> BuildAlawTable()
{
    std::array<int16_t, 256> table{};
    for (int octet = 0; octet < 256; ++octet) {
        const int a = octet ^ 0x55;
        const int segment = (a & 0x70) >> 4;
        int magnitude = (a & 0x0F) << 4;
        // Segment 0 has no implied leading bit and gets the half step alone; the others also get
        // 0x100.
        if (segment == 0)
            magnitude += 8;
        else
            magnitude = (magnitude + 0x108) << (segment - 1);
        table[static_cast<size_t>(octet)] = static_cast<int16_t>((a & 0x80) ? magnitude : -magnitude);
    }
    return table;
}

const std::array<int16_t, 256> kUlaw = BuildUlawTable();
const std::array<int16_t, 256> kAlaw = BuildAlawTable();

// Index of the highest set bit of a non-zero value.
inline int HighestBit(unsigned value)
{
    return 31 - __builtin_clz(value);
}

} // namespace

uint8_t LinearToUlaw(int16_t sample)
{
    constexpr int kBias = 0x84;
    constexpr int kClip = 32635;
    int value = sample;
    const int sign = value < 0 ? 0x80 : 0;
    if (value < 0)
        value = -value;
    // Holds the biased value to 32767; above that the exponent would be 8 and spill into the sign
    // bit.
    if (value > kClip)
        value = kClip;
    value += kBias;
    // 1000 is biased to 1132, whose highest bit is 10: exponent 3, mantissa 1, octet 0xCE.
    const int exponent = HighestBit(static_cast<unsigned>(value)) - 7;
    const int mantissa = (value >> (exponent + 3)) & 0x0F;
    return static_cast<uint8_t>(~(sign | (exponent << 4) | mantissa));
}

int16_t UlawToLinear(uint8_t octet)
{
    return kUlaw[octet];
}

uint8_t LinearToAlaw(int16_t sample)
{
    int value = sample;
    int mask = 0xD5;
    if (value < 0) {
        mask = 0x55;
        // The extra -1 lets -32768 become 32767, within the 12 bits left after the shift.
        value = -value - 1;
    }
    value >>= 3; // A-law codes 13-bit magnitudes: at most 0xFFF, segment 7
    const int segment = value < 0x20 ? 0 : HighestBit(static_cast<unsigned>(value)) - 4;
    // Segments 0 and 1 share one step size, hence the same shift. 1000 becomes 125: segment 2,
    // mantissa 15, octet 0xFA, decoded as 1008.
    const int mantissa = segment < 2 ? (value >> 1) & 0x0F : (value >> segment) & 0x0F;
    return static_cast<uint8_t>(((segment << 4) | mantissa) ^ mask);
}

int16_t AlawToLinear(uint8_t octet)
{
    return kAlaw[octet];
}

} // namespace qvoe
