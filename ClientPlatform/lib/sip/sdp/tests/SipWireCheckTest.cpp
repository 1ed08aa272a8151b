// The independent syntax check: tshark must read the captured messages as
// clean SIP, must flag broken ones (so a clean verdict means something), and
// must find the messages that the stack builds clean, their session
// descriptions included.
#include "sip/sdp/SdpSession.h"
#include "sip/testing/MessageText.h"
#include "sip/testing/SipParseAdapter.h"
#include "sip/testing/SipWireCheck.h"

#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

namespace com { namespace qelto { namespace sip {
namespace {

// Expands to an if without braces that takes its end from the caller's semicolon. It has to stand
// between CheckSipWire and the comparison of the status, since kUnavailable equals neither kClean
// nor kFlagged and would fail the test on a machine that cannot run the check.
#define SKIP_WHEN_UNAVAILABLE(result)                               \
    if ((result).status == SipWireCheckResult::kUnavailable)        \
    QELTO_PEER_MISSING() << "SIP wire check unavailable: " << (result).report

// Ends after a header line without the blank line that closes the headers, so a user can append
// more headers or close it at once.
const char kInviteHead[] = "INVITE sip:bob@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:5062;branch=z9hG4bK7\r\n"
                           "From: <sip:a@127.0.0.1>;tag=1\r\nTo: <sip:bob@127.0.0.1>\r\nCall-ID: 7@h\r\n"
                           "CSeq: 1 INVITE\r\nMax-Forwards: 70\r\n";

// An INVITE carrying `sdp` as its application/sdp body.
std::string WithSdp(const std::string& sdp) {
    // The length is taken from the body itself, so a message flagged for its SDP is not flagged
    // for a wrong Content-Length instead.
    return std::string(kInviteHead) + "Content-Type: application/sdp\r\nContent-Length: " +
           std::to_string(sdp.size()) + "\r\n\r\n" + sdp;
}

// Holds the session lines up to t=, so media sections can be appended directly.
const char kSdpHead[] = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n";

TEST(SipWireCheck, CapturedMessagesAreClean) {
    const std::vector<SipFixtureFile> captured = ReadCapturedSipMessages();
    // A check of no messages would say nothing about the captures, so an empty folder fails here.
    ASSERT_FALSE(captured.empty());
    const SipWireCheckResult result = CheckSipWire(captured);
    SKIP_WHEN_UNAVAILABLE(result);
    EXPECT_EQ(result.status, SipWireCheckResult::kClean) << result.report;
}

TEST(SipWireCheck, FlagsBrokenMessages) {
    // The first entry is a well-formed control; the others each carry a defect their name points
    // to. Port 99999 is above 65535, status 2000 has four digits, zz is not hexadecimal, and the
    // sdp-version body starts at s= with neither v= nor o=.
    const std::vector<SipFixtureFile> messages = {
        {"clean", "OPTIONS sip:127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:5062;branch=z9hG4bK1\r\n"
                  "From: <sip:a@127.0.0.1>;tag=1\r\nTo: <sip:127.0.0.1>\r\nCall-ID: 1@h\r\nCSeq: 1 OPTIONS\r\n"
                  "Content-Length: 0\r\n\r\n"},
        {"content-length", "OPTIONS sip:127.0.0.1 SIP/2.0\r\nCSeq: 1 OPTIONS\r\nContent-Length: abc\r\n\r\n"},
        {"via-port", "OPTIONS sip:127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:99999;branch=z9hG4bK1\r\n"
                     "CSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n"},
        {"status-code", "SIP/2.0 2000 OK\r\nCSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n"},
        {"no-start-line", "Via: SIP/2.0/UDP 127.0.0.1:5062\r\n\r\n"},
        {"sdp-line", WithSdp(std::string(kSdpHead) + "nonsense\r\nm=audio 4000 RTP/AVP 0\r\n")},
        {"sdp-fmtp", WithSdp(std::string(kSdpHead) + "m=video 4000 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
                                                     "a=fmtp:96 profile-level-id=zz\r\n")},
        {"sdp-version", WithSdp("s=-\r\nt=0 0\r\nm=audio 4000 RTP/AVP 0\r\n")},
    };
    const SipWireCheckResult result = CheckSipWire(messages);
    SKIP_WHEN_UNAVAILABLE(result);
    // One flagged message is enough for this status, so the report is searched as well, to show
    // that every broken message was noticed by itself.
    EXPECT_EQ(result.status, SipWireCheckResult::kFlagged);
    EXPECT_EQ(result.report.find("clean.sip"), std::string::npos) << result.report;
    // Starts at 1 to pass over the control. Report entries carry the message name with .sip
    // appended, which is why names must be distinct.
    for (size_t i = 1; i < messages.size(); ++i)
        EXPECT_NE(result.report.find(messages[i].name + ".sip:"), std::string::npos) << messages[i].name;
}

TEST(SipWireCheck, BuiltMessagesAreClean) {
    std::vector<SipFixtureFile> built;
    for (const SipFixtureFile& message : ReadCapturedSipMessages()) {
        // Parses the capture and writes it again; empty text means that one of the two failed.
        // That is recorded without ending the test, so the remaining messages still reach the wire
        // check.
        std::string text = BuildSipMessage(message.bytes.data(), message.bytes.size(), false);
        if (text.empty())
            ADD_FAILURE() << message.name << " does not parse and build";
        else
            built.push_back({message.name, std::move(text)});
    }
    const SipWireCheckResult result = CheckSipWire(built);
    SKIP_WHEN_UNAVAILABLE(result);
    EXPECT_EQ(result.status, SipWireCheckResult::kClean) << result.report;
}

// Descriptions the stack writes: a received one with most line and
// attribute kinds, written back with the stack's normalisations, one made
// through the interface, and an empty offer.
TEST(SipWireCheck, BuiltDescriptionsAreClean) {
    // Mixes cases that are easy to write back wrongly: recvonly for the session against sendonly
    // for audio, payload type 96 meaning opus in one section and H264 in the other, static types
    // 0, 8, 18 and 34 without an rtpmap, and a format, wb, that is no number.
    const std::string received = WithSdp(
        "v=0\r\no=alice 2890844526 2890842807 IN IP4 127.0.0.1\r\ns=Call\r\ni=A call\r\n"
        "u=http://127.0.0.1/call\r\ne=alice@127.0.0.1 (Alice)\r\np=+1 617 555-6011\r\n"
        "c=IN IP4 127.0.0.1\r\nb=AS:128\r\nb=CT:256\r\nt=2873397496 2873404696\r\nr=7d 1h 0 25h\r\n"
        "z=2882844526 -1h 2898848070 0\r\nk=prompt\r\na=recvonly\r\na=tool:qelto\r\na=x-plain:1\r\n"
        "m=audio 49170 RTP/SAVP 0 8 18 96 101\r\nb=TIAS:64000\r\na=rtpmap:96 opus/48000/2\r\n"
        "a=fmtp:96 useinbandfec=1\r\na=fmtp:18 annexb=no\r\na=rtpmap:101 telephone-event/8000\r\n"
        "a=fmtp:101 0-15,32-35\r\na=ptime:20\r\na=maxptime:60\r\n"
        "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:PS1uQCVeeCFCanVmcjkpPywjNWhcYD0mXXtxaVBR|2^20|1:32\r\n"
        "a=sendonly\r\n"
        "m=video 51372/2 RTP/AVPF 34 96 97\r\na=rtpmap:96 H264/90000\r\n"
        "a=fmtp:96 profile-level-id=42e01f;packetization-mode=1\r\na=rtpmap:97 H263-1998/90000\r\n"
        "a=fmtp:97 CIF=1;QCIF=2;F;J\r\na=fmtp:34 QCIF=2\r\na=rtcp-fb:* nack pli\r\na=framerate:29.97\r\n"
        "a=label:2\r\nm=application 5000 udp wb\r\na=orient:portrait\r\n");
    // An empty result is not tested here; the search for the body further down catches it.
    std::vector<SipFixtureFile> built = {
        {"received", BuildSipMessage(received.data(), received.size(), false)}};

    Message made;
    // The added blank line ends the headers, giving a complete request without a body, to which
    // the description is then attached.
    ASSERT_EQ(made.Parse((std::string(kInviteHead) + "\r\n").c_str()), SIP_COMPLETE);
    SessionDescription* sdp = made->createSessionDescription();
    ASSERT_NE(sdp, nullptr);
    sdp->getOrigin().setUsername("agent");
    sdp->getOrigin().setSessionId(42);
    sdp->getOrigin().setAddress("127.0.0.1");
    sdp->getOrigin().setAddressType(1);
    sdp->setSessionName("made");
    sdp->getConnection().setAddress("127.0.0.1");
    // SDP requires a t= line, so a time description is created even though none of its values are
    // set.
    ASSERT_NE(sdp->createTimeDescription(), nullptr);
    MediaDescription* audio = sdp->createMediaDescription();
    ASSERT_NE(audio, nullptr);
    audio->setMedia("audio");
    audio->setPort(4000);
    audio->setProtocol(MediaField::RTP_AVP);
    Codec* pcmu = audio->createCodec();
    Codec* events = audio->createCodec();
    ASSERT_TRUE(pcmu != nullptr && events != nullptr);
    // Payload type 0 is statically assigned to PCMU, so the number alone identifies the codec. 101
    // is in the dynamic range and means nothing without a name, so telephone-event is assigned
    // before that mapping.
    pcmu->mapToPayloadType(0);
    *events = "telephone-event";
    events->mapToPayloadType(101);
    audio->setPtime(20);
    // Set on the session, not on the audio section.
    sdp->setDirection(Direction::SENDRECV);
    // The qualified name is needed because the local vector hides the function built. The text is
    // stored before Clear, so the same message can be written a second time as the empty offer.
    built.push_back({"made", ::com::qelto::sip::built(made)});
    sdp->Clear();
    built.push_back({"cleared", ::com::qelto::sip::built(made)});

    // Requires a body that begins right after the headers. Without this, a message that lost its
    // description could pass as clean SIP and the SDP would go unchecked.
    for (const SipFixtureFile& message : built)
        ASSERT_NE(message.bytes.find("\r\n\r\nv=0\r\n"), std::string::npos) << message.name << "\n" << message.bytes;
    const SipWireCheckResult result = CheckSipWire(built);
    SKIP_WHEN_UNAVAILABLE(result);
    // Prints all three messages, since the report names a message but the texts exist only in this
    // test.
    EXPECT_EQ(result.status, SipWireCheckResult::kClean) << result.report << built[0].bytes << built[1].bytes
                                                         << built[2].bytes;
}

} // namespace
}}} // namespace com::qelto::sip
