// The user record: the user and line-set addresses, the transport and its
// ports, the SIP scheme, and the server chosen directly or through DNS with
// rotation over the results.
#include "adaptor/signal/zhsip/UserRecord.h"

#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "testing/Dnsmasq.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Narrow(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

class UserRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_configuration));
        m_record.SetConfigurationManager(&m_configuration);
    }

    void SetText(int32_t number, const wchar_t* value)
    {
        ASSERT_EQ(0, m_configuration.SetParameter(number, Utils::CStringW(value), false, true));
    }

    Config::CConfigurationManager m_configuration;
    CUserRecord m_record;
};

TEST_F(UserRecordTest, BuildUserAddressesDerivesEveryAddress)
{
    struct Row {
        const wchar_t* userName;
        const wchar_t* sipDomain;
        bool peerToPeer;
        uint16_t localPort;
        const char* userNameAfter;
        const char* proxyDomain;
        const char* anonymousUser;
        const char* contact;
    };
    const Row rows[] = {
        {L"alice", L"corp.test", false, 5062, "sip:alice@corp.test", "", "sip:anonymous@corp.test",
         "alice@192.168.1.10:5062"},
        {L"alice", L"", false, 0, "sip:alice@10.0.0.5", "", "sip:anonymous@10.0.0.5", "alice@192.168.1.10"},
        {L"alice@home.test", L"", false, 0, "sip:alice@home.test", "home.test", "sip:anonymous@10.0.0.5",
         "alice@192.168.1.10"},
        {L"sip:alice@home.test", L"corp.test", false, 0, "sip:alice@home.test", "home.test", "sip:anonymous@corp.test",
         "alice@192.168.1.10"},
        {L"alice@home.test", L"corp.test", true, 5062, "sip:alice@192.168.1.10", "", "", "alice@192.168.1.10:5062"},
    };
    for (const Row& row : rows) {
        CUserRecord record;
        record.SetConfigurationManager(&m_configuration);
        SetText(Config::Param::SipDomain, row.sipDomain);
        record.userName = row.userName;
        record.peerToPeer = row.peerToPeer;
        record.serverAddress = Utils::CHostAddress(L"10.0.0.5", 5060);
        record.SetLocalAddress(L"192.168.1.10");
        record.SetLocalPort(row.localPort);
        record.BuildUserAddresses();
        SCOPED_TRACE(Narrow(row.userName));
        EXPECT_EQ(row.userNameAfter, Narrow(record.userName));
        EXPECT_EQ(row.proxyDomain, Narrow(record.proxyDomain));
        EXPECT_EQ(row.anonymousUser, Narrow(record.anonymousUserAddress));
        EXPECT_EQ(row.contact, Narrow(record.contactAddress));
        EXPECT_EQ("sip:alice@192.168.1.10", Narrow(record.lineSetName));
        EXPECT_STREQ("sip:alice@192.168.1.10", record.lineSetNameA.GetString());
        EXPECT_STREQ("sip:anonymous@192.168.1.10", record.anonymousLineSetNameA.GetString());
        EXPECT_STREQ("192.168.1.10", record.lineSetAddress.GetString());
    }
}

// The addresses are built again once the local port is known: a secure
// scheme put in front the first time is not put in front again.
TEST_F(UserRecordTest, SecureSchemeIsPutInFrontOnce)
{
    m_record.configuration.secureMedia = true;
    m_record.SetSipPrefix(); // EnforceSipsUri is on by default
    ASSERT_EQ("sips:", Narrow(m_record.sipPrefix));
    m_record.userName = L"alice@home.test";
    m_record.SetLocalAddress(L"192.168.1.10");
    m_record.BuildUserAddresses();
    m_record.SetLocalPort(5062);
    m_record.BuildUserAddresses();
    EXPECT_EQ("sips:alice@home.test", Narrow(m_record.userName));
    EXPECT_EQ("sips:alice@192.168.1.10", Narrow(m_record.lineSetName));
    EXPECT_EQ("alice@192.168.1.10:5062", Narrow(m_record.contactAddress));
}

