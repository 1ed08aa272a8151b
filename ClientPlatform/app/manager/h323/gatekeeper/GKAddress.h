#pragma once
// One transport address of a gatekeeper, and a gatekeeper's identifier.
#include "core/base/Logger.h"
#include "core/base/StringW.h"

#include <cstdint>
#include <string>
#include <vector>

namespace H323 {

struct CGKAddress {
    Utils::CStringW addressText; // dotted IPv4 text or a host name
    uint32_t ipAddress = 0;      // network byte order; 0 = unset
    uint16_t port = 0;           // RAS port; 0 = unset
    uint32_t localAddress = 0;   // the station's own address towards it
    uint32_t virtualAddress = 0; // the station's address as the server sees it
    bool marked = false;         // tried in the current pass

    // Same non-empty text, or both IP addresses and both ports set and equal.
    bool operator==(const CGKAddress& other) const;
    // Equal ports and (other's non-empty text equals this text, or other's
    // non-zero IP address equals this one). Logs the partial results.
    bool IsSameServerAddress(const CGKAddress& other) const;
};

// Dotted text of an address in network order; empty for all ones.
std::string DottedText(uint32_t networkOrder);
std::string Utf8(const Utils::CStringW& text);
// The process's logger (the lists log through it, category H323EVENTS).
Utils::CLogger* GKLog();

// A gatekeeper identifier: UTF-16 code units.
class CGKID {
public:
    static constexpr uint16_t kConfiguredBase = 7000;

    CGKID() = default;
    explicit CGKID(std::vector<uint16_t> units) : m_units(std::move(units)) {}
    static CGKID Primary() { return CGKID({0}); }
    // The identifier of the n-th configured address: the unit 7000 + n.
    static CGKID Configured(int n) { return CGKID({uint16_t(kConfiguredBase + n)}); }

    bool operator==(const CGKID& other) const { return m_units == other.m_units; }
    bool operator!=(const CGKID& other) const { return !(*this == other); }
    void Clear() { m_units.clear(); }
    const std::vector<uint16_t>& Units() const { return m_units; }
    // Each unit as a decimal number and a blank, at most 511 characters.
    std::string Printable() const;

private:
    std::vector<uint16_t> m_units;
};

} // namespace H323
