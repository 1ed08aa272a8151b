// The UA event handler behind the started user agent on loopback, as the SIP
// adaptor wires it: an event listener hands it the line set's events and
// its calls go to the process's line manager. An INVITE's offer comes back
// through the media records and the session bandwidth, and the body of an
// INFO in the answered call through the attachment walk; requests arrive
// from a plain UDP socket.
#include "adaptor/signal/zhsip/tests/UAEventHandlerTesting.h"
#include "sipua/linemgr/tests/UserAgentLoopback.h"

#include "core/base/TextConversion.h"
#include "testing/WaitUntil.h"
#include "message/SignalRequestEvents.h"
#include "message/SignalSessionEvents.h"
#include "sipua/events/AppEventListener.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace {

// The user agent instance of the tests' line set, and so the handler's
// signaling manager.
constexpr int32_t kLoopbackInstance = 0;

// The observer of a handler that runs on the listener's thread.
class CLockedEventObserver : public CRecordingEventObserver {
public:
    void OnSipSignalEvent(Msg::CSignalBaseEvent& event) override
    {
        std::lock_guard<std::mutex> hold(lock);
        CRecordingEventObserver::OnSipSignalEvent(event);
    }
    // The first event of the class handed over so far, or null.
    template <class Event>
    Event* Find()
    {
        std::lock_guard<std::mutex> hold(lock);
        for (const auto& event : events) {
            if (auto* found = dynamic_cast<Event*>(event.get()))
                return found;
        }
        return nullptr;
    }

    std::mutex lock;
};

// A request to the line set from the UDP socket, in the dialog of the To
// tag when one is given, with a body when one is given.
std::string LoopbackRequest(const std::string& method, const std::string& callId, int cseq,
                            const std::string& toTag = "", const std::string& contentType = "",
                            const std::string& body = "")
{
    std::string request =
        UALoopback::WithVia(UALoopback::Request(method, UALoopback::kLineSetName, callId, "", "", toTag), "UDP",
                            "z9hG4bK-" + method + callId);
    request.replace(request.find("CSeq: 1 "), 8, "CSeq: " + std::to_string(cseq) + " ");
    if (!body.empty()) {
        request.replace(request.find("Content-Length: 0\r\n"), 19,
                        "Content-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n");
    }
    return request + body;
}

// The offer of a caller on the media port: PCMU, PCMA and telephone events
// at 64 kbit/s for the session.
std::string LoopbackOffer(int mediaPort)
{
    return "v=0\r\no=peer 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nb=AS:64\r\nt=0 0\r\n"
           "m=audio " +
           std::to_string(mediaPort) +
           " RTP/AVP 0 8 101\r\n"
           "a=rtpmap:0 PCMU/8000\r\na=rtpmap:8 PCMA/8000\r\na=rtpmap:101 telephone-event/8000\r\n";
}

// The tag of the To header of a response.
std::string ToTagOf(const std::string& response)
{
    const size_t to = response.find("\r\nTo: ");
    const size_t tag = to == std::string::npos ? to : response.find(";tag=", to);
    if (tag == std::string::npos)
        return std::string();
    return response.substr(tag + 5, response.find_first_of(";\r", tag + 5) - tag - 5);
}

class UAEventHandlerLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_agent.Start(error)) << error;
        ASSERT_TRUE(m_agent.AddLineSet(error)) << error;
        const int32_t type = UALoopback::CUserAgentRun::kEventType;
        ASSERT_EQ(m_listener.RegisterHandler(kLoopbackInstance, &type, 1, &m_handler), 1);
        ASSERT_EQ(m_listener.Start(), 1);
    }

    void TearDown() override
    {
        m_listener.Stop();
        m_agent.Stop();
    }

    // The first event of the class, once it came within the wait's bound.
    template <class Event>
    Event* WaitForEvent()
    {
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return m_observer.Find<Event>() != nullptr; }));
        return m_observer.Find<Event>();
    }

    // The next final response the socket receives within 5 s each.
    std::string FinalResponse()
    {
        for (;;) {
            const std::string response = m_peer.Receive(5000);
            if (response.empty() || UALoopback::StatusOf(response) >= 200)
                return response;
        }
    }

    UALoopback::CUserAgentRun m_agent;
    CLockedEventObserver m_observer;
    CFakeUAAdaptorHelper m_adaptorHelper;
    CUAEventHandler m_handler{&m_observer, &m_adaptorHelper, kLoopbackInstance};
    CAppEventListener m_listener;
    UALoopback::CUdpSipSocket m_peer;
};

TEST_F(UAEventHandlerLoopbackTest, InviteOfferAndInfoBodyComeThroughTheLineManager)
{
    const int mediaPort = TestPeers::FreePort(SOCK_DGRAM);
    ASSERT_TRUE(m_peer.Send(LoopbackRequest("INVITE", "call-1", 1, "", "application/sdp", LoopbackOffer(mediaPort)),
                            m_agent.Port()));
    auto* call = WaitForEvent<Msg::CSignalIncomingCallEvent>();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->targetId, kLoopbackInstance);
    EXPECT_EQ(Utils::WideToUtf8(call->lineSetName).GetString(), std::string(UALoopback::kLineSetName));
    ASSERT_GT(call->lineNumber, 0);
    EXPECT_EQ(call->sessionMaxBitRate, 64);
    ASSERT_EQ(call->GetConnections().GetCount(), 1u);
    const Utils::CBaseMediaConnection* audio = call->GetAudioConnection();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->remoteAddress.GetPort(), mediaPort);

    // Answered, acknowledged, then an INFO with a UTF-8 text in the call.
    UALoopback::SPcmuAudio answer;
    ASSERT_EQ(LineMgr_LineAnswer(UALoopback::kLineSetName, call->lineNumber, "Agent", &answer.stream, 1, nullptr, -1, 0,
                                 nullptr, -2),
              ZHSIP::kSuccessCode);
    const std::string ok = FinalResponse();
    ASSERT_EQ(UALoopback::StatusOf(ok), 200) << ok;
    const std::string toTag = ToTagOf(ok);
    ASSERT_FALSE(toTag.empty()) << ok;
    ASSERT_TRUE(m_peer.Send(LoopbackRequest("ACK", "call-1", 1, toTag), m_agent.Port()));
    const std::string text = "Gr\xc3\xbc\xc3\x9f"
                             "e";
    ASSERT_TRUE(
        m_peer.Send(LoopbackRequest("INFO", "call-1", 2, toTag, "text/plain;charset=UTF-8", text), m_agent.Port()));
    auto* info = WaitForEvent<Msg::CSignalRemoteInfoEvent>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->lineNumber, call->lineNumber);
    EXPECT_EQ(Utils::WideToUtf8(info->body).GetString(), text);
    EXPECT_EQ(info->contentType, 1);
}

} // namespace
