// The session descriptions of the calls captured with baresip (those
// without crypto attributes): each reads into media records, and those
// records build a text that the stack reads back into the same records.
#include "SdpTesting.h"

#include "sip/testing/SipFixtures.h"

#include <gtest/gtest.h>

namespace ZHSIP {
namespace {

using namespace SdpTesting;

std::string Body(const std::string& message)
{
    const size_t end = message.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : message.substr(end + 4);
}

// Every field of the formats, in order, as one text.
std::string Describe(CSdp& sdp)
{
    std::string text;
    for (int32_t i = 0; i < sdp.GetMediaCount(nullptr); ++i) {
        const CSdpMedia& media = *sdp.GetMedia(i);
        text += std::string(media.m_mediaType.GetText()) + ' ' + std::to_string(media.m_port) + ' ' +
                media.m_transport.GetText() + ' ' + std::to_string(media.m_direction) + ' ' +
                media.m_connectionAddress.GetText() + '\n';
        auto params = [](const sLMFormatParamSet& format) {
            std::string list;
            for (int32_t p = 0; p < format.nParamCount; ++p)
                list +=
                    ' ' + FieldText(format.pParams[p].szFormatName) + '=' + FieldText(format.pParams[p].szFormatValue);
            return list;
        };
        for (const sLMAudioFormat& format : media.m_audioFormats)
            text += ' ' + FieldText(format.szPayloadType) + ' ' + FieldText(format.szEncodingName) + '/' +
                    std::to_string(format.nClockRate) + '/' + std::to_string(format.nChannels) + ' ' +
                    std::to_string(format.nPacketTime) + params(format) + '\n';
        for (const sLMVideoFormat& format : media.m_videoFormats)
            text += ' ' + FieldText(format.szPayloadType) + ' ' + FieldText(format.szEncodingName) + '/' +
                    std::to_string(format.nClockRate) + params(format) + '\n';
    }
    return text;
}

TEST(SdpCapturedTest, BaresipDescriptionsParseAndBuildBack)
{
    int checked = 0;
    for (const com::qelto::sip::SipFixtureFile& capture : com::qelto::sip::ReadCapturedSipMessages()) {
        const std::string body = Body(capture.bytes);
        if (capture.name.rfind("baresip-", 0) != 0 || body.find("m=") == std::string::npos ||
            body.find("a=crypto") != std::string::npos)
            continue;
        SCOPED_TRACE(capture.name);
        const int32_t mode = capture.bytes.rfind("SIP/2.0 ", 0) == 0 ? kSdpModeAnswer : kSdpModeOffer;
        CSdp received;
        ASSERT_EQ(Parse(received, body, mode), 1);
        ASSERT_GT(received.GetMediaCount("audio"), 0);
        EXPECT_GT(received.GetMedia(0)->GetFormatCount(), 0);
        EXPECT_STREQ(received.GetMedia(0)->m_connectionAddress.GetText(), "127.0.0.1");

        received.m_originUser.Assign("agent");
        received.m_originAddress.Assign("127.0.0.1");
        received.m_sessionName.Assign("-");
        const std::string built = Build(received);
        CSdp again;
        ASSERT_EQ(Parse(again, built, mode), 1) << built;
        EXPECT_EQ(Describe(again), Describe(received)) << built;
        ++checked;
    }
    EXPECT_GE(checked, 3);
}

} // namespace
} // namespace ZHSIP
