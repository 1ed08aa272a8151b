// Remote call control: the call server's orders (control events on a REFER
// line) are refused, or taken on and answered, with the codes and texts the
// controller expects; some become a command to the user interface.
#include "manager/session/SessionState.h"
#include "manager/session/tests/OutgoingFixture.h"

#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalControlEvents.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CallControlTesting {

constexpr int32_t kReferLine = 40;
constexpr int32_t kCallLine = 11;
constexpr int32_t kSecondLine = 12;

template <class T>
std::unique_ptr<T> Order(int32_t controlledLine = kCallLine)
{
    auto order = std::make_unique<T>();
    order->lineNumber = kReferLine;
    order->controlledLineID = controlledLine;
    return order;
}

// Every order the manager acts on, on the REFER line, for a call on
// kCallLine.
std::vector<std::unique_ptr<Msg::CSignalBaseEvent>> EveryHandledOrder()
{
    std::vector<std::unique_ptr<Msg::CSignalBaseEvent>> orders;
    auto make = std::make_unique<Msg::CSignalControlMakeCallEvent>();
    make->lineNumber = kReferLine;
    make->pai = L"2001@corp.test";
    orders.push_back(std::move(make));
    orders.push_back(Order<Msg::CSignalControlAnswerCallEvent>());
    orders.push_back(Order<Msg::CSignalControlHoldCallEvent>());
    orders.push_back(Order<Msg::CSignalControlResumeCallEvent>());
    auto ssConference = std::make_unique<Msg::CSignalControlSSConferenceEvent>();
    ssConference->lineNumber = kReferLine;
    orders.push_back(std::move(ssConference));
    orders.push_back(Order<Msg::CSignalControlInitXferEvent>());
    orders.push_back(Order<Msg::CSignalControlCompleteXferEvent>());
    orders.push_back(Order<Msg::CSignalControlAttendedXferEvent>());
    orders.push_back(Order<Msg::CSignalControlInitConfEvent>());
    orders.push_back(Order<Msg::CSignalControlCompleteConfEvent>());
    orders.push_back(Order<Msg::CSignalControlConsultSupervisorEvent>());
    auto supervisor = std::make_unique<Msg::CSignalControlCallSupervisorEvent>();
    supervisor->lineNumber = kReferLine;
    orders.push_back(std::move(supervisor));
    orders.push_back(Order<Msg::CSignalControlSSTransferEvent>());
    auto refer = std::make_unique<Msg::CSignalControlReferEvent>();
    refer->lineNumber = kReferLine;
    orders.push_back(std::move(refer));
    orders.push_back(Order<Msg::CSignalControlEndCallEvent>());
    return orders;
}

class CallControlTest : public OutgoingFixture {
public:
    // The rows of the table below arrange their calls with these.
    using OutgoingFixture::AddCall;
    using OutgoingFixture::AddConference;
    // The signal interface answers the operation with the result.
    void Answer(const char* operation, int32_t result) { signal.answers[operation] = result; }

protected:
    void SetUp() override
    {
        OutgoingFixture::SetUp();
        Set(Config::Param::SipUserAccount, L"sip:2001@corp.test");
        manager->OnFeatureSetDiscovered(true);
        Msg::CCapabilitiesUpdatedEvent identities;
        identities.E164UserID.Set(L"+15550102001");
        identities.shortFormUserID.Set(L"2001");
        Deliver(identities);
        TakeAll();
    }

    // The codes and texts the controller got: refusals and notifications.
    std::vector<std::string> Answers() const
    {
        std::vector<std::string> answers;
        for (const auto& denied : signal.deniedSessions) {
            EXPECT_EQ(kReferLine, denied.sessionId);
            answers.push_back("deny " + std::to_string(denied.statusCode) + " " + Narrow(denied.reason));
        }
        for (const auto& notified : signal.notifications) {
            EXPECT_EQ(kReferLine, notified.line);
            answers.push_back("notify " + std::to_string(notified.code) + " " + Narrow(notified.text));
        }
        return answers;
    }
    bool Accepted() const { return signal.acceptedControlLines == std::vector<int32_t>{kReferLine}; }
    static std::string Narrow(const Utils::CStringW& text)
    {
        std::string narrow;
        for (int i = 0; i < text.GetLength(); ++i)
            narrow += static_cast<char>(text.GetString()[i]);
        return narrow;
    }
};

