#include "manager/h323/gatekeeper/GKAddress.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <arpa/inet.h>

namespace H323 {

std::string DottedText(uint32_t networkOrder)
{
    if (networkOrder == 0xFFFFFFFFu)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = networkOrder;
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

Utils::CLogger* GKLog()
{
    return Utils::CLogger::GetInstance();
}

std::string Utf8(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

bool CGKAddress::operator==(const CGKAddress& other) const
{
    if (!addressText.IsEmpty() && addressText == other.addressText)
        return true;
    return ipAddress != 0 && ipAddress == other.ipAddress && port != 0 && port == other.port;
}

bool CGKAddress::IsSameServerAddress(const CGKAddress& other) const
{
    const bool sameText = !other.addressText.IsEmpty() && other.addressText == addressText;
    const bool sameInt = other.ipAddress != 0 && other.ipAddress == ipAddress;
    const bool samePort = other.port == port;
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    log->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: CGKAddress::IsSameServerAddress(this address= %s, inAddress= %s).",
                  Utf8(addressText).c_str(), Utf8(other.addressText).c_str());
    log->LogDebug(Utils::LOG_CAT_H323EVENTS, "str address same= %d, int address same= %d, port same= %d.",
                  int(sameText), int(sameInt), int(samePort));
    return samePort && (sameText || sameInt);
}

std::string CGKID::Printable() const
{
    std::string text;
    for (uint16_t unit : m_units) {
        const std::string part = std::to_string(unit) + " ";
        if (text.size() + part.size() > 511)
            break;
        text += part;
    }
    return text;
}

} // namespace H323
