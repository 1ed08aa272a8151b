// Transfers, redirection and screening in the session manager: the user's
// unattended and attended transfers (hold first, then the kept request comes
// again), their outcome from the call or from the 8,000 ms timer, the
// outcome of transfers remote call control started, and the new legs that
// a redirect, a screening or a far-end transfer request starts.
#include "manager/session/CallSession.h"
#include "manager/session/tests/SessionManagerFixture.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/SignalEvents.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

using Control::CCallSession;

// Records the target of each unattended transfer of the calls using it.
class CTransferSignalInterface : public CFakeSignalInterface {
public:
    // Targets pile up in call order until a test clears them, so a loop that checks for exactly
    // one target has to empty the vector in each round.
    std::vector<Utils::CStringW> unattendedTargets;

    int32_t UnattendedTransfer(int32_t line, const CStringW& target) override
    {
        // Recorded before the base class answers, so a transfer that is refused still leaves its
        // target here.
        unattendedTargets.push_back(target);
        return CFakeSignalInterface::UnattendedTransfer(line, target);
    }
};

// Two signal fakes are in play. Calls made by AddTransferCall send their transfer operations to
// transferSignal, while what the manager itself sends, such as NotifyController, lands in the
// fixture's signal. A check on the wrong one sees nothing.
class TransferTest : public SessionManagerFixture {
protected:
    void SetUp() override
    {
        SessionManagerFixture::SetUp();
        SetSessionConfigText(Config::Param::SipDomain, L"corp.test");
        m_replays.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_CALL}));
        GetMessageManager()->AddMessageListener(&m_replays);
    }
    void TearDown() override
    {
        // The message manager was given a pointer to a member of this test, so the listener has to
        // come off before the test object goes away.
        GetMessageManager()->RemoveMessageListener(&m_replays);
        // Some tests change these two settings. Putting them back here keeps a hold-first or
        // transfer-mode choice from leaking into the next test, even when an assertion ended the
        // test early.
        SetSessionConfigText(Config::Param::UseNoHoldTransferType, L"1");
        SetSessionConfigText(Config::Param::CallTransferMode, L"0");
        SessionManagerFixture::TearDown();
    }

    // A call whose transfer operations go through the recording interface.
    CCallSession* AddTransferCall(int32_t state, int32_t line, int32_t lineAppearanceId)
    {
        CCallSession* call = AddCall(state, line, lineAppearanceId);
        call->SetSignalInterface(&transferSignal);
        return call;
    }

    // Builds either kind of transfer. A target text asks for an unattended transfer, a connection
    // id for an attended one. A null target or a negative id leaves its field unset, which differs
    // from setting it to a blank value; with both left out the request has no target at all.
    Msg::CTransferSessionRequest TransferRequest(int32_t connectionId, const wchar_t* target, int32_t targetId = -1)
    {
        auto request = Request<Msg::CTransferSessionRequest>();
        request.connectionId = connectionId;
        if (target)
            request.transferTarget.Set(target);
        if (targetId >= 0)
            request.transferTargetConnectionId.Set(targetId);
        return request;
    }

    // Pairs of connection id and status, in the order posted. Reading does not use them up: they
    // accumulate until TakeAll, so a second look that still finds one answer proves that none was
    // added in between.
    std::vector<std::pair<int32_t, unsigned>> Answers()
    {
        std::vector<std::pair<int32_t, unsigned>> answers;
        for (const auto& response : Posted<Msg::CTransferSessionResponse>())
            answers.emplace_back(response->connectionId, response->statusCode);
        return answers;
    }

    // Delivers again the transfer requests the manager sent out anew. (The
    // fixture's listener sent them first, and a broadcast never returns to
    // its sender: another listener reads them.)
    void ReplayKeptRequests()
    {
        // The loop runs over a copy because delivering a request can make the manager send it out
        // once more, which adds to the listener's messages during the loop.
        const std::vector<Msg::MessagePtr> sent = m_replays.Messages();
        // Cleared before delivery, not after: a request that is sent again while this one is
        // handled must stay recorded for the next replay. The hold-first test needs this, as its
        // request goes round twice.
        m_replays.Clear();
        for (const Msg::MessagePtr& message : sent)
            if (auto request = std::dynamic_pointer_cast<Msg::CTransferSessionRequest>(message))
                Deliver(*request);
    }

    // The hold of the call went through.
    void CompleteHold(CCallSession* call)
    {
        // The state has to be Held before the request comes back. A replayed request that found
        // the call still active would start another hold instead of the transfer.
        call->SetState(CSessionState::Held);
        manager->SessionHeld(call);
    }

    // Looks at the posted events, not at the call list. The two can disagree: after a screening or
    // a far-end unattended transfer the old call has its ended event and yet stays listed.
    bool Ended(int32_t sessionId)
    {
        for (const auto& ended : Posted<Msg::CSessionEndedEvent>())
            if (ended->connectionId == sessionId)
                return true;
        return false;
    }

    // Stands for the far end's report on a transfer. The call is found by its line, so the number
    // must match the one given to AddTransferCall.
    Msg::CSignalReferNotificationEvent Notify(int32_t line, int32_t code, const wchar_t* state)
    {
        Msg::CSignalReferNotificationEvent notify;
        notify.lineNumber = line;
        notify.responseCode = code;
        notify.state = state;
        return notify;
    }

    // Null means that the call has left the list. Tests use this before touching a call pointer
    // again, since a call off the list may already be gone.
    CCallSession* ListedCall(int32_t sessionId)
    {
        return dynamic_cast<CCallSession*>(sessions.FindCallSession(sessionId));
    }

    // The call on the line that is not `other`.
    CCallSession* NewLeg(const CCallSession* other)
    {
        // Takes the first entry that differs from `other`, so it identifies the leg only while at
        // most one further call exists. With nullptr it returns the first call in the list, which
        // suits tests where the old call has been removed.
        for (Control::CCallSessionBase* entry : sessions.GetCallSessions())
            if (entry != other)
                return dynamic_cast<CCallSession*>(entry);
        return nullptr;
    }

    // Shared by the calls of AddTransferCall, so its scripted answers and its records cover all of
    // them together.
    CTransferSignalInterface transferSignal;

