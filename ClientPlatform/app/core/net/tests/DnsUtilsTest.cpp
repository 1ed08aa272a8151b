#include "core/net/DnsUtils.h"
#include "core/base/TransportAddress.h"

#include "testing/Dnsmasq.h"
#include "testing/LogCapture.h"
#include "testing/PeerProcess.h"
#include "testing/SystemResolver.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Expected {
    const char* address;
    int port;
    int transport;
};

std::vector<std::string> ResultTexts(const CDnsResult* results, int count)
{
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(std::string(results[i].address) + ":" + std::to_string(results[i].port) + "/" +
                        std::to_string(results[i].transport));
    return texts;
}

std::vector<std::string> ExpectedTexts(std::initializer_list<Expected> list)
{
    std::vector<std::string> texts;
    for (const Expected& e : list)
        texts.push_back(std::string(e.address) + ":" + std::to_string(e.port) + "/" +
                        std::to_string(e.transport));
    return texts;
}

// dnsmasq on a free loopback port, serving the records of the test zone.
// Names under ".test" that it does not hold are answered as unknown.
class DnsResolutionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_peer = new TestPeers::CDnsmasq();
        std::string error;
        ASSERT_TRUE(s_peer->Start(Records(), error)) << error;
        s_server = s_peer->Server();
    }

    static std::vector<std::string> Records()
    {
        return {// Three SIP services, one other service and one record without
                // the "S" flag, given out of order.
                "--naptr-record=example.test,20,10,S,SIP+D2U,,_sip._udp.example.test",
                "--naptr-record=example.test,10,20,S,SIP+D2T,,_sip._tcp.example.test",
                "--naptr-record=example.test,10,10,S,SIPS+D2T,,_sips._tcp.example.test",
                "--naptr-record=example.test,1,1,S,E2U+sip,,_other._tcp.example.test",
                "--naptr-record=example.test,2,1,A,SIP+D2U,,udp1.example.test",
                "--srv-host=_sips._tcp.example.test,tls1.example.test,5061,10,5",
                "--srv-host=_sip._tcp.example.test,tcpb.example.test,5072,20,50",
                "--srv-host=_sip._tcp.example.test,tcpc.example.test,5073,10,5",
                "--srv-host=_sip._tcp.example.test,tcpa.example.test,5071,10,60",
                "--srv-host=_sip._udp.example.test,udp1.example.test,5070,10,10",
                "--srv-host=_other._tcp.example.test,other.example.test,7000,1,1",
                "--host-record=tls1.example.test,127.0.0.11", "--host-record=tcpa.example.test,127.0.0.21",
                "--host-record=tcpb.example.test,127.0.0.22", "--host-record=tcpc.example.test,127.0.0.23",
                "--host-record=udp1.example.test,127.0.0.31", "--host-record=other.example.test,127.0.0.99",
                // Only SRV records.
                "--srv-host=_sip._udp.srvonly.test,s1.srvonly.test,6000,10,1",
                "--srv-host=_sip._tcp.srvonly.test,s2.srvonly.test,6001,10,1",
                "--host-record=s1.srvonly.test,127.0.1.1", "--host-record=s2.srvonly.test,127.0.1.2",
                // Only an A record.
                "--host-record=plain.test,127.0.2.1",
                // Three A records, answered always in one order (host
                // records change their order from one answer to the next),
                // and an alias of a name with one.
                "--address=/three.test/127.0.2.11", "--address=/three.test/127.0.2.13",
                "--address=/three.test/127.0.2.12", "--cname=alias.test,plain.test"};
    }

    static void TearDownTestSuite()
    {
        delete s_peer;
        s_peer = nullptr;
    }

    static std::string s_server;
    static TestPeers::CDnsmasq* s_peer;
};

std::string DnsResolutionTest::s_server;
TestPeers::CDnsmasq* DnsResolutionTest::s_peer = nullptr;

