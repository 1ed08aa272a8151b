#pragma once
// The user agent's content-type table: the texts that the layer above names
// by number in the accept list of a subscription.
#include <cstdint>

namespace ZHSIP {

// Number of entries; entry 0 is "UNKNOWN".
constexpr int32_t kContentTypeCount = 24;

// The text of the entry, or null for a number outside the table.
const char* ContentTypeText(int32_t index);

} // namespace ZHSIP
