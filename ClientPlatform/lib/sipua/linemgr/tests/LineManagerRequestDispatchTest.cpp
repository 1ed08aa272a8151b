// Inbound requests: the checks and their stateless refusals, the line set
// and handler a request reaches, the 305 redirect of an unclaimed request,
// the out-of-dialog REFER that moves a line, and the NOTIFY packages.
#include "sipua/linemgr/tests/LineManagerDispatchTesting.h"

#include "sip/msg/SimpleHeaders.h"
#include "sipua/lineset/UATransport.h"

#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using testing::AddDialogLine;
using testing::CDispatchedLineSet;
using testing::RequestText;
using testing::SDispatchBench;
using testing::SetSource;
using testing::SRequestFields;
using testing::StatusOf;

const char* const kAgent = "sip:agent@127.0.0.1";
const char* const kCallLegMissing = "481 Call Leg/Transaction does not exist";

// A received request from the source with the fields changed by `edit`.
std::unique_ptr<CSipMessage> Received(const std::function<void(SRequestFields&)>& edit,
                                      int32_t transport = kTransportUdp, const char* source = "127.0.0.1")
{
    SRequestFields fields;
    if (edit)
        edit(fields);
    auto request = Parsed(RequestText(fields));
    SetSource(*request, source, transport);
    return request;
}

// The statuses the server was asked to send, in order.
std::vector<std::string> SentStatuses(SDispatchBench& bench)
{
    std::vector<std::string> statuses;
    for (auto& sent : bench.Server().sent)
        statuses.push_back(StatusOf(*sent.message));
    return statuses;
}

struct SRefusalCase {
    const char* name;
    std::function<void(SRequestFields&)> edit;
    int32_t transport;
    std::function<void(CSipMessage&)> adjust; // applied to the parsed request, or null
    const char* refusal;                      // the response sent, or null for none
    const char* logged = nullptr;             // a log text the case writes, or null
};

// The request's Content-Length header given a value the stack would never
// parse.
void SetOversizedContentLength(CSipMessage& request)
{
    request.GetSipMessage()->getContentLengthHeader()->setContentLength(2147483647);
}

