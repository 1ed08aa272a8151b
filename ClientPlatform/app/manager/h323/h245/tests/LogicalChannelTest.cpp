#include "manager/h323/h245/LogicalChannel.h"
#include "asn1per/World.h"
#include "manager/h323/AudioCallInfo.h"
#include "manager/h323/H323MediaHelper.h"
#include "manager/h323/h245/SrtpCoding.h"
#include "signal/dorvanix/QxASN1PduTypes.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using asn1per::Value;

class LogicalChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QxASN1InitLibrary(), 0u);
        ASSERT_EQ(QxASN1InitContext(&coding, QX_ASN1_PDUTYPE_H245_OLC), 0u);
        H245::AudioCapabilityTable().Determine(2);
        H245::SetMediaTemplates(inet_addr("127.0.0.7"), 6000);
    }

    // The audio connection's first receive configuration with the suites.
    void Offer(const std::vector<int32_t>& suites)
    {
        Utils::CBaseMediaConnection* audio = info.mediaSession.GetAudioConnection();
        ASSERT_NE(audio, nullptr);
        audio->rxCapabilities.RemoveAllCapabilityCfgs();
        Utils::CCapabilityCfg configuration;
        for (int32_t suite : suites)
            configuration.AddCryptoParam(Utils::CCryptoParam(suite, 0, 0, 0));
        audio->rxCapabilities.AddCapabilityCfg(configuration);
    }

    Value Decode(const std::vector<uint8_t>& octets)
    {
        H245::CLogicalChannel reader(coding);
        EXPECT_EQ(reader.DecodeFastStartElement(octets.data(), static_cast<uint32_t>(octets.size())), 0);
        return reader.Decoded() ? *reader.Decoded() : Value();
    }

    QxASN1Context coding;
    CAudioCallInfo info;
};

TEST(LogicalChannelSessions, VideoSessionIdsCycleAndClassify)
{
    std::vector<int> ids;
    for (int i = 0; i < 11; ++i)
        ids.push_back(H245::CLogicalChannel::GetNextVideoSessionId());
    // The counter is process-wide: the cycle starts wherever it stands.
    for (int i = 1; i < 11; ++i)
        EXPECT_EQ(ids[i], ids[i - 1] == 92 ? 2 : ids[i - 1] + 10) << i;
    EXPECT_EQ(ids[10], ids[0]);
    for (uint32_t audio : {0u, 1u, 3u, 22u + 1, 202u, 212u, 65535u})
        EXPECT_EQ(H245::CLogicalChannel::IsVideoSessionId(audio), 0) << audio;
    for (uint32_t video : {2u, 12u, 92u, 102u, 192u})
        EXPECT_EQ(H245::CLogicalChannel::IsVideoSessionId(video), 1) << video;
}

TEST_F(LogicalChannelTest, TwoCryptoParametersAndFiveRowsMakeTwentyNumberedChannels)
{
    Offer({Utils::SRTP_SUITE_NONE, Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80});
    info.bandwidthLevel = 4;
    H245::CLogicalChannel builder(coding, H245::kAudioSessionId, 20);
    EXPECT_EQ(builder.BuildOLC(info), 0);
    ASSERT_EQ(builder.Output().size(), 20u);
    const char* codecs[] = {"g711Ulaw64k", "g711Alaw64k", "g729AnnexA", "g729AnnexAwAnnexB", "g7231"};
    for (size_t i = 0; i < 20; ++i) {
        const Value olc = Decode(builder.Output()[i]);
        EXPECT_EQ(olc.At("forwardLogicalChannelNumber").number, static_cast<int64_t>(i + 1));
        const bool reverse = i % 2 == 1;
        EXPECT_EQ(olc.Has("reverseLogicalChannelParameters"), reverse) << i;
        const Value& dataType = reverse ? olc.At("reverseLogicalChannelParameters").At("dataType")
                                        : olc.At("forwardLogicalChannelParameters").At("dataType");
        const bool srtp = i >= 10;
        ASSERT_EQ(dataType.Chosen(), srtp ? "h235Media" : "audioData") << i;
        const Value& audio = srtp ? dataType.Alternative().At("mediaType").Alternative() : dataType.Alternative();
        EXPECT_EQ(audio.Chosen(), codecs[(i % 10) / 2]) << i;
        if (srtp) {
            const Value& generic =
                dataType.Alternative().At("encryptionAuthenticationAndIntegrity").At("genericH235SecurityCapability");
            EXPECT_EQ(generic.At("capabilityIdentifier").Alternative().arcs, H245::kSrtpCapabilityOid);
            asn1per::World srtpWorld;
            Value capability;
            size_t length = generic.At("nonCollapsingRaw").octets.size();
            ASSERT_EQ(srtpWorld.Decode(*srtpWorld.Pdu("H235-SRTP", "SrtpCryptoCapability"),
                                       generic.At("nonCollapsingRaw").octets.data(), length, capability),
                      0);
            ASSERT_EQ(capability.items.size(), 1u);
            EXPECT_EQ(capability.items[0].At("cryptoSuite").arcs, H245::kSrtpAesCm128Sha1_80Oid);
            EXPECT_EQ(capability.items[0].At("sessionParams").At("unencryptedSrtcp").number, 1);
            EXPECT_EQ(capability.items[0].At("allowMKI").number, 0);
        }
    }
}

