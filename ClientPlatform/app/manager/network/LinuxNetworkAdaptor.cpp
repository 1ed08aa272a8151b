#include "manager/network/LinuxNetworkAdaptor.h"

#include "core/base/IPv4.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/network/IcmpEcho.h"
#include "manager/network/InterfaceTable.h"
#include "manager/network/LocalAddressChoice.h"
#include "manager/network/ResolverConfig.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace Network {

namespace {

using Utils::Log;

Utils::CStringW Wide(const std::string& text)
{
    return Utils::MultiByteToWideString(text.c_str());
}

Utils::CStringW ErrorText(int error)
{
    return Utils::FormatSystemErrorText(error);
}

// The non-loopback interfaces' entries of one kind, in table order.
bool ReadAdapters(std::vector<SInterfaceEntry>& adapters, SInterfaceEntry::eKind kind)
{
    std::vector<SInterfaceEntry> table;
    int error = 0;
    if (!ReadInterfaceTable(table, error)) {
        Log()->LogError(Utils::LOG_CAT_NETADAP,
            L"GetNetworkAdaptorList(): Getting Adaptors Information returned error %d. Error message= %s.\n",
            error, ErrorText(error).GetString());
        return false;
    }
    adapters.clear();
    for (SInterfaceEntry& entry : table) {
        if (entry.kind == kind && !entry.IsLoopback())
            adapters.push_back(std::move(entry));
    }
    return true;
}

// The first link-layer entry of the adapter with that name, or null.
const SInterfaceEntry* FindAdapter(const std::vector<SInterfaceEntry>& adapters, const Utils::CStringW& name)
{
    const Utils::CStringA wanted = Utils::WideToUtf8(name);
    for (const SInterfaceEntry& entry : adapters) {
        if (entry.name == wanted.GetString())
            return &entry;
    }
    return nullptr;
}

// The dotted IPv4 address of the target, resolving a host name; false when
// it does not resolve.
bool ResolveTarget(const Utils::CStringW& target, uint32_t& networkOrder)
{
    if (Utils::ParseDottedIPv4(target, &networkOrder))
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(Utils::WideToUtf8(target).GetString(), nullptr, &hints, &found) != 0 || !found)
        return false;
    networkOrder = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

} // namespace

bool CLinuxNetworkAdaptor::GetLocalIPAddress(Utils::CStringW& address)
{
    std::vector<SInterfaceEntry> table;
    int error = 0;
    if (!ReadInterfaceTable(table, error)) {
        Log()->LogError(Utils::LOG_CAT_NETADAP,
            L"GetLocalIPAddress: Unable to obtain interface table information. Error code= %d. Error message= %s.\n",
            error, ErrorText(error).GetString());
        return false;
    }
    int total = 0;
    int active = 0;
    std::vector<Utils::CStringW> candidates;
    for (const SInterfaceEntry& entry : table) {
        if (entry.kind == SInterfaceEntry::KIND_LINK) {
            ++total;
            active += entry.IsOperational() ? 1 : 0;
        } else if (entry.IsOperational()) {
            candidates.push_back(Wide(DottedText(entry.address)));
        }
    }
    Log()->LogDebug(Utils::LOG_CAT_NETADAP, L"GetLocalIPAddress: Total number of interfaces:= %d.\n", total);
    Log()->LogDebug(Utils::LOG_CAT_NETADAP, L"GetLocalIPAddress: Number of active interfaces:= %d.\n", active);
    address = ChooseLocalAddress(candidates);
    Log()->LogDebug(Utils::LOG_CAT_NETADAP, L"GetLocalIPAddress: Local IP Address= %ls.\n", address.GetString());
    return true;
}

bool CLinuxNetworkAdaptor::GetLocalIPAddressFromNetworkAdaptor(const Utils::CStringW& name,
                                                               Utils::CStringW& address)
{
    std::vector<SInterfaceEntry> adapters;
    if (!ReadAdapters(adapters, SInterfaceEntry::KIND_IPV4))
        return false;
    const SInterfaceEntry* adapter = FindAdapter(adapters, name);
    if (!adapter) {
        Log()->LogError(Utils::LOG_CAT_NETADAP,
            L"CLinuxNetworkAdaptor: GetLocalIPAddressFromNetworkAdaptor(): No adaptor matches the name '%ls'.\n",
            name.GetString());
        return false;
    }
    address = Wide(DottedText(adapter->address));
    Log()->LogDebug(Utils::LOG_CAT_NETADAP,
        L"CLinuxNetworkAdaptor: GetLocalIPAddressFromNetworkAdaptor: Local IP address for '%ls' is: '%ls'.\n",
        name.GetString(), address.GetString());
    return true;
}

