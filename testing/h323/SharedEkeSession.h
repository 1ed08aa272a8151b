#pragma once
// A key-exchange session for the signalling channels' tests, as if the
// station and the gatekeeper had agreed it: both ends of a channel share
// the one object.
#include "manager/h323/security/CryptoSession.h"
#include "manager/h323/security/DHKeys.h"

#include <memory>

namespace TestPeers {

inline std::unique_ptr<H323::EKECryptoSession> SharedEkeSession()
{
    H323::DHLocalKey station;
    H323::DHLocalKey gatekeeper;
    uint8_t value[H323::DHLocalKey::kSize];
    size_t length = sizeof value;
    gatekeeper.GetPublicValue(value, length);
    const uint8_t rg[4] = {1, 2, 3, 4};
    const H323::DHRemoteKey remote(value, length, rg);
    const H323::SharedSecret secret(station, remote);
    const uint8_t seed[8] = {9, 8, 7, 6, 1, 2, 3, 4};
    const uint8_t sessionId[2] = {0x00, 0x2A};
    return std::make_unique<H323::EKECryptoSession>(L"GK", L"secret", secret, seed, sessionId, sizeof sessionId);
}

} // namespace TestPeers
