#include "adaptor/lldp/LLDPParser.h"

#include "adaptor/lldp/LLDPConstants.h"

#include <algorithm>
#include <cstring>

using namespace LLDP;

namespace {

constexpr size_t kServerInfoMax = 1024;

bool IsOrg(const std::vector<uint8_t>& value, const Oui& oui, uint8_t subtype)
{
    return value.size() >= 4 && std::equal(oui.begin(), oui.end(), value.begin()) && value[3] == subtype;
}

std::optional<std::vector<uint32_t>> AddressList(const std::vector<uint8_t>& value)
{
    if (value.size() < 4 || value.size() > 511 || value.size() - 4 > kServerInfoMax)
        return std::nullopt;
    std::vector<uint32_t> addresses;
    for (size_t at = 4; at + 4 <= value.size(); at += 4) {
        uint32_t address = 0;
        std::memcpy(&address, value.data() + at, 4);
        addresses.push_back(address);
    }
    if (addresses.empty())
        return std::nullopt;
    return addresses;
}

} // namespace

CLLDPParser::CLLDPParser() : m_store(kTlvTypeCount)
{
    SetWidths(kTypeBits, kLengthBits);
}

bool CLLDPParser::Parse(const uint8_t* data, size_t length,
                        const std::function<void(const CLLDPReceivedValues&)>& apply)
{
    if (!Attach(data, length))
        return false;
    Store(data, length);
    if (!Validate(data, length))
        return false;
    if (apply)
        apply(Extract());
    return true;
}

void CLLDPParser::Store(const uint8_t* data, size_t length)
{
    Attach(data, length);
    unsigned type = 0;
    unsigned size = 0;
    const uint8_t* value = nullptr;
    for (bool fits = First(type, size, value); fits && type != TLV_END; fits = Next(type, size, value)) {
        std::list<CEntry>& list = m_store[type];
        const auto same = std::find_if(list.begin(), list.end(), [&](const CEntry& entry) {
            return entry.value.size() == size && std::equal(entry.value.begin(), entry.value.end(), value);
        });
        if (same != list.end()) {
            same->seen = true;
            continue;
        }
        CEntry entry;
        entry.value.assign(value, value + size);
        entry.seen = true;
        if (type == TLV_ORG_SPECIFIC)
            entry.arrival = m_nextArrival++;
        list.push_front(std::move(entry));
    }
    for (std::list<CEntry>& list : m_store) {
        list.remove_if([](const CEntry& entry) { return !entry.seen; });
        for (CEntry& entry : list)
            entry.seen = false;
    }
}

bool CLLDPParser::Validate(const uint8_t* data, size_t length)
{
    Attach(data, length);
    unsigned type = 0;
    unsigned size = 0;
    const uint8_t* value = nullptr;
    if (!First(type, size, value) || type != TLV_CHASSIS_ID || size < 2 || size > 256)
        return false;
    if (!Next(type, size, value) || type != TLV_PORT_ID || size < 2 || size > 256)
        return false;
    if (!Next(type, size, value) || type != TLV_TTL || size != 2)
        return false;
    if (value[0] == 0 && value[1] == 0)
        return true; // a shutdown unit
    unsigned onceSeen[TLV_SYSTEM_CAPABILITIES + 1] = {};
    while (Next(type, size, value)) {
        switch (type) {
        case TLV_END:
            return true;
        case TLV_CHASSIS_ID:
        case TLV_PORT_ID:
        case TLV_TTL:
            return false;
        case TLV_PORT_DESCRIPTION:
        case TLV_SYSTEM_NAME:
        case TLV_SYSTEM_DESCRIPTION:
            if (++onceSeen[type] > 1 || size > 255)
                return false;
            break;
        case TLV_SYSTEM_CAPABILITIES:
            if (++onceSeen[type] > 1 || size != 4)
                return false;
            break;
        case TLV_MANAGEMENT_ADDRESS: {
            if (size < 9 || size > 167 || size < value[0] + 7u)
                return false;
            const unsigned oidLength = value[value[0] + 6];
            if (size != value[0] + 7u + oidLength)
                return false;
            break;
        }
        case TLV_ORG_SPECIFIC:
            if (size < 4)
                return false;
            if (size == 7 && std::equal(kOuiTiaMed.begin(), kOuiTiaMed.end(), value) && value[3] == kMedCapabilities &&
                value[6] != 0 && value[6] != kMedDeviceNetworkConnectivity)
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

CLLDPReceivedValues CLLDPParser::Extract() const
{
    CLLDPReceivedValues values;
    const std::list<CEntry>& org = m_store[TLV_ORG_SPECIFIC];
    const CEntry* oldestName = nullptr;
    bool qosFound = false;
    bool sipFound = false;
    bool fileFound = false;
    for (const CEntry& entry : org) {
        const std::vector<uint8_t>& v = entry.value;
        if (!values.portVlan && v.size() == 6 && IsOrg(v, kOuiIeee8021, kDot1PortVlan))
            values.portVlan = static_cast<uint16_t>(v[4] << 8 | v[5]);
        if (IsOrg(v, kOuiIeee8021, kDot1VlanName) && v.size() >= 7 && v[6] <= v.size() - 7 &&
            (oldestName == nullptr || entry.arrival < oldestName->arrival))
            oldestName = &entry;
        if (v.size() == 8 && IsOrg(v, kOuiTiaMed, kMedNetworkPolicy)) {
            CLLDPNetworkPolicy policy;
            policy.applicationType = v[4];
            const uint32_t bits = uint32_t(v[5]) << 16 | uint32_t(v[6]) << 8 | v[7];
            policy.unknown = (bits >> 23 & 1) != 0;
            policy.tagged = (bits >> 22 & 1) != 0;
            policy.vlanId = static_cast<uint16_t>(bits >> 9 & 0xFFF);
            policy.priority = static_cast<uint8_t>(bits >> 6 & 0x7);
            policy.dscp = static_cast<uint8_t>(bits & 0x3F);
            values.policies.push_back(policy);
        }
        if (!qosFound && v.size() >= 5 && IsOrg(v, kOuiMaker, kMakerLayer2Qos)) {
            values.layer2Qos = v[4];
            qosFound = true;
        }
        if (!sipFound && IsOrg(v, kOuiMaker, kMakerSipProxy)) {
            values.sipControllers = AddressList(v);
            sipFound = true;
        }
        if (!fileFound && IsOrg(v, kOuiMaker, kMakerFileServer)) {
            values.fileServers = AddressList(v);
            fileFound = true;
        }
    }
    if (oldestName != nullptr) {
        const std::vector<uint8_t>& v = oldestName->value;
        CLLDPVlanName name;
        name.vlanId = static_cast<uint16_t>(v[4] << 8 | v[5]);
        name.nameLength = v[6];
        if (name.nameLength >= 5 && name.nameLength <= 32) {
            for (size_t i = 0; i < name.nameLength; ++i) {
                const char c = static_cast<char>(v[7 + i]);
                name.name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            }
        }
        values.vlanName = name;
    }
    return values;
}