private:
    bustest::CRecordingListener m_replays;
};

// ----- the user's transfers -----

TEST_F(TransferTest, UnattendedTransferOfAnActiveCallHoldsItFirstAndCompletesOnTheNotification)
{
    CCallSession* call = AddTransferCall(CSessionState::Active, 21, 1);
    const int32_t callId = call->GetSessionId();

    Deliver(TransferRequest(callId, L" \t2003 "));
    // An active call is put on hold before anything is sent. Until the hold is through, the user
    // gets no answer and no target reaches the signal interface.
    EXPECT_EQ(call->GetStateId(), CSessionState::Holding);
    EXPECT_TRUE(Answers().empty());
    EXPECT_TRUE(transferSignal.unattendedTargets.empty());

    CompleteHold(call);
    ReplayKeptRequests();
    ASSERT_EQ(transferSignal.unattendedTargets.size(), 1u);
    EXPECT_EQ(transferSignal.unattendedTargets[0], Utils::CStringW(L"2003@corp.test"));
    EXPECT_EQ(call->GetStateId(), CSessionState::Transferring);
    EXPECT_TRUE(Answers().empty());
    // Sending the transfer does not settle it. The request stays pending until the far end
    // reports, because the answer needs its connection id and must be given once.
    EXPECT_EQ(pending.size(), 1u);

    // The far end reports the transfer through: the user learns it once.
    manager->DispatchSignalingEvent(Notify(21, 200, L"terminated"));
    EXPECT_EQ(Answers(), (std::vector<std::pair<int32_t, unsigned>>{{callId, 0}}));
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(ListedCall(callId), nullptr);
    EXPECT_TRUE(Ended(callId));
}

// Each row but the last ends in an immediate answer and leaves nothing pending. The last row is
// the counterpart: the same request on a held call is sent and waits for its outcome.
TEST_F(TransferTest, TransferRequestsAnsweredAtOnce)
{
    struct CCase {
        const char* name;
        bool started;
        bool audioAvailable;
        bool knownCall;
        const wchar_t* target;
        int32_t transferResult; // the signal interface's answer to the REFER
        unsigned expected;      // the answer; 99: none, the request waits
    };
    const CCase cases[] = {
        {"not started", false, true, true, L"2003", 0, 21},
        {"hands-free device unusable", true, false, true, L"2003", 0, 515},
        {"blank target", true, true, true, L" \r\n ", 0, 1},
        {"no target at all", true, true, true, nullptr, 0, 1},
        {"unknown call", true, true, false, L"2003", 0, 1},
        {"REFER refused", true, true, true, L"2003", 7, 1},
        {"held call: transferred at once", true, true, true, L"2003", 0, 99},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        TakeAll();
        pending.clear();
        // A held call skips the hold step, so one delivery is enough to reach the signal interface
        // and its scripted result.
        CCallSession* call = AddTransferCall(CSessionState::Held, 21, 1);
        if (!c.started)
            manager->Stop(false);
        media.audio->available = c.audioAvailable;
        // Set in each round, also when it is 0. The refused row scripts 7, and without the reset
        // the row after it would be refused too.
        transferSignal.answers["UnattendedTransfer"] = c.transferResult;

        // 999 serves as an id that no call in the list has. The real call still exists in that
        // row, so the answer 1 comes from the lookup and not from an empty list.
        Deliver(TransferRequest(c.knownCall ? call->GetSessionId() : 999, c.target));
        const auto answers = Answers();
        if (c.expected == 99) {
            EXPECT_TRUE(answers.empty());
            EXPECT_EQ(pending.size(), 1u);
            EXPECT_EQ(call->GetStateId(), CSessionState::Transferring);
        } else {
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0].second, c.expected);
            EXPECT_TRUE(pending.empty());
        }
        media.audio->available = true;
        if (!c.started)
            manager->Start(false);
        // Passing true takes the call off the list. That has to happen before the delete, or the
        // list would keep a dangling pointer into the next round.
        sessions.FindCallSession(call->GetSessionId(), true);
        delete call;
    }
}

