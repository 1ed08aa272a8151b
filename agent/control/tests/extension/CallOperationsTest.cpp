// The call and conference operations of the extension controller: which
// request each sends to which signaling manager, with the fields the core
// reads, read on the bus.
#include "CallsTesting.h"

#include "message/AudioMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/MediaSessionMessages.h"

#include <QSignalSpy>

#include <functional>
#include <stdexcept>

namespace ExtensionTest {
namespace {

using FeatureTest::kH323;
using FeatureTest::kSip;
using FeatureTest::Narrow;

// Each row runs one operation against a cleared bus and demands exactly one request, matched by
// type and target. Operations may share a type: TransferCall and CompleteTransfer both expect 72,
// while SetMute expects 563 or 565 depending on its first argument.
TEST_F(CallsTest, EachOperationSendsItsRequestToItsTarget)
{
    // The MakeCall lambda holds this response by reference, so it must outlive the table below.
    Msg::CCreateSessionResponse allowed;
    struct Case {
        const char* name;
        std::function<void()> operation;
        int typeId;
        int targetId;
    };
    const Case cases[] = {
        {"MakeCall",
         [&] {
             controller->MakeCall(1, "2001");
             // MakeCall closes dialing until the core answers. Delivering the response here
             // reopens it, so the later rows do not run with a call still pending.
             Deliver(allowed);
         },
         45, -1},
        {"AnswerCall", [&] { controller->AnswerCall(5); }, 81, -2},
        {"DropCall", [&] { controller->DropCall(5); }, 67, -2},
        {"HoldCall", [&] { controller->HoldCall(5); }, 75, -2},
        {"ResumeCall", [&] { controller->ResumeCall(5); }, 78, -2},
        {"JoinCall", [&] { controller->JoinCall(5); }, 64, -1},
        {"TransferCall", [&] { controller->TransferCall(5, -1, "2002", false); }, 72, -1},
        {"CompleteTransfer", [&] { controller->CompleteTransfer(6, 5); }, 72, -1},
        {"CreateConference", [&] { controller->CreateConference(); }, 622, -1},
        {"AddParty", [&] { controller->AddParty(9, "2003"); }, 652, -1},
        {"DropParty", [&] { controller->DropParty(9); }, 656, -2},
        {"HoldConference", [&] { controller->HoldConference(9); }, 632, -2},
        {"ResumeConference", [&] { controller->ResumeConference(9); }, 635, -2},
        {"PressButton", [&] { controller->PressButton(20); }, 448, -1},
        {"SetMute", [&] { controller->SetMute(true, false); }, 563, -2},
        {"SetUnmute", [&] { controller->SetMute(false, false); }, 565, -2},
        {"SetVolume", [&] { controller->SetVolume(40); }, 452, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the count would include the request of the row before, and the check for a
        // single request would fail from the second row on.
        bus.Clear();
        c.operation();
        // Asking for the base type collects requests of different kinds, so an unexpected extra
        // request fails the row as well as a wrong one.
        const auto requests = bus.Of<Msg::CBaseRequest>();
        // The assertion has to stop the test here, because the next lines index the first element.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0]->typeId, c.typeId);
        EXPECT_EQ(requests[0]->targetId, c.targetId);
    }
    // The request's text is logged.
    EXPECT_NE(Log().find("SC_Master"), std::string::npos);
}

// MakeCall works as a gate: the first call closes it, a second is dropped without a request or an
// error, and the core's response opens it again.
TEST_F(CallsTest, OnlyOneCallIsDialledUntilTheCoreAnswers)
{
    QSignalSpy disable(hub, &WEQAUserInterfaceController::disableNewCallDialing);
    controller->MakeCall(2, "2001");
    // This call must leave no trace: the bus still holds one request, to 2001, and the last dialed
    // number below is not replaced by 2002.
    controller->MakeCall(2, "2002");
    const auto requests = Sent<Msg::CCreateSessionRequest>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Narrow(requests[0]->remoteAddress), "2001");
    EXPECT_EQ(requests[0]->lineAppearanceId.Get(), 2);
    EXPECT_TRUE(requests[0]->lineAppearanceId.IsSet());
    EXPECT_EQ(requests[0]->HoldReason, 0);
    // The signal is raised once for two calls, so the refused call does not raise it again.
    ASSERT_EQ(disable.count(), 1);
    EXPECT_EQ(disable[0][0].toBool(), true);
    EXPECT_EQ(disable[0][1].toBool(), true);
    EXPECT_EQ(controller->getLastDialedNumber(), "2001");

    Msg::CCreateSessionResponse response;
    Deliver(response);
    // The response adds the second signal, whose first argument is now false. Deliver has already
    // waited for the controller, so the count can be read at once.
    ASSERT_EQ(disable.count(), 2);
    EXPECT_EQ(disable[1][0].toBool(), false);
    controller->MakeCall(2, "2002");
    // The bus was not cleared in this test, so two means the request to 2001 plus the one sent
    // after the response.
    EXPECT_EQ(Sent<Msg::CCreateSessionRequest>().size(), 2u);
}

// A request that could not be sent gets no response: the next call may
// still be dialled.
class ThrowingHook : public IMessageManagerHook {
public:
    // While this hook is installed it stands in for the bus capture, so a request that reaches it
    // is not recorded.
    bool OnMessage(Msg::MessagePtr) override { throw std::runtime_error("bus refused the message"); }
};

// The send error reaches the caller and the log, but it must not close the dialing gate, since no
// response would come to reopen it.
TEST_F(CallsTest, AFailedSendLeavesDialingOpen)
{
    QSignalSpy disable(hub, &WEQAUserInterfaceController::disableNewCallDialing);
    ThrowingHook thrower;
    GetMessageManager()->SetMessageManagerHook(&thrower);
    EXPECT_THROW(controller->MakeCall(1, "2001"), std::runtime_error);
    // The capture goes back before the thrower, a local, is destroyed. It is also needed for the
    // second attempt below to be recorded.
    GetMessageManager()->SetMessageManagerHook(&bus);
    // No signal at all means that dialing was not reported as disabled before the send had
    // succeeded.
    EXPECT_EQ(disable.count(), 0);
    EXPECT_NE(Log().find("bus refused the message"), std::string::npos);
    controller->MakeCall(1, "2001");
    // Only the second attempt counts here, because the first went to the throwing hook. A gate
    // left closed would give zero.
    EXPECT_EQ(Sent<Msg::CCreateSessionRequest>().size(), 1u);
}

// A consult transfer to a number, with -1 as the target connection, starts as an outgoing call and
// not as a transfer request. The transfer request follows only on CompleteTransfer.
TEST_F(CallsTest, ConsultTransferInSipDialsFirstAndMarksTheConsultCall)
{
    Connected(5);
    bus.Clear();
    controller->TransferCall(5, -1, "2002", true);
    EXPECT_EQ(SentTypes(bus), std::vector<int>{45});
    auto dialled = Sent<Msg::CCreateSessionRequest>();
    ASSERT_EQ(dialled.size(), 1u);
    // Hold reason 4 and the selected session 5 tie the new call to the call being transferred. An
    // ordinary call carries 0 and leaves the session unset, as the call to 2009 shows below.
    EXPECT_EQ(dialled[0]->HoldReason, 4);
    EXPECT_TRUE(dialled[0]->selectedSessionId.IsSet());
    EXPECT_EQ(dialled[0]->selectedSessionId.Get(), 5);

    // Any other number during the transfer is an ordinary call.
    Deliver(Msg::CCreateSessionResponse());
    bus.Clear();
    controller->MakeCall(2, "2009");
    dialled = Sent<Msg::CCreateSessionRequest>();
    ASSERT_EQ(dialled.size(), 1u);
    EXPECT_EQ(dialled[0]->HoldReason, 0);
    EXPECT_FALSE(dialled[0]->selectedSessionId.IsSet());

    // Completion transfers the first call to the consult call.
    bus.Clear();
    // The consult call comes first and the original call second. In the request they swap places:
    // connection 5 is transferred and 6 is its target.
    controller->CompleteTransfer(6, 5);
    const auto transfers = Sent<Msg::CTransferSessionRequest>();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0]->connectionId, 5);
    EXPECT_EQ(transfers[0]->transferTargetConnectionId.Get(), 6);
    EXPECT_TRUE(transfers[0]->consult.Get());
}

