/*
 * Sends create requests to the session manager and checks the answer, the session that results and
 * the events posted for it. Most tests prepare appearances, settings and other calls first, build
 * a request with Call, pass it through Create and look the new session up with Created. Create
 * drops older messages before it delivers, so the counts of posted events cover that one request.
 * Some tests call the manager directly instead, to hold the active call, build a conference leg or
 * announce a session. Tables run their rows on a new manager from Restart, while changed settings
 * carry over from row to row.
 */
#include "manager/session/tests/OutgoingFixture.h"

#include "manager/config/ResultCodes.h"
#include "message/CallEventMessages.h"
#include "message/SignalEvents.h"

#include <algorithm>
#include <string>

namespace {

class OutgoingSessionTest : public OutgoingFixture {
protected:
    // Stands for a sender other than the fixture's own listener on the bus.
    static constexpr int kOtherRequester = 9999;
};

// ----- failures, each answered with its code -----

enum class eFailure {
    ManagerStopped,
    Control,
    Application,
    AudioAndVideo,
    InstantMessageDisabled,
    AudioUnusable,
    NetworkError,
    DialingRulesLeaveNothing,
    ConferenceNotFound,
    AnotherCallJoining,
    NoFreeAppearance,
};

// One row of the failure table: the name becomes part of the test name, the failure selects what
// Arrange does, and the status is the code expected in the answer.
struct SCreateFailure {
    const char* name;
    eFailure failure;
    int32_t status;
};

// WithParamInterface adds just the parameter. The fixture already is a googletest Test, and
// TestWithParam would bring in that base a second time.
class CreateFailureTest : public OutgoingSessionTest, public ::testing::WithParamInterface<SCreateFailure> {
protected:
    // Brings about one failure by changing the request, the manager or the calls around it. It
    // runs after appearance 1 is added and the request is built, so in the other respects the
    // request could succeed.
    void Arrange(eFailure failure, Msg::CCreateSessionRequest& request)
    {
        switch (failure) {
        case eFailure::ManagerStopped:
            manager->Stop(false);
            break;
        case eFailure::Control:
            request.mediaType = 2;
            break;
        case eFailure::Application:
            request.mediaType = 3;
            break;
        case eFailure::AudioAndVideo:
            request.mediaType = 6;
            break;
        // Restart follows the setting so that the new manager starts with it. The appearances went
        // with the old manager, hence appearance 1 is added again; otherwise the request would
        // lack one as well.
        case eFailure::InstantMessageDisabled:
            Set(Config::Param::InstantMsgEnabled, L"0");
            Restart();
            AddLocalAppearances({1});
            request.mediaType = 4;
            break;
        case eFailure::AudioUnusable:
            media.audio->available = false;
            break;
        case eFailure::NetworkError: {
            Msg::CSignalNetworkErrorEvent error;
            // The error names the manager itself as its target, not a session, and arrives before
            // the request does.
            error.targetId = kManagerId;
            Deliver(error);
            break;
        }
        // This rule is keyed by the bare number, without a domain, and maps it to an empty
        // address. The request has to ask for the rules to be applied.
        case eFailure::DialingRulesLeaveNothing:
            rules.rules[L"2002"] = L"";
            request.applyDialingRules.Set(true);
            break;
        // No conference has been added, so the id 7 matches nothing.
        case eFailure::ConferenceNotFound:
            request.conferenceId.Set(7);
            break;
        // The joining call sits on appearance 9, which leaves appearance 1 free. The refusal with
        // 531 therefore comes from the state of that call and not from a lack of appearances.
        case eFailure::AnotherCallJoining:
            AddCall(6, 4, 9);
            break;
        // This call occupies appearance 1, the only one there is.
        case eFailure::NoFreeAppearance:
            AddCall(11, 4, 1);
            break;
        }
    }
};

TEST_P(CreateFailureTest, IsAnsweredWithItsCode)
{
    AddLocalAppearances({1});
    Msg::CCreateSessionRequest request = Call(L"2002");
    Arrange(GetParam().failure, request);
    // Counted after Arrange, because two of the failures add a call of their own that has to stay.
    const size_t callsBefore = sessions.GetCallSessionCount();
    const auto responses = Create(request);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(Status(responses), GetParam().status);
    // The text is looked up from the expected code, so a row needs no text of its own; -1 as
    // connection id tells the requester that there is no session.
    EXPECT_EQ(responses.back()->reason, Config::ResultCodeToText(GetParam().status));
    EXPECT_EQ(responses.back()->connectionId, -1);
    EXPECT_EQ(sessions.GetCallSessionCount(), callsBefore) << "no session is left behind";
}

// Several causes share a code: the five media type rows other than unusable audio do not differ in
// the answer, all being 59, and the network error and the empty dialing rule both give 1.
// googletest accepts only letters, digits and underscores in the generated names and needs them to
// be unique.
INSTANTIATE_TEST_SUITE_P(
    Outgoing, CreateFailureTest,
    ::testing::Values(SCreateFailure{"ManagerStopped", eFailure::ManagerStopped, 21},
                      SCreateFailure{"Control", eFailure::Control, 59},
                      SCreateFailure{"Application", eFailure::Application, 59},
                      SCreateFailure{"AudioAndVideo", eFailure::AudioAndVideo, 59},
                      SCreateFailure{"InstantMessageDisabled", eFailure::InstantMessageDisabled, 59},
                      SCreateFailure{"AudioUnusable", eFailure::AudioUnusable, 515},
                      SCreateFailure{"NetworkError", eFailure::NetworkError, 1},
                      SCreateFailure{"DialingRulesLeaveNothing", eFailure::DialingRulesLeaveNothing, 1},
                      SCreateFailure{"ConferenceNotFound", eFailure::ConferenceNotFound, 22},
                      SCreateFailure{"AnotherCallJoining", eFailure::AnotherCallJoining, 531},
                      SCreateFailure{"NoFreeAppearance", eFailure::NoFreeAppearance, 527}),
    [](const ::testing::TestParamInfo<SCreateFailure>& info) { return std::string(info.param.name); });

TEST_F(OutgoingSessionTest, AFailureDeniesTheObservedLine)
{
    AddCall(6, 4, 9);
    Msg::CCreateSessionRequest request = Call(L"2002");
    request.observingUALineId = 12;
    EXPECT_EQ(Status(Create(request)), 531);
    ASSERT_EQ(signal.deniedSessions.size(), 1u);
    EXPECT_EQ(signal.deniedSessions[0].sessionId, 12);
    EXPECT_EQ(signal.deniedSessions[0].statusCode, 403);
    EXPECT_EQ(signal.deniedSessions[0].reason, L"can not make new call");
}

// ----- success -----

TEST_F(OutgoingSessionTest, ANewCallIsAnsweredAndAnnounced)
{
    // The call server of the Qelto environment reserves call appearances.
    manager->UpdateFeatureSet(true);
    // With a single appearance, the 1 checked below can only be this one.
    AddLocalAppearances({1});
    const auto responses = Create(Call(L"20 02"));
    ASSERT_EQ(Status(responses), 0);
    Control::CCallSession* call = Created(responses);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(responses.back()->remoteAddress, L"2002@corp.test") << "blanks removed, the SIP domain added";
    EXPECT_EQ(call->GetLineAppearanceId(), 1);
    EXPECT_EQ(call->GetStateId(), CSessionState::LineReservingURIDialing) << "its appearance is being reserved";

    // The request leads to one event of each kind: created, service initiated and call state
    // active. A second one would tell clients of the same call twice.
    const auto created = Posted<Msg::CSessionCreatedEvent>();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->connectionId, call->GetSessionId());
    EXPECT_EQ(created[0]->targetId, kManagerId);
    EXPECT_TRUE(created[0]->outgoing);
    EXPECT_EQ(created[0]->subject, L"auto-created session");
    const auto initiated = Posted<Msg::CServiceInitiatedEvent>();
    ASSERT_EQ(initiated.size(), 1u);
    EXPECT_EQ(initiated[0]->cause, L"call started");
    EXPECT_EQ(Posted<Msg::CCallStateActiveEvent>().size(), 1u);
}

