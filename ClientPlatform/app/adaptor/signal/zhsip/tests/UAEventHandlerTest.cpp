// The UA event handler's frame: the dispatcher's name table, the refused
// and ignored requests, the common log lines with the agent-password guard,
// the attachment walk, the media records and media connections of an event,
// and the far end's session bit rate.
#include "adaptor/signal/zhsip/tests/UAEventHandlerTesting.h"

#include "core/base/TextConversion.h"
#include "testing/LogCapture.h"
#include "message/SignalSessionEvents.h"
#include "sipua/events/LMEvents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The result is a std::string by value, so callers can compare or keep it without regard to how
// long the converted string lives.
std::string HandlerUtf8(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

// Every operation records its name instead of handling the event.
class CDispatchRecorder : public CUAEventHandler {
public:
    // The observer and the adaptor helper can be null because the overrides below only note their
    // names and touch neither of them.
    CDispatchRecorder() : CUAEventHandler(nullptr, nullptr, 1, &m_lineManager) {}

// The # operator turns the argument into the recorded text, so OnInvite pushes "OnInvite". The
// override keyword makes the build fail if an operation is renamed or its parameters change in the
// base. The returned 1 differs from the 0 the dispatcher gives for a name it does not know, so the
// tests can tell the two apart.
#define QELTO_RECORD_OPERATION(Operation)                                                                              \
    int32_t Operation(const char*, int32_t, const char*, int32_t) override                                             \
    {                                                                                                                  \
        called.push_back(#Operation);                                                                                  \
        return 1;                                                                                                      \
    }
    // An operation left out of this list still compiles, but its event then runs the base
    // implementation, leaves called empty and fails its row in the table test. A new operation
    // therefore needs an entry here as well as a row there.
    QELTO_RECORD_OPERATION(OnInvite)
    QELTO_RECORD_OPERATION(OnRemoteAlert)
    QELTO_RECORD_OPERATION(OnRemoteConnect)
    QELTO_RECORD_OPERATION(OnRemoteConnectAck)
    QELTO_RECORD_OPERATION(OnRemoteDisconnect)
    QELTO_RECORD_OPERATION(OnLocalDisconnect)
    QELTO_RECORD_OPERATION(OnRemoteError)
    QELTO_RECORD_OPERATION(OnRemoteRedirect)
    QELTO_RECORD_OPERATION(OnCallManagementScreening)
    QELTO_RECORD_OPERATION(OnRemoteMediaOffer)
    QELTO_RECORD_OPERATION(OnRemoteMediaChange)
    QELTO_RECORD_OPERATION(OnRemoteMediaQuery)
    QELTO_RECORD_OPERATION(OnRemoteUpdate)
    QELTO_RECORD_OPERATION(OnRemoteInfo)
    QELTO_RECORD_OPERATION(OnInfoResponse)
    QELTO_RECORD_OPERATION(OnInfoSeqNumberChange)
    QELTO_RECORD_OPERATION(OnRegisterResponse)
    QELTO_RECORD_OPERATION(OnRegisterRedirect)
    QELTO_RECORD_OPERATION(OnOptionsResponse)
    QELTO_RECORD_OPERATION(OnSubscribeResponse)
    QELTO_RECORD_OPERATION(OnSubscribeRedirect)
    QELTO_RECORD_OPERATION(OnSubscriberTerminated)
    QELTO_RECORD_OPERATION(OnPublishResponse)
    QELTO_RECORD_OPERATION(OnReferResponse)
    QELTO_RECORD_OPERATION(OnRemoteSubscribe)
    QELTO_RECORD_OPERATION(OnRemoteNotification)
    QELTO_RECORD_OPERATION(OnRemoteUnSolicitedNotification)
    QELTO_RECORD_OPERATION(OnPresenceInitiatePublish)
    QELTO_RECORD_OPERATION(OnPresenceInitiateSubscribe)
    QELTO_RECORD_OPERATION(OnPresenceInitiatePublishThenSubscribe)
    QELTO_RECORD_OPERATION(OnPresenceRedirect)
    QELTO_RECORD_OPERATION(OnIncomingIMSession)
    QELTO_RECORD_OPERATION(OnSessionIM)
    QELTO_RECORD_OPERATION(OnPageIM)
    QELTO_RECORD_OPERATION(OnIMResponse)
    QELTO_RECORD_OPERATION(OnControlMakeCall)
    QELTO_RECORD_OPERATION(OnControlAnswerCall)
    QELTO_RECORD_OPERATION(OnControlHoldCall)
    QELTO_RECORD_OPERATION(OnControlResumeCall)
    QELTO_RECORD_OPERATION(OnControlEndCall)
    QELTO_RECORD_OPERATION(OnControlInitXfer)
    QELTO_RECORD_OPERATION(OnControlCompleteXfer)
    QELTO_RECORD_OPERATION(OnControlAttendedXfer)
    QELTO_RECORD_OPERATION(OnControlConsultCall)
    QELTO_RECORD_OPERATION(OnControlInitConf)
    QELTO_RECORD_OPERATION(OnControlCompleteConf)
    QELTO_RECORD_OPERATION(OnControlSingleStepConference)
    QELTO_RECORD_OPERATION(OnControlSingleStepTransfer)
    QELTO_RECORD_OPERATION(OnControlRefer)
    QELTO_RECORD_OPERATION(OnControlConsultSupervisor)
    QELTO_RECORD_OPERATION(OnControlCallSupervisor)
    QELTO_RECORD_OPERATION(OnAttendedXferRequest)
    QELTO_RECORD_OPERATION(OnUnattendedXferRequest)
    QELTO_RECORD_OPERATION(OnAttendedXferJoinRequest)
    QELTO_RECORD_OPERATION(OnRemoteRegister)
    QELTO_RECORD_OPERATION(OnRemoteCancel)
    QELTO_RECORD_OPERATION(OnUpdateResponse)
    QELTO_RECORD_OPERATION(OnRemoteOptions)
    QELTO_RECORD_OPERATION(OnRegistrationTerminated)
    QELTO_RECORD_OPERATION(OnLocalError)
    QELTO_RECORD_OPERATION(OnTransferStatus)
#undef QELTO_RECORD_OPERATION

    std::vector<std::string> called;

private:
    // A line manager of the recorder's own keeps the handler off the process's line manager.
    CRecordingLineManager m_lineManager;
};

// Sends each name through Dispatch to a recorder and expects exactly its one operation. Comparing
// the whole vector also catches an operation called twice or a second one called along with it.
TEST(UAEventHandlerDispatch, EveryEventNameReachesItsOperation)
{
    // The operation can't be derived from the event name, so the pairs are spelled out:
    // CONTROL_SS_TRANSFER goes to OnControlSingleStepTransfer, and both PUBLISH_RESPONSE and
    // REMOTE_PUBLISH go to OnPublishResponse.
    const std::pair<const char*, const char*> table[] = {
        {"INCOMING_CALL", "OnInvite"},
        {"REMOTE_ALERT", "OnRemoteAlert"},
        {"REMOTE_CONNECT", "OnRemoteConnect"},
        {"REMOTE_CONNECT_ACK", "OnRemoteConnectAck"},
        {"REMOTE_DISCONNECT", "OnRemoteDisconnect"},
        {"LOCAL_DISCONNECT", "OnLocalDisconnect"},
        {"REMOTE_ERROR", "OnRemoteError"},
        {"REMOTE_REDIRECT", "OnRemoteRedirect"},
        {"CALL_MANAGEMENT_SCREENING", "OnCallManagementScreening"},
        {"REMOTE_MEDIAOFFER", "OnRemoteMediaOffer"},
        {"REMOTE_MEDIACHANGE", "OnRemoteMediaChange"},
        {"REMOTE_MEDIAQUERY", "OnRemoteMediaQuery"},
        {"REMOTE_UPDATE", "OnRemoteUpdate"},
        {"REMOTE_INFO", "OnRemoteInfo"},
        {"INFO_RESPONSE", "OnInfoResponse"},
        {"INFO_SEQ_CHANGE_EVENT", "OnInfoSeqNumberChange"},
        {"REGISTER_RESPONSE", "OnRegisterResponse"},
        {"REGISTER_REDIRECT", "OnRegisterRedirect"},
        {"OPTIONS_RESPONSE", "OnOptionsResponse"},
        {"SUBSCRIBE_RESPONSE", "OnSubscribeResponse"},
        {"SUBSCRIBE_REDIRECT", "OnSubscribeRedirect"},
        {"SUBSCRIBER_TERMINATED", "OnSubscriberTerminated"},
        {"PUBLISH_RESPONSE", "OnPublishResponse"},
        {"REMOTE_PUBLISH", "OnPublishResponse"},
        {"REFER_RESPONSE", "OnReferResponse"},
        {"REMOTE_SUBSCRIBE", "OnRemoteSubscribe"},
        {"REMOTE_NOTIFICATION", "OnRemoteNotification"},
        {"REMOTE_UNSOLICITED_NOTIFY", "OnRemoteUnSolicitedNotification"},
        {"PRESENCE_INITIATE_PUBLISH", "OnPresenceInitiatePublish"},
        {"PRESENCE_INITIATE_SUBSCRIBE", "OnPresenceInitiateSubscribe"},
        {"PRESENCE_INITIATE_PUBLISH_THEN_SUBSCRIBE", "OnPresenceInitiatePublishThenSubscribe"},
        {"PRESENCE_REDIRECT", "OnPresenceRedirect"},
        {"INCOMING_IMSESSION", "OnIncomingIMSession"},
        {"SESSION_MESSAGE", "OnSessionIM"},
        {"PAGE_MESSAGE", "OnPageIM"},
        {"IM_RESPONSE", "OnIMResponse"},
        {"CONTROL_MAKE_CALL", "OnControlMakeCall"},
        {"CONTROL_ANSWER_CALL", "OnControlAnswerCall"},
        {"CONTROL_HOLD_CALL", "OnControlHoldCall"},
        {"CONTROL_RESUME_CALL", "OnControlResumeCall"},
        {"CONTROL_END_CALL", "OnControlEndCall"},
        {"CONTROL_INIT_XFER", "OnControlInitXfer"},
        {"CONTROL_COMPLETE_XFER", "OnControlCompleteXfer"},
        {"CONTROL_ATTENDED_XFER", "OnControlAttendedXfer"},
        {"CONTROL_CONSULT_CALL", "OnControlConsultCall"},
        {"CONTROL_INIT_CONF", "OnControlInitConf"},
        {"CONTROL_COMPLETE_CONF", "OnControlCompleteConf"},
        {"CONTROL_SS_CONFERENCE", "OnControlSingleStepConference"},
        {"CONTROL_SS_TRANSFER", "OnControlSingleStepTransfer"},
        {"CONTROL_REFER", "OnControlRefer"},
        {"CONTROL_CONSULT_SUPERVISOR", "OnControlConsultSupervisor"},
        {"CONTROL_CALL_SUPERVISOR", "OnControlCallSupervisor"},
        {"ATTENDED_XFER_REQUEST", "OnAttendedXferRequest"},
        {"UNATTENDED_XFER_REQUEST", "OnUnattendedXferRequest"},
        {"ATTENDED_XFER_JOIN_REQUEST", "OnAttendedXferJoinRequest"},
        {"REMOTE_REGISTER", "OnRemoteRegister"},
        {"REMOTE_CANCEL", "OnRemoteCancel"},
        {"UPDATE_RESPONSE", "OnUpdateResponse"},
        {"REMOTE_OPTIONS", "OnRemoteOptions"},
        {"REGISTRATION_TERMINATED", "OnRegistrationTerminated"},
        {"LOCAL_ERROR", "OnLocalError"},
        {"TRANSFER_STATUS", "OnTransferStatus"},
    };
    for (const auto& [eventName, operation] : table) {
        SCOPED_TRACE(eventName);
        // A new recorder for each row starts with an empty list, so a call from an earlier row
        // can't satisfy this one. The length passed below is 14: the 13 characters of
        // "lineSetName=a" and the terminator.
        CDispatchRecorder handler;
        // The listener's entry is the dispatcher.
        EXPECT_EQ(handler.Dispatch(eventName, 10203, "lineSetName=a", 14), 1);
        // The 1 above already shows that some operation's result came back through the dispatcher;
        // this line shows which one it was.
        EXPECT_EQ(handler.called, std::vector<std::string>{operation});
    }
}

// An unknown name gives 0, runs no operation and leaves one line with the name, type, payload and
// length in the log.
TEST(UAEventHandlerDispatch, OtherNamesAreLoggedAndDropped)
{
    // The match is exact. Lower or mixed case, a trailing blank, the empty name and a mere prefix
    // such as INCOMING for INCOMING_CALL must all miss the table.
    for (const char* eventName :
         {"TRANSFER_RESPONSE", "remote_alert", "Remote_Alert", "REMOTE_ALERT ", "", "INCOMING"}) {
        SCOPED_TRACE(eventName);
        // The capture is made anew for each name, so each one has to produce its own line.
        LogCapture log;
        CDispatchRecorder handler;
        EXPECT_EQ(handler.HandleEvent(eventName, 3002, "lineSetName=a", 14), 0);
        EXPECT_TRUE(handler.called.empty());
        EXPECT_TRUE(log.Contains(std::string("eventName= ") + eventName +
                                 ", eventType= 3002, data= lineSetName=a, "
                                 "dataLen= 14."));
    }
    // The null name stands outside the loop because the expected log text there is built by
    // appending the name to a std::string, which a null pointer does not allow. Here only the
    // result and the empty list are checked.
    CDispatchRecorder handler;
    EXPECT_EQ(handler.HandleEvent(nullptr, 3002, "lineSetName=a", 14), 0);
    EXPECT_TRUE(handler.called.empty());
}

using UAEventHandlerRequests = UAEventHandlerFixture;

// These four requests are answered on the line itself: the handler calls LineDeny once with the
// line set and line number from the payload, returns 1 and hands the observer nothing.
TEST_F(UAEventHandlerRequests, RefusedRequestsDenyTheLineWith488AndPostNothing)
{
    const std::pair<const char*, const char*> refused[] = {
        {"REMOTE_REGISTER", "OnRemoteRegister"},
        {"REMOTE_CANCEL", "OnRemoteCancel"},
        {"UPDATE_RESPONSE", "OnUpdateResponse"},
        {"REMOTE_OPTIONS", "OnRemoteOptions"},
    };
    for (const auto& [eventName, operation] : refused) {
        SCOPED_TRACE(eventName);
        // The fixture's line manager is shared by all rows. Without the clear, the second row
        // would find two calls and fail the count of one.
        lineManager.calls.clear();
        LogCapture log;
        // The payload carries a from and a responseCode of 200 as well; neither changes the 488 of
        // the answer.
        ASSERT_EQ(Handle(eventName, "lineSetName=agent@example.com&lineNumber=12&from=sip:x@y&responseCode=200"), 1);
        ASSERT_EQ(lineManager.calls.size(), 1u);
        // The reference points into calls and holds only until the next row clears it.
        const CRecordingLineManager::SCall& deny = lineManager.calls.front();
        EXPECT_EQ(deny.name, "LineDeny");
        EXPECT_EQ(deny.lineSetName, "agent@example.com");
        EXPECT_EQ(deny.lineNumber, 12);
        // 488 and "Not Acceptable Here" are the SIP status code and its standard reason phrase,
        // and they have to stay a pair.
        EXPECT_EQ(deny.value, 488);
        EXPECT_EQ(deny.text, "Not Acceptable Here");
        EXPECT_EQ(deny.index, -2);
        EXPECT_TRUE(log.Contains(std::string(operation) + "(event name= " + eventName + ", type= 3002)."));
    }
    // The observer is not cleared between the rows, so this one check after the loop covers all
    // four requests.
    EXPECT_TRUE(observer.events.empty());

    // Without a line number the line is -1.
    lineManager.calls.clear();
    // A missing line number is not a parse failure: the request is still denied and returns 1, in
    // contrast to the unreadable payloads of the next test.
    ASSERT_EQ(Handle("REMOTE_CANCEL", "lineSetName=agent@example.com"), 1);
    ASSERT_EQ(lineManager.calls.size(), 1u);
    EXPECT_EQ(lineManager.calls.front().lineNumber, -1);
}

// When the payload can't be parsed there is no reliable line to deny, so the operation returns 0,
// makes no line call and posts no event. What remains is a log line with the operation's name and
// the raw payload.
TEST_F(UAEventHandlerRequests, UnreadablePayloadIsLoggedAndNotAnswered)
{
    LogCapture log;
    // A key given twice makes the whole payload unreadable, rather than the first or the last
    // value winning.
    EXPECT_EQ(Handle("REMOTE_CANCEL", "lineSetName=a&lineNumber=1&lineNumber=2"), 0);
    // An empty item between two ampersands is refused too; it is not skipped.
    EXPECT_EQ(Handle("REMOTE_OPTIONS", "lineSetName=a&&from=b"), 0);
    EXPECT_TRUE(lineManager.calls.empty());
    EXPECT_TRUE(observer.events.empty());
    EXPECT_TRUE(log.Contains("OnRemoteCancel: Unable to parse the received data:\t(lineSetName=a&lineNumber=1&"
                             "lineNumber=2)"));
    EXPECT_TRUE(log.Contains("OnRemoteOptions: Unable to parse the received data:\t(lineSetName=a&&from=b)"));
}

// The 0 is the same result an unknown name gives, so this test alone can't tell an ignored event
// from a missing table entry. The dispatch table test covers that these three names have
// operations.
TEST_F(UAEventHandlerRequests, IgnoredEventsDoNothing)
{
    for (const char* eventName : {"REGISTRATION_TERMINATED", "LOCAL_ERROR", "TRANSFER_STATUS"}) {
        SCOPED_TRACE(eventName);
        EXPECT_EQ(Handle(eventName, "lineSetName=a&lineNumber=3"), 0);
    }
    EXPECT_TRUE(lineManager.calls.empty());
    EXPECT_TRUE(observer.events.empty());
}

// The common log steps, reached as the operations reach them.
class CLogStepsHandler : public CUAEventHandler {
public:
    // The null observer is what the delivery test further down relies on. The using-declarations
    // open the base's own steps to the tests unchanged, so the real code runs, not a copy.
    explicit CLogStepsHandler(IUAEventLineCalls* lineManager) : CUAEventHandler(nullptr, nullptr, 1, lineManager) {}
    using CUAEventHandler::DeliverEvent;
    using CUAEventHandler::EFailureLine;
    using CUAEventHandler::LogEntryWithPayload;
    using CUAEventHandler::LogParseFailure;
};

// Runs every log step with three payloads: one without the password parameter, one with it and one
// with it in capitals. The first must be logged and the other two must not, so a guard that hides
// too much fails as well as one that hides too little.
TEST_F(UAEventHandlerRequests, PayloadsWithTheAgentPasswordNeverReachTheLog)
{
    CLogStepsHandler steps(&lineManager);
    using EFailureLine = CLogStepsHandler::EFailureLine;
    const std::string plain = "lineSetName=a&lineNumber=1&to=sip:100@pbx";
    // The parameter hangs on the to value after a semicolon and is no key of its own, so a guard
    // that looked only at the keys of the payload would miss it.
    const std::string secret = "lineSetName=a&lineNumber=1&to=sip:100@pbx;qelto-zq-agent-password=s3cr3t";
    // The same parameter in capitals: the guard has to ignore case.
    const std::string secretCaps = "lineSetName=a&lineNumber=1&to=sip:100@pbx;QELTO-ZQ-AGENT-PASSWORD=s3cr3t";
    for (const std::string* payload : {&plain, &secret, &secretCaps}) {
        SCOPED_TRACE(*payload);
        LogCapture log;
        // One more than the text, as the length of a payload counts its terminator.
        const int32_t length = static_cast<int32_t>(payload->size() + 1);
        // The second to key makes the payload unreadable on purpose. One event thus goes through
        // both the entry line and the parse-failure line of OnRemoteCancel.
        Handle("REMOTE_CANCEL", *payload + "&to=again");
        steps.LogEntryWithPayload("OnInvite", "INCOMING_CALL", 3002, payload->c_str(), length, true);
        steps.LogEntryWithPayload("OnRemoteConnect", "REMOTE_CONNECT", 3002, payload->c_str(), length, false);
        steps.LogParseFailure("OnRemoteAlert", payload->c_str(), length, EFailureLine::ePattern);
        steps.LogParseFailure("OnPageIM", payload->c_str(), length, EFailureLine::eParenthesised);
        steps.LogParseFailure("OnRemoteUpdate", payload->c_str(), length, EFailureLine::eRawPayload);
        // Compares addresses, not text: true only in the pass whose pointer is that of plain.
        const bool shown = payload == &plain;
        EXPECT_EQ(log.Contains("sip:100@pbx"), shown);
        EXPECT_FALSE(log.Contains("s3cr3t"));
        // Lines without the payload stay.
        EXPECT_TRUE(log.Contains("OnRemoteCancel(event name= REMOTE_CANCEL, type= 3002)."));
        // With the last argument true, as for OnInvite above, the data field stays empty even for
        // the plain payload, so this line is expected in all three passes.
        EXPECT_TRUE(log.Contains("OnInvite(event name= INCOMING_CALL, type= 3002, data= )."));
        // The three failure forms differ in their ending: this one is checked up to the closing
        // bracket, the next also needs a full stop after it.
        EXPECT_EQ(log.Contains("OnRemoteAlert: Unable to parse the received data:\t(" + plain + ")"), shown);
        EXPECT_EQ(log.Contains("OnPageIM: Unable to parse the received data:\t(" + plain + ")."), shown);
        // Only the prefix is looked for, so with a password the whole line has to be absent, not
        // just its payload.
        EXPECT_EQ(log.Contains("OnRemoteUpdate: Unable to parse the received data:\t"), shown);
    }
}

// Success means the event was dealt with, not that somebody received it: delivery returns 1 with a
// null observer just as the fixture's handler does with a real one.
TEST_F(UAEventHandlerRequests, HandingOnWithoutObserverStillSucceeds)
{
    CLogStepsHandler steps(&lineManager);
    Msg::CSignalRemoteAlertEvent event;
    EXPECT_EQ(steps.DeliverEvent("OnRemoteAlert", event, 4), 1);
    EXPECT_EQ(handler.PostSignalEvent(event), 1);
    // One event, not two: it comes from the fixture's handler, as steps has no observer to pass
    // its own to.
    ASSERT_EQ(observer.events.size(), 1u);
    EXPECT_EQ(observer.events.front()->typeId, Msg::eMSG_SIGNAL_REMOTE_ALERT_EVENT);
}

using UAEventHandlerAttachments = UAEventHandlerFixture;

// The summary is a comma-separated list of type:id:length tuples. The walk asks the line manager
// for each id; a failed fetch is logged and passed over, and the walk goes on to the next tuple.
TEST_F(UAEventHandlerAttachments, WalkFetchesEachTupleAndSkipsFailedFetches)
{
    // Only id 12 exists, so the fetch of 11 fails. The explicit length of 10 is needed because the
    // text has a NUL after "<a>": 3 + 1 + 2 + 4 bytes. Without it the string would end after 3.
    lineManager.attachments = {{"12", std::string("<a>\x00\xc3\xbc</a>", 10)}};
    LogCapture log;
    Utils::CArray<Utils::CStringW> bodies;
    Utils::CArray<Utils::CStringW> types;
    // The result is true although one fetch failed; only a malformed summary makes it false.
    EXPECT_TRUE(
        handler.GetText("agent@example.com", 5, "text/plain:11:4,application/xml;charset=utf-8:12:10", bodies, &types));
    ASSERT_EQ(lineManager.calls.size(), 2u);
    EXPECT_EQ(lineManager.calls[0].text, "11");
    EXPECT_EQ(lineManager.calls[0].value, 5); // room for the length and a terminator
    EXPECT_EQ(lineManager.calls[1].text, "12");
    // The same rule with the second tuple: 10 bytes and a terminator make 11.
    EXPECT_EQ(lineManager.calls[1].value, 11);
    for (const auto& call : lineManager.calls) {
        EXPECT_EQ(call.lineSetName, "agent@example.com");
        EXPECT_EQ(call.lineNumber, 5);
        EXPECT_EQ(call.index, kSignalingManagerId);
    }
    EXPECT_TRUE(log.Contains("CUAEventHandler::GetText - LineGetAttachment error <"));
    EXPECT_TRUE(log.Contains("line set name= 'agent@example.com',"));
    EXPECT_TRUE(log.Contains("summary= 'text/plain:11:4,application/xml;charset=utf-8:12:10'"));
    // The second body, one character per byte, its NUL included.
    ASSERT_EQ(bodies.GetCount(), 1u);
    const Utils::CStringW& body = *bodies.GetAt(0);
    // The two bytes of the UTF-8 letter stay two characters, which gives 10; decoding them here
    // would give 9. Decoding is left to a later step, so the length still matches the byte count
    // of the summary.
    ASSERT_EQ(body.GetLength(), 10);
    EXPECT_EQ(body.GetAt(3), L'\0');
    EXPECT_EQ(body.GetAt(4), static_cast<wchar_t>(0xc3));
    // The type is kept even when its fetch fails, so there are two types for one body, and an
    // index into one array does not fit the other.
    ASSERT_EQ(types.GetCount(), 2u);
    EXPECT_EQ(HandlerUtf8(*types.GetAt(0)), "text/plain");
    EXPECT_EQ(HandlerUtf8(*types.GetAt(1)), "application/xml;charset=utf-8");
}

// A format error stops the walk at once and returns false, but the bodies and types gathered
// before it stay in the arrays. The caller has to look at the result, not at whether the arrays
// are empty.
TEST_F(UAEventHandlerAttachments, MalformedSummariesEndTheWalk)
{
    // The ids match the summaries below, with "first" 5 and "second" 6 bytes long.
    lineManager.attachments = {{"1", "first"}, {"2", "second"}};
    // In the first case tuple 1 is fetched, then the length 0 of tuple 2 ends the walk: one body,
    // but two types, as a type is stored before its id and length are checked. In the second case
    // the bad tuple comes first, so the good one after it is never fetched. A length of 5 padded
    // with many zeros is refused for its digits, not its value.
    struct {
        std::string summary;
        const char* failure; // the text after "format error following "
        std::vector<std::string> fetched;
        size_t types;
    } cases[] = {
        {"text/plain:1:5,text/plain:2:0", "attachment length", {"1"}, 2},
        {"text/plain:1:0,text/plain:2:6", "attachment length", {}, 1},
        {"text/plain:1:-3", "attachment length", {}, 1},
        {"text/plain:1:1048577", "attachment length", {}, 1},
        {"text/plain:1:000000000000005", "attachment length", {}, 1},
        {"text/plain:1:5,text/plain", "attachment type", {"1"}, 2},
        {std::string(63, 't') + ":1:5", "attachment type", {}, 1},
        {"text/plain:" + std::string(31, '9') + ":5", "attachmentID", {}, 1},
        {"text/plain:1", "attachmentID", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        lineManager.calls.clear();
        LogCapture log;
        Utils::CArray<Utils::CStringW> bodies;
        Utils::CArray<Utils::CStringW> types;
        EXPECT_FALSE(handler.GetText("ls", 1, c.summary.c_str(), bodies, &types));
        // The line break directly after the failure text pins the end of the message, so the
        // reason has to match in full.
        EXPECT_TRUE(log.Contains(std::string("CUAEventHandler::GetText - szSummary format error following ") +
                                 c.failure + "\n"));
        std::vector<std::string> fetched;
        for (const auto& call : lineManager.calls)
            fetched.push_back(call.text);
        EXPECT_EQ(fetched, c.fetched);
        // One body for each fetch: the tuple that breaks the format adds none.
        EXPECT_EQ(bodies.GetCount(), c.fetched.size());
        EXPECT_EQ(types.GetCount(), c.types);
    }
    // A blank summary fetches nothing and is no failure.
    lineManager.calls.clear();
    // The types array is optional; both calls below pass null for it and collect bodies alone.
    Utils::CArray<Utils::CStringW> bodies;
    EXPECT_TRUE(handler.GetText("ls", 1, "  ", bodies, nullptr));
    EXPECT_TRUE(lineManager.calls.empty());
    // The largest allowed length is fetched.
    EXPECT_TRUE(handler.GetText("ls", 1, "text/plain:1:1048576", bodies, nullptr));
    // The blank summary added nothing, so the one body is from the second call. Its length of
    // 1048576 is 1024 * 1024, and the table above refuses one byte more.
    EXPECT_EQ(bodies.GetCount(), 1u);
}

using UAEventHandlerMedia = UAEventHandlerFixture;

// Fills a record as the user agent does for a stream of the given type.
uint32_t FillMediaRecord(const char* type, int32_t index, ZHSIP::sLMMediaConnection& record)
{
    // The copy stops one byte short of the array, which leaves the last byte for the terminator.
    std::strncpy(record.szMediaType, type, sizeof(record.szMediaType) - 1);
    std::strcpy(record.szConnectionAddress, "127.0.0.1");
    // Gives each stream its own even port, 40000, 40002 and 40004 for indexes 0 to 2, so a test
    // can tell from the port which record a connection came from.
    record.nPort = 40000 + 2 * index;
    record.nDirection = 3;
    std::strcpy(record.szTransport, "RTP/AVP");
    // nFormatCount is read as the room the caller has set aside, and no more entries than that are
    // written. Records without an audio array, as for video, get no formats.
    for (int32_t i = 0; i < record.nFormatCount && record.pAudioFormats != nullptr; ++i) {
        std::strcpy(record.pAudioFormats[i].szPayloadType, "0");
        std::strcpy(record.pAudioFormats[i].szEncodingName, "PCMU");
        record.pAudioFormats[i].nClockRate = 8000;
    }
    return ZHSIP::kSuccessCode;
}

// Follows the media from the summary to the event: GetMedia makes one record per item with room
// for its formats, the line manager fills it, and AddMediaConnections turns the records into
// connections that belong to the event.
TEST_F(UAEventHandlerMedia, RecordsBecomeConnectionsOwnedByTheEvent)
{
    const char* const types[] = {"audio", "video", "image"};
    std::vector<int32_t> formatRoom;
    // The room is noted at the moment of the fetch, which shows that GetMedia sets the count
    // before it asks, and not afterwards.
    lineManager.fillMedia = [&](int32_t index, ZHSIP::sLMMediaConnection& record) {
        formatRoom.push_back(record.nFormatCount);
        return FillMediaRecord(types[index], index, record);
    };
    LogCapture log;
    Msg::CSignalRemoteAlertEvent event;
    {
        // The block destroys the records before the event is examined, so a connection that still
        // pointed into them would show up in the checks after it.
        CUAEventHandler::MediaRecords records;
        ASSERT_TRUE(handler.GetMedia("ls", 3, "audio:2,video:1,image:64", records, 1));
        ASSERT_EQ(records.size(), 3u);
        // The counts come from the summary, in its order. 64 is the largest accepted; the next
        // test has 65 refused.
        EXPECT_EQ(formatRoom, (std::vector<int32_t>{2, 1, 64}));
        // The type of the item decides which of the three format arrays is set up.
        EXPECT_NE(records[0]->pAudioFormats, nullptr);
        EXPECT_NE(records[1]->pVideoFormats, nullptr);
        EXPECT_NE(records[2]->pOtherFormats, nullptr);
        // The image record yields no connection. It is logged and left out, which is why three
        // records become two connections.
        handler.AddMediaConnections("OnRemoteAlert", records, event);
    }
    for (const auto& call : lineManager.calls) {
        EXPECT_EQ(call.lineSetName, "ls");
        EXPECT_EQ(call.lineNumber, 3);
        EXPECT_EQ(call.text, "1"); // the media retrieval selector
        EXPECT_EQ(call.index, kSignalingManagerId);
    }
    EXPECT_TRUE(log.Contains("OnRemoteAlert: pMediaConnection is NULL.\n"));

    // The event holds its own connections, and a clone holds others again.
    ASSERT_EQ(event.GetConnections().GetCount(), 2u);
    const Utils::CBaseMediaConnection* audio = event.GetAudioConnection();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->remoteAddress.GetPort(), 40000);
    ASSERT_NE(event.GetVideoConnection(), nullptr);
    // Clone hands over ownership, so the unique_ptr has to delete the copy; the cast below only
    // borrows it.
    std::unique_ptr<Msg::CBaseMessage> clone(event.Clone());
    auto* cloned = dynamic_cast<Msg::CSignalRemoteAlertEvent*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    ASSERT_EQ(cloned->GetConnections().GetCount(), 2u);
    EXPECT_NE(cloned->GetAudioConnection(), audio);
    // Destroying the clone takes its connections along. The event's must survive that, so the port
    // is read once more: a connection shared by the two would be gone by now.
    clone.reset();
    EXPECT_EQ(event.GetAudioConnection()->remoteAddress.GetPort(), 40000);
}

// GetMedia is all or nothing: if an item is bad or its fetch fails, it returns false and the
// records are empty, even those already fetched.
TEST_F(UAEventHandlerMedia, ABadItemOrFetchLeavesNoRecords)
{
    // The fetch fails for index 1 alone, so the first case has one good record that must be thrown
    // away again.
    lineManager.fillMedia = [](int32_t index, ZHSIP::sLMMediaConnection& record) {
        return index == 1 ? CRecordingLineManager::kFailure : FillMediaRecord("audio", index, record);
    };
    // The count is checked before the fetch, hence 0 fetches for 65 and -1. An item without a type
    // ends the walk quietly after the first fetch, and an empty summary gives false without a log
    // line.
    struct {
        const char* media;
        size_t fetches;
        bool logged;
    } cases[] = {
        {"audio:2,audio:1", 2, true}, // the second fetch fails
        {"audio:65", 0, true},        // more formats than a record holds
        {"audio:-1", 0, true},
        {"audio:1,:1", 1, false}, // an item without a type
        {"", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.media);
        lineManager.calls.clear();
        LogCapture log;
        CUAEventHandler::MediaRecords records;
        EXPECT_FALSE(handler.GetMedia("ls", 3, c.media, records, -1));
        EXPECT_TRUE(records.empty());
        EXPECT_EQ(lineManager.calls.size(), c.fetches);
        EXPECT_EQ(log.Contains("SIGADAP:GetMedia - Error occured retrieving media connection information.\n"),
                  c.logged);
    }
}

// The kind of line decides, not its position or size: TIAS goes before AS, and AS before CT.
// Without any of them the rate is unknown and reported as -1.
TEST_F(UAEventHandlerMedia, SessionBitRateFollowsTheBandwidthRule)
{
    // TIAS counts bits per second and the others kilobits, so TIAS:128000 becomes 128 and wins
    // over the AS:64 ahead of it. In the second case AS:64 wins over the larger CT:300 that comes
    // first.
    struct {
        std::vector<std::wstring> lines;
        int32_t bitRate;
    } cases[] = {
        {{L"AS:64", L"TIAS:128000", L"AS:32"}, 128},
        {{L"CT:300", L"AS:64"}, 64},
        {{L"CT:300"}, 300},
        {{L"X-YZ:5"}, -1},
        {{}, -1},
    };
    for (const auto& c : cases) {
        lineManager.bandwidthLines = c.lines;
        EXPECT_EQ(handler.GetRemoteSessionMaxBitRate("ls", 2, 0), c.bitRate);
    }
    ASSERT_FALSE(lineManager.calls.empty());
    EXPECT_EQ(lineManager.calls.front().name, "LineGetSessionBandwidthAttrs");
    EXPECT_EQ(lineManager.calls.front().index, kSignalingManagerId);

    LogCapture log;
    // A usable line is set on purpose: without the failure the result would be 64, so the -1 can
    // only come from the failed call.
    lineManager.bandwidthLines = {L"AS:64"};
    lineManager.bandwidthResult = CRecordingLineManager::kFailure;
    EXPECT_EQ(handler.GetRemoteSessionMaxBitRate("ls", 2, 0), -1);
    EXPECT_TRUE(log.Contains("CUAEventHandler::GetRemoteSessionMaxBitRate - Error occured retrieving session "
                             "bandwidth attributes.\n"));
}

} // namespace
