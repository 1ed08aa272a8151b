// Reading the capability negotiation of a received media description
// (RFC 5939): transport capabilities, attribute capabilities that carry
// crypto attributes, potential and actual configurations. An acap value
// may carry a key: its log lines name only the token that failed.
#include "sipua/sdp/SdpFields.h"
#include "sipua/sdp/SdpSecurity.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace SdpSecurity {

namespace {

// The "a=" item list of one configuration: the numbers up to the first
// optional ("[") item. False, after logging, for any other item or none.
bool ParseAttributeList(const std::string& alternative, COwnedList<int32_t>& ids)
{
    const std::vector<std::string> items =
        alternative.empty() ? std::vector<std::string>() : Split(alternative, ",", false);
    for (const std::string& item : items) {
        if (StartsWith(item, "["))
            break;
        if (!IsDecimal(item)) {
            SdpLogError("CSdp::ParsePCfgAttrs: failed to parse attr list (%s) \n", alternative.c_str());
            return false;
        }
        ids.Append(new int32_t(Number(item)));
    }
    if (ids.GetCount() == 0) {
        SdpLogError("CSdp::ParsePCfgAttrs: failed to parse PCfg \n");
        return false;
    }
    return true;
}

// Appends the entries of one attribute so that the list keeps running from
// the last SDP item to the first.
template <class T>
void AppendReversed(COwnedList<T>& list, std::vector<std::unique_ptr<T>>& entries)
{
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        list.Append(entry->release());
}

} // namespace

int ParseTCapAttrs(const char* value, CSdpMedia* media)
{
    if (value == nullptr || media == nullptr) {
        SdpLogError("CSdp::ParseTCapAttrs: NULL tCapString or media \n");
        return 0;
    }
    const std::vector<std::string> tokens = Split(value, " ", true);
    const int32_t first = tokens.empty() ? 0 : Number(tokens[0]);
    // The protocols are numbered on from the first id: none may pass the
    // 32-bit range.
    if (first == 0 || tokens.size() - 1 > static_cast<size_t>(std::numeric_limits<int32_t>::max() - first) + 1) {
        SdpLogError("CSdp::ParseTCapAttrs: invalid transport index received \n");
        return 0;
    }
    std::vector<std::unique_ptr<sLMTransportCap>> caps;
    for (size_t i = 1; i < tokens.size(); ++i) {
        caps.push_back(std::make_unique<sLMTransportCap>());
        caps.back()->nId = first + static_cast<int32_t>(i - 1);
        caps.back()->transport.Assign(tokens[i].c_str());
    }
    AppendReversed(media->m_transportCaps, caps);
    return 1;
}

int ParseACapAttrs(const char* value, CSdpMedia* media)
{
    if (value == nullptr || media == nullptr) {
        SdpLogError("CSdp::ParseACapAttrs: NULL aCapString or media \n");
        return 0;
    }
    const std::string text = value;
    const size_t start = text.find_first_not_of(' ');
    const size_t end = start == std::string::npos ? start : text.find(' ', start);
    const std::string number = start == std::string::npos ? std::string() : text.substr(start, end - start);
    const int32_t capabilityId = Number(number);
    if (capabilityId == 0) {
        SdpLogError("CSdp::ParseACapAttrs: failed to parse attribute (%s) \n", number.c_str());
        return 0;
    }
    const size_t restStart = end == std::string::npos ? std::string::npos : text.find_first_not_of(' ', end);
    const std::string rest = restStart == std::string::npos ? std::string() : text.substr(restStart);
    if (!StartsWith(rest, "crypto:")) {
        // Only the capability's name: its value might be anything.
        const std::string name = rest.substr(0, rest.find_first_of(": "));
        SdpLogError("CSdp::ParseACapAttrs: unknown attr (%s) \n", name.c_str());
        return 1;
    }
    const int result = ParseCryptoAttrs(rest.c_str() + strlen("crypto:"), media, capabilityId);
    if (result == kCryptoFailed) {
        SdpLogError("CSdp::ParseACapAttrs: failed to parse crypto attrs \n");
        return 0;
    }
    return result == kCryptoUnsupported ? kCryptoUnsupported : 1;
}

