#pragma once
// Reading and writing big-endian (network order) fields of RTP and telephone
// event packets.
#include <cstdint>

namespace qvoe {
namespace wire {

inline uint16_t ReadBe16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

inline uint32_t ReadBe32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

inline void WriteBe16(uint16_t value, uint8_t* p)
{
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

inline void WriteBe32(uint32_t value, uint8_t* p)
{
    WriteBe16(static_cast<uint16_t>(value >> 16), p);
    WriteBe16(static_cast<uint16_t>(value), p + 2);
}

} // namespace wire
} // namespace qvoe
