// Ending, holding and the per-call requests: end before and after start,
// failed sessions cleared together, the delayed answers of a hold in glare,
// resume refusals, media actions, video fast updates and capabilities.
#include "manager/session/CallSession.h"
#include "manager/session/NumberFormatTable.h"
#include "manager/session/tests/OutgoingFixture.h"
#include "manager/session/tests/SessionManagerFixture.h"
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/SettingsMessages.h"

#include <algorithm>

namespace {

using Control::CCallSession;

// Runs the session manager against fakes: a test adds calls in a chosen state, feeds a request
// through Deliver, then reads what the signal fake recorded and what was posted. Posted leaves the
// messages in place, so answers pile up over several deliveries until TakeAll empties them. That
// is why some tests compare a whole list of statuses and others look at back().
class SessionRequestsTest : public SessionManagerFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the account and domain are then written over
        // whatever configuration it leaves behind.
        SessionManagerFixture::SetUp();
        SetSessionConfigText(Config::Param::SipUserAccount, L"sip:alice@corp.test");
        SetSessionConfigText(Config::Param::SipDomain, L"corp.test");
    }

    // Counts exact matches of the operation name since signal.calls was last cleared, so a test
    // that expects a number of sends clears the list first.
    size_t Count(const char* operation) const
    {
        return static_cast<size_t>(std::count(signal.calls.begin(), signal.calls.end(), operation));
    }
    // Gathers the status codes in posting order. Comparing the whole vector checks the number of
    // answers and their order along with the codes, so a missing or doubled answer fails too.
    template <class Response>
    std::vector<unsigned> Statuses()
    {
        std::vector<unsigned> statuses;
        for (const auto& response : Posted<Response>())
            statuses.push_back(response->statusCode);
        return statuses;
    }
};

// With the manager stopped, the three requests are answered 21 for the ordinary call, 0 for the
// emergency call and 23 for an id that does not exist. The 23 shows that an unknown call is told
// apart from a stopped manager. The ordinary call must survive its refusal, because the same
// request has to end it after Start.
TEST_F(SessionRequestsTest, EndRequestNeedsAStartedManagerUnlessTheCallIsAnEmergency)
{
    CCallSession* call = AddCall(CSessionState::Active, 21, 1);
    CCallSession* emergency = AddCall(CSessionState::Active, 22, 2);
    emergency->SetEmergencyCall(true);
    const int32_t callId = call->GetSessionId();
    const int32_t emergencyId = emergency->GetSessionId();
    manager->Stop(false);

    auto end = Request<Msg::CEndSessionRequest>();
    end.connectionId = callId;
    Deliver(end);
    end.connectionId = emergencyId;
    Deliver(end);
    end.connectionId = 999;
    Deliver(end);
    EXPECT_EQ((std::vector<unsigned>{21, 0, 23}), Statuses<Msg::CEndSessionResponse>());
    EXPECT_NE(nullptr, sessions.FindCallSession(callId));
    EXPECT_EQ(nullptr, sessions.FindCallSession(emergencyId));

    manager->Start(false);
    end.connectionId = callId;
    Deliver(end);
    // The three earlier answers are still among the posted messages, so the one to the repeated
    // request is the last.
    EXPECT_EQ(0u, Posted<Msg::CEndSessionResponse>().back()->statusCode);
    EXPECT_EQ(nullptr, sessions.FindCallSession(callId));
    const auto ended = Posted<Msg::CSessionEndedEvent>();
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(Utils::CStringW(L"session locally ended"), ended.back()->cause);
}

// One end request, one end event: the call's own end reports it (or the
// manager does, for a line that would not end), never the request again.
TEST_F(SessionRequestsTest, AnEndedCallIsReportedEndedOnce)
{
    struct Case {
        const char* name;
        int32_t state;
        int32_t lineEnd; // what ending the line answers
    };
    // The first three cases let the line end normally in different states. In the fourth the line
    // answers 1, and the call must still leave the list with the same single report, so a refusing
    // line cannot leave a call behind.
    for (const Case& c :
         {Case{"established", CSessionState::Active, 0}, Case{"ringing here", CSessionState::IncomingRinging, 0},
          Case{"the far end alerting", CSessionState::Ringing, 0},
          Case{"its line refuses to end", CSessionState::Active, 1}}) {
        SCOPED_TRACE(c.name);
        // The fake keeps its answer from one case to the next, so each case sets it again,
        // including the ones that want 0.
        signal.answers["EndSession"] = c.lineEnd;
        const int32_t id = AddCall(c.state, 21, 1)->GetSessionId();
        // Drops the messages of the previous case and whatever adding the call posted. Without it
        // the exact counts of one below would include them.
        TakeAll();
        auto end = Request<Msg::CEndSessionRequest>();
        end.connectionId = id;
        Deliver(end);
        EXPECT_EQ(nullptr, sessions.FindCallSession(id));
        const auto ended = Posted<Msg::CSessionEndedEvent>();
        ASSERT_EQ(1u, ended.size());
        EXPECT_EQ(id, ended[0]->connectionId);
        EXPECT_EQ(Utils::CStringW(L"session locally ended"), ended[0]->cause);
        ASSERT_EQ(1u, Posted<Msg::CEndSessionResponse>().size());
    }
}

