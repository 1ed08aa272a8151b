// The kamailio launcher: registrations through it with sipp, over UDP and
// TCP, as a plain registrar and with a subscriber's password; its trace of
// the REGISTER exchange, with a nonce that ran out; its TLS port, whose
// certificate its CA vouches for; a list named by a content id served as
// its owner's; the trace of its PUBLISHes, whatever their bodies' size; and
// its stop.
#include "testing/KamailioPeer.h"
#include "testing/RequirePeer.h"
#include "testing/SippPeer.h"
#include "testing/SipsakPeer.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// One REGISTER of the user given with -s; the registrar's 401 is answered
// with the credentials given with -au and -ap when it comes.
const char kRegisterScenario[] = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="register">
  <send retrans="500"><![CDATA[
REGISTER sip:[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
Max-Forwards: 70
From: <sip:[service]@[remote_ip]>;tag=[pid]reg[call_number]
To: <sip:[service]@[remote_ip]>
Call-ID: [call_id]
CSeq: 1 REGISTER
Contact: <sip:[service]@[local_ip]:[local_port];transport=[transport]>
Expires: 300
Content-Length: 0

]]></send>
  <recv response="401" auth="true" optional="true" next="login"/>
  <recv response="200" next="done"/>
  <label id="login"/>
  <send retrans="500"><![CDATA[
REGISTER sip:[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
Max-Forwards: 70
From: <sip:[service]@[remote_ip]>;tag=[pid]reg[call_number]
To: <sip:[service]@[remote_ip]>
Call-ID: [call_id]
CSeq: 2 REGISTER
Contact: <sip:[service]@[local_ip]:[local_port];transport=[transport]>
[authentication]
Expires: 300
Content-Length: 0

]]></send>
  <recv response="200"/>
  <label id="done"/>
</scenario>
)";

// Starts sipp registering `user` through the registrar.
bool StartRegister(TestPeers::CSippPeer& sipp, const TestPeers::CKamailioPeer& kamailio, const std::string& transport,
                   const std::string& user, const std::string& password, std::string& error)
{
    return sipp.StartScenario(kRegisterScenario, "127.0.0.1:" + std::to_string(kamailio.Port()), error,
                              {"-t", transport, "-s", user, "-au", user, "-ap", password});
}

// The longest a registration may take before sipp is stopped.
const int kRegisterBoundMs = 30000;

TEST(KamailioPeerTest, RegistersSubscribersWithTheirPasswordOverUdpAndTcp)
{
    TestPeers::CKamailioPeer kamailio;
    kamailio.AddSubscriber("alice", "alice-pw-4411");
    kamailio.AddSubscriber("bob.smith", "bob's+pw");
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    struct Case {
        const char* transport;
        const char* user;
        const char* password;
        int exitCode;
    } cases[] = {
        {"u1", "alice", "alice-pw-4411", 0},
        {"t1", "alice", "alice-pw-4411", 0},
        {"u1", "bob.smith", "bob's+pw", 0},
        // Challenged again, where the scenario expects 200.
        {"u1", "alice", "bob's+pw", 1},
        {"t1", "carol", "alice-pw-4411", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.transport) + " " + c.user + " " + c.password);
        TestPeers::CSippPeer sipp;
        if (!StartRegister(sipp, kamailio, c.transport, c.user, c.password, error))
            QELTO_PEER_MISSING() << error;
        EXPECT_EQ(sipp.Wait(kRegisterBoundMs), c.exitCode) << sipp.Log();
    }
}