bool CLinuxNetworkAdaptor::GetNetworkAdaptorNames(NameList& names)
{
    std::vector<SInterfaceEntry> adapters;
    if (!ReadAdapters(adapters, SInterfaceEntry::KIND_LINK))
        return false;
    if (adapters.empty()) {
        Log()->LogError(Utils::LOG_CAT_NETADAP, L"GetNetworkAdaptorList(): No network adapter is present.\n");
        return false;
    }
    for (const SInterfaceEntry& adapter : adapters)
        names.Add(Wide(adapter.name));
    return true;
}

bool CLinuxNetworkAdaptor::GetHardwareAddressFromNetworkAdaptor(const Utils::CStringW& name,
                                                                Utils::CStringW& address, wchar_t separator)
{
    std::vector<SInterfaceEntry> adapters;
    if (!ReadAdapters(adapters, SInterfaceEntry::KIND_LINK))
        return false;
    const SInterfaceEntry* adapter = FindAdapter(adapters, name);
    if (!adapter) {
        Log()->LogError(Utils::LOG_CAT_NETADAP,
            L"CLinuxNetworkAdaptor: GetHardwareAddressFromNetworkAdaptor(): No adaptor matches the name '%ls'.\n",
            name.GetString());
        return false;
    }
    address.Empty();
    for (size_t i = 0; i < adapter->hardwareAddress.size(); ++i) {
        if (i > 0 && separator != 0)
            address.AppendChar(separator);
        wchar_t digits[3];
        std::swprintf(digits, 3, L"%02x", adapter->hardwareAddress[i]);
        address.Append(digits);
    }
    Log()->LogDebug(Utils::LOG_CAT_NETADAP,
        L"CLinuxNetworkAdaptor: GetHardwareAddressFromNetworkAdaptor: Hardware address for '%ls' is: '%ls'.\n",
        name.GetString(), address.GetString());
    return true;
}

bool CLinuxNetworkAdaptor::GetHardwareAddress(Utils::CStringW& address)
{
    NameList names;
    if (!GetNetworkAdaptorNames(names))
        return false;
    const Utils::CStringW* first = names.GetAt(0);
    return GetHardwareAddressFromNetworkAdaptor(first ? *first : Utils::CStringW(), address, L':');
}

bool CLinuxNetworkAdaptor::GetMachineNameInformation(Utils::CStringW& host, Utils::CStringW& domain)
{
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0) {
        const int error = errno;
        Log()->LogError(Utils::LOG_CAT_NETADAP,
            L"GetMachineNameInformation: gethostname return error. Error code= %d. Error message= %s.\n",
            error, ErrorText(error).GetString());
        return false;
    }
    std::string hostName = name;
    if (hostName.empty()) {
        Log()->LogDebug(Utils::LOG_CAT_NETADAP, L"GetMachineNameInformation: Hostname was not provisioned.\n");
        return true;
    }
    std::string domainName;
    const size_t dot = hostName.find('.');
    if (dot != std::string::npos) {
        domainName = hostName.substr(dot + 1);
        hostName.resize(dot);
    } else {
        SResolverConfig config;
        if (m_resolverConfig.Read(config))
            domainName = config.domain;
    }
    host = Wide(hostName);
    domain = Wide(domainName);
    return true;
}

bool CLinuxNetworkAdaptor::GetHostName(Utils::CStringW& name)
{
    Utils::CStringW host = name;
    Utils::CStringW domain;
    if (!GetMachineNameInformation(host, domain))
        return false;
    name = host;
    return true;
}

bool CLinuxNetworkAdaptor::GetDomainName(Utils::CStringW& name)
{
    Utils::CStringW host;
    Utils::CStringW domain = name;
    if (!GetMachineNameInformation(host, domain))
        return false;
    name = domain;
    return true;
}