TEST_F(OutgoingSessionTest, AnInstantMessageRequestOpensAConversationThatIsDeliveredAndEstablished)
{
    Msg::CCreateSessionRequest request = Call(L"bob");
    // The media type alone makes this a conversation: it is listed among the IM sessions, and the
    // number of call sessions stays at 0.
    request.mediaType = Control::CCallSession::kMediaIm;
    const auto responses = Create(request);
    ASSERT_EQ(Status(responses), 0);

    const auto conversations = sessions.GetIMSessions();
    ASSERT_EQ(conversations.size(), 1u);
    // A reference into the session list, not to be used once EndSession below has run.
    const Control::CBaseSession& conversation = *conversations[0];
    EXPECT_EQ(conversation.GetDestinationURL(), L"bob@corp.test") << "the SIP domain added";
    EXPECT_EQ(responses.back()->connectionId, conversation.GetSessionId());
    EXPECT_EQ(sessions.GetCallSessionCount(), 0u);
    EXPECT_FALSE(signal.Called("StartSession")) << "a pager conversation takes a line per message only";

    const auto delivered = Posted<Msg::CDeliveredEvent>();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0]->connectionId, conversation.GetSessionId());
    EXPECT_EQ(delivered[0]->remoteUserName, L"bob");
    // A conversation occupies no call appearance, so the field is left unset; the conference id of
    // the established event, by contrast, carries -1.
    EXPECT_FALSE(delivered[0]->lineAppearance.IsSet());
    const auto established = Posted<Msg::CEstablishedEvent>();
    ASSERT_EQ(established.size(), 1u);
    EXPECT_EQ(established[0]->connectionId, conversation.GetSessionId());
    EXPECT_EQ(established[0]->conferenceId.Get(), -1);

    EXPECT_EQ(manager->EndSession(conversation.GetSessionId()), 0);
    EXPECT_TRUE(sessions.GetIMSessions().empty());
}

