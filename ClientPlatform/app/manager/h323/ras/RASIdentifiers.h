#pragma once
// The object identifiers of the RAS messages: the seven algorithm
// identifiers the GRQ advertises (in this order), the two identifiers a
// gatekeeper's clear token may carry, the generic feature of server-opened
// signalling and the H.225.0 version the station speaks.
#include "asn1per/VendorIdentifiers.h"

#include <cstdint>
#include <vector>

namespace H323::ras {

using Oid = std::vector<uint32_t>;

inline const std::vector<Oid>& AlgorithmIdentifiers()
{
    using asn1per::vendor::kArcA;
    using asn1per::vendor::kArcB;
    static const std::vector<Oid> kTable = {
        {1, 3, 14, 3, 2, 6},                 // desECB: password encryption, algorithm 1
        {2, 16, 840, 1, kArcB, 1, 3},        // password encryption, algorithm 2
        {0, 0, 8, 235, 0, 3, 60},            // H.235 token identifier
        {2, 16, 840, 1, kArcB, 1, 6, 2},     // the session token identifier
        {2, 16, 840, 1, kArcA, 4, 2, 10, 2}, // vendor identifiers
        {2, 16, 840, 1, kArcB, 1, 6, 1, 3},
        {2, 16, 840, 1, kArcA, 4, 7, 1, 2},
    };
    return kTable;
}

inline const Oid& H235TokenIdentifier()
{
    return AlgorithmIdentifiers()[2];
}
inline const Oid& SessionTokenIdentifier()
{
    return AlgorithmIdentifiers()[3];
}

inline Oid ServerSignallingFeature()
{
    return {2, 16, 840, 1, asn1per::vendor::kArcB, 1, 9};
}

inline Oid ProtocolVersion5()
{
    return {0, 0, 8, 2250, 0, 5};
}

// Profile element identifiers of the clear tokens.
constexpr int kElementIV = 1;
constexpr int kElementRandom = 2;
constexpr int kElementSessionId = 5;
constexpr int kElementICV = 6;

// H.235 authentication mechanisms (choice numbers).
constexpr int kAuthNone = 0;
constexpr int kAuthPwdSymEnc = 2;
constexpr int kAuthKeyExch = 9;

// The call server vendor's manufacturer code in the vendor identifier.
constexpr int kManufacturerCode = 18;

} // namespace H323::ras
