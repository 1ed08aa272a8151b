// The test gatekeeper's step files and its answers as a peer: steps read
// with their variables, refused lines, and a GCF that tshark reads.
#include "asn1per/Codec.h"
#include "asn1per/testing/SamplePdus.h"
#include "manager/h323/nsd/NsdMessage.h"
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"
#include "testing/TreePaths.h"
#include "testing/h323/GatekeeperRas.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using TestH323::ParseGatekeeperScript;

// Covers the parser's plain path: comment lines and blank lines make no step, a comment behind a
// step is cut, and variables end up as ordinary field values.
TEST(GatekeeperScript, StepsWithFieldsVariablesAndComments)
{
    std::string error;
    const auto steps = ParseGatekeeperScript("# discovery\n"
                                             "expect gatekeeperRequest alias=${extension}\n"
                                             "\n"
                                             "reply gatekeeperReject reason=${reason}  # refused\n",
                                             {{"extension", "1000"}, {"reason", "5"}}, error);
    // An assertion rather than an expectation, since the lines below index into the steps. The
    // parser's error is printed when the count is wrong.
    ASSERT_EQ(steps.size(), 2u) << error;
    EXPECT_EQ(steps[0].action, "expect");
    EXPECT_EQ(steps[0].message, "gatekeeperRequest");
    EXPECT_EQ(steps[0].Field("alias"), "1000");
    // The comment line before it makes no step but still counts, so a reported number matches the
    // line in the file.
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[1].Number("reason", 0), 5);
    // The fallback is returned for a field that the step does not have.
    EXPECT_EQ(steps[1].Number("missing", 7), 7);
}

// Checks how one download line unfolds when one of its requests is answered in two parts.
TEST(GatekeeperScript, ADownloadStandsForItsFourExchangesWithTheStepThatHasMoreData)
{
    std::string error;
    const auto steps = ParseGatekeeperScript(
        "download more=2 release=R009x.05.0.001.0 facs=91:*91 setType=220 buttons=1:1:6,1:2:4\n", {}, error);
    // Four requests with an expect and a reply each make eight steps, and more=2 adds one further
    // pair.
    ASSERT_EQ(steps.size(), 10u) << error;
    // The request number of each pair. Steps 2 and 3 are the first round of request 2, steps 4 and
    // 5 its second, so `i / 2` picks "2" for all four.
    const char* const infos[] = {"1", "2", "2", "3", "4"};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].action, i % 2 == 0 ? "expect" : "reply");
        EXPECT_EQ(steps[i].message, "nonStandardMessage");
        EXPECT_EQ(steps[i].Field("info"), infos[i / 2]);
        // All the steps keep the number of the download line they came from, so a failure in one
        // of them can be traced to the script.
        EXPECT_EQ(steps[i].line, 1);
    }
    // Each answer carries its own field of the download's.
    EXPECT_EQ(steps[1].Field("release"), "R009x.05.0.001.0");
    // Both rounds of request 2 carry the same feature text; only the result tells them apart.
    EXPECT_EQ(steps[3].Field("facs"), "91:*91");
    EXPECT_EQ(steps[5].Field("facs"), "91:*91");
    EXPECT_EQ(steps[7].Field("setType"), "220");
    EXPECT_EQ(steps[9].Field("buttons"), "1:1:6,1:2:4");
    // An answer holds no field of another request.
    EXPECT_FALSE(steps[9].Has("release"));
    EXPECT_EQ(steps[3].Field("result"), "2") << "the first feature answer: more data";
    EXPECT_EQ(steps[5].Field("result"), "1");
}