// A registration, then after a pause a refresh with the credentials of the
// first challenge, challenged again when the nonce ran out meanwhile.
const char kStaleRefreshScenario[] = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="stale refresh">
  <send retrans="500"><![CDATA[
REGISTER sip:[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: <sip:[service]@[remote_ip]>;tag=[pid]stale
To: <sip:[service]@[remote_ip]>
Call-ID: [call_id]
CSeq: 1 REGISTER
Contact: <sip:[service]@[local_ip]:[local_port]>
Expires: 300
Content-Length: 0

]]></send>
  <recv response="401" auth="true"/>
  <send retrans="500"><![CDATA[
REGISTER sip:[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: <sip:[service]@[remote_ip]>;tag=[pid]stale
To: <sip:[service]@[remote_ip]>
Call-ID: [call_id]
CSeq: 2 REGISTER
Contact: <sip:[service]@[local_ip]:[local_port]>
[authentication]
Expires: 300
Content-Length: 0

]]></send>
  <recv response="200"/>
  <pause milliseconds="2500"/>
  <send retrans="500"><![CDATA[
REGISTER sip:[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: <sip:[service]@[remote_ip]>;tag=[pid]stale
To: <sip:[service]@[remote_ip]>
Call-ID: [call_id]
CSeq: 3 REGISTER
Contact: <sip:[service]@[local_ip]:[local_port]>
[authentication]
Expires: 0
Content-Length: 0

]]></send>
  <recv response="401" auth="true"/>
  <send retrans="500"><![CDATA[
REGISTER sip:[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: <sip:[service]@[remote_ip]>;tag=[pid]stale
To: <sip:[service]@[remote_ip]>
Call-ID: [call_id]
CSeq: 4 REGISTER
Contact: <sip:[service]@[local_ip]:[local_port]>
[authentication]
Expires: 0
Content-Length: 0

]]></send>
  <recv response="200"/>
</scenario>
)";

TEST(KamailioPeerTest, TracesTheRegisterExchangeAndChallengesAnOutdatedNonceAsStale)
{
    TestPeers::CKamailioPeer kamailio;
    kamailio.AddSubscriber("erin", "erin-pw");
    kamailio.ChallengeWithQopAuth();
    kamailio.SetNonceLifetime(1);
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CSippPeer sipp;
    // The scenario's pause outlasts the nonce.
    if (!sipp.StartScenario(kStaleRefreshScenario, "127.0.0.1:" + std::to_string(kamailio.Port()), error,
                            {"-t", "u1", "-s", "erin", "-au", "erin", "-ap", "erin-pw"}))
        QELTO_PEER_MISSING() << error;
    ASSERT_EQ(sipp.Wait(kRegisterBoundMs), 0) << sipp.Log() << kamailio.Log();

    const auto trace = kamailio.RegisterTrace();
    const std::vector<std::pair<std::string, uint32_t>> expected = {{"REGISTER", 1}, {"401", 1},      {"REGISTER", 2},
                                                                    {"200", 2},      {"REGISTER", 3}, {"401", 3},
                                                                    {"REGISTER", 4}, {"200", 4}};
    ASSERT_EQ(trace.size(), expected.size()) << kamailio.Log();
    for (size_t i = 0; i < trace.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trace[i].what, expected[i].first);
        EXPECT_EQ(trace[i].cseq, expected[i].second);
        EXPECT_EQ(trace[i].callId, trace[0].callId);
        if (i > 0) {
            EXPECT_GE(trace[i].microseconds, trace[i - 1].microseconds);
        }
    }
    EXPECT_EQ(trace[0].protocol, "udp");
    EXPECT_TRUE(trace[0].authorization.empty());
    EXPECT_EQ(trace[1].authResult, -5); // no credentials
    EXPECT_NE(trace[2].authorization.find("nc=00000001"), std::string::npos) << trace[2].authorization;
    EXPECT_NE(trace[2].contact.find("sip:erin@127.0.0.1"), std::string::npos) << trace[2].contact;
    EXPECT_EQ(trace[2].expires, "300");
    EXPECT_FALSE(trace[1].stale);
    EXPECT_EQ(trace[5].authResult, -4); // the nonce ran out
    EXPECT_TRUE(trace[5].stale);
    EXPECT_GE(trace[4].microseconds - trace[3].microseconds, 2000000);
}

TEST(KamailioPeerTest, PlainRegistrarOnAChosenPortStopsWithItsWorkers)
{
    const int port = TestPeers::FreeUdpTcpPort();
    {
        TestPeers::CKamailioPeer kamailio;
        kamailio.SetPort(port);
        std::string error;
        if (!kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
        ASSERT_EQ(kamailio.Port(), port);
        for (const char* transport : {"u1", "t1"}) {
            TestPeers::CSippPeer sipp;
            if (!StartRegister(sipp, kamailio, transport, "dave", "unused", error))
                QELTO_PEER_MISSING() << error;
            EXPECT_EQ(sipp.Wait(kRegisterBoundMs), 0) << transport << "\n" << sipp.Log();
        }
    }
    // Every process of it is gone: none holds the port.
    EXPECT_FALSE(TestPeers::PortTaken(port, SOCK_DGRAM));
    EXPECT_FALSE(TestPeers::PortTaken(port, SOCK_STREAM));
}

// openssl's client checks the server's certificate against the CA and the
// address it connects to; an unverified chain ends it with an error.
TEST(KamailioPeerTest, TlsPortShowsACertificateItsCaVouchesForOn127001)
{
    TestPeers::CKamailioPeer kamailio;
    kamailio.EnableTls();
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    ASSERT_NE(kamailio.TlsPort(), 0);
    ASSERT_NE(kamailio.TlsPort(), kamailio.Port());
    TestPeers::CPeerProcess client;
    ASSERT_TRUE(
        client.Spawn({"openssl", "s_client", "-connect", "127.0.0.1:" + std::to_string(kamailio.TlsPort()), "-CAfile",
                      kamailio.TlsCaFile(), "-verify_ip", "127.0.0.1", "-verify_return_error", "-brief"},
                     error))
        << error;
    EXPECT_EQ(client.WaitExit(10000), 0) << kamailio.Log();
}

TEST(KamailioPeerTest, SubscriberThatTheConfigurationCannotHoldIsRefused)
{
    for (const auto& subscriber : std::vector<std::pair<std::string, std::string>>{
             {"alice", "pw\"; exit; \""}, {"alice", "$var(x)"}, {"al ice", "pw"}}) {
        TestPeers::CKamailioPeer kamailio;
        kamailio.AddSubscriber(subscriber.first, subscriber.second);
        std::string error;
        EXPECT_FALSE(kamailio.Start(error)) << subscriber.first << " " << subscriber.second;
        EXPECT_NE(error.find("cannot hold"), std::string::npos) << error;
    }
    // A list owner or resource that would leave the list document or its
    // row in the text database.
    for (const auto& list : std::vector<std::pair<std::string, std::string>>{
             {"al ice", "sip:dave@127.0.0.1"},
             {"alice", "sip:dave@127.0.0.1\"/><entry uri=\"sip:erin@127.0.0.1"},
             {"alice", "sip:dave@127.0.0.1\\:1"},
             {"alice", "dave@127.0.0.1"}}) {
        TestPeers::CKamailioPeer kamailio;
        kamailio.ServePresenceList(list.first, {list.second});
        std::string error;
        EXPECT_FALSE(kamailio.Start(error)) << list.first << " " << list.second;
        EXPECT_NE(error.find("cannot hold"), std::string::npos) << error;
    }
}

// alice asks for a list named by a content id, and for one named otherwise:
// the first is taken and NOTIFYd with the list in From, the second refused.
const char kContentIdListScenario[] = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="content-id list">
  <send retrans="500"><![CDATA[
SUBSCRIBE sip:alice@[remote_ip]:[remote_port];list=default SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
Max-Forwards: 70
From: <sip:alice@[remote_ip]>;tag=[pid]default
To: <sip:alice@[remote_ip];list=default>
Call-ID: [call_id]
CSeq: 1 SUBSCRIBE
Contact: <sip:alice@[local_ip]:[local_port]>
Event: presence
Supported: eventlist
Expires: 600
Content-Length: 0

]]></send>
  <recv response="489"/>
  <send retrans="500"><![CDATA[
SUBSCRIBE sip:alice@[remote_ip]:[remote_port];list=cid:rl7%40127.0.0.1 SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
Max-Forwards: 70
From: <sip:alice@[remote_ip]>;tag=[pid]cid
To: <sip:alice@[remote_ip];list=cid:rl7%40127.0.0.1>
Call-ID: [call_id]
CSeq: 2 SUBSCRIBE
Contact: <sip:alice@[local_ip]:[local_port]>
Event: presence
Supported: eventlist
Accept: multipart/related, application/rlmi+xml, application/pidf+xml
Expires: 600
Content-Type: application/resource-lists+xml
Content-ID: <rl7@127.0.0.1>
Content-Length: [len]

<?xml version="1.0" encoding="UTF-8"?><resource-lists xmlns="urn:ietf:params:xml:ns:resource-lists"><list name="contactList"><entry uri="sip:dave@127.0.0.1"/></list></resource-lists>
]]></send>
  <recv response="200"/>
  <recv request="NOTIFY">
    <action>
      <ereg regexp="list=cid:rl7%40127.0.0.1" search_in="hdr" header="From:" check_it="true" assign_to="list"/>
      <ereg regexp="sip:dave@127.0.0.1" search_in="body" check_it="true" assign_to="resource"/>
    </action>
  </recv>
  <send><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:]
[last_Call-ID:]
[last_CSeq:]
Content-Length: 0

]]></send>
  <Reference variables="list,resource"/>