TEST_F(SessionRequestsTest, SessionErrorTimerEndsEveryFailedSessionOnce)
{
    // Ids are kept instead of pointers, because a call that has ended may no longer exist when the
    // test looks for it.
    const int32_t first = AddCall(CSessionState::Failed, 21, 1)->GetSessionId();
    const int32_t second = AddCall(CSessionState::Failed, 22, 2)->GetSessionId();
    const int32_t active = AddCall(CSessionState::Active, 23, 3)->GetSessionId();
    Msg::CTimerMessage fired;
    // The timer message is built by hand with the manager's timer number and listener id, so the
    // test needs no waiting. One firing has to clear both failed calls and leave the active one
    // alone.
    fired.Init(Control::CSessionManager::TIMER_SESSION_ERROR, timers.ListenerId(), 1000, L"Session Error Timer",
               kManagerId);
    Deliver(fired);

    EXPECT_EQ(nullptr, sessions.FindCallSession(first));
    EXPECT_EQ(nullptr, sessions.FindCallSession(second));
    EXPECT_NE(nullptr, sessions.FindCallSession(active));
}

TEST_F(SessionRequestsTest, HoldInGlareIsAnsweredOnlyWhenTheCallReplaysIt)
{
    CCallSession* call = AddCall(CSessionState::Active, 21, 1);
    // The answer 4 makes the hold collide with another operation on the call. The manager then
    // neither fails nor confirms the request, so no response may be posted yet.
    signal.answers["CallHold"] = 4;
    auto hold = Request<Msg::CHoldSessionRequest>();
    hold.connectionId = call->GetSessionId();
    hold.requestId = 77;
    Deliver(hold);
    EXPECT_TRUE(Posted<Msg::CHoldSessionResponse>().empty());

    // The call keeps the request and replays it once the other operation is
    // over; the answer then goes to the original request.
    std::unique_ptr<Msg::CBaseMessage> kept = call->DequeuePendingRequest();
    // Taking the request out of the call hands its ownership to the test, which must deliver it
    // itself. The null check has to stop the test here, since the next lines dereference the
    // pointer.
    ASSERT_NE(nullptr, kept);
    ASSERT_EQ(hold.typeId, kept->typeId);
    signal.answers["CallHold"] = 0;
    Deliver(*kept);
    const auto responses = Posted<Msg::CHoldSessionResponse>();
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(0u, responses[0]->statusCode);
    // The 77 set on the first request comes back from the replay, which shows that the kept
    // message still carries the identity its requester is waiting for.
    EXPECT_EQ(77, responses[0]->requestId);
    EXPECT_EQ(call->GetSessionId(), responses[0]->connectionId);
}

// One Deliver starts a chain instead of finishing it: the active call moves to Holding while the
// held one stays as it is. The missing answer together with the missing CallUnhold distinguishes a
// request that waits from one that was refused, which would have been answered at once.
TEST_F(SessionRequestsTest, ResumeBehindTheAutomaticHoldOfTheActiveCallIsAnsweredLater)
{
    CCallSession* held = AddCall(CSessionState::Held, 21, 1);
    CCallSession* active = AddCall(CSessionState::Active, 22, 2);
    auto unhold = Request<Msg::CUnholdSessionRequest>();
    unhold.connectionId = held->GetSessionId();
    Deliver(unhold);

    // The active call is being held first; the resume follows its hold.
    EXPECT_EQ(CSessionState::Holding, active->GetStateId());
    EXPECT_EQ(CSessionState::Held, held->GetStateId());
    EXPECT_TRUE(Posted<Msg::CUnholdSessionResponse>().empty());
    EXPECT_FALSE(signal.Called("CallUnhold"));
}

