// Mid-call operations end to end on loopback (see SessionLoopbackFixture.h):
// DTMF in a call with baresip, and a hold that meets glare at a scripted
// far end (sipp) and is sent again after the back-off.
#include "manager/session/tests/SessionLoopbackFixture.h"

#include "core/testing/RequirePeer.h"
#include "core/testing/SipCapture.h"
#include "core/testing/SippPeer.h"
#include "message/AudioMessages.h"
#include "message/FeatureAgentMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Dial-pad keys: 19 to 28 the digits 0 to 9, 29 "*", 30 "#"; the key tones
// 23 to 32 the digits, 33 "*", 34 "#".
constexpr int32_t kMidCallKeyZero = 19;
constexpr int32_t kMidCallKeyStar = 29;
constexpr int32_t kMidCallKeyPound = 30;
constexpr int32_t kMidCallToneZero = 23;
constexpr int32_t kMidCallToneStar = 33;
constexpr int32_t kMidCallTonePound = 34;

// The back-off of a hold that met glare on a call the far end made: below
// 2 s. Allowance for the round trips and a slow (sanitised) build.
constexpr double kMidCallIncomingBackOffMax = 2.0;
constexpr double kMidCallSlack = 1.0;

class SessionManagerMidCallLoopback : public SessionLoopbackFixture {
protected:
    // Hands an event to the session manager on its thread, as its
    // signaling manager does with the device's key events.
    void Deliver(const Msg::CBaseMessage& event)
    {
        m_master.Run([&](CSignalingManager&) { return m_sessionManager->OnMessageReceived(event) ? 1 : 0; });
    }
};

// Keys pressed in an answered call go to the media layer as key tones of
// the call, played locally and sent in its media stream, in the order
// pressed; a dial-pad button released sends its digit in the call's dialog
// as an INFO of "application/dtmf-relay", which baresip takes.
TEST_F(SessionManagerMidCallLoopback, DigitsGoToTheCallsMediaAndByInfoToTheFarEnd)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CSipCapture capture;
    if (!capture.Start(m_carol.Port(), error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    const int32_t call = CallCarol();
    ASSERT_GT(call, 0);

    for (const int32_t key : {kMidCallKeyZero + 7, kMidCallKeyStar, kMidCallKeyPound}) {
        Msg::CDigitPressedEvent pressed;
        pressed.digit = key;
        Deliver(pressed);
    }
    m_master.Run([&](CSignalingManager&) {
        std::vector<int32_t> sent;
        std::vector<int32_t> played;
        for (size_t i = 0; i < m_media.audio->calls.size(); ++i) {
            if (m_media.audio->calls[i] == "SendDTMF")
                sent.push_back(m_media.audio->tones[i]);
            if (m_media.audio->calls[i] == "PlayDTMF")
                played.push_back(m_media.audio->tones[i]);
        }
        const std::vector<int32_t> expected{kMidCallToneZero + 7, kMidCallToneStar, kMidCallTonePound};
        EXPECT_EQ(expected, sent);
        EXPECT_EQ(expected, played);
        return 0;
    });

    Msg::CButtonReleasedEvent released;
    released.button = kMidCallKeyZero + 5;
    Deliver(released);
    // baresip's answer to the INFO comes back as a signal event.
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] { return m_log.Text().find("type= SignalInfoResponseEvent") != std::string::npos; }, kLoopLimit));

    capture.Stop();
    std::vector<std::string> infos;
    for (const auto& message : capture.Messages())
        if (message.destinationPort == m_carol.Port() && message.text.rfind("INFO ", 0) == 0)
            infos.push_back(message.text);
    ASSERT_EQ(1u, infos.size()) << capture.Problems() << PeerLogs();
    EXPECT_NE(std::string::npos, infos[0].find("Content-Type: application/dtmf-relay")) << infos[0];
    EXPECT_NE(std::string::npos, infos[0].find("\r\n\r\nSignal=5\r\nDuration=100")) << infos[0];
    // baresip accepted it (it does not log it).
    bool accepted = false;
    for (const auto& message : capture.Messages())
        if (message.sourcePort == m_carol.Port() && message.text.rfind("SIP/2.0 200 OK", 0) == 0 &&
            message.text.find(" INFO\r\n") != std::string::npos)
            accepted = true;
    EXPECT_TRUE(accepted) << PeerLogs();
}