</scenario>
)";

} // namespace

namespace {

// A PIDF document of alice whose note holds `noteBytes` digits.
std::string AlicePidf(size_t noteBytes)
{
    std::string note;
    for (size_t i = 0; i < noteBytes; ++i)
        note += static_cast<char>('0' + i % 10);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
           "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" entity=\"sip:alice@127.0.0.1\">"
           "<tuple id=\"t1\"><status><basic>open</basic></status><note>" +
           note + "</note></tuple></presence>";
}

// alice publishes a small document, a large one and then refreshes the
// large one's publication without a body.
std::string PublishScenario(const std::string& small, const std::string& large)
{
    const auto publish = [](int cseq, const std::string& extra, const std::string& body) {
        return "  <send retrans=\"500\"><![CDATA[\n"
               "PUBLISH sip:alice@[remote_ip]:[remote_port] SIP/2.0\n"
               "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
               "Max-Forwards: 70\n"
               "From: <sip:alice@[remote_ip]>;tag=[pid]pub\n"
               "To: <sip:alice@[remote_ip]>\n"
               "Call-ID: [call_id]\n"
               "CSeq: " +
               std::to_string(cseq) +
               " PUBLISH\n"
               "Event: presence\n"
               "Expires: 600\n" +
               extra + (body.empty() ? "" : "Content-Type: application/pidf+xml\n") + "Content-Length: [len]\n\n" +
               body + "\n]]></send>\n";
    };
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"publish\">\n" + publish(1, "", small) +
           "  <recv response=\"200\"/>\n" + publish(2, "", large) +
           "  <recv response=\"200\"><action><ereg regexp=\"[^ \\t]+\" search_in=\"hdr\" header=\"SIP-ETag:\" "
           "check_it=\"true\" assign_to=\"etag\"/></action></recv>\n" +
           publish(3, "SIP-If-Match: [$etag]\n", "") + "  <recv response=\"200\"/>\n</scenario>\n";
}

} // namespace

