#include "sipua/support/DNSSrv.h"
#include "sipua/support/UAHostNameToIPAddress.h"
#include "sipua/support/WinDnsSrv.h"

#include "testing/Dnsmasq.h"
#include "testing/RequirePeer.h"
#include "testing/SystemResolver.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Two dnsmasq instances on loopback: one with the test's records, the DNS
// server configured for the user agent, and one that knows no name, which
// the system resolver of the test's thread asks when a case needs a name the
// system does not know. So no query leaves loopback.
class UAHostResolutionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_records = new TestPeers::CDnsmasq();
        s_empty = new TestPeers::CDnsmasq();
        std::string error;
        const bool started = s_records->Start(
                                 {// Two addresses, answered in one order every time.
                                  "--address=/two.test/127.0.3.1", "--address=/two.test/127.0.3.2",
                                  // An alias, answered before the address of its target.
                                  "--host-record=target.test,127.0.3.7", "--cname=alias.test,target.test",
                                  "--host-record=one.test,127.0.3.9"},
                                 error) &&
                             s_empty->Start({}, error);
        s_missing = s_records->Missing() || s_empty->Missing();
        if (!s_missing) {
            ASSERT_TRUE(started) << error;
        }
        s_server = s_records->Server();
    }

    static void TearDownTestSuite()
    {
        delete s_records;
        delete s_empty;
        s_records = s_empty = nullptr;
    }

    static TestPeers::CDnsmasq* s_records;
    static TestPeers::CDnsmasq* s_empty;
    static bool s_missing;
    static std::string s_server;
};

TestPeers::CDnsmasq* UAHostResolutionTest::s_records = nullptr;
TestPeers::CDnsmasq* UAHostResolutionTest::s_empty = nullptr;
bool UAHostResolutionTest::s_missing = false;
std::string UAHostResolutionTest::s_server;

TEST_F(UAHostResolutionTest, AddressQueryGivesTheAnswersAddressesInOrder)
{
    if (s_missing)
        QELTO_PEER_MISSING() << "dnsmasq is not installed";
    const std::vector<std::string> two = s_records->AnswerAddresses("two.test");
    ASSERT_EQ(two.size(), 2u);
    const std::string empty = s_empty->Server();
    const struct {
        const char* name;
        std::vector<const char*> servers;
        int type;
        std::vector<std::string> expected;
    } cases[] = {
        {"two.test", {s_server.c_str()}, WinDnsSrv::DNS_TYPE_A, two},
        {"alice@two.test", {s_server.c_str()}, WinDnsSrv::DNS_TYPE_A, two},
        {"alias.test", {s_server.c_str()}, WinDnsSrv::DNS_TYPE_A, {"127.0.3.7"}},
        // A server that does not know the name leaves it to the next.
        {"two.test", {empty.c_str(), s_server.c_str()}, WinDnsSrv::DNS_TYPE_A, two},
        // An empty entry names no server (the system's servers are not asked).
        {"two.test", {"", nullptr, s_server.c_str()}, WinDnsSrv::DNS_TYPE_A, two},
        {"nothere.test", {s_server.c_str()}, WinDnsSrv::DNS_TYPE_A, {}},
        {"two.test", {s_server.c_str()}, 33, {}},
        {nullptr, {s_server.c_str()}, WinDnsSrv::DNS_TYPE_A, {}},
    };
    for (const auto& c : cases) {
        const WinDnsSrv::QueryResult result =
            WinDnsSrv::ResolveDNS_win2k(c.name, c.servers.data(), static_cast<int>(c.servers.size()), c.type);
        const char* name = c.name ? c.name : "(null)";
        EXPECT_EQ(result.count, static_cast<int>(c.expected.size())) << name;
        EXPECT_EQ(result.addresses, c.expected) << name;
    }
}

TEST_F(UAHostResolutionTest, ConvertToDotNotationFailsForANameNothingResolves)
{
    if (s_missing)
        QELTO_PEER_MISSING() << "dnsmasq is not installed";
    CThreadResolver systemResolver(s_empty->Port());
    const std::string first = s_records->AnswerAddresses("two.test").at(0);
    const char* server = s_server.c_str();
    typedef int (*Convert)(const char*, char*, int, const char*);
    const Convert full = DNSSrv::convertToDotNotation;
    const Convert serverOnly = DNSSrv::convertToDotNotation_Using_Win2k;
    const struct {
        Convert convert;
        const char* name;
        const char* server;
        int outputSize;
        int result;
        std::string output;
    } cases[] = {
        // The system resolver first, the user part dropped.
        {full, "bob@localhost", server, 32, 1, "127.0.0.1"},
        {full, "10.1.2.3", nullptr, 32, 1, "10.1.2.3"},
        // Then the address query through the DNS server.
        {full, "alice@two.test", server, 32, 1, first},
        {full, "alias.test", server, 32, 1, "127.0.3.7"},
        {full, "nothere.test", server, 32, 0, ""},
        {full, "two.test", nullptr, 32, 0, ""},
        {full, "two.test", "", 32, 0, ""},
        {full, "two.test", server, 8, 0, ""},
        {full, nullptr, server, 32, 0, ""},
        {serverOnly, "bob@two.test", server, 32, 1, first},
        {serverOnly, "alias.test", server, 32, 1, "127.0.3.7"},
        {serverOnly, "nothere.test", server, 32, 0, ""},
        {serverOnly, "two.test", nullptr, 32, 0, ""},
    };
    for (const auto& c : cases) {
        char output[32];
        memset(output, 'x', sizeof output);
        const char* name = c.name ? c.name : "(null)";
        EXPECT_EQ(c.convert(c.name, output, c.outputSize, c.server), c.result) << name;
        EXPECT_EQ(std::string(output), c.output) << name;
    }
}

TEST_F(UAHostResolutionTest, HostNameToIPAddressTakesTheSystemResolversFirstAddress)
{
    if (s_missing)
        QELTO_PEER_MISSING() << "dnsmasq is not installed";
    CThreadResolver systemResolver(s_records->Port());
    const struct {
        const char* name;
        int result;
        std::string output;
    } cases[] = {
        {"10.1.2.3", 1, "10.1.2.3"},
        {"localhost", 1, "127.0.0.1"},
        {"one.test", 1, "127.0.3.9"},
        // The whole name is looked up.
        {"alice@one.test", 0, ""},
        {"nothere.test", 0, ""},
        {"", 0, ""},
        {nullptr, 0, ""},
    };
    for (const auto& c : cases) {
        char output[32];
        memset(output, 'x', sizeof output);
        int port = 5070;
        const char* name = c.name ? c.name : "(null)";
        EXPECT_EQ(UAHostNameToIPAddress(c.name, "sip", "udp", output, sizeof output, &port, s_server.c_str()), c.result)
            << name;
        EXPECT_EQ(std::string(output), c.output) << name;
        EXPECT_EQ(port, 5070) << name;
    }
}

} // namespace
