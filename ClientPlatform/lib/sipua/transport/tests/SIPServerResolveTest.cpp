// Host names turned into dotted addresses before a line set sends to them.
#include "TransportTesting.h"

#include "testing/Dnsmasq.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SystemResolver.h"

namespace {

using namespace TransportTesting;

// Two dnsmasq instances on loopback: one with the test's records, the DNS
// server the transport is given, and one that knows no name, which the
// system resolver of the test's thread asks. So no query leaves loopback.
class SIPServerResolveTest : public CTransportTest {
protected:
    void SetUp() override
    {
        CTransportTest::SetUp();
        std::string error;
        const bool started = m_records.Start({"--host-record=pbx.test,127.0.4.9"}, error) && m_empty.Start({}, error);
        m_missing = m_records.Missing() || m_empty.Missing();
        if (!m_missing) {
            ASSERT_TRUE(started) << error;
        }
        m_server->SetDNSServer(m_records.Server().c_str());
    }

    TestPeers::CDnsmasq m_records;
    TestPeers::CDnsmasq m_empty;
    bool m_missing = false;
};

TEST_F(SIPServerResolveTest, NamesBecomeDottedAddresses)
{
    if (m_missing)
        QELTO_PEER_MISSING() << "dnsmasq is not installed";
    CThreadResolver systemResolver(m_empty.Port());
    const std::string tooLong(256, 'a');
    const struct {
        const char* host;
        int32_t port;
        bool resolved;
        const char* expectedHost;
        const char* error;
    } cases[] = {
        {"10.1.2.3", 5070, true, "10.1.2.3", nullptr},
        {"pbx.test", 5060, true, "127.0.4.9", nullptr},
        {"nothing.test", 5060, false, "nothing.test", "Unable to resolve DNS address 'nothing.test'."},
        {"", 5060, false, "", "Unable to resolve DNS address 'No hostname'."},
        {tooLong.c_str(), 5060, false, tooLong.c_str(), nullptr},
    };
    for (const auto& c : cases) {
        LogCapture log;
        ZHSIP::CStr host(c.host);
        int32_t port = c.port;
        EXPECT_EQ(m_server->ResolveDNSName(host, port), c.resolved) << c.host;
        EXPECT_STREQ(host.GetText(), c.expectedHost);
        EXPECT_EQ(port, c.port) << c.host;
        if (c.error != nullptr) {
            EXPECT_NE(log.Text().find(std::string("CSIPServer::ResolveDNSName: ") + c.error), std::string::npos)
                << c.host;
        }
    }
}

} // namespace