// sipp calls alice through kamailio and is answered at once; it answers the
// hold's re-INVITE with 491, then the repeated re-INVITE with 200 (receive
// only), and the BYE that ends the call.
const char kGlareScenario[] = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="hold glare">
  <send retrans="500">
    <![CDATA[
INVITE sip:alice@127.0.0.1:[remote_port] SIP/2.0
Via: SIP/2.0/UDP 127.0.0.1:[local_port];branch=[branch]
From: <sip:dora@127.0.0.1:[local_port]>;tag=[pid]SIPpTag00[call_number]
To: <sip:alice@127.0.0.1:[remote_port]>
Call-ID: [call_id]
CSeq: 1 INVITE
Contact: <sip:dora@127.0.0.1:[local_port]>
Max-Forwards: 70
Content-Type: application/sdp
Content-Length: [len]

v=0
o=dora 1 1 IN IP4 127.0.0.1
s=-
c=IN IP4 127.0.0.1
t=0 0
m=audio [media_port] RTP/AVP 0
a=rtpmap:0 PCMU/8000
a=sendrecv
]]>
  </send>
  <recv response="100" optional="true"/>
  <recv response="180" optional="true"/>
  <recv response="200" rrs="true"/>
  <send>
    <![CDATA[
ACK [next_url] SIP/2.0
Via: SIP/2.0/UDP 127.0.0.1:[local_port];branch=[branch]
From: <sip:dora@127.0.0.1:[local_port]>;tag=[pid]SIPpTag00[call_number]
[last_To:]
[routes]
Call-ID: [call_id]
CSeq: 1 ACK
Max-Forwards: 70
Content-Length: 0

]]>
  </send>
  <recv request="INVITE"/>
  <send>
    <![CDATA[
SIP/2.0 491 Request Pending
[last_Via:]
[last_From:]
[last_To:]
[last_Call-ID:]
[last_CSeq:]
Content-Length: 0

]]>
  </send>
  <recv request="ACK"/>
  <recv request="INVITE"/>
  <send>
    <![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:]
[last_Call-ID:]
[last_CSeq:]
[last_Record-Route:]
Contact: <sip:dora@127.0.0.1:[local_port]>
Content-Type: application/sdp
Content-Length: [len]

v=0
o=dora 1 2 IN IP4 127.0.0.1
s=-
c=IN IP4 127.0.0.1
t=0 0
m=audio [media_port] RTP/AVP 0
a=rtpmap:0 PCMU/8000
a=recvonly
]]>
  </send>
  <recv request="ACK"/>
  <recv request="BYE"/>
  <send>
    <![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:]
[last_Call-ID:]
[last_CSeq:]
Content-Length: 0

]]>
  </send>
</scenario>
)";

// A hold of a call the far end made meets glare (491): the call goes back
// to active, the hold is sent again after a back-off below 2 s, and held
// once the far end accepts the repeated re-INVITE.
TEST_F(SessionManagerMidCallLoopback, HoldMeetingGlareIsSentAgainAfterTheBackOff)
{
    std::string error;
    if (!m_kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CSippPeer sipp;
    TestPeers::CSipCapture capture;
    if (!capture.Start(sipp.Port(), error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    SetAutoAnswerMode(3);
    if (!sipp.StartScenario(kGlareScenario, "127.0.0.1:" + std::to_string(m_kamailio.Port()), error))
        QELTO_PEER_MISSING() << error;

    const auto established = Await<Msg::CEstablishedEvent>();
    ASSERT_NE(nullptr, established) << sipp.Log() << m_kamailio.Log();
    Msg::CHoldSessionRequest hold;
    hold.connectionId = established->connectionId;
    Send(hold);
    const auto held = Await<Msg::CHeldEvent>();
    ASSERT_NE(nullptr, held) << sipp.Log();
    EXPECT_EQ(established->connectionId, held->connectionId);
    ASSERT_TRUE(held->lineAppearance.IsSet());
    EXPECT_EQ(kLoopOnHold, held->lineAppearance.Get().state);
    EXPECT_EQ(1u, Taken<Msg::CHeldEvent>().size());

    Msg::CEndSessionRequest end;
    end.connectionId = established->connectionId;
    Send(end);
    EXPECT_EQ(0, sipp.Wait(static_cast<int>(std::chrono::milliseconds(kLoopLimit).count()))) << sipp.Log();

    capture.Stop();
    // The re-INVITEs that reached sipp, the 491 it sent, and when.
    std::vector<double> reinvites;
    double glare = -1;
    for (const auto& message : capture.Messages()) {
        if (message.destinationPort == sipp.Port() && message.text.rfind("INVITE ", 0) == 0)
            reinvites.push_back(message.time);
        if (message.sourcePort == sipp.Port() && message.text.rfind("SIP/2.0 491", 0) == 0)
            glare = message.time;
    }
    ASSERT_EQ(2u, reinvites.size()) << capture.Problems() << sipp.Log();
    ASSERT_GE(glare, reinvites[0]);
    EXPECT_GE(reinvites[1], glare);
    EXPECT_LT(reinvites[1] - glare, kMidCallIncomingBackOffMax + kMidCallSlack);
}

} // namespace
