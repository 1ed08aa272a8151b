#pragma once
// Sample PDUs of the built-in schema as a station sends them, for the
// codec's tests, its fuzz seeds and its benchmark: a GRQ advertising seven
// algorithm identifiers, an RRQ, and a Setup carrying fast-start channels.
// The vendor arcs are test values of our own.
#include "asn1per/Value.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace asn1per::samples {

constexpr uint32_t kVendorArcA = 90001;
constexpr uint32_t kVendorArcB = 90002;
constexpr const char* kStation = "1000";

// The seven algorithm identifiers, in the order the GRQ lists them.
std::vector<std::vector<uint32_t>> AlgorithmOids();

// A RasMessage: gatekeeperRequest with sequence number 7.
Value Grq();
// A RasMessage: registrationRequest with sequence number 8.
Value Rrq();
// An H323-UserInformation with a Setup whose fastStart holds `channels`
// encoded OpenLogicalChannels (forward G.711 audio, numbered from 1).
Value Setup(int channels = 2);

// Convenience for building values.
void SetArcs(Value& value, std::initializer_list<uint32_t> arcs);
void SetOctets(Value& value, std::initializer_list<uint8_t> octets);
// A TransportAddress's ipAddress alternative.
void SetIpv4(Value& address, std::initializer_list<uint8_t> ip, int port);

} // namespace asn1per::samples