TEST_F(OutgoingSessionTest, AnInstantMessageRequestToOneselfOpensNothing)
{
    // The same address as the user account the fixture sets, which is how the manager can tell
    // that the user is writing to himself. The answer is 22, the code an unknown conference gets
    // too.
    Msg::CCreateSessionRequest request = Call(L"sip:alice@corp.test");
    request.mediaType = Control::CCallSession::kMediaIm;
    EXPECT_EQ(Status(Create(request)), 22);
    EXPECT_TRUE(sessions.GetIMSessions().empty());
    EXPECT_TRUE(Posted<Msg::CDeliveredEvent>().empty());
}

TEST_F(OutgoingSessionTest, CallAppearancesAreTakenOwnFirstThenBridged)
{
    struct SCase {
        const char* name;
        bool ownBusy, ownBridgedElsewhere, bridgedBusy;
        int32_t appearance;
        const wchar_t* owner;
        int32_t status;
    };
    // Appearance 1 is the user's own and 5 is bridged from bob. As soon as 1 is busy the call goes
    // to 5 and carries bob as the owner of its appearance; with both busy the answer is 527.
    const SCase cases[] = {
        {"first own appearance free", false, false, false, 1, L"", 0},
        {"own appearance busy with a call", true, false, false, 5, L"bob@corp.test", 0},
        {"own appearance busy with another device's call", false, true, false, 5, L"bob@corp.test", 0},
        {"everything busy", true, false, true, -1, L"", 527},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        AddLocalAppearances({1});
        AddBridgedAppearance(5, L"bob@corp.test");
        if (c.ownBusy)
            AddCall(11, 4, 1);
        if (c.ownBridgedElsewhere) {
            CFakeRemoteSession& bridged = remoteSessions.AddRemote(40);
            bridged.dialog.localLine = 1;
            bridged.dialog.localIdentity = L"alice@corp.test";
        }
        // The call has to name bob as owner to occupy the bridged appearance, since the number 5
        // alone does not say whose it is.
        if (c.bridgedBusy)
            AddCallOn(5, L"bob@corp.test");
        const auto responses = Create(Call(L"2002"));
        ASSERT_EQ(Status(responses), c.status);
        // A refused request leaves no call whose appearance could be checked.
        if (c.status != 0)
            continue;
        Control::CCallSession* call = Created(responses);
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->GetLineAppearanceId(), c.appearance);
        EXPECT_EQ(call->GetLineAppearanceOwner(), c.owner);
    }
}