// A target connection takes precedence over the number: with 7 given, only the connection field is
// set although 2002 is passed too. With -1 the number is sent, and in H.323 a consult transfer
// also sets initiate.
TEST_F(CallsTest, TransferForms)
{
    struct Case {
        int signaling;
        int target;
        bool consult;
        bool transferTarget;
        bool targetConnection;
        bool initiate;
    };
    const Case cases[] = {{kSip, -1, false, true, false, false},
                          {kSip, 7, true, false, true, false},
                          {kH323, 7, false, false, true, false},
                          {kH323, -1, true, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signaling * 100 + c.target);
        // The parameter object lives for one iteration, so each row runs under its own signaling.
        TestConfig::ScopedParameter signaling{FeatureTest::kSignaling, c.signaling};
        bus.Clear();
        controller->TransferCall(5, c.target, "2002", c.consult);
        const auto transfers = Sent<Msg::CTransferSessionRequest>();
        ASSERT_EQ(transfers.size(), 1u);
        EXPECT_EQ(transfers[0]->connectionId, 5);
        EXPECT_EQ(transfers[0]->transferTarget.IsSet(), c.transferTarget);
        if (c.transferTarget) {
            EXPECT_EQ(Narrow(transfers[0]->transferTarget.Get()), "2002");
        }
        EXPECT_EQ(transfers[0]->transferTargetConnectionId.IsSet(), c.targetConnection);
        // An unset initiate counts as false here, and the test for being set comes before the
        // value is read.
        EXPECT_EQ(transfers[0]->initiate.IsSet() && transfers[0]->initiate.Get(), c.initiate);
        // None of these four forms dials. The one that does, a SIP consult transfer to a number,
        // has its own test above.
        EXPECT_EQ(Sent<Msg::CCreateSessionRequest>().size(), 0u);
    }
}

