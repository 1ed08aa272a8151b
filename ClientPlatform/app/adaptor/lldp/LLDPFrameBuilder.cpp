#include "adaptor/lldp/LLDPFrameBuilder.h"

#include "adaptor/lldp/LLDPItems.h"
#include "core/base/HexDigit.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace LLDP {
namespace {

constexpr size_t kTextTlvMax = 32;
constexpr size_t kSystemNameMax = 254;
// An organisation-specific TLV is left out when less room than this remains.
constexpr size_t kOrgMinRoom = 10;
constexpr uint16_t kCapabilityTelephone = 0x0020;
constexpr uint16_t kMedCapabilitiesSent = 0x0023;
constexpr uint8_t kMedClassThree = 3;

// Appends to a bounded output; any write past the room marks the writer
// failed and writes nothing.
class CFrameWriter {
public:
    CFrameWriter(uint8_t* out, size_t room) : m_out(out), m_room(room) {}

    bool Fits(size_t bytes) const { return !m_failed && m_room - m_length >= bytes; }
    void Header(unsigned type, size_t length)
    {
        Byte(static_cast<uint8_t>(type << 1 | (length >> 8)));
        Byte(static_cast<uint8_t>(length & 0xFF));
    }
    void OrgHeader(const Oui& oui, uint8_t subtype, size_t infoLength)
    {
        Header(TLV_ORG_SPECIFIC, infoLength + 4);
        Bytes(oui.data(), oui.size());
        Byte(subtype);
    }
    void Byte(uint8_t value) { Bytes(&value, 1); }
    void Word(uint16_t value)
    {
        Byte(static_cast<uint8_t>(value >> 8));
        Byte(static_cast<uint8_t>(value));
    }
    void WordLittle(uint16_t value)
    {
        Byte(static_cast<uint8_t>(value));
        Byte(static_cast<uint8_t>(value >> 8));
    }
    void Address(uint32_t networkOrder) { Bytes(&networkOrder, 4); }
    void Bytes(const void* data, size_t size)
    {
        if (!Fits(size)) {
            m_failed = true;
            return;
        }
        std::memcpy(m_out + m_length, data, size);
        m_length += size;
    }
    int Finish(size_t& written) const
    {
        written = m_failed ? 0 : m_length;
        return m_failed ? -1 : 0;
    }

private:
    uint8_t* m_out;
    size_t m_room;
    size_t m_length = 0;
    bool m_failed = false;
};

int WriteChassisId(void*, uint8_t* out, size_t& written, size_t room, const CLLDPItems& items)
{
    CFrameWriter writer(out, room);
    writer.Header(TLV_CHASSIS_ID, 6);
    writer.Byte(5); // network address
    writer.Byte(1); // IPv4
    writer.Address(items.Address(CLLDPItems::OWN_ADDRESS));
    return writer.Finish(written);
}

int WritePortId(void*, uint8_t* out, size_t& written, size_t room, const CLLDPItems& items)
{
    CFrameWriter writer(out, room);
    writer.Header(TLV_PORT_ID, 7);
    writer.Byte(3); // MAC address
    const auto mac = MacFromText(items.Text(CLLDPItems::MAC_ADDRESS));
    writer.Bytes(mac.data(), mac.size());
    return writer.Finish(written);
}

int WriteTimeToLive(void*, uint8_t* out, size_t& written, size_t room, const CLLDPItems& items)
{
    CFrameWriter writer(out, room);
    writer.Header(TLV_TTL, 2);
    writer.Word(static_cast<uint16_t>(items.Int(CLLDPItems::TIME_TO_LIVE)));
    return writer.Finish(written);
}

int WriteSystemName(void*, uint8_t* out, size_t& written, size_t room, const CLLDPItems& items)
{
    CFrameWriter writer(out, room);
    const std::string& name = items.Text(CLLDPItems::SYSTEM_NAME);
    if (name.size() <= kSystemNameMax) {
        writer.Header(TLV_SYSTEM_NAME, name.size());
        writer.Bytes(name.data(), name.size());
    } else {
        writer.Header(TLV_SYSTEM_NAME, kSystemNameMax + 1);
        writer.Bytes(name.data(), kSystemNameMax);
        writer.Byte(0);
    }
    return writer.Finish(written);
}

int WriteSystemCapabilities(void*, uint8_t* out, size_t& written, size_t room, const CLLDPItems& items)
{
    CFrameWriter writer(out, room);
    writer.Header(TLV_SYSTEM_CAPABILITIES, 4);
    writer.Word(kCapabilityTelephone);
    writer.Word(items.Flag(CLLDPItems::REGISTERED) ? kCapabilityTelephone : 0);
    return writer.Finish(written);
}

int WriteManagementAddress(void*, uint8_t* out, size_t& written, size_t room, const CLLDPItems& items)
{
    // 1.3.6.1.4.1.<enterprise>.1.69.6.<model index>, the enterprise number
    // in two BER bytes.
    const uint8_t oid[] = {0x2B,
                           0x06,
                           0x01,
                           0x04,
                           0x01,
                           static_cast<uint8_t>(0x80 | (kMakerEnterpriseNumber >> 7)),
                           static_cast<uint8_t>(kMakerEnterpriseNumber & 0x7F),
                           0x01,
                           0x45,
                           0x06,
                           ModelIndex(items.Text(CLLDPItems::MODEL))};
    CFrameWriter writer(out, room);
    writer.Header(TLV_MANAGEMENT_ADDRESS, 12 + sizeof oid);
    writer.Byte(5); // address string length: subtype and 4 bytes
    writer.Byte(1); // IPv4
    writer.Address(items.Address(CLLDPItems::MANAGEMENT_ADDRESS));
    writer.Byte(3); // system port number
    writer.Address(htonl(1));
    writer.Byte(sizeof oid);
    writer.Bytes(oid, sizeof oid);
    return writer.Finish(written);
}

struct CMauBit {
    int32_t mau;
    unsigned bit;
};
constexpr CMauBit kMauBits[] = {{10, 1}, {11, 2}, {15, 4}, {16, 5}, {29, 15}, {30, 14}};

void WriteMacPhy(CFrameWriter& writer, const CLLDPItems& items)
{
    const bool up = items.Int(CLLDPItems::ETHERNET1_STATUS) == 1;
    const int32_t mau = items.Int(CLLDPItems::MAU_TYPE);
    uint16_t advertised = 0;
    uint16_t operational = 0;
    for (const CMauBit& entry : kMauBits) {
        if (entry.mau != mau)
            continue;
        operational = static_cast<uint16_t>(mau);
        if (up)
            advertised = static_cast<uint16_t>(1u << entry.bit);
    }
    writer.OrgHeader(kOuiIeee8023, kDot3MacPhy, 5);
    writer.Byte(up ? 0x03 : 0x01);
    writer.Word(advertised);
    writer.Word(operational);
}

void WriteMedCapabilities(CFrameWriter& writer)
{
    writer.OrgHeader(kOuiTiaMed, kMedCapabilities, 3);
    writer.Word(kMedCapabilitiesSent);
    writer.Byte(kMedClassThree);
}

void WritePolicy(CFrameWriter& writer, const CLLDPItems& items, uint8_t application, unsigned priorityItem,
                 unsigned dscpItem)
{
    const uint32_t tagged = items.Flag(CLLDPItems::TAGGING) ? 1 : 0;
    const uint32_t vlan = static_cast<uint32_t>(items.Int(CLLDPItems::VLAN_ID)) & 0xFFF;
    const uint32_t priority = static_cast<uint32_t>(items.Int(priorityItem)) & 0x7;
    const uint32_t dscp = static_cast<uint32_t>(items.Int(dscpItem)) & 0x3F;
    const uint32_t bits = tagged << 22 | vlan << 9 | priority << 6 | dscp;
    writer.OrgHeader(kOuiTiaMed, kMedNetworkPolicy, 4);
    writer.Byte(application);
    writer.Byte(static_cast<uint8_t>(bits >> 16));
    writer.Word(static_cast<uint16_t>(bits));
}

void WriteInventoryText(CFrameWriter& writer, uint8_t subtype, const std::string& text)
{
    const size_t length = std::min(text.size(), kTextTlvMax);
    if (!writer.Fits(length + 6))
        return;
    writer.OrgHeader(kOuiTiaMed, subtype, length);
    writer.Bytes(text.data(), length);
}

void WritePower(CFrameWriter& writer, const CLLDPItems& items)
{
    const bool used = items.Flag(CLLDPItems::POE_USED);
    const bool conservation = items.Int(CLLDPItems::POE_CONSERVATION_SUPPORT) == 1;
    const auto value = [&](unsigned item) { return used ? PowerValue(items.Int(item)) : uint16_t(0); };
    writer.OrgHeader(kOuiMaker, kMakerPower, conservation ? 7 : 5);
    writer.Byte(0);
    writer.WordLittle(value(CLLDPItems::POWER_TYPICAL));
    writer.WordLittle(value(CLLDPItems::POWER_MAXIMUM));
    if (conservation)
        writer.WordLittle(value(CLLDPItems::POWER_CONSERVATION));
}

void WriteMakerAddress(CFrameWriter& writer, uint8_t subtype, uint32_t address)
{
    writer.OrgHeader(kOuiMaker, subtype, 4);
    writer.Address(address);
}

// Each TLV of the block is written only with room for it and at least
// kOrgMinRoom bytes left; the rest of the unit is then built without it.
int WriteOrganisationBlock(void*, uint8_t* out, size_t& written, size_t room, const CLLDPItems& items)
{
    CFrameWriter writer(out, room);
    const auto step = [&](size_t length, auto&& write) {
        if (writer.Fits(std::max(length, kOrgMinRoom)))
            write();
    };
    step(11, [&] { WriteMacPhy(writer, items); });
    step(9, [&] { WriteMedCapabilities(writer); });
    step(10, [&] { WritePolicy(writer, items, 1, CLLDPItems::PRIORITY_AUDIO, CLLDPItems::DSCP_AUDIO); });
    step(10, [&] { WritePolicy(writer, items, 2, CLLDPItems::PRIORITY_SIGNALLING, CLLDPItems::DSCP_SIGNALLING); });
    const struct {
        uint8_t subtype;
        unsigned item;
    } texts[] = {{kMedHardwareRevision, CLLDPItems::MODEL},
                 {kMedFirmwareRevision, CLLDPItems::FIRMWARE},
                 {kMedSoftwareRevision, CLLDPItems::APPLICATION},
                 {kMedSerialNumber, CLLDPItems::SERIAL_NUMBER},
                 {kMedManufacturer, CLLDPItems::MANUFACTURER}};
    for (const auto& text : texts) {
        if (items.HasText(text.item))
            step(kOrgMinRoom, [&] { WriteInventoryText(writer, text.subtype, items.Text(text.item)); });
    }
    if (items.HasText(CLLDPItems::MODEL)) {
        const std::string& model = items.Text(CLLDPItems::MODEL);
        const size_t lastD = model.rfind('D');
        step(kOrgMinRoom, [&] {
            WriteInventoryText(writer, kMedModelName, lastD == std::string::npos ? model : model.substr(0, lastD));
        });
    }
    step(13, [&] { WritePower(writer, items); });
    step(10, [&] { WriteMakerAddress(writer, kMakerSipProxy, items.Address(CLLDPItems::SIP_PROXY)); });
    step(18, [&] {
        writer.OrgHeader(kOuiMaker, kMakerAddressing, 12);
        writer.Address(items.Address(CLLDPItems::OWN_ADDRESS));
        writer.Address(items.Address(CLLDPItems::SUBNET_MASK));
        writer.Address(items.Address(CLLDPItems::ROUTER));
    });
    step(10, [&] { WriteMakerAddress(writer, kMakerCnaServer, items.Address(CLLDPItems::CNA_SERVER)); });
    step(10, [&] { WriteMakerAddress(writer, kMakerFileServer, items.Address(CLLDPItems::FILE_SERVER)); });
    step(kOrgMinRoom, [&] {
        writer.OrgHeader(kOuiMaker, kMakerLayer2Qos, 1);
        writer.Byte(items.Flag(CLLDPItems::TAGGING) ? 1 : 2);
    });
    return writer.Finish(written);
}

} // namespace

