// The SIP adaptor's call and line operations against the user agent running
// on loopback in peer-to-peer mode: what the far end (a plain UDP socket or
// a scripted answering peer) receives, and the results the line manager's
// refusals turn into.
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "AdaptorTestConfiguration.h"
#include "SipSignalFakes.h"
#include "adaptor/signal/zhsip/ContentTypes.h"
#include "testing/LogCapture.h"
#include "testing/SipUdpUasPeer.h"
#include "testing/WaitUntil.h"
#include "media/AudioFormat.h"
#include "media/MediaSession.h"
#include "message/SignalManagerEvents.h"
#include "sipua/linemgr/tests/UserAgentLoopback.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The adaptor id is the line set's user agent index of the loopback run.
constexpr int32_t kCallsAdaptorId = 0;
constexpr int32_t kReservationTimer = 30;

class CCallsAdaptor : public CZHSIPAdaptor {
public:
    using CZHSIPAdaptor::CZHSIPAdaptor;
    using CZHSIPAdaptor::PendingLineReservations;
};

// A session with one PCMU audio connection on a loopback port.
void AddPcmuAudio(Utils::CMediaSession& session)
{
    Utils::CAudioConnection audio;
    audio.localAddress = Utils::CHostAddress(L"127.0.0.1", 40000);
    audio.protocol = Utils::MEDIA_PROTOCOL_RTP;
    audio.state.txState = Utils::MEDIA_STATE_ACTIVE;
    audio.state.rxState = Utils::MEDIA_STATE_ACTIVE;
    Utils::CAudioFormat pcmu(0, 5, 8000, 2, 160, 1);
    audio.rxCapabilities.AddFormat(&pcmu);
    session.AddConnection(audio);
}

// The value of a header line of a SIP message, empty when absent.
std::string HeaderOf(const std::string& message, const std::string& name)
{
    const size_t at = message.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + name.size() + 4;
    return message.substr(from, message.find("\r\n", from) - from);
}

std::string RequestLineOf(const std::string& message)
{
    return message.substr(0, message.find("\r\n"));
}

class AdaptorCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareProcessConfiguration();
        std::string error;
        ASSERT_TRUE(m_agent.Start(error)) << error;
        ASSERT_TRUE(m_agent.AddLineSet(error)) << error;
        // The far end stands in for the server: peer-to-peer provisioning
        // sends every request straight to it.
        CUserRecord& user = *adaptor.GetUserRecord();
        user.peerToPeer = true;
        user.sipPrefix = L"sip:";
        user.lineSetName = UALoopback::kLineSetName;
        user.lineSetNameA = UALoopback::kLineSetName;
        user.serverAddress = Utils::CHostAddress(L"127.0.0.1", static_cast<uint16_t>(farEnd.Port()));
        user.userName = Utils::CStringW(L"sip:agent@") + user.serverAddress.ToString();
        user.displayName = L"Agent";
        user.displayNameA = "Agent";
        user.configuration.lineReservationTimer = kReservationTimer;
        AddPcmuAudio(audio);
    }
    void TearDown() override { m_agent.Stop(); }

    // The next request the far end receives, or empty.
    std::string NextRequest(int milliseconds = 3000)
    {
        for (std::string message = farEnd.Receive(milliseconds); !message.empty();
             message = farEnd.Receive(milliseconds))
            if (UALoopback::StatusOf(message) == 0)
                return message;
        return std::string();
    }

    // A call of the operation from a line it reserves.
    int32_t StartCall(const wchar_t* remoteUser, int32_t lineId, const wchar_t* headers = L"")
    {
        return adaptor.StartCallSession(remoteUser, lineId, 64, &audio, false, -1, 0, 0, false, headers, L"", 0);
    }

    UALoopback::CUserAgentRun m_agent{2};
    UALoopback::CUdpSipSocket farEnd;
    CFakeSignalObserver observer;
    CFakeSignalHelper helper;
    CCallsAdaptor adaptor{&observer, &helper, kCallsAdaptorId};
    Utils::CMediaSession audio;
};

