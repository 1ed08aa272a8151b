// Building: which lines, in which order, the stack writes for a session
// record in each offer/answer mode.
#include "SdpTesting.h"

#include <gtest/gtest.h>

namespace ZHSIP {
namespace {

using namespace SdpTesting;

// Each test fills media records, adds them to the fixture's description and compares the built
// text with the exact lines expected. This constant is the session block that the fixture's Init
// values produce, and MediaLines strips it so that most tests state only the media part. Every
// call builds again from the current state, so a test can change a mode or a field and build once
// more. A build can also change the record, as the answer test shows for the packet time.
const std::string kSession = Lines({"v=0", "o=alice 1 1 IN IP4 10.0.0.1", "s=call", "c=IN IP4 10.0.0.1", "t=0 0"});

class SdpBuildTest : public ::testing::Test {
protected:
    SdpBuildTest() { Reset(); }
    // Tests that loop over rows call this before each row, so that the media added for one row do
    // not appear in the text of the next.
    void Reset() { sdp.Init("alice", "10.0.0.1", "call", "10.0.0.1"); }

    // Adds an audio record of the formats, with the direction.
    void AddAudio(std::vector<sLMAudioFormat> formats, int32_t direction = kDirectionSendRecv, const char* address = "")
    {
        sLMMediaConnection record;
        Fill(record, "audio", 4000, "RTP/AVP", formats, address);
        record.nDirection = direction;
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_EQ(sdp.AddMedia(&record), 1);
    }
    // The lines of the built text after the session block.
    std::string MediaLines()
    {
        const std::string text = Build(sdp);
        EXPECT_EQ(text.compare(0, kSession.size(), kSession), 0) << text;
        // A text shorter than the session block is returned whole, because substr throws when its
        // start lies past the end.
        return text.size() < kSession.size() ? text : text.substr(kSession.size());
    }

