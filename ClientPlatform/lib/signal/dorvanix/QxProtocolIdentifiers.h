#pragma once
// The protocol identifiers the library fills in, and the host's own
// H.225.0 version beside them.
#include <array>
#include <cstdint>

// H.225.0 version 2: RAS messages.
constexpr std::array<uint32_t, 6> kQxH225ProtocolVersion2 = {0, 0, 8, 2250, 0, 2};
// H.245 version 3: the terminal capability set.
constexpr std::array<uint32_t, 6> kQxH245ProtocolVersion3 = {0, 0, 8, 245, 0, 3};
// H.225.0 version 5: what the host announces of itself.
constexpr std::array<uint32_t, 6> kQxH225ProtocolVersion5 = {0, 0, 8, 2250, 0, 5};