TEST_F(CallControlTest, EveryOrderOutsideTheQeltoEnvironmentIsForbidden)
{
    manager->OnFeatureSetDiscovered(false);
    AddCall(CSessionState::Active, kCallLine);
    for (const auto& order : EveryHandledOrder()) {
        SCOPED_TRACE(Narrow(order->GetElementName()));
        signal.deniedSessions.clear();
        Deliver(*order);
        EXPECT_EQ(std::vector<std::string>{"deny 403 Forbidden"}, Answers());
    }
    EXPECT_FALSE(signal.Called("AcceptControlRequest"));
    EXPECT_EQ(CSessionState::Active, sessions.FindSessionByLine(kCallLine)->GetStateId());
}

TEST_F(CallControlTest, TheConsultCallOrderHasNoEffect)
{
    for (bool qelto : {true, false}) {
        manager->OnFeatureSetDiscovered(qelto);
        Deliver(*Order<Msg::CSignalControlConsultCallEvent>());
    }
    EXPECT_TRUE(Answers().empty());
    EXPECT_FALSE(signal.Called("AcceptControlRequest"));
}

// One row per order and refusal or outcome: the calls on the lines before
// the order, the order, and what the controller got.
struct SControlCase {
    const char* name;
    std::function<void(CallControlTest&)> arrange;
    std::function<std::unique_ptr<Msg::CSignalBaseEvent>()> order;
    bool accepted;
    std::vector<std::string> answers;
};

class CallControlTableTest : public CallControlTest {
public:
    void Run(const SControlCase& row)
    {
        SCOPED_TRACE(row.name);
        signal.deniedSessions.clear();
        signal.notifications.clear();
        signal.acceptedControlLines.clear();
        signal.answers.clear();
        row.arrange(*this);
        Deliver(*row.order());
        EXPECT_EQ(row.accepted, Accepted());
        EXPECT_EQ(row.answers, Answers());
    }
};

using S = CSessionState;

template <class T>
std::function<std::unique_ptr<Msg::CSignalBaseEvent>()> OrderOn(int32_t line)
{
    return [line] { return Order<T>(line); };
}

std::function<std::unique_ptr<Msg::CSignalBaseEvent>()> MakeCall(const wchar_t* pai)
{
    return [pai] {
        auto order = std::make_unique<Msg::CSignalControlMakeCallEvent>();
        order->lineNumber = kReferLine;
        order->pai = pai;
        order->remoteAddress = L"3003@corp.test";
        return order;
    };
}

std::function<std::unique_ptr<Msg::CSignalBaseEvent>()> CompleteTransfer(int32_t transferee, int32_t target)
{
    return [transferee, target] {
        auto order = Order<Msg::CSignalControlCompleteXferEvent>(transferee);
        order->xferTargetLineID = target;
        return order;
    };
}

std::function<std::unique_ptr<Msg::CSignalBaseEvent>()> CompleteConference(int32_t first, int32_t second)
{
    return [first, second] {
        auto order = Order<Msg::CSignalControlCompleteConfEvent>(first);
        order->secondLegLineID = second;
        return order;
    };
}

std::function<std::unique_ptr<Msg::CSignalBaseEvent>()> Refer(int32_t dialogLine)
{
    return [dialogLine] {
        auto order = std::make_unique<Msg::CSignalControlReferEvent>();
        order->lineNumber = kReferLine;
        order->dialogLineID = dialogLine;
        return order;
    };
}

const auto kNothing = [](CallControlTest&) {};