TEST_F(TransferTest, AnUnattendedTargetGoesThroughTheDialingRulesOnlyWhenTheRequestAsks)
{
    CFakeDialingRules rules;
    rules.rules[L"2003"] = L"912125552003";
    rules.rules[L"2004"] = L"";
    // The manager gets a pointer to a local object. The hook must be set before BuildManager,
    // which uses it to fill in the ports, and the manager must be gone before the rules are.
    extendPorts = [&rules](Control::CSessionManagerPorts& ports) { ports.dialingRules = &rules; };
    BuildManager();
    ASSERT_TRUE(InitializeManager());
    manager->Start(false);

    struct CCase {
        const wchar_t* target;
        bool applyRules;
        const wchar_t* referredTo; // none: answered 1, nothing sent
    };
    const CCase cases[] = {
        {L"2003", false, L"2003@corp.test"},
        {L"2003", true, L"912125552003@corp.test"},
        {L"2004", true, nullptr},
    };
    for (const CCase& c : cases) {
        // The rows have no names, so the trace shows the row's index, 0 to 2.
        SCOPED_TRACE(&c - cases);
        TakeAll();
        pending.clear();
        transferSignal.unattendedTargets.clear();
        CCallSession* call = AddTransferCall(CSessionState::Held, 21, 1);
        auto request = TransferRequest(call->GetSessionId(), c.target);
        // Without rules the field stays unset instead of being set to false, so the first row also
        // covers a request that says nothing about dialing rules.
        if (c.applyRules)
            request.applyDialingRules.Set(true);
        Deliver(request);
        if (c.referredTo) {
            ASSERT_EQ(transferSignal.unattendedTargets.size(), 1u);
            EXPECT_EQ(transferSignal.unattendedTargets[0], Utils::CStringW(c.referredTo));
        } else {
            EXPECT_TRUE(transferSignal.unattendedTargets.empty());
            EXPECT_EQ(Answers(), (std::vector<std::pair<int32_t, unsigned>>{{call->GetSessionId(), 1}}));
        }
        sessions.FindCallSession(call->GetSessionId(), true);
        delete call;
    }
    // Three rows ran but two asked for the rules. A count of 2 shows that the first row sent 2003
    // without consulting them at all.
    EXPECT_EQ(rules.asked.size(), 2u);
    // Destroyed here because the rules are a local of this test and would otherwise go first,
    // leaving the manager with a dangling pointer.
    manager.reset();
}

TEST_F(TransferTest, AttendedTransferTimesOutAfterEightSecondsWithStatusSix)
{
    CCallSession* call = AddTransferCall(CSessionState::Active, 21, 1);
    CCallSession* target = AddTransferCall(CSessionState::Active, 22, 2);
    const int32_t callId = call->GetSessionId();
    const int32_t targetId = target->GetSessionId();

    // With the no-hold transfer type in force both calls may still be active: the attended
    // transfer is sent at once, and the call goes straight to Transferring.
    Deliver(TransferRequest(callId, nullptr, targetId));
    EXPECT_TRUE(transferSignal.Called("AttendedTransfer"));
    EXPECT_EQ(call->GetStateId(), CSessionState::Transferring);
    EXPECT_TRUE(Answers().empty());

    // The two steps bracket the timeout: nothing after 79 steps, the answer by step 81. With steps
    // of 100 ms that is 7,900 ms and 8,100 ms around the 8,000 ms timer.
    Step(79);
    EXPECT_TRUE(Answers().empty());
    Step(2);
    EXPECT_EQ(Answers(), (std::vector<std::pair<int32_t, unsigned>>{{callId, 6}}));
    EXPECT_TRUE(pending.empty());
    // The target call is ended; the transferred call is back on hold.
    EXPECT_EQ(ListedCall(targetId), nullptr);
    EXPECT_TRUE(Ended(targetId));
    // An assertion that stops the test, because the next line reads the call and may do so only if
    // the manager kept it.
    ASSERT_EQ(ListedCall(callId), call);
    EXPECT_EQ(call->GetStateId(), CSessionState::Held);
}

