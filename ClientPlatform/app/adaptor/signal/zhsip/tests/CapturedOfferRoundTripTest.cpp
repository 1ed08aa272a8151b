// A real offer captured from baresip, audio and video, through the user
// agent's SDP model into the media model's connections and session, and
// from there back into an offer that reads back with the same lines.
#include "adaptor/signal/zhsip/UAMediaConnectionHelper.h"
#include "media/MediaSession.h"
#include "sip/testing/SdpText.h"
#include "sip/testing/SipFixtures.h"
#include "sipua/sdp/SdpFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ZHSIP::CSdp;
using ZHSIP::CSdpMedia;
using ZHSIP::FieldText;

std::string CapturedOffer()
{
    const auto dir = com::qelto::sip::SipTestSourceDir() / "fixtures" / "captured";
    for (const auto& file : com::qelto::sip::ReadSipFixtures(dir, ".sdp")) {
        if (file.name == "baresip-offer-invite")
            return file.bytes;
    }
    return std::string();
}

// One media line as "<type> <port> <transport>: <payload type>/<name> ...".
std::string LineOf(CSdpMedia& media)
{
    std::string text = std::string(media.m_mediaType.GetText()) + ' ' + std::to_string(media.m_port) + ' ' +
                       media.m_transport.GetText() + ':';
    for (const auto& format : media.m_audioFormats)
        text += ' ' + FieldText(format.szPayloadType) + '/' + FieldText(format.szEncodingName);
    for (const auto& format : media.m_videoFormats)
        text += ' ' + FieldText(format.szPayloadType) + '/' + FieldText(format.szEncodingName);
    return text;
}

// The connection the helper makes of one media line of the description.
std::unique_ptr<Utils::CBaseMediaConnection> ConnectionOf(CSdpMedia& media, CUAMediaConnectionHelper& helper)
{
    ZHSIP::sLMMediaConnection record;
    std::vector<ZHSIP::sLMAudioFormat> audio(media.m_audioFormats.size());
    std::vector<ZHSIP::sLMVideoFormat> video(media.m_videoFormats.size());
    record.pAudioFormats = audio.empty() ? nullptr : audio.data();
    record.pVideoFormats = video.empty() ? nullptr : video.data();
    record.nFormatCount = static_cast<int32_t>(audio.size() + video.size());
    if (media.GetConnectionParams(&record) != 1 || media.GetFormats(&record) != 1)
        return nullptr;
    const Utils::CBaseMediaConnection* connection = helper.CreateMediaConnection(&record);
    record.pAudioFormats = nullptr;
    record.pVideoFormats = nullptr;
    return std::unique_ptr<Utils::CBaseMediaConnection>(connection ? connection->Clone() : nullptr);
}

std::vector<int32_t> CodecsOf(const Utils::CMediaCapabilities& set)
{
    std::vector<int32_t> codecs;
    for (unsigned i = 0; i < set.GetFormatCount(); ++i)
        codecs.push_back(set.GetFormatAt(static_cast<int>(i))->codecId);
    return codecs;
}

TEST(CapturedOfferRoundTrip, BaresipAudioAndVideoThroughTheMediaModel)
{
    const std::string offer = CapturedOffer();
    ASSERT_FALSE(offer.empty()) << "fixtures/captured/baresip-offer-invite.sdp missing";
    CSdp received;
    ASSERT_EQ(com::qelto::sip::sdptext::Parse(received, offer, ZHSIP::kSdpModeOffer), 1);
    ASSERT_EQ(received.GetMediaCount(nullptr), 2);

    // The far end's lines become the session's connections.
    CUAMediaConnectionHelper helper;
    Utils::CMediaSession session;
    std::vector<std::string> offeredLines;
    for (int32_t i = 0; i < received.GetMediaCount(nullptr); ++i) {
        offeredLines.push_back(LineOf(*received.GetMedia(i)));
        std::unique_ptr<Utils::CBaseMediaConnection> connection = ConnectionOf(*received.GetMedia(i), helper);
        ASSERT_NE(connection, nullptr) << offeredLines.back();
        session.AddConnection(*connection);
    }
    const Utils::CBaseMediaConnection* audio = session.GetAudioConnection();
    const Utils::CBaseMediaConnection* video = session.GetVideoConnection();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(audio->remoteAddress.ToString(), L"127.0.0.1:34974");
    EXPECT_EQ(video->remoteAddress.ToString(), L"127.0.0.1:34976");
    EXPECT_EQ(audio->protocol, Utils::MEDIA_PROTOCOL_RTP);
    EXPECT_TRUE(audio->state.IsSendReceive());
    EXPECT_TRUE(audio->IsEstablished());
    // Opus, L16 and GSM have no engine codec (0); G.722, G.711 and the
    // telephone events do.
    EXPECT_EQ(CodecsOf(audio->txCapabilities),
              (std::vector<int32_t>{0, 6, 4, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Utils::ENGINE_CODEC_DTMF}));
    EXPECT_EQ(audio->GetDTMFFormat(true)->payloadType, 105);
    EXPECT_EQ(CodecsOf(video->txCapabilities), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(video->txCapabilities.GetFormatAt(0)->codecName, L"VP8");

    // A deep copy of the session answers with what the far end offered,
    // from this side's ports: the audio line reads back with the offered
    // codecs the engine has, under their offered numbers; the video line
    // echoes none of the far end's codecs, as the engine has neither.
    Utils::CMediaSession answer = session;
    for (int32_t kind : {Utils::MEDIA_CONNECTION_AUDIO, Utils::MEDIA_CONNECTION_VIDEO}) {
        Utils::CBaseMediaConnection* connection = answer.GetConnection(kind, 0);
        connection->rxCapabilities = connection->txCapabilities;
        connection->localAddress = connection->remoteAddress;
    }
    ZHSIP::sLMMediaConnection* records = nullptr;
    int32_t count = 0;
    ASSERT_EQ(helper.GetUAFormats(answer.GetConnections(), records, count), 0);
    CSdp built;
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(built.AddMedia(&records[i]), 1);
    CUAMediaConnectionHelper::FreeUAFormats(records, count);
    built.m_originUser.Assign("agent");
    built.m_originAddress.Assign("127.0.0.1");
    built.m_sessionName.Assign("-");
    const std::string text = com::qelto::sip::sdptext::Build(built);
    ASSERT_FALSE(text.empty());

    CSdp again;
    ASSERT_EQ(com::qelto::sip::sdptext::Parse(again, text, ZHSIP::kSdpModeAnswer), 1) << text;
    ASSERT_EQ(again.GetMediaCount(nullptr), 2) << text;
    EXPECT_EQ(offeredLines[0], "audio 34974 RTP/AVP: 96/opus 9/g722 0/pcmu 8/pcma 3/gsm 97/l16 10/l16 98/l16 99/l16 "
                               "100/l16 101/l16 11/l16 102/l16 103/l16 104/l16 105/telephone-event");
    EXPECT_EQ(LineOf(*again.GetMedia(0)), "audio 34974 RTP/AVP: 9/g722 0/pcmu 8/pcma 105/telephone-event") << text;
    EXPECT_EQ(offeredLines[1], "video 34976 RTP/AVP: 96/vp8 97/vp9");
    const std::string videoLine = LineOf(*again.GetMedia(1));
    EXPECT_EQ(videoLine.rfind("video 34976 RTP/AVP:", 0), 0u) << text;
    EXPECT_EQ(videoLine.find("vp"), std::string::npos) << text;
}

} // namespace