TEST_F(CallControlTableTest, RefusalsAndOutcomes)
{
    const std::vector<std::string> notFound{"deny 403 Call not found"};
    const std::vector<std::string> invalidState{"deny 403 Call not in valid state"};
    const std::vector<std::string> ok{"notify 200 OK"};
    const std::vector<SControlCase> rows = {
        {"make call: PAI of no identity",
         kNothing,
         MakeCall(L"sip:9999@corp.test"),
         false,
         {"deny 401 UnAuthorized (PAI Header is not Authorized)"}},
        {"make call: PAI of the E.164 identity, a call active",
         [](CallControlTest& t) { t.AddCall(S::Active, kCallLine); },
         MakeCall(L"sip:+15550102001@corp.test"),
         false,
         {"deny 403 Failure due to an active call"}},
        {"answer: no line", kNothing, OrderOn<Msg::CSignalControlAnswerCallEvent>(-1), false, notFound},
        {"answer: no call on the line", kNothing, OrderOn<Msg::CSignalControlAnswerCallEvent>(kCallLine), false,
         notFound},
        {"answer: an outgoing call ringing", [](CallControlTest& t) { t.AddCall(S::Ringing, kCallLine); },
         OrderOn<Msg::CSignalControlAnswerCallEvent>(kCallLine), false, invalidState},
        {"answer: an active call is not answered again", [](CallControlTest& t) { t.AddCall(S::Active, kCallLine); },
         OrderOn<Msg::CSignalControlAnswerCallEvent>(kCallLine), true, ok},
        {"answer: a held conference", [](CallControlTest& t) { t.AddConference(7, S::Held, kCallLine); },
         OrderOn<Msg::CSignalControlAnswerCallEvent>(kCallLine), true, ok},
        {"hold: no call", kNothing, OrderOn<Msg::CSignalControlHoldCallEvent>(kCallLine), false, notFound},
        {"hold: a held call", [](CallControlTest& t) { t.AddCall(S::Held, kCallLine); },
         OrderOn<Msg::CSignalControlHoldCallEvent>(kCallLine), false, invalidState},
        {"hold: a call already holding", [](CallControlTest& t) { t.AddCall(S::Holding, kCallLine); },
         OrderOn<Msg::CSignalControlHoldCallEvent>(kCallLine), true, ok},
        {"resume: no call", kNothing, OrderOn<Msg::CSignalControlResumeCallEvent>(-1), false, notFound},
        {"resume: an active call", [](CallControlTest& t) { t.AddCall(S::Active, kCallLine); },
         OrderOn<Msg::CSignalControlResumeCallEvent>(kCallLine), false, invalidState},
        {"resume: a call already unholding", [](CallControlTest& t) { t.AddCall(S::Unholding, kCallLine); },
         OrderOn<Msg::CSignalControlResumeCallEvent>(kCallLine), true, ok},
        {"single-step conference: a call active",
         [](CallControlTest& t) { t.AddCall(S::Active, kCallLine); },
         [] {
             auto order = std::make_unique<Msg::CSignalControlSSConferenceEvent>();
             order->lineNumber = kReferLine;
             return order;
         },
         false,
         {"deny 403 Failure due to an active call"}},
        {"init transfer: no call", kNothing, OrderOn<Msg::CSignalControlInitXferEvent>(kCallLine), false, notFound},
        {"init conference: no line", kNothing, OrderOn<Msg::CSignalControlInitConfEvent>(-1), false, notFound},
        {"complete transfer: no target line", kNothing, CompleteTransfer(kCallLine, -1), false, notFound},
        {"complete transfer: no transferee",
         kNothing,
         CompleteTransfer(kCallLine, kSecondLine),
         false,
         {"deny 403 Call with transferee not found"}},
        {"complete transfer: the transferee still active",
         [](CallControlTest& t) { t.AddCall(S::Active, kCallLine); },
         CompleteTransfer(kCallLine, kSecondLine),
         false,
         {"deny 403 Call with transferee is not in valid state"}},
        {"complete transfer: no transfer target",
         [](CallControlTest& t) { t.AddCall(S::Held, kCallLine); },
         CompleteTransfer(kCallLine, kSecondLine),
         false,
         {"deny 403 Call with transfer target not found"}},
        {"complete transfer: the target held",
         [](CallControlTest& t) {
             t.AddCall(S::Held, kCallLine);
             t.AddCall(S::Held, kSecondLine, 2);
         },
         CompleteTransfer(kCallLine, kSecondLine),
         false,
         {"deny 403 Call with transfer target is not in active state"}},
        {"attended transfer: no call", kNothing, OrderOn<Msg::CSignalControlAttendedXferEvent>(kCallLine), false,
         notFound},
        {"complete conference: no second line", kNothing, CompleteConference(kCallLine, -1), false, notFound},
        {"complete conference: no session one",
         kNothing,
         CompleteConference(kCallLine, kSecondLine),
         false,
         {"deny 403 Session one not found"}},
        {"complete conference: session one active",
         [](CallControlTest& t) { t.AddCall(S::Active, kCallLine); },
         CompleteConference(kCallLine, kSecondLine),
         false,
         {"deny 403 Session one is not in held state"}},
        {"complete conference: no session two",
         [](CallControlTest& t) { t.AddConference(7, S::Held, kCallLine); },
         CompleteConference(kCallLine, kSecondLine),
         false,
         {"deny 403 Session two not found"}},
        {"complete conference: session two held",
         [](CallControlTest& t) {
             t.AddCall(S::Holding, kCallLine);
             t.AddCall(S::Held, kSecondLine, 2);
         },
         CompleteConference(kCallLine, kSecondLine),
         false,
         {"deny 403 Session two is not in active state"}},
        {"consult supervisor: no active call",
         [](CallControlTest& t) { t.AddCall(S::Held, kCallLine); },
         OrderOn<Msg::CSignalControlConsultSupervisorEvent>(kCallLine),
         false,
         {"deny 403 No active call to consult supervisor"}},
        {"call supervisor: no pending assist",
         kNothing,
         [] {
             auto order = std::make_unique<Msg::CSignalControlCallSupervisorEvent>();
             order->lineNumber = kReferLine;
             return order;
         },
         false,
         {"deny 403 No pending Supervisor Assist invocation"}},
        {"single-step transfer: no call", kNothing, OrderOn<Msg::CSignalControlSSTransferEvent>(kCallLine), false,
         notFound},
        {"single-step transfer: the REFER sent",
         [](CallControlTest& t) { t.AddCall(S::Active, kCallLine); },
         OrderOn<Msg::CSignalControlSSTransferEvent>(kCallLine),
         true,
         {}},
        {"single-step transfer: the REFER not sent",
         [](CallControlTest& t) {
             t.AddCall(S::Active, kCallLine);
             t.Answer("UnattendedTransfer", 1);
         },
         OrderOn<Msg::CSignalControlSSTransferEvent>(kCallLine),
         true,
         {"notify 403 Failed to send Refer"}},
        {"REFER: sent", kNothing, Refer(kSecondLine), true, {}},
        {"REFER: not sent",
         [](CallControlTest& t) { t.Answer("ReferFromRefer", 1); },
         Refer(kSecondLine),
         true,
         {"notify 403 Failed to send Refer"}},
        {"end call: no line", kNothing, OrderOn<Msg::CSignalControlEndCallEvent>(-1), false, notFound},
        {"end call: nothing on the line", kNothing, OrderOn<Msg::CSignalControlEndCallEvent>(kCallLine), false,
         notFound},
        {"end call: an active call", [](CallControlTest& t) { t.AddCall(S::Active, kCallLine); },
         OrderOn<Msg::CSignalControlEndCallEvent>(kCallLine), true, ok},
    };
    for (const SControlCase& row : rows) {
        Run(row);
        // Each row starts without calls.
        for (Control::CCallSessionBase* call : sessions.GetCallSessions())
            delete sessions.FindCallSession(static_cast<Control::CBaseSession*>(call)->GetSessionId(), true);
        for (Control::IConferenceSession* conference : sessions.GetConferenceSessions()) {
            sessions.RemoveConferenceSession(conference->GetConferenceId());
            delete conference;
        }
    }
}

