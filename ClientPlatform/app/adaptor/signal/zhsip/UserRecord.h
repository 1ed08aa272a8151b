#pragma once
// CUserRecord: everything one SIP adaptor knows of its user and its server:
// the login identity, the server address it resolved, the transport and
// ports, the local address, the addresses derived for the user agent's line
// sets, the registration state and, embedded, the configuration record.
// The adaptor fills it during discovery with the operations below, in
// their order; the adaptor, the SIP transport and the signal interface
// read its fields. It has no lock of its own; only the trace observer, which
// the transport's receivers read, is atomic.
//
// Secrets: the password texts are never logged (Dump leaves them out).
#include <atomic>

#include "adaptor/signal/zhsip/SipConfigInformation.h"
#include "core/base/Array.h"
#include "core/base/HostAddress.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "core/base/TransportAddress.h"
#include "core/net/DnsUtils.h"

#include <cstdint>

namespace Config {
class CConfigurationManager;
}

class IUAEventHandlerObserver;

// Transport types of the user agent.
enum eUATransportType : int32_t {
    UA_TRANSPORT_TCP = 313,
    UA_TRANSPORT_UDP = 414,
    UA_TRANSPORT_TLS = 515,
};

class CUserRecord {
public:
    CUserRecord();

    // The configuration read by the operations below: the process-wide
    // manager unless one is set.
    void SetConfigurationManager(Config::CConfigurationManager* configuration) { m_configuration = configuration; }

    // The local address (IP address text) of the local transport address.
    void SetLocalAddress(const Utils::CStringW& address);
    // Copies the identity and makes the 8-bit (UTF-8) copies of the
    // password, the HA1 password and the display name.
    void SetIdentity(const Utils::CStringW& user, const Utils::CStringW& pass, const Utils::CStringW& id,
                     const Utils::CStringW& display, const Utils::CStringW& ha1);
    // "sips:" when the configuration asks for secure media and EnforceSipsUri
    // is set; otherwise "sip:".
    void SetSipPrefix();
    // Chooses the server: a dotted first server as it is, a name through
    // DNS, each call taking the next result not yet tried and starting over
    // after the last. 1 when a server address is set, 0 when the name does
    // not resolve (the server address then stays).
    int ResolveServerAddress();
    // The user agent's transport type and the ports that follow from the
    // transport code.
    void SelectTransport();
    // The local port of the local transport address.
    void SetLocalPort(int32_t port);
    // The line set names, the user name, the anonymous user address, the
    // proxy domain and the contact address from the identity, the local
    // address and port, and the server.
    void BuildUserAddresses();
    // Writes the record to the log (category SIGADAP), without secrets.
    void Dump() const;

    // --- login identity --------------------------------------------------
    Utils::CStringW userName;
    Utils::CStringW password;
    Utils::CStringW userId;
    Utils::CStringW displayName;
    Utils::CStringW ha1Password;

    // --- server and transport ----------------------------------------------
    // The current SIP server: address, name text, port.
    Utils::CHostAddress serverAddress;
    bool peerToPeer = false;
    // 0 UDP, 1 TCP, 2 TLS; -1 until set.
    int32_t transportCode = -1;
    // Local ports the transport may listen on.
    uint16_t listeningPortRangeStart = 1024;
    uint16_t listeningPortRangeEnd = 65535;
    // Seconds asked for in REGISTER.
    int32_t registrationDuration = 0;
    // "sip:" or "sips:".
    Utils::CStringW sipPrefix;
    // eUATransportType.
    int32_t transportType = UA_TRANSPORT_TLS;
    int32_t tlsListeningPort = 0;
    int32_t tcpUdpListeningPort = 0;
    // The local port of the user agent's server side.
    int32_t uasPort = 0;
    // The port every outbound socket binds; below 1 = none.
    int32_t fixedLocalPort = 0;
    // Address text: the local IP address; port: the local port.
    Utils::CTransportAddress localAddress;
    Utils::CTransportAddress secondAddress;

    // --- addresses of the line sets --------------------------------------
    // Host part of the configured user name.
    Utils::CStringW proxyDomain;
    // Further domains under which the user's line set is also known.
    Utils::CStringW alternateDomain1;
    Utils::CStringW alternateDomain2;
    Utils::CStringW lineSetName;
    Utils::CStringA lineSetNameA;
    Utils::CStringW anonymousLineSetName;
    Utils::CStringA anonymousLineSetNameA;
    Utils::CStringW anonymousUserAddress;
    // Byte copies for the user agent.
    Utils::CStringA passwordA;
    Utils::CStringA ha1PasswordA;
    Utils::CStringA displayNameA;
    // The local address as bytes.
    Utils::CStringA lineSetAddress;
    // User part, "@", local address and port.
    Utils::CStringW contactAddress;

    // 0 not registered, 3 unregistering, 4 registering, 5 registered.
    int32_t registrationState = 0;

    // Filled by the signal interface.
    CSipConfigInformation configuration;
    // Where the transport hands raw SIP messages for the trace; null for
    // none. Set by the adaptor's discovery on the manager's thread while the
    // transport's receivers may already read it.
    std::atomic<IUAEventHandlerObserver*> rawTraceObserver{nullptr};
    // DNS servers the adaptor prefers for the next look-ups.
    Utils::CArray<Utils::CStringW> preferredDnsServers;
    // Server addresses used since the last rotation.
    Utils::CArray<CDnsResult> triedServers;

private:
    Config::CConfigurationManager& Configuration() const;
    bool WasTried(const CDnsResult& result) const;
    // Takes the result as the server, keeping the configured host text as
    // its name, and notes it as tried.
    void UseServer(const CDnsResult& result, const Utils::CStringW& hostText);
    // Writes the port into the configured server's SipControllerList entry.
    void StoreControllerPort(const Utils::CStringW& hostText, uint16_t port) const;

    Config::CConfigurationManager* m_configuration = nullptr;
};
