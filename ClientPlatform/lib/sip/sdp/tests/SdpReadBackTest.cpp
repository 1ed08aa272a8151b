// A written description reads back to the same values and writes the same
// text again: the lines whose written form once lost or changed a value.
#include "SdpTestSupport.h"
#include "sip/sdp/SdpSession.h"

#include <sstream>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

std::string zoneValue(const ZoneField& zone) {
    std::ostringstream out;
    out << " (" << zone.getAdjustTime().getTime() << ' ' << zone.getOffset().getTime() << ')';
    return out.str();
}

// The values of the lines under test, as one text to compare and show.
std::string values(SessionDescription& session) {
    std::ostringstream out;
    OriginField& origin = session.getOrigin();
    out << "o=[" << str(origin.getUsername()) << "][" << origin.getSessionId() << "]["
        << origin.getSessionVersion() << "][" << str(origin.getAddress()) << "]";
    out << " c=[" << str(session.getConnection().getAddress()) << "]";
    for (int32_t i = 0; i < session.getEMailCount(); ++i) {
        const EMailField* email = session.getEMail(i);
        out << " e=[" << str(email->getEMailAddress()) << "][" << str(email->getName()) << "]";
    }
    for (int32_t i = 0; i < session.getPhoneCount(); ++i) {
        const PhoneField* phone = session.getPhone(i);
        out << " p=[" << str(phone->getPhoneNumber()) << "][" << str(phone->getName()) << "]";
    }
    out << " z=";
    for (int32_t i = 0; i < session.getZoneCount(); ++i)
        out << zoneValue(*session.getZone(i));
    for (int32_t i = 0; i < session.getTimeDescriptionCount(); ++i) {
        const TimeDescription* time = session.getTimeDescription(i);
        out << " t" << i << "z=";
        for (int32_t z = 0; z < time->getZoneAdjustments().getCount(); ++z)
            out << zoneValue(*time->getZone(z));
    }
    for (int32_t i = 0; i < session.getMediaDescriptionCount(); ++i) {
        const MediaDescription* media = session.getMediaDescription(i);
        out << " m=";
        for (int32_t c = 0; c < media->getCodecCount(); ++c) {
            const Codec* codec = media->getCodec(c);
            out << " " << codec->getPayloadType() << ':' << str(codec->getName()) << '/' << codec->getClockRate() << '/'
                << static_cast<int>(codec->getChannels());
        }
    }
    return out.str();
}

class SdpReadBackTest : public SdpStoreTest {
protected:
    SessionDescription* parse(const std::string& body) {
        SessionDescription* session = SessionDescription::Create(store);
        Parser parser(body.data(), static_cast<int32_t>(body.size()));
        session->Parse(parser);
        return session;
    }
    static std::string built(SessionDescription* session) {
        return builtText([&](Builder& b) { session->Build(b); });
    }
};