// Dropping a call that belongs to a conference sends two requests, and their order matters: the
// end of the conference, 626, then the end of the call, 67.
TEST_F(CallsTest, DropOfAConferenceCallEndsTheConferenceFirst)
{
    struct Case {
        int signaling;
        bool transferConsult;
        bool transferredCall;
    };
    for (const Case c : {Case{kSip, true, false}, Case{kH323, true, true}, Case{kH323, false, false}}) {
        SCOPED_TRACE(c.signaling * 10 + c.transferConsult);
        TestConfig::ScopedParameter signaling{FeatureTest::kSignaling, c.signaling};
        Connected(5, 1);
        Connected(6, 2);
        Msg::CConferenceCreatedEvent created;
        created.conferenceId = 9;
        Deliver(created);
        // This links call 5 to conference 9. DropCall is given only the connection, so the
        // conference id in its first request has to come from this link.
        controller->UpdateConferenceConnectionId(9, 5);
        if (c.transferConsult)
            MakeTransferConsult(6, L"2002");
        bus.Clear();
        controller->DropCall(5);
        EXPECT_EQ(SentTypes(bus), (std::vector<int>{626, 67}));
        const auto end = Sent<Msg::CEndConferenceRequest>();
        ASSERT_EQ(end.size(), 1u);
        EXPECT_EQ(end[0]->conferenceId, 9);
        // Ending the conference must not take the other party with it: only call 5 is ended by the
        // second request.
        EXPECT_FALSE(end[0]->dropAllParticipants);
        const auto ended = Sent<Msg::CEndSessionRequest>();
        EXPECT_EQ(ended[0]->connectionId, 5);
        // The flag is true only in the H.323 row with a consult call. The consult call is 6, so
        // the flag on the end of call 5 depends on another call's state; under SIP the same setup
        // gives false.
        EXPECT_EQ(ended[0]->isTransferredCall, c.transferredCall);
        // The rows reuse connections 5 and 6 and conference 9, so both the calls and the
        // conference are removed before the next row.
        controller->clearCalls();
        Msg::CConferenceEndedEvent gone;
        gone.conferenceId = 9;
        Deliver(gone);
    }
}

