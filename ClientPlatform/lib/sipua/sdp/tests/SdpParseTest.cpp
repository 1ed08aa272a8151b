// Parsing: what a received session description becomes in the records.
#include "SdpTesting.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace ZHSIP {
namespace {

using namespace SdpTesting;

const std::string kReceivedSession =
    Lines({"v=0", "o=bob 7 4294967298 IN IP4 10.0.0.9", "s=-", "c=IN IP4 10.0.0.9", "t=0 0"});

std::string Param(const sLMFormatParamSet& format, int32_t i)
{
    if (i >= format.nParamCount)
        return "<none>";
    const std::string value = FieldText(format.pParams[i].szFormatValue);
    return FieldText(format.pParams[i].szFormatName) + (value.empty() ? "" : "=" + value);
}

// Joins the parameters in stored order, so a comparison with the result checks their number and
// order as well as their texts.
std::string AllParams(const sLMFormatParamSet& format)
{
    std::string text;
    for (int32_t i = 0; i < format.nParamCount; ++i)
        text += (i > 0 ? ";" : "") + Param(format, i);
    return text;
}

// The tests share one way in: a session block that parses, followed by their own media lines.
// Several of them parse more than once into the same session, which relies on each parse replacing
// what the one before read.
class SdpParseTest : public ::testing::Test {
protected:
    // Parses the session block followed by the media lines; the media count.
    int32_t ParseMedia(std::initializer_list<const char*> media, int32_t mode = kSdpModeNone)
    {
        // This is an EXPECT because an ASSERT can only stand in a function returning void. The
        // result 1 does not say how many media were kept, so callers check the returned count.
        EXPECT_EQ(Parse(sdp, kReceivedSession + Lines(media), mode), 1);
        return sdp.GetMediaCount(nullptr);
    }
    CSdp sdp;
};

TEST_F(SdpParseTest, SessionFields)
{
    // The reference is bound to the member itself, so it shows the entries the parse below adds.
    COwnedList<Utils::CStringW>& bandwidths = sdp.m_bandwidths;
    ASSERT_EQ(Parse(sdp, Lines({"v=0", "o=bob 7 4294967298 IN IP4 10.0.0.9", "s=-", "c=IN IP6 ::1", "b=AS:64",
                                "b=X-YZ:5", "t=0 0"})),
              1);
    EXPECT_EQ(sdp.m_version, 2); // the low 32 bits
    EXPECT_STREQ(sdp.m_connectionAddress.GetText(), "::1");
    // The o= line says IP4, so the answer follows the c= line with "::1".
    EXPECT_TRUE(sdp.IsIPv6());
    // Bandwidth lines are kept in SDP order with their text unchanged, including a modifier such
    // as X-YZ.
    ASSERT_EQ(bandwidths.GetCount(), 2);
    EXPECT_STREQ(bandwidths.At(0)->GetString(), L"AS:64");
    EXPECT_STREQ(bandwidths.At(1)->GetString(), L"X-YZ:5");
    EXPECT_EQ(sdp.ParseSessionDescription(nullptr), 0);
}

TEST_F(SdpParseTest, StaticAudioDefaultsThenRtpmap)
{
    // Only 97 has an rtpmap line, so the other three types show the built-in defaults. The formats
    // keep the order of the m= line, 0 96 4 97, which is not numerical.
    ASSERT_EQ(ParseMedia({"m=audio 4000 RTP/AVP 0 96 4 97", "b=TIAS:64000", "a=rtpmap:97 opus/48000/2"}), 1);
    const CSdpMedia& media = *sdp.GetMedia(0);
    EXPECT_STREQ(media.m_mediaType.GetText(), "audio");
    EXPECT_EQ(media.m_port, 4000);
    EXPECT_STREQ(media.m_transport.GetText(), "RTP/AVP");
    EXPECT_EQ(media.m_direction, kDirectionSendRecv);
    EXPECT_EQ(media.m_packetTime, 0);
    ASSERT_EQ(media.m_bandwidths.GetCount(), 1);
    EXPECT_STREQ(const_cast<CSdpMedia&>(media).m_bandwidths.At(0)->GetString(), L"TIAS:64000");
    struct Row {
        const char* payloadType;
        const char* name;
        int32_t clockRate, frameDuration, packetTime, channels;
    };
    // A type the stack knows takes its lower-case name; 96 without rtpmap
    // keeps the defaults of any other payload type.
    const Row rows[] = {{"0", "pcmu", 8000, 10, 20, 1},
                        {"96", "G726-32", 8000, 5, 20, 1},
                        {"4", "g723", 8000, 30, 30, 1},
                        {"97", "opus", 48000, 5, 20, 2}};
    // The loop indexes the vector without a check of its own, so a wrong size has to end the test
    // here.
    ASSERT_EQ(media.m_audioFormats.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const sLMAudioFormat& format = media.m_audioFormats[i];
        SCOPED_TRACE(rows[i].payloadType);
        EXPECT_EQ(FieldText(format.szPayloadType), rows[i].payloadType);
        EXPECT_EQ(FieldText(format.szEncodingName), rows[i].name);
        EXPECT_EQ(format.nClockRate, rows[i].clockRate);
        EXPECT_EQ(format.nFrameDuration, rows[i].frameDuration);
        EXPECT_EQ(format.nPacketTime, rows[i].packetTime);
        EXPECT_EQ(format.nChannels, rows[i].channels);
    }
}

// Packet times are milliseconds per packet: the stream's ptime, else 20,
// and never less than one frame.
TEST_F(SdpParseTest, PacketTimesInMilliseconds)
{
    // The frame is 10 ms for type 0 and 30 ms for type 4. With ptime 40 both take 40; with ptime
    // 10 the first takes 10 and the second is raised to 30; without a ptime the first takes 20 and
    // the second again 30. The x-none line fills the place of the missing ptime.
    const std::pair<const char*, std::vector<int32_t>> rows[] = {
        {"a=ptime:40", {40, 40}}, {"a=ptime:10", {10, 30}}, {"a=x-none:1", {20, 30}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        ASSERT_EQ(ParseMedia({"m=audio 4000 RTP/AVP 0 4", row.first}), 1);
        const CSdpMedia& media = *sdp.GetMedia(0);
        EXPECT_EQ(media.m_audioFormats[0].nPacketTime, row.second[0]);
        EXPECT_EQ(media.m_audioFormats[1].nPacketTime, row.second[1]);
    }
    // The last row had no ptime line, so the media record stays at 0 even though its formats have
    // taken 20 and 30.
    EXPECT_EQ(sdp.GetMedia(0)->m_packetTime, 0);
}

TEST_F(SdpParseTest, DirectionsAndConnections)
{
    // An attribute or c= line belongs to the m= line above it. The second media has its own
    // address, even though that line comes after an attribute, and the fifth has no direction
    // line, so it falls back to sendrecv.
    ASSERT_EQ(
        ParseMedia({"m=audio 1 RTP/AVP 0", "a=sendonly", "m=audio 2 RTP/AVP 0", "a=recvonly", "c=IN IP4 10.0.0.7",
                    "m=audio 3 RTP/AVP 0", "a=inactive", "m=audio 4 RTP/AVP 0", "a=sendrecv", "m=audio 5 RTP/AVP 0"}),
        5);
    const int32_t directions[] = {kDirectionSendOnly, kDirectionRecvOnly, kDirectionInactive, kDirectionSendRecv,
                                  kDirectionSendRecv};
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sdp.GetMedia(i)->m_direction, directions[i]);
        EXPECT_STREQ(sdp.GetMedia(i)->m_connectionAddress.GetText(), i == 1 ? "10.0.0.7" : "10.0.0.9");
        EXPECT_EQ(sdp.GetMedia(i)->m_addressType, kAddressTypeIPv4);
    }

