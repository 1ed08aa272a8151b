// Whole PDUs as a station sends them: tshark's H.225.0 and H.245 dissectors
// read them with the expected fields and without malformed marks, and
// Erlang reads them (and the H.245 and SRTP types alone) and writes the same
// octets again, which we read back.
#include "OracleKit.h"
#include "asn1per/testing/SamplePdus.h"

namespace asn1per {
namespace {

using testkit::Decoded;
using testkit::Encoded;

// One PDU with what each reader should make of it. The value is encoded anew wherever its octets
// are needed, and both tests walk the list in its order.
struct SPdu {
    const char* name;
    Value value;
    const char* erlangType;
    // tshark's dissector for the PDU (nullptr: none reads the type alone),
    // the fields it checks and their values.
    const char* dissector;
    std::vector<std::string> fields;
    // Tabs separate the fields, in the order of the list above, and commas the repeats of one
    // field: Setup's "1000,2000" are two dialled digits, and the lone comma that ends the
    // multilink values means two empty numbers.
    std::string values;
};

// The GRQ with mobile aliases of 4-bit characters after short lengths.
Value GrqWithMobileAliases()
{
    Value ras = samples::Grq();
    Value& aliases = ras.items.front().Set("endpointAlias"); // the chosen gatekeeperRequest's
    Value& gsm = aliases.Append().Select("mobileUIM").Select("gsm-uim");
    // One character here and four in the next line are the shortest and the longest this string
    // takes, so both ends of its length are written.
    gsm.Set("hplmn").SetText("3");
    gsm.Set("vplmn").SetText("1234");
    aliases.Append().Select("mobileUIM").Select("ansi-41-uim").Set("system-id").Select("sid").SetText("12");
    return ras;
}

// A request for another connection, to the numbers of
// testkit::SetDialingNumbers.
Value MultilinkAddConnection(int types)
{
    Value message = Value::Of(BuiltInSchema(), "MULTIMEDIA-SYSTEM-CONTROL", "MultimediaSystemControlMessage");
    Value& add = message.Select("request").Select("multilinkRequest").Select("addConnection");
    add.Set("sequenceNumber").number = 9;
    testkit::SetDialingNumbers(add.Set("dialingInformation"), types);
    return message;
}

// The order is part of the test: ErlangReadsThemAndWritesTheSameOctets looks for certain terms in
// answers 0, 2, 3 and 6, which are GRQ, Setup, TerminalCapabilitySet and SrtpCryptoCapability. A
// new PDU goes after these, or the indexes change with it. Each call builds the whole list again.
std::vector<SPdu> Pdus()
{
    std::vector<SPdu> pdus = {
        {"GRQ",
         samples::Grq(),
         "RasMessage",
         "h225.ras",
         {"h225.RasMessage", "h225.requestSeqNum", "h225.protocolIdentifier", "h225.object", "h225.dialledDigits",
          "h225.t35CountryCode", "h225.algorithmOIDs", "h225.algorithmOIDs_item", "h225.ipV4", "h225.ipV4_port"},
         "0\t7\t0.0.8.2250.0.7\t2.16.840.1.90001.4.2.1\t1000\t181\t7\t"
         "1.3.14.3.2.6,2.16.840.1.90002.1.3,0.0.8.235.0.3.60,2.16.840.1.90002.1.6.2,2.16.840.1.90001.4.2.10.2,"
         "2.16.840.1.90002.1.6.1.3,2.16.840.1.90001.4.7.1.2\t127.0.0.1\t1719"},
        {"RRQ",
         samples::Rrq(),
         "RasMessage",
         "h225.ras",
         {"h225.RasMessage", "h225.requestSeqNum", "h225.dialledDigits", "h225.h323_ID", "h225.gatekeeperIdentifier",
          "h225.timeToLive", "h235.tokenOID", "h235.timeStamp", "h225.keepAlive", "h225.ipV4_port"},
         "3\t8\t1000\tAgent 1000\tGK-1\t300\t2.16.840.1.90002.1.6.2\tDec 31, 2025 00:00:00.000000000 "
         "UTC\t0\t1720,1719"},
        {"Setup",
         samples::Setup(2),
         "H323-UserInformation",
         "h225",
         {"h225.h323_message_body", "h225.conferenceGoal", "h225.dialledDigits", "h225.h245Tunnelling",
          "h225.fastStart", "h245.forwardLogicalChannelNumber", "h245.g711Ulaw64k", "h245.tsapIdentifier"},
         "0\t4\t1000,2000\t1\t2\t1,2\t20,20\t5003,5005"},
        {"TerminalCapabilitySet",
         samples::TerminalCapabilitySet(),
         "MultimediaSystemControlMessage",
         "h245dg",
         {"h245.request", "h245.sequenceNumber", "h245.protocolIdentifier", "h245.maximumAudioDelayJitter",
          "h245.capabilityTableEntryNumber", "h245.g711Ulaw64k", "h245.g729AnnexA", "h245.capabilityDescriptorNumber",
          "h245.CapabilityTableEntryNumber"},
         "2\t1\t0.0.8.245.0.3\t60\t1,2\t20\t2\t0\t1,2"},
        {"OpenLogicalChannel request",
         samples::OpenLogicalChannelRequest(3),
         "MultimediaSystemControlMessage",
         "h245dg",
         {"h245.request", "h245.forwardLogicalChannelNumber", "h245.g711Ulaw64k", "h245.ip4_network",
          "h245.tsapIdentifier"},
         "3\t3\t20\t127.0.0.1\t5007"},
        {"OpenLogicalChannel", samples::Olc(1), "OpenLogicalChannel", nullptr, {}, ""},
        {"SrtpCryptoCapability", samples::SrtpCryptoCapability(), "SrtpCryptoCapability", nullptr, {}, ""},
        {"SrtpKeys", samples::SrtpKeys(), "SrtpKeys", nullptr, {}, ""},
        {"GRQ with mobile aliases",
         GrqWithMobileAliases(),
         "RasMessage",
         "h225.ras",
         {"h225.dialledDigits", "h225.hplmn", "h225.vplmn", "h225.sid"},
         "1000\t3\t1234\t12"},
    };
    // Empty numbers whose lengths end at bits 3, 1 and 2 of an octet: the
    // padding before their contents.
    for (int types : {1, 3, 6})
        pdus.push_back({"MultilinkRequest with empty numbers",
                        MultilinkAddConnection(types),
                        "MultimediaSystemControlMessage",
                        "h245dg",
                        {"h245.multilinkRequest", "h245.sequenceNumber", "h245.differential", "h245.networkType",
                         "h245.din_networkAddress"},
                        "2\t9\t2\t" + std::to_string(types) + ",1\t,"});
    // The three rows pushed by the loop expect counts that follow its argument: for 3 types the
    // networkType column reads 3,1, the first number's three network types and the second's one.
    return pdus;
}

TEST(Pdus, TsharkDissectsThemWithTheExpectedFields)
{
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    for (const SPdu& pdu : Pdus()) {
        // Without a dissector the type is read by Erlang alone, in the test below.
        if (!pdu.dissector)
            continue;
        SCOPED_TRACE(pdu.name);
        TestPeers::CPduDissector dissector(pdu.dissector, {Encoded(pdu.value)});
        const std::vector<std::string> lines = dissector.Fields(pdu.fields);
        // One PDU should give one line. Any other count puts that count and the full dissection in
        // place of the line, so the comparison fails and shows what tshark saw.
        EXPECT_EQ(lines.size() == 1 ? lines.front()
                                    : "(" + std::to_string(lines.size()) + " lines) " + dissector.Verbose(),
                  pdu.values);
        // Checked apart from the fields, since the expected values can be found in a PDU that is
        // also marked as malformed.
        EXPECT_EQ(dissector.Problems(), "");
    }
}

TEST(Pdus, ErlangReadsThemAndWritesTheSameOctets)
{
    TestPeers::CErlangPer erlang = testkit::ErlangOracle();
    std::string why;
    if (!erlang.Available(why))
        QELTO_PEER_MISSING() << why;
    std::vector<std::string> requests;
    for (const SPdu& pdu : Pdus())
        requests.push_back(std::string("decode ") + pdu.erlangType + " " +
                           TestPeers::CErlangPer::Hex(Encoded(pdu.value)));
    std::string error;
    const std::vector<std::string> answers = erlang.Ask(requests, error);
    ASSERT_EQ(answers.size(), requests.size()) << error;
    // This second call has to give the same PDUs in the same order as the one that made the
    // requests, because answers are matched by index and the octets encoded here are compared with
    // Erlang's.
    const std::vector<SPdu> pdus = Pdus();
    for (size_t i = 0; i < pdus.size(); ++i) {
        SCOPED_TRACE(pdus[i].name);
        const std::string ours = TestPeers::CErlangPer::Hex(Encoded(pdus[i].value));
        ASSERT_EQ(answers[i].rfind("ok ", 0), 0u) << answers[i];
        // The hex Erlang wrote lies between the ok with its space and the next space; the term it
        // read follows.
        const std::string theirs = answers[i].substr(3, answers[i].find(' ', 3) - 3);
        EXPECT_EQ(theirs, ours);
        // Reads the octets Erlang wrote and compares the whole contents as text; Decoded also
        // fails when an octet is left over.
        EXPECT_EQ(Print(Decoded(pdus[i].value, TestPeers::CErlangPer::Bytes(theirs))), Print(pdus[i].value));
    }
    // Equal octets alone do not show how Erlang understood a field, so a few terms are looked for
    // by position. {g729AnnexA,2}, for one, is the same 2 that tshark is expected to give for
    // h245.g729AnnexA.
    EXPECT_NE(answers[0].find("{0,0,8,235,0,3,60}"), std::string::npos) << answers[0];
    EXPECT_NE(answers[2].find("callIndependentSupplementaryService"), std::string::npos) << answers[2];
    EXPECT_NE(answers[3].find("{g729AnnexA,2}"), std::string::npos) << answers[3];
    EXPECT_NE(answers[6].find("{0,0,8,235,0,4,92}"), std::string::npos) << answers[6];
}

} // namespace
} // namespace asn1per