// One bad line must give no steps at all and an error that starts with the line's number. The
// cases cover an unknown action, a missing message, a word without "=", a variable without a value
// and one that is not closed.
TEST(GatekeeperScript, RefusedLinesNameTheirNumber)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait gatekeeperRequest\n", "line 1: not a step"},
        {"expect\n", "line 1: not a step"},
        {"\nexpect gatekeeperRequest alias\n", "line 2: not name=value"},
        {"reply gatekeeperReject reason=${nothing}\n", "line 1: no value for ${nothing}"},
        {"reply gatekeeperReject reason=${open\n", "line 1: an unclosed ${"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, because the parser does not clear the error it is given.
        std::string error;
        EXPECT_TRUE(ParseGatekeeperScript(c.text, {}, error).empty()) << c.text;
        // rfind() from position 0 matches only at the start, so the case gives the beginning of
        // the error and may leave out the rest, such as the line's text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// Parses the scenario files without running them, so a mistyped step shows up here and not in the
// middle of a longer test.
TEST(GatekeeperScript, EveryScenarioFileReads)
{
    for (const char* name : {"discovery-reject",
                             "password-registration",
                             "eke-registration",
                             "registration-reject",
                             "gatekeeper-unregisters",
                             "unregistration-reject",
                             "discovery-answer",
                             "stranger-and-stale",
                             "registration-unanswered",
                             "eke-gatekeeper-unregisters",
                             "station-unregisters",
                             "unregistration-unanswered",
                             "station-logs-out",
                             "gatekeeper-unregisters-only",
                             "station-data-download",
                             "station-data-unanswered",
                             "station-data-refused",
                             "keep-alive",
                             "login-shared-control-refused",
                             "discovery-unanswered",
                             "registration-forced-logoff"}) {
        std::string error;
        // One set of variables serves all the files. A name that a file does not use does no harm,
        // while one that it uses and that is missing here makes the parse fail. "deny" and "gcf"
        // stand for whole fields, name included.
        const auto steps = TestH323::LoadGatekeeperScript(
            TestTree::SourcePath(std::string("testing/h323/scenarios/") + name + ".steps"),
            {{"extension", "1000"},
             {"reason", "1"},
             {"deny", "deny=1"},
             {"logout", "2016"},
             {"gkid", "1,2"},
             {"gcf", "auth=pwdSymEnc"},
             {"answer", "type=2"},
             {"ttl", "13"},
             {"qos", "1:46"}},
            error);
        // A file that cannot be opened gives an empty list too, so a wrong name in the list above
        // also fails, with the path in the error.
        EXPECT_FALSE(steps.empty()) << name << ": " << error;
    }
}

// A GRQ of the codec's samples, taken by "expect any", gets the scripted
// GCF, which tshark reads as a gatekeeperConfirm naming the gatekeeper's
// port.
TEST(GatekeeperRasPeer, AnswersAGrqWithTheScriptedGcf)
{
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    TestH323::CGatekeeperRas gatekeeper("secret");
    ASSERT_NE(gatekeeper.Port(), 0);
    std::string error;
    // Nothing has come in yet, so there is no kind to name.
    EXPECT_EQ(gatekeeper.LastReceived(), "");
    // The steps are set before the GRQ is sent, so the gatekeeper already knows how to answer when
    // it arrives. The alias is checked even though any kind of message is taken.
    gatekeeper.Run(ParseGatekeeperScript("expect any alias=1000\n"
                                         "reply gatekeeperConfirm auth=pwdSymEnc gkid=1,2\n",
                                         {}, error),
                   5000);
    ASSERT_EQ(H323::CNsdMessage::initialize(), 0);
    asn1per::Value sample = asn1per::samples::Grq();
    H323::CNsdMessage capabilities;
    capabilities.Message().Select("discoveryCapabilities").Set("capabilities").number = 384;
    // The capabilities are tied to the GRQ's non-standard data and encoded first, since the
    // encoding of the whole GRQ below takes in what they left there.
    capabilities.AttachTo(sample.items.front().Set("nonStandardData"));
    ASSERT_EQ(capabilities.Encode(), 0);
    std::vector<uint8_t> grq;
    asn1per::Failure failure;
    ASSERT_EQ(asn1per::Encode(sample, grq, failure), asn1per::Status::Ok);

    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(gatekeeper.Port());
    ASSERT_EQ(sendto(fd, grq.data(), grq.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address),
              ssize_t(grq.size()));
    // The socket stays open until the answer is there, as the gatekeeper replies to the port the
    // GRQ came from. The answer is not read here: its bytes are taken from the gatekeeper's own
    // record.
    pollfd ready{fd, POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 5000), 1);
    close(fd);
    // Failures and datagrams are looked at only once all the steps have run.
    ASSERT_TRUE(gatekeeper.WaitDone(5000));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();
    EXPECT_EQ(gatekeeper.LastReceived(), "gatekeeperRequest");

    // The record holds both directions in order, the GRQ first and the GCF second, so tshark has
    // to make sense of both.
    TestPeers::CPduDissector dissector("h225.ras", gatekeeper.Datagrams());
    EXPECT_EQ(dissector.Problems(), "");
    const auto lines = dissector.Fields({"h225.RasMessage", "h225.ipV4_port"});
    // One line for each datagram, and the answer is the second. The fields are separated by tabs,
    // so "1" and a tab match choice 1 and not 10 or above.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 2), "1\t") << lines[1]; // gatekeeperConfirm
    // The confirm must name the port the gatekeeper really listens on, which is where a station
    // would send its RRQ.
    EXPECT_NE(lines[1].find(std::to_string(gatekeeper.Port())), std::string::npos) << dissector.Verbose();
}

} // namespace
