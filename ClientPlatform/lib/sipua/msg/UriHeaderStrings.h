#pragma once
// The URI header strings of a CSipAddress ("name=value" pieces that a URI
// writes after "?", joined by "&"). The address hands them out from its
// head, so the first piece of a URI is kept at the head.
#include <cstdint>
#include <string>
#include <vector>

namespace ZHSIP {

class CSipAddress;
class CStr;

// Adds every non-empty piece of the "&"-joined text, keeping their order.
void AddUriHeaders(CSipAddress& address, const char* text);
// Takes every string out of the address, joined by "&"; their number.
int32_t TakeUriHeaders(CSipAddress& address, CStr& joined);
// The strings in order; the address keeps them.
std::vector<std::string> ReadUriHeaders(CSipAddress& address);

} // namespace ZHSIP