bool CLinuxNetworkAdaptor::GetFullyQualifiedHostName(Utils::CStringW& name)
{
    Utils::CStringW host;
    Utils::CStringW domain;
    if (!GetMachineNameInformation(host, domain))
        return false;
    if (!host.IsEmpty())
        name = domain.IsEmpty() ? host : host + L"." + domain;
    return true;
}

bool CLinuxNetworkAdaptor::GetDnsServer(Utils::CStringW& address)
{
    SResolverConfig config;
    if (!m_resolverConfig.Read(config)) {
        Log()->LogError(Utils::LOG_CAT_NETADAP, "GetDnsServer: Unable to read %s.\n", m_resolverConfig.Path().c_str());
        return false;
    }
    if (config.firstNameServer.empty()) {
        Log()->LogError(Utils::LOG_CAT_NETADAP, "GetDnsServer: No DNS server in %s.\n",
                        m_resolverConfig.Path().c_str());
        return false;
    }
    address = Wide(config.firstNameServer);
    return true;
}

bool CLinuxNetworkAdaptor::DetermineLocalIPAddress(Utils::CStringW& target, int port, Utils::CStringW& address)
{
    (void)port;
    Log()->LogDebug(Utils::LOG_CAT_SIGNAL, L"DetermineLocalIPAddress: Checking address: %ls\n", target.GetString());
    uint32_t remote = 0;
    if (!ResolveTarget(target, remote)) {
        Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: DetermineLocalIPAddress: Address (%ls) cannot be resolved.\n",
                        target.GetString());
        return false;
    }
    target = Wide(DottedText(remote));

    // Connecting a UDP socket only chooses the route and the source address:
    // no packet leaves.
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = remote;
    peer.sin_port = htons(9);
    sockaddr_in local{};
    socklen_t localLength = sizeof(local);
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const bool found = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0;
    const int error = errno;
    if (fd >= 0)
        close(fd);
    if (!found) {
        Log()->LogError(Utils::LOG_CAT_SIGNAL,
            L"ERROR: DetermineLocalIPAddress: Unable to get the network interface to reach %ls (%ls).\n",
            target.GetString(), ErrorText(error).GetString());
        return false;
    }
    address = Wide(DottedText(local.sin_addr.s_addr));
    Log()->LogDebug(Utils::LOG_CAT_SIGNAL, L"DetermineLocalIPAddress: sLocalAddress: '%ls'\n", address.GetString());
    return true;
}

namespace {

// The echo socket toward a dotted IPv4 address; false when the address is
// not one or no ICMP socket can be had (logged under the caller's name).
bool OpenEcho(const wchar_t* caller, const Utils::CStringW& address, CIcmpEcho& echo, uint32_t& remote)
{
    if (!Utils::ParseDottedIPv4(address, &remote))
        return false;
    int error = 0;
    if (!echo.Open(error)) {
        Log()->LogError(Utils::LOG_CAT_NETADAP, L"%ls: Unable to open an ICMP socket. Error code= %d. Error message= %ls.\n",
                        caller, error, ErrorText(error).GetString());
        return false;
    }
    return true;
}

} // namespace

bool CLinuxNetworkAdaptor::Ping(const Utils::CStringW& address, int timeoutMs, int& roundTripMs)
{
    roundTripMs = 0;
    CIcmpEcho echo;
    uint32_t remote = 0;
    int roundTrip = 0;
    if (!OpenEcho(L"Ping", address, echo, remote) || !echo.Echo(remote, timeoutMs, roundTrip))
        return false;
    roundTripMs = roundTrip;
    return true;
}

bool CLinuxNetworkAdaptor::PingCount(const Utils::CStringW& address, int count, int timeoutMs, int& received)
{
    received = 0;
    CIcmpEcho echo;
    uint32_t remote = 0;
    if (!OpenEcho(L"PingCount", address, echo, remote))
        return false;
    for (int i = 0; i < count; ++i) {
        int roundTrip = 0;
        received += echo.Echo(remote, timeoutMs, roundTrip) ? 1 : 0;
    }
    return received > 0;
}

} // namespace Network
