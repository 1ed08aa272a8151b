#pragma once
// The object identifiers of the call-signalling channel's security token
// and payloads, under the call server's vendor arcs, and their comparison
// (same number of arcs, the same arcs in order).
#include "asn1per/VendorIdentifiers.h"

#include <cstdint>
#include <vector>

namespace H323 {

// The security profile (session token) identifier.
inline const std::vector<uint32_t> kSecurityProfileIdentifier = {2, 16, 840, 1, asn1per::vendor::kArcB, 1, 6, 2};
// Station-control messages in clear.
inline const std::vector<uint32_t> kDltxIdentifier = {2, 16, 840, 1, asn1per::vendor::kArcA, 4, 2, 10};
// Non-standard data messages on the channel.
inline const std::vector<uint32_t> kSignallingNsdIdentifier = asn1per::vendor::kNsdIdentifierAlternative;

inline bool SameIdentifier(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    return a == b;
}

} // namespace H323
