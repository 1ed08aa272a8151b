// The call server's control orders and the far end's transfer requests
// through the UA event handler: the event each posts, the REFER target's
// unused parameters and headers, and the address forms of the parties.
#include "adaptor/signal/zhsip/tests/UAEventHandlerTesting.h"
#include "adaptor/signal/zhsip/tests/UAEventPayloadText.h"

#include "testing/LogCapture.h"
#include "message/SignalControlEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace UAEventPayloadText;

// A REFER target as the user agent writes it: a nested payload of the url
// and, when given, its parameters and headers.
std::string ReferTo(const std::string& url, const std::string& parameters, const std::string& headers = "")
{
    std::string target = "url=" + url;
    if (!parameters.empty())
        target += "&" + Counted("parameters", parameters);
    if (!headers.empty())
        target += "&" + Counted("headers", headers);
    return Counted("referto", target);
}

struct SControlCase {
    const char* eventName;
    std::string payload;
    const wchar_t* messageName;
    int typeId;
    std::function<void(const Msg::CBaseMessage&)> check;
};

template <class Event>
const Event& As(const Msg::CBaseMessage& event)
{
    return dynamic_cast<const Event&>(event);
}

class UAEventControlTest : public UAEventHandlerFixture {
protected:
    // Each test row starts from an empty record of what was posted and asked.
    void Reset()
    {
        observer.events.clear();
        lineManager.calls.clear();
    }
};

} // namespace