TEST_F(AdaptorCalls, DigitsCallTheServerWithTheCallsOwnRequestTexts)
{
    const int32_t lineId = adaptor.StartSession(false);
    ASSERT_GT(lineId, 0);
    ASSERT_EQ(StartCall(L"1234", lineId, L"X-Call-Text=own"), 0);

    const std::string invite = NextRequest();
    const std::string server = "127.0.0.1:" + std::to_string(farEnd.Port());
    EXPECT_EQ(RequestLineOf(invite), "INVITE sip:1234@" + server + " SIP/2.0");
    EXPECT_EQ(HeaderOf(invite, "X-Call-Text"), "own") << invite;
    EXPECT_NE(invite.find("m=audio 40000 RTP/AVP 0"), std::string::npos) << invite;
}

TEST_F(AdaptorCalls, CallWithoutAddressOrMediaSendsNothing)
{
    const int32_t lineId = adaptor.StartSession(false);
    Utils::CMediaSession noMedia;
    EXPECT_EQ(StartCall(L"", lineId), 1);
    EXPECT_EQ(adaptor.StartCallSession(L"1234", lineId, 64, &noMedia, false, -1, 0, 0, false, L"", L"", 0), 1);
    EXPECT_EQ(adaptor.StartCallSession(L"1234", lineId, 64, nullptr, false, -1, 0, 0, false, L"", L"", 0), 1);
    EXPECT_TRUE(farEnd.Receive(300).empty());
}

TEST_F(AdaptorCalls, ReservedLineAppearanceIdentityIsReusedByTheCall)
{
    // The requesting session is a line of its own.
    const int32_t requestingSession = adaptor.StartSession(false);
    ASSERT_GT(requestingSession, 0);
    helper.userAccount = L"sip:agent@account.example.com";
    EXPECT_EQ(adaptor.ReserveLineAppearance(-1, L"", requestingSession, -1, L"", L""), 1);
    EXPECT_EQ(adaptor.PendingLineReservations().GetCount(), 0u) << "a negative appearance records nothing";

    ASSERT_EQ(adaptor.ReserveLineAppearance(3, L"sip:owner", requestingSession, -1, L"", L""), 0);
    NextRequest();
    ASSERT_EQ(
        adaptor.ReserveLineAppearance(5, L"sip:owner@pbx.example.com", requestingSession, -1, L"X-Reserved=yes", L""),
        0);
    const std::string reserving = NextRequest();
    ASSERT_EQ(adaptor.PendingLineReservations().GetCount(), 1u) << "the second reservation replaces the first";
    CReservingSessionInformation* reservation =
        adaptor.PendingLineReservations().FindByRequestingSession(requestingSession);
    ASSERT_NE(reservation, nullptr);
    EXPECT_EQ(reservation->lineAppearanceId, 5);
    EXPECT_EQ(reservation->ownerUser, Utils::CStringW(L"owner"));
    EXPECT_EQ(reservation->ownerDomain, Utils::CStringW(L"pbx.example.com"));

    EXPECT_NE(RequestLineOf(reserving).find(";qelto-zq-fnu=off-hook"), std::string::npos) << reserving;
    EXPECT_EQ(HeaderOf(reserving, "Expires"), std::to_string(kReservationTimer)) << reserving;
    const std::string contact = HeaderOf(reserving, "Contact");
    EXPECT_NE(contact.find("+qelto-zq-line=5"), std::string::npos) << contact;
    EXPECT_NE(contact.find("uri-user=owner"), std::string::npos) << contact;
    EXPECT_NE(contact.find("uri-domain=pbx.example.com"), std::string::npos) << contact;

    // The reservation's ringing indication would give it the dialog's
    // identity; the call of the requesting session continues that dialog.
    reservation->callId = L"reserved-call-id";
    reservation->fromTag = L"reserved-tag";
    ASSERT_EQ(StartCall(L"1234", requestingSession, L"X-Call-Text=own"), 0);
    const std::string invite = NextRequest();
    EXPECT_EQ(UALoopback::CallIdOf(invite), "reserved-call-id") << invite;
    EXPECT_NE(HeaderOf(invite, "From").find(";tag=reserved-tag"), std::string::npos) << invite;
    EXPECT_NE(HeaderOf(invite, "Contact").find("+qelto-zq-line=5"), std::string::npos) << invite;
    EXPECT_EQ(HeaderOf(invite, "X-Reserved"), "yes") << "the reservation's request texts";
    EXPECT_EQ(HeaderOf(invite, "X-Call-Text"), "") << "not the call's own";
    EXPECT_EQ(adaptor.PendingLineReservations().GetCount(), 1u) << "the reservation stays";
}

