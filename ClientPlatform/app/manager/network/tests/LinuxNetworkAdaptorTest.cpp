#include "manager/network/LinuxNetworkAdaptor.h"
#include "core/base/TextConversion.h"
#include "testing/TempDir.h"
#include "testing/TestText.h"
#include "manager/network/IcmpEcho.h"
#include "manager/network/LocalAddressChoice.h"
#include "manager/network/tests/NamespaceTesting.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <fstream>
#include <unistd.h>

using Network::CLinuxNetworkAdaptor;
using Utils::CStringW;

namespace {

TEST(LocalAddressChoice, PicksThePublicAddressElseTheFirstPrivateElseLoopback)
{
    struct SCase {
        std::vector<const wchar_t*> candidates;
        const wchar_t* expected;
    };
    const SCase cases[] = {
        {{}, L"127.0.0.1"},
        {{L"10.0.0.7"}, L"10.0.0.7"},
        {{L"0.0.0.0"}, L"0.0.0.0"},  // a single candidate is taken as it is
        {{L"127.0.0.1", L"192.168.1.4"}, L"192.168.1.4"},
        {{L"192.168.1.4", L"10.1.2.3"}, L"192.168.1.4"},
        {{L"169.254.3.3", L"172.16.0.9", L"81.2.3.4"}, L"81.2.3.4"},
        {{L"172.16.0.9", L"172.20.0.1"}, L"172.20.0.1"},  // only 172.16. counts as private
        {{L"127.0.0.1", L"10.20.0.0"}, L"10.20.0.0"},
        {{L"127.0.0.1", L"10.0.0.0"}, L"127.0.0.1"},  // the text contains "0.0.0.0"
        {{L"127.0.0.1", L"127.0.0.12"}, L"127.0.0.1"},
    };
    for (const SCase& c : cases) {
        std::vector<CStringW> candidates(c.candidates.begin(), c.candidates.end());
        EXPECT_EQ(CStringW(c.expected), Network::ChooseLocalAddress(candidates)) << TestText::Utf8(c.expected);
    }
}

// The interfaces of each case live in the test's own namespace; a veth pair
// has both ends up so that both carry traffic.
TEST(LinuxNetworkAdaptor, LocalAddressFollowsTheChoiceRulesOverRealInterfaces)
{
    NSTEST_REQUIRE_NAMESPACES();
    const std::string pair = "ip link add va type veth peer name vb && ip link set va up && ip link set vb up";
    struct SCase {
        const char* name;
        std::vector<std::string> setup;
        const char* expected;
    };
    const SCase cases[] = {
        {"no IPv4 address but loopback", {pair}, "127.0.0.1"},
        {"no operational IPv4 address", {pair, "ip link set lo down"}, "127.0.0.1"},
        {"private only, first in the table",
         {pair, "ip addr add 192.168.5.1/24 dev va", "ip addr add 10.1.1.1/24 dev va"}, "192.168.5.1"},
        {"private only, other order",
         {pair, "ip addr add 10.1.1.1/24 dev va", "ip addr add 192.168.5.1/24 dev va"}, "10.1.1.1"},
        {"public beside private",
         {pair, "ip addr add 192.168.5.1/24 dev va", "ip addr add 172.20.0.1/16 dev vb"}, "172.20.0.1"},
        {"public address on an interface that is down",
         {pair, "ip addr add 192.168.5.1/24 dev va", "ip link add vc type veth peer name vd",
          "ip addr add 81.2.3.4/24 dev vc"},
         "192.168.5.1"},
    };
    for (const SCase& c : cases) {
        const nstest::SResult result = nstest::RunInNamespace(c.setup, [] {
            CStringW address(L"unchanged");
            const bool ok = CLinuxNetworkAdaptor().GetLocalIPAddress(address);
            return (ok ? "" : "failed ") + TestText::Utf8(address);
        });
        NSTEST_EXPECT_RAN(result);
        EXPECT_EQ(c.expected, result.text) << c.name;
    }
}

TEST(LinuxNetworkAdaptor, AdapterNamesAddressesAndHardwareAddresses)
{
    NSTEST_REQUIRE_NAMESPACES();
    const nstest::SResult result = nstest::RunInNamespace(
        {"ip link add va type veth peer name vb", "ip link set va address 02:00:00:aa:bb:0c",
         "ip addr add 192.168.5.1/24 dev va", "ip link set va up", "ip link set vb up"},
        [] {
            CLinuxNetworkAdaptor adaptor;
            std::string out;
            Network::INetworkAdaptor::NameList names;
            out += adaptor.GetNetworkAdaptorNames(names) ? "names" : "no names";
            for (unsigned i = 0; i < names.GetCount(); ++i)
                out += " " + TestText::Utf8(*names.GetAt(static_cast<int>(i)));
            CStringW plain, colons, missing(L"kept"), address, nameless(L"kept");
            out += adaptor.GetHardwareAddressFromNetworkAdaptor(L"va", plain, 0) ? "|" : "|failed ";
            out += TestText::Utf8(plain);
            out += adaptor.GetHardwareAddressFromNetworkAdaptor(L"va", colons, L':') ? "|" : "|failed ";
            out += TestText::Utf8(colons);
            out += adaptor.GetHardwareAddressFromNetworkAdaptor(L"lo", missing, L':') ? "|found " : "|";
            out += TestText::Utf8(missing);
            out += adaptor.GetLocalIPAddressFromNetworkAdaptor(L"va", address) ? "|" : "|failed ";
            out += TestText::Utf8(address);
            out += adaptor.GetLocalIPAddressFromNetworkAdaptor(L"vb", nameless) ? "|found " : "|";
            out += TestText::Utf8(nameless);
            return out;
        });
    NSTEST_EXPECT_RAN(result);
    // Loopback is no adapter; the peer comes first in the system's order.
    EXPECT_EQ("names vb va|020000aabb0c|02:00:00:aa:bb:0c|kept|192.168.5.1|kept", result.text);
}

TEST(LinuxNetworkAdaptor, DetermineLocalAddressTowardAHostOrAName)
{
    NSTEST_REQUIRE_NAMESPACES();
    const nstest::SResult result = nstest::RunInNamespace(
        {"ip link add va type veth peer name vb", "ip addr add 192.168.5.1/24 dev va", "ip link set va up",
         "ip link set vb up"},
        [] {
            CLinuxNetworkAdaptor adaptor;
            std::string out;
            CStringW target(L"192.168.5.77"), local;
            out += adaptor.DetermineLocalIPAddress(target, 5060, local) ? "" : "failed ";
            out += TestText::Utf8(target) + " via " + TestText::Utf8(local);
            CStringW name(L"localhost"), viaName;
            out += adaptor.DetermineLocalIPAddress(name, 0, viaName) ? "|" : "|failed ";
            out += TestText::Utf8(name) + " via " + TestText::Utf8(viaName);
            CStringW unroutable(L"81.2.3.4"), none(L"kept");
            out += adaptor.DetermineLocalIPAddress(unroutable, 0, none) ? "|found " : "|";
            out += TestText::Utf8(none);
            return out;
        });
    NSTEST_EXPECT_RAN(result);
    // The name is replaced by its address; without a route nothing is found.
    EXPECT_EQ("192.168.5.77 via 192.168.5.1|127.0.0.1 via 127.0.0.1|kept", result.text);
}

TEST(LinuxNetworkAdaptor, HostDomainAndDnsServer)
{
    NSTEST_REQUIRE_NAMESPACES();
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string resolver = dir.Path() + "/resolv.conf";
    std::ofstream(resolver) << "# comment\nsearch corp.test other.test\nnameserver 127.0.0.53\nnameserver 127.0.0.54\n";

    struct SCase {
        const char* hostName;
        const char* expected;  // host|domain|full name, with "kept" where nothing was written
    };
    const SCase cases[] = {
        {"agent7", "agent7|corp.test|agent7.corp.test"},
        {"agent7.site.test", "agent7|site.test|agent7.site.test"},
        {"", "kept|kept|kept"},  // not provisioned: true, nothing written
    };
    for (const SCase& c : cases) {
        const std::string hostName = c.hostName;
        const nstest::SResult result = nstest::RunInNamespace({}, [&] {
            if (sethostname(hostName.data(), hostName.size()) != 0)
                return std::string("sethostname failed");
            CLinuxNetworkAdaptor adaptor(resolver);
            CStringW host(L"kept"), domain(L"kept"), full(L"kept");
            const bool ok = adaptor.GetHostName(host) && adaptor.GetDomainName(domain) &&
                            adaptor.GetFullyQualifiedHostName(full);
            return (ok ? "" : "failed ") + TestText::Utf8(host) + "|" + TestText::Utf8(domain) + "|" +
                   TestText::Utf8(full);
        });
        NSTEST_EXPECT_RAN(result);
        EXPECT_EQ(c.expected, result.text) << c.hostName;
    }

    CStringW dns;
    EXPECT_TRUE(CLinuxNetworkAdaptor(resolver).GetDnsServer(dns));
    EXPECT_EQ(CStringW(L"127.0.0.53"), dns);
    // One adaptor sees the file's changes: a new server, then none, then
    // the file gone.
    CLinuxNetworkAdaptor reading(resolver);
    ASSERT_TRUE(reading.GetDnsServer(dns));
    std::ofstream(resolver) << "nameserver 127.0.0.99\n";
    EXPECT_TRUE(reading.GetDnsServer(dns));
    EXPECT_EQ(CStringW(L"127.0.0.99"), dns);
    std::ofstream(resolver) << "search corp.test\n";
    CStringW none(L"kept");
    EXPECT_FALSE(reading.GetDnsServer(none));
    EXPECT_FALSE(CLinuxNetworkAdaptor(resolver).GetDnsServer(none));
    EXPECT_FALSE(CLinuxNetworkAdaptor(dir.Path() + "/missing").GetDnsServer(none));
    std::ofstream(resolver) << "nameserver 127.0.0.98\n";
    ASSERT_TRUE(reading.GetDnsServer(dns));
    ASSERT_EQ(0, std::remove(resolver.c_str()));
    EXPECT_FALSE(reading.GetDnsServer(none));
    EXPECT_EQ(CStringW(L"kept"), none);
}

bool CanPing()
{
    Network::CIcmpEcho echo;
    int error = 0;
    return echo.Open(error);
}

TEST(LinuxNetworkAdaptor, PingLoopbackAndBadAddresses)
{
    if (!CanPing())
        GTEST_SKIP() << "no ICMP socket may be opened here";
    CLinuxNetworkAdaptor adaptor;
    int roundTrip = -5;
    EXPECT_TRUE(adaptor.Ping(L"127.0.0.1", 2000, roundTrip));
    EXPECT_GE(roundTrip, 0);

    int received = -5;
    EXPECT_TRUE(adaptor.PingCount(L"127.0.0.1", 3, 2000, received));
    EXPECT_EQ(3, received);
    received = -5;
    EXPECT_FALSE(adaptor.PingCount(L"127.0.0.1", 0, 2000, received));
    EXPECT_EQ(0, received);

    for (const wchar_t* bad : {L"localhost", L"", L"1.2.3"}) {
        roundTrip = -5;
        EXPECT_FALSE(adaptor.Ping(bad, 100, roundTrip));
        EXPECT_EQ(0, roundTrip);
        received = -5;
        EXPECT_FALSE(adaptor.PingCount(bad, 2, 100, received));
        EXPECT_EQ(0, received);
    }
}

// An address on the far side of a veth end that nobody holds: the request
// goes out and no reply comes. Then the same over an unprivileged ICMP
// datagram socket, which the namespace allows.
TEST(LinuxNetworkAdaptor, PingTimesOutWithoutAnswerAndWorksOverBothSocketKinds)
{
    NSTEST_REQUIRE_NAMESPACES();
    const nstest::SResult result = nstest::RunInNamespace(
        {"ip link add va type veth peer name vb", "ip addr add 10.9.9.1/24 dev va", "ip link set va up",
         "ip link set vb up"},
        [] {
            CLinuxNetworkAdaptor adaptor;
            std::string out;
            int roundTrip = 77;
            out += adaptor.Ping(L"10.9.9.2", 300, roundTrip) ? "answered " : "silent ";
            out += std::to_string(roundTrip);
            int received = 77;
            out += adaptor.PingCount(L"10.9.9.2", 2, 200, received) ? " answered " : " silent ";
            out += std::to_string(received);

            Network::CIcmpEcho raw;
            int error = 0;
            out += raw.Open(error) && raw.UsesRawSocket() ? " raw" : " not-raw";
            std::ofstream("/proc/sys/net/ipv4/ping_group_range") << "0 0\n";
            Network::CIcmpEcho datagram;
            out += datagram.Open(error) && !datagram.UsesRawSocket() ? " datagram" : " not-datagram";
            out += datagram.Echo(htonl(INADDR_LOOPBACK), 2000, roundTrip) ? " echoed" : " lost";
            out += adaptor.Ping(L"127.0.0.1", 2000, roundTrip) ? " echoed" : " lost";
            return out;
        });
    NSTEST_EXPECT_RAN(result);
    EXPECT_EQ("silent 0 silent 0 raw datagram echoed echoed", result.text);
}

} // namespace