TEST_F(UAEventControlTest, EachOrderPostsItsEventWithItsFields)
{
    const std::string refer = ReferTo("sip:t@h", "a=1");
    const std::vector<SControlCase> cases = {
        {"CONTROL_MAKE_CALL",
         LinePayload({refer, "to=sip:x@h", "remoteAddress=sip:bob@h.example:5070", "pai=sip:boss@h.example:5071"}),
         L"SignalControlMakeCallEvent", 889,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalControlMakeCallEvent>(e);
             EXPECT_EQ(event.remoteAddress, L"bob@h.example:5070");
             EXPECT_EQ(event.pai, L"boss@h.example");
             EXPECT_EQ(event.referToParameters, L"a=1;");
         }},
        {"CONTROL_ANSWER_CALL", LinePayload({}), L"SignalControlAnswerCallEvent", 890,
         [](const Msg::CBaseMessage& e) { EXPECT_EQ(As<Msg::CSignalControlAnswerCallEvent>(e).controlledLineID, -1); }},
        {"CONTROL_HOLD_CALL", LinePayload({refer, "controlledLineID=7"}), L"SignalControlHoldCallEvent", 891,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalControlHoldCallEvent>(e);
             EXPECT_EQ(event.controlledLineID, 7);
             EXPECT_EQ(event.referToParameters, L"a=1;");
         }},
        {"CONTROL_RESUME_CALL", LinePayload({"controlledLineID=8"}), L"SignalControlResumeCallEvent", 892,
         [](const Msg::CBaseMessage& e) { EXPECT_EQ(As<Msg::CSignalControlResumeCallEvent>(e).controlledLineID, 8); }},
        {"CONTROL_SS_CONFERENCE",
         LinePayload({refer, "remoteAddress=sip:c@h:5090", "lineAppearanceId=2", "targetCallID=cid",
                      "targetLocalTag=lt", "targetRemoteTag=rt"}),
         L"CSignalControlSSConferenceEvent", 893,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalControlSSConferenceEvent>(e);
             EXPECT_EQ(event.remoteAddress, L"sip:c@h:5090"); // as received
             EXPECT_EQ(event.lineAppearanceId, 2);
             EXPECT_EQ(event.targetCallID, L"cid");
             EXPECT_EQ(event.targetLocalTag, L"lt");
             EXPECT_EQ(event.targetRemoteTag, L"rt");
             EXPECT_EQ(event.referToParameters, L"a=1;");
         }},
        {"CONTROL_INIT_XFER", LinePayload({"remoteAddress=sip:d@h:5091", "controlledLineID=9"}),
         L"CSignalControlInitXferEvent", 894,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalControlInitXferEvent>(e);
             EXPECT_EQ(event.remoteAddress, L"sip:d@h:5091");
             EXPECT_EQ(event.controlledLineID, 9);
         }},
        {"CONTROL_COMPLETE_XFER", LinePayload({"controlledLineID=1", "xferTargetLineID=2", "replacesData=r1"}),
         L"CSignalControlCompleteXferEvent", 895,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalControlCompleteXferEvent>(e);
             EXPECT_EQ(event.controlledLineID, 1);
             EXPECT_EQ(event.xferTargetLineID, 2);
             EXPECT_EQ(event.replacesData, L"r1");
         }},
        {"CONTROL_ATTENDED_XFER", LinePayload({"controlledLineID=3", "remoteAddress=sip:e@h", "replacesData=r2"}),
         L"CSignalControlAttendedXferEvent", 896,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalControlAttendedXferEvent>(e);
             EXPECT_EQ(event.controlledLineID, 3);
             EXPECT_EQ(event.remoteAddress, L"sip:e@h");
             EXPECT_EQ(event.replacesData, L"r2");
         }},
        {"CONTROL_CONSULT_CALL", LinePayload({"remoteAddress=sip:f@h", "controlledLineID=4"}),
         L"CSignalControlConsultCallEvent", 897,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalControlConsultCallEvent>(e);
             EXPECT_EQ(event.remoteAddress, L"sip:f@h");
             EXPECT_EQ(event.controlledLineID, 4);
         }},
        {"CONTROL_INIT_CONF", LinePayload({"remoteAddress=sip:g@h", "controlledLineID=5"}),
         L"CSignalControlInitConfEvent", 898,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalControlInitConfEvent>(e);
             EXPECT_EQ(event.remoteAddress, L"sip:g@h");
             EXPECT_EQ(event.controlledLineID, 5);
         }},
        {"CONTROL_COMPLETE_CONF", LinePayload({"controlledLineID=6", "secondLegLineID=7"}),
         L"CSignalControlCompleteConfEvent", 899,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalControlCompleteConfEvent>(e);
             EXPECT_EQ(event.controlledLineID, 6);
             EXPECT_EQ(event.secondLegLineID, 7);
         }},
        {"CONTROL_CONSULT_SUPERVISOR",
         LinePayload({"remoteAddress=sip:s@h", "controlledLineID=2", "targetLocalTag=l", "targetCallID=c",
                      "targetRemoteTag=r"}),
         L"CSignalConsultSupervisorEvent", 900,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalControlConsultSupervisorEvent>(e);
             EXPECT_EQ(event.remoteAddress, L"sip:s@h");
             EXPECT_EQ(event.controlledLineID, 2);
             EXPECT_EQ(event.targetLocalTag, L"l");
             EXPECT_EQ(event.targetCallID, L"c");
             EXPECT_EQ(event.targetRemoteTag, L"r");
         }},
        {"CONTROL_CALL_SUPERVISOR", LinePayload({"remoteAddress=sip:s@h", "controlledLineID=2"}),
         L"CSignalCallSupervisorEvent", 901,
         [](const Msg::CBaseMessage& e) {
             EXPECT_EQ(As<Msg::CSignalControlCallSupervisorEvent>(e).remoteAddress, L"sip:s@h");
         }},
        {"CONTROL_SS_TRANSFER", LinePayload({refer, "controlledLineID=11"}), L"CSignalControlSSTransferEvent", 902,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalControlSSTransferEvent>(e);
             EXPECT_EQ(event.controlledLineID, 11);
             EXPECT_EQ(event.referToParameters, L"a=1;");
         }},
        {"CONTROL_REFER", LinePayload({refer, "dialogLineID=12"}), L"CSignalControlReferEvent", 903,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalControlReferEvent>(e);
             EXPECT_EQ(event.dialogLineID, 12);
             EXPECT_EQ(event.referToParameters, L"a=1;");
         }},
        {"CONTROL_END_CALL", LinePayload({refer}), L"CSignalControlEndCallEvent", 904,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalControlEndCallEvent>(e);
             EXPECT_EQ(event.controlledLineID, -1);
             EXPECT_EQ(event.referToParameters, L"a=1;");
         }},
        {"UNATTENDED_XFER_REQUEST", LinePayload({"from=sip:a@h", refer}), L"SignalInboundUnattendedXferRequestEvent",
         880,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalInboundUnattendedXferRequestEvent>(e);
             EXPECT_EQ(event.from.url, L"a@h");
             EXPECT_EQ(event.referto.url, L"t@h");
             EXPECT_EQ(event.referToParameters, L"a=1;");
         }},
        {"ATTENDED_XFER_REQUEST", LinePayload({"from=sip:a@h", refer, "replacesData=rd"}),
         L"SignalInboundAttendedXferRequestEvent", 881,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalInboundAttendedXferRequestEvent>(e);
             EXPECT_EQ(event.referto.url, L"t@h");
             EXPECT_EQ(event.replacesData, L"rd");
             EXPECT_EQ(event.referToParameters, L"a=1;");
         }},
        {"ATTENDED_XFER_JOIN_REQUEST", LinePayload({"from=sip:a@h", refer, "joinData=jd"}),
         L"SignalInboundAttendedXferJoinRequestEvent", 882,
         [](const Msg::CBaseMessage& e) {
             const auto& event = As<Msg::CSignalInboundAttendedXferJoinRequestEvent>(e);
             EXPECT_EQ(event.referto.url, L"t@h");
             EXPECT_EQ(event.joinData, L"jd");
         }},
    };
    for (const SControlCase& row : cases) {
        SCOPED_TRACE(row.eventName);
        Reset();
        EXPECT_EQ(Handle(row.eventName, row.payload), 1);
        ASSERT_EQ(observer.events.size(), 1u);
        const Msg::CBaseMessage& event = *observer.events.front();
        EXPECT_EQ(event.GetElementName(), row.messageName);
        EXPECT_EQ(event.typeId, row.typeId);
        EXPECT_EQ(event.category, 6);
        EXPECT_EQ(event.targetId, kSignalingManagerId);
        const auto& line = dynamic_cast<const Msg::CSignalLineEvent&>(event);
        EXPECT_EQ(line.lineSetName, L"ls1");
        EXPECT_EQ(line.lineNumber, 4);
        row.check(event);
        EXPECT_TRUE(lineManager.calls.empty());
    }
}