TEST_F(CallControlTest, AMakeCallOrderFromAnIdentityBecomesACreateRequestThatObservesTheReferLine)
{
    Deliver(*MakeCall(L"sip:2001@corp.test")());

    EXPECT_TRUE(Accepted());
    EXPECT_TRUE(Answers().empty());
    const auto requests = Posted<Msg::CCreateSessionRequest>();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(-1, requests[0]->targetId);
    EXPECT_EQ(Utils::CStringW(L"3003@corp.test"), requests[0]->remoteAddress);
    EXPECT_TRUE(requests[0]->remoteOffHook);
    EXPECT_EQ(kReferLine, requests[0]->observingUALineId);
}

TEST_F(CallControlTest, AHoldOrderHoldsAnActiveCallAndReportsOK)
{
    AddCall(CSessionState::Active, kCallLine);
    auto order = Order<Msg::CSignalControlHoldCallEvent>();
    order->referToHeaders = L"x-reason=break&";
    Deliver(*order);
    EXPECT_TRUE(Accepted());
    ASSERT_EQ(1u, signal.holds.size());
    EXPECT_EQ(1, signal.holds[0].holdReason);
    EXPECT_EQ(Utils::CStringW(L"x-reason=break&"), signal.holds[0].headers);
    EXPECT_EQ(std::vector<std::string>{"notify 200 OK"}, Answers());
}

