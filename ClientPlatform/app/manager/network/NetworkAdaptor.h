#pragma once
// Network::INetworkAdaptor: the network manager's only view of the operating
// system's network. Every operation returns true on success; a failing
// operation leaves its out arguments as they were, and a default answer of
// true writes nothing unless stated below.
//
// Ports: 1 is the LAN port, 0 the PC port. Link modes are those of the
// interface-status settings: 0 down or disabled, 1 auto-negotiate, 2 10 Mbps
// half duplex, 3 10 Mbps full duplex, 4 100 Mbps half duplex, 5 100 Mbps full
// duplex, 6 1000 Mbps.
//
// The defaults suit a workstation, whose network the client never changes:
// the setters (addresses, routes, link modes, MTU, names, DNS servers) accept
// and do nothing, and the link is reported as 100 Mbps full duplex.
#include "core/base/Array.h"
#include "core/base/StringW.h"

#include <cstdint>

namespace Network {

enum eLinkPort : int {
    PORT_PC = 0,
    PORT_LAN = 1,
};

enum eLinkMode : int {
    LINK_MODE_DOWN = 0,
    LINK_MODE_AUTO = 1,
    LINK_MODE_10_HALF = 2,
    LINK_MODE_10_FULL = 3,
    LINK_MODE_100_HALF = 4,
    LINK_MODE_100_FULL = 5,
    LINK_MODE_1000 = 6,
};

class INetworkAdaptor {
public:
    using NameList = Utils::CArray<Utils::CStringW>;

    virtual ~INetworkAdaptor() = default;

    virtual bool Initialize() { return true; }

    // Addresses and names.
    virtual bool GetLocalIPAddress(Utils::CStringW& /*address*/) { return true; }
    virtual bool GetLocalIPAddressFromNetworkAdaptor(const Utils::CStringW& /*name*/,
                                                     Utils::CStringW& /*address*/) { return true; }
    virtual bool GetSubnetMask(Utils::CStringW& /*mask*/) { return true; }
    virtual bool GetSubnetMaskFromNetworkAdaptor(const Utils::CStringW& /*name*/,
                                                 Utils::CStringW& /*mask*/) { return true; }
    virtual bool GetHardwareAddress(Utils::CStringW& /*address*/) { return true; }
    // Each byte as two lower-case hexadecimal digits, joined by the separator
    // unless it is 0. No default answer: false.
    virtual bool GetHardwareAddressFromNetworkAdaptor(const Utils::CStringW& /*name*/,
                                                      Utils::CStringW& /*address*/,
                                                      wchar_t /*separator*/) { return false; }
    virtual bool GetDnsServer(Utils::CStringW& /*address*/) { return true; }
    virtual bool GetFullyQualifiedHostName(Utils::CStringW& /*name*/) { return true; }
    virtual bool GetDomainName(Utils::CStringW& /*name*/) { return true; }
    virtual bool GetHostName(Utils::CStringW& /*name*/) { return true; }
    virtual bool GetMachineNameInformation(Utils::CStringW& /*host*/, Utils::CStringW& /*domain*/)
    {
        return true;
    }
    // Appends the adapters' names to the list.
    virtual bool GetNetworkAdaptorNames(NameList& /*names*/) { return true; }
    // The local address that reaches the target (a dotted address or a host
    // name, which is replaced by its dotted address); the port is not used.
    virtual bool DetermineLocalIPAddress(Utils::CStringW& /*target*/, int /*port*/,
                                         Utils::CStringW& /*address*/) { return true; }

    // Setters of a device with its own network stack.
    virtual bool SetAdaptorName(const Utils::CStringW& name)
    {
        m_adaptorName = name;
        return true;
    }
    virtual bool SetIPAddress(const Utils::CStringW& address, const Utils::CStringW& mask)
    {
        return SetIPAddressOnNetworkAdaptor(m_adaptorName, address, mask);
    }
    virtual bool SetIPAddressOnNetworkAdaptor(const Utils::CStringW& /*name*/,
                                              const Utils::CStringW& /*address*/,
                                              const Utils::CStringW& /*mask*/) { return true; }
    virtual bool SetDefaultRoute(const Utils::CStringW& /*router*/, const Utils::CStringW& /*other*/)
    {
        return true;
    }
    // Interface kept: a caller of the adaptor may set the name servers.
    virtual bool SetDnsServers(const NameList& /*servers*/) { return true; }
    virtual bool SetDomainName(const Utils::CStringW& /*name*/) { return true; }
    virtual bool SetHostName(const Utils::CStringW& /*name*/) { return true; }
    virtual bool IsAddressFree(const Utils::CStringW& /*address*/) { return true; }

    // Links and MTU. LinkStatusCanChange says whether GetLinkStatus may
    // give another mode later; the default's never changes, so the link
    // monitor reports it once and polls no more.
    virtual bool LinkStatusCanChange() { return false; }
    virtual bool GetLinkStatus(int /*port*/, int& mode)
    {
        mode = LINK_MODE_100_FULL;
        return true;
    }
    virtual bool SetLinkMode(int /*port*/, int /*mode*/) { return true; }
    virtual bool GetLinkMode(int /*port*/, int& mode)
    {
        mode = LINK_MODE_100_FULL;
        return true;
    }
    virtual bool SupportsGigabit() { return true; }
    virtual bool SetMtu(int /*size*/) { return true; }
    // True without a value by default.
    virtual bool GetMtu(int& /*size*/) { return true; }

    // Reachability.
    virtual bool ContactHost(const Utils::CStringW& /*host*/, Utils::CStringW& /*reply*/,
                             int /*attempts*/, int /*waitSeconds*/) { return true; }
    // Sends `count` echo requests in turn; `received` counts the replies.
    virtual bool PingCount(const Utils::CStringW& /*address*/, int /*count*/, int /*timeoutMs*/,
                           int& /*received*/) { return true; }
    // One echo request; `roundTripMs` is the reply's round-trip time.
    virtual bool Ping(const Utils::CStringW& /*address*/, int /*timeoutMs*/, int& /*roundTripMs*/)
    {
        return true;
    }
    virtual bool StartTelnetServer(bool /*start*/) { return true; }

private:
    Utils::CStringW m_adaptorName;
};

} // namespace Network