TEST_F(TransferTest, AttendedTransferOutcomeStopsTheTimer)
{
    CCallSession* call = AddTransferCall(CSessionState::Active, 21, 1);
    const int32_t targetId = AddTransferCall(CSessionState::Active, 22, 2)->GetSessionId();
    const int32_t callId = call->GetSessionId();
    Deliver(TransferRequest(callId, nullptr, targetId));

    manager->DispatchSignalingEvent(Notify(21, 200, L"terminated"));
    EXPECT_EQ(Answers(), (std::vector<std::pair<int32_t, unsigned>>{{callId, 0}}));
    // Runs well past the point where the timeout test gets its status 6. A timer left running
    // would show up as a second answer.
    Step(90);
    EXPECT_EQ(Answers().size(), 1u);
    // A target that answered stays: the far ends now talk to each other
    // through it only when it was still ringing.
    EXPECT_NE(ListedCall(targetId), nullptr);
}

TEST_F(TransferTest, TransferWithHoldFirstHoldsEachCallInTurn)
{
    // Switches off the no-hold type, so both calls must be held before the transfer may go on.
    // TearDown restores the setting.
    SetSessionConfigText(Config::Param::UseNoHoldTransferType, L"0");
    CCallSession* call = AddTransferCall(CSessionState::Active, 21, 1);
    CCallSession* target = AddTransferCall(CSessionState::Active, 22, 2);
    const int32_t callId = call->GetSessionId();

    Deliver(TransferRequest(callId, nullptr, target->GetSessionId()));
    EXPECT_EQ(call->GetStateId(), CSessionState::Holding);
    // One hold at a time: the target is left active until the first call's hold is through and the
    // request has come back.
    EXPECT_EQ(target->GetStateId(), CSessionState::Active);
    // An attended request is answered 3 while the hold runs and still goes on afterwards. The
    // unattended transfer of an active call gives no answer at this stage.
    EXPECT_EQ(Answers(), (std::vector<std::pair<int32_t, unsigned>>{{callId, 3}}));

    // The call whose hold runs keeps the request and sends it again.
    CompleteHold(call);
    ReplayKeptRequests();
    // The replayed request finds the first call held, moves on to the target and starts its hold.
    // Nothing is transferred yet, since the second hold is still running.
    EXPECT_EQ(target->GetStateId(), CSessionState::Holding);
    EXPECT_FALSE(transferSignal.Called("AttendedTransfer"));

    // Both held: outside the Qelto environment a held target is no longer
    // an attended one; the call goes to its address and the target ends.
    const int32_t targetId = target->GetSessionId();
    CompleteHold(target);
    ReplayKeptRequests();
    EXPECT_FALSE(transferSignal.Called("AttendedTransfer"));
    ASSERT_EQ(transferSignal.unattendedTargets.size(), 1u);
    // The target's own address goes out as it stands, with its scheme. No domain is added, unlike
    // a dialed number such as 2003.
    EXPECT_EQ(transferSignal.unattendedTargets[0], Utils::CStringW(L"sip:2002@corp.test"));
    EXPECT_EQ(ListedCall(targetId), nullptr);
    EXPECT_EQ(call->GetStateId(), CSessionState::Transferring);
    EXPECT_EQ(pending.size(), 1u);
}

TEST_F(TransferTest, TransferToARingingTargetEndsTheTargetOnSuccess)
{
    // The argument of Start selects the environment, so the manager the fixture started has to be
    // stopped and started again.
    manager->Stop(false);
    manager->Start(true); // inside the Qelto environment a ringing call is a target
    CCallSession* call = AddTransferCall(CSessionState::Active, 21, 1);
    CCallSession* target = AddTransferCall(CSessionState::Ringing, 22, 2);
    const int32_t targetId = target->GetSessionId();

    Deliver(TransferRequest(call->GetSessionId(), nullptr, targetId));
    // The state marks the target as one that had not answered when the transfer began. Such a
    // target is ended on success, while one that had answered stays.
    EXPECT_EQ(target->GetStateId(), CSessionState::TransferredToWhileRinging);

    manager->SessionTransferred(call, 202);
    EXPECT_EQ(ListedCall(targetId), nullptr);
    EXPECT_TRUE(Ended(targetId));
    EXPECT_EQ(ListedCall(call->GetSessionId()), nullptr);
}

