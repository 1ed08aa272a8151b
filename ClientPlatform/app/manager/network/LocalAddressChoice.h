#pragma once
// The rule that picks the workstation's own address among the IPv4 addresses
// of its operational interfaces.
#include "core/base/StringW.h"

#include <vector>

namespace Network {

// The candidates are dotted addresses in interface-table order. No candidate
// gives "127.0.0.1" and a single candidate is the result. With several,
// those containing "0.0.0.0" or beginning with "127.0.0.1" are dropped; those
// beginning with "169.254.", "10.", "172.16." or "192.168." are private, the
// rest public. The first public one wins, else the first private one, else
// "127.0.0.1".
Utils::CStringW ChooseLocalAddress(const std::vector<Utils::CStringW>& candidates);

} // namespace Network
