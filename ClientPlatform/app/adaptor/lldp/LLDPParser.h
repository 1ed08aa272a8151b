#pragma once
// CLLDPParser: the received side of LLDP. It keeps the TLVs of the last data
// units in a store (one list per type, newest first; an unchanged TLV is only
// compared, and organisation-specific ones keep the arrival number they
// first came with), checks that a data unit is well formed, and extracts
// the values the adaptor applies: port VLAN, VLAN name, network policies,
// the maker's layer-2 QoS byte and its SIP-controller and file-server lists.
#include "adaptor/lldp/TlvHandler.h"

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

struct CLLDPVlanName {
    uint16_t vlanId = 0;
    uint8_t nameLength = 0;
    std::string name; // upper case; empty unless 5 to 32 characters long
};

struct CLLDPNetworkPolicy {
    uint8_t applicationType = 0;
    bool unknown = false;
    bool tagged = false;
    uint16_t vlanId = 0;  // 12 bits
    uint8_t priority = 0; // 3 bits
    uint8_t dscp = 0;     // 6 bits
};

struct CLLDPReceivedValues {
    std::optional<uint16_t> portVlan;
    std::optional<CLLDPVlanName> vlanName;
    std::vector<CLLDPNetworkPolicy> policies;
    uint8_t layer2Qos = 0;
    // IPv4 addresses in network order.
    std::optional<std::vector<uint32_t>> sipControllers;
    std::optional<std::vector<uint32_t>> fileServers;
};

class CLLDPParser : public CTlvHandlerClass {
public:
    struct CEntry {
        std::vector<uint8_t> value;
        bool seen = false;
        uint32_t arrival = 0; // organisation-specific TLVs only
    };

    CLLDPParser();

    // Stores the unit's TLVs, validates it and, when valid, extracts its
    // values and hands them to apply; false for an invalid unit (the store
    // keeps what it read).
    bool Parse(const uint8_t* data, size_t length, const std::function<void(const CLLDPReceivedValues&)>& apply);

    const std::list<CEntry>& Entries(unsigned type) const { return m_store[type & 0x7F]; }

private:
    void Store(const uint8_t* data, size_t length);
    bool Validate(const uint8_t* data, size_t length);
    CLLDPReceivedValues Extract() const;

    std::vector<std::list<CEntry>> m_store;
    uint32_t m_nextArrival = 1;
};