TEST_F(CallControlTest, InitTransferAndConferenceHoldTheCallAndAskTheUserInterface)
{
    Control::CCallSession* call = AddCall(CSessionState::Active, kCallLine);
    auto conference = Order<Msg::CSignalControlInitConfEvent>();
    conference->remoteAddress = L"4004@corp.test";
    Deliver(*conference);
    ASSERT_EQ(1u, signal.holds.size());
    EXPECT_EQ(3, signal.holds[0].holdReason);

    // A call that is holding already is not held again.
    call->SetState(CSessionState::Holding);
    signal.calls.clear();
    Deliver(*Order<Msg::CSignalControlInitXferEvent>());
    EXPECT_FALSE(signal.Called("CallHold"));

    EXPECT_TRUE(Answers().empty());
    const auto commands = Posted<Msg::COODReferCommandEvent>();
    ASSERT_EQ(2u, commands.size());
    EXPECT_EQ(1, commands[0]->command); // INITCONF
    EXPECT_EQ(call->GetSessionId(), commands[0]->selectedConnId);
    EXPECT_EQ(Utils::CStringW(L"4004@corp.test"), commands[0]->remoteAddress);
    EXPECT_EQ(kReferLine, commands[0]->observingUALineId);
    EXPECT_EQ(0, commands[1]->command); // INITXFER
}

TEST_F(CallControlTest, CompleteConferenceMakesSessionOneAnswerTheControllerWithItsJoinResult)
{
    Control::CCallSession* one = AddCall(CSessionState::Held, kCallLine);
    Control::CCallSession* two = AddCall(CSessionState::Active, kSecondLine, 2);
    Deliver(*CompleteConference(kCallLine, kSecondLine)());

    EXPECT_TRUE(Accepted());
    EXPECT_TRUE(Answers().empty());
    // The join result reads these through the session's base.
    const Control::CBaseSession& joined = *one;
    EXPECT_EQ(kReferLine, joined.GetPendingControlRequestId());
    EXPECT_TRUE(joined.IsControlRequestAnsweredByJoinResult());
    const auto commands = Posted<Msg::COODReferCommandEvent>();
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(2, commands[0]->command); // COMPLETECONF
    EXPECT_EQ(two->GetSessionId(), commands[0]->selectedConnId);
    EXPECT_EQ(one->GetSessionId(), commands[0]->cmdTargetConnId);
}

TEST_F(CallControlTest, ConsultSupervisorMatchesTheActiveDialogAndThePendingAssist)
{
    Control::CCallSession* call = AddCall(CSessionState::Active, kCallLine);
    const Utils::CStringW dialog = call->GetDialogId();
    const auto consult = [](const wchar_t* callId, const wchar_t* localTag, const wchar_t* remoteTag) {
        auto order = Order<Msg::CSignalControlConsultSupervisorEvent>();
        order->targetCallID = callId;
        order->targetLocalTag = localTag;
        order->targetRemoteTag = remoteTag;
        order->remoteAddress = L"5005@corp.test";
        return order;
    };
    Deliver(*consult(L"other-call", L"a", L"b"));
    EXPECT_EQ(std::vector<std::string>{"deny 403 No pending Supervisor Assist invocation"}, Answers());
    EXPECT_FALSE(signal.Called("AcceptControlRequest"));

    // The fake line has a dialog of empty parts: the order naming it matches
    // only in the same form, and an assist is pending on it.
    ASSERT_EQ(Utils::CStringW(L";local-tag=;remote-tag="), dialog);
    Deliver(*consult(L"", L"", L""));
    EXPECT_EQ(2u, signal.deniedSessions.size()) << "no assist pending yet";
    features.pendingAssists.push_back(dialog);
    signal.deniedSessions.clear();
    Deliver(*consult(L"", L"", L""));
    EXPECT_TRUE(Accepted());
    EXPECT_TRUE(features.pendingAssists.empty());
    const auto commands = Posted<Msg::COODReferCommandEvent>();
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(3, commands[0]->command); // CONSULTSUPERVISOR
    EXPECT_EQ(call->GetSessionId(), commands[0]->selectedConnId);
    EXPECT_EQ(dialog, commands[0]->refDialogID);
    EXPECT_EQ(Utils::CStringW(L"5005@corp.test"), commands[0]->remoteAddress);
}

