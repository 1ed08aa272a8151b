#pragma once
// Utils::CHostAddress: a network address value: the host text, its dotted
// IPv4 text (set when the host is a dotted IPv4 address, or after it was
// resolved), and a 16-bit port (0 = none). Copies carry every field.
#include "core/base/StringW.h"

#include <cstdint>

namespace Utils {

class CHostAddress {
public:
    CHostAddress() = default;
    // From "host" or "host:port" (see Parse).
    explicit CHostAddress(const CStringW& text) { Parse(text); }
    // The port is 0 when the host is empty.
    CHostAddress(const CStringW& host, uint16_t port);

    // Reads "host" or "host:port", split at the first ":"; the port is taken
    // only when it is a decimal number from 0 to 65,535, else it is 0. False
    // when the host is empty or the port text is not such a number.
    bool Parse(const CStringW& text);

    bool operator==(const CHostAddress& other) const
    {
        return m_host == other.m_host && m_port == other.m_port;
    }
    // True when the host text or the port differ.
    bool operator!=(const CHostAddress& other) const { return !(*this == other); }

    const CStringW& GetHost() const { return m_host; }
    uint16_t GetPort() const { return m_port; }
    void SetPort(uint16_t port) { m_port = port; }
    bool IsEmptyFirstString() const { return m_host.IsEmpty(); }

    // The dotted IPv4 text when set, else the host text.
    CStringW GetAddress() const { return m_ipv4.IsEmpty() ? m_host : m_ipv4; }
    // The address text, then ":" and the port when the port is not 0.
    CStringW ToString() const;

    // The dotted IPv4 address as a 32-bit value in network, respectively
    // host, byte order; all ones (-1) when there is no dotted address.
    uint32_t GetIPv4NetworkOrder() const;
    uint32_t GetIPv4HostOrder() const;
    // Sets host and dotted text to the address, given in network byte order.
    void SetIPv4(uint32_t networkOrder);
    // Sets the dotted IPv4 text that the host text resolved to, keeping the
    // host text as the address's name. False, nothing changed, when the text
    // is not a dotted IPv4 address.
    bool SetResolvedAddress(const CStringW& dotted);

    // Fills the dotted IPv4 text: a dotted host is copied, a name is looked
    // up and its first IPv4 address taken. False when the name does not
    // resolve; the dotted text then stays as it was. Blocks while the name
    // is looked up.
    bool Resolve();

private:
    CStringW m_host;
    CStringW m_ipv4;
    uint16_t m_port = 0;
};

} // namespace Utils
