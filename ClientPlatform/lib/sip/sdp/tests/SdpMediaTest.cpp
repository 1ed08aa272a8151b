#include "SdpTestSupport.h"
#include "sip/sdp/SdpSession.h"

#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

class SdpMediaTest : public SdpStoreTest {
protected:
    // Parses `body` into a new description; answers what it writes back.
    std::string rebuilt(const std::string& body, int* result = nullptr) {
        session = SessionDescription::Create(store);
        Parser parser(body.data(), static_cast<int32_t>(body.size()));
        const int parsed = session->Parse(parser);
        if (result != nullptr)
            *result = parsed;
        return builtText([&](Builder& b) { session->Build(b); });
    }
    // The lines of the rebuilt description after the fixed session header.
    std::string mediaPart(const std::string& lines) {
        const std::string head = "v=0\r\no=- 1 1 IN IP4 10.0.0.1\r\ns=x\r\nt=0 0\r\n";
        const std::string out = rebuilt(head + lines);
        return out.compare(0, head.size(), head) == 0 ? out.substr(head.size()) : out;
    }
    SessionDescription* session = nullptr;
};

TEST_F(SdpMediaTest, MediaLineForms) {
    struct Case {
        const char* lines;
        const char* built;
    };
    const std::vector<Case> cases = {
        {"m=audio 49170 RTP/AVP 0 8 101\r\na=rtpmap:101 telephone-event/8000\r\n",
         "m=audio 49170 RTP/AVP 0 8 101\r\na=rtpmap:101 telephone-event/8000\r\n"},
        {"m=video 49170/2 RTP/AVP 31\r\n", "m=video 49170/2 RTP/AVP 31\r\n"},
        {"m=image 40000 udptl t38\r\n", "m=image 40000 udptl t38\r\n"},
        {"m=audio 49170 RTP/AVP\r\n", "m=audio 49170 RTP/AVP 0\r\n"},
        {"m=audio 49170 rtp/avp 0\r\n", "m=audio 49170 RTP/AVP 0\r\n"},
        {"m=audio 49170 RTP/XYZ 0\r\n", "m=audio 49170 RTP/XYZ 0\r\n"},
        // Formats after a non-numeric one stay on this m= line (fmt is
        // written first); a second non-numeric one is dropped.
        {"m=audio 5000 RTP/AVP 0 +01 8 x9 18\r\n", "m=audio 5000 RTP/AVP +01 0 8 18\r\n"},
        // An m= line without a readable protocol is dropped with its section.
        {"m=video 3227 \xe8TP/AVP 31\r\na=rtpmap:31 LPC\r\nm=audio 5000 RTP/AVP 0\r\n",
         "m=audio 5000 RTP/AVP 0\r\n"},
        {"m=audio 5000 RTP/AVP 0\r\nm=audio 49170\r\na=ptime:20\r\nm=\r\ni=x\r\n", "m=audio 5000 RTP/AVP 0\r\n"},
        {"m=audio 5000 RTP/AVP 96 0\r\na=rtpmap:96 NoAudio/8000\r\n",
         "m=audio 5000 RTP/AVP 0 96\r\na=rtpmap:96 NoAudio/8000\r\n"},
        {"m=audio 5000 RTP/SAVP 0\r\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:KEYKEYKEY\r\n",
         "m=audio 5000 RTP/SAVP 0\r\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:KEYKEYKEY\r\n"},
        {"m=audio 5000 RTP/AVP 0\r\ni=talk\r\nc=IN IP4 10.0.0.2\r\nb=AS:64\r\nk=clear:abc\r\na=sendonly\r\n"
         "a=ptime:20\r\na=maxptime:40\r\na=X-Custom:Foo  Bar\r\n",
         "m=audio 5000 RTP/AVP 0\r\ni=talk\r\nc=IN IP4 10.0.0.2\r\nb=AS:64\r\nk=clear:abc\r\na=sendonly\r\n"
         "a=ptime:20\r\na=maxptime:40\r\na=x-custom:Foo Bar\r\n"},
        {"m=video 5002 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 profile-level-id=42e01f\r\n"
         "a=framerate:29.97\r\na=orient:landscape\r\na=rtcp-fb:96 nack\r\na=lang:de\r\n",
         "m=video 5002 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 profile-level-id=42e01f\r\n"
         "a=lang:de\r\na=framerate:29.97\r\na=orient:landscape\r\na=rtcp-fb:96 nack\r\n"},
        {"m=application 5060 TCP/BFCP *\r\na=setup:active\r\na=connection:new\r\na=floorctrl:c-only\r\n"
         "a=confid:4321\r\na=userid:1234\r\na=floorid:1 m-stream:10\r\na=label:10\r\n",
         "m=application 5060 TCP/BFCP *\r\na=connection:new\r\na=setup:active\r\na=floorctrl:c-only\r\n"
         "a=userid:1234\r\na=confid:4321\r\na=floorid:1 m-stream:10\r\na=label:10\r\n"},
        {"m=audio 5000 RTP/AVP 0\r\na=tcap:1 RTP/SAVP\r\na=acap:1 crypto:1 x\r\na=pcfg:1 t=1 a=1\r\n"
         "a=acfg:1 t=1\r\na=creq:med-v0\r\na=csup:foo\r\n",
         "m=audio 5000 RTP/AVP 0\r\na=creq:med-v0\r\na=csup:foo\r\na=acfg:1 t=1\r\na=tcap:1 RTP/SAVP\r\n"
         "a=acap:1 crypto:1 x\r\na=pcfg:1 t=1 a=1\r\n"},
        {"m=audio 5000 RTP/AVP 0\r\na=sqn:0\r\na=cdsc:1 audio udpsprt 96\r\na=cpar: a=sprtmap:96 v150mr/8000\r\n",
         "m=audio 5000 RTP/AVP 0\r\na=sqn:0\r\na=cdsc:1 audio udpsprt 96\r\na=cpar:a=sprtmap:96 v150mr/8000\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mediaPart(c.lines), c.built) << c.lines;
        EXPECT_EQ(mediaPart(c.built), c.built) << "written again: " << c.built;
    }
}

TEST_F(SdpMediaTest, CodecsOfTheMediaLine) {
    rebuilt("v=0\r\nm=audio 49170 RTP/AVP 0 8 101 101\r\na=rtpmap:101 telephone-event/8000\r\n"
            "a=rtpmap:101 opus/48000/2\r\na=rtpmap:101 x/1\r\n");
    MediaDescription* media = session->getMediaDescription(0);
    ASSERT_NE(media, nullptr);
    ASSERT_EQ(media->getCodecCount(), 4);
    EXPECT_EQ(media->getCodec(0)->getType(), Codec::PCMU);
    EXPECT_EQ(media->getCodec(1)->getType(), Codec::PCMA);
    // A payload number listed twice takes two rtpmap lines, a third is refused.
    EXPECT_EQ(media->getCodec(2)->getType(), Codec::TELEPHONE_EVENT);
    EXPECT_EQ(str(media->getCodec(3)->getName()), "opus");
    EXPECT_EQ(media->getCodec(0)->getMediaDescription(), media);
    EXPECT_EQ(media->getSession(), session);
}

TEST_F(SdpMediaTest, AttributeDispatchEdges) {
    struct Case {
        const char* lines;
        const char* log;  // a line that must be logged
    };
    const std::vector<Case> cases = {
        {"a=ptime:20\r\n", "Required media description not found."},
        {"a=maxptime:20\r\n", "Media attribute with no media"},
        {"a=framerate:20\r\n", "Framerate: Media attribute with no media"},
        {"a=quality:2\r\n", "Quality: media attribute with no media"},
        {"a=tcap:1 RTP/SAVP\r\n", "tcap attribute with no media"},
        {"a=acap:1 x\r\n", "acap attribute with no media"},
        {"a=pcfg:1 t=1\r\n", "pcfg attribute with no media"},
        {"a=crypto:1 AES inline:KEY\r\n", "crypto attribute with no media"},
        {"a=label:1\r\n", "label attribute with no media "},
        {"a=type:party\r\n", "Conference type is unknown."},
        {"a=tool\r\n", "no colon found"},
        {"m=audio 1 RTP/AVP 0\r\na=orient:sideways\r\n", "Media attribute with no media"},
        {"m=audio 1 RTP/AVP 0\r\na=rtpmap:8 PCMA/8000\r\n", "Can't find matching codec"},
        {"m=audio 1 RTP/AVP 0\r\na=fmtp:8 x\r\n", "can't match codec payload type"},
        {"a=qzf:avc=y zz=1\r\n", "Parse unrecognised key name."},
    };
    for (const Case& c : cases) {
        SdpLog log;
        int result = 0;
        rebuilt(std::string("v=0\r\n") + c.lines, &result);
        EXPECT_EQ(result, 1) << c.lines;
        EXPECT_TRUE(log.has(c.log)) << c.lines;
    }

    rebuilt("v=0\r\na=mid:1\r\na=sqn:2\r\na=group:BUNDLE a b\r\na=group:ANAT 1 2\r\na=group:ANAT 3\r\n"
            "a=group:ANAT 5 6\r\na=sendonly\r\na=qzf:avc=y prio=n\r\na=charset:UTF-8\r\na=type:meeting\r\n"
            "m=audio 1 RTP/AVP 0\r\na=recvonly\r\na=mid:1\r\n");
    EXPECT_EQ(session->getAttributeCount(), 2);  // BUNDLE and the third ANAT line
    EXPECT_EQ(str(session->getAttribute(0)->getName()), "group");
    EXPECT_EQ(str(session->getAttribute(0)->getValue()), "BUNDLE a b");
    EXPECT_EQ(str(session->getAttribute(1)->getValue()), "ANAT 5 6");
    EXPECT_EQ(session->getAnatGroup(0, 1), 2);
    EXPECT_EQ(session->getAnatGroup(1, 0), 3);
    EXPECT_EQ(session->getDirection(), Direction::SENDONLY);
    EXPECT_EQ(session->getMediaDescription(0)->getDirection(), Direction::RECVONLY);
    EXPECT_EQ(session->getMediaDescription(0)->getMid(), 1);
    EXPECT_TRUE(session->getQzf().getAvcSupported());
    EXPECT_FALSE(session->getQzf().getPriority());
    EXPECT_EQ(session->getCharset(), Charset::UTF_8);
    const std::string built = builtText([&](Builder& b) { session->Build(b); });
    EXPECT_NE(built.find("a=qzf:avc=y prio=n\r\na=sendonly\r\na=type:meeting\r\na=group:BUNDLE a b\r\n"
                         "a=group:ANAT 5 6\r\na=group:ANAT 1 2\r\na=group:ANAT 3\r\n"),
              std::string::npos)
        << built;
    EXPECT_NE(built.find("a=recvonly\r\na=mid:1\r\n"), std::string::npos) << built;
}

TEST_F(SdpMediaTest, RemovalAndLookup) {
    rebuilt("v=0\r\nm=audio 1 RTP/AVP 0\r\nb=AS:1\r\nb=AS:2\r\na=Foo:1\r\na=foo:2\r\na=bar\r\n"
            "a=tcap:1 x\r\na=crypto:1 y\r\n");
    MediaDescription* media = session->getMediaDescription(0);
    EXPECT_EQ(str(media->findAttribute("FOO")->getValue()), "1");
    EXPECT_EQ(str(media->getAttribute("foo")), "1");  // names are lower-cased when read
    media->removeAttribute("foo");
    EXPECT_EQ(media->getAttributeCount(), 1);
    media->removeBandwidth("AS");
    ASSERT_EQ(media->getBandwidthCount(), 1);
    EXPECT_EQ(media->getBandwidth(0)->getBandwidth(), 1);
    media->addPrecondition("curr", "qos local none");
    media->addPrecondition("curr", "qos remote none");
    media->removePrecondition("curr");
    ASSERT_EQ(media->getPreconditionCount(), 1);
    EXPECT_EQ(str(media->getPrecondition(0)->getValue()), "qos local none");
    media->removeTcap();
    media->removeCrypto();
    EXPECT_EQ(media->getTcapCount() + media->getCryptoCount(), 0);
}

}  // namespace
}}} // namespace com::qelto::sip
