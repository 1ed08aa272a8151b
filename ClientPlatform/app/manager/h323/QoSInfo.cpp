#include "manager/h323/QoSInfo.h"

#include <cwchar>

namespace H323 {

QoSInfo::QoSInfo(const QoSInfo& other)
{
    CopyValues(other);
}

QoSInfo& QoSInfo::operator=(const QoSInfo& other)
{
    if (this != &other)
        CopyValues(other);
    return *this;
}

void QoSInfo::CopyValues(const QoSInfo& other)
{
    priority = other.priority;
    dscp = other.dscp;
    vlanId = other.vlanId;
    udpPortLow = other.udpPortLow;
    udpPortHigh = other.udpPortHigh;
    rtcpEnabled = other.rtcpEnabled;
    rtcpMonitorAddress = other.rtcpMonitorAddress;
    rtcpMonitorPort = other.rtcpMonitorPort;
    rtcpPeriod = other.rtcpPeriod;
    rsvpEnabled = other.rsvpEnabled;
    rsvpType = other.rsvpType;
    rsvpReservationInterval = other.rsvpReservationInterval;
    reserved = other.reserved;
}

Utils::CStringW QoSInfo::Dump() const
{
    std::wstring text = L"QOS: ";
    switch (mediaType) {
    case kAudio:
        text += L"QoSInfo Media type AUDIO\n";
        break;
    case kVideo:
        text += L"QoSInfo Media type VIDEO\n";
        break;
    case kControl:
        text += L"QoSInfo Media type CONTROL\n";
        break;
    default:
        text += L"QoSInfo Media type UNKNOWN\n";
        break;
    }
    wchar_t line[64];
    auto add = [&](bool enabled, const wchar_t* format, int value, const wchar_t* disabled) {
        if (!enabled) {
            text += disabled;
            return;
        }
        std::swprintf(line, sizeof line / sizeof line[0], format, value);
        text += line;
    };
    add(dscp > 0, L"\tDiffserv DSCP %d\n", dscp, L"\tDiffserv disabled.\n");
    add(priority > 0, L"\t802.1p Tag %d\n", priority, L"\t802.1p tagging disabled.\n");
    add(vlanId > 0, L"\tVLAN ID %d\n", vlanId, L"\tVLAN ID disabled.\n");
    add(true, L"\tUDP Port High %d\n", udpPortHigh, L"");
    add(true, L"\tUDP Port Low %d\n", udpPortLow, L"");
    if (rsvpEnabled) {
        add(true, L"\tRSVP Type %d\n", rsvpType, L"");
        add(true, L"\tRSVP Resv Interval %d\n", rsvpReservationInterval, L"");
    }
    return Utils::CStringW(text.c_str());
}

} // namespace H323
