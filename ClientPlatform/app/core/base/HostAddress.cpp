/*
 * Holds a host as text beside its dotted IPv4 form, and converts between text, 32-bit values and
 * names looked up through the system. The dotted text changes only where ParseDottedIPv4 accepted
 * it or inet_ntop produced it. The numeric getters parse that text anew at each call, so a name
 * gives all ones until Resolve or SetResolvedAddress has filled it in.
 */
#include "core/base/HostAddress.h"

#include "core/base/IPv4.h"
#include "core/base/TextConversion.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace Utils {

namespace {

// A decimal port from 0 to 65,535 and nothing else.
bool ParsePort(const CStringW& text, uint16_t& port)
{
    int length = text.GetLength();
    // Five digits reach at most 99,999, so the sum below cannot overflow. Leading zeros count:
    // "00080" gives 80, "000080" is refused.
    if (length < 1 || length > 5)
        return false;
    uint32_t value = 0;
    for (int i = 0; i < length; ++i) {
        wchar_t ch = text.GetAt(i);
        if (ch < L'0' || ch > L'9')
            return false;
        value = value * 10 + static_cast<uint32_t>(ch - L'0');
    }
    if (value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

} // namespace

CHostAddress::CHostAddress(const CStringW& host, uint16_t port)
    : m_host(host), m_port(host.IsEmpty() ? 0 : port)
{
    if (ParseDottedIPv4(m_host))
        m_ipv4 = m_host;
}

bool CHostAddress::Parse(const CStringW& text)
{
    int colon = text.Find(L':');
    m_host = colon < 0 ? text : text.Left(colon);
    m_ipv4 = ParseDottedIPv4(m_host) ? m_host : CStringW();
    m_port = 0;
    // Without a colon the port text is not looked at. "host:" returns false for its empty port,
    // yet m_host is already replaced by then.
    bool portGood = colon < 0 || ParsePort(text.Mid(colon + 1), m_port);
    return !m_host.IsEmpty() && portGood;
}

CStringW CHostAddress::ToString() const
{
    CStringW text = GetAddress();
    if (m_port != 0)
        text.AppendChar(L':').AppendUnsigned(m_port);
    return text;
}

uint32_t CHostAddress::GetIPv4NetworkOrder() const
{
    uint32_t address = 0;
    return ParseDottedIPv4(m_ipv4, &address) ? address : 0xFFFFFFFFu;
}

uint32_t CHostAddress::GetIPv4HostOrder() const
{
    uint32_t address = 0;
    return ParseDottedIPv4(m_ipv4, &address) ? ntohl(address) : 0xFFFFFFFFu;
}

void CHostAddress::SetIPv4(uint32_t networkOrder)
{
    // Network order puts the first number at the lowest memory address, so reading byte by byte
    // needs no swap.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&networkOrder);
    m_host.Format(L"%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    m_ipv4 = m_host;
}

bool CHostAddress::SetResolvedAddress(const CStringW& dotted)
{
    if (!ParseDottedIPv4(dotted))
        return false;
    m_ipv4 = dotted;
    return true;
}

bool CHostAddress::Resolve()
{
    if (ParseDottedIPv4(m_host)) {
        m_ipv4 = m_host;
        return true;
    }
    // The lookup takes a C string, which would end at an embedded null and resolve a shorter name
    // than m_host holds.
    if (m_host.IsEmpty() || m_host.Find(L'\0') >= 0)
        return false;
    struct addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* results = nullptr;
    if (getaddrinfo(WideToUtf8(m_host).GetString(), nullptr, &hints, &results) != 0 || !results)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    // The AF_INET hint makes this cast valid.
    const auto* address = reinterpret_cast<const struct sockaddr_in*>(results->ai_addr);
    bool converted = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(results);
    if (converted)
        m_ipv4 = NarrowToWide(text);
    return converted;
}

} // namespace Utils
