// Texts copied into a message arena are traced in debug mode by their length
// and place only: passwords, digest responses and SRTP keys pass through
// those copies and must never reach a log line.
#include "sip/msg/ContentTypeHeader.h"
#include "sip/sdp/SdpSession.h"
#include "sip/testing/LogCapture.h"
#include "sip/testing/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

const char kSecret[] = "S3cr3tKeyMaterial";

TEST(SecretLogTest, ArenaCopiesTraceNoText) {
    LogCapture log;
    Message message(_Message::Create(-1, _Message::kSlotCount));
    message->Free();
    const SubStr secret(kSecret, static_cast<int32_t>(sizeof kSecret - 1));
    ContentTypeHeader* header = message->createContentTypeHeader();
    SessionDescription* body = message->createSessionDescription();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(message->Builder::AllocateString(kSecret, secret.Length), kSecret);
    EXPECT_STREQ(message->RStoreBase::AllocateString(secret), kSecret);
    EXPECT_STREQ(header->AllocateString(secret), kSecret);
    EXPECT_STREQ(body->AllocateString(secret), kSecret);
    EXPECT_TRUE(log.hasWhere("Builder::AllocateString", LOG_LEVEL_DEBUG));
    EXPECT_TRUE(log.hasWhere("RStoreBase::AllocateString", LOG_LEVEL_DEBUG));
    EXPECT_FALSE(log.mentions(kSecret));
}

// A whole message whose request URI, credentials and SRTP key hold the
// secret, parsed, built, copied and parsed again with debug logging on.
TEST(SecretLogTest, MessagesWithSecretsLogNone) {
    const std::string sdp = std::string("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                                        "m=audio 4000 RTP/SAVP 0\r\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:") +
                            kSecret + "\r\nk=clear:" + kSecret + "\r\n";
    const std::string text =
        std::string("INVITE sip:bob@127.0.0.1;qelto-zq-agent-password=") + kSecret +
        " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK9\r\n"
        "From: <sip:alice:" + kSecret + "@127.0.0.1>;tag=1\r\nTo: <sip:bob@127.0.0.1>\r\n"
        "Call-ID: s1\r\nCSeq: 2 INVITE\r\n"
        "Authorization: Digest username=\"alice\", realm=\"r\", nonce=\"n\", uri=\"sip:bob@127.0.0.1\", "
        "response=\"" + kSecret + "\"\r\n"
        "Proxy-Authorization: Digest username=\"alice\", response=\"" + kSecret + "\"\r\n"
        "Content-Type: application/sdp\r\nContent-Length: " + std::to_string(sdp.size()) + "\r\n\r\n" + sdp;
    LogCapture log;
    Message message;
    ASSERT_EQ(parseExact(message, text), SIP_COMPLETE);
    const std::string written = built(message);
    EXPECT_NE(written.find(std::string("inline:") + kSecret), std::string::npos) << written;
    Message copy(message->clone());
    copy->Free();
    EXPECT_EQ(built(copy), written);
    Message again;
    EXPECT_EQ(parseExact(again, written), SIP_COMPLETE);
    EXPECT_FALSE(log.mentions(kSecret));
}

} // namespace
}}} // namespace com::qelto::sip
