#pragma once
// The call server's vendor arcs and the object identifiers of its
// non-standard data (the H225-EXT module's NsdMessage inside an H.225.0
// NonStandardParameter). The arcs sit under joint-iso-itu-t(2) country(16)
// us(840) organization(1); their values are ours and must match the call
// server's, which cannot be checked here.
#include <cstdint>
#include <initializer_list>

namespace asn1per::vendor {

constexpr uint32_t kArcA = 90001; // the first vendor organisation
constexpr uint32_t kArcB = 90002; // the second

// The identifier of the non-standard data, and the second one a received
// parameter may carry.
constexpr std::initializer_list<uint32_t> kNsdIdentifier = {2, 16, 840, 1, kArcA, 4, 2, 1};
constexpr std::initializer_list<uint32_t> kNsdIdentifierAlternative = {2, 16, 840, 1, kArcA, 4, 7, 1, 2};

} // namespace asn1per::vendor
