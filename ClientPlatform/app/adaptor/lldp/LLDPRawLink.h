#pragma once
// CLLDPRawLink: carries LLDP data units on one Ethernet interface through a
// raw packet socket (needs the network-administration privilege). Send puts
// a unit in a frame to the nearest-bridge group address with the LLDP
// EtherType and the interface's own MAC as source; Receive waits for the
// next LLDP frame another station sent and hands back its unit. A frame
// larger than an Ethernet frame is refused with a log line, never cut.
//
// Threads: one thread receives at a time; Send may run on another. Wake
// (from any thread) makes a waiting or later Receive return Stopped.
#include "core/net/WakeHandle.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CLLDPRawLink {
public:
    using Mac = std::array<uint8_t, 6>;
    enum class Received { Unit, TimedOut, Stopped, Failed };

    CLLDPRawLink() = default;
    ~CLLDPRawLink();
    CLLDPRawLink(const CLLDPRawLink&) = delete;
    CLLDPRawLink& operator=(const CLLDPRawLink&) = delete;

    // Opens the socket on the interface and joins the LLDP group address;
    // false with an error line for an unknown interface or a missing
    // privilege.
    bool Open(const std::string& interfaceName);
    void Close();
    bool IsOpen() const { return m_socket >= 0; }
    const Mac& OwnMac() const { return m_ownMac; }

    // False for a unit above 1,500 bytes or a failed send.
    bool Send(const std::vector<uint8_t>& unit);
    // Waits up to timeoutMs for an LLDP frame from another station; the
    // unit is the frame's payload (padding included), source its sender.
    Received Receive(std::vector<uint8_t>& unit, Mac& source, int timeoutMs);
    void Wake() { m_wake.Wake(); }

    // The Ethernet frame Send puts on the wire for the unit, padded to the
    // 60-byte minimum.
    static std::vector<uint8_t> Frame(const std::vector<uint8_t>& unit, const Mac& source);

private:
    int m_socket = -1;
    int m_interfaceIndex = 0;
    Mac m_ownMac{};
    Utils::CWakeHandle m_wake;
};
