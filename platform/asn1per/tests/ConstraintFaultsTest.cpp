// Values outside their constraints, both ways: the decoder refuses a number,
// a length or a size its field can hold but its type does not allow (and a
// value cut short inside its field), the encoder refuses a value it cannot
// write as its type; each with its status and its text.
#include "OracleKit.h"

#include <functional>

namespace asn1per {
namespace {

// Each input is well formed up to the one fault its label names, and both the returned status and
// the error text are checked.
TEST(ConstraintFaults, DecodedValuesOutsideTheirTypesAreRefused)
{
    struct SCase {
        const char* what;
        const char* module;
        const char* type;
        std::vector<uint8_t> octets;
        Status status;
    };
    // Built with parentheses, since braces would make a vector of the two elements 15 and 1. A
    // fixed size puts no length in the encoding, so the shortfall shows only when the input runs
    // out.
    const std::vector<uint8_t> guid15(15, 0x01);
    // Constrained fields hold the distance from the lower bound. For TimeToLive the top two bits
    // of C0 give four octets, and FFFFFFFF plus 1 is 2^32, one too many. For ChallengeString the
    // upper seven bits of FE are 127, plus 8 makes 135. For KeyMaterial 000B is 11, plus 1 makes
    // 12 bits, which need two octets.
    const std::vector<SCase> cases = {
        {"0..192 in its 8-bit field: 255", "MULTIMEDIA-SYSTEM-CONTROL", "McuNumber", {0xFF}, Status::ValueOutOfRange},
        {"1..2^32-1 in four octets: one beyond its top",
         "H323-MESSAGES",
         "TimeToLive",
         {0xC0, 0xFF, 0xFF, 0xFF, 0xFF},
         Status::ValueOutOfRange},
        {"1..MAX in eight octets: beyond 64 bits once its lower bound is added",
         "MULTIMEDIA-SYSTEM-CONTROL",
         "MaxRedundancy",
         {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         Status::TooLarge},
        {"SIZE (8..128) in its 7-bit length: 135",
         "H235-SECURITY-MESSAGES",
         "ChallengeString",
         {0xFE},
         Status::LengthOutOfRange},
        {"SIZE (8..128): eight announced, seven given",
         "H235-SECURITY-MESSAGES",
         "ChallengeString",
         {0x00, 1, 2, 3, 4, 5, 6, 7},
         Status::Truncated},
        {"a fixed size of 16 octets: 15 given", "H323-MESSAGES", "GloballyUniqueID", guid15, Status::Truncated},
        {"BIT STRING (1..2048): 12 bits announced, 8 given",
         "H235-SECURITY-MESSAGES",
         "KeyMaterial",
         {0x00, 0x0B, 0xA5},
         Status::Truncated},
        {"BMPString: five characters announced, two given",
         "H323-MESSAGES",
         "GatekeeperIdentifier",
         {0x04, 0x00, 0x47, 0x00, 0x4B},
         Status::Truncated},
        {"an unconstrained integer: its length announced, no octet",
         "H235-SECURITY-MESSAGES",
         "RandomVal",
         {0x02},
         Status::Truncated},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new World for each case, so the error text checked below cannot be left over from the
        // case before.
        World world;
        const TypeInfo* type = world.Pdu(c.module, c.type);
        // Must stop the test, not just record a failure, because the type is dereferenced below.
        ASSERT_NE(type, nullptr) << c.type;
        Value out;
        size_t left = c.octets.size();
        EXPECT_EQ(world.Decode(*type, c.octets.data(), left, out), static_cast<int>(c.status));
        EXPECT_NE(world.ErrorText().find(StatusText(c.status)), std::string::npos) << world.ErrorText();
    }
}

TEST(ConstraintFaults, ValuesTheEncoderCannotWriteAsTheirTypeAreRefused)
{
    struct SCase {
        const char* what;
        const char* module;
        const char* type;
        // Receives a value already made for the type and gives it the one fault under test.
        std::function<void(Value&)> build;
        Status status;
    };
    const std::vector<SCase> cases = {
        {"0..192: 193", "MULTIMEDIA-SYSTEM-CONTROL", "McuNumber", [](Value& v) { v.number = 193; },
         Status::ValueOutOfRange},
        {"SIZE (8..128): 7 octets", "H235-SECURITY-MESSAGES", "ChallengeString",
         [](Value& v) { v.octets.assign(7, 0x11); }, Status::LengthOutOfRange},
        {"SIZE (8..128): 129 octets", "H235-SECURITY-MESSAGES", "ChallengeString",
         [](Value& v) { v.octets.assign(129, 0x11); }, Status::LengthOutOfRange},
        {"BIT STRING: 17 bits in two octets", "H235-SECURITY-MESSAGES", "KeyMaterial",
         [](Value& v) {
             // A BIT STRING keeps its count of bits in number and the bits themselves in octets;
             // 17 bits would need a third octet.
             v.number = 17;
             v.octets = {0xA5, 0xF0};
         },
         Status::LengthOutOfRange},
        {"BIT STRING (1..2048): no bits", "H235-SECURITY-MESSAGES", "KeyMaterial", [](Value& v) { v.number = 0; },
         Status::LengthOutOfRange},
        {"OBJECT IDENTIFIER of one arc", "H323-MESSAGES", "ProtocolIdentifier", [](Value& v) { v.arcs = {0}; },
         Status::BadObjectIdentifier},
        {"OBJECT IDENTIFIER under a first arc of 3", "H323-MESSAGES", "ProtocolIdentifier",
         [](Value& v) {
             // Only 0, 1 and 2 exist as first arcs. The first two arcs are encoded as 40 times the
             // first plus the second, so 3.1 would become 121 and read back as 2.41.
             v.arcs = {3, 1};
         },
         Status::BadObjectIdentifier},
        {"OBJECT IDENTIFIER: a second arc of 40 under 1", "H323-MESSAGES", "ProtocolIdentifier",
         [](Value& v) {
             // By the same sum 1.40 would become 80, which reads back as 2.0; hence the limit of
             // 39 under first arcs 0 and 1.
             v.arcs = {1, 40};
         },
         Status::BadObjectIdentifier},
        {"a SEQUENCE without its mandatory data", "H323-MESSAGES", "NonStandardParameter",
         [](Value& v) {
             // The identifier is filled properly so that the absent data is the only thing left to
             // refuse.
             v.Set("nonStandardIdentifier").Select("object").arcs = {0, 0, 8, 2250};
             v.Clear("data");
         },
         Status::MissingComponent},
    };
    // One World serves all cases here, so the text check also requires that each failure's text be
    // the one reported, not that of an earlier case.
    World world;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Value value = world.Make(c.module, c.type);
        ASSERT_NE(value.type(), nullptr) << c.type;
        c.build(value);
        std::vector<uint8_t> octets;
        EXPECT_EQ(world.Encode(value, octets), static_cast<int>(c.status));
        EXPECT_NE(world.ErrorText().find(StatusText(c.status)), std::string::npos) << world.ErrorText();
    }
    // A value made for no type.
    std::vector<uint8_t> octets;
    // There is no type to write it by, so the encoder has to answer with a status before it looks
    // at any type information.
    EXPECT_EQ(world.Encode(Value(), octets), static_cast<int>(Status::WrongType));
}

} // namespace
} // namespace asn1per
