#pragma once
// The Allow masks of the stack's method bits (bit n-1 for method n): every
// method the user agent handles, with and without PRACK.
#include <cstdint>

namespace ZHSIP {

constexpr uint32_t kAllowWithPrack = 16367;
constexpr uint32_t kAllowWithoutPrack = 14319;

} // namespace ZHSIP