TEST(LineManagerRequestDispatchTest, RefusesARequestThatBreaksARule)
{
    const auto method = [](const char* name) { return [name](SRequestFields& f) { f.method = name; }; };
    const auto outOfDialog = [](const char* name) {
        return [name](SRequestFields& f) {
            f.method = name;
            f.to = "<sip:agent@127.0.0.1>;tag=gone";
        };
    };
    const std::string longUser(1025 - std::string("@127.0.0.1").size(), 'a');
    const SRefusalCase cases[] = {
        {"transport other than the Via's", nullptr, kTransportTcp, nullptr, "400 Bad Request (Via Address Mismatch)"},
        {"stream without Content-Length",
         [](SRequestFields& f) {
             f.via = "SIP/2.0/TCP 127.0.0.1:5070;branch=z9hG4bK1";
             f.contentLength = false;
         },
         kTransportTcp, nullptr, "400 Bad Request (Invalid Content Length)"},
        {"invalid Content-Length over a datagram", nullptr, kTransportUdp, SetOversizedContentLength,
         "400 Bad Request (Invalid Content Length)"},
        {"invalid Content-Length over a stream",
         [](SRequestFields& f) { f.via = "SIP/2.0/TCP 127.0.0.1:5070;branch=z9hG4bK1"; }, kTransportTcp,
         SetOversizedContentLength, "400 Bad Request (Invalid Content Length)"},
        {"Via without branch", [](SRequestFields& f) { f.via = "SIP/2.0/UDP 127.0.0.1:5070"; }, kTransportUdp, nullptr,
         "400 Bad Request (Invalid Via Header)"},
        {"Via over SCTP", [](SRequestFields& f) { f.via = "SIP/2.0/SCTP 127.0.0.1:5070;branch=z9hG4bK1"; },
         kTransportUdp, nullptr, "400 Bad Request (Invalid Via Header)"},
        {"Via sent-by with a character other than letters, digits, ':' and '.'",
         [](SRequestFields& f) { f.via = "SIP/2.0/UDP bad-host:5070;branch=z9hG4bK1"; }, kTransportUdp, nullptr,
         "400 Bad Request (Invalid Via Header)"},
        {"tel: From", [](SRequestFields& f) { f.from = "<tel:+15551234>;tag=ft1"; }, kTransportUdp, nullptr,
         "416 Unsupported URI Scheme"},
        {"no Call-ID: dropped", [](SRequestFields& f) { f.callId.clear(); }, kTransportUdp, nullptr, nullptr,
         "CLineManager::DispatchIncomingRequest - message is missing the call ID - handle\n"},
        {"request-URI of 1025 characters after sip:",
         [&longUser](SRequestFields& f) { f.uri = "sip:" + longUser + "@127.0.0.1"; }, kTransportUdp, nullptr,
         "400 Bad Request (Request URI Length Exceeded)"},
        {"Max-Forwards 0", [](SRequestFields& f) { f.maxForwards = "0"; }, kTransportUdp, nullptr, "483 Too many hops"},
        {"no Max-Forwards", [](SRequestFields& f) { f.maxForwards.clear(); }, kTransportUdp, nullptr,
         "483 Too many hops"},
        {"CSeq of another method", [](SRequestFields& f) { f.cseq = "1 BYE"; }, kTransportUdp, nullptr,
         "400 Bad Request (CSeq Method Mismatch)"},
        {"MESSAGE", method("MESSAGE"), kTransportUdp, nullptr, "501 Not Implemented"},
        {"method without handler, no line", method("COMET"), kTransportUdp, nullptr, kCallLegMissing},
        {"method without handler in dialog",
         [](SRequestFields& f) {
             f.method = "COMET";
             f.to = "<sip:agent@127.0.0.1>;tag=lt7";
             f.callId = "call-7";
         },
         kTransportUdp, nullptr, "501 Not Implemented"},
        {"BYE without line", method("BYE"), kTransportUdp, nullptr, kCallLegMissing},
        {"CANCEL without line", method("CANCEL"), kTransportUdp, nullptr, kCallLegMissing},
        {"INFO without line", method("INFO"), kTransportUdp, nullptr, kCallLegMissing},
        {"PRACK without line", method("PRACK"), kTransportUdp, nullptr, kCallLegMissing},
        {"SUBSCRIBE with To tag, no line", outOfDialog("SUBSCRIBE"), kTransportUdp, nullptr, kCallLegMissing},
        {"INVITE with To tag, no line", outOfDialog("INVITE"), kTransportUdp, nullptr, kCallLegMissing},
        {"PUBLISH with To tag, no line", outOfDialog("PUBLISH"), kTransportUdp, nullptr, kCallLegMissing},
        {"REFER with To tag, no line", outOfDialog("REFER"), kTransportUdp, nullptr, kCallLegMissing},
        {"out-of-dialog REFER over a datagram", method("REFER"), kTransportUdp, nullptr,
         "400 Bad Request(Via Protocol Mismatch)"},
        {"NOTIFY without Event", method("NOTIFY"), kTransportUdp, nullptr, "400 Bad Request (Missing Event Package)"},
        {"NOTIFY of an unknown package",
         [](SRequestFields& f) {
             f.method = "NOTIFY";
             f.extra = "Event: weather\n";
         },
         kTransportUdp, nullptr, "489 Bad Event"},
        {"ACK over another transport: dropped", method("ACK"), kTransportTcp, nullptr, nullptr},
        {"ACK with CSeq of another method: dropped",
         [](SRequestFields& f) {
             f.method = "ACK";
             f.cseq = "1 INVITE";
         },
         kTransportUdp, nullptr, nullptr},
    };
    for (const SRefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        SDispatchBench bench;
        CDispatchedLineSet& lineSet = bench.AddLineSet(kAgent, "127.0.0.1");
        AddDialogLine(lineSet, 7, "call-7", "lt7", "ft1");
        auto request = Received(c.edit, c.transport);
        if (c.adjust)
            c.adjust(*request);
        bench.Manager().DispatchIncomingRequest(request.get());
        EXPECT_EQ(SentStatuses(bench),
                  c.refusal != nullptr ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
        EXPECT_TRUE(lineSet.calls.empty()) << lineSet.Handlers().front();
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }
}

TEST(LineManagerRequestDispatchTest, AnswersStatelesslyToWhereTheRequestCameFrom)
{
    LogCapture log;
    SDispatchBench bench;
    bench.AddLineSet(kAgent, "127.0.0.1");
    int connection = 0;
    auto request = Received([](SRequestFields& f) {
        f.method = "BYE";
        f.via = "SIP/2.0/TCP phone.invalid:5072;branch=z9hG4bK1";
    });
    SetSource(*request, "127.0.0.1", kTransportTcp, &connection, 40000);
    bench.Manager().DispatchIncomingRequest(request.get());

    ASSERT_EQ(bench.Server().sent.size(), 1u);
    const auto& sent = bench.Server().sent[0];
    EXPECT_EQ(StatusOf(*sent.message), kCallLegMissing);
    // The reply port is the Via's; the Via names a host other than the
    // source, so it is told where the request came from.
    EXPECT_EQ(sent.host, "127.0.0.1");
    EXPECT_EQ(sent.port, 5072);
    EXPECT_EQ(sent.transport, kTransportTcp);
    EXPECT_EQ(SipMessageTesting::Lines(*sent.message, "Via"),
              std::vector<std::string>{"SIP/2.0/TCP phone.invalid:5072;branch=z9hG4bK1;received=127.0.0.1"});
    EXPECT_EQ(sent.context->kind, kSendContextResponse);
    EXPECT_EQ(sent.context->lineSet, nullptr);
    EXPECT_EQ(sent.context->lineId, -1);
    EXPECT_STREQ(sent.context->method.GetText(), "BYE");
    EXPECT_EQ(sent.context->connection, &connection);
    EXPECT_TRUE(log.Contains(".TEL SIP-707 SIP response code 481 sent to 127.0.0.1")) << log.Text();
}

TEST(LineManagerRequestDispatchTest, VerifiesTheSourceAgainstTheTopVia)
{
    struct SCase {
        const char* name;
        const char* source;
        const char* viaHost;
        bool verified;
        const char* sourceAfter;
        const char* topVia;
    };
    const SCase cases[] = {
        {"Via names the source", "127.0.0.1", "127.0.0.1", true, "127.0.0.1",
         "SIP/2.0/UDP 127.0.0.1:5072;branch=z9hG4bK1"},
        {"Via names another host", "127.0.0.1", "phone.invalid", true, "127.0.0.1",
         "SIP/2.0/UDP phone.invalid:5072;branch=z9hG4bK1;received=127.0.0.1"},
        {"no source: learnt from the Via", "", "phone.invalid", true, "127.0.0.2",
         "SIP/2.0/UDP phone.invalid:5072;branch=z9hG4bK1;received=127.0.0.2"},
        {"source not an address: learnt from the Via", "phone", "phone.invalid", true, "127.0.0.2",
         "SIP/2.0/UDP phone.invalid:5072;branch=z9hG4bK1;received=127.0.0.2"},
        {"no source and a Via that does not resolve", "", "other.invalid", false, "",
         "SIP/2.0/UDP other.invalid:5072;branch=z9hG4bK1"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SDispatchBench bench;
        bench.Server().names["phone.invalid"] = {"127.0.0.2", 0};
        auto request = Received(
            [&c](SRequestFields& f) { f.via = std::string("SIP/2.0/UDP ") + c.viaHost + ":5072;branch=z9hG4bK1"; });
        SetSource(*request, c.source, kTransportUdp, nullptr, 40000);
        EXPECT_EQ(bench.Manager().VerifyOriginatingAddress(request.get()), c.verified);
        EXPECT_STREQ(request->GetRemoteAddress(), c.sourceAfter);
        EXPECT_EQ(request->GetRemotePort(), 5072);
        EXPECT_EQ(SipMessageTesting::Lines(*request, "Via"), std::vector<std::string>{c.topVia});
    }
}

TEST(LineManagerRequestDispatchTest, AnswersOptionsWithoutALineSet)
{
    SDispatchBench bench;
    auto request = Received([](SRequestFields& f) { f.method = "OPTIONS"; });
    bench.Manager().DispatchIncomingRequest(request.get());
    EXPECT_EQ(SentStatuses(bench), std::vector<std::string>{"200 OK"});
}

TEST(LineManagerRequestDispatchTest, RedirectsAnUnclaimedRequestToTheDefaultProxy)
{
    SDispatchBench bench;
    CDispatchedLineSet& fallback = bench.AddLineSet(kAgent, "proxy.invalid:5080", 3);
    ASSERT_EQ(bench.Manager().SetDefaultLineSet(kAgent, 3), kSuccessCode);
    auto request = Received([](SRequestFields& f) { f.uri = "sip:nobody@127.0.0.1"; });
    bench.Manager().DispatchIncomingRequest(request.get());

    ASSERT_EQ(SentStatuses(bench), std::vector<std::string>{"305 Use Proxy"});
    EXPECT_EQ(SipMessageTesting::Lines(*bench.Server().sent[0].message, "Contact"),
              std::vector<std::string>{"<sip:proxy.invalid:5080;transport=udp>"});
    EXPECT_EQ(bench.running.signalBus->suspiciousEvents.size(), 1u);
    EXPECT_EQ(bench.running.signalBus->suspiciousEvents.at(0).first, 3);
    EXPECT_TRUE(fallback.calls.empty());

    // Without a proxy the default line set redirects nowhere: dropped.
    fallback.SetDefaultProxy(nullptr, nullptr);
    bench.Manager().DispatchIncomingRequest(request.get());
    EXPECT_EQ(bench.Server().sent.size(), 1u);
    EXPECT_EQ(bench.running.signalBus->suspiciousEvents.size(), 1u);
}

TEST(LineManagerRequestDispatchTest, DropsAnUnclaimedRequestWithoutDefaultLineSet)
{
    SDispatchBench bench;
    bench.AddLineSet(kAgent, "127.0.0.1");
    // Always through a proxy: a request from elsewhere is nobody's.
    auto request = Received(nullptr, kTransportUdp, "127.0.0.9");
    bench.Manager().DispatchIncomingRequest(request.get());
    EXPECT_TRUE(bench.Server().sent.empty());
    EXPECT_TRUE(bench.running.signalBus->suspiciousEvents.empty());

    // Peer-to-peer signaling takes it from any address.
    bench.running.settings->ints[Config::Param::SipMode] = 1;
    bench.Manager().DispatchIncomingRequest(request.get());
    EXPECT_EQ(bench.lineSets[0]->Handlers(), std::vector<std::string>{"RequestNewInvite"});
}

struct SRoutedCase {
    const char* name;
    std::function<void(SRequestFields&)> edit;
    std::vector<std::string> handlers;
    int32_t lineId;
    const char* eventLog; // an event-log entry the request writes, or null
};

TEST(LineManagerRequestDispatchTest, HandsTheRequestToItsLineSetByMethod)
{
    // In dialog: the line's Call-ID, our tag as To tag, the far end's as
    // From tag.
    const auto inDialog = [](const char* method) {
        return [method](SRequestFields& f) {
            f.method = method;
            f.to = "<sip:agent@127.0.0.1>;tag=lt7";
            f.callId = "call-7";
        };
    };
    const auto outOfDialog = [](const char* method) { return [method](SRequestFields& f) { f.method = method; }; };
    const std::string user1024(1024 - std::string("@127.0.0.1").size(), 'u');
    const SRoutedCase cases[] = {
        {"REGISTER in dialog", inDialog("REGISTER"), {"RequestRegister"}, 7, nullptr},
        {"REGISTER", outOfDialog("REGISTER"), {"RequestRegister"}, -1, nullptr},
        {"SUBSCRIBE in dialog", inDialog("SUBSCRIBE"), {"RequestSubscribe"}, 7, nullptr},
        {"new SUBSCRIBE", outOfDialog("SUBSCRIBE"), {"RequestNewSubscribe"}, -1, nullptr},
        {"re-INVITE",
         inDialog("INVITE"),
         {"RequestReInvite"},
         7,
         ".TEL SIP-704 SIP INVITE message received from 127.0.0.1"},
        {"new INVITE", outOfDialog("INVITE"), {"RequestNewInvite"}, -1, nullptr},
        {"new PUBLISH",
         outOfDialog("PUBLISH"),
         {"RequestPublish"},
         -1,
         ".TEL SIP-704 SIP INVITE message received from 127.0.0.1"},
        {"REFER in dialog", inDialog("REFER"), {"RequestReferInDialog"}, 7, nullptr},
        {"UPDATE", outOfDialog("UPDATE"), {"RequestUpdate"}, -1, nullptr},
        {"ACK in dialog", inDialog("ACK"), {"RequestAck"}, 7, nullptr},
        {"ACK without line: dropped", outOfDialog("ACK"), {}, -1, nullptr},
        {"NOTIFY in dialog",
         [&inDialog](SRequestFields& f) {
             inDialog("NOTIFY")(f);
             f.extra = "Event: dialog\n";
         },
         {"RequestNotify"},
         7,
         ".TEL SIP-702 SIP NOTIFY message received from 127.0.0.1"},
        {"BYE", inDialog("BYE"), {"RequestBye"}, 7, ".TEL SIP-706 SIP BYE message received from 127.0.0.1"},
        {"BYE with Max-Forwards 0",
         [&inDialog](SRequestFields& f) {
             inDialog("BYE")(f);
             f.maxForwards = "0";
         },
         {"RequestBye"},
         7,
         nullptr},
        {"CANCEL", inDialog("CANCEL"), {"RequestCancel"}, 7, nullptr},
        {"INFO", inDialog("INFO"), {"RequestInfo"}, 7, nullptr},
        {"PRACK", inDialog("PRACK"), {"RequestPrack"}, 7, nullptr},
        {"datagram without Content-Length",
         [](SRequestFields& f) { f.contentLength = false; },
         {"RequestNewInvite"},
         -1,
         nullptr},
        {"request-URI of 1024 characters after sip:",
         [&inDialog, &user1024](SRequestFields& f) {
             inDialog("INVITE")(f);
             f.uri = "sip:" + user1024 + "@127.0.0.1";
         },
         {"RequestReInvite"},
         7,
         nullptr},
    };
    for (const SRoutedCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        SDispatchBench bench;
        CDispatchedLineSet& other = bench.AddLineSet("sip:other@127.0.0.1", "127.0.0.1");
        CDispatchedLineSet& lineSet = bench.AddLineSet(kAgent, "127.0.0.1");
        AddDialogLine(lineSet, 7, "call-7", "lt7", "ft1");
        auto request = Received(c.edit);
        bench.Manager().DispatchIncomingRequest(request.get());
        EXPECT_EQ(lineSet.Handlers(), c.handlers);
        if (!c.handlers.empty()) {
            EXPECT_EQ(lineSet.calls.at(0).lineId, c.lineId);
        }
        EXPECT_TRUE(other.calls.empty());
        EXPECT_TRUE(bench.Server().sent.empty()) << StatusOf(*bench.Server().sent.at(0).message);
        if (c.eventLog != nullptr) {
            EXPECT_TRUE(log.Contains(c.eventLog)) << log.Text();
        }
    }
}

TEST(LineManagerRequestDispatchTest, TakesASharedControlInviteOnlyThroughTheProxyOrAController)
{
    SDispatchBench bench;
    CDispatchedLineSet& lineSet = bench.AddLineSet(kAgent, "127.0.0.1");
    bench.Server().names["127.0.0.1"] = {"127.0.0.1", 0};
    bench.Server().names["controller.invalid"] = {"127.0.0.7", 0};
    bench.running.settings->ints[Config::Param::SipMode] = 1;
    const auto invite = [](const char* source, const char* to) {
        return Received(
            [&](SRequestFields& f) {
                f.via = std::string("SIP/2.0/UDP ") + source + ":5070;branch=z9hG4bK1";
                f.to = to;
            },
            kTransportUdp, source);
    };
    const char* const sharedControl = "<sip:agent@127.0.0.1;qelto-shared-control>";

    bench.Manager().DispatchIncomingRequest(invite("127.0.0.7", sharedControl).get());
    EXPECT_TRUE(lineSet.Handlers().empty());
    EXPECT_EQ(SentStatuses(bench), std::vector<std::string>{"403 Forbidden"});

    // Calls of other kinds still come from anywhere.
    bench.Manager().DispatchIncomingRequest(invite("127.0.0.7", "<sip:agent@127.0.0.1>").get());
    bench.Manager().DispatchIncomingRequest(invite("127.0.0.1", sharedControl).get());
    bench.running.settings->texts[Config::Param::SipControllerList] = "controller.invalid:5060";
    bench.Manager().DispatchIncomingRequest(invite("127.0.0.7", sharedControl).get());
    EXPECT_EQ(lineSet.Handlers(),
              (std::vector<std::string>{"RequestNewInvite", "RequestNewInvite", "RequestNewInvite"}));
    EXPECT_EQ(SentStatuses(bench).size(), 1u);
}

TEST(LineManagerRequestDispatchTest, FindsTheLineSetByAlternateName)
{
    SDispatchBench bench;
    CDispatchedLineSet& lineSet = bench.AddLineSet(kAgent, "127.0.0.1");
    lineSet.AddAlternateLineSetName("sip:4711@");
    auto request = Received([](SRequestFields& f) { f.uri = "sip:4711@127.0.0.1"; });
    bench.Manager().DispatchIncomingRequest(request.get());
    EXPECT_EQ(lineSet.Handlers(), std::vector<std::string>{"RequestNewInvite"});
}

TEST(LineManagerRequestDispatchTest, MarksTheViaOfARequestFromAnotherHost)
{
    SDispatchBench bench;
    CDispatchedLineSet& lineSet = bench.AddLineSet(kAgent, "127.0.0.1");
    bench.Manager().DispatchIncomingRequest(
        Received([](SRequestFields& f) { f.via = "SIP/2.0/UDP phone.invalid:5072;branch=z9hG4bK1"; }).get());
    bench.Manager().DispatchIncomingRequest(Received(nullptr).get());
    ASSERT_EQ(lineSet.calls.size(), 2u);
    EXPECT_EQ(lineSet.calls[0].topVia, "SIP/2.0/UDP phone.invalid:5072;branch=z9hG4bK1;received=127.0.0.1");
    EXPECT_EQ(lineSet.calls[1].topVia, "SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK1");
}

// An out-of-dialog REFER over TLS whose Target-Dialog names line 9.
std::unique_ptr<CSipMessage> TargetedRefer(const char* targetDialog)
{
    auto request = Received(
        [targetDialog](SRequestFields& f) {
            f.method = "REFER";
            f.via = "SIP/2.0/TLS 127.0.0.1:5071;branch=z9hG4bK1";
            f.extra = std::string("Target-Dialog: ") + targetDialog + "\n";
        },
        kTransportTls);
    return request;
}

TEST(LineManagerRequestDispatchTest, MovesTheLineAnOutOfDialogReferNamesAndTriesAgain)
{
    SDispatchBench bench;
    CDispatchedLineSet& holder = bench.AddLineSet("sip:other@127.0.0.1", "127.0.0.1");
    CDispatchedLineSet& lineSet = bench.AddLineSet(kAgent, "127.0.0.1");
    SessionCtxt* line = AddDialogLine(holder, 9, "call-9", "lt9", "rt9");
    lineSet.firstReferResult = LineSetFailure(kInvalidLineNumber);
    bench.Server().names["127.0.0.1"] = {"127.0.0.1", 0};

    bench.Manager().DispatchIncomingRequest(TargetedRefer("call-9;local-tag=lt9;remote-tag=rt9").get());
    EXPECT_EQ(lineSet.Handlers(), (std::vector<std::string>{"RequestNewRefer", "RequestNewRefer(second try)"}));
    EXPECT_EQ(lineSet.FindLine(9), line);
    EXPECT_EQ(holder.FindLine(9), nullptr);
    EXPECT_EQ(line->mOwner, &lineSet);
    EXPECT_TRUE(bench.Server().sent.empty());

    // A dialog no line set knows.
    lineSet.calls.clear();
    bench.Manager().DispatchIncomingRequest(TargetedRefer("call-8;local-tag=lt8;remote-tag=rt8").get());
    EXPECT_EQ(lineSet.Handlers(), std::vector<std::string>{"RequestNewRefer"});
    EXPECT_EQ(SentStatuses(bench), std::vector<std::string>{"403 Target Dialog Call not found"});
}

TEST(LineManagerRequestDispatchTest, TakesAnOutOfDialogReferOverADatagramWhenAllowed)
{
    SDispatchBench bench;
    CDispatchedLineSet& lineSet = bench.AddLineSet(kAgent, "127.0.0.1");
    bench.running.settings->ints[Config::Param::EnableOODMsgTlsOnly] = 0;
    bench.Server().names["127.0.0.1"] = {"127.0.0.1", 0};
    bench.Manager().DispatchIncomingRequest(Received([](SRequestFields& f) { f.method = "REFER"; }).get());
    EXPECT_EQ(lineSet.Handlers(), std::vector<std::string>{"RequestNewRefer"});
    EXPECT_TRUE(bench.Server().sent.empty());
}

TEST(LineManagerRequestDispatchTest, TakesAnOutOfDialogReferOnlyFromTheProxyOrAController)
{
    SDispatchBench bench;
    CDispatchedLineSet& holder = bench.AddLineSet("sip:other@127.0.0.1", "127.0.0.1");
    CDispatchedLineSet& lineSet = bench.AddLineSet(kAgent, "127.0.0.1");
    SessionCtxt* line = AddDialogLine(holder, 9, "call-9", "lt9", "rt9");
    lineSet.firstReferResult = LineSetFailure(kInvalidLineNumber);
    bench.Server().names["127.0.0.1"] = {"127.0.0.1", 0};
    bench.Server().names["controller.invalid"] = {"127.0.0.7", 0};
    // Requests from other hosts than the proxy reach the line set.
    bench.running.settings->ints[Config::Param::SipMode] = 1;
    const auto referFrom = [](const char* source) {
        auto request = TargetedRefer("call-9;local-tag=lt9;remote-tag=rt9");
        SetSource(*request, source, kTransportTls);
        return request;
    };

    // Not decoded, and the line it names stays where it is.
    bench.Manager().DispatchIncomingRequest(referFrom("127.0.0.7").get());
    EXPECT_TRUE(lineSet.Handlers().empty());
    EXPECT_EQ(SentStatuses(bench), std::vector<std::string>{"403 Forbidden"});
    EXPECT_EQ(holder.FindLine(9), line);

    bench.running.settings->texts[Config::Param::SipControllerList] =
        "ctl0.invalid:5060, controller.invalid:5061;transport=tls";
    bench.Manager().DispatchIncomingRequest(referFrom("127.0.0.7").get());
    EXPECT_EQ(lineSet.Handlers(), (std::vector<std::string>{"RequestNewRefer", "RequestNewRefer(second try)"}));
    EXPECT_EQ(lineSet.FindLine(9), line);
}

std::unique_ptr<CSipMessage> UnsolicitedNotify(const char* package, const char* source, bool toTag = false)
{
    return Received(
        [package, toTag](SRequestFields& f) {
            f.method = "NOTIFY";
            f.extra = std::string("Event: ") + package + "\n";
            if (toTag)
                f.to = "<sip:agent@127.0.0.1>;tag=old";
        },
        kTransportUdp, source);
}

TEST(LineManagerRequestDispatchTest, TakesAnUnsolicitedRegistrationNotifyOnlyFromTheLineSetsProxy)
{
    struct SCase {
        const char* name;
        const char* source;
        bool toTag;
        bool proxyResolves;
        std::vector<std::string> handlers;
        std::vector<std::string> sent;
    };
    const SCase cases[] = {
        {"from the proxy", "127.0.0.1", false, true, {"RequestUnSolicitedNotify"}, {}},
        {"from the proxy with a To tag", "127.0.0.1", true, true, {}, {kCallLegMissing}},
        {"from another address", "127.0.0.9", false, true, {}, {kCallLegMissing}},
        {"proxy does not resolve", "127.0.0.1", false, false, {}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        SDispatchBench bench;
        // Peer-to-peer: the line set is found whatever the source.
        bench.running.settings->ints[Config::Param::SipMode] = 1;
        CDispatchedLineSet& lineSet = bench.AddLineSet(kAgent, "registrar.invalid");
        if (c.proxyResolves)
            bench.Server().names["registrar.invalid"] = {"127.0.0.1", 0};
        bench.Manager().DispatchIncomingRequest(UnsolicitedNotify("reg", c.source, c.toTag).get());
        EXPECT_EQ(lineSet.Handlers(), c.handlers);
        EXPECT_EQ(SentStatuses(bench), c.sent);
        if (!c.proxyResolves) {
            EXPECT_TRUE(log.Contains("CLineManager::DispatchIncomingRequest ERROR: ->Resolve Dns failed <-1>\n"))
                << log.Text();
        }
    }
}

TEST(LineManagerRequestDispatchTest, TakesAnUnsolicitedNotifyOnlyFromARegistrationProxy)
{
    LogCapture log;
    SDispatchBench bench;
    bench.running.settings->ints[Config::Param::SipMode] = 1;
    CDispatchedLineSet& lineSet = bench.AddLineSet(kAgent, nullptr);
    ASSERT_EQ(bench.Manager().InitializeRegLineSet("127.0.0.1", 10203, 0, 0, 0, 5060), kSuccessCode);
    bench.lineSets.back()->SetDefaultProxy("registrar.invalid", "registrar.invalid");
    bench.Server().names["registrar.invalid"] = {"127.0.0.1", 0};

    bench.Manager().DispatchIncomingRequest(UnsolicitedNotify("dialog", "127.0.0.1").get());
    EXPECT_EQ(lineSet.Handlers(), std::vector<std::string>{"RequestUnSolicitedNotify"});
    EXPECT_TRUE(bench.Server().sent.empty());

    bench.Manager().DispatchIncomingRequest(UnsolicitedNotify("dialog", "127.0.0.9").get());
    EXPECT_EQ(lineSet.calls.size(), 1u);
    EXPECT_EQ(SentStatuses(bench), std::vector<std::string>{kCallLegMissing});
    EXPECT_TRUE(log.Contains("DispatchIncomingRequest: Ignore NOTIFY from unknown source [127.0.0.9].\n"))
        << log.Text();
}

} // namespace
} // namespace ZHSIP
