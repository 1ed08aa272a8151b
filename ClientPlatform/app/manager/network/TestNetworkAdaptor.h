#pragma once
// Network::CTestNetworkAdaptor: a stand-alone double that answers from fixed
// values and can be made to fail. The network manager uses it in its
// test-adaptor mode.
//
// The failure marker: every query that returns a stored text returns false,
// writing nothing, when that text is the marker; every setter that stores a
// text returns false, storing nothing, when the text it is given is the
// marker (SetIPAddress stores the mask before it tests the address;
// SetDnsServers tests the first entry). A test makes a query fail by putting
// the marker into the stored value (State()).
#include "manager/network/NetworkAdaptor.h"

namespace Network {

class CTestNetworkAdaptor : public INetworkAdaptor {
public:
    static constexpr const wchar_t* kFailureMarker = L"_NET_TEST_FORCE_ERROR_";
    // The one address IsAddressFree reports as taken.
    static constexpr const wchar_t* kTakenAddress = L"192.168.1.66";

    struct SState {
        bool available = true;
        Utils::CStringW interfaceName{L"bcm0"};
        Utils::CStringW address{L"192.168.1.10"};
        Utils::CStringW mask{L"255.255.255.0"};
        Utils::CStringW hardwareAddress{L"12:34:56:78:9a:bc"};
        Utils::CStringW dnsServer;
        Utils::CStringW hostName{L"host"};
        Utils::CStringW domainName{L"test.local"};
        Utils::CStringW defaultRouter;
        bool addressFree = true;
        int lanLinkMode = LINK_MODE_100_FULL;
        int pcLinkMode = LINK_MODE_100_FULL;
        Utils::CStringW contactReply;
        int mtu = 0;
    };

    SState& State() { return m_state; }

    bool Initialize() override { return m_state.available; }
    bool GetLocalIPAddress(Utils::CStringW& address) override;
    bool GetLocalIPAddressFromNetworkAdaptor(const Utils::CStringW& name, Utils::CStringW& address) override;
    bool GetSubnetMask(Utils::CStringW& mask) override;
    bool GetSubnetMaskFromNetworkAdaptor(const Utils::CStringW& name, Utils::CStringW& mask) override;
    bool GetHardwareAddress(Utils::CStringW& address) override;
    bool GetHardwareAddressFromNetworkAdaptor(const Utils::CStringW& name, Utils::CStringW& address,
                                              wchar_t separator) override;
    bool GetDnsServer(Utils::CStringW& address) override;
    bool GetFullyQualifiedHostName(Utils::CStringW& name) override;
    bool GetDomainName(Utils::CStringW& name) override;
    bool GetHostName(Utils::CStringW& name) override;
    bool GetMachineNameInformation(Utils::CStringW& host, Utils::CStringW& domain) override;
    bool GetNetworkAdaptorNames(NameList& names) override;

    bool SetIPAddress(const Utils::CStringW& address, const Utils::CStringW& mask) override;
    bool SetIPAddressOnNetworkAdaptor(const Utils::CStringW& name, const Utils::CStringW& address,
                                      const Utils::CStringW& mask) override;
    bool SetDefaultRoute(const Utils::CStringW& router, const Utils::CStringW& other) override;
    // Interface kept: a caller of the adaptor may set the name servers.
    bool SetDnsServers(const NameList& servers) override;
    bool SetDomainName(const Utils::CStringW& name) override;
    bool SetHostName(const Utils::CStringW& name) override;
    bool IsAddressFree(const Utils::CStringW& address) override;

    // The stored modes change (SetLinkMode, State()).
    bool LinkStatusCanChange() override { return true; }
    bool GetLinkStatus(int port, int& mode) override;
    bool SetLinkMode(int port, int mode) override;
    bool GetLinkMode(int port, int& mode) override { return GetLinkStatus(port, mode); }
    bool SetMtu(int size) override;
    bool GetMtu(int& size) override;
    bool ContactHost(const Utils::CStringW& host, Utils::CStringW& reply, int attempts, int waitSeconds) override;

private:
    static bool IsMarker(const Utils::CStringW& text) { return text == kFailureMarker; }
    // Copies the stored text to `out` unless it is the marker.
    static bool Answer(const Utils::CStringW& stored, Utils::CStringW& out);
    // Stores the text unless it is the marker.
    static bool Store(Utils::CStringW& stored, const Utils::CStringW& text);
    int* LinkMode(int port);

    SState m_state;
};

} // namespace Network