TEST_F(OutgoingSessionTest, TheSessionLimitLetsACallThroughOnlyWhileOneIsGoingOut)
{
    Set(Config::Param::MaxSessionAppearances, L"3");
    struct SCase {
        const char* name;
        int heldCalls;
        bool ringingOut; // a conference call ringing out
        bool offHook;    // an off-hook session collecting digits
        int32_t status;
    };
    // The limit is 3. Three held calls reach it and the next is refused; the same three plus a
    // call ringing out let it through. Two held calls and an off-hook session also make three, yet
    // the request passes because that session is still collecting digits.
    const SCase cases[] = {
        {"three calls", 3, false, false, 527},
        {"three calls, one going out", 3, true, false, 0},
        {"two calls and an off-hook session", 2, false, true, 0},
        {"two calls", 2, false, false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // One appearance more than the limit: the held calls take 1 to 3 and 4 stays free, so a
        // 527 here comes from the limit.
        AddLocalAppearances({1, 2, 3, 4});
        for (int i = 0; i < c.heldCalls; ++i)
            AddCall(11, 10 + i, 1 + i);
        // The ringing call belongs to a conference, so the manager has to look beyond its plain
        // call sessions to find it.
        if (c.ringingOut)
            AddConference(30, 7, 20);
        if (c.offHook) {
            ASSERT_EQ(Status(Create(Call(L""))), 0);
        }
        EXPECT_EQ(Status(Create(Call(L"2002"))), c.status);
    }
}

TEST_F(OutgoingSessionTest, TheHotLineIsCalledWhenNothingIsDialed)
{
    Set(Config::Param::HotLine, L"4000");
    struct SCase {
        const char* name;
        bool loggedIn, editDialing;
        bool hotLine;
    };
    // The hot line needs a login and is left out when the user wants to edit the number. In the
    // last two rows the request still succeeds, as a session without a destination.
    const SCase cases[] = {
        {"logged in", true, false, true},
        {"edit dialing", true, true, false},
        {"not logged in", false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        AddLocalAppearances({1});
        // The login status has to reach the manager that Restart has just built, so it is
        // delivered after it and before the request.
        if (c.loggedIn)
            LogIn();
        Msg::CCreateSessionRequest request = Call(L"");
        request.editDialing = c.editDialing;
        Control::CCallSession* call = Created(Create(request));
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->IsHotlineCall(), c.hotLine);
        EXPECT_EQ(call->GetDestinationURL(), c.hotLine ? L"4000@corp.test" : L"");
        const auto created = Posted<Msg::CSessionCreatedEvent>();
        ASSERT_FALSE(created.empty());
        EXPECT_EQ(created.back()->HotlineCall, c.hotLine);
    }
}

TEST_F(OutgoingSessionTest, AnEmptyAddressOpensAnOffHookSessionWithDialToneUnlessOnHookDialing)
{
    for (bool onHook : {false, true}) {
        SCOPED_TRACE(onHook ? "on-hook dialing" : "off-hook");
        Restart();
        // Turned on for each new manager, as the reserving state checked below goes with the
        // environment that reserves appearances.
        manager->UpdateFeatureSet(true);
        AddLocalAppearances({1});
        Msg::CCreateSessionRequest request = Call(L"");
        request.onhookDialing = onHook;
        const auto responses = Create(request);
        ASSERT_EQ(Status(responses), 0);
        Control::CCallSession* call = Created(responses);
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(manager->GetOffHookDialedSession(), call);
        EXPECT_EQ(call->GetStateId(), CSessionState::LineReserving) << "its appearance is held while dialing";
        EXPECT_FALSE(signal.Called("StartCallSession")) << "no INVITE before the digits";
        // The dial plan is told off-hook in both rounds; on-hook dialing differs in the dial tone
        // alone.
        EXPECT_EQ(dialPlan->offHook, true);
        // Which of the two dial tones is played does not matter here, so either kind counts.
        const bool dialTone = std::any_of(media.tones.begin(), media.tones.end(), [](const auto& tone) {
            return tone.kind == Control::CCallSession::kToneDial || tone.kind == Control::CCallSession::kTonePublicDial;
        });
        EXPECT_EQ(dialTone, !onHook);
        EXPECT_EQ(Posted<Msg::CSessionCreatedEvent>().size(), 1u);
    }
}

// ----- digits -----

TEST_F(OutgoingSessionTest, AutoDialSendsTheDialPadCharactersIntoTheActiveCall)
{
    AddCall(9, 4);
    Msg::CCreateSessionRequest request = Call(L"1*#a9");
    request.autodialDTMF = true;
    EXPECT_TRUE(Create(request).empty()) << "no answer";
    EXPECT_EQ(sessions.GetCallSessionCount(), 1u) << "no session";
    // Five characters give four tones, because the letter a is no dial pad key and is skipped: 1
    // gives 24, * gives 33, # gives 34 and 9 gives 32.
    EXPECT_EQ(media.audio->tones, (std::vector<int32_t>{24, 33, 34, 32}));
    EXPECT_EQ(media.stoppedTones.size(), 4u);
    // Two waits of 100 for each of the four tones make eight.
    EXPECT_EQ(sleeper.waits, std::vector<int32_t>(8, 100));

    // The second run goes into the same call, so the recordings of the first must go before
    // counting. With a tone that cannot be played the manager still tries all four, but neither
    // waits nor stops anything.
    media.audio->tones.clear();
    media.stoppedTones.clear();
    sleeper.waits.clear();
    media.audio->result = 0; // the tone cannot be played
    Create(request);
    EXPECT_EQ(media.audio->tones.size(), 4u);
    EXPECT_TRUE(media.stoppedTones.empty());
    EXPECT_TRUE(sleeper.waits.empty());
}

TEST_F(OutgoingSessionTest, DigitsAfterACommaAreKeptForAfterTheConnection)
{
    struct SCase {
        const wchar_t* address;
        const wchar_t* destination;
    };
    const SCase cases[] = {
        {L"5551234,99", L"5551234@corp.test"},
        {L"5551234,99@pbx.test", L"5551234@pbx.test"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.address)));
        Restart();
        AddLocalAppearances({1});
        Control::CCallSession* call = Created(Create(Call(c.address)));
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->GetDestinationURL(), c.destination);
        EXPECT_EQ(call->GetRemainingDigits(), L"99");
    }
}