TEST_F(AdaptorCalls, OwnerWithoutHostTakesTheAccountsDomain)
{
    helper.userAccount = L"sip:agent@account.example.com";
    ASSERT_EQ(adaptor.ReserveLineAppearance(2, L"sip:owner", 41, 10, L"", L""), 0);
    const std::string reserving = NextRequest();
    EXPECT_NE(HeaderOf(reserving, "Contact").find("uri-domain=account.example.com"), std::string::npos) << reserving;
    EXPECT_EQ(HeaderOf(reserving, "Expires"), "10");
}

TEST_F(AdaptorCalls, CancellingReservationsEndsTheReservationLineOnly)
{
    LogCapture log;
    EXPECT_EQ(adaptor.CancelLineReservation(42), 0);
    EXPECT_TRUE(log.Contains("After CancelLineReservation: Pending Line Reservations:"));

    ASSERT_EQ(adaptor.ReserveLineAppearance(1, L"", 42, -1, L"", L""), 0);
    NextRequest();
    EXPECT_EQ(adaptor.CancelLineReservation(42), 0);
    EXPECT_EQ(adaptor.PendingLineReservations().GetCount(), 0u);
}

TEST_F(AdaptorCalls, LineManagerRefusalsBecomeTheOperationsResults)
{
    constexpr int32_t kUnknownLine = 99;
    const int32_t idleLine = adaptor.StartSession(false);
    ASSERT_GT(idleLine, 0);
    int32_t cseq = 0;
    struct SRow {
        const char* name;
        std::function<int32_t()> call;
        int32_t expected;
    } const rows[] = {
        {"ending a line the line manager does not know", [&] { return adaptor.EndSession(kUnknownLine, false); }, 0},
        {"hold of a line not in a call", [&] { return adaptor.CallHold(idleLine, 64, &audio, false, 1, L"", L""); },
         54},
        {"resume of a line not in a call", [&] { return adaptor.CallUnhold(idleLine, 64, &audio, false, L"", L""); },
         54},
        {"hold of an unknown line", [&] { return adaptor.CallHold(kUnknownLine, 64, &audio, false, 1, L"", L""); }, 1},
        {"hold without media", [&] { return adaptor.CallHold(idleLine, 64, nullptr, false, 1, L"", L""); }, 1},
        {"INFO on an unknown line",
         [&] { return adaptor.SendData(kUnknownLine, L"1", eINFO_CONTENT_DTMF_RELAY, cseq); }, 23},
        {"INFO on a line not in a call",
         [&] { return adaptor.SendData(idleLine, L"1", eINFO_CONTENT_DTMF_RELAY, cseq); }, 54},
        {"INFO of an unsupported content kind",
         [&] { return adaptor.SendData(idleLine, L"1", eINFO_CONTENT_OTHER, cseq); }, 1},
        {"attended transfer between unknown lines",
         [&] { return adaptor.AttendedTransfer(kUnknownLine, kUnknownLine + 1, false); }, 1},
        {"transfer accepted without media",
         [&] { return adaptor.AcceptUnattendedTransfer(L"bob", idleLine, kUnknownLine, 64, nullptr, -1, L"", L""); },
         -1},
        {"feature call naming an unknown dialog",
         [&] { return adaptor.InvokeZTLFeature(L"sip:feature@127.0.0.1", kUnknownLine); }, -1},
    };
    for (const SRow& row : rows)
        EXPECT_EQ(row.call(), row.expected) << row.name;
}