TEST_F(LogicalChannelTest, TheReverseChannelNamesTheTemplatesAndTheSessionAndTheForwardOnlyTheSession)
{
    Offer({Utils::SRTP_SUITE_NONE});
    info.bandwidthLevel = 1;
    info.silenceSuppression = 1;
    H245::CLogicalChannel builder(coding, H245::kAudioSessionId, 2);
    builder.BuildAudioOLCs(info);
    ASSERT_EQ(builder.Output().size(), 2u);
    const Value forward = Decode(builder.Output()[0]);
    const Value& forwardH2250 =
        forward.At("forwardLogicalChannelParameters").At("multiplexParameters").Alternative();
    EXPECT_EQ(forwardH2250.At("sessionID").number, 1);
    EXPECT_FALSE(forwardH2250.Has("mediaChannel"));
    const Value reverse = Decode(builder.Output()[1]);
    EXPECT_EQ(reverse.At("forwardLogicalChannelParameters").At("dataType").Chosen(), "nullData");
    const Value& h2250 = reverse.At("reverseLogicalChannelParameters").At("multiplexParameters").Alternative();
    EXPECT_EQ(h2250.At("sessionID").number, 1);
    EXPECT_EQ(h2250.At("silenceSuppression").number, 1);
    const Value& rtp = h2250.At("mediaChannel").Alternative().Alternative();
    const Value& rtcp = h2250.At("mediaControlChannel").Alternative().Alternative();
    EXPECT_EQ(rtp.At("network").octets, (std::vector<uint8_t>{127, 0, 0, 7}));
    EXPECT_EQ(rtp.At("tsapIdentifier").number, 6000);
    EXPECT_EQ(rtcp.At("network").octets, (std::vector<uint8_t>{127, 0, 0, 7}));
    EXPECT_EQ(rtcp.At("tsapIdentifier").number, 6001);
    const Value g7231 = reverse.At("reverseLogicalChannelParameters").At("dataType").Alternative().Alternative();
    EXPECT_EQ(g7231.At("maxAl-sduAudioFrames").number, 8);
}

TEST_F(LogicalChannelTest, TheBandwidthLevelChoosesTheRows)
{
    Offer({Utils::SRTP_SUITE_NONE});
    const struct {
        int32_t level;
        size_t structures;
    } cases[] = {{4, 10}, {3, 6}, {2, 2}, {1, 2}, {0, 0}};
    for (const auto& c : cases) {
        info.bandwidthLevel = c.level;
        H245::CLogicalChannel builder(coding, H245::kAudioSessionId, 10);
        builder.BuildAudioOLCs(info);
        EXPECT_EQ(builder.Output().size(), c.structures) << "level " << c.level;
        if (c.level == 3 && builder.Output().size() == 6)
            EXPECT_EQ(Decode(builder.Output()[0]).At("forwardLogicalChannelParameters").At("dataType").Alternative()
                          .Chosen(),
                      "g729AnnexA");
    }
}