// Each PUBLISH is traced with its whole body, also one far longer than a
// line of kamailio's log, and a refresh with none.
TEST(KamailioPeerTest, EveryPublishIsTracedWithItsWholeBody)
{
    TestPeers::CKamailioPeer kamailio;
    kamailio.ServePresence();
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    const std::string small = AlicePidf(10);
    const std::string large = AlicePidf(9000);
    TestPeers::CSippPeer sipp;
    ASSERT_TRUE(sipp.StartScenario(PublishScenario(small, large), "127.0.0.1:" + std::to_string(kamailio.Port()), error,
                                   {"-m", "1"}))
        << error;
    ASSERT_EQ(sipp.Wait(kRegisterBoundMs), 0) << sipp.Log() << kamailio.Log();
    // kamailio writes a PUBLISH's trace once it has answered it: the last
    // one may still be on its way to the log when sipp has its answer.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return kamailio.PublishCount() == 3; })) << kamailio.Log();
    const auto traces = kamailio.PublishTraces();
    ASSERT_EQ(3u, traces.size()) << kamailio.Log();
    EXPECT_EQ("<null>", traces[0].ifMatch);
    // sipp ends each body with a line end.
    EXPECT_EQ(small + "\r\n", traces[0].body);
    EXPECT_EQ(large + "\r\n", traces[1].body);
    EXPECT_NE("<null>", traces[2].ifMatch);
    EXPECT_EQ("", traces[2].body);
    EXPECT_EQ(std::string::npos, kamailio.Log().find("overflow")) << kamailio.Log();
}

