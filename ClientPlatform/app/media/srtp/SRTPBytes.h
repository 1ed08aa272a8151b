/*
 * Handles multi-byte packet fields one byte at a time, so p needs no alignment but must have the
 * field's full 2 or 4 bytes.
 */
#pragma once
// Network-order fields of RTP and RTCP packets.
#include <cstdint>

namespace WEQMedia {

inline uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

inline uint32_t Read32(const uint8_t* p)
{
    // Widening first keeps a top byte of 0x80 or more out of int's sign bit.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

inline void Write32(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

} // namespace WEQMedia
