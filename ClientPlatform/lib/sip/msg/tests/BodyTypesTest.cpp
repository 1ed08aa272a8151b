// Without the session description registered (this program never registers
// it), SDP bytes are kept as unknown content under their name and written
// back as received.
#include "sip/msg/BodyTypes.h"
#include "sip/msg/Content.h"
#include "sip/testing/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

const std::string kSdp = "v=0\r\no=- 1 1 IN IP4 h\r\ns=-\r\nt=0 0\r\n";

// `contentType` must be empty or a whole header line with its line end, since Content-Length
// follows directly. The length is taken from kSdp, so header and body agree.
std::string invite(const std::string& contentType) {
    return "INVITE sip:a@h SIP/2.0\r\nVia: SIP/2.0/UDP h;branch=z9hG4bK1\r\n"
           "From: <sip:b@h>;tag=1\r\nTo: <sip:a@h>\r\nCall-ID: c1\r\nCSeq: 1 INVITE\r\n" +
           contentType + "Content-Length: " + std::to_string(kSdp.size()) + "\r\n\r\n" + kSdp;
}

TEST(BodyTypesTest, UnregisteredSdpStaysUnknownContent) {
    // The rest of the test holds only while no SDP type is registered, so it stops here otherwise.
    ASSERT_EQ(FindBodyType(ContentType(ContentType::SDP)), nullptr);
    // The second pass sends no Content-Type, and the body must still be kept under the name `sdp`.
    for (const std::string& contentType : {std::string("Content-Type: application/sdp\r\n"), std::string()}) {
        Message message;
        const std::string text = invite(contentType);
        ASSERT_EQ(parseExact(message, text), SIP_COMPLETE) << text;
        EXPECT_EQ(message->getOtherContent(ContentType::SDP), nullptr);
        const auto* body = message->getUnknownContent();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(std::string(body->getContentBuffer(), static_cast<size_t>(body->getContentLength())), kSdp);
        EXPECT_EQ(std::string(body->getContentTypeName().getText()), "sdp");
        const std::string again = built(message);
        // The body comes last in the message, so the final kSdp.size() characters must be the
        // received bytes.
        EXPECT_EQ(again.substr(again.size() - kSdp.size()), kSdp);
        // The header line is expected back only where it was sent; the other pass makes no claim
        // about it.
        if (!contentType.empty()) {
            EXPECT_NE(again.find("Content-Type: application/sdp\r\n"), std::string::npos) << again;
        }
    }
}

} // namespace
}}} // namespace com::qelto::sip