TEST_F(LogicalChannelTest, AReverseEncodingFailureTakesItsForwardPartnerOut)
{
    Offer({Utils::SRTP_SUITE_NONE});
    H245::CLogicalChannel builder(coding, H245::kAudioSessionId, 4);
    ASSERT_TRUE(builder.BuildAudioNullOLCs());
    // A receive frame count beyond the type's 1..256 fails the reverse only.
    const H245::SAudioCapabilityRow unencodable{4, "g711Ulaw64k", 300, 30};
    EXPECT_FALSE(builder.BuildAudioOLC(info, unencodable, Utils::CCryptoParam()));
    ASSERT_EQ(builder.Output().size(), 2u);
    const H245::SAudioCapabilityRow row{4, "g711Ulaw64k", 256, 30};
    EXPECT_TRUE(builder.BuildAudioOLC(info, row, Utils::CCryptoParam()));
    ASSERT_EQ(builder.Output().size(), 4u);
    EXPECT_EQ(Decode(builder.Output()[2]).At("forwardLogicalChannelNumber").number, 3);
}

TEST_F(LogicalChannelTest, AnUnknownSuiteBuildsNothing)
{
    Offer({7});
    H245::CLogicalChannel builder(coding, H245::kAudioSessionId, 10);
    builder.BuildAudioOLCs(info);
    EXPECT_TRUE(builder.Output().empty());
}

TEST_F(LogicalChannelTest, NullPairAndTheReaderOfAReceivedElement)
{
    H245::CLogicalChannel builder(coding, H245::kAudioSessionId, 2);
    ASSERT_TRUE(builder.BuildAudioNullOLCs());
    ASSERT_EQ(builder.Output().size(), 2u);
    const Value forward = Decode(builder.Output()[0]);
    EXPECT_FALSE(forward.Has("reverseLogicalChannelParameters"));
    EXPECT_EQ(forward.At("forwardLogicalChannelParameters").At("dataType").Chosen(), "nullData");
    const Value reverse = Decode(builder.Output()[1]);
    EXPECT_EQ(reverse.At("forwardLogicalChannelNumber").number, 2);
    EXPECT_EQ(reverse.At("reverseLogicalChannelParameters").At("dataType").Chosen(), "nullData");

    // A received forward element with its RTCP address and a video session.
    Value olc = coding.world.Make("MULTIMEDIA-SYSTEM-CONTROL", "OpenLogicalChannel");
    olc.Set("forwardLogicalChannelNumber").number = 41;
    Value& parameters = olc.Set("forwardLogicalChannelParameters");
    parameters.Set("dataType").Select("nullData");
    Value& h2250 = parameters.Set("multiplexParameters").Select("h2250LogicalChannelParameters");
    h2250.Set("sessionID").number = 12;
    Value& ip = h2250.Set("mediaControlChannel").Select("unicastAddress").Select("iPAddress");
    ip.Set("network").octets = {127, 0, 0, 9};
    ip.Set("tsapIdentifier").number = 7001;
    std::vector<uint8_t> octets;
    ASSERT_EQ(coding.world.Encode(olc, octets), 0);
    H245::CLogicalChannel reader(coding);
    ASSERT_EQ(reader.DecodeFastStartElement(octets.data(), static_cast<uint32_t>(octets.size())), 0);
    EXPECT_EQ(reader.ChannelNumber(), 41);
    EXPECT_EQ(reader.SessionId(), 12);
    EXPECT_EQ(reader.SessionType(), H245::CLogicalChannel::kVideoSession);
    uint32_t address = 0;
    uint16_t port = 0;
    ASSERT_TRUE(reader.GetRTCPInfo(address, port));
    EXPECT_EQ(address, inet_addr("127.0.0.9"));
    EXPECT_EQ(port, 7001);

    const uint8_t garbage[] = {0xFF};
    EXPECT_EQ(reader.DecodeFastStartElement(garbage, 1), 6);
    EXPECT_FALSE(reader.GetRTCPInfo(address, port));
}

} // namespace