// Sets up the moment just before the outcome by hand, without the hold and the sending, and then
// reports a status. The rows vary three things: the status, whether a user request waits, and the
// transfer mode.
TEST_F(TransferTest, SessionTransferredSuccessSetAndCleanUp)
{
    struct CCase {
        const char* name;
        int32_t status;
        bool withRequest;
        const wchar_t* transferMode;
        // 99 means that no answer is expected, which is the case when no user request was waiting.
        unsigned answer;
        bool callRemains;
        bool targetRemains;
    };
    const CCase cases[] = {
        {"180 counts as success", 180, true, L"0", 0, false, true},
        {"200", 200, true, L"0", 0, false, true},
        {"202", 202, true, L"0", 0, false, true},
        {"486 keeps the target", 486, true, L"0", 1, true, true},
        {"486 with transfer mode 1 ends the target", 486, true, L"1", 1, true, false},
        {"no request, success", 200, false, L"0", 99, false, true},
        // A failed transfer leaves the call up, held: it stays listed.
        {"no request, failure", 603, false, L"0", 99, true, true},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        TakeAll();
        pending.clear();
        SetSessionConfigText(Config::Param::CallTransferMode, c.transferMode);
        CCallSession* call = AddTransferCall(CSessionState::Transferring, 21, 1);
        const int32_t callId = call->GetSessionId();
        const int32_t targetId = AddTransferCall(CSessionState::Held, 22, 2)->GetSessionId();
        // In the full path the manager queues the request itself. Here the test does so, and
        // leaving it out gives the rows in which nobody is to be answered.
        if (c.withRequest)
            manager->QueuePendingRequest(TransferRequest(callId, nullptr, targetId));

        manager->SessionTransferred(call, c.status);
        const auto answers = Answers();
        if (c.answer == 99) {
            EXPECT_TRUE(answers.empty());
        } else {
            EXPECT_EQ(answers, (std::vector<std::pair<int32_t, unsigned>>{{callId, c.answer}}));
        }
        EXPECT_EQ(ListedCall(callId) != nullptr, c.callRemains);
        // The ended event and the removal from the list go together for the transferred call: 200
        // gives both, 486 gives neither.
        EXPECT_EQ(Ended(callId), !c.callRemains);
        EXPECT_EQ(ListedCall(targetId) != nullptr, c.targetRemains);
        // Which of the two calls is left depends on the row. An id that is no longer listed yields
        // null, and deleting null does nothing.
        for (int32_t id : {callId, targetId})
            delete sessions.FindCallSession(id, true);
        Deliver(Msg::CCallStateIdleEvent()); // ends the dispatch: disposed calls go
    }
}

TEST_F(TransferTest, ARemoteControlledTransferReportsToTheController)
{
    struct CCase {
        int32_t status;
        int32_t statusCode;
        bool callRemains;
    };
    // The 180 row differs from a user's transfer. There 180 counts as success and is answered 0;
    // here it gives status 1 and the call stays, and 200 is the row that succeeds.
    for (const CCase& c : {CCase{200, 0, false}, CCase{180, 1, true}, CCase{486, 1, true}}) {
        SCOPED_TRACE(c.status);
        TakeAll();
        // Both fakes keep their call records across rounds. Without clearing them,
        // NotifyController from the first row would satisfy the check in the later ones.
        transferSignal.calls.clear();
        signal.calls.clear();
        CCallSession* call = AddTransferCall(CSessionState::Transferring, 21, 1);
        const int32_t callId = call->GetSessionId();
        // These two marks make the transfer a remote-controlled one: the flag says that a
        // controller waits, and the id says for which of its requests. No user request is queued,
        // so the outcome goes out as a status event.
        call->SetOutOfDialogTransferPending(true);
        call->SetPendingControlRequestId(7);

        manager->SessionTransferred(call, c.status);
        EXPECT_TRUE(signal.Called("NotifyController"));
        const auto status = Posted<Msg::CTransferSessionStatusEvent>();
        ASSERT_EQ(status.size(), 1u);
        EXPECT_EQ(status[0]->connectionId, callId);
        EXPECT_EQ(status[0]->statusCode, c.statusCode);
        EXPECT_EQ(ListedCall(callId) != nullptr, c.callRemains);
        // The call may be read only when it stayed. After a failure it is back on hold with both
        // marks cleared, and -1 means that no control request is open.
        if (c.callRemains) {
            EXPECT_EQ(call->GetStateId(), CSessionState::Held);
            EXPECT_FALSE(call->IsOutOfDialogTransferPending());
            EXPECT_EQ(call->GetPendingControlRequestId(), -1);
            delete sessions.FindCallSession(callId, true);
        }
    }
}

