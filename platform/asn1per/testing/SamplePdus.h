#pragma once
// Sample PDUs of the built-in schema as a station sends them, for the
// codec's tests, its fuzz seeds and its benchmark: a GRQ advertising seven
// algorithm identifiers, an RRQ and its keep-alive form, an ARQ, and a
// Setup carrying fast-start channels.
// Also an H.245 terminal capability set and logical channel, and the
// H.235.8 SRTP capability and keys.
#include "asn1per/Value.h"
#include "asn1per/VendorIdentifiers.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace asn1per::samples {

constexpr uint32_t kVendorArcA = vendor::kArcA;
constexpr uint32_t kVendorArcB = vendor::kArcB;
constexpr const char* kStation = "1000";

// The seven algorithm identifiers, in the order the GRQ lists them.
std::vector<std::vector<uint32_t>> AlgorithmOids();

// A RasMessage: gatekeeperRequest with sequence number 7.
Value Grq();
// A RasMessage: registrationRequest with sequence number 8.
Value Rrq();
// A RasMessage: the keep-alive registrationRequest (sequence number 9)
// the station sends while registered: addresses, alias and vendor, its
// endpoint identifier and time to live.
Value KeepAliveRrq();
// A RasMessage: admissionRequest (sequence number 10) for a call from the
// station to 2000.
Value Arq();
// An H323-UserInformation with a Setup whose fastStart holds `channels`
// encoded OpenLogicalChannels (forward G.711 audio, numbered from 1).
Value Setup(int channels = 2);

// An OpenLogicalChannel offering G.711 mu-law audio in the fast-start
// form (forward parameters with the RTCP address at 5000 + 2 * number + 1).
Value Olc(int number);
// A MultimediaSystemControlMessage: terminalCapabilitySet (sequence
// number 1, H.245 version 3) receiving G.711 mu-law and G.729 Annex A
// audio, both in one descriptor.
Value TerminalCapabilitySet();
// A MultimediaSystemControlMessage: the request openLogicalChannel of
// Olc(number).
Value OpenLogicalChannelRequest(int number);
// An SrtpCryptoCapability offering AES-CM-128 with HMAC-SHA1-80 and -32.
Value SrtpCryptoCapability();
// SrtpKeys: one key with a 16-octet master key, a 14-octet salt, lifetime
// 2^31 and a one-octet MKI.
Value SrtpKeys();

// Convenience for building values.
void SetArcs(Value& value, std::initializer_list<uint32_t> arcs);
void SetOctets(Value& value, std::initializer_list<uint8_t> octets);
// A TransportAddress's ipAddress alternative.
void SetIpv4(Value& address, std::initializer_list<uint8_t> ip, int port);

} // namespace asn1per::samples