TEST_F(CallControlTest, CallSupervisorPlacesACallWithThePriorityHeaders)
{
    AddLocalAppearances({1, 2});
    AddCall(CSessionState::Active, kCallLine);
    features.pendingAssists.push_back(L"none");
    auto order = std::make_unique<Msg::CSignalControlCallSupervisorEvent>();
    order->lineNumber = kReferLine;
    order->remoteAddress = L"sip:6006@corp.test";
    Deliver(*order);

    EXPECT_TRUE(Accepted());
    EXPECT_TRUE(features.pendingAssists.empty());
    ASSERT_FALSE(signal.requestHeaders.empty());
    EXPECT_EQ(Utils::CStringW(L"reason=qelto-action;cause=6;text=\"CallSupervisor\"&"
                              L"alert-info=<cid:priority@corp.test>;qelto-zq-alert-type=priority"),
              signal.requestHeaders[0]);
    // The active call is held for the supervisor call with the supervisor's
    // hold reason.
    ASSERT_EQ(1u, signal.holds.size());
    EXPECT_EQ(6, signal.holds[0].holdReason);
    EXPECT_EQ(2u, sessions.GetCallSessions().size());
    EXPECT_TRUE(Answers().empty());
}

TEST_F(CallControlTest, AFailedAttendedTransferLegIsNotifiedAfterTheAcceptanceAndTheCallKeepsItsMedia)
{
    Control::CCallSession* call = AddCall(CSessionState::Active, kCallLine);
    signal.answers["AcceptOODAttendedTransfer"] = -1;
    auto order = Order<Msg::CSignalControlAttendedXferEvent>();
    order->remoteAddress = L"sip:7007@corp.test";
    Deliver(*order);

    EXPECT_TRUE(Accepted());
    // The REFER has its final answer: the failure is a notification.
    EXPECT_EQ(std::vector<std::string>{"notify 403 Failed to Make Call to Transfer Target "}, Answers());
    ASSERT_EQ(1u, sessions.GetCallSessions().size());
    EXPECT_EQ(call, sessions.FindSessionByLine(kCallLine));
    EXPECT_TRUE(Posted<Msg::CSessionEndedEvent>().empty());
}

TEST_F(CallControlTest, AnAttendedTransferLegTakesTheCallOverAsItsTransferor)
{
    Control::CCallSession* call = AddCall(CSessionState::Active, kCallLine);
    const int32_t callId = call->GetSessionId();
    auto order = Order<Msg::CSignalControlAttendedXferEvent>();
    order->remoteAddress = L"sip:7007@corp.test";
    Deliver(*order);

    EXPECT_TRUE(Accepted());
    EXPECT_TRUE(Answers().empty());
    ASSERT_EQ(1u, sessions.GetCallSessions().size());
    auto* leg = static_cast<Control::CCallSession*>(sessions.GetCallSessions()[0]);
    EXPECT_TRUE(leg->IsPartOfAttendedTransfer());
    EXPECT_EQ(call, leg->GetTransferorSession());
    const auto ended = Posted<Msg::CSessionEndedEvent>();
    ASSERT_EQ(1u, ended.size());
    EXPECT_EQ(callId, ended[0]->connectionId);
}

TEST_F(CallControlTest, AnEndOrderForAConferenceEndsItAndReportsOK)
{
    AddConference(7, CSessionState::Active, kCallLine);
    Deliver(*Order<Msg::CSignalControlEndCallEvent>());
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(std::vector<std::string>{"notify 200 OK"}, Answers());
    EXPECT_EQ(nullptr, sessions.FindConferenceSessionByLine(kCallLine));
}

