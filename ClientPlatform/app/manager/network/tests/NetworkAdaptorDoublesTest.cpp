#include "manager/network/NetworkAdaptor.h"
#include "manager/network/TestNetworkAdaptor.h"

#include <gtest/gtest.h>

#include <functional>

using Network::CTestNetworkAdaptor;
using Utils::CStringW;

namespace {

const CStringW kMarker(CTestNetworkAdaptor::kFailureMarker);

// The interface's own answers: setters accept, the link looks like 100 Mbps
// full duplex, an address setter goes to the named-adaptor form with the
// adaptor's own name.
TEST(NetworkAdaptorDefaults, AnswerWithoutTouchingAnything)
{
    struct CRecorder : Network::INetworkAdaptor {
        bool SetIPAddressOnNetworkAdaptor(const CStringW& name, const CStringW& address,
                                          const CStringW& mask) override
        {
            seen = name + L"/" + address + L"/" + mask;
            return true;
        }
        CStringW seen;
    } adaptor;
    ASSERT_TRUE(adaptor.SetAdaptorName(L"eth0"));
    EXPECT_TRUE(adaptor.SetIPAddress(L"10.0.0.2", L"255.0.0.0"));
    EXPECT_EQ(CStringW(L"eth0/10.0.0.2/255.0.0.0"), adaptor.seen);

    int mode = -1;
    EXPECT_TRUE(adaptor.GetLinkStatus(Network::PORT_LAN, mode));
    EXPECT_EQ(Network::LINK_MODE_100_FULL, mode);
    int mtu = -1;
    EXPECT_TRUE(adaptor.GetMtu(mtu));
    EXPECT_EQ(-1, mtu);
    CStringW text(L"kept");
    EXPECT_TRUE(adaptor.GetSubnetMask(text));
    EXPECT_FALSE(adaptor.GetHardwareAddressFromNetworkAdaptor(L"eth0", text, L':'));
    EXPECT_EQ(CStringW(L"kept"), text);
    int roundTrip = -1;
    EXPECT_TRUE(adaptor.Ping(L"127.0.0.1", 10, roundTrip));
    EXPECT_EQ(-1, roundTrip);
}

TEST(TestNetworkAdaptor, AnswersFromItsValues)
{
    CTestNetworkAdaptor adaptor;
    CStringW text;
    EXPECT_TRUE(adaptor.GetLocalIPAddress(text));
    EXPECT_EQ(CStringW(L"192.168.1.10"), text);
    EXPECT_TRUE(adaptor.GetHardwareAddress(text));
    EXPECT_EQ(CStringW(L"12:34:56:78:9a:bc"), text);
    EXPECT_TRUE(adaptor.GetFullyQualifiedHostName(text));
    EXPECT_EQ(CStringW(L"host.test.local"), text);
    EXPECT_FALSE(adaptor.IsAddressFree(CTestNetworkAdaptor::kTakenAddress));
    EXPECT_TRUE(adaptor.IsAddressFree(L"192.168.1.10"));

    int mode = -1;
    EXPECT_TRUE(adaptor.SetLinkMode(Network::PORT_PC, Network::LINK_MODE_DOWN));
    EXPECT_TRUE(adaptor.GetLinkMode(Network::PORT_PC, mode));
    EXPECT_EQ(Network::LINK_MODE_DOWN, mode);
    EXPECT_TRUE(adaptor.GetLinkStatus(Network::PORT_LAN, mode));
    EXPECT_EQ(Network::LINK_MODE_100_FULL, mode);
    EXPECT_FALSE(adaptor.SetLinkMode(2, 5));
    EXPECT_FALSE(adaptor.GetLinkStatus(-1, mode));

    CTestNetworkAdaptor::NameList empty;
    EXPECT_FALSE(adaptor.SetDnsServers(empty));
}

// Each query fails, writing nothing, when the value it answers from is the
// marker.
TEST(TestNetworkAdaptor, QueriesFailOnTheMarker)
{
    using State = CTestNetworkAdaptor::SState;
    struct SCase {
        const char* name;
        CStringW State::*value;
        std::function<bool(CTestNetworkAdaptor&, CStringW&)> query;
    };
    const SCase cases[] = {
        {"address", &State::address, [](auto& a, auto& out) { return a.GetLocalIPAddress(out); }},
        {"mask", &State::mask, [](auto& a, auto& out) { return a.GetSubnetMask(out); }},
        {"hardware", &State::hardwareAddress, [](auto& a, auto& out) { return a.GetHardwareAddress(out); }},
        {"dns", &State::dnsServer, [](auto& a, auto& out) { return a.GetDnsServer(out); }},
        {"host", &State::hostName, [](auto& a, auto& out) { return a.GetHostName(out); }},
        {"domain", &State::domainName, [](auto& a, auto& out) { return a.GetDomainName(out); }},
        {"full name/host", &State::hostName, [](auto& a, auto& out) { return a.GetFullyQualifiedHostName(out); }},
        {"full name/domain", &State::domainName,
         [](auto& a, auto& out) { return a.GetFullyQualifiedHostName(out); }},
        {"contact", &State::contactReply, [](auto& a, auto& out) { return a.ContactHost(L"h", out, 3, 1); }},
    };
    for (const SCase& c : cases) {
        CTestNetworkAdaptor adaptor;
        adaptor.State().*c.value = kMarker;
        CStringW out(L"kept");
        EXPECT_FALSE(c.query(adaptor, out)) << c.name;
        EXPECT_EQ(CStringW(L"kept"), out) << c.name;
    }

    // The machine information writes the host before it looks at the domain.
    CTestNetworkAdaptor adaptor;
    adaptor.State().domainName = kMarker;
    CStringW host(L"kept"), domain(L"kept");
    EXPECT_FALSE(adaptor.GetMachineNameInformation(host, domain));
    EXPECT_EQ(CStringW(L"host"), host);
    EXPECT_EQ(CStringW(L"kept"), domain);
}

TEST(TestNetworkAdaptor, SettersRefuseTheMarker)
{
    CTestNetworkAdaptor adaptor;
    EXPECT_FALSE(adaptor.SetIPAddress(kMarker, L"255.255.0.0"));
    EXPECT_EQ(CStringW(L"192.168.1.10"), adaptor.State().address);
    EXPECT_EQ(CStringW(L"255.255.0.0"), adaptor.State().mask);  // stored before the test
    EXPECT_FALSE(adaptor.SetDefaultRoute(kMarker, L"0.0.0.0"));
    EXPECT_FALSE(adaptor.SetHostName(kMarker));
    EXPECT_FALSE(adaptor.SetDomainName(kMarker));
    CTestNetworkAdaptor::NameList servers;
    servers.Add(kMarker);
    servers.Add(L"10.0.0.53");
    EXPECT_FALSE(adaptor.SetDnsServers(servers));
    EXPECT_TRUE(adaptor.State().defaultRouter.IsEmpty());
    EXPECT_EQ(CStringW(L"host"), adaptor.State().hostName);
    EXPECT_TRUE(adaptor.State().dnsServer.IsEmpty());

    EXPECT_TRUE(adaptor.SetIPAddressOnNetworkAdaptor(L"ignored", L"10.1.1.1", L"255.0.0.0"));
    EXPECT_EQ(CStringW(L"10.1.1.1"), adaptor.State().address);
}

} // namespace