namespace {

TEST_F(LogicalChannelTest, AVideoStructureCarriesItsFormatsPackingAndTheVideoAddresses)
{
    H245::SetVideoMediaTemplates(inet_addr("127.0.0.9"), 7000);
    struct Row {
        int32_t codec;
        uint16_t packing;
        bool withMediaChannel;
        int64_t rfc;     // 0: no mediaPacketization
        int64_t dynamic; // -1: no dynamicRTPPayloadType
    };
    const Row rows[] = {
        {Utils::ENGINE_CODEC_H263, Utils::CH263Format::PACKING_RFC_2190, false, 2190, -1},
        {Utils::ENGINE_CODEC_H263_1998, Utils::CH263Format::PACKING_RFC_2429, true, 2429, 108},
        {Utils::ENGINE_CODEC_H261, 0, true, 0, -1},
    };
    for (const Row& row : rows) {
        std::unique_ptr<Utils::CVideoFormat> format;
        if (row.codec == Utils::ENGINE_CODEC_H261) {
            auto h261 = std::make_unique<Utils::CH261Format>();
            h261->qcifMPI = 1;
            format = std::move(h261);
        } else {
            auto h263 = std::make_unique<Utils::CH263Format>();
            h263->codecId = row.codec;
            h263->qcifMPI = 1;
            h263->rtpPacking = row.packing;
            format = std::move(h263);
        }
        format->maxBitRate = 384;
        format->payloadType = 108;
        H245::CLogicalChannel builder(coding, 12, 1);
        ASSERT_TRUE(builder.BuildVideoOLCs(*format, 40, !row.withMediaChannel)) << row.codec;
        ASSERT_EQ(builder.Output().size(), 1u);
        const Value olc = Decode(builder.Output()[0]);
        EXPECT_EQ(olc.At("forwardLogicalChannelNumber").number, 40);
        EXPECT_EQ(olc.At("forwardLogicalChannelParameters").At("dataType").Chosen(), "videoData");
        const Value& h2250 = olc.At("forwardLogicalChannelParameters").At("multiplexParameters").Alternative();
        EXPECT_EQ(h2250.At("sessionID").number, 12);
        EXPECT_EQ(h2250.At("mediaControlChannel").Alternative().Alternative().At("tsapIdentifier").number, 7001);
        EXPECT_EQ(h2250.Has("mediaChannel"), row.withMediaChannel) << row.codec;
        if (row.withMediaChannel)
            EXPECT_EQ(h2250.At("mediaChannel").Alternative().Alternative().At("network").octets,
                      (std::vector<uint8_t>{127, 0, 0, 9}));
        EXPECT_EQ(h2250.Has("mediaPacketization"), row.rfc != 0) << row.codec;
        if (row.rfc != 0)
            EXPECT_EQ(h2250.At("mediaPacketization").Alternative().At("payloadDescriptor").Alternative().number,
                      row.rfc);
        EXPECT_EQ(h2250.Has("dynamicRTPPayloadType") ? h2250.At("dynamicRTPPayloadType").number : -1, row.dynamic)
            << row.codec;

        // Read back as a received proposal: the packing gives the codec again.
        H245::CLogicalChannel reader(coding);
        ASSERT_EQ(reader.DecodeFastStartElement(builder.Output()[0].data(),
                                                static_cast<uint32_t>(builder.Output()[0].size())),
                  0);
        std::unique_ptr<Utils::CVideoFormat> received(CH323MediaHelper::parseH261Format(
            reader.Decoded()->At("forwardLogicalChannelParameters").At("dataType").Alternative()));
        ASSERT_NE(received, nullptr);
        EXPECT_TRUE(reader.SetRTPPayloadInfo(*received));
        EXPECT_EQ(received->codecId, row.codec);
        EXPECT_EQ(received->payloadType, row.codec == Utils::ENGINE_CODEC_H261 ? 31 : 108) << "H.261 carries none";
    }
}

} // namespace