// Four orders name their event class in the entry line; the failure line
// always names the operation.
TEST_F(UAEventControlTest, AnUnreadablePayloadPostsNothing)
{
    struct SCase {
        const char* eventName;
        const char* entryLine;
        const char* operation;
    };
    const SCase cases[] = {
        {"CONTROL_HOLD_CALL", "OnControlHoldCall(event name= CONTROL_HOLD_CALL, type= 3002).", "OnControlHoldCall"},
        {"CONTROL_INIT_XFER", "CControlInitXferEvent(event name= CONTROL_INIT_XFER, type= 3002).", "OnControlInitXfer"},
        {"CONTROL_COMPLETE_XFER", "CControlCompleteXferEvent(event name= CONTROL_COMPLETE_XFER, type= 3002).",
         "OnControlCompleteXfer"},
        {"CONTROL_ATTENDED_XFER", "CControlAttendedXferEvent(event name= CONTROL_ATTENDED_XFER, type= 3002).",
         "OnControlAttendedXfer"},
        {"CONTROL_COMPLETE_CONF", "CControlCompleteConfEvent(event name= CONTROL_COMPLETE_CONF, type= 3002).",
         "OnControlCompleteConf"},
        {"ATTENDED_XFER_REQUEST", "OnAttendedXferRequest(event name= ATTENDED_XFER_REQUEST, type= 3002).",
         "OnAttendedXferRequest"},
    };
    const std::string payload = "lineSetName=ls1&lineNumber=4&lineNumber=5";
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.eventName);
        LogCapture log;
        Reset();
        EXPECT_EQ(Handle(row.eventName, payload), 0);
        EXPECT_TRUE(observer.events.empty());
        EXPECT_TRUE(log.Contains(row.entryLine)) << log.Text();
        EXPECT_TRUE(
            log.Contains(std::string(row.operation) + ": Unable to parse the received data:\t(" + payload + ")"))
            << log.Text();
    }
}

