#pragma once
// The user agent's 32-bit result codes.
//
//   bit 31       0
//   bit 30       1 = failure, 0 = success
//   bits 29..24  module number
//   bits 23..16  sub-module number
//   bits 15..0   reason number
#include <cstdint>

namespace ZHSIP {

constexpr uint32_t MakeSuccessCode(uint32_t module, uint32_t subModule, uint32_t number)
{
    return ((((module * 256) & 0x3FFF) | (subModule & 0xFF)) * 65536) | (number & 0xFFFF);
}

constexpr uint32_t MakeFailureCode(uint32_t module, uint32_t subModule, uint32_t number)
{
    return MakeSuccessCode(module, subModule, number) | 0x40000000u;
}

constexpr bool IsFailure(uint32_t code)
{
    return static_cast<int32_t>(code) > 0x3FFFFFFF;
}

constexpr bool IsSuccess(uint32_t code)
{
    return code < 0x40000000u;
}

// Module 1 (general), sub-module 0, number 0: success; as a failure, what an
// entry function answers when its manager does not exist or is not started.
constexpr uint32_t kSuccessCode = MakeSuccessCode(1, 0, 0);
constexpr uint32_t kGeneralFailureCode = MakeFailureCode(1, 0, 0);

} // namespace ZHSIP