TEST_F(DnsResolutionTest, SipChainGivesServersInNaptrThenSrvOrder)
{
    CDnsResult results[16];
    int count = -1;
    ASSERT_TRUE(CDnsUtils::PerformDNSResolution("example.test", s_server.c_str(), DNS_TRANSPORT_ANY,
                                                results, 16, &count));
    // NAPTR by order then preference; SRV by priority, the heavier weight
    // first among equal priorities; records of other services or without the
    // "S" flag are not followed.
    EXPECT_EQ(ResultTexts(results, count), ExpectedTexts({{"127.0.0.11", 5061, DNS_TRANSPORT_TLS},
                                                          {"127.0.0.21", 5071, DNS_TRANSPORT_TCP},
                                                          {"127.0.0.23", 5073, DNS_TRANSPORT_TCP},
                                                          {"127.0.0.22", 5072, DNS_TRANSPORT_TCP},
                                                          {"127.0.0.31", 5070, DNS_TRANSPORT_UDP}}));
}

TEST_F(DnsResolutionTest, TransportAndFallbackCases)
{
    struct Case {
        const char* host;
        int transport;
        int defaultPort;
        std::vector<std::string> expected;
    } cases[] = {
        {"example.test", DNS_TRANSPORT_UDP, 0, ExpectedTexts({{"127.0.0.31", 5070, DNS_TRANSPORT_UDP}})},
        {"example.test", DNS_TRANSPORT_TLS, 0, ExpectedTexts({{"127.0.0.11", 5061, DNS_TRANSPORT_TLS}})},
        // Without NAPTR records: the SIP service names, most secure first.
        {"srvonly.test", DNS_TRANSPORT_ANY, 0,
         ExpectedTexts({{"127.0.1.2", 6001, DNS_TRANSPORT_TCP}, {"127.0.1.1", 6000, DNS_TRANSPORT_UDP}})},
        {"srvonly.test", DNS_TRANSPORT_UDP, 0, ExpectedTexts({{"127.0.1.1", 6000, DNS_TRANSPORT_UDP}})},
        // Without SRV records: the host's address with the default port.
        {"plain.test", DNS_TRANSPORT_ANY, 0, ExpectedTexts({{"127.0.2.1", 5060, DNS_TRANSPORT_UDP}})},
        {"plain.test", DNS_TRANSPORT_TLS, 0, ExpectedTexts({{"127.0.2.1", 5061, DNS_TRANSPORT_TLS}})},
        {"plain.test", DNS_TRANSPORT_TCP, 5080, ExpectedTexts({{"127.0.2.1", 5080, DNS_TRANSPORT_TCP}})},
        // A dotted address needs no look-up.
        {"10.1.2.3", DNS_TRANSPORT_ANY, 0, ExpectedTexts({{"10.1.2.3", 5060, DNS_TRANSPORT_UDP}})},
    };
    for (const Case& c : cases) {
        CDnsResult results[16];
        int count = -1;
        EXPECT_TRUE(CDnsUtils::PerformDNSResolution(c.host, s_server.c_str(), c.transport, results, 16,
                                                    &count, c.defaultPort))
            << c.host;
        EXPECT_EQ(ResultTexts(results, count), c.expected) << c.host << " transport " << c.transport;
    }
}

TEST_F(DnsResolutionTest, FirstResultAsTransportAddress)
{
    Utils::CTransportAddress address;
    ASSERT_TRUE(CDnsUtils::PerformDNSResolution(s_server.c_str(), "example.test", 5060, address));
    EXPECT_TRUE(address.GetAddress() == L"127.0.0.11");
    EXPECT_EQ(address.GetPort(), 5061);
    EXPECT_EQ(address.GetTransport(), DNS_TRANSPORT_TLS);
    ASSERT_TRUE(CDnsUtils::PerformDNSResolution(s_server.c_str(), "plain.test", 5080, address));
    EXPECT_TRUE(address.GetAddress() == L"127.0.2.1");
    EXPECT_EQ(address.GetPort(), 5080);
    EXPECT_FALSE(CDnsUtils::PerformDNSResolution(s_server.c_str(), "nothere.test", 5060, address));
}

