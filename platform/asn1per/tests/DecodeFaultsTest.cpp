// Truncated, damaged and hostile input: an error status and a text, never a
// crash, an endless loop or an allocation the input does not pay for.
#include "OracleKit.h"
#include "asn1per/testing/SamplePdus.h"

namespace asn1per {
namespace {

using testkit::Encoded;

// Decodes in a World of its own, so calls do not affect each other, and drops the value read. The
// module and type must exist in the built-in schema, as the lookup is dereferenced at once. The
// error text is copied out only when asked for, before the World goes away.
int DecodeStatus(const char* module, const char* type, const std::vector<uint8_t>& octets, std::string* text = nullptr)
{
    World world;
    Value out;
    size_t left = octets.size();
    const int status = world.Decode(*world.Pdu(module, type), octets.data(), left, out);
    if (text != nullptr)
        *text = world.ErrorText();
    return status;
}

// Holds because what is still to come was announced earlier, by a presence bit, a length or the
// type itself, so even the loss of the last octet must be noticed. The loop starts with empty
// input and stops one short of the whole.
TEST(DecodeFaults, EveryTruncationOfEachPduFails)
{
    for (const Value& pdu : {samples::Grq(), samples::Rrq(), samples::Setup(3)}) {
        const std::vector<uint8_t> octets = Encoded(pdu);
        SCOPED_TRACE(pdu.type()->name);
        for (size_t size = 0; size < octets.size(); ++size) {
            // A separate copy of just this size, so a read past the cut leaves the buffer instead
            // of finding the rest of the PDU.
            const std::vector<uint8_t> prefix(octets.begin(), octets.begin() + static_cast<long>(size));
            EXPECT_NE(DecodeStatus(pdu.type()->module, pdu.type()->name, prefix), 0) << size << " octets";
        }
    }
}

TEST(DecodeFaults, AFragmentedValueCutAtItsPiecesFails)
{
    // 70000 octets of data: header C4, 64K octets, the final length 0x9170
    // and 4464 octets; cut inside each piece and at their seams.
    Value parameter = Value::Of(BuiltInSchema(), "H323-MESSAGES", "NonStandardParameter");
    parameter.Set("nonStandardIdentifier").Select("object").arcs = {0, 0, 8, 2250};
    parameter.Set("data").octets.assign(70000, 0x5A);
    const std::vector<uint8_t> octets = Encoded(parameter);
    // What follows this offset is the octet C4, 65536 octets, two octets of length and 4464
    // octets, that is 70000 + 3. The cuts below fall before C4, right after it, 99 octets into the
    // fragment, before the final length, between its two octets, right after it, and one octet
    // before the end.
    const size_t header = octets.size() - 70000 - 2 - 1; // before the fragment's header octet
    for (size_t size : {header, header + 1, header + 100, header + 1 + 65536, header + 1 + 65537,
                        header + 1 + 65536 + 2, octets.size() - 1}) {
        const std::vector<uint8_t> prefix(octets.begin(), octets.begin() + static_cast<long>(size));
        EXPECT_EQ(DecodeStatus("H323-MESSAGES", "NonStandardParameter", prefix), static_cast<int>(Status::Truncated))
            << size << " octets";
    }
    // The uncut encoding must decode, which shows that the failures above come from the cuts.
    EXPECT_EQ(DecodeStatus("H323-MESSAGES", "NonStandardParameter", octets), 0);
}

TEST(DecodeFaults, DamagedOctetsGiveAResultOrAnError)
{
    const std::vector<uint8_t> octets = Encoded(samples::Setup(2));
    for (size_t at = 0; at < octets.size(); ++at)
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            // A fresh copy each time, so exactly one octet differs from the valid Setup: its
            // lowest bit, its highest bit or all eight.
            std::vector<uint8_t> damaged = octets;
            damaged[at] ^= flip;
            // The status is not checked, because a changed octet may still give a valid message,
            // for instance inside an identifier.
            DecodeStatus("H323-MESSAGES", "H323-UserInformation", damaged); // under the sanitizers
        }
}

TEST(DecodeFaults, LengthsAreBoundedByTheInput)
{
    struct SCase {
        const char* what;
        const char* type;
        std::vector<uint8_t> octets;
        Status status;
    };
    // Worked lengths: the low bits of C0 and C5 ask for 0 and 5 blocks of 16K where 1 to 4 are
    // allowed; BE80 without its top bit is 3E80, or 16000; BFFF is 16383. In 88 the high bit says
    // the arc goes on, but the contents end there. The digit F is index 15, past the end of the
    // alphabet. In 70 a clear extension bit is followed by 111, index 7, where the seven root
    // alternatives end at 6.
    const std::vector<SCase> cases = {
        {"a fragment of no items", "H248PackagesDescriptor", {0xC0, 0x00}, Status::BadFragment},
        {"a fragment of 80K items", "H248PackagesDescriptor", {0xC5, 0x00}, Status::BadFragment},
        {"a fragment of 16K octets, one given", "H248PackagesDescriptor", {0xC1, 0x00}, Status::Truncated},
        {"16000 octets announced, two given", "H248PackagesDescriptor", {0xBE, 0x80, 0x01, 0x02}, Status::Truncated},
        {"an OID of 127 octets announced", "ProtocolIdentifier", {0x7F, 0x00}, Status::Truncated},
        {"an OID ending inside an arc", "ProtocolIdentifier", {0x02, 0x00, 0x88}, Status::BadObjectIdentifier},
        {"16383 aliases announced in three octets",
         "RegistrationRejectReason",
         {0x40, 0xBF, 0xFF},
         Status::TooManyValues},
        {"three aliases announced, none given", "RegistrationRejectReason", {0x40, 0x03}, Status::Truncated},
        {"a 9-octet integer", "RandomVal", {0x09, 1, 2, 3, 4, 5, 6, 7, 8, 9}, Status::TooLarge},
        {"a digit outside the alphabet", "NumberDigits", {0x00, 0xF0}, Status::BadCharacter},
        {"a root alternative beyond the root", "TransportAddress", {0x70}, Status::ValueOutOfRange},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        // The cases give no module: a type not found in the first one is looked for in the second,
        // as RandomVal is.
        const char* module = BuiltInSchema().Find("H323-MESSAGES", c.type) ? "H323-MESSAGES" : "H235-SECURITY-MESSAGES";
        EXPECT_EQ(DecodeStatus(module, c.type, c.octets, &text), static_cast<int>(c.status));
        EXPECT_NE(text.find(StatusText(c.status)), std::string::npos) << text;
    }
}

TEST(DecodeFaults, ElementsWithoutBitsCannotMultiplyWithoutBound)
{
    // SEQUENCE OF SEQUENCE OF NULL: 32K octets announce 16383 lists of
    // 16383 NULLs each, 268M values; the decoder refuses at once.
    const Component none{"", -1, 0};
    const Bounds open{false, false, false, 0, 0};
    // The last number of an entry is the index of its element type in this array, or -1 for none:
    // Lists holds Nulls, which holds Nothing. The order of the entries therefore matters.
    const TypeInfo types[] = {
        {"T", "Lists", Kind::SequenceOf, StringKind::None, false, open, open, nullptr, 0, 0, 0, 1},
        {"T", "Nulls", Kind::SequenceOf, StringKind::None, false, open, open, nullptr, 0, 0, 0, 2},
        {"T", "Nothing", Kind::Null, StringKind::None, false, open, open, nullptr, 0, 0, 0, -1},
    };
    const Schema schema(types, 3, &none);
    std::vector<uint8_t> octets;
    // 16384 pairs: the first is the length of the outer list, the other 16383 are one for each
    // inner list. A NULL takes no bits, so the input left over cannot limit the count, and the
    // decoder needs a limit on the values themselves.
    for (int i = 0; i <= 16383; ++i)
        octets.insert(octets.end(), {0xBF, 0xFF});
    World world(schema);
    Value out;
    size_t left = octets.size();
    EXPECT_EQ(world.Decode(types[0], octets.data(), left, out), static_cast<int>(Status::TooManyValues));
}

TEST(DecodeFaults, SemiConstrainedSizesKeepTheirLowerBound)
{
    // SEQUENCE (SIZE (2..MAX)) OF BOOLEAN, OCTET STRING (SIZE (1..MAX)): the
    // length is the plain count, so its lower bound is checked apart.
    const Component none{"", -1, 0};
    const Bounds open{false, false, false, 0, 0};
    // The size bounds of Flags and Data have a lower end and no upper one: 2 for the list, 1 for
    // the octets.
    const TypeInfo types[] = {
        {"T",
         "Flags",
         Kind::SequenceOf,
         StringKind::None,
         false,
         open,
         {true, false, false, 2, 0},
         nullptr,
         0,
         0,
         0,
         1},
        {"T", "Flag", Kind::Boolean, StringKind::None, false, open, open, nullptr, 0, 0, 0, -1},
        {"T",
         "Data",
         Kind::OctetString,
         StringKind::None,
         false,
         open,
         {true, false, false, 1, 0},
         nullptr,
         0,
         0,
         0,
         -1},
    };
    const Schema schema(types, 3, &none);
    struct SCase {
        // Index into types above: 0 is the list of flags, 2 the octet string.
        int type;
        std::vector<uint8_t> octets;
        Status status;
    };
    // For each type, one count just below the bound and one exactly on it. The octet 01 means one
    // flag, which is too few; were the bound added to it, as in a constrained length, it would
    // pass as three. In C0 the two top bits are the two flags.
    const std::vector<SCase> cases = {
        {0, {0x01, 0x80}, Status::LengthOutOfRange},
        {0, {0x02, 0xC0}, Status::Ok},
        {2, {0x00}, Status::LengthOutOfRange},
        {2, {0x01, 0xAB}, Status::Ok},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(TestPeers::CErlangPer::Hex(c.octets));
        World world(schema);
        Value out;
        size_t left = c.octets.size();
        EXPECT_EQ(world.Decode(types[c.type], c.octets.data(), left, out), static_cast<int>(c.status));
    }
    // The encoder keeps the same bound: a list of one flag is refused instead of being written as
    // something the decoder would reject.
    Value one(schema, types[0]);
    one.Append().number = 1;
    World world(schema);
    std::vector<uint8_t> octets;
    EXPECT_EQ(world.Encode(one, octets), static_cast<int>(Status::LengthOutOfRange));
}

} // namespace
} // namespace asn1per