TEST_F(CallControlTest, InTelecommuterModeAnswerAndResumeGoThroughTheTelecommuterSession)
{
    Set(Config::Param::LoginMode, L"3");
    AddLocalAppearances({1, 2, 3});
    Deliver(Call(L"2002"));
    ASSERT_NE(nullptr, telecommuter);
    ASSERT_NE(nullptr, telecommuter->call);
    Control::CCallSession* ringing = AddCall(CSessionState::IncomingRinging, kCallLine, 2);

    // The remote phone still rings: the call waits for it, nothing is answered.
    telecommuter->call->SetState(CSessionState::Ringing);
    telecommuter->callState = 0;
    Deliver(*Order<Msg::CSignalControlAnswerCallEvent>());
    EXPECT_TRUE(ringing->IsWaitingForTelecommuter());
    EXPECT_FALSE(signal.Called("AnswerCallSession"));
    EXPECT_EQ(std::vector<std::string>{"notify 200 OK"}, Answers());

    // The remote phone is connected and another call is active: that call is
    // held first and the answer waits in the telecommuter session.
    telecommuter->call->SetState(CSessionState::Active);
    telecommuter->callState = 4;
    AddCall(CSessionState::Active, kSecondLine, 3);
    signal.notifications.clear();
    signal.acceptedControlLines.clear();
    Deliver(*Order<Msg::CSignalControlAnswerCallEvent>());
    EXPECT_TRUE(Accepted());
    EXPECT_TRUE(telecommuter->waitingForHold);
    EXPECT_EQ(2, telecommuter->pendingOperation);
    EXPECT_EQ(ringing->GetSessionId(), telecommuter->answerThroughControlId);
    ASSERT_EQ(1u, signal.holds.size());
    EXPECT_EQ(8, signal.holds[0].holdReason);
    EXPECT_EQ(std::vector<std::string>{"notify 200 OK"}, Answers());
}

TEST_F(CallControlTest, AFailedTelecommuterResumeIsUndoneAndReported)
{
    Set(Config::Param::LoginMode, L"3");
    AddLocalAppearances({1, 2});
    Deliver(Call(L"2002"));
    ASSERT_NE(nullptr, telecommuter);
    ASSERT_NE(nullptr, telecommuter->call);
    telecommuter->call->SetState(CSessionState::Active);
    telecommuter->callState = 4;
    AddCall(CSessionState::Held, kCallLine, 2);

    // Every other call is held, but the call has no linked session to resume.
    auto order = Order<Msg::CSignalControlResumeCallEvent>();
    order->referToHeaders = L"x-a=1&";
    Deliver(*order);
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(std::vector<std::string>{"notify 403 Call cannot be resumed"}, Answers());
    EXPECT_EQ(0, telecommuter->unholdMode);
    EXPECT_FALSE(telecommuter->waitingForHold);
    EXPECT_EQ(0, telecommuter->pendingOperation);
    EXPECT_EQ(-1, telecommuter->ctiUnholdId);
    EXPECT_FALSE(signal.Called("CallUnhold"));
}

TEST_F(CallControlTest, CompleteTransferTransfersWithConsultationAndAFailureIsNotified)
{
    Set(Config::Param::UseNoHoldTransferType, L"1");
    Control::CCallSession* transferee = AddCall(CSessionState::Held, kCallLine);
    AddCall(CSessionState::Active, kSecondLine, 2);
    Deliver(*CompleteTransfer(kCallLine, kSecondLine)());
    EXPECT_TRUE(Accepted());
    EXPECT_TRUE(signal.Called("AttendedTransfer"));
    EXPECT_TRUE(Answers().empty()) << "the outcome comes with the transfer";
    EXPECT_TRUE(transferee->IsOutOfDialogTransferPending());
    EXPECT_EQ(kReferLine, transferee->GetPendingControlRequestId());

    // A transfer that cannot start: the accepted REFER gets a notification,
    // never a second final answer.
    transferee->SetState(CSessionState::Held);
    transferee->SetOutOfDialogTransferPending(false);
    signal.answers["AttendedTransfer"] = -1;
    signal.acceptedControlLines.clear();
    Deliver(*CompleteTransfer(kCallLine, kSecondLine)());
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(std::vector<std::string>{"notify 403 CompleteXfer Failure"}, Answers());
    EXPECT_FALSE(transferee->IsOutOfDialogTransferPending());
    EXPECT_EQ(-1, transferee->GetPendingControlRequestId());
}