int ParsePCfgAttrs(const char* value, CSdpMedia* media)
{
    if (value == nullptr || media == nullptr) {
        SdpLogError("CSdp::ParsePCfgAttrs: NULL pCfgString or media \n");
        return 0;
    }
    const std::vector<std::string> tokens = Split(value, " ", true);
    const int32_t id = tokens.empty() ? 0 : Number(tokens[0]);
    if (id == 0) {
        SdpLogError("CSdp::ParsePCfgAttrs: failed to parse attribute (%s) \n", value);
        return 0;
    }
    // The last "t=" and the first "a=" count.
    const std::string* transports = nullptr;
    const std::string* attributes = nullptr;
    for (size_t i = 1; i < tokens.size(); ++i) {
        if (StartsWith(tokens[i], "t="))
            transports = &tokens[i];
        else if (StartsWith(tokens[i], "a=") && attributes == nullptr)
            attributes = &tokens[i];
    }
    std::vector<int32_t> transportIds;
    if (transports != nullptr) {
        for (const std::string& alternative : Split(transports->substr(2), "|", false)) {
            if (IsDecimal(alternative))
                transportIds.push_back(Number(alternative));
        }
    }
    if (transportIds.empty())
        transportIds.push_back(0);
    // Every attribute list with every transport, in order of preference.
    std::vector<std::unique_ptr<sLMCapConfig>> configs;
    for (const std::string& alternative : Split(attributes != nullptr ? attributes->substr(2) : "0", "|", false)) {
        COwnedList<int32_t> ids;
        if (!ParseAttributeList(alternative, ids))
            return 0;
        for (int32_t transportId : transportIds) {
            configs.push_back(std::make_unique<sLMCapConfig>());
            configs.back()->nId = id;
            configs.back()->nTransportCapId = transportId;
            configs.back()->attributeIds = ids;
        }
    }
    AppendReversed(media->m_capConfigs, configs);
    media->m_negotiation = 1;
    return 1;
}

int ParseACfgAttrs(const char* value, CSdpMedia* media)
{
    if (value == nullptr || media == nullptr) {
        SdpLogError("CSdp::ParseACfgAttrs: NULL aCfgString or media \n");
        return 0;
    }
    const std::vector<std::string> tokens = Split(value, " ", true);
    const int32_t id = tokens.empty() ? 0 : Number(tokens[0]);
    if (id == 0) {
        SdpLogError("CSdp::ParseACfgAttrs: failed to parse attribute (%s) \n", value);
        return 0;
    }
    int32_t transportId = 0;
    int32_t attributeId = 0;
    for (size_t i = 1; i < tokens.size(); ++i) {
        // A list ("a=1,2") is not a number and leaves 0.
        if (StartsWith(tokens[i], "t=") && IsDecimal(tokens[i].substr(2)))
            transportId = Number(tokens[i].substr(2));
        else if (StartsWith(tokens[i], "a=") && IsDecimal(tokens[i].substr(2)))
            attributeId = Number(tokens[i].substr(2));
    }
    auto config = std::make_unique<sLMCapConfig>();
    config->nId = id;
    config->nTransportCapId = transportId;
    config->attributeIds.Append(new int32_t(attributeId));
    media->m_capConfigs.Append(config.release());
    auto cap = std::make_unique<sLMTransportCap>();
    cap->nId = transportId;
    cap->transport = media->m_transport;
    media->m_transportCaps.Append(cap.release());
    media->m_negotiation = 1;
    return 1;
}

} // namespace SdpSecurity

int CSdp::ParseTCapAttrs(const char* value, CSdpMedia* media)
{
    return SdpSecurity::ParseTCapAttrs(value, media);
}

int CSdp::ParseACapAttrs(const char* value, CSdpMedia* media)
{
    return SdpSecurity::ParseACapAttrs(value, media);
}

int CSdp::ParsePCfgAttrs(const char* value, CSdpMedia* media)
{
    return SdpSecurity::ParsePCfgAttrs(value, media);
}

int CSdp::ParseACfgAttrs(const char* value, CSdpMedia* media)
{
    return SdpSecurity::ParseACfgAttrs(value, media);
}

} // namespace ZHSIP
