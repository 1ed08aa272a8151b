#pragma once
// Address texts of the network parameters as values.
#include "core/base/StringW.h"

#include <cstdint>
#include <vector>

namespace Network {

// A dotted IPv4 text as a value in host byte order; all ones when the text
// holds no dotted address.
uint32_t HostOrderAddress(const Utils::CStringW& text);

// The non-empty entries of a list joined by ",", in order.
std::vector<Utils::CStringW> SplitList(const Utils::CStringW& list);

} // namespace Network