TEST_F(CallsTest, TwoCallConferenceMovesIntoTheConferenceThatExists)
{
    TestConfig::ScopedParameter signaling{FeatureTest::kSignaling, kH323};
    // The machine is one instance for the whole process. The fixture's SetUp resets its origin and
    // destination, so the ids read below come from this test.
    COneStepConferenceStateMachine* machine = COneStepConferenceStateMachine::GetInstance();
    Connected(5, 1);
    Connected(6, 2);
    // Neither in a conference: one is created.
    controller->Conference(5, 6, QString(), false);
    EXPECT_EQ(SentTypes(bus), std::vector<int>{622});
    EXPECT_EQ(machine->getOriginId(), 5);
    EXPECT_EQ(machine->getDestinationId(), 6);
    EXPECT_TRUE(machine->isAutoComplete());

    // Only the second call is in a conference: it becomes the first party.
    Msg::CConferenceCreatedEvent created;
    created.conferenceId = 9;
    Deliver(created);
    controller->UpdateConferenceConnectionId(9, 6);
    bus.Clear();
    // The arguments are the same as before, but call 6 is now in conference 9. The roles are
    // therefore swapped: 6 becomes the origin, 5 the destination, and 5 is the call moved.
    controller->Conference(5, 6, QString(), false);
    const auto moves = Sent<Msg::CMoveSessionToConferenceRequest>();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]->conferenceId, 9);
    EXPECT_EQ(moves[0]->connectionId.Get(), 5);
    EXPECT_EQ(machine->getOriginId(), 6);
    EXPECT_EQ(machine->getDestinationId(), 5);
    Msg::CConferenceEndedEvent gone;
    gone.conferenceId = 9;
    Deliver(gone);
}

