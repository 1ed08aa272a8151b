// Aligned-PER vectors of the primitive forms, each checked against Erlang's
// asn1 "per" codec on the same modules: our octets must be the fixed ones,
// Erlang must read them as the expected term and write that term as the
// same octets, and we must read them back to the value we wrote.
#include "OracleKit.h"

#include <functional>

namespace asn1per {
namespace {

using testkit::Encoded;

struct SVector {
    const char* what;
    const char* module;
    const char* type;
    const char* erlangType; // as Erlang's compiled module names it
    std::function<void(Value&)> build;
    const char* term; // Erlang's reading, as it prints it
    const char* hex;  // the octets
};

const std::vector<SVector>& Vectors()
{
    static const std::vector<SVector> vectors = {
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
        {"extensible ENUMERATED, root item", "H323-MESSAGES", "ScreeningIndicator", "ScreeningIndicator",
         [](Value& v) { v.SetItem("networkProvided"); }, "networkProvided", "60"},
        {"fixed 16 octets: no length", "H323-MESSAGES", "GloballyUniqueID", "GloballyUniqueID",
         [](Value& v) { v.octets.assign(16, 0x01); }, "<<1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1>>",
         "01010101010101010101010101010101"},
        {"length 8..128: a 7-bit length", "H235-SECURITY-MESSAGES", "ChallengeString", "ChallengeString",
         [](Value& v) { v.octets.assign(8, 0x11); }, "<<17,17,17,17,17,17,17,17>>", "001111111111111111"},
        {"unconstrained length: empty", "H323-MESSAGES", "H248PackagesDescriptor", "H248PackagesDescriptor",
         [](Value& v) { v.octets.clear(); }, "<<>>", "00"},
        {"unconstrained length: the two-octet form", "H323-MESSAGES", "H248PackagesDescriptor",
         "H248PackagesDescriptor", [](Value& v) { v.octets.assign(200, 0x22); }, nullptr, nullptr},
        {"BIT STRING 1..2048", "H235-SECURITY-MESSAGES", "KeyMaterial", "KeyMaterial",
         [](Value& v) {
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
        {"BMPString 1..128", "H323-MESSAGES", "GatekeeperIdentifier", "GatekeeperIdentifier",
         [](Value& v) { v.text = U"GK\u20AC"; }, "[71,75,{0,0,32,172}]", "040047004B20AC"},
        {"OBJECT IDENTIFIER", "H323-MESSAGES", "ProtocolIdentifier", "ProtocolIdentifier",
         [](Value& v) { v.arcs = {0, 0, 8, 2250, 0, 7}; }, "{0,0,8,2250,0,7}", "060008914A0007"},
        {"OBJECT IDENTIFIER with large arcs", "H323-MESSAGES", "ProtocolIdentifier", "ProtocolIdentifier",
         [](Value& v) { v.arcs = {2, 16, 840, 1, 113883, 4294967295u}; }, nullptr, nullptr},
        {"CHOICE extension alternative: normally-small index, open type", "H323-MESSAGES", "AliasAddress",
         "AliasAddress", [](Value& v) { v.Select("url-ID").SetText("h323:a"); }, "{'url-ID',\"h323:a\"}",
         "80080005683332333A61"},
        {"SEQUENCE extension bitmap and open type", "H235-SECURITY-MESSAGES", "ClearToken", "ClearToken",
         [](Value& v) {
             v.Set("tokenOID").arcs = {0, 0};
             v.Set("sendersID").SetText("GK");
         },
         "{'ClearToken',{0,0},asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,"
         "asn1_NOVALUE,asn1_NOVALUE,asn1_NOVALUE,\"GK\",asn1_NOVALUE,asn1_NOVALUE}",
         nullptr},
    };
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
        if (vector.hex != nullptr)
            EXPECT_EQ(TestPeers::CErlangPer::Hex(octets), vector.hex);
        EXPECT_EQ(Print(testkit::Decoded(value, octets)), Print(value));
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
    for (const SVector& vector : Vectors()) {
        ours.push_back(TestPeers::CErlangPer::Hex(Encoded(Build(vector))));
        requests.push_back(std::string("decode ") + vector.erlangType + " " + ours.back());
        if (vector.term != nullptr)
            requests.push_back(std::string("encode ") + vector.erlangType + " " + vector.term);
    }
    std::string error;
    const std::vector<std::string> answers = erlang.Ask(requests, error);
    ASSERT_EQ(answers.size(), requests.size()) << error;
    size_t at = 0;
    for (size_t i = 0; i < Vectors().size(); ++i) {
        const SVector& vector = Vectors()[i];
        SCOPED_TRACE(vector.what);
        // "ok <our octets written again by Erlang> <Erlang's reading>"
        const std::string& decoded = answers[at++];
        ASSERT_EQ(decoded.rfind("ok " + ours[i] + " ", 0), 0u) << decoded;
        if (vector.term != nullptr) {
            EXPECT_EQ(decoded.substr(4 + ours[i].size()), vector.term);
            EXPECT_EQ(answers[at++], "ok " + ours[i]);
        }
    }
}

} // namespace
} // namespace asn1per