    // Neither the session nor the media states an address.
    ASSERT_EQ(Parse(sdp, Lines({"v=0", "o=- 1 1 IN IP4 10.0.0.9", "s=-", "t=0 0", "m=audio 1 RTP/AVP 0"})), 1);
    // The address of the o= line is not used as a substitute, and nothing of the session parsed
    // before is left over.
    EXPECT_STREQ(sdp.GetMedia(0)->m_connectionAddress.GetText(), "");
    EXPECT_EQ(sdp.GetMedia(0)->m_addressType, kAddressTypeNone);
}

TEST_F(SdpParseTest, AudioFmtpForms)
{
    LogCapture log;
    const std::string longName(32, 'n');
    const std::string fmtpLong = "a=fmtp:97 " + longName + "=1";
    // Four forms of parameters: a single pair, pairs with a blank after the semicolon, a bare text
    // without "=", and a name that is too long.
    ASSERT_EQ(ParseMedia({"m=audio 4000 RTP/AVP 18 96 101 97", "a=fmtp:18 annexb=no", "a=rtpmap:96 opus/48000/2",
                          "a=fmtp:96 stereo=1; sprop-stereo=1", "a=rtpmap:101 telephone-event/8000", "a=fmtp:101 0-15",
                          "a=rtpmap:97 x/8000", fmtpLong.c_str()}),
              1);
    const std::vector<sLMAudioFormat>& formats = sdp.GetMedia(0)->m_audioFormats;
    ASSERT_EQ(formats.size(), 4u);
    EXPECT_EQ(AllParams(formats[0]), "annexb=no");
    // The blank after the semicolon is not part of the second name.
    EXPECT_EQ(AllParams(formats[1]), "stereo=1;sprop-stereo=1");
    // The bare text is stored as a name with an empty value.
    EXPECT_EQ(AllParams(formats[2]), "0-15");
    EXPECT_EQ(FieldText(formats[2].szEncodingName), "telephone-event");
    // A parameter name of 32 characters: logged, the format has none, the
    // media stays.
    EXPECT_EQ(formats[3].nParamCount, 0);
    EXPECT_TRUE(log.Contains("ParseAudioFmtpSpecs: line 1 oversize"));
    EXPECT_TRUE(log.Contains("ParseMediaFromSDP: ParseAudioFmtpSpecs() returned error"));
}

