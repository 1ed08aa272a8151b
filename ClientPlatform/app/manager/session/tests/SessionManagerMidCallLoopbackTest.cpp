// Mid-call operations end to end on loopback (see SessionLoopbackFixture.h):
// DTMF in a call with baresip, and a hold that meets glare at a scripted
// far end (sipp) and is sent again after the back-off of the call's
// direction.
#include "manager/session/tests/SessionLoopbackFixture.h"
#include "manager/session/tests/SippScenario.h"
#include "manager/message/TimerManager.h"

#include "testing/RequirePeer.h"
#include "testing/SipCapture.h"
#include "testing/SippPeer.h"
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

// The back-off of a hold that met glare, in seconds: below 2 on a call the
// far end made, 2.1 to 4 on one this side made (the bus's timers count in
// passes of 100 ms, so one may come up to a pass early). Allowance for the
// round trips and a slow (sanitised) build.
constexpr double kMidCallIncomingBackOffMax = 2.0;
constexpr double kMidCallOutgoingBackOffMin = 2.1 - CTimerManager::PASS_MS / 1000.0;
constexpr double kMidCallOutgoingBackOffMax = 4.0;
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
    TestPeers::CSipCapture capture;
    if (!StartPeersCapturingCarol(capture, error))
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

// The far end of the glare tests, sipp, answers the hold's re-INVITE with
// 491, then the repeated re-INVITE with 200 (receive only), and the BYE
// that ends the call. Before that the call is set up: sipp calls alice
// through kamailio (and is answered at once; its ACK comes late, so that
// the hold meets the answer's transaction first), or alice calls sipp, which
// registered with kamailio as dora first.
const char kGlareScenarioStart[] = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="hold glare">
)";
const char kGlareCallingAlice[] = R"(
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
  <pause milliseconds="300"/>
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
)";
const char kGlareCalledByAlice[] = R"(
  <recv request="INVITE"/>
  <send>
    <![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:];tag=[pid]SIPpTag01[call_number]
[last_Call-ID:]
[last_CSeq:]
[last_Record-Route:]
Contact: <sip:dora@127.0.0.1:[local_port]>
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
  <recv request="ACK"/>
)";
const char kGlareHoldAndEnd[] = R"(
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
// dora's password with kamailio.
const char kGlareDoraPassword[] = "dora-pw-4";

class SessionManagerGlareLoopback : public SessionManagerMidCallLoopback {
protected:
    // A call between alice and sipp, made by sipp (`incoming`) or by alice,
    // is held from the bus; sipp answers the hold with glare, then accepts
    // it, and the call is ended from the bus. `backOff` gets the time from
    // sipp's 491 to the repeated re-INVITE, in seconds (it stays as it was
    // when the call did not go so).
    void RunGlare(bool incoming, double& backOff)
    {
        std::string error;
        m_kamailio.AddSubscriber("dora", kGlareDoraPassword);
        if (!m_kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
        TestPeers::CSippPeer sipp;
        TestPeers::CSipCapture capture;
        const std::string kamailio = "127.0.0.1:" + std::to_string(m_kamailio.Port());
        if (!capture.Start(sipp.Port(), error))
            QELTO_PEER_MISSING() << error;
        if (!incoming) {
            if (!sipp.StartScenario(SippScenario("register.xml"), kamailio, error,
                                    {"-s", "dora", "-au", "dora", "-ap", kGlareDoraPassword}))
                QELTO_PEER_MISSING() << error;
            EXPECT_EQ(0, sipp.Wait(static_cast<int>(std::chrono::milliseconds(kLoopLimit).count()))) << sipp.Log();
        }
        StartAlice();
        if (HasFatalFailure())
            return;
        if (incoming)
            SetAutoAnswerMode(3);
        const std::string scenario =
            std::string(kGlareScenarioStart) + (incoming ? kGlareCallingAlice : kGlareCalledByAlice) + kGlareHoldAndEnd;
        if (!sipp.StartScenario(scenario, incoming ? kamailio : "", error))
            QELTO_PEER_MISSING() << error;
        if (!incoming) {
            Msg::CCreateSessionRequest create;
            create.remoteAddress = L"dora";
            Send(create);
        }

        const auto established = Await<Msg::CEstablishedEvent>();
        EXPECT_NE(nullptr, established) << sipp.Log() << m_kamailio.Log();
        if (!established)
            return;
        Msg::CHoldSessionRequest hold;
        hold.connectionId = established->connectionId;
        Send(hold);
        const auto held = Await<Msg::CHeldEvent>();
        EXPECT_NE(nullptr, held) << sipp.Log();
        if (!held)
            return;
        EXPECT_EQ(established->connectionId, held->connectionId);
        EXPECT_TRUE(held->lineAppearance.IsSet() && held->lineAppearance.Get().state == kLoopOnHold);
        EXPECT_EQ(1u, Taken<Msg::CHeldEvent>().size()) << "held once, when the repeated hold went through";

        Msg::CEndSessionRequest end;
        end.connectionId = established->connectionId;
        Send(end);
        EXPECT_EQ(0, sipp.Wait(static_cast<int>(std::chrono::milliseconds(kLoopLimit).count()))) << sipp.Log();

        capture.Stop();
        // The holds that reached sipp (re-INVITEs offering send-only
        // media: the first and its repetition), the 491 it sent, and when.
        std::vector<double> holds;
        double glare = -1;
        for (const auto& message : capture.Messages()) {
            if (message.destinationPort == sipp.Port() && message.text.rfind("INVITE ", 0) == 0 &&
                message.text.find("a=sendonly") != std::string::npos)
                holds.push_back(message.time);
            if (message.sourcePort == sipp.Port() && message.text.rfind("SIP/2.0 491", 0) == 0)
                glare = message.time;
        }
        ASSERT_EQ(2u, holds.size()) << capture.Messages().size() << " messages captured\n"
                                    << capture.Problems() << sipp.Log();
        if (glare >= holds[0])
            backOff = holds[1] - glare;
    }
};

// On a call the far end made, the repeated hold comes within 2 s of the
// glare (the far end owns the Call-ID and waits the longer back-off).
TEST_F(SessionManagerGlareLoopback, HoldMeetingGlareOnAnIncomingCallIsSentAgainWithinTwoSeconds)
{
    double backOff = -1;
    RunGlare(true, backOff);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_GE(backOff, 0.0);
    EXPECT_LT(backOff, kMidCallIncomingBackOffMax + kMidCallSlack);
}

// On a call alice made, the repeated hold waits 2.1 s at least and comes
// within 4 s.
TEST_F(SessionManagerGlareLoopback, HoldMeetingGlareOnAnOutgoingCallIsSentAgainAfterTheLongerBackOff)
{
    double backOff = -1;
    RunGlare(false, backOff);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_GE(backOff, 0.0);
    EXPECT_GE(backOff, kMidCallOutgoingBackOffMin);
    EXPECT_LT(backOff, kMidCallOutgoingBackOffMax + kMidCallSlack);
}

} // namespace