// The target's parameters and headers that the user agent did not use are
// passed on in their order and as written; a name is left out when its
// lower-cased form occurs anywhere in the used names.
TEST_F(UAEventControlTest, ReferTargetKeepsWhatTheUserAgentDidNotUse)
{
    struct SCase {
        const char* what;
        std::string usedParams;
        std::string usedHeaders;
        std::string parameters;
        std::string headers;
        const wchar_t* referToParameters;
        const wchar_t* referToHeaders;
    };
    const SCase cases[] = {
        {"a used name is left out", "response;", "", "response=1;x=2;flag", "", L"x=2;flag;", L""},
        {"nothing used keeps all, each ended", "", "", "response=1;x=2", "", L"response=1;x=2;", L""},
        {"a prefix of a used name, any case", "response;", "", "RESP=1;Other=2", "", L"Other=2;", L""},
        {"the used list is compared lower-cased", "Response;", "", "response=1;x=2", "", L"x=2;", L""},
        {"empty pieces are skipped", "", "", ";;x=2;;", "", L"x=2;", L""},
        {"a used header is left out", "", "replaces;", "", "Replaces=abc%40h&Foo=1&Bare", L"", L"Foo=1&Bare&"},
        {"no headers", "", "replaces;", "x=1", "", L"x=1;", L""},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.what);
        Reset();
        const std::string payload =
            LinePayload({ReferTo("sip:t@h", row.parameters, row.headers), "usedParams=" + row.usedParams,
                         "usedHeaders=" + row.usedHeaders, "controlledLineID=1"});
        ASSERT_EQ(Handle("CONTROL_HOLD_CALL", payload), 1);
        const auto* event = observer.Single<Msg::CSignalControlHoldCallEvent>();
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->referToParameters, row.referToParameters);
        EXPECT_EQ(event->referToHeaders, row.referToHeaders);
    }
}

// The referrer is user and host; an attended or unattended transfer target
// keeps its port, a join target drops it; either gets the whole parameter
// text after ";" when the parameters name a transport.
TEST_F(UAEventControlTest, TransferAndJoinTargetsHaveTheirAddressForms)
{
    struct SCase {
        const char* eventName;
        std::string parameters;
        const wchar_t* referTo;
    };
    const SCase cases[] = {
        {"ATTENDED_XFER_REQUEST", "transport=tcp;x=1", L"carol@h2.example:5080;transport=tcp;x=1"},
        {"UNATTENDED_XFER_REQUEST", "transport=tcp;x=1", L"carol@h2.example:5080;transport=tcp;x=1"},
        {"ATTENDED_XFER_JOIN_REQUEST", "transport=tcp;x=1", L"carol@h2.example;transport=tcp;x=1"},
        {"ATTENDED_XFER_REQUEST", "x=1", L"carol@h2.example:5080"},
        {"ATTENDED_XFER_JOIN_REQUEST", "", L"carol@h2.example"},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(std::string(row.eventName) + " " + row.parameters);
        Reset();
        const std::string from = Counted("from", "url=sip:alice@h1.example:5060&displayText=Alice");
        ASSERT_EQ(Handle(row.eventName, LinePayload({from, ReferTo("sip:carol@h2.example:5080", row.parameters)})), 1);
        ASSERT_EQ(observer.events.size(), 1u);
        const Msg::CBaseMessage* event = observer.events.front().get();
        Msg::CURLData sender;
        Msg::CURLData target;
        if (const auto* join = dynamic_cast<const Msg::CSignalInboundAttendedXferJoinRequestEvent*>(event)) {
            sender = join->from;
            target = join->referto;
        } else if (const auto* attended = dynamic_cast<const Msg::CSignalInboundAttendedXferRequestEvent*>(event)) {
            sender = attended->from;
            target = attended->referto;
        } else {
            const auto& unattended = dynamic_cast<const Msg::CSignalInboundUnattendedXferRequestEvent&>(*event);
            sender = unattended.from;
            target = unattended.referto;
        }
        EXPECT_EQ(sender.url, L"alice@h1.example");
        EXPECT_EQ(sender.displayText, L"Alice");
        EXPECT_EQ(target.url, row.referTo);
    }
}

TEST_F(UAEventControlTest, AnUnreadableTransferTargetIsPostedEmpty)
{
    Reset();
    // A nested payload that gives a key twice does not read.
    ASSERT_EQ(
        Handle("UNATTENDED_XFER_REQUEST", LinePayload({"from=sip:a@h", Counted("referto", "url=sip:b@h&url=sip:c@h")})),
        1);
    const auto* event = observer.Single<Msg::CSignalInboundUnattendedXferRequestEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->from.url, L"a@h");
    EXPECT_TRUE(event->referto.url.IsEmpty());
}