TEST_F(AdaptorCalls, ClearingAnAppearanceSendsOnHookUnlessTheLinkIsDown)
{
    // The on-hook request goes through the line set's proxy: the far end.
    const std::string server = "127.0.0.1:" + std::to_string(farEnd.Port());
    ASSERT_TRUE(ZHSIP::IsSuccess(
        LineMgr_SetDefaultProxy(UALoopback::kLineSetName, "loopback", server.c_str(), kCallsAdaptorId)));
    EXPECT_EQ(adaptor.ClearLineAppearance(4, L""), 0);
    const std::string onHook = NextRequest();
    EXPECT_EQ(RequestLineOf(onHook), "INVITE sip:agent@" + server + ";qelto-zq-fnu=on-hook SIP/2.0");

    Msg::CSignalFastResponseEvent timeout;
    timeout.targetId = kCallsAdaptorId;
    adaptor.ProcessFastResponseEvent(timeout);
    ASSERT_TRUE(adaptor.IsNetworkErrorDetected());
    const int32_t before = adaptor.StartSession(false);
    EXPECT_EQ(adaptor.ClearLineAppearance(4, L""), 64);
    EXPECT_EQ(adaptor.StartSession(false), before + 1) << "no line was reserved";
    // Only repeats of the first request may still arrive.
    for (std::string message = farEnd.Receive(300); !message.empty(); message = farEnd.Receive(300))
        EXPECT_EQ(UALoopback::CallIdOf(message), UALoopback::CallIdOf(onHook));
}

TEST_F(AdaptorCalls, FeatureCallKeepsTheAgentPasswordOutOfTheLog)
{
    const std::string server = "127.0.0.1:" + std::to_string(farEnd.Port());
    const std::wstring uri = L"sip:login@" + std::wstring(server.begin(), server.end()) +
                             L";qelto-zq-agent-password=Pw-7781;qelto-zq-fnu=login";
    LogCapture log;
    EXPECT_GT(adaptor.InvokeZTLFeature(uri.c_str(), -1), 0);
    const std::string invite = NextRequest();
    EXPECT_NE(RequestLineOf(invite).find("qelto-zq-agent-password=Pw-7781"), std::string::npos) << invite;
    EXPECT_TRUE(log.Contains("InvokeZTLFeature(feature URI= sip:login@" + server + ";)."));
    EXPECT_FALSE(log.Contains("Pw-7781")) << log.Text();
}

TEST_F(AdaptorCalls, FeatureCallNamesTheDialogOfItsTargetLine)
{
    const int32_t lineId = adaptor.StartSession(false);
    ASSERT_EQ(StartCall(L"1234", lineId), 0);
    const std::string call = NextRequest();
    const std::string callTag = HeaderOf(call, "From").substr(HeaderOf(call, "From").find(";tag=") + 5);

    const std::string server = "127.0.0.1:" + std::to_string(farEnd.Port());
    const std::wstring uri = L"feature@" + std::wstring(server.begin(), server.end());
    const int32_t featureLine = adaptor.InvokeZTLFeature(uri.c_str(), lineId);
    ASSERT_GT(featureLine, lineId);
    std::string feature = NextRequest();
    while (!feature.empty() && feature.rfind("INVITE sip:feature@", 0) != 0)
        feature = NextRequest(); // retransmissions of the first INVITE
    EXPECT_EQ(RequestLineOf(feature), "INVITE sip:feature@" + server + " SIP/2.0");
    EXPECT_EQ(HeaderOf(feature, "Target-Dialog"), UALoopback::CallIdOf(call) + ";local-tag=" + callTag + ";remote-tag=")
        << feature;
}

TEST_F(AdaptorCalls, InfoBodyIsNeitherPrintedNorLogged)
{
    LogCapture log;
    int32_t cseq = 0;
    ::testing::internal::CaptureStdout();
    adaptor.SendData(7, L"Signal=4711-Keyed-Wren\nDuration=160", eINFO_CONTENT_DTMF_RELAY, cseq);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("4711-Keyed-Wren"), std::string::npos) << printed;
    EXPECT_FALSE(log.Contains("4711-Keyed-Wren")) << log.Text();
    EXPECT_TRUE(log.Contains("application/dtmf-relay"));
}

