#pragma once
// CLLDPItems: the values the station's LLDP data unit is built from, by item
// index. Each index has one stored form: a number (decimal or "0x"
// hexadecimal text, -1 for anything else), a flag (true for any number but
// 0), an IPv4 address (network order, 0 for an empty or undotted text) or a
// text (which remembers whether it was ever set). Indexes without a role
// are refused.
#include <cstdint>
#include <string>

class CLLDPItems {
public:
    enum Index : unsigned {
        MODE = 0,
        MAC_ADDRESS = 1,
        OWN_ADDRESS = 2,
        SUBNET_MASK = 3,
        ROUTER = 4,
        SIP_PROXY = 5,
        CNA_SERVER = 6,
        FILE_SERVER = 7,
        MODEL = 8,
        SERIAL_NUMBER = 9,
        FIRMWARE = 10,
        APPLICATION = 11,
        MANUFACTURER = 12,
        SYSTEM_NAME = 13,
        ETHERNET1_STATUS = 14,
        ETHERNET2_STATUS = 15,
        LAYER2_QOS_MODE = 16,
        VLAN_ID = 17,
        PRIORITY_AUDIO = 18,
        PRIORITY_SIGNALLING = 19,
        DSCP_AUDIO = 20,
        DSCP_SIGNALLING = 21,
        POE_CONSERVATION_MODE = 22,
        POE_CONSERVATION_SUPPORT = 23,
        TAGGING = 24,
        DHCP = 25,
        REGISTERED = 26,
        ETHERNET1_MODE = 27,
        TIME_TO_LIVE = 29,
        ETHERNET_BRIDGE = 31,
        MAU_TYPE = 32,
        POE_USED = 33,
        POWER_TYPICAL = 34,
        POWER_MAXIMUM = 35,
        POWER_CONSERVATION = 36,
        MANAGEMENT_ADDRESS = 38,
        COUNT = 39,
    };

    // Stores the text in the index's form; false for an index without a role.
    bool Set(unsigned index, const std::string& text);

    int32_t Int(unsigned index) const { return index < COUNT ? m_numbers[index] : 0; }
    bool Flag(unsigned index) const { return Int(index) != 0; }
    // Network order, ready to be copied into a frame.
    uint32_t Address(unsigned index) const { return index < COUNT ? m_addresses[index] : 0; }
    const std::string& Text(unsigned index) const;
    bool HasText(unsigned index) const { return index < COUNT && m_textSet[index]; }

private:
    int32_t m_numbers[COUNT] = {};
    uint32_t m_addresses[COUNT] = {};
    std::string m_texts[COUNT];
    bool m_textSet[COUNT] = {};
};
