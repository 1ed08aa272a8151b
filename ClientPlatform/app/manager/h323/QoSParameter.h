#pragma once
// SQoSParameter: one QoS parameter record of the call server, as carried in
// a QoSParameterValue (36 octets: `key`, `data`, `value`) of the login
// acceptance or a login information update. Layout, multi-octet fields in
// network order:
//   key:  0 presence flags (0x80 802.1 tag, 0x40 DSCP, 0x20 port range,
//         0x10 RTCP parameters, 0x08 RSVP parameters), 1 unused, 2-3 type
//         (2 audio, 3 best effort, 4 video, other odd values signalling),
//         4-5 802.1Q tag control information, 6-7 DSCP, 8-9 port low,
//         10-11 port high, 12-15 unused;
//   data: 0 RTCP flags (0x80 enabled flag, 0x40 monitor address and port,
//         0x20 period), 1 enabled flag, 2-5 monitor IPv4 address, 6-7
//         monitor port, 8-9 period in seconds; 10 RSVP flags (0x80 enabled
//         flag, 0x40 refresh interval, 0x20 failed-retry option, 0x10
//         profile), 11 enabled flag, 12 profile (2 controlled load), 13
//         failed-retry option, 14-15 refresh interval, 16 octets in all;
//   value: unused (0).
#include "asn1per/Value.h"

#include <cstdint>
#include <vector>

namespace H323 {

struct SRTCPParameters {
    enum EFlags : uint8_t { kEnabledFlag = 0x80, kMonitor = 0x40, kPeriod = 0x20 };
    uint8_t flags = 0;
    bool enabled = false;
    std::vector<uint8_t> monitorAddress; // octets
    uint16_t monitorPort = 0;
    uint16_t period = 0;
};

struct SRSVPParameters {
    enum EFlags : uint8_t { kEnabledFlag = 0x80, kRefreshInterval = 0x40, kFailedRetry = 0x20, kProfile = 0x10 };
    static constexpr uint8_t kControlledLoad = 2;
    uint8_t flags = 0;
    bool enabled = false;
    uint8_t profile = 0;
    uint16_t refreshInterval = 0;
    uint8_t failedRetry = 0;
};

struct SQoSParameter {
    enum EFlags : uint8_t { kTag = 0x80, kDscp = 0x40, kPortRange = 0x20, kRtcp = 0x10, kRsvp = 0x08 };
    enum EType : uint16_t { kAudio = 2, kBestEffort = 3, kVideo = 4 };
    uint8_t flags = 0;
    uint16_t type = 0;
    uint16_t tag = 0;
    uint16_t dscp = 0;
    uint16_t portLow = 0;
    uint16_t portHigh = 0;
    SRTCPParameters rtcp;
    SRSVPParameters rsvp;
};

// The records of a QoSParameterValues list; an entry whose octet strings
// are shorter than 16 octets is left out.
std::vector<SQoSParameter> DecodeQoSParameters(const asn1per::Value& values);
// One record into a QoSParameterValue (the call server's side).
void EncodeQoSParameter(const SQoSParameter& parameter, asn1per::Value& entry);

} // namespace H323