TEST(KamailioPeerTest, ListNamedByAContentIdIsServedWithItsListInTheNotifysFrom)
{
    TestPeers::CKamailioPeer kamailio;
    kamailio.ServePresenceList("alice", {"sip:dave@127.0.0.1"});
    kamailio.ServeListsNamedByContentId();
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CSippPeer sipp;
    ASSERT_TRUE(
        sipp.StartScenario(kContentIdListScenario, "127.0.0.1:" + std::to_string(kamailio.Port()), error, {"-m", "1"}))
        << error;
    EXPECT_EQ(sipp.Wait(kRegisterBoundMs), 0) << sipp.Log() << kamailio.Log();
}

namespace {

// The final status sipsak gets for its own OPTIONS to the server itself
// over UDP, 0 when none comes within the wait.
int OptionsStatus(const TestPeers::CKamailioPeer& kamailio, int milliseconds, std::string& error)
{
    TestPeers::CSipsakPeer sipsak;
    if (!sipsak.Send("", "sip:" + kamailio.Address(), kamailio.Port(), "udp", error, milliseconds))
        return -1;
    return sipsak.Status();
}

} // namespace

// Two servers side by side on one port of two loopback addresses: the paused
// one answers nothing while the other still does, and answers again once
// resumed; a paused one still stops.
TEST(KamailioPeerTest, PausedServerAnswersNothingUntilResumedWhileTheOtherAnswers)
{
    TestPeers::CKamailioPeer first;
    TestPeers::CKamailioPeer second;
    second.SetAddress("127.0.0.2");
    second.SetPort(first.Port());
    std::string error;
    if (!first.Start(error) || !second.Start(error))
        QELTO_PEER_MISSING() << error;
    first.Pause();
    ASSERT_TRUE(first.Paused());
    EXPECT_EQ(OptionsStatus(first, 1500, error), 0) << error;
    EXPECT_EQ(OptionsStatus(second, 5000, error), 200) << error;
    first.Resume();
    EXPECT_FALSE(first.Paused());
    EXPECT_EQ(OptionsStatus(first, 5000, error), 200) << error;
    second.Pause();
    second.Stop();
}

// The first answer to one request sent over UDP from a socket of its own,
// empty when none comes within a second (sipsak would follow a redirect).
std::string UdpAnswer(int port, const std::string& request)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval wait{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string answer(4096, '\0');
    ssize_t got = -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0 &&
        send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size()))
        got = recv(fd, &answer[0], answer.size(), 0);
    close(fd);
    answer.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return answer;
}

// A redirecting server answers every REGISTER with 302 and the contacts it
// was given; other requests go on as before.
TEST(KamailioPeerTest, RedirectingServerAnswersRegisterWith302AndItsContacts)
{
    TestPeers::CKamailioPeer kamailio;
    kamailio.RedirectRegistrations("<sip:127.0.0.9:5070;transport=udp>, <sip:127.0.0.8:5070>");
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    const std::string answer =
        UdpAnswer(kamailio.Port(), "REGISTER sip:127.0.0.1 SIP/2.0\r\n"
                                   "Via: SIP/2.0/UDP 127.0.0.1:5999;rport;branch=z9hG4bK-redirect-1\r\n"
                                   "From: <sip:alice@127.0.0.1>;tag=r1\r\n"
                                   "To: <sip:alice@127.0.0.1>\r\n"
                                   "Call-ID: redirect-1\r\n"
                                   "CSeq: 1 REGISTER\r\n"
                                   "Contact: <sip:alice@127.0.0.1:5999>\r\n"
                                   "Max-Forwards: 70\r\n"
                                   "Content-Length: 0\r\n\r\n");
    EXPECT_EQ(answer.rfind("SIP/2.0 302 ", 0), 0u) << answer;
    EXPECT_NE(answer.find("Contact: <sip:127.0.0.9:5070;transport=udp>, <sip:127.0.0.8:5070>\r\n"), std::string::npos)
        << answer;
    EXPECT_EQ(OptionsStatus(kamailio, 5000, error), 200) << error;
}