TEST_F(SdpReadBackTest, WrittenLinesReadBackTheSame) {
    struct Case {
        const char* body;
        const char* written;  // the lines after v=0
        const char* values;   // of the body as read
    };
    const std::vector<Case> cases = {
        // No origin: written with an empty user name, read back empty.
        {"v=0\r\ns=x\r\n", "o= 0 0 IN IP6 \r\ns=x\r\n", "o=[][0][0][] c=[] z="},
        {"v=0\r\no= 12 34 IN IP4 10.0.0.1\r\ns=x\r\n", "o= 12 34 IN IP4 10.0.0.1\r\ns=x\r\n",
         "o=[][12][34][10.0.0.1] c=[] z="},
        // A name in parentheses without a number.
        {"v=0\r\np=(Jane Doe)\r\n", "o= 0 0 IN IP6 \r\ns=\r\np= (Jane Doe)\r\n",
         "o=[][0][0][] c=[] p=[][Jane Doe] z="},
        // A number or an address that does not read back alone, and a name
        // with ')', are written in angle brackets.
        {"v=0\r\np=<abc>\r\np=a)b <5>\r\np=c <+1 2>\r\ne=Jane <(odd>\r\ne=<a b > (x)\r\ne=<>\r\n",
         "o= 0 0 IN IP6 \r\ns=\r\ne=<(odd> (Jane)\r\ne=<a b > (x)\r\ne=\r\np=<abc>\r\np=a)b <5>\r\n"
         "p=+1 2 (c )\r\n",
         "o=[][0][0][] c=[] e=[(odd][Jane] e=[a b ][x] e=[][] p=[abc][] p=[5][a)b ] p=[+1 2][c ] z="},
        // Adjustment pairs after one at time 0, of the session and of a t= line.
        {"v=0\r\nz=0 1h 1000 -1h\r\n", "o= 0 0 IN IP6 \r\ns=\r\nz=0 1h 1000 -1h\r\n",
         "o=[][0][0][] c=[] z= (0 3600) (1000 -3600)"},
        {"v=0\r\nt=0 0\r\nz=0 0 2000 1d\r\n", "o= 0 0 IN IP6 \r\ns=\r\nt=0 0\r\nz=0 0 2000 1d\r\n",
         "o=[][0][0][] c=[] z= t0z= (0 0) (2000 86400)"},
        // Zone adjustments of the session, then of a t= line.
        {"v=0\r\nz=0 1h\r\nt=0 0\r\nz=2000 1d\r\n", "o= 0 0 IN IP6 \r\ns=\r\nz=0 1h\r\nt=0 0\r\nz=2000 1d\r\n",
         "o=[][0][0][] c=[] z= (0 3600) t0z= (2000 86400)"},
        // A bracketed address is no SDP address, nor are the lines up to a ']'.
        {"v=0\r\nc=IN IP4 [::1]\r\nc=IN IP4 [10.0.0.1\r\ns=x\r\nm=audio 1 RTP/AVP 0]\r\n",
         "o= 0 0 IN IP6 \r\ns=x\r\nm=audio 1 RTP/AVP 0\r\n", "o=[][0][0][] c=[] z= m= 0:pcmu/8000/1"},
        // Audio fmtp values of two lines: an fmtp line is read for one value.
        {"v=0\r\nm=audio 1 RTP/AVP 18\r\na=fmtp:18 annexb=no\r\na=fmtp:18 foo bar\r\n",
         "o= 0 0 IN IP6 \r\ns=\r\nm=audio 1 RTP/AVP 18\r\na=fmtp:18 annexb=no\r\na=fmtp:18 foo bar\r\n",
         "o=[][0][0][] c=[] z= m= 18:g729/8000/1"},
        {"v=0\r\nm=audio 1 RTP/AVP 101\r\na=fmtp:101 0-16\r\na=rtpmap:101 v150fw/8000\r\n",
         "o= 0 0 IN IP6 \r\ns=\r\nm=audio 1 RTP/AVP 101\r\na=rtpmap:101 v150fw/8000\r\na=fmtp:101 0-16\r\n"
         "a=fmtp:101 1-3\r\n",
         "o=[][0][0][] c=[] z= m= 101:v150fw/8000/1"},
        // A connection line whose address fails changes nothing.
        {"v=0\r\nc=IN IP4 host-a\r\nc=IN IP6 zz\r\n", "o= 0 0 IN IP6 \r\ns=\r\nc=IN IP4 host-a\r\n",
         "o=[][0][0][] c=[host-a] z="},
        // A number past the 32-bit limit stops there.
        {"v=0\r\nb=AS:3000000000\r\nc=IN IP4 1.2.3.4/3000000000/4294967297\r\nm=audio 1 RTP/AVP 0\r\n"
         "a=ptime:20344556677\r\n",
         "o= 0 0 IN IP6 \r\ns=\r\nc=IN IP4 1.2.3.4/2147483647/2147483647\r\nb=AS:2147483647\r\n"
         "m=audio 1 RTP/AVP 0\r\na=ptime:2147483647\r\n",
         "o=[][0][0][] c=[1.2.3.4] z= m= 0:pcmu/8000/1"},
        // Channel counts that are missing, 0 or past what a codec holds.
        {"v=0\r\nm=audio 1 RTP/AVP 8 0 96\r\na=rtpmap:8 PCMA/8000/\r\na=rtpmap:0 PCMU/8000/0\r\n"
         "a=rtpmap:96 opus/48000/200\r\n",
         "o= 0 0 IN IP6 \r\ns=\r\nm=audio 1 RTP/AVP 8 0 96\r\na=rtpmap:96 OPUS/48000/127\r\n",
         "o=[][0][0][] c=[] z= m= 8:pcma/8000/1 0:pcmu/8000/1 96:opus/48000/127"},
        // A payload number listed twice: each of its codecs writes its
        // rtpmap line, also the one the static table implies; only the first
        // writes fmtp lines (here the one the v150fw rtpmap implies).
        {"v=0\r\nm=audio 1 RTP/AVP 10 0 10\r\na=rtpmap:10 L16/44100/2\r\na=rtpmap:10 L16/8000/2\r\n",
         "o= 0 0 IN IP6 \r\ns=\r\nm=audio 1 RTP/AVP 10 0 10\r\na=rtpmap:10 L16/44100/2\r\na=rtpmap:10 L16/8000/2\r\n",
         "o=[][0][0][] c=[] z= m= 10:l16/44100/2 0:pcmu/8000/1 10:l16/8000/2"},
        {"v=0\r\nm=audio 1 RTP/AVP 9 9\r\na=rtpmap:9 x/8000\r\na=rtpmap:9 v150fw/8000\r\n",
         "o= 0 0 IN IP6 \r\ns=\r\nm=audio 1 RTP/AVP 9 9\r\na=rtpmap:9 X/8000\r\na=rtpmap:9 v150fw/8000\r\n",
         "o=[][0][0][] c=[] z= m= 9:x/8000/1 9:v150fw/8000/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        SessionDescription* first = parse(c.body);
        const std::string text = built(first);
        EXPECT_EQ(text, std::string("v=0\r\n") + c.written);
        EXPECT_EQ(values(*first), c.values);
        SessionDescription* again = parse(text);
        EXPECT_EQ(values(*again), values(*first));
        EXPECT_EQ(built(again), text);
    }
}

}  // namespace
}}} // namespace com::qelto::sip