TEST_F(DnsResolutionTest, ResultsStayWithinTheCallersCapacity)
{
    CDnsResult results[4];
    strcpy(results[2].address, "untouched");
    int count = -1;
    ASSERT_TRUE(CDnsUtils::PerformDNSResolution("example.test", s_server.c_str(), DNS_TRANSPORT_ANY,
                                                results, 2, &count));
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(results[1].address, "127.0.0.21");
    EXPECT_STREQ(results[2].address, "untouched");
}

TEST_F(DnsResolutionTest, UnknownNameAndBadArgumentsFail)
{
    LogCapture log;
    CDnsResult results[4];
    int count = -1;
    EXPECT_FALSE(CDnsUtils::PerformDNSResolution("nothere.test", s_server.c_str(), DNS_TRANSPORT_ANY,
                                                 results, 4, &count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(log.Contains("'nothere.test' is unknown to " + s_server));
    EXPECT_FALSE(CDnsUtils::PerformDNSResolution(nullptr, s_server.c_str(), DNS_TRANSPORT_ANY, results,
                                                 4, &count));
    EXPECT_FALSE(CDnsUtils::PerformDNSResolution("bad name!", s_server.c_str(), DNS_TRANSPORT_ANY,
                                                 results, 4, &count));
    EXPECT_FALSE(CDnsUtils::PerformDNSResolution("example.test", "not-an-address", DNS_TRANSPORT_ANY,
                                                 results, 4, &count));
    EXPECT_FALSE(CDnsUtils::PerformDNSResolution("example.test", s_server.c_str(), DNS_TRANSPORT_ANY,
                                                 results, 0, &count));
}

TEST_F(DnsResolutionTest, ARecordsComeInAnswerOrderThroughTheGivenServer)
{
    const std::vector<std::string> answer = s_peer->AnswerAddresses("three.test");
    ASSERT_EQ(answer.size(), 3u);
    char three[4][16];
    int count = -1;
    ASSERT_TRUE(CDnsUtils::QueryARecords("three.test", s_server.c_str(), three, 4, &count));
    EXPECT_EQ(std::vector<std::string>(three, three + count), answer);
    ASSERT_TRUE(CDnsUtils::QueryARecords("three.test", s_server.c_str(), three, 2, &count));
    EXPECT_EQ(std::vector<std::string>(three, three + count),
              std::vector<std::string>(answer.begin(), answer.begin() + 2));
    // The alias comes first in its answer.
    ASSERT_TRUE(CDnsUtils::QueryARecords("alias.test", s_server.c_str(), three, 4, &count));
    EXPECT_EQ(std::vector<std::string>(three, three + count), std::vector<std::string>{"127.0.2.1"});

    char addresses[2][16];
    ASSERT_TRUE(CDnsUtils::QueryARecords("10.1.2.3", s_server.c_str(), addresses, 2, &count));
    EXPECT_EQ(std::vector<std::string>(addresses, addresses + count), std::vector<std::string>{"10.1.2.3"});
    LogCapture log;
    EXPECT_FALSE(CDnsUtils::QueryARecords("nothere.test", s_server.c_str(), addresses, 2, &count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(log.Contains("gave no address of 'nothere.test' (unknown name)"));
    // The SIP chain's names are not followed: one A query only.
    EXPECT_FALSE(CDnsUtils::QueryARecords("srvonly.test", s_server.c_str(), addresses, 2, &count));
    EXPECT_FALSE(CDnsUtils::QueryARecords("bad name!", s_server.c_str(), addresses, 2, &count));
    EXPECT_FALSE(CDnsUtils::QueryARecords("plain.test", "not-an-address", addresses, 2, &count));
}

// Where the question of a query ends (after its name, type and class).
size_t QuestionEnd(const std::vector<unsigned char>& query)
{
    size_t end = 12;
    while (end < query.size() && query[end] != 0)
        end += query[end] + 1;
    return std::min(end + 5, query.size());
}

// An answer to an A query with one address; any other query is answered
// with "no such name".
std::vector<unsigned char> AnswerA(const std::vector<unsigned char>& query, const unsigned char (&address)[4])
{
    size_t end = QuestionEnd(query);
    std::vector<unsigned char> answer(query.begin(), query.begin() + end);
    bool isA = end >= 4 && answer[end - 4] == 0 && answer[end - 3] == 1;
    answer[2] = 0x81;               // response, recursion desired
    answer[3] = isA ? 0x80 : 0x83;  // recursion available; no error or no such name
    answer[7] = isA ? 1 : 0;
    answer[9] = answer[11] = 0;
    if (isA) {
        const unsigned char record[] = {0xc0, 0x0c, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4};
        answer.insert(answer.end(), record, record + sizeof record);
        answer.insert(answer.end(), address, address + 4);
    }
    return answer;
}

// A UDP "DNS server" on loopback that answers every query with `reply`
// (built from the query), or stays silent when no reply maker is given.
class CFakeDnsServer {
public:
    // On 127.0.0.1 at any free port, or at the address and port given.
    template <typename Reply>
    explicit CFakeDnsServer(Reply reply, const char* address = nullptr, int port = 0)
    {
        Open(address, port);
        m_thread = std::thread([this, reply] {
            unsigned char buffer[512];
            while (!m_stop) {
                pollfd p {m_fd, POLLIN, 0};
                if (poll(&p, 1, 50) <= 0)
                    continue;
                sockaddr_in from {};
                socklen_t len = sizeof from;
                ssize_t n = recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
                if (n < 12)
                    continue;
                ++m_queries;
                std::vector<unsigned char> answer = reply(std::vector<unsigned char>(buffer, buffer + n));
                if (!answer.empty())
                    sendto(m_fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
            }
        });
    }
    ~CFakeDnsServer()
    {
        m_stop = true;
        m_thread.join();
        close(m_fd);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    int Queries() const { return m_queries; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    void Open(const char* address, int port)
    {
        if (!address) {
            m_fd = TestPeers::BindLoopback(SOCK_DGRAM, 0, &m_port);
            return;
        }
        sockaddr_in sa {};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address, &sa.sin_addr);
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            close(m_fd);
            m_fd = -1;
        }
        m_port = port;
    }

    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_queries {0};
    std::thread m_thread;
};

TEST(DnsFailureTest, SilentServerFailsWithinItsTimeOut)
{
    LogCapture log;
    CFakeDnsServer silent([](const std::vector<unsigned char>&) { return std::vector<unsigned char>(); });
    CDnsResult results[4];
    int count = -1;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CDnsUtils::PerformDNSResolution("example.test", silent.Address().c_str(),
                                                 DNS_TRANSPORT_ANY, results, 4, &count));
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(count, 0);
    // The first query is tried once more, then ends the whole look-up.
    EXPECT_EQ(silent.Queries(), 2);
    EXPECT_TRUE(log.Contains(silent.Address() + " did not answer for 'example.test'"));
    EXPECT_LT(seconds.count(), 10);
}

TEST(DnsFailureTest, MalformedAnswersAreRefused)
{
    LogCapture log;
    // An answer record of the type asked whose data is too short for it.
    CFakeDnsServer truncated([](const std::vector<unsigned char>& query) {
        size_t end = QuestionEnd(query);
        std::vector<unsigned char> answer(query.begin(), query.begin() + end);
        answer[2] = 0x81;  // response, recursion desired
        answer[3] = 0x80;  // recursion available, no error
        answer[7] = 1;     // one answer record
        answer[11] = 0;    // no additional record
        const unsigned char qtype[2] = {answer[end - 4], answer[end - 3]};
        const unsigned char record[] = {0xc0, 0x0c, qtype[0], qtype[1], 0, 1, 0, 0, 0, 60, 0, 2, 0, 1};
        answer.insert(answer.end(), record, record + sizeof record);
        return answer;
    });
    CDnsResult results[4];
    int count = -1;
    EXPECT_FALSE(CDnsUtils::PerformDNSResolution("example.test", truncated.Address().c_str(),
                                                 DNS_TRANSPORT_ANY, results, 4, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(truncated.Queries(), 1);
    EXPECT_TRUE(log.Contains("malformed DNS answer for 'example.test'"));
}

TEST(DnsFailureTest, LostQueryIsSentAgain)
{
    std::atomic<int> seen {0};
    const unsigned char address[4] = {127, 0, 2, 9};
    // The first query is lost on its way.
    CFakeDnsServer lossy([&](const std::vector<unsigned char>& query) {
        return ++seen == 1 ? std::vector<unsigned char>() : AnswerA(query, address);
    });
    CDnsResult results[4];
    int count = -1;
    ASSERT_TRUE(CDnsUtils::PerformDNSResolution("plain.test", lossy.Address().c_str(), DNS_TRANSPORT_ANY,
                                                results, 4, &count));
    EXPECT_EQ(ResultTexts(results, count), ExpectedTexts({{"127.0.2.9", 5060, DNS_TRANSPORT_UDP}}));
}

// In a child with its own network and mount namespaces: two servers on port
// 53 of its loopback, and a resolver configuration of the test's own bound
// over the system's file, naming the first, then the second.
int ResolveAcrossAConfigurationChange(const std::string& folder)
{
    if (unshare(CLONE_NEWNS | CLONE_NEWNET) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return 10;
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr {};
    strcpy(ifr.ifr_name, "lo");
    if (ioctl(s, SIOCGIFFLAGS, &ifr) != 0)
        return 11;
    ifr.ifr_flags |= IFF_UP;
    if (ioctl(s, SIOCSIFFLAGS, &ifr) != 0)
        return 11;
    close(s);
    const std::string conf = folder + "/resolv.conf";
    std::ofstream(conf) << "nameserver 127.0.0.1\n";
    if (mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
        return 12;
    const unsigned char first[4] = {127, 0, 2, 1};
    const unsigned char second[4] = {127, 0, 2, 2};
    CFakeDnsServer a([&](const std::vector<unsigned char>& q) { return AnswerA(q, first); }, "127.0.0.1", 53);
    CFakeDnsServer b([&](const std::vector<unsigned char>& q) { return AnswerA(q, second); }, "127.0.0.2", 53);
    if (!a.IsOpen() || !b.IsOpen())
        return 13;
    const char* expected[] = {"127.0.2.1", "127.0.2.2"};
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            std::ofstream(conf, std::ios::trunc) << "nameserver 127.0.0.2\noptions timeout:1\n";
        CDnsResult result;
        int count = 0;
        if (!CDnsUtils::PerformDNSResolution("plain.test", "", DNS_TRANSPORT_ANY, &result, 1, &count))
            return 20 + round;
        if (strcmp(result.address, expected[round]) != 0)
            return 30 + round;
    }
    return 0;
}

TEST(DnsSystemConfigurationTest, IsReadAgainWhenItChanges)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for private network and mount namespaces";
    TempDir folder;
    pid_t child = fork();
    if (child == 0)
        _exit(ResolveAcrossAConfigurationChange(folder.Path()));
    ASSERT_GT(child, 0);
    int status = -1;
    pid_t ended = 0;
    for (int i = 0; i < 600 && ended == 0; ++i) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the look-ups did not end";
    }
    ASSERT_TRUE(WIFEXITED(status));
    // 2x: a look-up failed; 3x: it gave the other server's answer.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DnsARecordTest, DottedTextIsCopiedAndCapacityHonoured)
{
    char addresses[3][16];
    memset(addresses, 'x', sizeof addresses);
    int count = -1;
    ASSERT_TRUE(CDnsUtils::GetDNSARec("192.0.2.7", addresses, 3, &count));
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(addresses[0], "192.0.2.7");
    EXPECT_EQ(addresses[1][0], 'x');

    ASSERT_TRUE(CDnsUtils::GetDNSARec("localhost", addresses, 1, &count));
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(addresses[0], "127.0.0.1");
    EXPECT_EQ(addresses[1][0], 'x');

    {
        // The look-up goes to a loopback port where no server listens, not
        // to the machine's DNS server.
        CThreadResolver nowhere(TestPeers::FreePort(SOCK_DGRAM));
        EXPECT_FALSE(CDnsUtils::GetDNSARec("nothere.invalid", addresses, 3, &count));
    }
    EXPECT_FALSE(CDnsUtils::GetDNSARec("localhost", nullptr, 3, &count));
    EXPECT_FALSE(CDnsUtils::GetDNSARec("localhost", addresses, 0, &count));
}

} // namespace