TEST_F(TransferTest, ATimedOutRemoteControlledTransferReturnsTheCallToHeld)
{
    CCallSession* call = AddTransferCall(CSessionState::Transferring, 21, 1);
    const int32_t callId = call->GetSessionId();
    // The timer message is built by hand, so no time has to pass and the same message can be
    // delivered twice under different conditions.
    Msg::CTimerMessage fired;
    fired.Init(Control::CSessionManager::TIMER_ATTENDED_TRANSFER, timers.ListenerId(), 8000,
               L"ATTENDED TRANSFER TIMEOUT", kManagerId);
    // The client id carries the session id, which is how the manager gets from the timer back to
    // the call.
    fired.clientId = static_cast<unsigned>(callId);

    // Neither a user request nor a controller waits: nothing happens.
    Deliver(fired);
    EXPECT_TRUE(Posted<Msg::CTransferSessionStatusEvent>().empty());
    EXPECT_EQ(call->GetStateId(), CSessionState::Transferring);

    // The call and the message are the same as before; these marks alone turn the ignored timeout
    // into one that is reported.
    call->SetOutOfDialogTransferPending(true);
    call->SetPendingControlRequestId(7);
    Deliver(fired);
    const auto status = Posted<Msg::CTransferSessionStatusEvent>();
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0]->connectionId, callId);
    // The controller gets the same status 6 that a user's timed-out attended transfer is answered
    // with.
    EXPECT_EQ(status[0]->statusCode, 6);
    EXPECT_TRUE(signal.Called("NotifyController"));
    EXPECT_EQ(call->GetPendingControlRequestId(), -1);
    EXPECT_FALSE(call->IsOutOfDialogTransferPending());
    EXPECT_EQ(call->GetStateId(), CSessionState::Held);
    EXPECT_EQ(ListedCall(callId), call);
}

// ----- redirection and screening -----

TEST_F(TransferTest, RedirectReplacesTheCallWithALegToTheNewTarget)
{
    CCallSession* old = AddCall(CSessionState::Ringing, 21, 4);
    old->SetLocalURL(L"sip:alice@corp.test");
    const int32_t oldId = old->GetSessionId();

    Msg::CSignalRemoteRedirectEvent redirect;
    redirect.lineNumber = 21;
    redirect.redirectURL = L"sip:3003@corp.test;user=phone";
    manager->DispatchSignalingEvent(redirect);

    const auto delivered = Posted<Msg::CDeliveredEvent>();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0]->connectionId, oldId);
    EXPECT_TRUE(Ended(oldId));
    EXPECT_EQ(ListedCall(oldId), nullptr);
    // The old call has gone and the leg has taken its place, so one call remains and
    // NewLeg(nullptr) can only return the leg.
    ASSERT_EQ(sessions.GetCallSessions().size(), 1u);
    CCallSession* leg = NewLeg(nullptr);
    EXPECT_EQ(leg->GetDestinationURL(), Utils::CStringW(L"3003@corp.test"));
    EXPECT_EQ(leg->GetLineAppearanceId(), 4);
    EXPECT_EQ(leg->GetProperty(L"sipRedirectType", L""), Utils::CStringW(L"Redirect"));
    EXPECT_TRUE(signal.Called("AcceptRedirect"));

    // A redirected leg redirected again is not delivered a second time.
    leg->SetUALineId(23);
    redirect.lineNumber = 23;
    manager->DispatchSignalingEvent(redirect);
    // Events accumulate, so the 1 is the delivery of the first redirect. A second delivery would
    // make it 2.
    EXPECT_EQ(Posted<Msg::CDeliveredEvent>().size(), 1u);
}

TEST_F(TransferTest, ScreeningStartsALegButKeepsTheOldCall)
{
    CCallSession* old = AddCall(CSessionState::Ringing, 21, 4);
    const int32_t oldId = old->GetSessionId();
    Msg::CSignalCallManagementScreeningEvent screening;
    screening.lineNumber = 21;
    screening.screeningURL = L"sip:screen@corp.test";

    manager->DispatchSignalingEvent(screening);
    EXPECT_TRUE(signal.Called("AcceptCallManagementScreening"));
    EXPECT_TRUE(Ended(oldId));
    // In contrast to a redirect, the old call remains in the list beside the new leg although its
    // ended event has been posted.
    EXPECT_EQ(ListedCall(oldId), old);
    ASSERT_EQ(sessions.GetCallSessions().size(), 2u);
    EXPECT_FALSE(NewLeg(old)->HasProperty(L"sipRedirectType"));
    EXPECT_TRUE(Posted<Msg::CDeliveredEvent>().empty());

    // Inside the Qelto environment the call server screens: ignored.
    manager->Stop(false);
    manager->Start(true);
    // The first screening already recorded the operation, so the record must be emptied for the
    // check below to speak for the second one.
    signal.calls.clear();
    manager->DispatchSignalingEvent(screening);
    EXPECT_FALSE(signal.Called("AcceptCallManagementScreening"));
    EXPECT_EQ(sessions.GetCallSessions().size(), 2u);
}