TEST_F(UserRecordTest, SipPrefixNeedsSecureMediaAndEnforcedSips)
{
    m_record.configuration.secureMedia = false;
    m_record.SetSipPrefix();
    EXPECT_EQ("sip:", Narrow(m_record.sipPrefix));
    m_record.configuration.secureMedia = true;
    SetText(Config::Param::EnforceSipsUri, L"0");
    m_record.SetSipPrefix();
    EXPECT_EQ("sip:", Narrow(m_record.sipPrefix));
}

TEST_F(UserRecordTest, SelectTransportSetsTypeAndPorts)
{
    struct Row {
        int32_t code;
        bool peerToPeer;
        uint16_t serverPort;
        uint16_t rangeStart, rangeEnd;
        int32_t type;
        uint16_t serverPortAfter;
        uint16_t rangeStartAfter;
    };
    const Row rows[] = {
        {2, false, 0, 1024, 65535, UA_TRANSPORT_TLS, 5061, 5071},
        {1, false, 0, 1024, 65535, UA_TRANSPORT_TCP, 5060, 5070},
        {0, false, 0, 1024, 65535, UA_TRANSPORT_UDP, 5060, 5070},
        {-1, false, 0, 1024, 65535, UA_TRANSPORT_TLS, 5060, 5071},
        {2, false, 5099, 5000, 5100, UA_TRANSPORT_TLS, 5099, 5000},
        // Peer-to-peer: UDP, and a listening port inside the range starts it.
        {2, true, 0, 1024, 65535, UA_TRANSPORT_UDP, 0, 5070},
        {2, true, 0, 6000, 7000, UA_TRANSPORT_UDP, 0, 6000},
    };
    for (const Row& row : rows) {
        CUserRecord record;
        record.transportCode = row.code;
        record.peerToPeer = row.peerToPeer;
        record.serverAddress = Utils::CHostAddress(L"10.0.0.5", row.serverPort);
        record.listeningPortRangeStart = row.rangeStart;
        record.listeningPortRangeEnd = row.rangeEnd;
        record.tlsListeningPort = 5071;
        record.tcpUdpListeningPort = 5070;
        record.SelectTransport();
        SCOPED_TRACE(testing::Message() << "code " << row.code << (row.peerToPeer ? " peer-to-peer" : ""));
        EXPECT_EQ(row.type, record.transportType);
        EXPECT_EQ(row.serverPortAfter, record.serverAddress.GetPort());
        EXPECT_EQ(row.rangeStartAfter, record.listeningPortRangeStart);
        EXPECT_EQ(row.rangeEnd, record.listeningPortRangeEnd);
    }
}

// A dotted server is used as configured, without DNS; "let DNS choose"
// becomes TLS.
TEST_F(UserRecordTest, DottedServerIsUsedWithoutDns)
{
    m_record.configuration.serverList.Add(Utils::CTransportAddress(L"10.0.0.5", 5070));
    m_record.configuration.transportType = 3;
    m_record.configuration.dnsServers.Add(L"127.0.0.1:1"); // never asked
    ASSERT_EQ(1, m_record.ResolveServerAddress());
    EXPECT_EQ(2, m_record.transportCode);
    EXPECT_EQ("10.0.0.5:5070", Narrow(m_record.serverAddress.ToString()));
    EXPECT_EQ(0u, m_record.triedServers.GetCount());
}

TEST_F(UserRecordTest, NoServerConfiguredResolvesNothing)
{
    LogCapture log;
    EXPECT_EQ(0, m_record.ResolveServerAddress());
    EXPECT_TRUE(log.Contains("no server configured"));
}

TEST_F(UserRecordTest, DumpLeavesThePasswordsOut)
{
    LogCapture log;
    m_record.SetIdentity(L"alice@home.test", L"s3cret-pw", L"alice", L"Alice", L"0123abcdHA1");
    m_record.SetLocalAddress(L"192.168.1.10");
    m_record.BuildUserAddresses();
    m_record.Dump();
    EXPECT_TRUE(log.Contains("User Record for user= sip:alice@home.test."));
    EXPECT_TRUE(log.Contains("Line set name= sip:alice@192.168.1.10."));
    EXPECT_FALSE(log.Contains("s3cret-pw"));
    EXPECT_FALSE(log.Contains("0123abcdHA1"));
    EXPECT_STREQ("s3cret-pw", m_record.passwordA.GetString());
    EXPECT_STREQ("0123abcdHA1", m_record.ha1PasswordA.GetString());
}

