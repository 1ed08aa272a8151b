/*
 * Parses cdsc and cpar attribute values and checks the result code, the line written back and the
 * log. Tests go through run(), which parses with one member function, notes whether the parser
 * stopped at the line end, and then builds from the same object. Building follows even a failed
 * parse, so the tables also fix what a rejected line leaves behind. Failed lines must still be
 * consumed up to their line end, or the next line of the body would be read from the wrong place.
 */
#include "SdpTestSupport.h"
#include "sip/sdp/SdpCapability.h"

#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

struct Parsed {
    int result;
    std::string built;
    bool atLineEnd;
};

// Parses the value after "a=cdsc" / "a=cpar" (followed by a line end and a
// next line, which must stay unread) and writes the attribute back.
template <class A, class P, class B>
Parsed run(A& attribute, const std::string& value, P parse, B build) {
    const std::string text = value + "\r\nnext";
    Parser parser(text.data(), static_cast<int32_t>(text.size()));
    const int result = (attribute.*parse)(parser);
    // Taken right after the parse, and for failures too: the parser must stand on the line end,
    // neither short of it nor inside "next".
    const bool atLineEnd = parser.IsLF();
    return {result, builtText([&](Builder& b) { (attribute.*build)(b); }), atLineEnd};
}

TEST(SdpCapabilityTest, Cdsc) {
    CdscAttribute cdsc;
    Parsed parsed = run(cdsc, ":1 audio udpsprt 96", &CdscAttribute::parseCdsc, &CdscAttribute::buildCdsc);
    EXPECT_EQ(parsed.result, 1);
    EXPECT_EQ(cdsc.getCapnum(), 1);
    EXPECT_EQ(cdsc.getPt(), 96);
    EXPECT_TRUE(cdsc.getMediaIsAudio() && cdsc.getProtoIsUdpsprt());
    EXPECT_EQ(parsed.built, "a=cdsc:1 audio udpsprt 96\r\n");

    const std::vector<std::pair<const char*, const char*>> failures = {
        {"1 audio udpsprt 96", "missing colon"},
        {":1 image udpsprt 96", "unsupported CDSC Media"},
        {":1 audio udptl 96", "unsupported CDSC Protocol"},
    };
    for (const auto& f : failures) {
        // A fresh log and attribute per case, so that a message or value from an earlier case
        // cannot satisfy this one.
        SdpLog log;
        CdscAttribute bad;
        parsed = run(bad, f.first, &CdscAttribute::parseCdsc, &CdscAttribute::buildCdsc);
        EXPECT_EQ(parsed.result, 0) << f.first;
        EXPECT_TRUE(parsed.atLineEnd) << f.first;
        EXPECT_TRUE(log.has(f.second)) << f.first;
    }
    // Media and protocol are set but capability number and payload type are not, which is enough
    // for the build to return 0, write nothing and log.
    SdpLog log;
    CdscAttribute zero;
    zero.setMediaIsAudio(true);
    zero.setProtoIsUdpsprt(true);
    EXPECT_EQ(builtText([&](Builder& b) { EXPECT_EQ(zero.buildCdsc(b), 0); }), "");
    EXPECT_TRUE(log.has("BAD CDSC values"));
}

TEST(SdpCapabilityTest, CparLines) {
    struct Case {
        const char* value;
        int result;
        const char* built;
        const char* log;
    };
    // A "$" takes the default of its position: "$ $ 160 $ $ $" keeps 160 and becomes "140 132 160
    // 140 32 8". With "$" in all six places the parse succeeds but no line is written. A range
    // such as 1-4 is written out as 1,2,3,4. The range 1-40 fails the parse, yet the fmtp line is
    // still built, with an empty list and versn=0.0.
    const std::vector<Case> cases = {
        {": a=sprtmap:96 v150mr/8000", 1, "a=cpar:a=sprtmap:96 v150mr/8000\r\n", nullptr},
        {":a=sprtparm:$ $ 160 $ $ $", 1, "a=cpar:a=sprtparm:140 132 160 140 32 8\r\n", nullptr},
        {":a=sprtparm:$ $ $ $ $ $", 1, "", nullptr},
        {":a=sprtparm:$ 0 $", 0, "", nullptr},
        {":a=fmtp:96 mr=1;mg=0;CDSCselect=1;mrmods=1-4,8;jmdelay=no;versn=1.0", 1,
         "a=cpar:a=fmtp:96 mr=1;mg=0;CDSCselect=1;mrmods=1,2,3,4,8;jmdelay=no;versn=1.0\r\n", nullptr},
        {":a=fmtp:96 mrmods=1-40;versn=1.0", 0, "a=cpar:a=fmtp:96 mr=0;mg=0;CDSCselect=0;mrmods=;jmdelay=no;versn=0.0\r\n",
         nullptr},
        {":a=fmtp:96 mrmods=0;versn=1.0", 0, nullptr, nullptr},
        {":a=fmtp:96 mrmods=x", 0, nullptr, "Missing 1st integer in the format"},
        {":a=fmtp:96 versn=1", 0, nullptr, "Missing . in the versn"},
        {":a=fmtp:96 zz=1", 0, nullptr, "unknown fmtp attribures = z "},
        {":a=fmtp:0 mr=1", 0, "", "missing fmtp payload type"},
        {":a=sprtmap:96 foo/8000", 0, "", "!v150mr CPAR sprtmap attribute"},
        {":b=sprtmap:96", 0, "", "missing 2nd a"},
        {"a=sprtmap:96", 0, "", "missing colon"},
        {":a=other:1", 0, "", nullptr},
    };
    for (const Case& c : cases) {
        SdpLog log;
        CparAttribute cpar;
        const Parsed parsed = run(cpar, c.value, &CparAttribute::parseCpar, &CparAttribute::buildCpar);
        EXPECT_EQ(parsed.result, c.result) << c.value;
        EXPECT_TRUE(parsed.atLineEnd) << c.value;
        // A null expectation means the text is not checked, while "" demands that nothing was
        // written.
        if (c.built != nullptr) {
            EXPECT_EQ(parsed.built, c.built) << c.value;
        }
        if (c.log != nullptr) {
            EXPECT_TRUE(log.has(c.log)) << c.value;
        }
    }
    CparAttribute cpar;
    run(cpar, ":a=fmtp:96 mr=1;mg=0;CDSCselect=1;mrmods=1-4,8;jmdelay=no;versn=1.0", &CparAttribute::parseCpar,
        &CparAttribute::buildCpar);
    // Mode n sets bit n-1: modes 1-4 give 0x0F and mode 8 gives 0x80, together 0x8F.
    EXPECT_EQ(cpar.getFmtpMrmods(), 0x8Fu);
    EXPECT_TRUE(cpar.getValidFmtp());
    EXPECT_TRUE(cpar.getVersion());
    // Giving mr and versn alone does not make the fmtp valid, although the line above with all six
    // parameters does.
    CparAttribute partial;
    run(partial, ":a=fmtp:96 mr=1;versn=1.0", &CparAttribute::parseCpar, &CparAttribute::buildCpar);
    EXPECT_FALSE(partial.getValidFmtp());
}

}  // namespace
}}} // namespace com::qelto::sip
