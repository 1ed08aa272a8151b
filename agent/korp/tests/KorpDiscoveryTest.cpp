// Discovery against dnsmasq: an e-mail's domain gives its services in
// order, their SRV and TXT records make the service's URL; bad addresses,
// a domain without services and TXT texts of odd form.
#include "KorpTesting.h"
#include "testing/Dnsmasq.h"
#include "testing/RequirePeer.h"
#include "testing/TestFiles.h"

namespace {

using namespace KorpTesting;

const std::string kType = "_qelto-ep-config._tcp.example.test";

class KorpDiscovery : public KorpTest {
protected:
    void SetUp() override
    {
        KorpTest::SetUp();
        // A TXT text with a comma in it is written quoted, which only
        // dnsmasq's configuration files read.
        const std::string conf = dir.Path() + "/txt.conf";
        TestFiles::WriteFileText(conf, "txt-record=a-west." + kType + ",\"proto=https,path=/korp/config\"\n" +
                                           "txt-record=b-east." + kType + ",\"pathx=/b\"\n");
        std::string error;
        const bool started =
            dns.Start({"--ptr-record=" + kType + ",b-east." + kType, "--ptr-record=" + kType + ",a-west." + kType,
                       "--srv-host=a-west." + kType + ",korp-a.example.test,8443,0,0",
                       "--srv-host=b-east." + kType + ",korp-b.example.test,0,0,0", "--conf-file=" + conf},
                      error);
        if (!started && dns.Missing())
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(started) << error;
        DNSSDLibraryAdaptor::SetNameServer(QString::fromStdString(dns.Server()));
    }
    void TearDown() override
    {
        DNSSDLibraryAdaptor::SetNameServer(QString());
        KorpTest::TearDown();
    }

    TestPeers::CDnsmasq dns;
};

TEST_F(KorpDiscovery, EmailFindsTheServicesInOrder)
{
    ASSERT_EQ(client->KORPDNSSDQuery("User@Example.Test"), 0);
    ASSERT_TRUE(WaitFor("discovery 1 "));
    // The SRV series, the TXT series, then the names, sorted.
    EXPECT_EQ(observer.events, QStringList({"discovery 1", "discovery 1",
                                            "discovery 1 a-west." + QString::fromStdString(kType) + ",b-east." +
                                                QString::fromStdString(kType)}));
    client->KORPDNSSDGetUrlFromQueryResult("a-west");
    EXPECT_EQ(observer.events.last(), "url https://korp-a.example.test:8443/korp/config");
    client->KORPDNSSDGetUrlFromQueryResult("b-east");
    EXPECT_EQ(observer.events.last(), "url https://korp-b.example.test/b") << "no port 0, scheme https by default";
    EXPECT_TRUE(Logged("Use the default protocol: https"));
    client->KORPDNSSDGetUrlFromQueryResult("c-north");
    EXPECT_EQ(observer.events.last(), "url");
}

TEST_F(KorpDiscovery, AddressesAndEmptyDomains)
{
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"", {"discovery 2"}},
        {"user@example.tests", {"discovery 3"}},
        {"no-at-sign.test", {"discovery 3"}},
        {"user@nothing.test", {"discovery 5"}},
    };
    for (const auto& [address, events] : cases) {
        SCOPED_TRACE(address.toStdString());
        observer.events.clear();
        client->KORPDNSSDQuery(address);
        ASSERT_TRUE(WaitFor("discovery"));
        EXPECT_EQ(observer.events, events);
    }
}

TEST(KorpServiceUrl, TxtTextForms)
{
    const QString name = "s._qelto-ep-config._tcp.x.test";
    const QVector<DNSSDSrvRecord> srv = {{0, 0, 443, "h.test", name, name, 60}};
    const std::vector<std::pair<QString, QString>> cases = {
        {"proto=https,path=/a", "https://h.test:443/a"},
        {"proto=httppath=/b", "http://h.test:443/b"},
        {"path=/c", "https://h.test:443/c"},
        {"proto=https,path=/d,path=/e", "https://h.test:443/e"},
    };
    for (const auto& [text, url] : cases) {
        const QVector<DNSSDTxtRecord> txt = {{text.size(), text, name, name, 60}};
        EXPECT_EQ(KorpClient::UrlFromRecords(name, srv, txt), url) << text.toStdString();
    }
    EXPECT_EQ(KorpClient::UrlFromRecords(name, {}, {}), "") << "no host";
}

} // namespace
