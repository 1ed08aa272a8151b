// Inbound responses: the line set and handler a response reaches, the
// challenges and server failures the manager deals with first, the
// observing line told of progress, and orphan responses forwarded only to a
// configured proxy.
#include "sipua/linemgr/tests/LineManagerDispatchTesting.h"

#include "sipua/lineset/UATransport.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using testing::AddDialogLine;
using testing::CDispatchedLineSet;
using testing::SDispatchBench;
using testing::SetSource;

const char* const kOwnVia = "SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bKown";

// The fields of a received response.
struct SResponseFields {
    int32_t status = 200;
    std::string reason = "OK";
    std::string cseq = "5 INVITE";
    std::string callId = "call-7";
    std::string toTag = "rt7";
    std::string vias = std::string("Via: ") + kOwnVia + "\n";
    std::string extra;
};

std::unique_ptr<CSipMessage> ReceivedResponse(const SResponseFields& f)
{
    std::string text = "SIP/2.0 " + std::to_string(f.status) + " " + f.reason + "\n" + f.vias +
                       "From: <sip:agent@127.0.0.1>;tag=lt7\n" + "To: <sip:peer@127.0.0.1>" +
                       (f.toTag.empty() ? "" : ";tag=" + f.toTag) + "\n" +
                       (f.callId.empty() ? "" : "Call-ID: " + f.callId + "\n") + "CSeq: " + f.cseq + "\n" + f.extra +
                       "Content-Length: 0\n\n";
    auto response = Parsed(text);
    SetSource(*response, "127.0.0.1", kTransportUdp);
    return response;
}

// A bench whose line set holds line 7 of dialog call-7 (our tag lt7, the far
// end's rt7) behind another line set.
struct SResponseBench {
    SResponseBench()
    {
        bench.AddLineSet("sip:other@127.0.0.1", "127.0.0.1");
        lineSet = &bench.AddLineSet("sip:agent@127.0.0.1", "127.0.0.1");
        line = AddDialogLine(*lineSet, 7, "call-7", "lt7", "rt7");
        line->mLocalCSeq = 5;
    }
    void Dispatch(const SResponseFields& fields)
    {
        bench.Manager().DispatchIncomingResponse(ReceivedResponse(fields).get());
    }
    CDispatchedLineSet& Other() { return *bench.lineSets[0]; }

    SDispatchBench bench;
    CDispatchedLineSet* lineSet = nullptr;
    SessionCtxt* line = nullptr;
};

TEST(LineManagerResponseDispatchTest, HandsTheResponseToTheHandlerOfItsMethod)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"INVITE", "InviteResponse"},
        {"MESSAGE", "MessageResponse"},
        {"REGISTER", "RegisterResponse"},
        {"BYE", "ByeResponse"},
        {"CANCEL", "CancelResponse"},
        {"INFO", "InfoResponse"},
        {"REFER", "ReferResponse"},
        {"OPTIONS", "OptionsResponse"},
        {"PRACK", "PrackResponse"},
        {"SUBSCRIBE", "SubscribeResponse"},
        {"PUBLISH", "PublishResponse"},
        {"NOTIFY", "NotifyResponse"},
        {"COMET", nullptr},
    };
    for (const auto& [method, handler] : cases) {
        SCOPED_TRACE(method);
        LogCapture log;
        SResponseBench r;
        SResponseFields fields;
        fields.status = 202;
        fields.reason = "Accepted";
        fields.cseq = std::string("5 ") + method;
        r.Dispatch(fields);
        const std::vector<std::string> expected =
            handler != nullptr ? std::vector<std::string>{handler} : std::vector<std::string>{};
        EXPECT_EQ(r.lineSet->Handlers(), expected);
        if (handler != nullptr) {
            EXPECT_EQ(r.lineSet->calls[0].lineId, 7);
            EXPECT_EQ(r.lineSet->calls[0].status, 202);
        }
        EXPECT_TRUE(r.Other().calls.empty());
        EXPECT_TRUE(r.bench.Server().sent.empty());
        const std::string method_ = method;
        EXPECT_EQ(log.Contains(".TEL SIP-708 SIP response code 202 received from 127.0.0.1"),
                  method_ == "INVITE" || method_ == "BYE" || method_ == "REGISTER")
            << log.Text();
    }
}