TEST_F(TransferTest, ALegThatCannotStartIsDroppedAndTheOldCallStays)
{
    CCallSession* old = AddCall(CSessionState::Ringing, 21, 4);
    // A result of -1 makes the manager's attempt to start the leg fail.
    signal.answers["AcceptRedirect"] = -1;
    signal.answers["AcceptCallManagementScreening"] = -1;
    Msg::CSignalRemoteRedirectEvent redirect;
    redirect.lineNumber = 21;
    redirect.redirectURL = L"sip:3003@corp.test";
    manager->DispatchSignalingEvent(redirect);
    Msg::CSignalCallManagementScreeningEvent screening;
    screening.lineNumber = 21;
    screening.screeningURL = L"sip:screen@corp.test";
    manager->DispatchSignalingEvent(screening);

    EXPECT_EQ(sessions.GetCallSessions().size(), 1u);
    EXPECT_EQ(ListedCall(old->GetSessionId()), old);
    EXPECT_FALSE(Ended(old->GetSessionId()));
}

// ----- transfers the far end asks for -----

TEST_F(TransferTest, FarEndUnattendedTransferOfAHeldCallStartsTheNewLegHolding)
{
    CCallSession* transferor = AddCall(CSessionState::Held, 21, 3);
    Utils::CAudioConnection audio;
    // The two directions get different states on purpose. A leg that swapped them or started from
    // one common value would fail the checks at the end.
    audio.state.txState = Utils::MEDIA_STATE_MUTED;
    audio.state.rxState = Utils::MEDIA_STATE_ACTIVE;
    transferor->GetMediaSession().AddConnection(audio);
    const int32_t transferorId = transferor->GetSessionId();

    Msg::CSignalInboundUnattendedXferRequestEvent request;
    request.lineNumber = 21;
    request.referto.url = L"sip:4004@corp.test";
    request.referto.displayText = L"Carol";
    manager->DispatchSignalingEvent(request);

    EXPECT_TRUE(signal.Called("AcceptUnattendedTransfer"));
    EXPECT_TRUE(Ended(transferorId));
    ASSERT_EQ(ListedCall(transferorId), transferor);
    CCallSession* leg = NewLeg(transferor);
    ASSERT_NE(leg, nullptr);
    // The leg takes over the hold as well: the transferor was held, so the new leg starts in
    // Holding.
    EXPECT_EQ(leg->GetStateId(), CSessionState::Holding);
    EXPECT_EQ(leg->GetDestinationURL(), Utils::CStringW(L"4004@corp.test"));
    EXPECT_EQ(leg->GetLineAppearanceId(), 3);
    EXPECT_EQ(leg->GetProperty(L"sipTransferType", L""), Utils::CStringW(L"Transfer"));
    const Utils::CBaseMediaConnection* legAudio = leg->GetAudioConnection();
    ASSERT_NE(legAudio, nullptr);
    EXPECT_EQ(legAudio->state.txState, Utils::MEDIA_STATE_MUTED);
    EXPECT_EQ(legAudio->state.rxState, Utils::MEDIA_STATE_ACTIVE);
}

TEST_F(TransferTest, FarEndAttendedTransferHandsTheTransferorToTheNewLeg)
{
    CCallSession* transferor = AddCall(CSessionState::Active, 21, 3);
    const int32_t transferorId = transferor->GetSessionId();
    Msg::CSignalInboundAttendedXferRequestEvent request;
    request.lineNumber = 21;
    request.referto.url = L"sip:4004@corp.test;user=phone";
    request.replacesData = L"abc;to-tag=1;from-tag=2";
    manager->DispatchSignalingEvent(request);

    EXPECT_TRUE(signal.Called("AcceptAttendedTransfer"));
    // The transferor leaves the list but is not gone: the leg now holds it, as the next checks
    // show. In the unattended case it stays listed instead.
    EXPECT_EQ(ListedCall(transferorId), nullptr);
    ASSERT_EQ(sessions.GetCallSessions().size(), 1u);
    CCallSession* leg = NewLeg(nullptr);
    EXPECT_EQ(leg->GetTransferorSession(), transferor);
    EXPECT_TRUE(leg->IsPartOfAttendedTransfer());
    ASSERT_NE(leg->GetTransferRequest(), nullptr);
    // The leg keeps the far end's request, and the type id shows that it is the attended one and
    // not the join variant, which uses the same accept operation.
    EXPECT_EQ(leg->GetTransferRequest()->typeId, Msg::eMSG_SIGNAL_INBOUND_ATTENDED_XFER_REQUEST_EVENT);
    EXPECT_EQ(leg->GetProperty(L"sipTransferType", L""), Utils::CStringW(L"Transfer"));
}

