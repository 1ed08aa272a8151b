#pragma once
// G.711 sample coding: 16-bit linear PCM to and from µ-law and A-law octets.
#include <cstddef>
#include <cstdint>

namespace qvoe {

uint8_t LinearToUlaw(int16_t sample);
int16_t UlawToLinear(uint8_t octet);
uint8_t LinearToAlaw(int16_t sample);
int16_t AlawToLinear(uint8_t octet);

} // namespace qvoe