// Three refusals in a row: 61 while the other call is still Holding, 515 once that call is settled
// but audio is unavailable, and 23 for an unknown id. None of them may reach the line as a
// CallUnhold.
TEST_F(SessionRequestsTest, ResumeIsRefusedWhileAnotherCallChangesItsHoldOrWithoutAudio)
{
    CCallSession* held = AddCall(CSessionState::Held, 21, 1);
    CCallSession* holding = AddCall(CSessionState::Holding, 22, 2);
    auto unhold = Request<Msg::CUnholdSessionRequest>();
    unhold.connectionId = held->GetSessionId();
    Deliver(unhold);

    // Settling the other call removes the first reason for refusal, so the second answer can come
    // from the missing audio alone.
    holding->SetState(CSessionState::Held);
    media.audio->available = false;
    Deliver(unhold);

    unhold.connectionId = 999;
    Deliver(unhold);
    EXPECT_EQ((std::vector<unsigned>{61, 515, 23}), Statuses<Msg::CUnholdSessionResponse>());
    EXPECT_FALSE(signal.Called("CallUnhold"));
}

TEST_F(SessionRequestsTest, MediaActionFailsForAnotherSessionThanTheActiveOne)
{
    auto action = Request<Msg::CSessionMediaActionRequest>();
    action.connectionId = -1;
    Deliver(action); // no call and no conference

    const int32_t active = AddCall(CSessionState::Active, 21, 1)->GetSessionId();
    // Adding one to the id of the sole call gives an id that surely belongs to no call, whatever
    // number the fixture handed out.
    action.connectionId = active + 1;
    Deliver(action);
    action.connectionId = active;
    action.action = Control::CCallSession::kActionMute;
    action.mediaType.Add(Control::CCallSession::kMediaAudio);
    Deliver(action);
    // The first 1 is for having nothing to act on, the second for naming a different session, and
    // the 0 for the mute of the active call.
    EXPECT_EQ((std::vector<unsigned>{1, 1, 0}), Statuses<Msg::CSessionMediaActionResponse>());
}

TEST_F(SessionRequestsTest, WithoutAnActiveCallAMediaActionGoesToTheActiveConference)
{
    CFakeConferenceSession* conference = AddConference(7, CSessionState::Active, 31);
    auto action = Request<Msg::CSessionMediaActionRequest>();
    action.action = Control::CCallSession::kActionMute;
    action.mediaType.Add(Control::CCallSession::kMediaVideo);
    Deliver(action); // no conference id: the active conference
    action.conferenceId.Set(8);
    Deliver(action); // another conference: not applied
    action.conferenceId.Set(7);
    conference->mediaActionResult = false;
    Deliver(action); // the conference cannot apply it

    EXPECT_EQ((std::vector<unsigned>{0, 1, 1}), Statuses<Msg::CSessionMediaActionResponse>());
    const std::pair<int32_t, int32_t> applied{Control::CCallSession::kActionMute, Media::MEDIA_FLAG_VIDEO};
    // Two entries for three requests: the first and the third reached the conference, the third
    // being recorded although it reported failure, while the one for conference 8 left no trace.
    // The entries also show that the requested media kind arrives as the media flag.
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{applied, applied}), conference->mediaActions);
}

TEST_F(SessionRequestsTest, WithoutAnActiveCallAReleasedDigitGoesToTheActiveConferenceOrAHashToOneInSetup)
{
    constexpr int32_t kDigitOne = 20;
    constexpr int32_t kHash = 30;
    const struct {
        int32_t state;
        int32_t digit;
        bool taken;
    } cases[] = {
        {CSessionState::Active, kDigitOne, true},
        {CSessionState::ConfSessionSetup, kHash, true},
        {CSessionState::ConfSessionSetup, kDigitOne, false},
    };
    int32_t conferenceId = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(conferenceId);
        CFakeConferenceSession* conference = AddConference(conferenceId, c.state, 30 + conferenceId);
        Msg::CDigitReleasedEvent released;
        released.digit = c.digit;
        Deliver(released);
        EXPECT_EQ(c.taken ? std::vector<int32_t>{c.digit} : std::vector<int32_t>{}, conference->releasedDigits);
        conference->state = CSessionState::Held; // out of the way of the next case
        ++conferenceId;
    }
}

