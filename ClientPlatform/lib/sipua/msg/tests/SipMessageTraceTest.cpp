// The traces of raw SIP texts and the mask they go through.
#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/SipLogMask.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace ZHSIP {
namespace {

TEST(SipLogMaskTest, AgentPasswordsAndCryptoKeysAreMasked)
{
    const struct {
        std::string text;
        std::string masked;
    } cases[] = {
        {"INVITE sip:a@h;qelto-zq-agent-password=s3cret;transport=tcp SIP/2.0",
         "INVITE sip:a@h;qelto-zq-agent-password=***;transport=tcp SIP/2.0"},
        {"To: <sip:a@h;Qelto-ZQ-Agent-Password=s3cret>\r\nFrom: x",
         "To: <sip:a@h;Qelto-ZQ-Agent-Password=***>\r\nFrom: x"},
        {"?qelto-zq-agent-password=s3cret&b=1 and qelto-zq-agent-password=two",
         "?qelto-zq-agent-password=***&b=1 and qelto-zq-agent-password=***"},
        {"a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:PS1uQCVeeCFCanVmcjkpPywjNWhcYD0mXXtxaVBR|2^20|1:32\r\n",
         "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:***|2^20|1:32\r\n"},
        {"m=audio 4000 RTP/AVP 0\r\na=acap:1 crypto:1 AES_CM_128_HMAC_SHA1_32 inline:K3y1;inline:K3y2|2^31\r\n",
         "m=audio 4000 RTP/AVP 0\r\na=acap:1 crypto:1 AES_CM_128_HMAC_SHA1_32 inline:***;inline:***|2^31\r\n"},
        // Only crypto attributes carry keys.
        {"a=fmtp:101 inline:0-15\r\n", "a=fmtp:101 inline:0-15\r\n"},
        // The key of an SDP encryption-key line, up to the line's end.
        {"c=IN IP4 10.0.0.1\r\nk=clear:Pl4in K3y;x\r\nm=audio 4000 RTP/AVP 0\r\nk=base64:QUJD\n",
         "c=IN IP4 10.0.0.1\r\nk=clear:***\r\nm=audio 4000 RTP/AVP 0\r\nk=base64:***\n"},
        {"k=prompt\r\nSupported: k=clear:x\r\n", "k=prompt\r\nSupported: k=clear:x\r\n"},
        // NUL bytes end a value and the bytes after them stay.
        {std::string("x\0qelto-zq-agent-password=p\0y\0a=crypto:1 S inline:k", 51),
         std::string("x\0qelto-zq-agent-password=***\0y\0a=crypto:1 S inline:***", 55)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskSipSecrets(c.text.data(), c.text.size()), c.masked) << c.text;
}

TEST(SipMessageTraceTest, LongMessagesAreLoggedInParts)
{
    LogCapture log;
    const std::string whole(936, 'w');
    EXPECT_EQ(CSipMessage::LogSipMessage(whole.c_str(), static_cast<int32_t>(whole.size()), false), '\n');
    EXPECT_TRUE(log.Contains("| \\nRX " + whole + "\n")) << log.Text();

    const std::string longer = std::string(920, 'a') + std::string(17, 'b');
    CSipMessage::LogSipMessage(longer.c_str(), static_cast<int32_t>(longer.size()), true);
    EXPECT_TRUE(log.Contains("[Part 01 of 02]\\nTX " + std::string(920, 'a') + "\n")) << log.Text();
    EXPECT_TRUE(log.Contains("[Part 02 of 02]\\n" + std::string(17, 'b') + "\n")) << log.Text();
}

TEST(SipMessageTraceTest, MessagesAndBuffersAreLoggedWithoutSecrets)
{
    const std::string message = "INVITE sip:agent@h;qelto-zq-agent-password=Pw0rd SIP/2.0\r\n"
                                "Content-Length: 60\r\n\r\n"
                                "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:SrtpK3yMaterial\r\n";
    LogCapture log;
    CSipMessage::LogSipMessage(message.c_str(), static_cast<int32_t>(message.size()), true);
    // A buffer whose body holds a NUL byte: each piece is logged.
    const std::string buffer = message + std::string("\0tail", 5);
    CSipMessage::LogSipBuffer(buffer.c_str(), static_cast<int32_t>(buffer.size()), static_cast<int32_t>(buffer.size()));
    const std::string text = log.Text();
    EXPECT_EQ(text.find("Pw0rd"), std::string::npos) << text;
    EXPECT_EQ(text.find("SrtpK3yMaterial"), std::string::npos) << text;
    EXPECT_NE(text.find("TX INVITE sip:agent@h;qelto-zq-agent-password=***"), std::string::npos) << text;
    EXPECT_NE(text.find("ZHSIP | INVITE sip:agent@h;qelto-zq-agent-password=***"), std::string::npos) << text;
    EXPECT_NE(text.find("ZHSIP | tail\n"), std::string::npos) << text;
}

} // namespace
} // namespace ZHSIP
