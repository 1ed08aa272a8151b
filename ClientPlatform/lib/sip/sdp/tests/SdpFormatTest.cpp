/*
 * Feeds fmtp values to codecs of many types and checks both the line written back and the values
 * read from it. parseInto() reads the rtpmap before the fmtp, because the same kind of text is
 * interpreted differently per codec type. Parameters that a type knows go into their own values,
 * and the rest are kept as text or as extra parameters. The written line can therefore differ from
 * the input in order, case and spacing while meaning the same.
 */
#include "SdpTestSupport.h"
#include "sip/sdp/SdpCodec.h"
#include "sip/sdp/SdpFormat.h"

#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

using SdpFormatTest = SdpStoreTest;

// Both texts end with this call while tests build and read the codec afterwards, so whatever the
// codec keeps as text must be its own copy.
void parseInto(Codec& codec, const char* rtpmap, const char* fmtp) {
    std::string text = rtpmap;
    Parser parser(text.data(), static_cast<int32_t>(text.size()));
    codec.parseRtpMap(parser);
    std::string value = fmtp;
    Parser fmtpParser(value.data(), static_cast<int32_t>(value.size()));
    codec.parseFMTP(fmtpParser);
}

TEST_F(SdpFormatTest, WrittenBack) {
    struct Case {
        int pt;
        const char* rtpmap;
        const char* fmtp;
        const char* line;
    };
    // Known parameters are written in a fixed order with unknown ones last, so
    // "foo=bar;max-fs=3600" comes back as "max-fs=3600;foo=bar". A bare flag such as esar or F
    // gains "=1", but redundant-pic-cap stays bare. For v150fw the written list contains 3 even if
    // it was not received: "1,2" becomes "1-3" and "1,5" becomes "1,3,5". For telephone-event,
    // "0-15,32-35" is rebuilt with a space after the comma, while other lists keep their text
    // without the trailing blank and line end.
    const std::vector<Case> cases = {
        {18, "G729/8000", "annexb=no", "a=fmtp:18 annexb=no\r\n"},
        {4, "G723/8000", "bitrate=6.3", "a=fmtp:4 bitrate=6.3\r\n"},
        {101, "telephone-event/8000", "0-15", "a=fmtp:101 0-15\r\n"},
        {101, "telephone-event/8000", "0-15,32-35", "a=fmtp:101 0-15, 32-35\r\n"},
        {101, "telephone-event/8000", "0-15,32,34", "a=fmtp:101 0-15,32,34\r\n"},
        {101, "telephone-event/8000", "0-15,32 \r\n", "a=fmtp:101 0-15,32\r\n"},
        {101, "telephone-event/8000", "0-15,36", "a=fmtp:101 0-15,36\r\n"},
        {96, "opus/48000/2", "minptime=10;useinbandfec=1", "a=fmtp:96 minptime=10;useinbandfec=1\r\n"},
        {97, "v150fw/8000", "1,2", "a=fmtp:97 1-3\r\n"},
        {97, "v150fw/8000", "1,5", "a=fmtp:97 1,3,5\r\n"},
        {98, "iLBC/8000", "mode=30", "a=fmtp:98 mode=30\r\n"},
        {99, "H264/90000", "profile-level-id=42e01f;packetization-mode=1",
         "a=fmtp:99 profile-level-id=42e01f;packetization-mode=1\r\n"},
        {99, "H264/90000", "profile-level-id=42e01f;foo=bar;max-fs=3600",
         "a=fmtp:99 profile-level-id=42e01f;max-fs=3600;foo=bar\r\n"},
        {99, "H264/90000", "sprop-parameter-sets=Z0IACpZTBYmI,aMljiA==;redundant-pic-cap",
         "a=fmtp:99 redundant-pic-cap;sprop-parameter-sets=Z0IACpZTBYmI,aMljiA==\r\n"},
        {99, "H264/90000", "esar;max-mbps=40500", "a=fmtp:99 max-mbps=40500;esar=1\r\n"},
        {34, "H263/90000", "CIF=1;QCIF=2;F;J", "a=fmtp:34 CIF=1;QCIF=2;F=1;J=1\r\n"},
        {100, "H263-1998/90000", "CUSTOM=352,240,2;CUSTOM=704,480,4;PAR=12:11;K=1;P=1:3",
         "a=fmtp:100 CUSTOM=352,240,2;CUSTOM=704,480,4;PAR=12:11;K=1;P=1:3\r\n"},
        {100, "H263-1998/90000", "CPCF=36,1000,0,1,1,0,0,2", "a=fmtp:100 CPCF=36,1000,0,1,1,0,0,2\r\n"},
        {100, "H263-2000/90000", "profile=3;level=10;cif=1", "a=fmtp:100 CIF=1;PROFILE=3;LEVEL=10\r\n"},
        {31, "H261/90000", "CIF=2;D", "a=fmtp:31 CIF=2;D=1\r\n"},
        {0, "PCMU/8000", "", ""},
    };
    for (const Case& c : cases) {
        Codec codec;
        codec.setMediaDescription(nullptr, store);
        // The payload number set here is the one that BuildFMTP puts after "a=fmtp:".
        codec.mapToPayloadType(c.pt);
        parseInto(codec, c.rtpmap, c.fmtp);
        EXPECT_EQ(builtText([&](Builder& b) { codec.BuildFMTP(b); }), c.line) << c.rtpmap << " " << c.fmtp;
    }
}

