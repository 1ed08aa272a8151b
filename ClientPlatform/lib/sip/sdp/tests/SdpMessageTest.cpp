// The session description as the body of a SIP message: read by the body
// factory, written by the message, copied with the message, carried by the
// message arena's byte form.
#include "SdpTestSupport.h"
#include "sip/msg/MIMEContent.h"
#include "sip/sdp/SdpSession.h"
#include "sip/testing/LogCapture.h"
#include "sip/testing/MessageText.h"
#include "sip/testing/SipFixtures.h"

#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

const std::string kSdp =
    "v=0\r\n"
    "o=alice 2890844526 2890844526 IN IP4 127.0.0.1\r\n"
    "s=call\r\n"
    "c=IN IP4 127.0.0.1\r\n"
    "t=0 0\r\n"
    "m=audio 49170 RTP/AVP 0 101\r\n"
    "a=rtpmap:101 telephone-event/8000\r\n"
    "a=fmtp:101 0-15\r\n"
    "m=video 51372 RTP/AVP 99\r\n"
    "a=rtpmap:99 H264/90000\r\n"
    "a=fmtp:99 profile-level-id=42e01f\r\n";

std::string invite(const std::string& headers, const std::string& body) {
    return "INVITE sip:bob@127.0.0.1 SIP/2.0\r\n"
           "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK77\r\n"
           "From: <sip:alice@127.0.0.1>;tag=a1\r\nTo: <sip:bob@127.0.0.1>\r\n"
           "Call-ID: sdp-1\r\nCSeq: 1 INVITE\r\n" +
           headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string sdpText(const SessionDescription& sdp) {
    return builtText([&sdp](Builder& builder) { sdp.Build(builder); });
}

TEST(SdpMessageTest, ParsedAsTheBodyAndWrittenBack) {
    Message message;
    ASSERT_EQ(parseExact(message, invite("Content-Type: application/sdp\r\n", kSdp)), SIP_COMPLETE);
    SessionDescription* sdp = message->getSessionDescription();
    ASSERT_NE(sdp, nullptr);
    EXPECT_EQ(static_cast<Content*>(sdp), message->getContent());
    EXPECT_EQ(sdp->getMessage(), message.get());
    EXPECT_EQ(sdp->getStore(), static_cast<RStoreBase*>(message.get()));
    EXPECT_TRUE(sdp->isTopContent());
    ASSERT_EQ(sdp->getMediaDescriptionCount(), 2);
    EXPECT_EQ(sdp->getMediaDescription(1)->getSession(), sdp);
    EXPECT_EQ(sdp->getContentLength(), 0);
    const std::string text = built(message);
    EXPECT_NE(text.find("Content-Type: application/sdp\r\nContent-Length:   " + std::to_string(kSdp.size()) +
                        "\r\n\r\n" + kSdp),
              std::string::npos)
        << text;
}

// The body is bounded by what the message frames, not by the end of the
// text: a stream segment holding the next message after it.
TEST(SdpMessageTest, BodyEndsWhereTheMessageFramesIt) {
    std::string text = invite("Content-Type: application/sdp\r\n", kSdp);
    const std::string via = "SIP/2.0/UDP";
    text.replace(text.find(via), via.size(), "SIP/2.0/TCP");
    Message message;
    ASSERT_EQ(parseExact(message, text + "a=ptime:40\r\nINVITE x"), SIP_COMPLETE);
    const SessionDescription* sdp = message->getSessionDescription();
    ASSERT_NE(sdp, nullptr);
    EXPECT_EQ(sdp->getMediaDescription(1)->getPtime(), 0);
    EXPECT_EQ(sdpText(*sdp), kSdp);
}

// A line without "=" fails the description and so the message.
TEST(SdpMessageTest, BrokenDescriptionFailsTheMessage) {
    LogCapture log;
    Message message;
    EXPECT_EQ(parseExact(message, invite("Content-Type: application/sdp\r\n", "v=0\r\nbroken\r\n")), SIP_FAILED);
}

TEST(SdpMessageTest, CreatedDescriptionIsWrittenByItsMessage) {
    Message message(_Message::Create(-1, _Message::kSlotCount));
    message->Free();
    SessionDescription* sdp = message->createSessionDescription();
    ASSERT_NE(sdp, nullptr);
    EXPECT_EQ(message->getSessionDescription(), sdp);
    sdp->setSessionName("made");
    sdp->setDirection(Direction::SENDONLY);
    const std::string text = built(message);
    EXPECT_NE(text.find("Content-Type: application/sdp\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n\r\nv=0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("s=made\r\na=sendonly\r\n"), std::string::npos) << text;
}

// Copies of the message, of its body, and the arena's byte form each give
// a description that lives wholly in the copy: the source goes first.
TEST(SdpMessageTest, CopiesOutliveTheSource) {
    Message source;
    ASSERT_EQ(parseExact(source, invite("Content-Type: application/sdp\r\n", kSdp)), SIP_COMPLETE);
    const std::string original = sdpText(*source->getSessionDescription());

    Message cloned(source->clone());
    cloned->Free();
    Message target(_Message::Create(-1, _Message::kSlotCount));
    target->Free();
    ASSERT_NE(target->copyContent(*source.get()), nullptr);
    RStore* arena = source->Clone();
    ASSERT_NE(arena, nullptr);
    source.Delete();

    for (_Message* copy : {cloned.get(), target.get()}) {
        SessionDescription* sdp = copy->getSessionDescription();
        ASSERT_NE(sdp, nullptr);
        EXPECT_EQ(sdp->getMessage(), copy);
        EXPECT_EQ(sdp->getStore(), static_cast<RStoreBase*>(copy));
        EXPECT_EQ(sdp->getMediaDescription(0)->getSession(), sdp);
        EXPECT_EQ(sdpText(*sdp), original);
        EXPECT_NE(built(*copy).find("\r\n\r\n" + original), std::string::npos);
    }
    auto* bytes = static_cast<SessionDescription*>(static_cast<Content*>(arena->Item(_Message::kBodySlot, 0)));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->getStore(), static_cast<RStoreBase*>(arena));
    EXPECT_EQ(bytes->getMediaDescription(1)->getSession(), bytes);
    EXPECT_EQ(sdpText(*bytes), original);
    arena->Free();
}

// A description that is a part of a multipart body is found, copied with
// the message and carried by the byte form with its multipart body.
TEST(SdpMessageTest, PartOfAMultipartBody) {
    const std::string body = "--b7\r\nContent-Type: application/sdp\r\n\r\n" + kSdp +
                             "\r\n--b7\r\nContent-Type: text/plain\r\n\r\nhello\r\n--b7--\r\n";
    Message source;
    ASSERT_EQ(parseExact(source, invite("Content-Type: multipart/mixed;boundary=b7\r\n", body)), SIP_COMPLETE);
    ASSERT_NE(source->getSessionDescription(), nullptr);
    EXPECT_FALSE(source->getSessionDescription()->isTopContent());
    const std::string text = built(source);
    EXPECT_NE(text.find(kSdp), std::string::npos) << text;
    Message cloned(source->clone());
    cloned->Free();
    RStore* arena = source->Clone();
    ASSERT_NE(arena, nullptr);
    source.Delete();
    EXPECT_EQ(built(cloned), text);
    auto* multipart = static_cast<MIMEContent*>(static_cast<Content*>(arena->Item(_Message::kBodySlot, 0)));
    ASSERT_NE(multipart, nullptr);
    ASSERT_EQ(multipart->getSubContentCount(ContentType::ANY), 2);
    auto* sdp = static_cast<SessionDescription*>(multipart->getSubContent(ContentType::SDP, 0));
    ASSERT_NE(sdp, nullptr);
    EXPECT_EQ(sdp->getStore(), static_cast<RStoreBase*>(arena));
    EXPECT_EQ(sdpText(*sdp), kSdp);
    EXPECT_EQ(multipart->getBoundary(), "b7");
    arena->Free();
}

// The torture message with SDP: its two media lines, the static audio
// types and the static video type renamed by an rtpmap without clock rate.
TEST(SdpMessageTest, TortureMessageSdp01) {
    if (SipTortureDir().empty())
        GTEST_SKIP() << "SIP torture messages not found: set QELTO_SIP_TORTURE_DIR";
    std::string text;
    for (const SipFixtureFile& file : ReadSipFixtures(SipTortureDir(), ".dat")) {
        if (file.name == "sdp01")
            text = file.bytes;
    }
    ASSERT_FALSE(text.empty());
    Message message;
    ASSERT_EQ(parseExact(message, text), SIP_COMPLETE);
    SessionDescription* sdp = message->getSessionDescription();
    ASSERT_NE(sdp, nullptr);
    EXPECT_EQ(sdp->getOrigin().getUsername(), "mhandley");
    ASSERT_EQ(sdp->getMediaDescriptionCount(), 2);
    const MediaDescription* audio = sdp->getMediaDescription(0);
    const MediaDescription* video = sdp->getMediaDescription(1);
    EXPECT_EQ(audio->getPort(), 49217);
    ASSERT_EQ(audio->getCodecCount(), 2);
    EXPECT_EQ(audio->getCodec(0)->getPayloadType(), 0);
    EXPECT_EQ(audio->getCodec(1)->getPayloadType(), 12);
    EXPECT_EQ(video->getMedia(), "video");
    ASSERT_EQ(video->getCodecCount(), 1);
    EXPECT_EQ(video->getCodec(0)->getPayloadType(), 31);
    const std::string written = sdpText(*sdp);
    EXPECT_NE(written.find("m=audio 49217 RTP/AVP 0 12\r\n"), std::string::npos) << written;
    // The rtpmap without a clock rate gets the encoding's default one.
    EXPECT_NE(written.find("m=video 3227 RTP/AVP 31\r\na=rtpmap:31 LPC/8000\r\n"), std::string::npos) << written;
    // Written and read again, the message keeps that description.
    Message again;
    ASSERT_EQ(parseExact(again, built(message)), SIP_COMPLETE);
    EXPECT_EQ(sdpText(*again->getSessionDescription()), written);
}

// baresip's offer of every codec it has, with a video stream: each format
// of the m= lines becomes a codec with the rate and channels its rtpmap (or
// the static table) gives.
TEST(SdpMessageTest, CapturedOfferOfManyCodecs) {
    std::string text;
    for (const SipFixtureFile& file : ReadCapturedSipMessages()) {
        if (file.name == "baresip-offer-invite")
            text = file.bytes;
    }
    if (text.empty())
        QELTO_PEER_MISSING() << "captured messages not found";
    Message message;
    ASSERT_EQ(parseExact(message, text), SIP_COMPLETE);
    const SessionDescription* sdp = message->getSessionDescription();
    ASSERT_NE(sdp, nullptr);
    ASSERT_EQ(sdp->getMediaDescriptionCount(), 2);
    const MediaDescription* audio = sdp->getMediaDescription(0);
    const MediaDescription* video = sdp->getMediaDescription(1);
    ASSERT_EQ(audio->getCodecCount(), 16);
    const struct {
        int index;
        int payloadType;
        uint32_t clockRate;
        int channels;
    } audioCodecs[] = {
        {0, 96, 48000, 2},  // opus
        {1, 9, 8000, 1},    // G722, static
        {5, 97, 48000, 2},  // L16
        {6, 10, 44100, 2},  // L16, static
        {11, 11, 44100, 1}, // L16, static
        {14, 104, 8000, 1}, // L16
        {15, 105, 8000, 1}, // telephone-event
    };
    for (const auto& c : audioCodecs) {
        const Codec* codec = audio->getCodec(c.index);
        ASSERT_NE(codec, nullptr) << c.index;
        EXPECT_EQ(codec->getPayloadType(), c.payloadType) << c.index;
        EXPECT_EQ(codec->getClockRate(), c.clockRate) << c.index;
        EXPECT_EQ(codec->getChannels(), c.channels) << c.index;
    }
    EXPECT_EQ(audio->getCodec(15)->getFmtp(), "0-15");
    EXPECT_EQ(audio->getPtime(), 20);
    EXPECT_EQ(audio->getDirection(), Direction::SENDRECV);
    EXPECT_EQ(video->getMedia(), "video");
    ASSERT_EQ(video->getCodecCount(), 2);
    EXPECT_EQ(video->getCodec(1)->getPayloadType(), 97);
    EXPECT_EQ(video->getCodec(1)->getClockRate(), 90000u);
    EXPECT_FLOAT_EQ(video->getFrameRate(), 25.0f);
    EXPECT_EQ(video->getLabel(), "2");
}

} // namespace
}}} // namespace com::qelto::sip
