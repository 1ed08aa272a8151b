#pragma once
// What the configuration manager knows of each parameter beside its
// parameter definition document: how a stored value's addresses are checked, and
// which configuration category announces a change of the value, at once or
// collected. The table behind it is generated from the columns address,
// update and immediate of defs/parameters.def.
#include <cstdint>

namespace Config {

enum eAddressCheck : uint8_t {
    ADDRESS_CHECK_NONE = 0,
    ADDRESS_CHECK_ONE = 1,   // CMasterTable::IsValidAddress
    ADDRESS_CHECK_LIST = 2,  // CMasterTable::IsValidAddressList
};

struct CParameterFacts {
    eAddressCheck addressCheck;
    // The configuration category whose change event announces a change; -1
    // for none.
    int8_t updateCategory;
    // Announced at the change, with the parameter's number; else collected
    // and announced by the update-event timer.
    bool immediate;
};

// The facts of the parameter; null for a number outside the table (a merged
// document's added parameters have none).
const CParameterFacts* FindParameterFacts(int32_t number);

} // namespace Config
