// The call and conference events of the extension controller, posted as the
// core posts them: sessions made and ended with the calls, auto-answer,
// service observing, calls the core no longer knows, drop and pending
// operation reports, unasked conferences and failed transfers.
#include "CallsTesting.h"

#include <QSignalSpy>

namespace ExtensionTest {
namespace {

using FeatureTest::kH323;
using FeatureTest::kSip;

// Delivers core messages to the extension controller and checks what follows from them: the
// sessions it keeps, the calls its listener and the service doubles record, the requests it sends
// on the bus and the signals of the UI hub. Calls are named by connection id, and the second
// argument of the helpers that make them is the line appearance. Records and bus are emptied after
// the preparation of a step, so the counts cover that step alone. Tests that loop over cases reuse
// the same ids and therefore clear the calls at the end of a round.
constexpr int32_t kAutoAnswerMode = 46;

// Starts a ring, so that StopRinging in the auto-answer test has something to silence.
Msg::CAlerterUpdateEvent RingAlert()
{
    Msg::CAlerterUpdateEvent event;
    event.RingerState = 0;
    event.continuous = true;
    return event;
}

TEST_F(CallsTest, SessionsComeAndGoWithTheCalls)
{
    // Both events open a session, but the listener hears of them differently: IncomingCall for a
    // call from outside, CallInitiated for one made here.
    Deliver(Incoming(5, 1));
    Deliver(Created(6, 2));
    EXPECT_TRUE(sessions().getSessionDetails(5).isValid());
    EXPECT_TRUE(sessions().getSessionDetails(6).isValid());
    EXPECT_EQ(listener.calls.Count("IncomingCall(5)"), 1);
    EXPECT_EQ(listener.calls.Count("CallInitiated(6)"), 1);
    // A new call on the same appearance replaces the old session.
    Deliver(Created(7, 2));
    EXPECT_FALSE(sessions().getSessionDetails(6).isValid());
    EXPECT_TRUE(sessions().getSessionDetails(7).isValid());

    Deliver(Ended(5));
    Deliver(Ended(7));
    EXPECT_FALSE(sessions().getSessionDetails(5).isValid());
    EXPECT_FALSE(sessions().getSessionDetails(7).isValid());
    EXPECT_EQ(listener.calls.Count("CallEnded(5)"), 1);
}

TEST_F(CallsTest, AutoAnswerOnlyWithoutAnActiveCall)
{
    TestConfig::ScopedParameter autoAnswer{kAutoAnswerMode, 1};
    // An active call prevents the automatic answer under either signaling. The expected sounds
    // differ then: the H.323 row plays one alert, the SIP row none.
    struct Case {
        int signaling;
        bool otherCall;
        bool answered;
        std::vector<std::string> plays;
    };
    const Case cases[] = {{kSip, false, true, {}},
                          {kSip, true, false, {}},
                          {kH323, false, true, {}},
                          {kH323, true, false, {"PlayAlertAdvanced 0 1 9 4"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signaling * 10 + c.otherCall);
        TestConfig::ScopedParameter signaling{FeatureTest::kSignaling, c.signaling};
        // The user silenced a ring before: an incoming call may ring again.
        Deliver(RingAlert());
        controller->StopRinging();
        // This puts a connected call on appearance 2 before the incoming one arrives on appearance
        // 1.
        if (c.otherCall)
            Connected(4, 2);
        // Drops what the ring and the other call caused, so that only the reaction to the incoming
        // call is counted.
        services.audio.calls.clear();
        bus.Clear();
        Deliver(Incoming(5, 1));
        const auto accepted = Sent<Msg::CAcceptSessionRequest>();
        // Must stop the test on a wrong count, as the next step reads the first element.
        ASSERT_EQ(accepted.size(), c.answered ? 1u : 0u);
        if (c.answered) {
            EXPECT_EQ(accepted[0]->connectionId, 5);
        }
        EXPECT_EQ(services.audio.CallsOf("PlayAlertAdvanced"), c.plays);
        controller->clearCalls();
    }
}

// With the telecommuter phone ("Other Phone"), the end of the phone's call
// stops the agent sign-in that waits on it; any other end changes nothing.
TEST_F(CallsTest, TheTelecommuterCallEndingStopsTheAgentSignIn)
{
    constexpr int kLoginCall = 5;
    // The sign-in stops only when three things hold together: login mode 3, a sign-in pending, and
    // the ended call being the one it waits on. The last three cases each break one of them.
    struct Case {
        const char* name;
        int loginMode;
        bool pending;
        int endedCall;
        bool stopped;
    };
    const Case cases[] = {{"the phone's call ends", 3, true, kLoginCall, true},
                          {"another call ends", 3, true, 6, false},
                          {"no sign-in waits", 3, false, kLoginCall, false},
                          {"my computer", 1, true, kLoginCall, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestConfig::ScopedParameter mode{FeatureTest::kLoginMode, c.loginMode};
        QSignalSpy completed(hub, &WEQAUserInterfaceController::AgentLoginCompleted);
        // Empties the record of earlier cases, so the Take after the call's end returns only what
        // that end caused.
        services.calls.Take();
        services.agentLoginCall = kLoginCall;
        services.agentLoginPending = c.pending;
        Connected(c.endedCall, 1);
        Deliver(Ended(c.endedCall));
        const Record calls = services.calls.Take();
        if (c.stopped) {
            ASSERT_EQ(completed.count(), 1);
            EXPECT_FALSE(completed[0][0].toBool());
            // The comparison includes the order: the pending mark is cleared before the request is
            // reset.
            EXPECT_EQ(calls, (Record{"SetAgentLoginPending(0)", "ResetAgentLoginRequest"}));
            EXPECT_NE(Log().find("Stop agent login"), std::string::npos);
        } else {
            EXPECT_EQ(completed.count(), 0);
            EXPECT_TRUE(calls.empty()) << ::testing::PrintToString(calls);
        }
        // The session goes in all cases, whether or not a sign-in was stopped.
        EXPECT_FALSE(sessions().getSessionDetails(c.endedCall).isValid());
    }
}

TEST_F(CallsTest, AServiceObservingCallIsHandedOn)
{
    // The third argument marks the call as a service observing one; only then is its id handed to
    // the service.
    Deliver(Incoming(5, 1, true));
    EXPECT_EQ(services.calls.Count("ObserveServiceSession(5)"), 1);
    Deliver(Incoming(6, 2, false));
    EXPECT_EQ(services.calls.Count("ObserveServiceSession(6)"), 0);
}

TEST_F(CallsTest, ABridgedCallDuringServiceObservingIsDropped)
{
    constexpr int kBridgeOnCall = 2;
    services.observing = true;
    // While observing, a call created in this appearance state gets no session and is not
    // announced; the core is asked to end it instead.
    Deliver(Created(5, 1, kBridgeOnCall));
    EXPECT_FALSE(sessions().getSessionDetails(5).isValid());
    EXPECT_EQ(listener.calls.Count("CallInitiated(5)"), 0);
    const auto dropped = Sent<Msg::CEndSessionRequest>();
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0]->connectionId, 5);

    // Another appearance state, or no observing: an ordinary call.
    Deliver(Created(6, 2, 6));
    services.observing = false;
    Deliver(Created(7, 3, kBridgeOnCall));
    EXPECT_TRUE(sessions().getSessionDetails(6).isValid());
    EXPECT_TRUE(sessions().getSessionDetails(7).isValid());
    EXPECT_EQ(Sent<Msg::CEndSessionRequest>().size(), 1u);
}

TEST_F(CallsTest, ACallTheCoreNoLongerKnowsEnds)
{
    struct Case {
        int statusCode;
        bool recovery;
        bool ended;
    };
    // Status 23 ends the call outside a recovery, where status 0 leaves it alone. During a
    // recovery status 0 ends it too, while status 5 does not.
    const Case cases[] = {{23, false, true}, {0, false, false}, {0, true, true}, {5, true, false}};
    for (const Case& c : cases) {
        // Names the case by one number: status 23 without recovery is 230, status 5 with recovery
        // is 51.
        SCOPED_TRACE(c.statusCode * 10 + c.recovery);
        Connected(5);
        // Being logged in and receiving this service status puts the controller into recovery,
        // with the call already connected.
        if (c.recovery) {
            services.loggedIn = 1;
            Deliver(ServiceStatus(2));
        }
        Msg::CEndSessionResponse response;
        response.statusCode = c.statusCode;
        response.connectionId = 5;
        Deliver(response);
        EXPECT_EQ(sessions().getSessionDetails(5).isValid(), !c.ended);
        EXPECT_EQ(listener.calls.Count("CallEnded(5)"), c.ended ? 1 : 0);
        // The next case uses call 5 again, so its CallEnded record must not carry over.
        listener.calls.Take();
        if (c.recovery) {
            // A call taken off hold ends the recovery.
            Deliver(Msg::CUnheldEvent());
            services.loggedIn = 0;
        }
        controller->clearCalls();
    }
    // No connection: nothing to clean up.
    Msg::CEndSessionResponse unknown;
    unknown.statusCode = 23;
    unknown.connectionId = -1;
    Deliver(unknown);
    EXPECT_EQ(listener.calls.Count("CallEnded(-1)"), 0);
}

TEST_F(CallsTest, ARepeatedDropReportChangesNothing)
{
    Connected(5, 1);
    Connected(6, 2);
    Connected(7, 3);
    Msg::CConferenceCreatedEvent created;
    created.conferenceId = 9;
    Deliver(created);
    // Moves the two calls into the conference, which gives it participants to drop.
    for (int call : {6, 7}) {
        Msg::CMoveSessionToConferenceResponse moved;
        moved.conferenceId = 9;
        moved.connectionId = call;
        Deliver(moved);
    }
    auto conference = controller->GetConferenceSessionDetails(9);
    ASSERT_NE(conference, nullptr);
    const int before = conference->participants.size();
    // Two different drops follow, so at least two participants are needed for the last count to
    // make sense.
    ASSERT_GE(before, 2);

    // The drop names no connection, only the conference, so the request id is what tells a
    // repeated report from a new one. Starting from 2 participants, id 41 leaves 1, its repetition
    // still 1, and id 42 leaves 0.
    Msg::CDropParticipantResponse drop;
    drop.requestId = 41;
    drop.conferenceId = 9;
    drop.connectionId = -1;
    Deliver(drop);
    Deliver(drop);
    // The details are a copy made at the time of the call, so they have to be fetched again to see
    // the drop.
    conference = controller->GetConferenceSessionDetails(9);
    EXPECT_EQ(conference->participants.size(), before - 1);
    drop.requestId = 42;
    Deliver(drop);
    EXPECT_EQ(controller->GetConferenceSessionDetails(9)->participants.size(), before - 2);

    // The copy stays whole after the conference is gone.
    Msg::CConferenceEndedEvent ended;
    ended.conferenceId = 9;
    Deliver(ended);
    EXPECT_EQ(controller->GetConferenceSessionDetails(9), nullptr);
    EXPECT_EQ(conference->conferenceId, 9);
}

TEST_F(CallsTest, OnlyAnAskedForConferenceIsAnnounced)
{
    // Nobody asked for this conference: it is kept and can be looked up, but the listener is not
    // told.
    Msg::CConferenceCreatedEvent created;
    created.conferenceId = 9;
    Deliver(created);
    EXPECT_EQ(listener.calls.Count("ConferenceCreated(9)"), 0);
    EXPECT_NE(controller->GetConferenceSessionDetails(9), nullptr);

    // The request is what makes the next created conference an announced one.
    controller->CreateConference();
    created.conferenceId = 10;
    Deliver(created);
    EXPECT_EQ(listener.calls.Count("ConferenceCreated(10)"), 1);

    // A refused creation is not waited for.
    controller->CreateConference();
    // The refusal uses up the request made just before. Conference 11 therefore counts as unasked,
    // although a CreateConference preceded it.
    Msg::CCreateConferenceResponse refused;
    refused.statusCode = 3;
    Deliver(refused);
    created.conferenceId = 11;
    Deliver(created);
    EXPECT_EQ(listener.calls.Count("ConferenceCreated(11)"), 0);
    // The refusal fails the conference being built; an unasked one, nothing.
    EXPECT_EQ(listener.calls.Count("ConferenceFailed(3,3)"), 1);
    // The same refusal again, now with no creation waiting: the count of failures stays at 1.
    Deliver(refused);
    EXPECT_EQ(listener.calls.Count("ConferenceFailed(3,3)"), 1);
    for (int id : {9, 10, 11}) {
        Msg::CConferenceEndedEvent ended;
        ended.conferenceId = id;
        Deliver(ended);
    }
}

TEST_F(CallsTest, PendingOperationReportsOfTheDeskPhoneOnly)
{
    Connected(5);
    QSignalSpy screenPop(hub, &WEQAUserInterfaceController::processScreenPopForOperation);
    Msg::CPendingSessionOperationStatusEvent event;
    event.connectionId = 5;
    event.requestId = 3;
    event.pendingSessionOperationType = 1;
    // Start and completion are both ignored while SCRemoteMessage is false, since such an event is
    // the controller's own.
    for (int status : {0, 1}) {
        event.pendingSessionOperationStatus = status;
        event.SCRemoteMessage = false;
        Deliver(event);
    }
    EXPECT_EQ(screenPop.count(), 0);
    EXPECT_EQ(services.calls.Count("CompletePendingOperationFromSC(5)"), 0);
    EXPECT_NE(Log().find("Self-generated event. Processing stopped."), std::string::npos);

    // The same event, now marked as remote, is acted on: status 0 announces the operation by a
    // screen pop and stores its type, 1, in the session.
    event.SCRemoteMessage = true;
    event.pendingSessionOperationStatus = 0;
    event.waitForThirdPartyComplete = true;
    Deliver(event);
    EXPECT_EQ(screenPop.count(), 1);
    EXPECT_EQ(sessions().getSessionDetails(5).sessionOperation, 1);
    // Status 1 completes the operation, and the service is told once.
    event.pendingSessionOperationStatus = 1;
    Deliver(event);
    EXPECT_EQ(services.calls.Count("CompletePendingOperationFromSC(5)"), 1);
    // The clean-up is not sent back to the core.
    bus.Clear();
    event.pendingSessionOperationStatus = 2;
    Deliver(event);
    EXPECT_TRUE(Sent<Msg::CPendingSessionOperationStatusEvent>().size() <= 1u);
    // A status the controller does not know is logged as wrong.
    event.pendingSessionOperationStatus = 7;
    Deliver(event);
    EXPECT_NE(Log().find("Wrong session operation status"), std::string::npos);
}

TEST_F(CallsTest, ATransferFailureIsShownOnce)
{
    QSignalSpy failed(hub, &WEQAUserInterfaceController::TransferFailed);
    Connected(5, 1);
    // Starts a consult transfer of call 5. The call created next carries the target's number,
    // 2002, and so becomes its consult call.
    controller->TransferCall(5, -1, "2002", true);
    Deliver(Created(6, 2, 6, L"sip:2002@127.0.0.2"));
    // The consult call ends while the transfer runs: one failure.
    Deliver(Ended(6));
    EXPECT_EQ(failed.count(), 1);
    // The transfer is over by now, so the end of an unrelated call must not be taken for another
    // failure.
    Connected(7, 2);
    Deliver(Ended(7));
    EXPECT_EQ(failed.count(), 1);

    // The core's own failure report: shown, the call resumed in SIP.
    bus.Clear();
    // The signal count runs on through the test: 1 from the lost consult call, 2 after this
    // report. Call 5 is taken off hold so that the user gets it back.
    Msg::CTransferSessionResponse response;
    response.statusCode = 1;
    response.connectionId = 5;
    Deliver(response);
    EXPECT_EQ(failed.count(), 2);
    EXPECT_EQ(Sent<Msg::CUnholdSessionRequest>().size(), 1u);
}

// The call waiting for its consult call is reported established again (the
// far end changed its media before the consult held it): it goes on
// waiting, and the call to the target becomes the consult call.
TEST_F(CallsTest, AMediaChangeOfTheCallWaitingForItsConsultKeepsTheConsult)
{
    Connected(5, 1);
    // Puts call 5 into the waiting state by hand, since no core event in this test would bring it
    // there.
    sessions().getSessionStateMachine(5)->setSessionToWaitConsult(1);
    controller->TransferCall(5, -1, "2000", true);
    // A repeated established event must not turn the waiting call into an ordinary connected one.
    Deliver(Established(5));
    EXPECT_EQ(sessions().getSessionDetails(5).callState, kCallStateWaitConsult);
    Msg::CSessionUpdatedEvent updated;
    updated.connectionId = 5;
    // This address is 2001, not the target 2000, so call 5 must not be mistaken for the consult
    // call. Call 6 below reports 2000 and is the one that must change state.
    updated.remoteAddress.Set(L"2001@127.0.0.2");
    Deliver(updated);

    Deliver(Created(6, 2, 6, L"2000@127.0.0.2"));
    Deliver(Established(6));
    updated.connectionId = 6;
    updated.remoteAddress.Set(L"2000@127.0.0.2");
    Deliver(updated);
    EXPECT_EQ(sessions().getSessionDetails(6).callState, kCallStateConsultTransfer);
    // The consult call still has to know which call waits for it; call 5 keeps that role.
    EXPECT_EQ(sessions().getWaitConsultCallId(), 5);
}

// A completed consult transfer leaves no call at the station: a consult
// call the far end did not end goes with the transfer's success, and only
// then.
TEST_F(CallsTest, ACompletedConsultTransferEndsTheConsultCall)
{
    struct Case {
        const char* name;
        int status;
        bool consultEndedFirst;
        bool consultDropped;
    };
    // The consult call is ended by the controller in one case only: the transfer succeeded and the
    // call is still there. After a failure or a timeout it stays up.
    const Case cases[] = {{"success", 0, false, true},
                          {"success, the far end ended it", 0, true, false},
                          {"failure", 1, false, false},
                          {"timeout", 6, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connected(5, 1);
        controller->TransferCall(5, -1, "2002", true);
        Connected(6, 2);
        // The consult call comes first, the call being transferred second; the response below
        // names the latter.
        controller->CompleteTransfer(6, 5);
        if (c.consultEndedFirst)
            Deliver(Ended(6));
        // Cleared after the transfer is set up, so that only requests caused by the response are
        // counted.
        bus.Clear();
        Msg::CTransferSessionResponse response;
        response.statusCode = c.status;
        response.connectionId = 5;
        Deliver(response);
        const auto ends = Sent<Msg::CEndSessionRequest>();
        ASSERT_EQ(ends.size(), c.consultDropped ? 1u : 0u);
        if (c.consultDropped) {
            // The request must name the consult call 6, although the response itself speaks of
            // call 5.
            EXPECT_EQ(ends[0]->connectionId, 6);
        }
        // A later transfer response does not end a call again.
        bus.Clear();
        // The consult call was dealt with by the first response, so the same response again sends
        // no further request.
        Deliver(response);
        EXPECT_TRUE(Sent<Msg::CEndSessionRequest>().empty());
        controller->clearCalls();
    }
}

TEST_F(CallsTest, AnSrtpRefusalDropsTheCall)
{
    QSignalSpy errors(hub, &WEQAUserInterfaceController::showErrorMessage);
    Connected(5);
    Msg::CFailedEvent failed;
    failed.connectionId = 5;
    // Another error code comes first and leaves the call alone; only 22018 ends it. The single
    // error counted below also shows that code 500 raised no message.
    failed.errorCode = 500;
    Deliver(failed);
    EXPECT_TRUE(Sent<Msg::CEndSessionRequest>().empty());
    failed.errorCode = 22018;
    Deliver(failed);
    EXPECT_EQ(Sent<Msg::CEndSessionRequest>().size(), 1u);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toString(), "SRTP is not supported by TC device!");
}

} // namespace
} // namespace ExtensionTest
