// Registration end to end: a started user agent registers its registration
// line set with kamailio on loopback through its own transport, answering
// kamailio's digest challenge (qop=auth), over UDP and TCP; refreshes and
// removes the registration; and answers a challenge of an outdated nonce
// again. The exchange is read from kamailio's trace, the result from the
// REGISTER_RESPONSE events of the line sets' event type.
#include "sipua/linemgr/tests/UserAgentLoopback.h"

#include "sipua/support/SipAddress.h"

#include "testing/KamailioPeer.h"
#include "testing/RequirePeer.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace ZHSIP {
namespace {

using TraceEntry = TestPeers::CKamailioPeer::SRegisterTraceEntry;

constexpr char kRegUser[] = "agent";
// A second user, whose binding kamailio lists apart from the first's.
constexpr char kRegTcpUser[] = "agent-tcp";
constexpr char kRegPassword[] = "agent-pw-5150";
constexpr char kRegResponse[] = "REGISTER_RESPONSE";
// The request URI of the REGISTERs: the registrar's domain.
constexpr char kRegistrarUri[] = "sip:127.0.0.1";
constexpr int32_t kRegExpires = 600;

class RegistrationLoopbackTest : public ::testing::Test {
protected:
    // Starts kamailio and the user agent; false when kamailio is missing,
    // with the reason in `m_missing`. With a nonce lifetime (seconds),
    // kamailio holds the first answer of a registration `holdMs` first.
    bool StartBoth(int nonceLifetime = 0, int holdMs = 0)
    {
        m_kamailio.AddSubscriber(kRegUser, kRegPassword);
        m_kamailio.AddSubscriber(kRegTcpUser, kRegPassword);
        m_kamailio.ChallengeWithQopAuth();
        if (nonceLifetime > 0) {
            m_kamailio.SetNonceLifetime(nonceLifetime);
            m_kamailio.HoldFirstAnswer(holdMs);
        }
        if (!m_kamailio.Start(m_missing))
            return false;
        std::string error;
        EXPECT_TRUE(m_agent.Start(error)) << error;
        EXPECT_TRUE(m_events.Start(error)) << error;
        return true;
    }

    // Registers (or refreshes, or with 0 removes) the binding of the line
    // set of `index`, waits for the `count`-th REGISTER_RESPONSE and for
    // kamailio's trace of the 200 it answered (written just after sending).
    void RegisterAndWait(int32_t index, int32_t transport, int32_t expires, size_t count,
                         const std::string& user = kRegUser)
    {
        const size_t answered = Answered200();
        std::string error;
        ASSERT_TRUE(m_agent.Register(index, user, kRegPassword, m_kamailio.Port(), transport, expires, error)) << error;
        ASSERT_TRUE(m_events.WaitFor(kRegResponse, count)) << m_kamailio.Log();
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return Answered200() > answered; })) << m_kamailio.Log();
    }

    size_t Answered200() const
    {
        size_t count = 0;
        for (const auto& entry : m_kamailio.RegisterTrace())
            count += entry.what == "200" ? 1 : 0;
        return count;
    }

    // The trace of the Call-ID of the last REGISTER kamailio received.
    std::vector<TraceEntry> LastCallTrace() const
    {
        const auto trace = m_kamailio.RegisterTrace();
        std::vector<TraceEntry> call;
        if (trace.empty())
            return call;
        std::string callId;
        for (const auto& entry : trace)
            if (entry.what == "REGISTER")
                callId = entry.callId;
        for (const auto& entry : trace)
            if (entry.callId == callId)
                call.push_back(entry);
        return call;
    }

    // The payload of the REGISTER_RESPONSE to this kamailio's 200 for
    // sip:<user>@127.0.0.1, granting `expires` seconds to the user agent's
    // binding over the transport ("udp", "tcp"); with expires 0 the binding
    // is gone and the 200 lists no contact.
    std::string Registered200(const std::string& user, int32_t expires, const std::string& protocol = "udp") const
    {
        const std::string aor = "sip:" + user + "@127.0.0.1";
        const std::string server = "kamailio (5.6.3 (x86_64/linux))";
        std::string payload = "userName=" + aor + "&registrar=" + kRegistrarUri +
                              "&responseCode=200&reason[2]OK&serverData[" + std::to_string(server.size()) + "]" +
                              server;
        if (expires > 0) {
            // The binding's expiry and its q (-1: none given).
            const std::string contact = aor + ":" + std::to_string(m_agent.Port()) + ";transport=" + protocol + ";" +
                                        std::to_string(expires) + ";-1.000000";
            payload += "&contacts[" + std::to_string(contact.size()) + "]" + contact;
        }
        return payload + "&expires=" + std::to_string(expires);
    }

    // Stopped in the reverse order: the reader before the user agent, the
    // user agent before kamailio.
    TestPeers::CKamailioPeer m_kamailio;
    UALoopback::CUserAgentRun m_agent;
    UALoopback::CEventReader m_events;
    std::string m_missing;
};

// The nonce count of an Authorization header, or -1.
long NonceCount(const std::string& authorization)
{
    const size_t at = authorization.find("nc=");
    return at == std::string::npos ? -1 : std::strtol(authorization.c_str() + at + 3, nullptr, 16);
}

// The nonce of an Authorization header (not its cnonce), or empty.
std::string NonceOf(const std::string& authorization)
{
    for (size_t at = authorization.find("nonce=\""); at != std::string::npos;
         at = authorization.find("nonce=\"", at + 1)) {
        if (at > 0 && authorization[at - 1] == 'c')
            continue;
        const size_t from = at + 7;
        return authorization.substr(from, authorization.find('"', from) - from);
    }
    return std::string();
}