    CSdp sdp;
};

TEST_F(SdpBuildTest, OfferCarriesMaxptimeAndStatesChannels)
{
    sdp.SetNegotiationMode(kSdpModeOffer);
    // A channel count of 1 is written as "/1", while 0 leaves it out. A parameter with an empty
    // value is written as its bare name, hence "0-15" without an equals sign.
    AddAudio({Audio("0", "PCMU", 8000, 1), Audio("101", "telephone-event", 8000, 0, {{"0-15", ""}})},
             kDirectionSendOnly);
    EXPECT_EQ(MediaLines(), Lines({"m=audio 4000 RTP/AVP 0 101", "a=sendonly", "a=rtpmap:0 PCMU/8000/1",
                                   "a=rtpmap:101 telephone-event/8000", "a=fmtp:101 0-15", "a=maxptime:60"}));
}

TEST_F(SdpBuildTest, AnswerInsertsPtimeTwentyAfterTheDirection)
{
    sdp.SetNegotiationMode(kSdpModeAnswer);
    AddAudio({Audio("8", "PCMA")}, kDirectionRecvOnly);
    EXPECT_EQ(MediaLines(), Lines({"m=audio 4000 RTP/AVP 8", "a=recvonly", "a=ptime:20", "a=rtpmap:8 PCMA/8000"}));
    // The inserted time is also stored in the record, so later builds start from 20 and not from
    // an unset value.
    EXPECT_EQ(sdp.GetMedia(0)->m_packetTime, 20);

    // A stated packet time is kept; mode none writes neither attribute.
    sdp.GetMedia(0)->m_packetTime = 30;
    EXPECT_NE(MediaLines().find("a=ptime:30\r\n"), std::string::npos);
    sdp.SetNegotiationMode(kSdpModeNone);
    const std::string none = MediaLines();
    // The record still holds 30 here, so it is the mode that keeps the line out. Searching for
    // "ptime" also finds "maxptime", so one check covers both attributes.
    EXPECT_EQ(none.find("ptime"), std::string::npos) << none;
}

TEST_F(SdpBuildTest, DirectionCodes)
{
    // Two codes mean both directions: the plain one writes nothing, the stated one writes the
    // line. An unknown code such as 999 also writes nothing.
    const std::pair<int32_t, const char*> rows[] = {
        {kDirectionUnset, ""},
        {kDirectionSendOnly, "a=sendonly\r\n"},
        {kDirectionRecvOnly, "a=recvonly\r\n"},
        {kDirectionSendRecv, ""},
        {kDirectionInactive, "a=inactive\r\n"},
        {kDirectionSendRecvStated, "a=sendrecv\r\n"},
        {999, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        Reset();
        AddAudio({Audio("0", "PCMU")}, row.first);
        EXPECT_EQ(MediaLines(), "m=audio 4000 RTP/AVP 0\r\n" + std::string(row.second) + "a=rtpmap:0 PCMU/8000\r\n");
    }
}

TEST_F(SdpBuildTest, MediaConnectionOnlyWhereItDiffersFromTheSession)
{
    AddAudio({Audio("0", "PCMU")}, kDirectionSendRecv, "10.0.0.1");
    AddAudio({Audio("0", "PCMU")}, kDirectionSendRecv, "10.0.0.2");
    const std::string lines = MediaLines();
    // The first record repeats the session address and gets no c= line; the second differs, and
    // its line comes directly after its m= line.
    EXPECT_EQ(lines, Lines({"m=audio 4000 RTP/AVP 0", "a=rtpmap:0 PCMU/8000", "m=audio 4000 RTP/AVP 0",
                            "c=IN IP4 10.0.0.2", "a=rtpmap:0 PCMU/8000"}));

    // Without a session address every media address is written, and no
    // session c= line.
    sdp.m_connectionAddress.Assign("");
    // Build is called directly because MediaLines would expect the session c= line that has just
    // been removed.
    const std::string text = Build(sdp);
    // The search runs on into "t=" so that it can match only a session line; the first record now
    // writes the same address in its own c= line.
    EXPECT_EQ(text.find("c=IN IP4 10.0.0.1\r\nt="), std::string::npos) << text;
    EXPECT_NE(text.find("m=audio 4000 RTP/AVP 0\r\nc=IN IP4 10.0.0.1\r\n"), std::string::npos) << text;
}

TEST_F(SdpBuildTest, BandwidthLines)
{
    COwnedList<Utils::CStringW> session;
    session.Append(new Utils::CStringW(L"AS:64"));
    session.Append(new Utils::CStringW(L"X-YZ:1234567890123")); // value read from nine characters
    sdp.SetBandwidths(session);
    std::vector<sLMAudioFormat> formats{Audio("0", "PCMU")};
    sLMMediaConnection record;
    Fill(record, "audio", 4000, "RTP/AVP", formats);
    record.bandwidths.Append(new Utils::CStringW(L"TIAS:64000"));
    sdp.AddMedia(&record);
    // The whole text is compared because the session b= lines stand between c= and t=, inside the
    // block that MediaLines expects unchanged. In the media part b= comes before the attributes.
    EXPECT_EQ(Build(sdp),
              Lines({"v=0", "o=alice 1 1 IN IP4 10.0.0.1", "s=call", "c=IN IP4 10.0.0.1", "b=AS:64", "b=X-YZ:123456789",
                     "t=0 0", "m=audio 4000 RTP/AVP 0", "b=TIAS:64000", "a=rtpmap:0 PCMU/8000"}));
}

TEST_F(SdpBuildTest, G729FilterOfOffers)
{
    struct Row {
        const char* name;
        int32_t mode;
        int32_t enable;
        std::vector<sLMAudioFormat> formats;
        const char* expected;
    };
    const Params annexbNo{{"annexb", "no"}};
    const Params annexbYes{{"annexb", "yes"}};
    // In offers the first parameter decides: no parameter or an annexb of yes or no keeps G729,
    // while "maybe" or a leading bitrate drops it. When both annexb forms are present, one payload
    // 18 remains, with yes. An enable value of 0 drops G729 from an offer but not from an answer,
    // as the first and last rows show.
    const Row rows[] = {
        {"disabled",
         kSdpModeOffer,
         0,
         {Audio("0", "PCMU"), Audio("18", "G729"), Audio("101", "telephone-event")},
         "m=audio 4000 RTP/AVP 0 101\r\na=rtpmap:0 PCMU/8000\r\na=rtpmap:101 telephone-event/8000\r\n"},
        {"annexb no and yes",
         kSdpModeOffer,
         1,
         {Audio("18", "G729", 8000, 0, annexbNo), Audio("18", "G729", 8000, 0, annexbYes)},
         "m=audio 4000 RTP/AVP 18\r\na=rtpmap:18 G729/8000\r\na=fmtp:18 annexb=yes\r\n"},
        {"annexb no alone",
         kSdpModeOffer,
         1,
         {Audio("18", "G729", 8000, 0, annexbNo)},
         "m=audio 4000 RTP/AVP 18\r\na=rtpmap:18 G729/8000\r\na=fmtp:18 annexb=no\r\n"},
        {"first refused",
         kSdpModeOffer,
         1,
         {Audio("18", "G729", 8000, 0, {{"annexb", "maybe"}}), Audio("0", "PCMU")},
         "m=audio 4000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n"},
        {"other first parameter",
         kSdpModeOffer,
         1,
         {Audio("18", "G729", 8000, 0, {{"bitrate", "8"}}), Audio("8", "PCMA")},
         "m=audio 4000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n"},
        {"no parameters",
         kSdpModeOffer,
         1,
         {Audio("18", "G729")},
         "m=audio 4000 RTP/AVP 18\r\na=rtpmap:18 G729/8000\r\n"},
        {"answers unfiltered",
         kSdpModeAnswer,
         0,
         {Audio("18", "G729")},
         "m=audio 4000 RTP/AVP 18\r\na=ptime:20\r\na=rtpmap:18 G729/8000\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        // Mode and switch are set for every row, so no row depends on what the row before left.
        sdp.SetNegotiationMode(row.mode);
        sdp.m_enableG729 = row.enable;
        AddAudio(row.formats);
        std::string lines = MediaLines();
        const size_t maxptime = lines.find("a=maxptime:60\r\n");
        // The rows leave out the line that offers add. It is expected last, so erasing from it to
        // the end removes just that line; the answer row has none, and erase would throw on npos.
        if (maxptime != std::string::npos)
            lines.erase(maxptime);
        EXPECT_EQ(lines, row.expected);
    }
}

TEST_F(SdpBuildTest, AudioAttributesWrittenOnce)
{
    // The repeated payload 0 is listed once in the m= line and gets one rtpmap and one fmtp line.
    // Several parameters are joined by semicolons, and one without a value is its name alone.
    AddAudio({Audio("0", "PCMU", 8000, 0, {{"a", "1"}}), Audio("0", "PCMU", 8000, 0, {{"a", "1"}}),
              Audio("8", "PCMA", 8000, 0, {{"flag", ""}, {"b", "2"}})});
    EXPECT_EQ(MediaLines(), Lines({"m=audio 4000 RTP/AVP 0 8", "a=rtpmap:0 PCMU/8000", "a=fmtp:0 a=1",
                                   "a=rtpmap:8 PCMA/8000", "a=fmtp:8 flag;b=2"}));
}

TEST_F(SdpBuildTest, VideoAttributesInReverseOrderAndOtherMediaPlain)
{
    // The m= line keeps the order given, but the attributes run from the last format to the first,
    // so 97 comes before 96. Format 98 has no encoding name: it stays in the m= line and gets no
    // rtpmap.
    std::vector<sLMVideoFormat> video{Video("96", "H264", 90000, {{"profile-level-id", "42e01f"}}), Video("97", "VP8"),
                                      Video("98", "")};
    sLMMediaConnection videoRecord;
    Fill(videoRecord, "video", 5000, "RTP/AVP", video);
    sdp.AddMedia(&videoRecord);
    std::vector<sLMOtherFormat> other(1);
    CopyToField(other[0].szFormat, "*");
    sLMMediaConnection otherRecord;
    Fill(otherRecord, "application", 6000, "TCP/BFCP", other);
    // A direction is the one attribute expected for media that is neither audio nor video.
    otherRecord.nDirection = kDirectionInactive;
    sdp.AddMedia(&otherRecord);
    // The mode may be set after the media are added, as it is read when building. Offer mode is
    // used to show that maxptime stays out of video and other media.
    sdp.SetNegotiationMode(kSdpModeOffer);
    EXPECT_EQ(MediaLines(),
              Lines({"m=video 5000 RTP/AVP 96 97 98", "a=rtpmap:97 VP8/90000", "a=rtpmap:96 H264/90000",
                     "a=fmtp:96 profile-level-id=42e01f", "m=application 6000 TCP/BFCP *", "a=inactive"}));
}

} // namespace
} // namespace ZHSIP
