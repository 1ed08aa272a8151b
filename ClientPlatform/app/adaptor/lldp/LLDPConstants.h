#pragma once
// The LLDP numbers the codec writes and reads: TLV types, organisation
// identifiers and their subtypes, and the maker's own identity (its OUI,
// enterprise number and desk-phone model table), which are this build's
// settings.
#include <array>
#include <cstddef>
#include <cstdint>

namespace LLDP {

enum TlvType : unsigned {
    TLV_END = 0,
    TLV_CHASSIS_ID = 1,
    TLV_PORT_ID = 2,
    TLV_TTL = 3,
    TLV_PORT_DESCRIPTION = 4,
    TLV_SYSTEM_NAME = 5,
    TLV_SYSTEM_DESCRIPTION = 6,
    TLV_SYSTEM_CAPABILITIES = 7,
    TLV_MANAGEMENT_ADDRESS = 8,
    TLV_ORG_SPECIFIC = 127,
};
constexpr unsigned kTlvTypeCount = 128;
constexpr unsigned kTypeBits = 7;
constexpr unsigned kLengthBits = 9;
constexpr size_t kMaxFrame = 1500;

using Oui = std::array<uint8_t, 3>;
constexpr Oui kOuiIeee8021 = {0x00, 0x80, 0xC2};
constexpr Oui kOuiIeee8023 = {0x00, 0x12, 0x0F};
constexpr Oui kOuiTiaMed = {0x00, 0x12, 0xBB};
// The maker's identity: a locally administered identifier and an enterprise
// number below 16384 (two bytes in the management OID).
constexpr Oui kOuiMaker = {0x02, 0x51, 0x45};
constexpr uint16_t kMakerEnterpriseNumber = 12345;
// Desk-phone model numbers (the first four characters of the model text),
// whose position plus 1 is the model index of the management OID.
constexpr std::array<const char*, 5> kMakerModels = {"Q410", "Q420", "Q430", "Q450", "Q470"};

// IEEE 802.1 subtypes
constexpr uint8_t kDot1PortVlan = 1;
constexpr uint8_t kDot1VlanName = 3;
// IEEE 802.3 subtypes
constexpr uint8_t kDot3MacPhy = 1;
// LLDP-MED subtypes
constexpr uint8_t kMedCapabilities = 1;
constexpr uint8_t kMedNetworkPolicy = 2;
constexpr uint8_t kMedHardwareRevision = 5;
constexpr uint8_t kMedFirmwareRevision = 6;
constexpr uint8_t kMedSoftwareRevision = 7;
constexpr uint8_t kMedSerialNumber = 8;
constexpr uint8_t kMedManufacturer = 9;
constexpr uint8_t kMedModelName = 10;
constexpr uint8_t kMedDeviceNetworkConnectivity = 4;
// The maker's subtypes
constexpr uint8_t kMakerPower = 1;
constexpr uint8_t kMakerSipProxy = 3;
constexpr uint8_t kMakerAddressing = 4;
constexpr uint8_t kMakerCnaServer = 5;
constexpr uint8_t kMakerFileServer = 6;
constexpr uint8_t kMakerLayer2Qos = 7;

} // namespace LLDP
