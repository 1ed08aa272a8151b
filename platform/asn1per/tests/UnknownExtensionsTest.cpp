// Extension additions and alternatives this schema does not know (a newer
// peer's): decoded by their open-type lengths, kept, and written again; the
// other oracles skip them as well.
#include "OracleKit.h"
#include "asn1per/testing/SamplePdus.h"

namespace asn1per {
namespace {

using testkit::Encoded;

// An RRQ carrying, right after its last known addition, two additions of a
// later version: one of two octets and one of five. (tshark marks a bitmap
// with a longer run of additions it does not know as malformed.)
Value RrqFromALaterVersion()
{
    Value ras = samples::Rrq();
    Value& rrq = ras.items.front();
    const uint32_t known = rrq.type()->additions;
    rrq.unknownAdditions = {{known, {0x80, 0x01}}, {known + 1, {0x01, 0x02, 0x03, 0x04, 0x05}}};
    return ras;
}

TEST(UnknownExtensions, AdditionsAreSkippedByLengthKeptAndWrittenAgain)
{
    const Value sent = RrqFromALaterVersion();
    const std::vector<uint8_t> octets = Encoded(sent);
    World world;
    Value got;
    size_t left = octets.size();
    ASSERT_EQ(world.Decode(*sent.type(), octets.data(), left, got), 0) << world.ErrorText();
    EXPECT_EQ(left, 0u);
    const Value& rrq = got.Alternative();
    EXPECT_EQ(rrq.At("requestSeqNum").number, 8);
    EXPECT_EQ(rrq.At("timeToLive").number, 300); // a known addition before them
    EXPECT_TRUE(rrq.Has("supportsAssignedGK"));  // and the last known one
    EXPECT_EQ(rrq.unknownAdditions, sent.items.front().unknownAdditions);
    EXPECT_EQ(Encoded(got), octets);
    EXPECT_NE(Print(got).find("-- unknown extension addition"), std::string::npos);
}

TEST(UnknownExtensions, UnknownAlternativesAndItemsAreKeptAndWrittenAgain)
{
    struct SCase {
        const char* what;
        const char* type;
        std::vector<uint8_t> octets;
        std::string printed;
    };
    const std::vector<SCase> cases = {
        // RasMessage's 9th extension alternative (8 are known), one octet
        {"an alternative", "RasMessage", {0x88, 0x01, 0x42}, "-- unknown alternative 33: '42'H --"},
        {"an alternative of no octets", "RasMessage", {0x88, 0x00}, "-- unknown alternative 33: ''H --"},
        // ScreeningIndicator's 2nd extension item (none is known)
        {"an ENUMERATED item", "ScreeningIndicator", {0x81}, "-- unknown item 5 --"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Value got;
        size_t left = c.octets.size();
        ASSERT_EQ(world.Decode(*world.Pdu("H323-MESSAGES", c.type), c.octets.data(), left, got), 0)
            << world.ErrorText();
        EXPECT_EQ(Print(got), std::string(c.type) + " ::= " + c.printed + "\n");
        EXPECT_EQ(Encoded(got), c.octets);
    }
}

TEST(UnknownExtensions, TheOraclesSkipThemToo)
{
    const std::vector<uint8_t> octets = Encoded(RrqFromALaterVersion());
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    TestPeers::CPduDissector dissector("h225.ras", {octets});
    EXPECT_EQ(dissector.Problems(), "");
    EXPECT_EQ(dissector.Fields({"h225.requestSeqNum", "h225.timeToLive"}), std::vector<std::string>{"8\t300"});

    TestPeers::CErlangPer erlang = testkit::ErlangOracle();
    if (!erlang.Available(why))
        QELTO_PEER_MISSING() << why;
    std::string error;
    const std::vector<std::string> answers =
        erlang.Ask({"decode RasMessage " + TestPeers::CErlangPer::Hex(octets)}, error);
    ASSERT_EQ(answers.size(), 1u) << error;
    // Erlang drops what it does not know: its octets are the RRQ's own.
    EXPECT_EQ(answers[0].rfind("ok " + TestPeers::CErlangPer::Hex(Encoded(samples::Rrq())) + " ", 0), 0u) << answers[0];
}

} // namespace
} // namespace asn1per
