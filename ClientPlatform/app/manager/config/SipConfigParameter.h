#pragma once
// Config::CSipConfigParameter: one server of a SIP server list value, read
// from its text form "address[:port][;transport=name]".
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "manager/config/DataSource.h"

#include <cstdint>

namespace Config {

enum eSipTransport : int32_t {
    SIP_TRANSPORT_UDP = 0,
    SIP_TRANSPORT_TCP = 1,
    SIP_TRANSPORT_TLS = 2,
    SIP_TRANSPORT_AUTO = 3,
};

constexpr int32_t kDefaultSipPort = 5060;
constexpr int32_t kDefaultSipTlsPort = 5061;
constexpr int32_t kMaxSipPort = 65535;

class CSipConfigParameter {
public:
    CSipConfigParameter() = default;
    // Reads the text with SetFromText; what it cannot read keeps its default.
    explicit CSipConfigParameter(const Utils::CStringW& text);

    // Servers are equal when their address texts are (case-sensitive).
    bool operator==(const CSipConfigParameter& other) const { return address == other.address; }
    bool operator!=(const CSipConfigParameter& other) const { return !(*this == other); }

    // Reads "address[:port][;transport=name]": the transport name (udp, tcp,
    // tls, auto; any letter case) and the port (decimal, or hexadecimal after
    // "0x"; 1 to 65535) are optional; without a port it is 5061 for TLS and
    // 5060 otherwise, without a transport TLS. False when the transport name
    // or the port cannot be read (that part keeps its default); the address
    // is taken either way.
    bool SetFromText(const Utils::CStringW& text);
    bool SetAddress(const Utils::CStringW& text);
    // False for a port outside 0 to 65535; otherwise the port is given.
    bool SetPort(int32_t port);
    // False for a transport other than UDP, TCP or TLS; otherwise the
    // transport is given and, unless a port was given, the port becomes its
    // default.
    bool SetTransport(int32_t transport);

    const Utils::CStringW& GetAddress() const { return address; }
    int32_t GetPort() const { return port; }
    int32_t GetTransport() const { return transport; }
    bool IsPortGiven() const { return portGiven; }
    bool IsTransportGiven() const { return transportGiven; }
    etDataSource GetDataSource() const { return dataSource; }
    void SetDataSource(etDataSource source) { dataSource = source; }

private:
    Utils::CStringW address;
    int32_t transport = SIP_TRANSPORT_TLS;
    int32_t port = kDefaultSipTlsPort;
    // The source of the value the server list came from.
    etDataSource dataSource = eDEFAULT;
    bool portGiven = false;
    bool transportGiven = false;
};

// "udp", "tcp", "tls", "auto"; the empty text for any other number.
Utils::CStringW SipTransportToText(int32_t transport);

// The list's text form: each server's address, ":" and the port when given,
// ";transport=" and the transport when given, servers joined by ",".
Utils::CStringW SipConfigParametersToText(const Utils::CArray<CSipConfigParameter>& servers);

} // namespace Config