// A missing id, given as -1, is refused before anything is sent, and each refusal still reports
// completion so that a waiting caller gets an answer.
TEST_F(CallsTest, AddPartyRefusesAMissingConference)
{
    QSignalSpy completed(hub, &WEQAUserInterfaceController::ConferenceCreateCompleted);
    // The three calls cover a number without a conference, a connection without a conference, and
    // a conference without a connection.
    controller->AddParty(-1, QString("2003"));
    controller->AddParty(-1, 5);
    controller->AddParty(9, -1);
    EXPECT_TRUE(SentTypes(bus).empty());
    ASSERT_EQ(completed.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(completed[i][0].value<ConferenceErrorReason>(), 0);
    EXPECT_NE(Log().find("Incorrect conference ID or session ID"), std::string::npos);

    controller->AddParty(9, QString("2003"));
    const auto moves = Sent<Msg::CMoveSessionToConferenceRequest>();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(Narrow(moves[0]->phoneNumberToAdd), "2003");
    // A party added by number travels in two fields with the same text, and the connection stays
    // unset because no call exists for it yet.
    EXPECT_EQ(Narrow(moves[0]->conferenceTarget.Get()), "2003");
    EXPECT_FALSE(moves[0]->connectionId.IsSet());
}

TEST_F(CallsTest, MuteIsASharedControlMessageOnADeskPhone)
{
    // The message is shared when the login mode is 2 or when the caller asks for it with the
    // second argument; mode 1 without that leaves the field unset.
    struct Case {
        int mode;
        bool remote;
        bool shared;
    };
    for (const Case c : {Case{1, false, false}, Case{2, false, true}, Case{1, true, true}}) {
        SCOPED_TRACE(c.mode * 10 + c.remote);
        TestConfig::ScopedParameter mode{FeatureTest::kLoginMode, c.mode};
        bus.Clear();
        controller->SetMute(true, c.remote);
        controller->SetMute(false, c.remote);
        const auto mute = Sent<Msg::CMuteMediaRequest>();
        const auto unmute = Sent<Msg::CUnMuteMediaRequest>();
        ASSERT_EQ(mute.size(), 1u);
        ASSERT_EQ(unmute.size(), 1u);
        EXPECT_TRUE(mute[0]->audio.IsSet() && mute[0]->audio.Get());
        EXPECT_FALSE(mute[0]->video.IsSet());
        EXPECT_EQ(mute[0]->SCRemoteMessage.IsSet(), c.shared);
        // Here the value is read as well, so a field set to false would count as not shared.
        EXPECT_EQ(unmute[0]->SCRemoteMessage.IsSet() && unmute[0]->SCRemoteMessage.Get(), c.shared);
    }
}

TEST_F(CallsTest, VolumeAndButtonFields)
{
    controller->SetVolume(73);
    controller->PressButton(20);
    const auto volume = Sent<Msg::CSetVolumeRequest>();
    ASSERT_EQ(volume.size(), 1u);
    EXPECT_EQ(Narrow(volume[0]->requestorName.Get()), "SC_Master");
    EXPECT_EQ(Narrow(volume[0]->deviceName.Get()), "SC_Slave");
    EXPECT_EQ(volume[0]->deviceType, 0);
    EXPECT_EQ(volume[0]->volume, 73);
    const auto button = Sent<Msg::CPressButtonRequest>();
    ASSERT_EQ(button.size(), 1u);
    ASSERT_EQ(button[0]->button.GetCount(), 1u);
    EXPECT_EQ(*button[0]->button.GetAt(0), 20);
    // A press sent by the controller is marked as local. The key tone test of the device events
    // shows why it matters: a local press coming back plays no tone.
    EXPECT_TRUE(button[0]->localGenerated);
}

// The bus is not cleared between the two calls, so the single event found at the end belongs to
// the second one.
TEST_F(CallsTest, ClearingAPendingOperationTellsTheCoreOnlyWhenAsked)
{
    controller->ClearPendingOperation(5, false);
    EXPECT_TRUE(Sent<Msg::CPendingSessionOperationStatusEvent>().empty());
    controller->ClearPendingOperation(5, true);
    const auto events = Sent<Msg::CPendingSessionOperationStatusEvent>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->connectionId, 5);
    EXPECT_EQ(events[0]->pendingSessionOperationStatus, 2);
    // The event is not an answer to a request, so its request id is -1.
    EXPECT_EQ(events[0]->requestId, -1);
    EXPECT_EQ(events[0]->pendingSessionOperationType, -1);
    EXPECT_FALSE(events[0]->SCRemoteMessage);
}

// A work code the agent enters goes with the call's details, once each.
TEST_F(CallsTest, AWorkCodeGoesWithItsCallsDetails)
{
    Connected(5);
    controller->AddWorkCodeToSession(5, "77");
    controller->AddWorkCodeToSession(5, "78");
    // A repeated code is ignored, and the first entry keeps its place in the list.
    controller->AddWorkCodeToSession(5, "77");
    // Call 6 was never connected. Its code must not end up with call 5.
    controller->AddWorkCodeToSession(6, "79");
    EXPECT_EQ(controller->getSessionDetails(5).workCodes, (QList<Utils::CStringW>{L"77", L"78"}));
}

} // namespace
} // namespace ExtensionTest