// A blind transfer's target is completed as the call's own request URI
// is: a bare number takes the server's host; an address with a host or a
// tokenised one stays as given.
TEST_F(AdaptorCalls, BlindTransferTargetWithoutHostTakesTheServers)
{
    const int32_t lineId = adaptor.StartSession(false);
    const std::string farEndUser = "bob@127.0.0.1:" + std::to_string(farEnd.Port());
    ASSERT_EQ(StartCall(std::wstring(farEndUser.begin(), farEndUser.end()).c_str(), lineId), 0);
    const std::string invite = NextRequest();
    ASSERT_FALSE(invite.empty());
    // The far end answers; the answer goes to the port the Via names.
    const std::string via = HeaderOf(invite, "Via");
    const int uaPort = std::atoi(via.c_str() + via.rfind(':') + 1);
    const std::string sdp =
        "v=0\r\no=- 7 7 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 4000 RTP/AVP 0\r\n";
    const std::string answer =
        "SIP/2.0 200 OK\r\nVia: " + via + "\r\nFrom: " + HeaderOf(invite, "From") +
        "\r\nTo: " + HeaderOf(invite, "To") + ";tag=far\r\nCall-ID: " + UALoopback::CallIdOf(invite) +
        "\r\nCSeq: " + HeaderOf(invite, "CSeq") + "\r\nContact: <sip:" + farEndUser +
        ">\r\nContent-Type: application/sdp\r\nContent-Length: " + std::to_string(sdp.size()) + "\r\n\r\n" + sdp;
    ASSERT_TRUE(farEnd.Send(answer, uaPort));
    ASSERT_EQ(RequestLineOf(NextRequest()).rfind("ACK ", 0), 0u);

    const std::string server = "127.0.0.1:" + std::to_string(farEnd.Port());
    const struct {
        const wchar_t* target;
        std::string referTo;
    } rows[] = {
        {L"2000", "<sip:2000@" + server + ">"},
        {L"sip:2001", "<sip:2001@" + server + ">"},
        {L"2002@pbx.example.com", "<sip:2002@pbx.example.com>"},
        {L"sip:2003@127.0.0.1;token=abc", "<sip:2003@127.0.0.1;token=abc>"},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(adaptor.UnattendedTransfer(lineId, row.target), 0);
        const std::string refer = NextRequest();
        EXPECT_EQ(RequestLineOf(refer).rfind("REFER ", 0), 0u) << refer;
        EXPECT_EQ(HeaderOf(refer, "Refer-To"), row.referTo) << refer;
    }
}

TEST_F(AdaptorCalls, CallAnsweredByTheFarEndAndEnded)
{
    TestPeers::CSipUdpUasPeer peer;
    const std::string head = "\n{via}\nFrom: {from}\nTo: {to};tag=b1\nCall-ID: {call_id}\nCSeq: {cseq}\n";
    peer.Expect("INVITE");
    peer.Reply("INVITE", "SIP/2.0 180 Ringing" + head);
    peer.Reply("INVITE", "SIP/2.0 200 OK" + head +
                             "Contact: <{contact}>\nContent-Type: application/sdp\n\nv=0\no=- 7 7 IN IP4 127.0.0.1\n"
                             "s=-\nc=IN IP4 127.0.0.1\nt=0 0\nm=audio 4000 RTP/AVP 0\n");
    peer.Expect("ACK");
    peer.Expect("BYE");
    peer.Reply("BYE", "SIP/2.0 200 OK" + head);
    std::string error;
    ASSERT_TRUE(peer.Start(error)) << error;

    const int32_t lineId = adaptor.StartSession(false);
    const std::string bob = "bob@127.0.0.1:" + std::to_string(peer.Port());
    ASSERT_EQ(StartCall(std::wstring(bob.begin(), bob.end()).c_str(), lineId), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return peer.Log().find("REQUEST ACK ") != std::string::npos; }))
        << peer.Log();
    EXPECT_EQ(adaptor.EndSession(lineId, false), 0);
    ASSERT_TRUE(peer.Finish()) << peer.Log();

    std::vector<std::string> methods;
    for (const TestPeers::SUasRequest& request : peer.Requests())
        methods.push_back(request.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"INVITE", "ACK", "BYE"})) << peer.Log();
}

} // namespace
