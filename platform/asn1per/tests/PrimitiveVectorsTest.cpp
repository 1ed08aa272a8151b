// Aligned-PER vectors, one or more for each rule of X.691 the encoder
// applies, each checked against Erlang's asn1 "per" codec on the same
// modules: our octets must be the fixed ones, Erlang must read them as the
// expected term and write that term as the same octets, and we must read
// them back to the value we wrote.
#include "OracleKit.h"

#include <functional>

namespace asn1per {
namespace {

using testkit::Encoded;

// One row feeds two tests: build makes the value, hex is what our encoder must give, and term is
// both sent to Erlang to be encoded and, if printed, compared with what it read. An empty term or
// hex leaves out the checks that need it.
struct SVector {
    const char* what;
    const char* module;
    const char* type;
    const char* erlangType; // as Erlang's compiled module names it
    std::function<void(Value&)> build;
    // Erlang's reading, as it prints it; or, for a value too long to spell
    // (`printed` false), an Erlang expression that makes it.
    std::string term;
    std::string hex; // the octets; empty: only Erlang's are compared
    // Chooses between two requests: true sends decode, whose answer carries the term as text,
    // false sends recode, whose answer is the octets alone. Rows that leave it out get true.
    bool printed = true;
};

// `count` octets of 1 to 8 over and over, as we, Erlang and hex spell them.
std::vector<uint8_t> Pattern(size_t count)
{
    std::vector<uint8_t> octets(count);
    for (size_t i = 0; i < count; ++i)
        octets[i] = static_cast<uint8_t>(1 + i % 8);
    return octets;
}

std::string ErlangPattern(size_t count)
{
    // One copy more than count / 8 is always enough to cut from: for 16384 octets, 2049 copies
    // make 16392, of which binary:part keeps the first 16384.
    return "binary:part(binary:copy(<<1,2,3,4,5,6,7,8>>," + std::to_string(count / 8 + 1) + "),0," +
           std::to_string(count) + ")";
}

std::string Repeated(const std::string& text, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string HexPattern(size_t count)
{
    // Hex has two characters an octet: for 3 octets one copy of the pattern is cut to 010203. The
    // octets after a fragment of 64K can start a new HexPattern because 65536 is a multiple of 8,
    // so octet 65537 is 01 again.
    return Repeated("0102030405060708", count / 8 + 1).substr(0, 2 * count);
}

// A NonStandardParameter of H.225.0 (country 181, manufacturer 1) with
// `count` octets of data.
void SetNonStandard(Value& parameter, size_t count)
{
    // The three numbers appear in the fixed octets as B5, 00 and 0001, so 40B5000001 opens the
    // long vectors before the first length, which is C1 for one block of 16K or C4 for four.
    Value& h221 = parameter.Set("nonStandardIdentifier").Select("h221NonStandard");
    h221.Set("t35CountryCode").number = 181;
    h221.Set("t35Extension").number = 0;
    h221.Set("manufacturerCode").number = 1;
    parameter.Set("data").octets = Pattern(count);
}

std::string ErlangNonStandard(size_t count)
{
    return "{'NonStandardParameterH323-MESSAGES',{h221NonStandard,{'H221NonStandard',181,0,1}}," +
           ErlangPattern(count) + "}";
}

// An SrtpCryptoCapability of `count` elements of four bits (every
// component absent but every other element's allowMKI).
void SetCryptoInfos(Value& capability, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        Value& info = capability.Append();
        if (i % 2 == 1)
            info.Set("allowMKI").number = 1;
    }
}

std::string ErlangCryptoInfos(size_t count)
{
    // Erlang builds the same list itself from N, counted from 0 as in SetCryptoInfos: an odd N
    // gives true. The count is at least 1, since the last index is count - 1 on an unsigned
    // number.
    return "[{'SrtpCryptoInfo',asn1_NOVALUE,asn1_NOVALUE,case N rem 2 of 1 -> true; 0 -> asn1_NOVALUE end} || N "
           "<- lists:seq(0," +
           std::to_string(count - 1) + ")]";
}

// testkit::SetDialingNumbers as Erlang prints it.
std::string ErlangDialingNumbers(int types)
{
    std::string list;
    for (int i = 0; i < types; ++i)
        list += std::string(i == 0 ? "" : ",") + "{'n-isdn','NULL'}";
    return "{differential,[{'DialingInformationNumber',[],asn1_NOVALUE,[" + list +
           "]},{'DialingInformationNumber',[],asn1_NOVALUE,[{gstn,'NULL'}]}]}";
}

// Contents that aligned PER octet-aligns are aligned also when empty: the
// padding comes after the length (at any bit of an octet) and before what
// follows.
std::vector<SVector> EmptyAlignedContents()
{
    // The counts of network types and the octets, one for each bit at which
    // the second number's length ends (the eighth count: on an octet).
    const struct {
        // Each added type moves the end of the length by three bits. As 3 and 8 have no common
        // factor, eight counts in a row reach each bit once: 3, 6, 1, 4, 7, 2, 5 and 8.
        int types;
        const char* what;
        const char* hex;
    } dialing[] = {
        {1, "an empty NumericString (SIZE (0..40)), its length ending at bit 3", "200001000020000040"},
        {2, "an empty NumericString (SIZE (0..40)), its length ending at bit 6", "200001000124000040"},
        {3, "an empty NumericString (SIZE (0..40)), its length ending at bit 1", "20000100022480000040"},
        {4, "an empty NumericString (SIZE (0..40)), its length ending at bit 4", "20000100032490000040"},
        {5, "an empty NumericString (SIZE (0..40)), its length ending at bit 7", "20000100042492000040"},
        {6, "an empty NumericString (SIZE (0..40)), its length ending at bit 2", "2000010005249240000040"},
        {7, "an empty NumericString (SIZE (0..40)), its length ending at bit 5", "2000010006249248000040"},
        {8, "an empty NumericString (SIZE (0..40)), its length ending on an octet", "2000010007249249000040"},
    };
    std::vector<SVector> vectors;
    // The count of types is captured by value because the function runs after this one has
    // returned, when the dialing array and the reference c are gone. The texts are literals, so
    // what may be kept as a pointer; hex is copied into a string.
    for (const auto& c : dialing)
        vectors.push_back({c.what, "MULTIMEDIA-SYSTEM-CONTROL", "DialingInformation", "DialingInformation",
                           [types = c.types](Value& v) { testkit::SetDialingNumbers(v, types); },
                           ErlangDialingNumbers(c.types), c.hex});
    vectors.push_back({"an empty OCTET STRING (SIZE (0..24)) before a CHOICE", "H225-EXT", "LoginRequest",
                       "LoginRequest",
                       [](Value& v) {
                           v.Set("forcedRegistration").number = 1;
                           v.Set("loginFormat").number = 2;
                           v.Set("loginVariant").number = 3;
                           // Set makes the number present and clear leaves it empty. After 01, 02
                           // and 0003 for the three numbers, its length takes five bits of the
                           // octet 00; padding fills that octet, and the choice begins in the
                           // next, 20. Without the padding the choice would start three bits
                           // earlier.
                           v.Set("telephoneNumber").octets.clear();
                           v.Set("emergencyLocation").Select("configured");
                       },
                       "{'LoginRequest',1,2,3,<<>>,asn1_NOVALUE,asn1_NOVALUE,{configured,'NULL'},asn1_NOVALUE,"
                       "asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE}",
                       "4800010200030020"});
    return vectors;
}

std::vector<SVector> RuleVectors()
{
    // Numbers with a lower bound are written as the distance from it. 15 in 1..15 is 14, the bits
    // 1110, hence E0. 300 in 1..2^32-1 is 299, or 012B, two octets; the count of octets less one
    // goes first in two bits, 01, hence 40 and then 012B. Without bounds the number is in two's
    // complement with as many octets as its sign needs: 128 is 0080, as 80 alone would be -128.
    return {
        {"constrained 1..15: a 4-bit field", "MULTIMEDIA-SYSTEM-CONTROL", "MultiplexTableEntryNumber",
         "MultiplexTableEntryNumber", [](Value& v) { v.number = 15; }, "15", "E0"},
        {"constrained 0..192: an 8-bit field, unaligned", "MULTIMEDIA-SYSTEM-CONTROL", "McuNumber", "McuNumber",
         [](Value& v) { v.number = 192; }, "192", "C0"},
        {"constrained 0..255: one aligned octet", "MULTIMEDIA-SYSTEM-CONTROL", "SequenceNumber", "SequenceNumber",
         [](Value& v) { v.number = 255; }, "255", "FF"},
        {"constrained 1..65535: two aligned octets", "H323-MESSAGES", "RequestSeqNum", "RequestSeqNum",
         [](Value& v) { v.number = 65535; }, "65535", "FFFE"},
        {"constrained 1..2^32-1: octet count, then the octets", "H323-MESSAGES", "TimeToLive", "TimeToLive",
         [](Value& v) { v.number = 300; }, "300", "40012B"},
        {"constrained 1..2^32-1 at its top", "H235-SECURITY-MESSAGES", "TimeStamp", "TimeStamp",
         [](Value& v) { v.number = 4294967295; }, "4294967295", "C0FFFFFFFE"},
        {"semi-constrained 1..MAX", "MULTIMEDIA-SYSTEM-CONTROL", "MaxRedundancy", "MaxRedundancy",
         [](Value& v) { v.number = 1000; }, "1000", "0203E7"},
        {"unconstrained, negative", "H235-SECURITY-MESSAGES", "RandomVal", "RandomVal",
         [](Value& v) { v.number = -129; }, "-129", "02FF7F"},
        {"unconstrained, two octets for 128", "H235-SECURITY-MESSAGES", "RandomVal", "RandomVal",
         [](Value& v) { v.number = 128; }, "128", "020080"},
        {"extensible INTEGER in its root: a bit, then the constrained number", "H323-MESSAGES", "GenericIdentifier",
         "GenericIdentifier", [](Value& v) { v.Select("standard").number = 16383; }, "{standard,16383}", "003FFF"},
        {"extensible INTEGER outside its root: a bit, then unconstrained", "H323-MESSAGES", "GenericIdentifier",
         "GenericIdentifier", [](Value& v) { v.Select("standard").number = 20000; }, "{standard,20000}", "10024E20"},
        {"CHOICE root alternative: its index, a NULL taking no bits", "H323-MESSAGES", "ReleaseCompleteReason",
         "ReleaseCompleteReason", [](Value& v) { v.Select("badFormatAddress"); }, "{badFormatAddress,'NULL'}", "40"},
        {"CHOICE of one root alternative: no index; ranges of 64K and 256", "MULTIMEDIA-SYSTEM-CONTROL",
         "CompressionType", "CompressionType",
         [](Value& v) {
             Value& v42bis = v.Select("v42bis");
             v42bis.Set("numberOfCodewords").number = 65536;
             v42bis.Set("maximumStringLength").number = 256;
         },
         "{v42bis,{'V42bis',65536,256}}", "00FFFFFF"},
        {"GeneralString: octets after an unconstrained length", "MULTIMEDIA-SYSTEM-CONTROL", "UserInputIndication",
         "UserInputIndication", [](Value& v) { v.Select("alphanumeric").SetText("12#"); }, "{alphanumeric,\"12#\"}",
         "4003313223"},
        {"SEQUENCE SIZE (1..256) OF: the count less one in an aligned octet", "MULTIMEDIA-SYSTEM-CONTROL",
         "EncryptionCapability", "EncryptionCapability",
         [](Value& v) { v.Append().Select("algorithm").arcs = {0, 0, 8, 235, 0, 4, 91}; },
         "[{algorithm,{0,0,8,235,0,4,91}}]", "0040070008816B00045B"},
        {"extensible ENUMERATED, root item", "H323-MESSAGES", "ScreeningIndicator", "ScreeningIndicator",
         [](Value& v) { v.SetItem("networkProvided"); }, "networkProvided", "60"},
        {"fixed 16 octets: no length", "H323-MESSAGES", "GloballyUniqueID", "GloballyUniqueID",
         [](Value& v) { v.octets.assign(16, 0x01); }, "<<1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1>>",
         "01010101010101010101010101010101"},
        {"length 8..128: a 7-bit length", "H235-SECURITY-MESSAGES", "ChallengeString", "ChallengeString",
         [](Value& v) { v.octets.assign(8, 0x11); }, "<<17,17,17,17,17,17,17,17>>", "001111111111111111"},
        {"unconstrained length: empty", "H323-MESSAGES", "H248PackagesDescriptor", "H248PackagesDescriptor",
         [](Value& v) { v.octets.clear(); }, "<<>>", "00"},
        {"unconstrained length: 127 in one octet", "H323-MESSAGES", "H248PackagesDescriptor", "H248PackagesDescriptor",
         [](Value& v) { v.octets.assign(127, 0x11); }, "<<" + Repeated("17,", 126) + "17>>",
         "7F" + Repeated("11", 127)},
        {"unconstrained length: 128 in two octets", "H323-MESSAGES", "H248PackagesDescriptor", "H248PackagesDescriptor",
         [](Value& v) { v.octets.assign(128, 0x11); }, "<<" + Repeated("17,", 127) + "17>>",
         "8080" + Repeated("11", 128)},
        {"unconstrained length: 16383 in two octets", "H323-MESSAGES", "H248PackagesDescriptor",
         "H248PackagesDescriptor", [](Value& v) { v.octets = Pattern(16383); }, ErlangPattern(16383),
         "BFFF" + HexPattern(16383), false},
        {"16384 octets: one fragment of 16K, then a final length of none", "H323-MESSAGES", "NonStandardParameter",
         "NonStandardParameterH323-MESSAGES", [](Value& v) { SetNonStandard(v, 16384); }, ErlangNonStandard(16384),
         "40B5000001C1" + HexPattern(16384) + "00", false},
        {"70000 octets: a fragment of 64K, then a final length of 4464", "H323-MESSAGES", "NonStandardParameter",
         "NonStandardParameterH323-MESSAGES", [](Value& v) { SetNonStandard(v, 70000); }, ErlangNonStandard(70000),
         "40B5000001C4" + HexPattern(65536) + "9170" + HexPattern(4464), false},
        {"an open type of 70000 octets and more: a fragmented extension alternative", "H323-MESSAGES",
         "ReleaseCompleteReason", "ReleaseCompleteReason",
         [](Value& v) { SetNonStandard(v.Select("nonStandardReason"), 70000); },
         "{nonStandardReason," + ErlangNonStandard(70000) + "}", "", false},
        {"16385 elements: a fragment of 16K, then a final count of one", "H235-SRTP", "SrtpCryptoCapability",
         "SrtpCryptoCapability", [](Value& v) { SetCryptoInfos(v, 16385); }, ErlangCryptoInfos(16385), "", false},
        {"BIT STRING 1..2048", "H235-SECURITY-MESSAGES", "KeyMaterial", "KeyMaterial",
         [](Value& v) {
             // For a bit string, number holds the count of bits and octets the bits from the top
             // down: 12 bits are A5 and the upper half of F0. The length is written less one, as
             // 000B, and Erlang shows the last four bits as 15:4.
             v.number = 12;
             v.octets = {0xA5, 0xF0};
         },
         "<<165,15:4>>", "000BA5F0"},
        {"dialled digits: 4 bits a character, indexed", "H323-MESSAGES", "NumberDigits", "NumberDigits",
         [](Value& v) { v.SetText("1000#*"); }, "\"1000#*\"", "0A433301"},
        {"permitted alphabet 0-9A-E: 4 bits, indexed", "H323-MESSAGES", "IsupDigits", "IsupDigits",
         [](Value& v) { v.SetText("09AE"); }, "\"09AE\"", "0609AE"},
        {"permitted alphabet without size", "H323-MESSAGES", "TBCD-STRING", "TBCD-STRING",
         [](Value& v) { v.SetText("12#a"); }, "\"12#a\"", "04340C"},
        {"4-bit characters, SIZE (1..4): aligned after the two-bit length", "H323-MESSAGES", "GSM-UIM", "GSM-UIM",
         [](Value& v) { v.Set("hplmn").SetText("3"); },
         "{'GSM-UIM',asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,\"3\",asn1_NOVALUE}", "040050"},
        {"4-bit characters, SIZE (1..4) at its top, twice", "H323-MESSAGES", "GSM-UIM", "GSM-UIM",
         [](Value& v) {
             // A character is written as its place in the sorted alphabet, # and * first, then the
             // digits, then the letters: 1 is 3, 2 is 4, a is C and b is D. The length less one,
             // 01 for two characters, lies across an octet's end, so 80 is its second bit and
             // padding; then come 34, C0 for a length of four, and 01CD.
             v.Set("hplmn").SetText("12");
             v.Set("vplmn").SetText("#*ab");
         },
         "{'GSM-UIM',asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,\"12\",\"#*ab\"}", "068034C001CD"},
        {"4-bit characters after a CHOICE index; then a fixed octet, not aligned", "H323-MESSAGES", "ANSI-41-UIM",
         "ANSI-41-UIM",
         [](Value& v) {
             // The character 1 is the half octet 3. The type code is a fixed single octet and is
             // not aligned, so 05 follows at once across the octet's end: 3, 05 and four bits of
             // padding read 3050.
             v.Set("system-id").Select("sid").SetText("1");
             v.Set("systemMyTypeCode").octets = {5};
         },
         "{'ANSI-41-UIM',asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,{sid,\"1\"},"
         "<<5>>,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE}",
         "01003050"},
        {"fixed 16 characters of 4 bits: no length, aligned", "H323-MESSAGES", "ANSI-41-UIM", "ANSI-41-UIM",
         [](Value& v) {
             // The sixteen characters become 23456789ABCDE012 with no length before them, as their
             // number is fixed. The mid after them does have one: 70 holds the choice and 3 for
             // four characters, then comes 3456.
             v.Set("esn").SetText("0123456789abc#*0");
             v.Set("system-id").Select("mid").SetText("1234");
         },
         "{'ANSI-41-UIM',asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,\"0123456789abc#*0\",asn1_NOVALUE,"
         "{mid,\"1234\"},asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE}",
         "040023456789ABCDE012703456"},
        {"BMPString 1..128", "H323-MESSAGES", "GatekeeperIdentifier", "GatekeeperIdentifier",
         [](Value& v) { v.text = U"GK\u20AC"; }, "[71,75,{0,0,32,172}]", "040047004B20AC"},
        {"OBJECT IDENTIFIER", "H323-MESSAGES", "ProtocolIdentifier", "ProtocolIdentifier",
         [](Value& v) { v.arcs = {0, 0, 8, 2250, 0, 7}; }, "{0,0,8,2250,0,7}", "060008914A0007"},
        {"OBJECT IDENTIFIER with large arcs", "H323-MESSAGES", "ProtocolIdentifier", "ProtocolIdentifier",
         [](Value& v) { v.arcs = {2, 16, 840, 1, 113883, 4294967295u}; }, "", ""},
        {"CHOICE extension alternative: normally-small index, open type", "H323-MESSAGES", "AliasAddress",
         "AliasAddress", [](Value& v) { v.Select("url-ID").SetText("h323:a"); }, "{'url-ID',\"h323:a\"}",
         "80080005683332333A61"},
        {"SEQUENCE extension bitmap and open type", "H235-SECURITY-MESSAGES", "ClearToken", "ClearToken",
         [](Value& v) {
             v.Set("tokenOID").arcs = {0, 0};
             // Setting a component beyond the extension marker is what brings in the bitmap. The
             // row's hex is empty, so its octets are judged by Erlang and by reading them back,
             // not against fixed ones.
             v.Set("sendersID").SetText("GK");
         },
         "{'ClearToken',{0,0},asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,"
         "asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,\"GK\",asn1_NOVALUE,asn1_NOVALUE}",
         ""},
    };
}

const std::vector<SVector>& Vectors()
{
    static const std::vector<SVector> vectors = [] {
        std::vector<SVector> all = RuleVectors();
        for (SVector& vector : EmptyAlignedContents())
            all.push_back(std::move(vector));
        return all;
    }();
    return vectors;
}

Value Build(const SVector& vector)
{
    Value value = Value::Of(BuiltInSchema(), vector.module, vector.type);
    EXPECT_NE(value.type(), nullptr) << vector.type;
    vector.build(value);
    return value;
}

TEST(PrimitiveVectors, EncodeToTheFixedOctetsAndReadBack)
{
    for (const SVector& vector : Vectors()) {
        SCOPED_TRACE(vector.what);
        const Value value = Build(vector);
        const std::vector<uint8_t> octets = Encoded(value);
        if (!vector.hex.empty()) {
            EXPECT_EQ(TestPeers::CErlangPer::Hex(octets), vector.hex);
            // Reads the fixed octets, so the decoder is judged apart from the encoder: if the
            // encoder goes wrong, this still tells whether reading works.
            EXPECT_EQ(Print(testkit::Decoded(value, TestPeers::CErlangPer::Bytes(vector.hex))), Print(value));
        }
        EXPECT_EQ(Print(testkit::Decoded(value, octets)), Print(value));
    }
}

// A character outside a restricted string's alphabet is refused, though
// its low byte (the character it would become cut to eight bits) is in it.
TEST(PrimitiveVectors, ACharacterBeyondASCIIIsOutsideEveryListedAlphabet)
{
    const struct {
        const char* type;
        std::u32string text;
    } cases[] = {
        {"NumberDigits", U"1\u0131"}, // dotless i: 0x31, "1"
        {"NumberDigits", U"\u0123"},  // g with cedilla: 0x23, "#"
        {"IsupDigits", U"9\u0141"},   // L with stroke: 0x41, "A"
        {"TBCD-STRING", U"\u0161"},   // s with caron: 0x61, "a"
    };
    World world;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Value value = Value::Of(BuiltInSchema(), "H323-MESSAGES", c.type);
        // The text is assigned as 32-bit characters, so the encoder is given the full code point.
        // The first case opens with a valid 1, so its refusal has to come from the character after
        // it.
        value.text = c.text;
        std::vector<uint8_t> octets;
        EXPECT_EQ(world.Encode(value, octets), static_cast<int>(Status::BadCharacter));
    }
}

TEST(PrimitiveVectors, ErlangReadsAndWritesTheSameOctets)
{
    TestPeers::CErlangPer erlang = testkit::ErlangOracle();
    std::string why;
    if (!erlang.Available(why))
        QELTO_PEER_MISSING() << why;
    std::vector<std::string> requests;
    std::vector<std::string> ours;
    // A row gives one request or two: our octets to be read and, if it has a term, the term to be
    // encoded. The loop over the answers has to make the same choice to stay in step.
    for (const SVector& vector : Vectors()) {
        ours.push_back(TestPeers::CErlangPer::Hex(Encoded(Build(vector))));
        requests.push_back(std::string(vector.printed ? "decode " : "recode ") + vector.erlangType + " " + ours.back());
        if (!vector.term.empty())
            requests.push_back(std::string("encode ") + vector.erlangType + " " + vector.term);
    }
    std::string error;
    const std::vector<std::string> answers = erlang.Ask(requests, error);
    ASSERT_EQ(answers.size(), requests.size()) << error;
    // Runs over the answers on its own, as rows with a term take two of them and the others one.
    size_t at = 0;
    for (size_t i = 0; i < Vectors().size(); ++i) {
        const SVector& vector = Vectors()[i];
        SCOPED_TRACE(vector.what);
        // "ok <our octets written again by Erlang> <Erlang's reading>"
        const std::string& decoded = answers[at++];
        // A printed answer starts with ok, our octets and a space; an unprinted one is exactly 3
        // characters and the octets long, so trailing text fails. The check is fatal, because the
        // substr below counts on that prefix. The message is cut to 200 characters, as a row of
        // 70000 octets has over 140000.
        ASSERT_TRUE(decoded.rfind("ok " + ours[i] + (vector.printed ? " " : ""), 0) == 0 &&
                    (vector.printed || decoded.size() == 3 + ours[i].size()))
            << decoded.substr(0, 200);
        if (!vector.term.empty()) {
            if (vector.printed)
                EXPECT_EQ(decoded.substr(4 + ours[i].size()), vector.term);
            // The increment takes the second answer whether or not the row is printed; without it
            // the next row would be paired with the wrong answer. EXPECT_TRUE on the comparison
            // keeps long hex strings out of the output.
            EXPECT_TRUE(answers[at++] == "ok " + ours[i]) << "Erlang's octets differ from ours";
        }
    }
}

TEST(PrimitiveVectors, RulesNoModuleUsesHaveTheirOctetsToo)
{
    // Rules of the encoder that no built-in type reaches (so Erlang cannot
    // judge them here): an extensible SIZE (1..4, ...), an alternative
    // beyond 64 extension alternatives (a normally small number of 64 or
    // more), an ENUMERATED extension item.
    std::vector<std::string> names;
    // The names a0 to a70 make one root alternative and seventy extensions. The list is finished
    // before the next loop takes c_str() pointers from it, because a push_back that moves the
    // strings could leave earlier pointers dangling.
    for (int i = 0; i <= 70; ++i)
        names.push_back("a" + std::to_string(i));
    std::vector<Component> components;
    // The 2 is the index of Nothing in types, so each alternative is a NULL; that entry must keep
    // its place.
    for (int i = 0; i <= 70; ++i)
        components.push_back({names[i].c_str(), 2, static_cast<uint8_t>(i == 0 ? 0 : kAddition)});
    // These two take places 71 and 72, after the 71 alternatives, and Items below refers to them
    // by that 71, with one root item and one extension.
    components.push_back({"root", -1, 0});
    components.push_back({"later", -1, kAddition});
    const Bounds open{false, false, false, 0, 0};
    const TypeInfo types[] = {
        {"T",
         "Sized",
         Kind::OctetString,
         StringKind::None,
         false,
         open,
         {true, true, true, 1, 4},
         nullptr,
         0,
         0,
         0,
         -1},
        {"T", "Many", Kind::Choice, StringKind::None, true, open, open, nullptr, 0, 1, 70, -1},
        {"T", "Nothing", Kind::Null, StringKind::None, false, open, open, nullptr, 0, 0, 0, -1},
        {"T", "Items", Kind::Enumerated, StringKind::None, true, open, open, nullptr, 71, 1, 1, -1},
    };
    // The pointer to the components is taken after the last push_back, as a later one could move
    // them.
    const Schema schema(types, 4, components.data());
    struct SCase {
        const char* what;
        int type;
        std::function<void(Value&)> build;
        const char* hex;
    };
    // For a65 the octet C0 has two bits set, one for an extension and one for an index of 64 or
    // more; 01 and 40 are the length of that index and the index, and 01 and 00 the open type,
    // with one octet for the NULL.
    const std::vector<SCase> cases = {
        {"SIZE (1..4, ...) in its root: a bit, two bits of length, aligned octets", 0,
         [](Value& v) {
             // The first bit is 0 for a size in the root, then comes 3 - 1 = 2 in two bits, 10:
             // together 010 and padding, the octet 40.
             v.octets = {1, 2, 3};
         },
         "40010203"},
        {"SIZE (1..4, ...) beyond it: a bit, then an unconstrained length", 0,
         [](Value& v) {
             // Here the first bit is 1 and padding makes it 80. The length is then 05 itself, not
             // less the lower bound.
             v.octets = {1, 2, 3, 4, 5};
         },
         "80050102030405"},
        {"the 65th extension alternative: index 64 in an octet after its length", 1, [](Value& v) { v.Select("a65"); },
         "C001400100"},
        {"an ENUMERATED extension item: a bit and a normally small 0", 3, [](Value& v) { v.SetItem("later"); }, "80"},
    };
    World world(schema);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Value value(schema, types[c.type]);
        c.build(value);
        std::vector<uint8_t> octets;
        ASSERT_EQ(world.Encode(value, octets), 0) << world.ErrorText();
        EXPECT_EQ(TestPeers::CErlangPer::Hex(octets), c.hex);
        Value back;
        size_t left = octets.size();
        ASSERT_EQ(world.Decode(types[c.type], octets.data(), left, back), 0) << world.ErrorText();
        EXPECT_EQ(Print(back), Print(value));
    }
}

} // namespace
} // namespace asn1per