// REGISTER without credentials, 401, REGISTER with them and CSeq + 1, 200,
// starting at `cseq`; `challenge` is kamailio's reason for the 401 (-5 no
// credentials, -4 an outdated nonce).
void ExpectChallengedExchange(const std::vector<TraceEntry>& call, size_t from, uint32_t cseq, int challenge,
                              const char* protocol, const std::string& user = kRegUser)
{
    ASSERT_GE(call.size(), from + 4);
    EXPECT_EQ(call[from].what, "REGISTER");
    EXPECT_EQ(call[from].cseq, cseq);
    EXPECT_EQ(call[from].protocol, protocol);
    EXPECT_EQ(call[from + 1].what, "401");
    EXPECT_EQ(call[from + 1].cseq, cseq);
    EXPECT_EQ(call[from + 1].authResult, challenge);
    EXPECT_EQ(call[from + 2].what, "REGISTER");
    EXPECT_EQ(call[from + 2].cseq, cseq + 1);
    EXPECT_EQ(call[from + 2].protocol, protocol);
    const std::string& answer = call[from + 2].authorization;
    EXPECT_NE(answer.find("username=\"" + user + "\""), std::string::npos) << answer;
    EXPECT_NE(answer.find(std::string("uri=\"") + kRegistrarUri + "\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("realm=\"127.0.0.1\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("qop=auth"), std::string::npos) << answer;
    EXPECT_GT(NonceCount(answer), 0) << answer;
    EXPECT_EQ(call[from + 3].what, "200");
    EXPECT_EQ(call[from + 3].cseq, cseq + 1);
}

TEST_F(RegistrationLoopbackTest, RegistersOverUdpAndTcpAnsweringTheChallenge)
{
    if (!StartBoth())
        QELTO_PEER_MISSING() << m_missing;
    const struct {
        int32_t transport;
        const char* protocol;
        const char* user;
    } cases[] = {{kTransportUdp, "udp", kRegUser}, {kTransportTcp, "tcp", kRegTcpUser}};
    int32_t index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        RegisterAndWait(index, c.transport, kRegExpires, static_cast<size_t>(index) + 1, c.user);
        const auto call = LastCallTrace();
        ASSERT_EQ(call.size(), 4u) << m_kamailio.Log();
        ExpectChallengedExchange(call, 0, call[0].cseq, -5, c.protocol, c.user);
        EXPECT_TRUE(call[0].authorization.empty()) << call[0].authorization;
        EXPECT_NE(call[2].contact.find("<sip:" + std::string(c.user) + "@127.0.0.1:" + std::to_string(m_agent.Port())),
                  std::string::npos)
            << call[2].contact;
        EXPECT_EQ(m_events.Events(kRegResponse).back().payload, Registered200(c.user, kRegExpires, c.protocol));
        ++index;
    }
}

TEST_F(RegistrationLoopbackTest, RefreshesAndRemovesTheRegistration)
{
    if (!StartBoth())
        QELTO_PEER_MISSING() << m_missing;
    RegisterAndWait(0, kTransportUdp, kRegExpires, 1);
    // The refresh and the removal go on the same Call-ID with the next
    // CSeq each; they carry no credentials, so each is challenged and
    // answered again.
    RegisterAndWait(0, kTransportUdp, kRegExpires, 2);
    EXPECT_EQ(m_events.Events(kRegResponse).back().payload, Registered200(kRegUser, kRegExpires));
    RegisterAndWait(0, kTransportUdp, 0, 3);
    EXPECT_EQ(m_events.Events(kRegResponse).back().payload, Registered200(kRegUser, 0));

    const auto call = LastCallTrace();
    ASSERT_EQ(call.size(), 12u) << m_kamailio.Log();
    for (size_t from : {0, 4, 8}) {
        SCOPED_TRACE(from);
        ExpectChallengedExchange(call, from, call[0].cseq + static_cast<uint32_t>(from / 2), -5, "udp");
        EXPECT_TRUE(call[from].authorization.empty()) << call[from].authorization;
        EXPECT_NE(call[from + 2].contact.find(from < 8 ? ";expires=600" : ";expires=0"), std::string::npos)
            << call[from + 2].contact;
    }
}

TEST_F(RegistrationLoopbackTest, AnswerHeldPastItsNonceIsChallengedAsStaleAndAnsweredAgain)
{
    // kamailio holds the answer to its first challenge for longer than its
    // nonces live, then challenges it with stale=true. Over TCP, so that the
    // held answer is not sent again meanwhile.
    if (!StartBoth(1, 2500))
        QELTO_PEER_MISSING() << m_missing;
    RegisterAndWait(0, kTransportTcp, kRegExpires, 1);
    const auto call = LastCallTrace();
    ASSERT_EQ(call.size(), 6u) << m_kamailio.Log();
    EXPECT_EQ(call[0].what, "REGISTER");
    EXPECT_TRUE(call[0].authorization.empty());
    EXPECT_EQ(call[1].authResult, -5);
    EXPECT_FALSE(call[1].stale);
    // The held answer, challenged as stale, is answered again with the new
    // nonce.
    ExpectChallengedExchange(call, 2, call[0].cseq + 1, -4, "tcp");
    EXPECT_TRUE(call[3].stale);
    EXPECT_FALSE(NonceOf(call[2].authorization).empty());
    EXPECT_NE(NonceOf(call[4].authorization), NonceOf(call[2].authorization));
    EXPECT_GT(NonceCount(call[4].authorization), NonceCount(call[2].authorization));
    EXPECT_EQ(m_events.Events(kRegResponse).back().payload, Registered200(kRegUser, kRegExpires, "tcp"));
}

} // namespace
} // namespace ZHSIP
