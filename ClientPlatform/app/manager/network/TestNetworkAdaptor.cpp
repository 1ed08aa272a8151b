#include "manager/network/TestNetworkAdaptor.h"

namespace Network {

bool CTestNetworkAdaptor::Answer(const Utils::CStringW& stored, Utils::CStringW& out)
{
    if (IsMarker(stored))
        return false;
    out = stored;
    return true;
}

bool CTestNetworkAdaptor::Store(Utils::CStringW& stored, const Utils::CStringW& text)
{
    if (IsMarker(text))
        return false;
    stored = text;
    return true;
}

int* CTestNetworkAdaptor::LinkMode(int port)
{
    if (port == PORT_LAN)
        return &m_state.lanLinkMode;
    if (port == PORT_PC)
        return &m_state.pcLinkMode;
    return nullptr;
}

bool CTestNetworkAdaptor::GetLocalIPAddress(Utils::CStringW& address)
{
    return GetLocalIPAddressFromNetworkAdaptor(m_state.interfaceName, address);
}

bool CTestNetworkAdaptor::GetLocalIPAddressFromNetworkAdaptor(const Utils::CStringW&, Utils::CStringW& address)
{
    return Answer(m_state.address, address);
}

bool CTestNetworkAdaptor::GetSubnetMask(Utils::CStringW& mask)
{
    return GetSubnetMaskFromNetworkAdaptor(m_state.interfaceName, mask);
}

bool CTestNetworkAdaptor::GetSubnetMaskFromNetworkAdaptor(const Utils::CStringW&, Utils::CStringW& mask)
{
    return Answer(m_state.mask, mask);
}

bool CTestNetworkAdaptor::GetHardwareAddress(Utils::CStringW& address)
{
    return GetHardwareAddressFromNetworkAdaptor(m_state.interfaceName, address, L':');
}

bool CTestNetworkAdaptor::GetHardwareAddressFromNetworkAdaptor(const Utils::CStringW&, Utils::CStringW& address,
                                                               wchar_t)
{
    return Answer(m_state.hardwareAddress, address);
}

bool CTestNetworkAdaptor::GetDnsServer(Utils::CStringW& address)
{
    return Answer(m_state.dnsServer, address);
}

bool CTestNetworkAdaptor::GetFullyQualifiedHostName(Utils::CStringW& name)
{
    if (IsMarker(m_state.hostName) || IsMarker(m_state.domainName))
        return false;
    name = m_state.hostName + L"." + m_state.domainName;
    return true;
}

bool CTestNetworkAdaptor::GetDomainName(Utils::CStringW& name)
{
    return Answer(m_state.domainName, name);
}

bool CTestNetworkAdaptor::GetHostName(Utils::CStringW& name)
{
    return Answer(m_state.hostName, name);
}

bool CTestNetworkAdaptor::GetMachineNameInformation(Utils::CStringW& host, Utils::CStringW& domain)
{
    return Answer(m_state.hostName, host) && Answer(m_state.domainName, domain);
}

bool CTestNetworkAdaptor::GetNetworkAdaptorNames(NameList& names)
{
    if (IsMarker(m_state.interfaceName))
        return false;
    names.Add(m_state.interfaceName);
    return true;
}

bool CTestNetworkAdaptor::SetIPAddress(const Utils::CStringW& address, const Utils::CStringW& mask)
{
    m_state.mask = mask;
    return Store(m_state.address, address);
}

bool CTestNetworkAdaptor::SetIPAddressOnNetworkAdaptor(const Utils::CStringW&, const Utils::CStringW& address,
                                                       const Utils::CStringW& mask)
{
    return SetIPAddress(address, mask);
}

bool CTestNetworkAdaptor::SetDefaultRoute(const Utils::CStringW& router, const Utils::CStringW&)
{
    return Store(m_state.defaultRouter, router);
}

bool CTestNetworkAdaptor::SetDnsServers(const NameList& servers)
{
    const Utils::CStringW* first = servers.GetAt(0);
    return first && Store(m_state.dnsServer, *first);
}

bool CTestNetworkAdaptor::SetDomainName(const Utils::CStringW& name)
{
    return Store(m_state.domainName, name);
}

bool CTestNetworkAdaptor::SetHostName(const Utils::CStringW& name)
{
    return Store(m_state.hostName, name);
}

bool CTestNetworkAdaptor::IsAddressFree(const Utils::CStringW& address)
{
    return address != kTakenAddress && m_state.addressFree;
}

bool CTestNetworkAdaptor::GetLinkStatus(int port, int& mode)
{
    const int* stored = LinkMode(port);
    if (!stored)
        return false;
    mode = *stored;
    return true;
}

bool CTestNetworkAdaptor::SetLinkMode(int port, int mode)
{
    int* stored = LinkMode(port);
    if (!stored)
        return false;
    *stored = mode;
    return true;
}

bool CTestNetworkAdaptor::SetMtu(int size)
{
    m_state.mtu = size;
    return true;
}

bool CTestNetworkAdaptor::GetMtu(int& size)
{
    size = m_state.mtu;
    return true;
}

bool CTestNetworkAdaptor::ContactHost(const Utils::CStringW&, Utils::CStringW& reply, int, int)
{
    return Answer(m_state.contactReply, reply);
}

} // namespace Network
