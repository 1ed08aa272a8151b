// The SIP capture: everything sent to the captured port before its stop is
// in what it reads back, however late tshark writes its file out, and read
// as SIP whatever ports it passed between.
#include "testing/SipCapture.h"
#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A datagram from the socket to 127.0.0.1 at the port; true once sent whole.
bool SendTo(int socket, int port, const std::string& datagram)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return sendto(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address) ==
           static_cast<ssize_t>(datagram.size());
}

TEST(SipCapture, HoldsEveryMessageSentBeforeItsStop)
{
    int port = 0;
    const int receiver = TestPeers::BindLoopback(SOCK_DGRAM, 0, &port);
    ASSERT_GE(receiver, 0);
    TestPeers::CSipCapture capture;
    std::string error;
    if (!capture.Start(port, error)) {
        close(receiver);
        QELTO_PEER_MISSING() << error;
    }
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    constexpr int kSent = 20;
    for (int i = 0; i < kSent; ++i) {
        const std::string options = "OPTIONS sip:probe@127.0.0.1:" + std::to_string(port) +
                                    " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK-" + std::to_string(i) +
                                    "\r\nMax-Forwards: 70\r\nFrom: <sip:a@127.0.0.1>;tag=1\r\nTo: "
                                    "<sip:probe@127.0.0.1>\r\nCall-ID: capture-" +
                                    std::to_string(i) + "\r\nCSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n";
        ASSERT_TRUE(SendTo(sender, port, options));
    }
    capture.Stop();
    close(sender);
    close(receiver);

    const auto messages = capture.Messages();
    ASSERT_EQ(messages.size(), static_cast<size_t>(kSent)) << capture.Problems();
    EXPECT_NE(messages.back().text.find("Call-ID: capture-" + std::to_string(kSent - 1) + "\r\n"), std::string::npos)
        << messages.back().text;
}

// A call's INVITE and its 200, each with an SDP body, between the captured
// port and a port that tshark gives to another protocol (rtpproxy, a packet
// mirror), whose dissector would read them as malformed packets of its own.
TEST(SipCapture, ReadsMessagesAsSipOnPortsOfOtherProtocols)
{
    const std::string sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                            "m=audio 40000 RTP/AVP 0\r\na=sendrecv\r\n";
    const std::string headers = "Via: SIP/2.0/UDP 127.0.0.1;branch=z9hG4bK-other\r\nFrom: <sip:a@127.0.0.1>;tag=1\r\n"
                                "To: <sip:b@127.0.0.1>\r\nCall-ID: other-port\r\nCSeq: 1 INVITE\r\n"
                                "Contact: <sip:a@127.0.0.1>\r\nContent-Type: application/sdp\r\nContent-Length: " +
                                std::to_string(sdp.size()) + "\r\n\r\n" + sdp;
    const std::string invite = "INVITE sip:b@127.0.0.1 SIP/2.0\r\nMax-Forwards: 70\r\n" + headers;
    const std::string ok = "SIP/2.0 200 OK\r\n" + headers;
    for (const int otherPort : {22222, 30030}) {
        SCOPED_TRACE(otherPort);
        int port = 0;
        const int captured = TestPeers::BindLoopback(SOCK_DGRAM, 0, &port);
        const int other = TestPeers::BindLoopback(SOCK_DGRAM, otherPort, nullptr);
        TestPeers::CSipCapture capture;
        std::string error;
        const bool started = captured >= 0 && other >= 0 && capture.Start(port, error);
        if (started) {
            EXPECT_TRUE(SendTo(other, port, invite));
            EXPECT_TRUE(SendTo(captured, otherPort, ok));
            capture.Stop();
        }
        for (const int socket : {captured, other})
            if (socket >= 0)
                close(socket);
        ASSERT_TRUE(captured >= 0 && other >= 0) << "a port is taken";
        if (!started)
            QELTO_PEER_MISSING() << error;

        EXPECT_EQ(capture.Problems(), "");
        const std::vector<TestPeers::CSipCapture::SMessage> messages = capture.Messages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].sourcePort, otherPort);
        EXPECT_EQ(messages[0].text.rfind("INVITE ", 0), 0u) << messages[0].text;
        EXPECT_EQ(messages[1].destinationPort, otherPort);
        EXPECT_EQ(messages[1].text.rfind("SIP/2.0 200 OK", 0), 0u) << messages[1].text;
    }
}

} // namespace
