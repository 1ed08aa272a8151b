// Incoming calls end to end: the started user agent registers its line set
// with kamailio, and baresip, registered there too, calls the line set
// through kamailio. The test takes the INCOMING_CALL events off the line
// sets' event queue and answers each call through the flat functions: an
// alerted and answered call that baresip hangs up, a denied one and a
// redirected one. What baresip saw of each is read from its log.
#include "sipua/linemgr/tests/UserAgentLoopback.h"

#include "sipua/support/SipAddress.h"

#include "testing/BaresipPeer.h"
#include "testing/KamailioPeer.h"
#include "testing/RequirePeer.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ZHSIP {
namespace {

constexpr char kIncomingCall[] = "INCOMING_CALL";
constexpr char kRemoteConnectAck[] = "REMOTE_CONNECT_ACK";
constexpr char kRemoteDisconnect[] = "REMOTE_DISCONNECT";
constexpr int32_t kAnyInstance = -2;

class IncomingCallLoopbackTest : public ::testing::Test {
protected:
    // Starts kamailio (taking every REGISTER), the user agent with its line
    // set registered there (its contact an alternate name of the line set), and baresip registered there as carol;
    // false when a peer is missing, with the reason in `m_missing`.
    bool StartAll()
    {
        if (!m_kamailio.Start(m_missing))
            return false;
        std::string error;
        EXPECT_TRUE(m_agent.Start(error)) << error;
        EXPECT_TRUE(m_events.Start(error)) << error;
        EXPECT_TRUE(m_agent.AddLineSet(error)) << error;
        // kamailio sends the calls to the registered contact, which names
        // the user agent's port.
        const std::string contact = std::string(UALoopback::kLineSetName) + ":" + std::to_string(m_agent.Port());
        LineMgr_AddAlternateLineSetName(UALoopback::kLineSetName, contact.c_str(), 0);
        EXPECT_TRUE(m_agent.Register(0, "agent", "agent-pw", m_kamailio.Port(), kTransportUdp, 600, error)) << error;
        EXPECT_TRUE(m_events.WaitFor("REGISTER_RESPONSE", 1)) << m_kamailio.Log();
        m_baresip.RegisterWith(m_kamailio.Port(), "carol-pw");
        if (!m_baresip.Start(m_missing))
            return false;
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return Registered() >= 2; })) << m_kamailio.Log();
        return true;
    }

    size_t Registered() const
    {
        size_t count = 0;
        for (const auto& entry : m_kamailio.RegisterTrace())
            count += entry.what == "200" ? 1 : 0;
        return count;
    }

    // baresip calls the line set through kamailio; the line number of the
    // `count`-th INCOMING_CALL, -1 when it did not come.
    int32_t Call(size_t count)
    {
        EXPECT_TRUE(m_baresip.Dial("sip:agent@127.0.0.1:" + std::to_string(m_kamailio.Port())));
        if (!m_events.WaitFor(kIncomingCall, count)) {
            ADD_FAILURE() << "no " << kIncomingCall << "\n" << m_baresip.Log();
            return -1;
        }
        return UALoopback::LineNumberOf(m_events.Events(kIncomingCall)[count - 1].payload);
    }

    // True once baresip's log holds the text, within 10 s.
    bool BaresipLogs(const std::string& text) const
    {
        return TestThreads::WaitUntil([&] { return m_baresip.Log().find(text) != std::string::npos; });
    }

    // Stopped in the reverse order: baresip and the reader before the user
    // agent, the user agent before kamailio.
    TestPeers::CKamailioPeer m_kamailio;
    UALoopback::CUserAgentRun m_agent;
    UALoopback::CEventReader m_events;
    TestPeers::CBaresipPeer m_baresip;
    std::string m_missing;
};

TEST_F(IncomingCallLoopbackTest, AnsweredCallEndsWithTheCallersBye)
{
    if (!StartAll())
        QELTO_PEER_MISSING() << m_missing;
    const int32_t line = Call(1);
    ASSERT_GT(line, 0);
    const std::string payload = m_events.Events(kIncomingCall)[0].payload;
    EXPECT_EQ(payload.rfind(std::string("lineSetName=") + UALoopback::kLineSetName + "&lineNumber=", 0), 0u) << payload;
    for (const char* item : {"&mediaRetrieval=1", "sip:carol@127.0.0.1", "&keepMpro="})
        EXPECT_NE(payload.find(item), std::string::npos) << item << " in " << payload;

    ASSERT_EQ(LineMgr_LineAlerting(UALoopback::kLineSetName, line, "Agent", kAnyInstance), kSuccessCode);
    EXPECT_TRUE(BaresipLogs("180 Ringing")) << m_baresip.Log();
    UALoopback::SPcmuAudio audio;
    ASSERT_EQ(LineMgr_LineAnswer(UALoopback::kLineSetName, line, "Agent", &audio.stream, 1, nullptr, -1, 0, nullptr,
                                 kAnyInstance),
              kSuccessCode);
    // baresip takes the answer's SDP and acknowledges it.
    EXPECT_TRUE(BaresipLogs("Call established")) << m_baresip.Log();
    ASSERT_TRUE(m_events.WaitFor(kRemoteConnectAck, 1));
    EXPECT_EQ(UALoopback::LineNumberOf(m_events.Events(kRemoteConnectAck)[0].payload), line);
    EXPECT_FALSE(UALoopback::LineGone(line));

    ASSERT_TRUE(m_baresip.HangUp());
    ASSERT_TRUE(m_events.WaitFor(kRemoteDisconnect, 1)) << m_baresip.Log();
    EXPECT_EQ(UALoopback::LineNumberOf(m_events.Events(kRemoteDisconnect)[0].payload), line);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return UALoopback::LineGone(line); }));
}

TEST_F(IncomingCallLoopbackTest, DeniedAndRedirectedCallsEndTheirLines)
{
    if (!StartAll())
        QELTO_PEER_MISSING() << m_missing;
    // baresip follows the redirection to kamailio, which knows no "desk".
    const std::string desk = "sip:desk@127.0.0.1:" + std::to_string(m_kamailio.Port());
    const struct {
        const char* what;
        std::function<uint32_t(int32_t line)> refuse;
        const char* seen; // in baresip's log
    } cases[] = {
        {"deny",
         [](int32_t line) { return LineMgr_LineDeny(UALoopback::kLineSetName, line, 486, "Busy Here", kAnyInstance); },
         "session closed: 486 Busy Here"},
        {"redirect",
         [&](int32_t line) { return LineMgr_LineRedirect(UALoopback::kLineSetName, line, desk.c_str(), kAnyInstance); },
         "session closed: 404 Not Found"},
    };
    size_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t line = Call(++count);
        ASSERT_GT(line, 0);
        ASSERT_EQ(c.refuse(line), kSuccessCode);
        EXPECT_TRUE(BaresipLogs(c.seen)) << m_baresip.Log();
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return UALoopback::LineGone(line); }));
    }
    EXPECT_TRUE(m_events.Events(kRemoteDisconnect).empty());
}

} // namespace
} // namespace ZHSIP
