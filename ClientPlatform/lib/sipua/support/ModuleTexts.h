#pragma once
// The result texts of the user agent's managers, one table per module
// (sub-module 0), indexed by reason number. Each manager registers its table
// with RegisterModule when it starts.
#include <cstdint>

namespace ZHSIP {

// Module numbers of the result codes.
constexpr uint8_t kGenericManagerModule = 2;
constexpr uint8_t kEventManagerModule = 6;
constexpr uint8_t kDataManagerModule = 7;
constexpr uint8_t kLineManagerModule = 8;

struct SModuleTextTable {
    const char* name;
    uint8_t module;
    uint8_t subModule;
    const char* const* texts;
    uint32_t textCount;
};

extern const SModuleTextTable kGenericManagerTexts;
extern const SModuleTextTable kEventManagerTexts;
extern const SModuleTextTable kDataManagerTexts;
extern const SModuleTextTable kLineManagerTexts;

} // namespace ZHSIP
