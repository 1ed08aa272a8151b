#include "SdpTestSupport.h"
#include "sip/core/RStore.h"
#include "sip/core/SipMemory.h"
#include "sip/sdp/SdpSession.h"

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

const char kOffer[] =
    "v=0\r\n"
    "o=jdoe 2890844526 2890842807 IN IP4 10.47.16.5\r\n"
    "s=SDP Seminar\r\n"
    "i=A Seminar on the session description protocol\r\n"
    "u=http://www.example.com/seminars/sdp.pdf\r\n"
    "e=j.doe@example.com (Jane Doe)\r\n"
    "p=+1 617 555-6011\r\n"
    "c=IN IP4 224.2.17.12/127\r\n"
    "b=AS:128\r\n"
    "t=2873397496 2873404696\r\n"
    "r=7d 1h 0 25h\r\n"
    "k=clear:topsecret\r\n"
    "a=recvonly\r\n"
    "a=x-plain:1\r\n"
    "m=audio 49170 RTP/AVP 0 101\r\n"
    "a=rtpmap:101 telephone-event/8000\r\n"
    "a=fmtp:101 0-15\r\n"
    "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:PS1uQCVeeCFCanVmcjkpPywjNWhcYD0mXXtxaVBR|2^20|1:32\r\n"
    "m=video 51372 RTP/AVP 99\r\n"
    "a=rtpmap:99 h263-1998/90000\r\n";

class SdpSessionTest : public SdpStoreTest {
protected:
    int parse(const std::string& body, int32_t contentLength = -1) {
        session = SessionDescription::Create(store);
        Parser parser(body.data(), static_cast<int32_t>(body.size()));
        return session->Parse(parser, contentLength);
    }
    std::string built() const { return builtText([&](Builder& b) { session->Build(b); }); }
    SessionDescription* session = nullptr;
};

TEST_F(SdpSessionTest, OfferRoundTrip) {
    SdpLog log;
    ASSERT_EQ(parse(kOffer), 1);
    EXPECT_EQ(log.errorCount(), 0u);
    // Written back as read, but for the encoding name's case.
    std::string expected = kOffer;
    expected.replace(expected.find("h263-1998"), 9, "H263-1998");
    EXPECT_EQ(built(), expected);
    // Key material reaches no log line, also in debug mode.
    EXPECT_FALSE(log.mentions("PS1uQCVeeCFCanVmcjkp"));
    EXPECT_FALSE(log.mentions("topsecret"));
}

TEST_F(SdpSessionTest, LinesGoWhereTheyBelong) {
    ASSERT_EQ(parse("v=0\r\nz=100 1h\r\nt=0 0\r\nz=1000 -1h 2000 0\r\nm=audio 1 RTP/AVP 0\r\ni=media\r\n"
                    "c=IN IP4 10.0.0.9\r\nk=prompt:x\r\ns=late\r\no=- 1 2 IN IP4 10.0.0.1\r\nu=http://u\r\n"
                    "b=AS:1\r\ne=a@b\r\np=+1 2\r\n"),
              1);
    EXPECT_EQ(session->getZoneCount(), 1);
    TimeDescription* time = session->getTimeDescription(0);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->getZoneAdjustments().getCount(), 2);
    MediaDescription* media = session->getMediaDescription(0);
    EXPECT_EQ(str(media->getInfo()), "media");
    EXPECT_EQ(str(media->getConnection().getAddress()), "10.0.0.9");
    EXPECT_TRUE(media->getKey().getMethodType() == KeyMethod::PROMPT);
    EXPECT_EQ(media->getBandwidthCount(), 1);
    EXPECT_EQ(str(session->getSessionName()), "late");
    EXPECT_EQ(session->getOrigin().getSessionVersion(), 2);
    EXPECT_EQ(str(session->getURI().getURI()), "http://u");
    EXPECT_EQ(session->getEMailCount() + session->getPhoneCount(), 2);
    EXPECT_TRUE(session->getInfo().isNull());
    EXPECT_EQ(session->getCurrentMediaDescription(), nullptr);  // only while parsing
}