TEST_F(CallControlTest, ACompleteTransferThatHoldsTheTargetFirstKeepsTheTransferOnTheTarget)
{
    Set(Config::Param::UseNoHoldTransferType, L"0");
    Control::CCallSession* transferee = AddCall(CSessionState::Held, kCallLine);
    Control::CCallSession* target = AddCall(CSessionState::Active, kSecondLine, 2);
    Deliver(*CompleteTransfer(kCallLine, kSecondLine)());

    EXPECT_TRUE(Accepted());
    EXPECT_TRUE(Answers().empty());
    EXPECT_FALSE(signal.Called("AttendedTransfer"));
    ASSERT_EQ(1u, signal.holds.size());
    std::unique_ptr<Msg::CBaseMessage> kept = target->DequeuePendingRequest();
    const auto* transfer = dynamic_cast<const Msg::CTransferSessionRequest*>(kept.get());
    ASSERT_NE(nullptr, transfer);
    EXPECT_EQ(transferee->GetSessionId(), transfer->connectionId);
    EXPECT_EQ(target->GetSessionId(), transfer->transferTargetConnectionId.Get());
    EXPECT_TRUE(transfer->consult.Get());
}

TEST_F(CallControlTest, ASingleStepConferenceJoinsTheNamedDialogOnANewCallThatObservesTheReferLine)
{
    const struct {
        const wchar_t* srtp;
        int32_t transport;
        const char* requestUri;
    } cases[] = {
        {L"0", 2, "sip:conf@10.0.0.5:5061;transport=tls"},
        {L"1", 1, "sip:conf@10.0.0.5:5061;transport=tls"},
        {L"1", 2, "sips:conf@10.0.0.5:5061;transport=tls"},
    };
    Set(Config::Param::MediaEncryptionParameters, L"1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requestUri);
        Set(Config::Param::EnableSRTP, c.srtp);
        signal.answers["GetTransportType"] = c.transport;
        signal.joins.clear();
        signal.acceptedControlLines.clear();
        auto order = std::make_unique<Msg::CSignalControlSSConferenceEvent>();
        order->lineNumber = kReferLine;
        order->remoteAddress = L"sip:conf@10.0.0.5:5061;transport=tls";
        order->lineAppearanceId = 2;
        order->targetCallID = L"call-7";
        order->targetLocalTag = L"tag-a";
        order->targetRemoteTag = L"tag-b";
        order->referToHeaders = L"x-conf=1&";
        Deliver(*order);

        EXPECT_TRUE(Accepted());
        EXPECT_TRUE(Answers().empty());
        ASSERT_EQ(1u, signal.joins.size());
        const auto& join = signal.joins[0];
        EXPECT_EQ(c.requestUri, Narrow(join.requestUri));
        EXPECT_EQ("call-7", Narrow(join.callId));
        EXPECT_EQ("tag-a", Narrow(join.fromTag));
        EXPECT_EQ("tag-b", Narrow(join.toTag));
        EXPECT_EQ(2, join.lineAppearanceId);
        EXPECT_EQ("x-conf=1&", Narrow(join.headers));
        auto* call = sessions.FindSessionByLine(join.line);
        ASSERT_NE(nullptr, call);
        EXPECT_EQ("single-step-conference", Narrow(call->GetProperty(L"sipJoinType", L"")));
        EXPECT_TRUE(signal.Called("SetSessionObserver"));
        manager->EndSession(call->GetSessionId());
    }
}

TEST_F(CallControlTest, ASingleStepConferenceWhoseJoinCannotStartIsNotifiedAfterTheAcceptance)
{
    auto order = std::make_unique<Msg::CSignalControlSSConferenceEvent>();
    order->lineNumber = kReferLine;
    order->remoteAddress = L"sip:conf@corp.test";
    order->targetCallID = L"call-7";
    Deliver(*order); // no line appearance: the join refuses to start
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(std::vector<std::string>{"notify 403 Failed to join call"}, Answers());
    EXPECT_FALSE(signal.Called("JoinCallSession"));
}

} // namespace CallControlTesting
