#pragma once
// The configuration categories: which kind of configuration a parameter's
// change concerns, announced by Msg::CConfigurationUpdatedEvent. Most
// categories are collected and announced together after a quiet spell;
// some parameters are announced at once.
#include <cstdint>

namespace Config {

struct CConfigCategory {
    int32_t category = -1;
    bool immediate = false;
};

// The parameter's category; false for a parameter in none.
bool FindConfigCategory(int32_t number, CConfigCategory& category);

} // namespace Config