// dnsmasq on loopback answers three SRV records of the server's name, in
// priority order.
class UserRecordDnsTest : public UserRecordTest {
protected:
    void SetUp() override
    {
        UserRecordTest::SetUp();
        std::string error;
        if (!m_dns.Start({"--srv-host=_sip._udp.proxy.test,a.proxy.test,5071,10,1",
                          "--srv-host=_sip._udp.proxy.test,b.proxy.test,5072,20,1",
                          "--srv-host=_sip._udp.proxy.test,c.proxy.test,5073,30,1",
                          "--host-record=a.proxy.test,127.0.0.11", "--host-record=b.proxy.test,127.0.0.12",
                          "--host-record=c.proxy.test,127.0.0.13"},
                         error)) {
            ASSERT_TRUE(m_dns.Missing()) << error;
            m_missing = true;
            return;
        }
        SetText(Config::Param::SipControllerList, L"proxy.test;transport=udp,10.0.0.9:5060;transport=udp");
        m_record.configuration.serverList.Add(Utils::CTransportAddress(L"proxy.test", 5080));
        m_record.configuration.transportType = 0;
        m_record.transportCode = 0;
        m_record.configuration.dnsServers.Add(Utils::NarrowToWide(m_dns.Server().c_str()));
    }

    std::string ControllerList()
    {
        return Narrow(m_configuration.GetStringValue(Config::Param::SipControllerList, L""));
    }

    TestPeers::CDnsmasq m_dns;
    bool m_missing = false;
};

// Each call takes the next result not yet used and writes its port into the
// server's controller-list entry; the first result keeps the configured
// port; after the last result the rotation starts over.
TEST_F(UserRecordDnsTest, RotatesOverTheResults)
{
    if (m_missing)
        QELTO_PEER_MISSING() << "dnsmasq is not installed";
    struct Step {
        const char* server;
        const char* controllers;
    };
    const Step steps[] = {
        {"127.0.0.11:5080", "proxy.test:5080;transport=udp,10.0.0.9:5060;transport=udp"},
        {"127.0.0.12:5072", "proxy.test:5072;transport=udp,10.0.0.9:5060;transport=udp"},
        {"127.0.0.13:5073", "proxy.test:5073;transport=udp,10.0.0.9:5060;transport=udp"},
        // Starting over leaves the controller list as it was.
        {"127.0.0.11:5080", "proxy.test:5073;transport=udp,10.0.0.9:5060;transport=udp"},
        {"127.0.0.12:5072", "proxy.test:5072;transport=udp,10.0.0.9:5060;transport=udp"},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(1, m_record.ResolveServerAddress());
        EXPECT_EQ(step.server, Narrow(m_record.serverAddress.ToString()));
        EXPECT_EQ("proxy.test", Narrow(m_record.serverAddress.GetHost()));
        EXPECT_EQ(0, m_record.transportCode);
        EXPECT_EQ(step.controllers, ControllerList());
    }
}

TEST_F(UserRecordDnsTest, UnknownNameKeepsTheServer)
{
    if (m_missing)
        QELTO_PEER_MISSING() << "dnsmasq is not installed";
    m_record.configuration.serverList.DeleteAll();
    m_record.configuration.serverList.Add(Utils::CTransportAddress(L"nothing.test", 5060));
    m_record.serverAddress = Utils::CHostAddress(L"10.0.0.5", 5060);
    LogCapture log;
    EXPECT_EQ(0, m_record.ResolveServerAddress());
    EXPECT_TRUE(log.Contains("Unable to resolve host name."));
    EXPECT_EQ("10.0.0.5:5060", Narrow(m_record.serverAddress.ToString()));
}

} // namespace
