// Whole PDUs as a station sends them: tshark's H.225.0 dissectors read them
// with the expected fields and without malformed marks, and Erlang reads
// them and writes the same octets again, which we read back.
#include "OracleKit.h"
#include "asn1per/testing/SamplePdus.h"

namespace asn1per {
namespace {

using testkit::Decoded;
using testkit::Encoded;

struct SPdu {
    const char* name;
    Value value;
    const char* dissector;
    const char* erlangType;
};

std::vector<SPdu> Pdus()
{
    return {{"GRQ", samples::Grq(), "h225.ras", "RasMessage"},
            {"RRQ", samples::Rrq(), "h225.ras", "RasMessage"},
            {"Setup", samples::Setup(2), "h225", "H323-UserInformation"}};
}

// The fields' values tshark gives the one PDU, tab-separated.
std::string Dissected(const SPdu& pdu, const std::vector<std::string>& fields, std::string& problems)
{
    TestPeers::CPduDissector dissector(pdu.dissector, {Encoded(pdu.value)});
    problems = dissector.Problems();
    const std::vector<std::string> lines = dissector.Fields(fields);
    return lines.size() == 1 ? lines.front() : "(" + std::to_string(lines.size()) + " lines) " + dissector.Verbose();
}

TEST(Pdus, TsharkDissectsThemWithTheExpectedFields)
{
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    struct SExpected {
        std::vector<std::string> fields;
        std::string values;
    };
    const std::vector<SExpected> expected = {
        {{"h225.RasMessage", "h225.requestSeqNum", "h225.protocolIdentifier", "h225.object", "h225.dialledDigits",
          "h225.t35CountryCode", "h225.algorithmOIDs", "h225.algorithmOIDs_item", "h225.ipV4", "h225.ipV4_port"},
         "0\t7\t0.0.8.2250.0.7\t2.16.840.1.90001.4.2.1\t1000\t181\t7\t"
         "1.3.14.3.2.6,2.16.840.1.90002.1.3,0.0.8.235.0.3.60,2.16.840.1.90002.1.6.2,2.16.840.1.90001.4.2.10.2,"
         "2.16.840.1.90002.1.6.1.3,2.16.840.1.90001.4.7.1.2\t127.0.0.1\t1719"},
        {{"h225.RasMessage", "h225.requestSeqNum", "h225.dialledDigits", "h225.h323_ID", "h225.gatekeeperIdentifier",
          "h225.timeToLive", "h235.tokenOID", "h235.timeStamp", "h225.keepAlive", "h225.ipV4_port"},
         "3\t8\t1000\tAgent 1000\tGK-1\t300\t2.16.840.1.90002.1.6.2\tDec 31, 2025 00:00:00.000000000 "
         "UTC\t0\t1720,1719"},
        {{"h225.h323_message_body", "h225.conferenceGoal", "h225.dialledDigits", "h225.h245Tunnelling",
          "h225.fastStart", "h245.forwardLogicalChannelNumber", "h245.g711Ulaw64k", "h245.tsapIdentifier"},
         "0\t4\t1000,2000\t1\t2\t1,2\t20,20\t5003,5005"},
    };
    const std::vector<SPdu> pdus = Pdus();
    for (size_t i = 0; i < pdus.size(); ++i) {
        SCOPED_TRACE(pdus[i].name);
        std::string problems;
        EXPECT_EQ(Dissected(pdus[i], expected[i].fields, problems), expected[i].values);
        EXPECT_EQ(problems, "");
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
    const std::vector<SPdu> pdus = Pdus();
    for (size_t i = 0; i < pdus.size(); ++i) {
        SCOPED_TRACE(pdus[i].name);
        const std::string ours = TestPeers::CErlangPer::Hex(Encoded(pdus[i].value));
        ASSERT_EQ(answers[i].rfind("ok ", 0), 0u) << answers[i];
        const std::string theirs = answers[i].substr(3, answers[i].find(' ', 3) - 3);
        EXPECT_EQ(theirs, ours);
        EXPECT_EQ(Print(Decoded(pdus[i].value, TestPeers::CErlangPer::Bytes(theirs))), Print(pdus[i].value));
    }
    EXPECT_NE(answers[0].find("{0,0,8,235,0,3,60}"), std::string::npos) << answers[0];
    EXPECT_NE(answers[2].find("callIndependentSupplementaryService"), std::string::npos) << answers[2];
}

} // namespace
} // namespace asn1per