TEST_F(SdpSessionTest, ParseBoundsAndFailures) {
    struct Case {
        std::string body;
        int32_t contentLength;
        int result;
        const char* log;
        const char* built;  // null: not checked
    };
    const std::vector<Case> cases = {
        {"v=1\r\ns=after\r\n", -1, 1, "Wrong version, expected 0", "v=1\r\no= 0 0 IN IP6 \r\ns=after\r\n"},
        {"v=0\r\ns=first\r\nx\r\ns=second\r\n", -1, 0, "Expected '=' to follow the field name x",
         "v=0\r\no= 0 0 IN IP6 \r\ns=first\r\n"},
        {"v=0\r\ns=kept\r\ns=dropped\r\n", 13, 1, nullptr, "v=0\r\no= 0 0 IN IP6 \r\ns=kept\r\n"},
        {"v=0\r\nq=what\r\ns=x\r\n", -1, 1, "Failed to recognize field q", "v=0\r\no= 0 0 IN IP6 \r\ns=x\r\n"},
        {"v=0\r\nr=7d 1h\r\ns=x\r\n", -1, 1, nullptr, "v=0\r\no= 0 0 IN IP6 \r\ns=x\r\n"},
        {"v=0\r\ns=\r\n", -1, 1, nullptr, "v=0\r\no= 0 0 IN IP6 \r\ns=\r\n"},
        {"v=0\nc=in IP4 1.2.3.4\ns=x\n", -1, 1, "Connection field must start with 'IN'",
         "v=0\r\no= 0 0 IN IP6 \r\ns=x\r\n"},
        {"", -1, 1, nullptr, nullptr},
        {"\r\n\r\n", -1, 1, nullptr, nullptr},
        {"v", -1, 0, "Expected '=' to follow the field name v", nullptr},
        {"v=0\r\nm=\r\nm=audio 1 RTP/AVP 0\r\n", -1, 1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SdpLog log;
        EXPECT_EQ(parse(c.body, c.contentLength), c.result) << c.body;
        if (c.log != nullptr) {
            EXPECT_TRUE(log.has(c.log)) << c.body;
        }
        if (c.built != nullptr) {
            EXPECT_EQ(built(), c.built) << c.body;
        }
    }
    // A bad m= line loses its media description (written, it would be a
    // broken m= line); the next one is read.
    parse("v=0\r\nm=\r\nm=audio 1 RTP/AVP 0\r\n");
    ASSERT_EQ(session->getMediaDescriptionCount(), 1);
    EXPECT_EQ(session->getMediaDescription(0)->getMediaType(), MediaType::AUDIO);
}

TEST_F(SdpSessionTest, SessionRemovalAndClear) {
    parse("v=0\r\no=- 1 1 IN IP4 10.0.0.1\r\ns=x\r\ni=info\r\nu=http://u\r\ne=a@b\r\np=+1 2\r\nc=IN IP4 10.0.0.2\r\n"
          "b=AS:1\r\nb=CT:5\r\nb=AS:2\r\nt=0 0\r\nz=1000 0\r\nk=clear:key\r\na=foo:1\r\na=Foo:2\r\na=FOO:3\r\n"
          "a=qzf:avc=y prio=y\r\nm=audio 1 RTP/AVP 0\r\n");
    EXPECT_EQ(session->getBandwidth("AS")->getBandwidth(), 1);
    session->removeBandwidth("AS");
    ASSERT_EQ(session->getBandwidthCount(), 2);
    EXPECT_EQ(session->getBandwidth(1)->getBandwidthType(), Bandwidth::CT);
    EXPECT_EQ(str(session->getAttribute("FOO")), "1");
    session->removeAttribute("foo");
    EXPECT_EQ(session->getAttributeCount(), 0);
    EXPECT_EQ(session->addAttribute("bar", "2"), 1);

    session->Clear();
    EXPECT_EQ(built(),
              "v=0\r\no=- 1 1 IN IP4 10.0.0.1\r\ns=\r\ni=info\r\nu=http://u\r\nc=IN IP4 10.0.0.2\r\n"
              "k=clear:key\r\na=sendrecv\r\n");
    EXPECT_TRUE(session->isEmpty());
    EXPECT_TRUE(session->hasNoMedia());
}

TEST_F(SdpSessionTest, CopyBelongsToTheTargetStore) {
    ASSERT_EQ(parse(kOffer), 1);
    const std::string original = built();
    RStoreBase* other = RStoreBase::Create(128);
    SessionDescription* copy = session->CopyTo(other);
    ASSERT_NE(copy, nullptr);
    // Freeing the source's store leaves the copy whole (ASan checks reads).
    store->Free();
    store = RStoreBase::Create(64);
    EXPECT_EQ(builtText([&](Builder& b) { copy->Build(b); }), original);
    ASSERT_EQ(copy->getMediaDescriptionCount(), 2);
    for (int i = 0; i < 2; ++i) {
        MediaDescription* media = copy->getMediaDescription(i);
        EXPECT_EQ(media->getSession(), copy);
        EXPECT_EQ(media->getStore(), other);
        EXPECT_EQ(media->getCodec(0)->getMediaDescription(), media);
    }
    EXPECT_EQ(copy->getStore(), other);
    EXPECT_EQ(copy->getCurrentTimeDescription(), nullptr);
    other->Free();
}

// Allocations fail from a given count on.
struct FailingAllocator {
    static int& left() {
        static int n = 0;
        return n;
    }
    static void* alloc(size_t size) { return left()-- > 0 ? malloc(size) : nullptr; }
};

// A copy into an arena that runs out part way is never left pointing into
// the source: after the source is freed, what the copy holds is whole.
TEST(SdpCopyExhaustionTest, CopyNeverSharesTheSource) {
    SdpLog quiet;
    for (int allowed = 0; allowed < 40; ++allowed) {
        RStoreBase* source = RStoreBase::Create(64);
        SessionDescription* session = SessionDescription::Create(source);
        Parser parser(kOffer, static_cast<int32_t>(sizeof(kOffer) - 1));
        ASSERT_EQ(session->Parse(parser), 1);
        RStoreBase* target = RStoreBase::Create(32);
        ASSERT_NE(target, nullptr);
        const SipAllocFunction saved = xSipAlloc;
        FailingAllocator::left() = allowed;
        xSipAlloc = &FailingAllocator::alloc;
        SessionDescription* copy = session->CopyTo(target);
        xSipAlloc = saved;
        source->Free();
        if (copy != nullptr)
            builtText([&](Builder& b) { copy->Build(b); });  // ASan checks every read
        target->Free();
    }
}

// The byte form: a message arena holding a description is cloned through
// it, and the clone's description lives wholly in the clone.
TEST(SdpByteFormTest, ArenaClone) {
    RStore* arena = RStore::Create(16384, 1);
    ASSERT_NE(arena, nullptr);
    void* bytes = arena->AllocateItem(0, static_cast<int32_t>(sizeof(SessionDescription)));
    ASSERT_NE(bytes, nullptr);
    SessionDescription* session = new (bytes) SessionDescription(arena);
    const std::string body = std::string(kOffer) + "a=fmtp:99 CIF=1;foo=bar\r\nz=1000 -1h\r\n";
    Parser parser(body.data(), static_cast<int32_t>(body.size()));
    ASSERT_EQ(session->Parse(parser), 1);
    const std::string original = builtText([&](Builder& b) { session->Build(b); });
    RStore* clone = arena->Clone();
    ASSERT_NE(clone, nullptr);
    // The source is whole again after its own conversion back.
    EXPECT_EQ(builtText([&](Builder& b) { session->Build(b); }), original);
    arena->Free();
    auto* copy = static_cast<SessionDescription*>(clone->Item(0, 0));
    EXPECT_EQ(builtText([&](Builder& b) { copy->Build(b); }), original);
    EXPECT_EQ(copy->getStore(), static_cast<RStoreBase*>(clone));
    ASSERT_EQ(copy->getMediaDescriptionCount(), 2);
    EXPECT_EQ(copy->getMediaDescription(1)->getSession(), copy);
    EXPECT_EQ(copy->getMediaDescription(1)->getCodec(0)->getMediaDescription(), copy->getMediaDescription(1));
    clone->Free();
}

// Random bodies: fragments of real lines, random bytes and cuts, each in a
// heap buffer of exactly its size so that any read past it is caught.
TEST_F(SdpSessionTest, RandomInputReplay) {
    const std::string seed = kOffer;
    std::vector<std::string> lines;
    for (size_t at = 0; at < seed.size();) {
        const size_t end = seed.find("\r\n", at);
        lines.push_back(seed.substr(at, end - at + 2));
        at = end + 2;
    }
    const std::vector<std::string> extra = {"a=cpar:a=fmtp:96 mrmods=1-31,32;versn=1.0\r\n",
                                            "a=fmtp:99 CUSTOM=1,2;CPCF=1;PAR=1\r\n",
                                            "z=1 -1h 2 3 4\r\n",
                                            "a=group:ANAT 1 2\r\n",
                                            "a=cdsc:1 audio udpsprt 96\r\n",
                                            "m=video 1 RTP/AVP 34 96\r\n",
                                            "a=fmtp:96 profile-level-id=ffffffff;sprop-parameter-sets=a,b\r\n",
                                            "r=1\r\n",
                                            "e=<\r\n",
                                            "p=x<\r\n",
                                            "a=framerate:1e300\r\n",
                                            "a=sdplang:x\r\n",
                                            "a=floorid:1 mstrm:\r\n",
                                            "a=" + std::string(80, 'n') + ":long name\r\n"};
    lines.insert(lines.end(), extra.begin(), extra.end());
    std::mt19937 random(20240601u);
    for (int round = 0; round < 3000; ++round) {
        std::string body;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            std::string line = lines[random() % lines.size()];
            const int mutations = static_cast<int>(random() % 3);
            for (int m = 0; m < mutations && !line.empty(); ++m) {
                const size_t at = random() % line.size();
                switch (random() % 3) {
                case 0: line[at] = static_cast<char>(random() % 256); break;
                case 1: line.erase(at, random() % 4); break;
                default: line.insert(at, 1, ":=/ ;,-\r\n0"[random() % 11]); break;
                }
            }
            body += line;
        }
        if (!body.empty() && random() % 2 == 0)
            body.resize(random() % body.size());
        const size_t size = body.size();
        std::unique_ptr<char[]> exact(new char[size == 0 ? 1 : size]);
        memcpy(exact.get(), body.data(), size);
        RStoreBase* arena = RStoreBase::Create(64);
        SessionDescription* description = SessionDescription::Create(arena);
        ASSERT_NE(description, nullptr);
        Parser parser(exact.get(), static_cast<int32_t>(size));
        description->Parse(parser, static_cast<int32_t>(random() % (size + 2)) - 1);
        const std::string out = builtText([&](Builder& b) { description->Build(b); });
        RStoreBase* target = RStoreBase::Create(64);
        SessionDescription* copy = description->CopyTo(target);
        ASSERT_NE(copy, nullptr);
        arena->Free();
        EXPECT_EQ(builtText([&](Builder& b) { copy->Build(b); }), out) << round;
        target->Free();
    }
}

}  // namespace
}}} // namespace com::qelto::sip
