#pragma once
// Network::CLinuxNetworkAdaptor: the workstation's adaptor. It answers the
// queries from the system (interfaces and addresses from getifaddrs, the
// source address toward a host from a connected UDP socket, host and domain
// names, the DNS server from the resolver configuration, ICMP echo) and keeps
// the interface's defaults for every setter: the client never reconfigures
// the machine's network.
//
// Adapter names are the interface names, loopback left out, in the system's
// order. Its only state is the resolver file's content, read again when the
// file changes; logs go to the "NETADAP" category, DetermineLocalIPAddress to
// "SIGNAL".
#include "manager/network/NetworkAdaptor.h"
#include "manager/network/ResolverConfig.h"

#include <string>

namespace Network {

class CLinuxNetworkAdaptor : public INetworkAdaptor {
public:
    static constexpr const char* kResolverConfigPath = "/etc/resolv.conf";

    explicit CLinuxNetworkAdaptor(std::string resolverConfigPath = kResolverConfigPath)
        : m_resolverConfig(std::move(resolverConfigPath))
    {
    }

    bool GetLocalIPAddress(Utils::CStringW& address) override;
    bool GetLocalIPAddressFromNetworkAdaptor(const Utils::CStringW& name, Utils::CStringW& address) override;
    bool GetHardwareAddress(Utils::CStringW& address) override;
    bool GetHardwareAddressFromNetworkAdaptor(const Utils::CStringW& name, Utils::CStringW& address,
                                              wchar_t separator) override;
    bool GetDnsServer(Utils::CStringW& address) override;
    bool GetFullyQualifiedHostName(Utils::CStringW& name) override;
    bool GetDomainName(Utils::CStringW& name) override;
    bool GetHostName(Utils::CStringW& name) override;
    // The host part of the system's host name; the domain is the part after
    // its first dot, else the resolver configuration's domain.
    bool GetMachineNameInformation(Utils::CStringW& host, Utils::CStringW& domain) override;
    bool GetNetworkAdaptorNames(NameList& names) override;
    bool DetermineLocalIPAddress(Utils::CStringW& target, int port, Utils::CStringW& address) override;
    bool PingCount(const Utils::CStringW& address, int count, int timeoutMs, int& received) override;
    bool Ping(const Utils::CStringW& address, int timeoutMs, int& roundTripMs) override;

private:
    CResolverConfigFile m_resolverConfig;
};

} // namespace Network