TEST_F(SdpFormatTest, ParsedValues) {
    Codec g729;
    g729.mapToPayloadType(18);
    parseInto(g729, "G729/8000", "annexb=no");
    EXPECT_EQ(g729.getSilence(), Silence::ANNEXB_NO);
    EXPECT_FALSE(g729.isCodecParsed(Codec::FMTP_PARSED));  // audio: a later fmtp line is read again

    Codec tones;
    tones.setMediaDescription(nullptr, store);
    parseInto(tones, "telephone-event/8000", "0-15,32-35");
    // The four events 32 to 35 become the four low bits, 0x0F, and no text is kept. The plain
    // "0-15" below takes the other path: no answer tones, text kept as received.
    EXPECT_EQ(tones.getAnswerTones(), 0x0F);
    EXPECT_TRUE(tones.getFmtp().isNull());
    Codec verbatim;
    verbatim.setMediaDescription(nullptr, store);
    parseInto(verbatim, "telephone-event/8000", "0-15");
    EXPECT_EQ(verbatim.getAnswerTones(), 0);
    EXPECT_EQ(str(verbatim.getFmtp()), "0-15");

    Codec h264;
    h264.setMediaDescription(nullptr, store);
    parseInto(h264, "H264/90000", "profile-level-id=42e01f;packetization-mode=1");
    // The six hex digits 42e01f are split into three bytes: 42 for the profile, e0 for the
    // constraint flags and 1f for the level.
    EXPECT_EQ(h264.getProfile_idc(), 0x42);
    EXPECT_EQ(h264.getProfile_iop(), 0xe0);
    EXPECT_EQ(h264.getLevel_idc(), 0x1f);
    EXPECT_EQ(h264.getPacketizationMode(), 1);
    EXPECT_TRUE(h264.isCodecParsed(Codec::FMTP_PARSED));
    // Both parameters were known to the type, so no list of extra parameters was created.
    EXPECT_FALSE(h264.hasParams());

    SdpLog log;
    Codec h263;
    h263.setMediaDescription(nullptr, store);
    // Five pictures are offered. The second lacks its interval, so it is kept with 0 and logged;
    // "2,2,2" lands in the last slot, index 3, and "3,3,3" is dropped.
    parseInto(h263, "H263-1998/90000", "custom=352,240,2;custom=704,480;custom=1,1,1;custom=2,2,2;custom=3,3,3");
    const H263CustomPicture* pictures = h263.getCustomPicture();
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures[0].width, 352);
    EXPECT_EQ(pictures[1].width, 704);
    EXPECT_EQ(pictures[1].interval, 0);
    EXPECT_EQ(pictures[3].width, 2);  // a fifth picture has no room
    EXPECT_TRUE(log.has("CustomPic H263 expected 3 parameters found 2"));
}

TEST_F(SdpFormatTest, ValueSettersAndEntries) {
    Codec codec(Codec::H263);
    codec.setMediaDescription(nullptr, store);
    codec.setMaxMBPS(0);
    EXPECT_FALSE(codec.hasParams());  // a 0 needs no parameters
    // A zero is refused and uses no entry, so the two calls after it still find room.
    EXPECT_EQ(codec.addCustomPixel(0, 11), 0);
    EXPECT_EQ(codec.addCustomPixel(12, 11), 1);
    EXPECT_EQ(codec.addCustomPixel(10, 11), 1);
    EXPECT_EQ(codec.addCustomPixel(16, 11), 0);  // both entries used
    // Index 4 is out of range: setting it is ignored and reading it gives false.
    codec.setAnnexP(4, true);
    EXPECT_FALSE(codec.getAnnexP(4));
    uint32_t values[3];
    // The count passed in is the size of the array: parsing stops after three numbers and the 4 is
    // never stored. Blanks before a number are skipped. In "7;8" the separator does not match, so
    // the reading ends after the 7.
    EXPECT_EQ(Codec::parseIntegerArray(SubStr(" 1, 2,3,4"), values, 3, ','), 3);
    EXPECT_EQ(values[2], 3u);
    EXPECT_EQ(Codec::parseIntegerArray(SubStr("7;8"), values, 3, ','), 1);
}

}  // namespace
}}} // namespace com::qelto::sip