TEST_F(SessionRequestsTest, VideoKeyFrameRequestGoesToTheNamedAndTheActiveSession)
{
    const int32_t active = AddCall(CSessionState::Active, 21, 1)->GetSessionId();
    struct Row {
        int32_t connectionId;
        int32_t sessionId;
        size_t sent;
        unsigned status;
    };
    const Row rows[] = {
        {active, active, 2, 0},     // named and active: the body goes twice
        {-1, active, 2, 0},         // no connection id: the active session
        {active + 1, active, 1, 1}, // another connection: only the named one
    };
    for (const Row& row : rows) {
        // The sends are counted per row, so the record starts empty for each. The posted responses
        // are not cleared, which is why the status is read from the last one.
        signal.calls.clear();
        auto request = Request<Msg::CRequestSendVideoKeyFrameRequest>();
        request.connectionId = row.connectionId;
        request.sessionId = row.sessionId;
        Deliver(request);
        EXPECT_EQ(row.sent, Count("SendData")) << row.connectionId;
        EXPECT_EQ(row.status, Posted<Msg::CRequestSendVideoKeyFrameResponse>().back()->statusCode) << row.connectionId;
    }

    // The fast-update form goes to the active session only, and a send that
    // fails fails the request.
    signal.calls.clear();
    // Set after the rows, because the fake would go on failing every later SendData. Both ids name
    // the active session as in the first row, yet one send is expected here where the key frame
    // request made two.
    signal.answers["SendData"] = 1;
    auto fastUpdate = Request<Msg::CSendVideoFastUpdateRequest>();
    fastUpdate.connectionId = active;
    fastUpdate.sessionId = active;
    Deliver(fastUpdate);
    EXPECT_EQ(1u, Count("SendData"));
    EXPECT_EQ(1u, Posted<Msg::CSendVideoFastUpdateResponse>().back()->statusCode);
}

TEST_F(SessionRequestsTest, PressedButtonGoesOutAsAPressAndARelease)
{
    auto press = Request<Msg::CPressButtonRequest>();
    press.button.Add(21); // "2"
    press.button.Add(30);
    Deliver(press);

    const auto pressed = Posted<Msg::CDigitPressedEvent>();
    const auto released = Posted<Msg::CDigitReleasedEvent>();
    // The request lists buttons 21 and 30, but exactly one press and one release come out, both
    // for 21. The 30 yields no digit event.
    ASSERT_EQ(1u, pressed.size());
    ASSERT_EQ(1u, released.size());
    EXPECT_EQ(21, pressed[0]->digit);
    EXPECT_EQ(21, released[0]->digit);
}

