#pragma once
// The process-wide record of what the RAS requests say about the station,
// written by the RAS client (Initialize, the socket, discovery and
// registration) and read by the message builders.
#include "asn1per/Value.h"
#include "manager/h323/ras/RASIdentifiers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace H323::ras {

struct SRASPreparedValues {
    Oid protocolIdentifier;
    uint32_t callSignalIp = 0; // network byte order
    uint16_t callSignalPort = 0;
    uint32_t rasIp = 0; // network byte order
    uint16_t rasPort = 0;
    std::string alias; // dialedDigits: the extension, at most 128 characters
    std::string productId;
    std::string versionId;
    int mechanismCount = 1; // 2 with keyExch offered
    std::vector<asn1per::Value> gcfTokens;
    std::vector<uint16_t> endpointIdentifier; // of the initial RCF
    uint32_t timeToLive = 0;                  // of the last RCF that had one
    bool forceLogout = false;                 // of the last URQ
    int stationMode = 2;                      // 2 shared station control
    std::string telephoneNumber;              // of station control mode 3, at most 24 characters
    int bandwidthLevel = 4;
    int networkRegion = -1;
    int unicodeScript = -1;
    bool userOnCall = false;
    bool dynamicIpProductId = false;
    // The emergency location: 1 a location text, 2 as the call server has it
    // configured, 3 an emergency number; the text of 1 and 3, at most 16
    // characters.
    int emergencyLocationKind = 2;
    std::string emergencyLocation;
    uint32_t loginValue = 32768; // sent unless the server opens the signalling
    std::vector<uint8_t> macAddress;
    uint32_t lastButtonModule = 0; // of the last button stored; the next
    uint16_t lastButtonNumber = 0; // button request continues after it

    void Clear() { *this = SRASPreparedValues(); }
};

SRASPreparedValues& PreparedValues();

// The 8-bit text of a wide text, at most `limit` characters.
std::string NarrowText(const wchar_t* text, size_t limit);
// A dotted IPv4 text in network byte order; 0 when it is none.
uint32_t Ipv4Of(const std::string& dotted);
// Four octets as dotted text; empty for another length.
std::string DottedOctets(const std::vector<uint8_t>& octets);
// Four octets in network byte order; 0 for another length.
uint32_t Ipv4OfOctets(const std::vector<uint8_t>& octets);

} // namespace H323::ras