TEST_F(OutgoingSessionTest, AReusedOffHookSessionDialsTheDigitsBeforeTheComma)
{
    AddLocalAppearances({1});
    Control::CCallSession* offHook = Created(Create(Call(L"")));
    ASSERT_NE(offHook, nullptr);
    // The string is split at the comma: 1234 is dialed in the session already open, and 56 waits
    // there for the connection.
    Msg::CCreateSessionRequest request = Call(L"1234,56");
    request.reuseDialingSession = true;
    dialPlan->dialedDigits = L"1234"; // what the collector holds once it dialed the string
    const auto responses = Create(request);
    ASSERT_EQ(Status(responses), 0);
    // The answer names the old session, so the requester learns that no second one was made;
    // clients hear of it through an update in place of a created event.
    EXPECT_EQ(Created(responses), offHook);
    EXPECT_EQ(offHook->GetRemainingDigits(), L"56");
    EXPECT_EQ(std::count(dialPlan->calls.begin(), dialPlan->calls.end(), "DialString"), 1);
    const auto updated = Posted<Msg::CSessionUpdatedEvent>();
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(updated[0]->remoteAddress.Get(), L"1234");
    EXPECT_TRUE(updated[0]->inDialingState);
}

// ----- emergency -----

TEST_F(OutgoingSessionTest, AnEmergencyCallTakesItsAppearanceByRegistrationState)
{
    Set(Config::Param::EmergencyNumber, L"911");
    struct SCase {
        const char* name;
        int32_t registration;
        int32_t appearance;
    };
    // The request asks for appearance 2 in each row, so the three outcomes can be told apart:
    // state 5 replaces it with 1, states 6 and 0 drop it to -1, and state 3 leaves it at 2.
    const SCase cases[] = {
        {"registered active", 5, 1},
        {"registered inactive", 6, -1},
        {"unregistered", 0, -1},
        {"another state keeps the request's", 3, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        AddLocalAppearances({1, 2});
        regState = c.registration;
        Msg::CCreateSessionRequest request = Call(L"911");
        request.lineAppearanceId.Set(2);
        Control::CCallSession* call = Created(Create(request));
        ASSERT_NE(call, nullptr);
        // The request does not set its emergency flag; the match with the configured number is
        // enough.
        EXPECT_TRUE(call->IsEmergencyCall());
        EXPECT_EQ(call->GetLineAppearanceId(), c.appearance);
        EXPECT_EQ(call->GetDestinationURL(), L"911@corp.test");
    }
}

TEST_F(OutgoingSessionTest, AnEmergencyRequestGoesOnWhileTheManagerIsStopped)
{
    manager->Stop(false);
    // For an ordinary request the stopped manager would answer 21 and the unusable audio 515.
    // There is no appearance to take either, and the emergency flag gets the call past all three.
    Msg::CCreateSessionRequest request = Call(L"911");
    request.emergency = true;
    media.audio->available = false;
    Control::CCallSession* call = Created(Create(request));
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(call->IsEmergencyCall());
}

// ----- the active call is held first -----

TEST_F(OutgoingSessionTest, ARequestWaitsForTheActiveCallsHoldAndRunsAgainOnceHeld)
{
    AddLocalAppearances({1, 2});
    Control::CCallSession* active = AddCall(9, 4, 1);
    Msg::CCreateSessionRequest request = Call(L"2002");
    // The bus gives no listener back its own messages: the request comes
    // from elsewhere so that the fixture sees it sent again.
    request.senderId = kOtherRequester;
    Create(request);
    EXPECT_TRUE(Posted<Msg::CCreateSessionResponse>().empty()) << "parked on the call being held";
    EXPECT_EQ(active->GetStateId(), CSessionState::Holding);

    // The test plays the part of the signaling here: the state has to be Held before the manager
    // is told, and SessionHeld then sends the parked request again under its old id.
    active->SetState(CSessionState::Held);
    manager->SessionHeld(active);
    const auto replayed = Posted<Msg::CCreateSessionRequest>();
    ASSERT_EQ(replayed.size(), 1u);
    EXPECT_EQ(replayed[0]->requestId, request.requestId);

    replayed[0]->senderId = timers.ListenerId();
    // On this second pass no active call is in the way, so the request gets a session of its own
    // next to the held one.
    const auto responses = Create(*replayed[0]);
    ASSERT_EQ(Status(responses), 0);
    EXPECT_NE(Created(responses), active);
    EXPECT_EQ(sessions.GetCallSessionCount(), 2u);
}

TEST_F(OutgoingSessionTest, ACallBusyWithAnotherRequestParksOneRequestAndRefusesTheNext)
{
    AddLocalAppearances({1, 2});
    Control::CCallSession* active = AddCall(9, 4, 1);
    // The fake signaling answers the hold with 4, busy. The hold does not start, the call stays
    // active and the first request waits on it.
    signal.answers["CallHold"] = 4;
    EXPECT_TRUE(Create(Call(L"2002")).empty()) << "parked on the busy call";
    EXPECT_EQ(active->GetStateId(), CSessionState::Active);

    // A call keeps one waiting request. The second is answered at once with the same 4 instead of
    // replacing the first.
    const auto responses = Create(Call(L"2003"));
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(Status(responses), 4);
    EXPECT_EQ(responses[0]->reason, L"Operation cannot be started. Application is handling another request.");
}

TEST_F(OutgoingSessionTest, AutoHoldHoldsTheLinkedCallTooAndCanResumeAnother)
{
    Control::CCallSession* active = AddCall(9, 4, 1);
    Control::CCallSession* linked = AddCall(11, 5, 2);
    Control::CCallSession* waiting = AddCall(11, 6, 3);
    // Linked in one direction only; the manager is expected to add the link back.
    active->SetLinkedSession(linked);
    // Added in another state and made active here, so that the linked call needs a hold as well.
    linked->SetState(CSessionState::Active);

    // The result 532 comes back while both holds are still under way. One wait of 500 is recorded
    // for each held call, and the call to resume is noted on the active one for later.
    EXPECT_EQ(manager->AutoHoldActiveSession(waiting->GetSessionId(), true, 8, false), 532);
    EXPECT_EQ(active->GetStateId(), CSessionState::Holding);
    EXPECT_EQ(linked->GetStateId(), CSessionState::Holding);
    EXPECT_EQ(linked->GetLinkedSession(), active) << "linked back";
    EXPECT_EQ(sleeper.waits, (std::vector<int32_t>{500, 500}));
    EXPECT_EQ(active->GetHeldSessionReferenceA(), waiting->GetSessionId()) << "resumed once the hold is through";
}

TEST_F(OutgoingSessionTest, AutoHoldLeavesRingingInAloneAndHoldsAnActiveConference)
{
    Control::CCallSession* ringingIn = AddCall(8, 4, 1, 0);
    CFakeConferenceSession* conference = AddConference(30, 9, 20);

    // The ringing call keeps its state and loses just its tone, while the conference gets a single
    // Hold. The result is 2 when that hold works.
    EXPECT_EQ(manager->AutoHoldActiveSession(-1, false, 8, true), 2);
    EXPECT_EQ(ringingIn->GetStateId(), CSessionState::IncomingRinging);
    EXPECT_EQ(media.stoppedTones, (std::vector<int32_t>{ringingIn->GetToneId()})) << "its ring tone stops";
    EXPECT_EQ(conference->calls, (std::vector<std::string>{"Hold"}));

    // Now the conference fails its hold, and the caller is told 531, so no new call may start.
    conference->result = 1;
    EXPECT_EQ(manager->AutoHoldActiveSession(-1, false, 8, true), 531);
}

// A call still starting makes way for the new one: it is ended, and when
// its line cannot be ended the new call is refused with 531.
TEST_F(OutgoingSessionTest, AutoHoldEndsAStartingCallAndRefusesWhenItCannotBeEnded)
{
    for (const int32_t endAnswer : {0, 1}) {
        SCOPED_TRACE(endAnswer);
        // The rounds share one manager. Each leaves the list without the starting call, so the
        // next can add it again, and older events are dropped to count one ended event per round.
        TakeAll();
        signal.answers["EndSession"] = endAnswer;
        Control::CCallSession* starting = AddCall(CSessionState::Starting, 4);
        starting->SetLineAppearanceReservationEnabled(true);
        const int32_t id = starting->GetSessionId();

        EXPECT_EQ(manager->AutoHoldActiveSession(-1, false, 8, false), endAnswer == 0 ? 0 : 531);
        // Even when the line cannot be ended, the session leaves the list and its end is
        // announced; only the result differs.
        EXPECT_EQ(manager->GetCallSession(id), nullptr);
        EXPECT_EQ(Posted<Msg::CSessionEndedEvent>().size(), 1u);
    }
}

TEST_F(OutgoingSessionTest, AConferenceLegIsBuiltUnlistedAfterTheOtherCallsAreHeld)
{
    Control::CCallSession* active = AddCall(9, 4, 1);
    CFakeConferenceSession* own = AddConference(30, 9, 20);
    CFakeConferenceSession* other = AddConference(31, 9, 21);

    Control::CCallSession* leg = nullptr;
    // The last argument is the conference the leg is meant for. It exempts that conference from
    // the hold, while the active call and the other conference are held.
    ASSERT_EQ(manager->StartCallSession(L"sip:2002@corp.test", L"Bob", leg, own->conferenceId), 0);
    // The leg is in no list, so the caller owns it. It is deleted when the test body ends, before
    // TearDown takes the manager away.
    std::unique_ptr<Control::CCallSession> owned(leg);
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(manager->GetCallSession(leg->GetSessionId()), nullptr) << "not in the list";
    EXPECT_EQ(leg->GetLineAppearanceId(), -1);
    EXPECT_FALSE(leg->GetGenerateCallHistoryRecord());
    EXPECT_EQ(leg->GetMediaType(), Control::CCallSession::kMediaAudioVideo);
    EXPECT_EQ(active->GetStateId(), CSessionState::Holding);
    EXPECT_TRUE(own->calls.empty()) << "the conference of the leg is not held";
    EXPECT_EQ(other->calls, (std::vector<std::string>{"Hold"}));
}

TEST_F(OutgoingSessionTest, TheCreatedEventTellsARedirectOrTransferOutsideTheQeltoEnvironment)
{
    struct SCase {
        const char* name;
        bool redirect, transfer, qelto;
        int32_t reason; // -1 absent
    };
    // A redirect gives reason 1 and a transfer 9; with both set the event carries 9. In the Qelto
    // environment the reason is left unset, though both properties are there.
    const SCase cases[] = {
        {"redirected", true, false, false, 1},
        {"transferred", false, true, false, 9},
        {"both: the transfer wins", true, true, false, 9},
        {"Qelto environment", true, true, true, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Told to the manager that Restart has just built, and before the event is made, since the
        // environment decides whether a reason is filled in.
        manager->OnFeatureSetDiscovered(c.qelto);
        Control::CCallSession* call = AddCall(9, 4, 1, 0);
        if (c.redirect)
            call->SetProperty(L"sipRedirectType", L"Redirect");
        if (c.transfer)
            call->SetProperty(L"sipTransferType", L"Transfer");
        manager->CallSessionCreated(call, true, true);
        const auto created = Posted<Msg::CSessionCreatedEvent>();
        ASSERT_EQ(created.size(), 1u);
        EXPECT_FALSE(created[0]->outgoing);
        EXPECT_TRUE(created[0]->hideUI);
        EXPECT_EQ(created[0]->redirectReason.IsSet(), c.reason != -1);
        if (c.reason != -1) {
            EXPECT_EQ(created[0]->redirectReason.Get(), c.reason);
        }
        // The properties are passed on whatever the environment: the last two rows both carry two,
        // although only one of them has a reason.
        EXPECT_EQ(created[0]->propertyList.GetCount(), (c.redirect ? 1u : 0u) + (c.transfer ? 1u : 0u));
    }
}

// ----- telecommuter mode -----

TEST_F(OutgoingSessionTest, ASupersededTelecommuterRequestIsAnsweredAsFailed)
{
    Set(Config::Param::LoginMode, L"3");
    AddLocalAppearances({1});
    const Msg::CCreateSessionRequest first = Call(L"2002");
    // The manager makes the telecommuter session on demand for this request. It first calls the
    // remote phone, and 2002 has to wait until that is answered.
    EXPECT_TRUE(Create(first).empty()) << "kept until the remote phone answers";
    ASSERT_NE(telecommuter, nullptr);
    ASSERT_NE(telecommuter->call, nullptr) << "the call to the remote phone";
    EXPECT_EQ(telecommuter->call->GetDestinationURL(), L"5550100@corp.test");
    EXPECT_TRUE(Posted<Msg::CSessionCreatedEvent>().empty()) << "the remote phone's line is not announced";

    // There is room for one waiting request. The second takes the place of the first, so the one
    // answer that arrives carries the id of the first, and 2003 becomes the number to dial.
    const Msg::CCreateSessionRequest second = Call(L"2003");
    const auto responses = Create(second);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->requestId, first.requestId);
    EXPECT_EQ(Status(responses), 1);
    EXPECT_EQ(responses[0]->reason, L"failed");
    EXPECT_EQ(telecommuter->pendingDialString, L"2003");
    ASSERT_NE(telecommuter->request, nullptr);
    EXPECT_EQ(telecommuter->request->requestId, second.requestId);
}

} // namespace
