/*
 * Checks how a codec gets its type, clock rate, channels and name from a payload number, an rtpmap
 * value, a type or a name, and how it is written and copied. makeCodec() applies the payload
 * number first and the rtpmap value second, so the rtpmap refines what the number gave.
 * rtpmapLine() then shows the line the codec would write, which is empty when the static payload
 * row already says the same. Codecs take their store from the fixture, except where type defaults
 * need none.
 */
#include "SdpTestSupport.h"
#include "sip/sdp/SdpCodec.h"
#include "sip/sdp/SdpFormat.h"

#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

using SdpCodecTest = SdpStoreTest;

// A codec for payload `pt` in `store`, refined by an rtpmap value when
// given.
Codec makeCodec(RStoreBase* store, int pt, const char* rtpmap) {
    Codec codec;
    codec.setMediaDescription(nullptr, store);
    codec.mapToPayloadType(pt);
    if (rtpmap != nullptr) {
        // This text is gone when the block ends, but callers read the codec's name later, so the
        // name cannot be left pointing into it.
        std::string text = rtpmap;
        Parser parser(text.data(), static_cast<int32_t>(text.size()));
        codec.parseRtpMap(parser);
    }
    return codec;
}

std::string rtpmapLine(const Codec& codec) {
    return builtText([&](Builder& b) { codec.BuildRtpMap(b); });
}

TEST_F(SdpCodecTest, RtpmapRules) {
    struct Case {
        int pt;
        const char* rtpmap;
        Codec::Type type;
        uint32_t clock;
        int channels;
        const char* line;
    };
    // Payload 0 starts as PCMU at 8000, so "PCMU/16000" differs from its static row and needs a
    // line, while "PCMA/8000" on payload 8 does not. A name without a clock rate gets 8000, as
    // "H264" shows. An unknown name such as opus leaves the type at NONE but is still written, in
    // upper case. L16 at a rate other than 44100 still maps to a 44100 type and keeps its own
    // clock.
    const std::vector<Case> cases = {
        {0, nullptr, Codec::PCMU, 8000, 1, ""},
        {8, "PCMA/8000", Codec::PCMA, 8000, 1, ""},
        {0, "PCMU/16000", Codec::PCMU, 16000, 1, "a=rtpmap:0 PCMU/16000\r\n"},
        {96, "opus/48000/2", Codec::NONE, 48000, 2, "a=rtpmap:96 OPUS/48000/2\r\n"},
        {101, "telephone-event/8000", Codec::TELEPHONE_EVENT, 8000, 1, "a=rtpmap:101 telephone-event/8000\r\n"},
        {97, "L16/44100/2", Codec::L16_44100_2, 44100, 2, "a=rtpmap:97 L16/44100/2\r\n"},
        {98, "L16/8000", Codec::L16_44100_1, 8000, 1, "a=rtpmap:98 L16/8000\r\n"},
        {99, "DVI4/22050", Codec::DVI4_22050, 22050, 1, "a=rtpmap:99 DVI4/22050\r\n"},
        {100, "H264", Codec::H264, 8000, 1, "a=rtpmap:100 H264/8000\r\n"},
        {102, "H264/90000/2", Codec::H264, 90000, 1, "a=rtpmap:102 H264/90000\r\n"},  // video: no channels
        {103, "V150FW/8000", Codec::V150FW, 8000, 1, "a=rtpmap:103 v150fw/8000\r\n"},
        {104, "noaudio/8000", Codec::NOAUDIO, 8000, 1, "a=rtpmap:104 NoAudio/8000\r\n"},
        {10, "L16/44100/2", Codec::L16_44100_2, 44100, 2, ""},  // matches the static row
    };
    for (const Case& c : cases) {
        const Codec codec = makeCodec(store, c.pt, c.rtpmap);
        // Adding a null char pointer to a std::string is undefined, so a case without rtpmap adds
        // "" instead.
        const std::string label = std::to_string(c.pt) + " " + (c.rtpmap == nullptr ? "" : c.rtpmap);
        EXPECT_EQ(codec.getType(), c.type) << label;
        EXPECT_EQ(codec.getClockRate(), c.clock) << label;
        EXPECT_EQ(codec.getChannels(), c.channels) << label;
        EXPECT_EQ(rtpmapLine(codec), c.line) << label;
        // The flag tells that an rtpmap was read; a static payload number alone does not set it.
        EXPECT_EQ(codec.isCodecParsed(Codec::RTPMAP_PARSED), c.rtpmap != nullptr) << label;
    }
    // The stored name keeps the spelling that was received, although the line above writes OPUS.
    EXPECT_EQ(str(makeCodec(store, 96, "opus/48000/2").getName()), "opus");
    EXPECT_EQ(makeCodec(store, 103, "v150fw/8000").getSseReasons(), 7);
}

TEST_F(SdpCodecTest, TypeDefaults) {
    Codec g726(Codec::G726_32);
    EXPECT_EQ(g726.getBitRate(), BitRate::R32000);
    EXPECT_EQ(g726.getClockRate(), 0u);
    EXPECT_EQ(Codec(Codec::MPA).getClockRate(), 90000u);
    EXPECT_EQ(Codec(Codec::L16_44100_2).getChannels(), 2);
    EXPECT_EQ(Codec(Codec::DVI4_11025).getClockRate(), 11025u);
    EXPECT_TRUE(Codec(Codec::H261).isVideoCodec());
    EXPECT_TRUE(Codec(Codec::NOAUDIO).isAudioCodec());
    Codec byName;
    byName.setName("dvi4");  // the rate variants are not matched by name
    EXPECT_EQ(byName.getType(), Codec::DVI4);
    // The failed match also clears the DVI4 type set just before, instead of leaving it in place.
    byName.setName("PCMU");  // names are matched exactly
    EXPECT_EQ(byName.getType(), Codec::NONE);
    Codec assigned;
    assigned.setMediaDescription(nullptr, store);
    assigned = "speex";
    EXPECT_EQ(str(assigned.getName()), "speex");
    assigned = Codec::G722;
    EXPECT_EQ(str(assigned.getName()), "g722");
    Codec full(Codec::G729, 18, 8000, BitRate::NONE, 7, SilenceSuppression::G729B, 1, 0);
    // Silence suppression and the annexb silence value are separate settings: giving the first
    // leaves the second at NONE.
    EXPECT_EQ(full.getSilenceSuppression(), SilenceSuppression::G729B);
    EXPECT_EQ(full.getSilence(), Silence::NONE);
}

TEST_F(SdpCodecTest, CopyKeepsParametersAndName) {
    Codec codec = makeCodec(store, 96, "opus/48000/2");
    codec.addParameter("foo", 3, "bar", 3);
    RStoreBase* other = RStoreBase::Create(256);
    Codec* copy = codec.CopyTo(other);
    ASSERT_NE(copy, nullptr);
    // Name and parameters must lie in the target store, since the copy may outlive the source's
    // store. Comparing the parameter pointers shows that the list itself was copied, not shared.
    EXPECT_TRUE(other->isInBuffer(copy->getName().getText()));
    ASSERT_TRUE(copy->hasParams());
    EXPECT_NE(copy->getParams(), codec.getParams());
    EXPECT_TRUE(other->isInBuffer(copy->getParams()->getParameter(0)->getName().getText()));
    EXPECT_EQ(rtpmapLine(*copy), rtpmapLine(codec));
    // The copy lives in this store, so nothing may use it after this point.
    other->Free();
}

}  // namespace
}}} // namespace com::qelto::sip
