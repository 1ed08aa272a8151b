// The SIP capture: everything sent to the captured port before its stop is
// in what it reads back, however late tshark writes its file out.
#include "core/testing/SipCapture.h"
#include "core/testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

TEST(SipCapture, HoldsEveryMessageSentBeforeItsStop)
{
    // Filled in by the bind below and then used by both the capture and the sender, so the bind
    // has to come first. The test never reads from the bound socket; what arrived is judged from
    // the capture alone.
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
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    constexpr int kSent = 20;
    for (int i = 0; i < kSent; ++i) {
        // The loop number goes into the branch and the Call-ID, 0 to 19, so no two requests are
        // alike and the last one can be recognised.
        const std::string options = "OPTIONS sip:probe@127.0.0.1:" + std::to_string(port) +
                                    " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK-" + std::to_string(i) +
                                    "\r\nMax-Forwards: 70\r\nFrom: <sip:a@127.0.0.1>;tag=1\r\nTo: "
                                    "<sip:probe@127.0.0.1>\r\nCall-ID: capture-" +
                                    std::to_string(i) + "\r\nCSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n";
        ASSERT_EQ(
            sendto(sender, options.data(), options.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address),
            static_cast<ssize_t>(options.size()));
    }
    // Stop follows the last send with no pause, because the newest messages are the ones a late
    // write would lose. A delay here would hide that loss.
    capture.Stop();
    close(sender);
    close(receiver);

    const auto messages = capture.Messages();
    ASSERT_EQ(messages.size(), static_cast<size_t>(kSent)) << capture.Problems();
    // With 20 messages sent, the last must carry "capture-19"; the count alone would not show
    // which message came last.
    EXPECT_NE(messages.back().text.find("Call-ID: capture-" + std::to_string(kSent - 1) + "\r\n"), std::string::npos)
        << messages.back().text;
}

} // namespace