bool InstallFrameCallbacks(TlvBuilderClass& builder)
{
    return builder.SetCallback(TLV_CHASSIS_ID, WriteChassisId) == 0 &&
           builder.SetCallback(TLV_PORT_ID, WritePortId) == 0 && builder.SetCallback(TLV_TTL, WriteTimeToLive) == 0 &&
           builder.SetCallback(TLV_SYSTEM_NAME, WriteSystemName) == 0 &&
           builder.SetCallback(TLV_SYSTEM_CAPABILITIES, WriteSystemCapabilities) == 0 &&
           builder.SetCallback(TLV_MANAGEMENT_ADDRESS, WriteManagementAddress) == 0 &&
           builder.SetCallback(TLV_ORG_SPECIFIC, WriteOrganisationBlock) == 0;
}

std::array<uint8_t, 6> MacFromText(const std::string& text)
{
    std::array<uint8_t, 6> mac{};
    for (size_t i = 0; i < mac.size(); ++i) {
        const size_t at = i * 3;
        if (at + 1 >= text.size())
            break;
        const int high = Utils::HexDigitValue(text[at]);
        const int low = Utils::HexDigitValue(text[at + 1]);
        if (high >= 0 && low >= 0)
            mac[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return mac;
}

uint16_t PowerValue(int32_t item)
{
    const int32_t tenth = item / 10;
    return static_cast<uint16_t>(tenth % 10 != 0 ? tenth + 1 : tenth);
}

uint8_t ModelIndex(const std::string& model)
{
    if (model.size() < 4)
        return 0;
    for (size_t i = 0; i < kMakerModels.size(); ++i) {
        if (model.compare(0, 4, kMakerModels[i]) == 0)
            return static_cast<uint8_t>(i + 1);
    }
    return 0;
}

} // namespace LLDP
