// The coder state the stack calls: unconsumed octets, error texts, the
// PDU trace.
#include "OracleKit.h"
#include "asn1per/testing/SamplePdus.h"

namespace asn1per {
namespace {

// One World encodes a message and then decodes it again. The trace hook fires in both directions,
// so two texts are expected, and they must be equal.
TEST(World, DecodeGivesTheOctetsLeftAndTracesEachPdu)
{
    std::vector<std::string> traced;
    World world;
    world.SetTrace([&traced](const std::string& pdu) { traced.push_back(pdu); });
    std::vector<uint8_t> octets;
    ASSERT_EQ(world.Encode(samples::Rrq(), octets), 0);
    const size_t size = octets.size();
    octets.insert(octets.end(), {0xDE, 0xAD, 0x00});
    Value got;
    // Goes in as the count of octets available and comes back as the count not consumed: here the
    // three appended above, which must not make the decoding fail.
    size_t left = octets.size();
    ASSERT_EQ(world.Decode(*world.Pdu("H323-MESSAGES", "RasMessage"), octets.data(), left, got), 0);
    EXPECT_EQ(left, 3u);
    EXPECT_EQ(world.ErrorText(), "");
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0], traced[1]);
    EXPECT_EQ(traced[0].rfind("RasMessage ::= registrationRequest : {\n  requestSeqNum 8,\n"
                              "  protocolIdentifier { 0 0 8 2250 0 7 },\n",
                              0),
              0u)
        << traced[0];
    EXPECT_NE(traced[0].find("\n    dialledDigits : \"1000\",\n"), std::string::npos) << traced[0];
    EXPECT_NE(traced[0].find("productId '51656C746F'H"), std::string::npos) << traced[0];
    EXPECT_LT(size, octets.size());
}

TEST(World, FailuresSayWhatWhereAndLeaveTheValue)
{
    World world;
    Value rrq = samples::Rrq();
    rrq.items.front().Set("requestSeqNum").number = 0; // outside 1..65535
    std::vector<uint8_t> octets;
    EXPECT_EQ(world.Encode(rrq, octets), static_cast<int>(Status::ValueOutOfRange));
    // Ten bits precede the number: the choice's extension bit and five-bit index, then the
    // sequence's extension bit and three optional flags. The position is that before the padding
    // to an octet boundary.
    EXPECT_EQ(world.ErrorText(), "encoding failed in RequestSeqNum at bit 10: a value or index outside its constraint");

    Value unchosen = world.Make("H323-MESSAGES", "RasMessage");
    EXPECT_EQ(world.Encode(unchosen, octets), static_cast<int>(Status::NoAlternative));

    Value kept = samples::Grq();
    const std::string before = Print(kept);
    // Sixteen zero bits select the first alternative, a gatekeeperRequest, and run out before its
    // requestSeqNum.
    const std::vector<uint8_t> truncated = {0x00, 0x00};
    size_t left = truncated.size();
    // The target already holds a full message, so a partly decoded result written into it would
    // show in the comparison below.
    EXPECT_EQ(world.Decode(*kept.type(), truncated.data(), left, kept), static_cast<int>(Status::Truncated));
    EXPECT_EQ(Print(kept), before);
    EXPECT_EQ(world.ErrorText().rfind("decoding failed in ", 0), 0u) << world.ErrorText();
}

} // namespace
} // namespace asn1per