TEST_F(SessionRequestsTest, CapabilitiesWithoutLineAppearancesKeepThemAndApplyTheRest)
{
    Msg::CCapabilitiesUpdatedEvent withAppearances;
    CLineAppearance own;
    own.id = 1;
    withAppearances.lineAppearance.Add(own);
    // The owner decides where an appearance is filed: the one without an owner counts as local,
    // and this one, owned by another user, as bridged.
    CLineAppearance bridged;
    bridged.id = 4;
    bridged.owner.Set(L"sip:boss@corp.test");
    withAppearances.lineAppearance.Add(bridged);
    withAppearances.BridgeApprAvailable = true;
    Deliver(withAppearances);
    // The same update a second time must not go through the pending dialog events again, hence the
    // count of 1 in the journal, while the appearance event is posted for both deliveries.
    Deliver(withAppearances);

    ASSERT_EQ(1u, manager->GetLocalCallAppearances().GetCount());
    ASSERT_EQ(1u, manager->GetBridgedCallAppearances().GetCount());
    EXPECT_EQ(1, std::count(journal->begin(), journal->end(), "remotesession.ReprocessPendingDialogEvents"));
    const auto info = Posted<Msg::CCallAppearanceInfoEvent>();
    ASSERT_EQ(2u, info.size());
    EXPECT_EQ(1u, info[0]->localCallAppearanceList.GetCount());
    EXPECT_EQ(1u, info[0]->bridgeCallAppearanceList.GetCount());

    // Its list of line appearances stays empty. The manager must read that as nothing said about
    // appearances, not as their removal, and still take over the dial plan, number formats and
    // identities.
    Msg::CCapabilitiesUpdatedEvent withoutAppearances;
    withoutAppearances.dialPlan.Add(L"9xxx");
    withoutAppearances.dialPlan.Add(L"[2-4]xxx");
    CNumberFormatRule rule;
    rule.extLength.Set(4);
    rule.interLocation.Set(L"xx-xx");
    // The two patterns split four digits differently, so the result tells which was used: 1234
    // becomes 1-234 with this one and would become 12-34 with the other.
    rule.intraLocation.Set(L"x-xxx");
    withoutAppearances.listOfNumberFormatRules.Add(rule);
    withoutAppearances.shortFormUserID.Set(L"1001");
    CStringParameter numeric;
    numeric.value = L"4711";
    withoutAppearances.otherIdentities.Add(numeric);
    CStringParameter named;
    named.value = L"alice.smith";
    withoutAppearances.otherIdentities.Add(named);
    Deliver(withoutAppearances);

    EXPECT_EQ(1u, manager->GetLocalCallAppearances().GetCount());
    EXPECT_EQ(1u, manager->GetBridgedCallAppearances().GetCount());
    ASSERT_NE(nullptr, manager->GetStoredCapabilities());
    // The stored capabilities keep the two appearances of the earlier update although the latest
    // carried none, and the number of appearance events stays at two.
    EXPECT_EQ(2u, manager->GetStoredCapabilities()->lineAppearance.GetCount());
    EXPECT_EQ(2u, Posted<Msg::CCallAppearanceInfoEvent>().size());
    ASSERT_EQ(2u, dialPlan->dialPlan.GetCount());
    EXPECT_EQ(Utils::CStringW(L"9xxx"), *dialPlan->dialPlan.GetAt(0));
    EXPECT_EQ(Utils::CStringW(L"[2-4]xxx"), *dialPlan->dialPlan.GetAt(1));
    EXPECT_EQ(Utils::CStringW(L"1-234"), Control::CNumberFormatTable::GetInstance().FormatNumber(L"1234"));
    const Utils::CArray<CUserIdentity>& identities = manager->GetUserIdentities();
    ASSERT_EQ(3u, identities.GetCount());
    // The short form user id comes first with type 0. The other identities follow in their given
    // order, the all-digit 4711 as type 3 and the name alice.smith as type 4.
    EXPECT_EQ(0, identities.GetAt(0)->type);
    EXPECT_EQ(Utils::CStringW(L"1001"), identities.GetAt(0)->identity);
    EXPECT_EQ(3, identities.GetAt(1)->type);
    EXPECT_EQ(4, identities.GetAt(2)->type);
    ASSERT_EQ(3u, factory->identities.size());
    EXPECT_EQ(Utils::CStringW(L"1001"), factory->identities[0]);
    // The number format table is a process-wide instance, so the rule added here would otherwise
    // still format numbers in later tests.
    Control::CNumberFormatTable::GetInstance().Clear();
}

// A released digit while collecting digits off-hook goes to the digit
// collector and the off-hook call, is reported with the digits so far, and
// plays the dial tone the collector asked for.
class ReleasedDigitTest : public OutgoingFixture {};

TEST_F(ReleasedDigitTest, OffHookDigitIsCollectedReportedAndReplaysThePendingDialTone)
{
    AddLocalAppearances({1});
    // An empty address creates the call without a destination, which leaves it off-hook and
    // collecting digits.
    CCallSession* offHook = Created(Create(Call(L"")));
    ASSERT_NE(nullptr, offHook);
    TakeAll();
    // Tones played while the call was created are forgotten, so the single tone expected at the
    // end comes from PlayDialTone and the released digit together.
    media.tones.clear();
    // The fake collector reports this text as the digits so far. The event below must carry it as
    // the remote address, while the collector itself is handed the key code 21.
    dialPlan->dialedDigits = L"2";
    manager->PlayDialTone();

    Msg::CDigitReleasedEvent released;
    released.digit = 21;
    Deliver(released);

    EXPECT_EQ(std::vector<int32_t>{21}, dialPlan->digits);
    const auto updated = Posted<Msg::CSessionUpdatedEvent>();
    ASSERT_EQ(1u, updated.size());
    EXPECT_EQ(offHook->GetSessionId(), updated[0]->connectionId);
    EXPECT_EQ(Utils::CStringW(L"2"), updated[0]->remoteAddress.Get());
    EXPECT_TRUE(updated[0]->inDialingState);
    ASSERT_EQ(1u, media.tones.size());
    EXPECT_EQ(CCallSession::kToneDial, media.tones[0].kind);
}

} // namespace