TEST(LineManagerResponseDispatchTest, LetsTheLineSetAnswerAChallengeFirst)
{
    struct SCase {
        const char* name;
        int32_t status;
        const char* login;
        bool answered;
        std::vector<std::string> handlers;
    };
    const SCase cases[] = {
        {"401 answered with credentials", 401, "agent", true, {"ProcessChallenge"}},
        {"407 not answered: a failure for the handler", 407, "agent", false, {"ProcessChallenge", "InviteResponse"}},
        {"407 for an anonymous line set", 407, nullptr, true, {"InviteResponse"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SResponseBench r;
        r.lineSet->SetLoginInfo(c.login, "secret", nullptr);
        r.lineSet->challengeAnswered = c.answered;
        SResponseFields fields;
        fields.status = c.status;
        fields.reason = "Unauthorized";
        r.Dispatch(fields);
        EXPECT_EQ(r.lineSet->Handlers(), c.handlers);
        EXPECT_EQ(r.lineSet->calls.at(0).status, c.status);
    }
}

TEST(LineManagerResponseDispatchTest, ReportsAServerFailureWithoutRetryTimeAsSuspicious)
{
    struct SCase {
        int32_t status;
        const char* extra;
        size_t events;
    };
    const SCase cases[] = {
        {503, "Retry-After: 30\n", 0},
        {503, "", 1},
        {504, "Retry-After: 30\n", 1},
        {408, "", 1},
        {480, "", 1},
        {500, "", 1},
        {502, "", 1},
        {486, "", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.extra);
        SResponseBench r;
        SResponseFields fields;
        fields.status = c.status;
        fields.reason = "Failure";
        fields.extra = c.extra;
        r.Dispatch(fields);
        EXPECT_EQ(r.bench.running.signalBus->suspiciousEvents.size(), c.events);
        // The handler hears of it all the same.
        EXPECT_EQ(r.lineSet->Handlers(), std::vector<std::string>{"InviteResponse"});
    }
}

TEST(LineManagerResponseDispatchTest, TellsTheObservingLineOfTheObservedLinesProgress)
{
    struct SCase {
        const char* name;
        const char* cseq;
        int32_t state;
        int32_t status;
        bool prackAccepted;
        bool told;
    };
    const SCase cases[] = {
        {"INVITE ringing", "5 INVITE", LINESTATE_OUTBOUNDNEGOTIATION, 180, false, true},
        {"INVITE trying", "5 INVITE", LINESTATE_OUTBOUNDNEGOTIATION, 100, false, false},
        {"an older INVITE", "4 INVITE", LINESTATE_OUTBOUNDNEGOTIATION, 180, false, false},
        {"INVITE ringing while cancelling", "5 INVITE", LINESTATE_CANCELPENDING, 180, false, false},
        {"INVITE answered while cancelling", "5 INVITE", LINESTATE_CANCELPENDING, 200, false, true},
        {"INVITE ringing after a reliable provisional", "5 INVITE", LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD, 180,
         false, true},
        {"INVITE ringing awaiting the PRACK's answer", "5 INVITE", LINESTATE_WAITINGFORPRACKRESPONSE, 180, false, true},
        {"INVITE of a connected line", "5 INVITE", LINESTATE_CONNECTED, 200, false, false},
        {"REFER accepted", "5 REFER", LINESTATE_OUTBOUNDTRANSFER, 202, false, true},
        {"REFER still trying", "5 REFER", LINESTATE_OUTBOUNDTRANSFER, 100, false, false},
        {"REFER of a connected line", "5 REFER", LINESTATE_CONNECTED, 202, false, false},
        {"PRACK answered", "6 PRACK", LINESTATE_CONNECTED, 200, true, true},
        {"PRACK answer the line set does not accept", "6 PRACK", LINESTATE_CONNECTED, 200, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SResponseBench r;
        r.line->mLineState = c.state;
        r.line->mObservingLineID = 12;
        r.lineSet->prackAccepted = c.prackAccepted;
        AddDialogLine(r.Other(), 12, "call-12", "lt12", "rt12");
        SResponseFields fields;
        fields.status = c.status;
        fields.reason = "Progress";
        fields.cseq = c.cseq;
        r.Dispatch(fields);
        ASSERT_EQ(r.Other().informed.size(), c.told ? 1u : 0u);
        if (c.told) {
            const auto& told = r.Other().informed[0];
            EXPECT_EQ(told.observingLineId, 12);
            EXPECT_EQ(told.status, c.status);
            EXPECT_EQ(told.statusLine, "SIP/2.0 " + std::to_string(c.status) + " Progress");
            EXPECT_EQ(told.observedLineId, 7);
        }
        EXPECT_TRUE(r.lineSet->informed.empty());
    }
}

TEST(LineManagerResponseDispatchTest, TellsNoOneWhenTheObservingLineIsGone)
{
    SResponseBench r;
    r.line->mLineState = LINESTATE_OUTBOUNDNEGOTIATION;
    r.line->mObservingLineID = 12;
    SResponseFields fields;
    fields.status = 180;
    fields.reason = "Ringing";
    r.Dispatch(fields);
    EXPECT_TRUE(r.Other().informed.empty());
    EXPECT_EQ(r.lineSet->Handlers(), std::vector<std::string>{"InviteResponse"});
}

TEST(LineManagerResponseDispatchTest, DropsAnOrphanWithoutAHopBelowOurs)
{
    for (const char* callId : {"", "call-unknown"}) {
        SCOPED_TRACE(callId);
        LogCapture log;
        SResponseBench r;
        SResponseFields fields;
        fields.callId = callId;
        r.Dispatch(fields);
        EXPECT_TRUE(r.lineSet->calls.empty());
        EXPECT_TRUE(r.bench.Server().opened.empty());
        EXPECT_TRUE(r.bench.Server().sent.empty());
        EXPECT_TRUE(log.Contains("Lineset is NULL - trying to call RouteOrphanResponse")) << log.Text();
        EXPECT_TRUE(log.Contains(" Can't route - no appropriate via header!\n")) << log.Text();
    }
}

TEST(LineManagerResponseDispatchTest, ForwardsAnOrphanOnlyToAConfiguredProxy)
{
    struct SCase {
        const char* name;
        const char* hop;
        bool forwarded;
    };
    const SCase cases[] = {
        {"to the proxy by address", "SIP/2.0/TCP 127.0.0.1:5060;branch=z9hG4bKup", true},
        {"to the registration proxy by name", "SIP/2.0/TCP registrar.invalid:5090;branch=z9hG4bKup", true},
        {"to another port of the proxy", "SIP/2.0/TCP 127.0.0.1:5070;branch=z9hG4bKup", false},
        {"to another host", "SIP/2.0/TCP 127.0.0.9:5060;branch=z9hG4bKup", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        SResponseBench r;
        ASSERT_EQ(r.bench.Manager().InitializeRegLineSet("127.0.0.1", 10203, 0, 0, 0, 5060), kSuccessCode);
        r.bench.lineSets.back()->SetDefaultProxy("registrar.invalid:5090", "registrar.invalid:5090");
        r.bench.Server().names["127.0.0.1"] = {"127.0.0.1", 0};
        r.bench.Server().names["registrar.invalid"] = {"127.0.0.3", 0};
        SResponseFields fields;
        fields.callId = "call-unknown";
        fields.vias = std::string("Via: ") + kOwnVia + "\nVia: " + c.hop + "\n";
        r.Dispatch(fields);
        auto& server = r.bench.Server();
        if (!c.forwarded) {
            EXPECT_TRUE(server.opened.empty());
            EXPECT_TRUE(server.sent.empty());
            EXPECT_TRUE(log.Contains("is not a configured proxy - response dropped")) << log.Text();
            continue;
        }
        ASSERT_EQ(server.opened.size(), 1u);
        ASSERT_EQ(server.sent.size(), 1u);
        const auto& sent = server.sent[0];
        EXPECT_EQ(sent.host, server.opened[0].host);
        EXPECT_EQ(sent.port, server.opened[0].port);
        EXPECT_EQ(sent.transport, kTransportTcp);
        EXPECT_EQ(server.opened[0].transport, kTransportTcp);
        // Our own Via is gone; the hop finds its own on top.
        EXPECT_EQ(SipMessageTesting::Lines(*sent.message, "Via"), std::vector<std::string>{c.hop});
        EXPECT_EQ(sent.context->kind, kSendContextResponse);
        EXPECT_EQ(sent.context->lineSet, nullptr);
        EXPECT_EQ(sent.context->lineId, -1);
        EXPECT_STREQ(sent.context->method.GetText(), "INVITE");
        EXPECT_EQ(sent.context->connection, server.opened[0].connection);
        EXPECT_EQ(server.closed, std::vector<void*>{server.opened[0].connection});
    }
}

TEST(LineManagerResponseDispatchTest, LogsAnOrphanThatCannotReachTheProxy)
{
    LogCapture log;
    SResponseBench r;
    r.bench.Server().names["127.0.0.1"] = {"127.0.0.1", 0};
    r.bench.Server().refuseConnections = true;
    SResponseFields fields;
    fields.callId = "call-unknown";
    fields.vias = std::string("Via: ") + kOwnVia + "\nVia: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bKup\n";
    r.Dispatch(fields);
    EXPECT_TRUE(r.bench.Server().sent.empty());
    EXPECT_TRUE(log.Contains("CLineManager::RouteOrphanResponse -> Can't connect to 127.0.0.1")) << log.Text();
}

} // namespace
} // namespace ZHSIP
