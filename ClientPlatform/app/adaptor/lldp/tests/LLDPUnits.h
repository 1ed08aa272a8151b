#pragma once
// Hand-made LLDP data units for the codec tests: TLVs are composed byte by
// byte, independently of the builder under test.
#include "adaptor/lldp/LLDPConstants.h"
#include "adaptor/lldp/LLDPFrameBuilder.h"
#include "adaptor/lldp/LLDPItems.h"
#include "adaptor/lldp/TlvHandler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace LLDPUnits {

using Bytes = std::vector<uint8_t>;

inline Bytes Tlv(unsigned type, const Bytes& value)
{
    Bytes out = {static_cast<uint8_t>(type << 1 | value.size() >> 8), static_cast<uint8_t>(value.size() & 0xFF)};
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

inline Bytes Org(const LLDP::Oui& oui, uint8_t subtype, const Bytes& info)
{
    Bytes value(oui.begin(), oui.end());
    value.push_back(subtype);
    value.insert(value.end(), info.begin(), info.end());
    return Tlv(LLDP::TLV_ORG_SPECIFIC, value);
}

inline Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The three TLVs a unit starts with: chassis (MAC subtype), port (local
// name subtype) and the TTL.
inline Bytes Head(uint16_t ttl = 120)
{
    Bytes out = Tlv(LLDP::TLV_CHASSIS_ID, {4, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01});
    const Bytes port = Tlv(LLDP::TLV_PORT_ID, {7, 'p', '1'});
    const Bytes time = Tlv(LLDP::TLV_TTL, {static_cast<uint8_t>(ttl >> 8), static_cast<uint8_t>(ttl)});
    out.insert(out.end(), port.begin(), port.end());
    out.insert(out.end(), time.begin(), time.end());
    return out;
}

inline Bytes Unit(std::initializer_list<Bytes> parts, bool end = true)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    if (end)
        out.insert(out.end(), {0, 0});
    return out;
}

// An LLDP-MED network policy: application, tagged flag, VLAN, priority, DSCP.
inline Bytes Policy(uint8_t application, bool tagged, uint16_t vlan, uint8_t priority, uint8_t dscp,
                    bool unknown = false)
{
    const uint32_t bits = uint32_t(unknown) << 23 | uint32_t(tagged) << 22 | uint32_t(vlan & 0xFFF) << 9 |
                          uint32_t(priority & 7) << 6 | (dscp & 0x3F);
    return Org(
        LLDP::kOuiTiaMed, LLDP::kMedNetworkPolicy,
        {application, static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)});
}

inline Bytes VlanName(uint16_t vlan, const std::string& name)
{
    Bytes info = {static_cast<uint8_t>(vlan >> 8), static_cast<uint8_t>(vlan), static_cast<uint8_t>(name.size())};
    info.insert(info.end(), name.begin(), name.end());
    return Org(LLDP::kOuiIeee8021, LLDP::kDot1VlanName, info);
}

// The unit the builder lays out for the items.
inline Bytes BuildUnit(const CLLDPItems& items)
{
    TlvBuilderClass builder;
    builder.Create(LLDP::kTlvTypeCount);
    EXPECT_TRUE(LLDP::InstallFrameCallbacks(builder));
    uint8_t buffer[LLDP::kMaxFrame];
    size_t length = 0;
    EXPECT_EQ(0, builder.Build(nullptr, buffer, sizeof buffer, length, items, LLDP::kTlvTypeCount - 1));
    return Bytes(buffer, buffer + length);
}

// A station with every item of the unit set.
inline CLLDPItems StationItems()
{
    const std::pair<unsigned, const char*> values[] = {
        {CLLDPItems::MAC_ADDRESS, "00:1b:4f:12:34:56"},
        {CLLDPItems::OWN_ADDRESS, "10.1.2.3"},
        {CLLDPItems::SUBNET_MASK, "255.255.255.0"},
        {CLLDPItems::ROUTER, "10.1.2.1"},
        {CLLDPItems::SIP_PROXY, "10.1.9.9"},
        {CLLDPItems::CNA_SERVER, "10.1.9.8"},
        {CLLDPItems::FILE_SERVER, "10.1.9.7"},
        {CLLDPItems::MODEL, "Q420D"},
        {CLLDPItems::SERIAL_NUMBER, "SN7"},
        {CLLDPItems::FIRMWARE, "FW1"},
        {CLLDPItems::APPLICATION, "AP2"},
        {CLLDPItems::MANUFACTURER, "Mk"},
        {CLLDPItems::SYSTEM_NAME, "desk"},
        {CLLDPItems::ETHERNET1_STATUS, "1"},
        {CLLDPItems::VLAN_ID, "100"},
        {CLLDPItems::PRIORITY_AUDIO, "6"},
        {CLLDPItems::PRIORITY_SIGNALLING, "3"},
        {CLLDPItems::DSCP_AUDIO, "46"},
        {CLLDPItems::DSCP_SIGNALLING, "24"},
        {CLLDPItems::TAGGING, "1"},
        {CLLDPItems::REGISTERED, "1"},
        {CLLDPItems::TIME_TO_LIVE, "120"},
        {CLLDPItems::MAU_TYPE, "16"},
        {CLLDPItems::POE_USED, "1"},
        {CLLDPItems::POWER_TYPICAL, "35"},
        {CLLDPItems::POWER_MAXIMUM, "123"},
        {CLLDPItems::MANAGEMENT_ADDRESS, "10.1.2.4"},
    };
    CLLDPItems items;
    for (const auto& value : values)
        EXPECT_TRUE(items.Set(value.first, value.second));
    return items;
}

// The value of the first TLV of the type (and, for type 127, the info after
// the OUI and subtype) in the unit; empty and a failure when there is none.
inline Bytes Find(const Bytes& unit, unsigned type, const LLDP::Oui* oui = nullptr, uint8_t subtype = 0)
{
    CTlvHandlerClass reader;
    reader.SetWidths(LLDP::kTypeBits, LLDP::kLengthBits);
    reader.Attach(unit.data(), unit.size());
    unsigned t = 0;
    unsigned length = 0;
    const uint8_t* value = nullptr;
    for (bool fits = reader.First(t, length, value); fits; fits = reader.Next(t, length, value)) {
        if (t != type)
            continue;
        if (oui == nullptr)
            return Bytes(value, value + length);
        if (length >= 4 && std::equal(oui->begin(), oui->end(), value) && value[3] == subtype)
            return Bytes(value + 4, value + length);
    }
    ADD_FAILURE() << "no TLV of type " << type;
    return {};
}

} // namespace LLDPUnits