// Calls the parse steps directly on one video record, so results and log texts can be checked that
// a whole parse does not hand back.
TEST_F(SdpParseTest, FormatAndFmtpTextsOfTheSteps)
{
    LogCapture log;
    CSdpMedia video;
    video.m_mediaType.Assign("video");
    // Creates the two entries that the rtpmap and fmtp texts below refer to by payload type. 98 is
    // left out on purpose.
    ASSERT_EQ(sdp.ParseMediaFormats("96 97", &video), 1);
    const std::string name31(31, 'n');
    const std::string name32(32, 'n');
    const std::string value30(30, 'v');
    struct Row {
        // A member pointer lets one table drive both steps; it is called on the session with the
        // text and the video record.
        int (CSdp::*step)(const char*, CSdpMedia*);
        std::string text;
        int result;
        const char* logged;
    };
    // The rows run in order on the same record, and a failing row must not undo an earlier
    // success. An rtpmap for the missing type 98 is accepted and ignored, while an fmtp for it
    // fails. Encoding names fit up to 31 characters; in a video fmtp a name of 31 is too long, and
    // a value fits with 30 but not with 31.
    const Row rows[] = {
        {&CSdp::ParseFormatSpecs, " 96 " + name31 + "/90000", 1, nullptr},
        {&CSdp::ParseFormatSpecs, "96 " + name32 + "/90000", 0, "ParseFormatSpecs: line 2 oversize"},
        {&CSdp::ParseFormatSpecs, "96 H264", 0, "ParseFormatSpecs: line 3 oversize"},
        {&CSdp::ParseFormatSpecs, "96", 0, "ParseFormatSpecs: line 1 oversize"},
        {&CSdp::ParseFormatSpecs, "98 VP8/90000", 1, nullptr}, // no such entry
        {&CSdp::ParseFmtpSpecs, "97", 1, nullptr},             // no parameters
        {&CSdp::ParseFmtpSpecs, "97 a=1 b=2;c=3", 1, "ParseVideoFmtpSpecs: szFormatName=c szFormatValue=3"},
        {&CSdp::ParseFmtpSpecs, "97 a=" + value30 + ";b", 0, nullptr}, // an item without "="
        {&CSdp::ParseFmtpSpecs, "97 " + name31 + "=1", 0, "ParseVideoFmtpSpecs: line 1 oversize"},
        {&CSdp::ParseFmtpSpecs, "97 a=" + value30 + "v", 0, "ParseVideoFmtpSpecs: line 1 oversize"},
        {&CSdp::ParseFmtpSpecs, "98 a=1", 0, nullptr}, // no such entry
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ((sdp.*row.step)(row.text.c_str(), &video), row.result);
        if (row.logged != nullptr) {
            EXPECT_TRUE(log.Contains(row.logged));
        }
    }
    // Written by the first row; the three failing rtpmap texts for 96 that followed did not change
    // it.
    EXPECT_EQ(FieldText(video.m_videoFormats[0].szEncodingName), name31);
    EXPECT_EQ(video.m_videoFormats[0].nClockRate, 90000);
    // The failed texts left the parameters of the last success.
    EXPECT_EQ(AllParams(video.m_videoFormats[1]), "a=1;b=2;c=3");

    // Other media: texts of up to 31 characters, nothing read from rtpmap.
    CSdpMedia other;
    other.m_mediaType.Assign("application");
    EXPECT_EQ(sdp.ParseMediaFormats(("* " + name31).c_str(), &other), 1);
    EXPECT_EQ(other.GetFormatCount(), 2);
    EXPECT_EQ(sdp.ParseMediaFormats(name32.c_str(), &other), 0);
    EXPECT_TRUE(log.Contains("ParseMediaFormats: line 2 oversize"));
    // For video, a payload type that is too long fails the whole list, unlike the audio case
    // below.
    EXPECT_EQ(sdp.ParseMediaFormats("12345678901234567", &video), 0);
    EXPECT_TRUE(log.Contains("ParseMediaFormats: line 1 oversize"));

    // An audio payload type of 16 characters leaves its entry empty.
    CSdpMedia audio;
    audio.m_mediaType.Assign("audio");
    EXPECT_EQ(sdp.ParseMediaFormats("0 1234567890123456", &audio), 1);
    // The entry is kept although it is empty, so the call still succeeds and the list has as many
    // formats as the text.
    ASSERT_EQ(audio.GetFormatCount(), 2);
    EXPECT_EQ(FieldText(audio.m_audioFormats[1].szEncodingName), "");
    EXPECT_TRUE(log.Contains("SetAudioFormatID: line 1 oversize"));
}