TEST_F(TransferTest, FarEndJoinRequestStartsALegWithoutALineAppearance)
{
    CCallSession* transferor = AddCall(CSessionState::Active, 21, 3);
    Msg::CSignalInboundAttendedXferJoinRequestEvent request;
    request.lineNumber = 21;
    request.referto.url = L"sip:4004@corp.test";
    request.joinData = L"abc;to-tag=1;from-tag=2";
    manager->DispatchSignalingEvent(request);

    EXPECT_TRUE(signal.Called("AcceptAttendedTransfer"));
    EXPECT_TRUE(Ended(transferor->GetSessionId()));
    CCallSession* leg = NewLeg(transferor);
    ASSERT_NE(leg, nullptr);
    // The transferor had appearance 3, but a joining leg does not inherit it. Redirected and
    // unattended legs do.
    EXPECT_EQ(leg->GetLineAppearanceId(), -1);
    EXPECT_TRUE(leg->IsPartOfAttendedTransfer());
    EXPECT_EQ(leg->GetProperty(L"sipTransferType", L""), Utils::CStringW(L"Transfer"));
}

TEST_F(TransferTest, NewTargetEventsNeedAStartedManagerAndACallOnTheLine)
{
    Msg::CSignalRemoteRedirectEvent redirect;
    redirect.redirectURL = L"sip:3003@corp.test";
    Msg::CSignalCallManagementScreeningEvent screening;
    screening.screeningURL = L"sip:3003@corp.test";
    Msg::CSignalInboundUnattendedXferRequestEvent unattended;
    Msg::CSignalInboundAttendedXferRequestEvent attended;
    Msg::CSignalInboundAttendedXferJoinRequestEvent join;
    // Pointers to the base type let one loop set the line and dispatch all five kinds, while the
    // type id still tells them apart.
    std::vector<Msg::CSignalLineEvent*> events{&redirect, &screening, &unattended, &attended, &join};
    for (Msg::CSignalLineEvent* event : events) {
        SCOPED_TRACE(event->typeId);
        unattended.referto.url = attended.referto.url = join.referto.url = L"sip:4004@corp.test";
        CCallSession* call = AddCall(CSessionState::Active, 21, 3);
        event->lineNumber = 22; // no call there
        manager->DispatchSignalingEvent(*event);
        // The second refusal: the line now has a call, but the manager is stopped. The checks run
        // after both attempts and cover them together.
        manager->Stop(false); // the call's line, but not started
        event->lineNumber = 21;
        manager->DispatchSignalingEvent(*event);
        manager->Start(false);

        EXPECT_EQ(sessions.GetCallSessions().size(), 1u);
        EXPECT_EQ(ListedCall(call->GetSessionId()), call);
        // Nothing is taken between rounds, so this also covers the rounds before.
        EXPECT_TRUE(Posted<Msg::CSessionEndedEvent>().empty());
        delete sessions.FindCallSession(call->GetSessionId(), true);
    }
}

TEST_F(TransferTest, AFarEndTransferThatCannotStartGivesTheTransferorItsMediaBack)
{
    struct CCase {
        const char* name;
        const char* operation;
        // The events have different types and fields, so each row brings its own function to build
        // and dispatch one.
        std::function<void(Control::CSessionManager&)> deliver;
    };
    const CCase cases[] = {
        {"unattended", "AcceptUnattendedTransfer",
         [](Control::CSessionManager& m) {
             Msg::CSignalInboundUnattendedXferRequestEvent e;
             e.lineNumber = 21;
             e.referto.url = L"sip:4004@corp.test";
             m.DispatchSignalingEvent(e);
         }},
        {"attended", "AcceptAttendedTransfer",
         [](Control::CSessionManager& m) {
             Msg::CSignalInboundAttendedXferRequestEvent e;
             e.lineNumber = 21;
             e.referto.url = L"sip:4004@corp.test";
             m.DispatchSignalingEvent(e);
         }},
        {"join", "AcceptAttendedTransfer",
         [](Control::CSessionManager& m) {
             Msg::CSignalInboundAttendedXferJoinRequestEvent e;
             e.lineNumber = 21;
             e.referto.url = L"sip:4004@corp.test";
             m.DispatchSignalingEvent(e);
         }},
    };
    // One transferor serves all three rows, so each failed transfer must leave it listed and
    // usable for the next.
    CCallSession* transferor = AddCall(CSessionState::Active, 21, 3);
    transferor->GetMediaSession().AddConnection(Utils::CAudioConnection());
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        TakeAll();
        // Cleared in each round so that every kind of transfer has to produce its own
        // CreateSession.
        media.calls.clear();
        signal.answers[c.operation] = -1;
        c.deliver(*manager);
        EXPECT_EQ(sessions.GetCallSessions().size(), 1u);
        EXPECT_EQ(ListedCall(transferor->GetSessionId()), transferor);
        EXPECT_FALSE(Ended(transferor->GetSessionId()));
        // The renewed media session is the sign that the transferor got its media back; without
        // this check a call could stay listed but have no media.
        EXPECT_NE(std::find(media.calls.begin(), media.calls.end(), "CreateSession"), media.calls.end());
    }
}

} // namespace
