#pragma once
// QoSInfo: the QoS values of one media or signalling type as the call
// server sent them: 802.1p priority, DSCP and VLAN id (-1 or 0: none), the
// media UDP port range, RTCP monitoring and RSVP. A copy made by the copy
// constructor is of no media type (0); an assignment keeps the target's.
#include "core/base/StringW.h"

#include <cstdint>

namespace H323 {

class QoSInfo {
public:
    enum EMediaType : int { kUnknown = 0, kAudio = 1, kVideo = 2, kControl = 3 };

    QoSInfo() = default;
    explicit QoSInfo(int type) : mediaType(type) {}
    QoSInfo(const QoSInfo& other);
    QoSInfo& operator=(const QoSInfo& other);
    virtual ~QoSInfo() = default;

    // The record as text for the log ("QOS: QoSInfo Media type ...").
    Utils::CStringW Dump() const;

    int priority = -1; // 802.1p
    int dscp = -1;
    int vlanId = -1;
    uint16_t udpPortLow = 0;
    uint16_t udpPortHigh = 0;
    bool rtcpEnabled = false;
    Utils::CStringW rtcpMonitorAddress; // dotted IPv4
    uint16_t rtcpMonitorPort = 0;
    uint16_t rtcpPeriod = 0; // seconds
    bool rsvpEnabled = false;
    int rsvpType = 1; // 1 guaranteed service, 0 controlled load
    int rsvpReservationInterval = -1;
    int reserved = 0;
    int mediaType = kUnknown;

private:
    void CopyValues(const QoSInfo& other);
};

} // namespace H323