TEST_F(SdpParseTest, H263AndH264Parameters)
{
    // The H264 parameters are given in another order than they are stored in, to show that the
    // order of the text does not decide.
    ASSERT_EQ(
        ParseMedia({"m=video 5000 RTP/AVP 96 97 98", "a=rtpmap:96 H264/90000",
                    "a=fmtp:96 profile-level-id=42e01f;packetization-mode=1;max-br=500;max-mbps=11880;"
                    "max-fs=396;max-rcmd-nalu-size=1024;parameter-add=1",
                    "a=rtpmap:97 H263-1998/90000", "a=fmtp:97 CUSTOM=352,288,2;CIF=1;QCIF=2;SQCIF=3;F=1;T=1;BPP=256",
                    "a=rtpmap:98 VP8/90000", "a=fmtp:98 max-fs=3600"}),
        1);
    const std::vector<sLMVideoFormat>& formats = sdp.GetMedia(0)->m_videoFormats;
    ASSERT_EQ(formats.size(), 3u);
    EXPECT_EQ(FieldText(formats[0].szEncodingName), "h264");
    // packetization-mode moves from second to fifth place, and redundant-pic-cap=0 is added
    // although the text does not have it.
    EXPECT_EQ(AllParams(formats[0]),
              "profile-level-id=42e01f;max-br=500;max-mbps=11880;max-fs=396;"
              "packetization-mode=1;parameter-add=1;redundant-pic-cap=0;max-rcmd-nalu-size=1024");
    EXPECT_EQ(FieldText(formats[1].szEncodingName), "h263-1998");
    // The commas inside CUSTOM do not split it; the three numbers stay one value.
    EXPECT_EQ(AllParams(formats[1]), "CUSTOM=352,288,2;CIF=1;QCIF=2;SQCIF=3;F=1;T=1;BPP=256");
    EXPECT_EQ(formats[2].nParamCount, 0); // the stack keeps no parameters of other video types
}

} // namespace
} // namespace ZHSIP
