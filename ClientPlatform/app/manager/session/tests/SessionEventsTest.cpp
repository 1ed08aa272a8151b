// The session manager's observer callbacks: the events they post, the line
// appearance states those events carry, and what they do to the session
// list, the remote session manager and the session error timer.
#include "manager/session/CallSession.h"
#include "manager/session/tests/SessionManagerFixture.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

using Control::CCallSession;

// Owner of bridged appearance 4. The ended-ringing test gives the same string to the call and to
// the remote dialog's local identity, which puts both on one appearance.
constexpr const wchar_t* kBossLine = L"sip:boss@corp.test";

// A conference that holds the calls the test names as participants.
class CLegConference : public CFakeConferenceSession {
public:
    std::vector<int32_t> participants;
    // Membership comes from the participants list alone, not from the conference id a call
    // carries, so a test can make a call a participant without setting that id.
    bool HasParticipant(int32_t sessionId) const override
    {
        return std::find(participants.begin(), participants.end(), sessionId) != participants.end();
    }
};

// Tests build calls here, drive the manager's callbacks by hand and read back what was posted.
// Handing a call to SessionRemoved is the last thing done with it: no test uses the pointer
// afterwards, and an id needed later is read before.
class SessionEventsTest : public SessionManagerFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the lines below already use manager. The result is
        // two appearances: 1 without an owner and 4 owned by kBossLine. Any other id, such as 9,
        // is one the manager does not know.
        SessionManagerFixture::SetUp();
        CLineAppearance own;
        own.id = 1;
        manager->GetLocalCallAppearances().Add(own);
        CLineAppearance bridged;
        bridged.id = 4;
        bridged.owner.Set(kBossLine);
        manager->GetBridgedCallAppearances().Add(bridged);
    }

    // A call in the state, on the line appearance, not yet in the list.
    CCallSession* NewCall(int32_t state, int32_t lineAppearance = 1, const wchar_t* owner = L"",
                          const wchar_t* destination = L"sip:2002@corp.test", const wchar_t* displayName = L"Bob")
    {
        auto* call = new CCallSession(manager.get(), manager.get(), destination, destination, displayName,
                                      lineAppearance, owner, CCallSession::kMediaAudio, -1, false);
        // The constructor takes no call state, so it is set here, before the call can reach the
        // list or a callback.
        call->SetState(state);
        return call;
    }
    // The same, in the list.
    CCallSession* AddCall(int32_t state, int32_t lineAppearance = 1, const wchar_t* owner = L"")
    {
        CCallSession* call = NewCall(state, lineAppearance, owner);
        sessions.AddCallSession(call);
        return call;
    }

    // Compares whole entries and ignores order and count, so a hit shows that the step happened at
    // some time in the test, not when or how often.
    bool Journaled(const std::string& entry) const
    {
        return std::find(journal->begin(), journal->end(), entry) != journal->end();
    }

    // Gives the newest posted event of type T, or null when there is none. Reading does not drain
    // the queue, so a loop over cases calls TakeAll first; otherwise an event from an earlier row
    // could be returned.
    template <class T>
    std::shared_ptr<T> Last()
    {
        const auto all = Posted<T>();
        return all.empty() ? nullptr : all.back();
    }
};

// Each callback gives the line appearance the state of what happened to the
// call, by the kind of call.
TEST_F(SessionEventsTest, EventsCarryTheLineAppearanceStateOfTheCall)
{
    using Prepare = std::function<void(CCallSession&)>;
    using Report = std::function<Utils::COptional<CLineAppearance>(CCallSession*)>;
    const Prepare plain = [](CCallSession&) {};
    // A focus call is told from a plain one by this property. Rows that use it expect 10 when
    // active and 11 when held, where a plain call gives 7 and 9.
    const Prepare focus = [](CCallSession& call) { call.SetProperty(L"isfocus", L""); };
    const Prepare bridgeJoin = [](CCallSession& call) { call.SetProperty(L"sipJoinType", L"bridge"); };
    const Prepare groupPage = [](CCallSession& call) { call.SetGroupPageCall(true); };
    const Prepare hotline = [](CCallSession& call) { call.SetHotlineCall(true); };
    // Each Report runs one callback and returns the appearance from the event it posted. The
    // lambda returns by value, so the optional is a copy that outlives the temporary event
    // pointer. It dereferences Last directly and so relies on the callback having posted its
    // event.
    const Report delivered = [this](CCallSession* call) {
        manager->SessionDelivered(call);
        return Last<Msg::CDeliveredEvent>()->lineAppearance;
    };
    const Report established = [this](CCallSession* call) {
        manager->SessionEstablished(call);
        return Last<Msg::CEstablishedEvent>()->lineAppearance;
    };
    const Report held = [this](CCallSession* call) {
        manager->SessionHeld(call);
        return Last<Msg::CHeldEvent>()->lineAppearance;
    };
    const Report resumed = [this](CCallSession* call) {
        manager->SessionResumed(call);
        return Last<Msg::CUnheldEvent>()->lineAppearance;
    };
    const Report updated = [this](CCallSession* call) {
        manager->SessionUpdated(call, false, false);
        return Last<Msg::CSessionUpdatedEvent>()->lineAppearance;
    };
    // The first flag marks a local end: with true the event's cause is "session locally ended",
    // with false it stays empty, as the other end tests check.
    const Report ended = [this](CCallSession* call) {
        manager->SessionEnded(call, true, false);
        return Last<Msg::CSessionEndedEvent>()->lineAppearance;
    };
    struct SCase {
        const char* name;
        int32_t callState;
        Prepare prepare;
        Report report;
        // Expected twice for each row: in the appearance the event carries and in the one the
        // manager stores.
        int32_t appearanceState;
    };
    // The callback alone does not settle the state. The same SessionEstablished on an Active call
    // gives 7, 8, 10 or 12 depending on how the call was prepared, and a bridge join counts like a
    // focus. The last row shows that the end gives 0 although the call itself was still Active.
    const SCase cases[] = {
        {"delivered", CSessionState::Ringing, plain, delivered, 6},
        {"established call", CSessionState::Active, plain, established, 7},
        {"established group page call", CSessionState::Active, groupPage, established, 8},
        {"established focus", CSessionState::Active, focus, established, 10},
        {"established bridge join", CSessionState::Active, bridgeJoin, established, 10},
        {"established hotline call", CSessionState::Active, hotline, established, 12},
        {"updated active call", CSessionState::Active, plain, updated, 7},
        {"held call", CSessionState::Held, plain, held, 9},
        {"held focus", CSessionState::Held, focus, held, 11},
        {"resumed call", CSessionState::Active, plain, resumed, 7},
        {"resumed focus", CSessionState::Active, focus, resumed, 10},
        {"ended call", CSessionState::Active, plain, ended, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the queue so that Last can only find an event of this row.
        TakeAll();
        CCallSession* call = AddCall(c.callState);
        c.prepare(*call);
        const Utils::COptional<CLineAppearance> appearance = c.report(call);
        ASSERT_TRUE(appearance.IsSet());
        EXPECT_EQ(appearance.Get().id, 1);
        EXPECT_EQ(appearance.Get().state, c.appearanceState);
        // The manager must have updated its own appearance too, not just the copy in the event.
        // The empty owner selects the appearance SetUp added without one.
        EXPECT_EQ(manager->FindLineAppearance(1, L"")->state, c.appearanceState);
        // Takes the call away before the next row puts a new one on the same appearance 1.
        manager->SessionRemoved(call);
    }
}

// Security is reported from the call's audio line once it is negotiated:
// secure when it runs SRTP; an update that asks for it reports false
// before that.
TEST_F(SessionEventsTest, AudioSecurityFollowsTheNegotiatedAudioLine)
{
    struct SCase {
        const char* name;
        int32_t protocol; // -1: no audio line
        bool reported;    // by the established and held events
        bool secure;
    };
    // The second row separates having an audio line from having negotiated it: the connection
    // exists, yet the established and held events leave the value unset, just as they do with no
    // line at all.
    const SCase cases[] = {
        {"no audio line", -1, false, false},
        {"audio not negotiated", Utils::MEDIA_PROTOCOL_NONE, false, false},
        {"plain RTP", Utils::MEDIA_PROTOCOL_RTP, true, false},
        {"SRTP", Utils::MEDIA_PROTOCOL_SRTP, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TakeAll();
        CCallSession* call = AddCall(CSessionState::Active);
        // The -1 row adds no connection, so the media session has no audio line.
        if (c.protocol >= 0) {
            Utils::CAudioConnection audio;
            audio.protocol = c.protocol;
            call->GetMediaSession().AddConnection(audio);
        }
        manager->SessionEstablished(call);
        // Read before the event is generated again below; Last would then return the second
        // established event, and the first path would go unchecked.
        const auto established = Last<Msg::CEstablishedEvent>();
        // The incoming, instant-message and conference paths post their
        // established event themselves.
        manager->GenerateEstablishedEvent(call->GetSessionId(), -1, Utils::CStringW());
        const auto generated = Last<Msg::CEstablishedEvent>();
        // The first flag asks the update to report audio security. With it set, the value is
        // present in every row, even where the other events omit it.
        manager->SessionUpdated(call, true, false);
        manager->SessionHeld(call);
        const auto updated = Last<Msg::CSessionUpdatedEvent>();
        const auto held = Last<Msg::CHeldEvent>();
        EXPECT_EQ(established->audioSecure.IsSet(), c.reported);
        EXPECT_EQ(generated->audioSecure.IsSet(), c.reported);
        EXPECT_EQ(held->audioSecure.IsSet(), c.reported);
        ASSERT_TRUE(updated->audioSecure.IsSet());
        // In the two rows that report nothing, Get is called on an unset optional and is expected
        // to give false, so these four checks hold for every row.
        EXPECT_EQ(established->audioSecure.Get(), c.secure);
        EXPECT_EQ(generated->audioSecure.Get(), c.secure);
        EXPECT_EQ(updated->audioSecure.Get(), c.secure);
        EXPECT_EQ(held->audioSecure.Get(), c.secure);
        manager->SessionRemoved(call);
    }
}

TEST_F(SessionEventsTest, CallWithoutLineAppearanceIsReportedWithoutOne)
{
    // SetUp adds appearances 1 and 4 only, so 9 matches none. The event must still be posted and
    // addressed to the manager's target, with the appearance left unset.
    CCallSession* call = AddCall(CSessionState::Active, 9);
    manager->SessionEstablished(call);
    const auto established = Last<Msg::CEstablishedEvent>();
    ASSERT_TRUE(established);
    EXPECT_FALSE(established->lineAppearance.IsSet());
    EXPECT_EQ(established->targetId, kManagerId);
    manager->SessionRemoved(call);
}

// A call that rang here and ended is missed; when a bridged user took it on
// the same appearance, that user's call is announced after the end.
TEST_F(SessionEventsTest, EndedRingingCallIsMissedAndAnnouncesTheBridgedAnswer)
{
    struct SCase {
        const char* name;
        int32_t callState;
        bool bridgedUserAnswered;
        bool missed;
    };
    // The announcement needs both conditions. Row two is missed but has no bridged answer, and row
    // three has a bridged session but the call was already active, so neither of them expects a
    // created event.
    const SCase cases[] = {
        {"ringing, answered by a bridged user", CSessionState::IncomingRinging, true, true},
        {"ringing, nobody answered", CSessionState::IncomingRinging, false, true},
        {"active", CSessionState::Active, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TakeAll();
        // The fake keeps its remote sessions between rows. Without this, session 77 from the first
        // row would still be there in the second, where nobody answered.
        remoteSessions.remote.clear();
        if (c.bridgedUserAnswered) {
            CFakeRemoteSession& bridged = remoteSessions.AddRemote(77);
            bridged.ringState = 9;
            bridged.dialog.localLine = 4;
            bridged.dialog.localIdentity = kBossLine;
            bridged.dialog.remoteIdentity = L"sip:3003@corp.test";
            bridged.dialog.remoteDisplayName = L"Carol";
            bridged.dialog.state = 3;
        }
        CCallSession* call = AddCall(c.callState, 4, kBossLine);
        call->SetSessionType(Control::CBaseSession::kIncomingCall);
        const int32_t id = call->GetSessionId();

        manager->SessionEnded(call, false, false);

        EXPECT_EQ(sessions.FindCallSession(id), nullptr);
        // Takes the whole queue instead of Posted, because the test compares positions of events
        // of different types.
        const std::vector<Msg::MessagePtr> all = TakeAll();
        auto endedAt = std::find_if(all.begin(), all.end(), [](const Msg::MessagePtr& m) { return m->typeId == 69; });
        auto createdAt = std::find_if(all.begin(), all.end(), [](const Msg::MessagePtr& m) { return m->typeId == 56; });
        ASSERT_NE(endedAt, all.end());
        // The cast is unchecked; it relies on the search by typeId 69 just above and on the
        // assertion that it found something.
        const auto& endedEvent = static_cast<const Msg::CSessionEndedEvent&>(**endedAt);
        EXPECT_EQ(endedEvent.connectionId, id);
        EXPECT_EQ(endedEvent.missed, c.missed);
        EXPECT_EQ(endedEvent.targetId, kManagerId);
        EXPECT_TRUE(endedEvent.cause.IsEmpty());
        // Checks presence and absence in one go: true for the first row, false for the other two.
        ASSERT_EQ(createdAt != all.end(), c.bridgedUserAnswered && c.missed);
        if (createdAt != all.end()) {
            EXPECT_LT(endedAt - all.begin(), createdAt - all.begin());
            const auto& created = static_cast<const Msg::CSessionCreatedEvent&>(**createdAt);
            // The announced event speaks for the remote session: it carries id 77 and the dialog's
            // remote party, not the id of the call that ended.
            EXPECT_EQ(created.connectionId, 77);
            EXPECT_EQ(created.subject, L"session answered by bridged user");
            EXPECT_EQ(created.remoteAddress, L"sip:3003@corp.test");
            EXPECT_EQ(created.remoteUserName, L"Carol");
            EXPECT_TRUE(created.remoteSession);
            EXPECT_FALSE(created.outgoing);
            ASSERT_TRUE(created.lineAppearance.IsSet());
            EXPECT_EQ(created.lineAppearance.Get().id, 4);
            EXPECT_EQ(created.lineAppearance.Get().state, 2);
        }
        manager->SessionRemoved(call);
    }
}

// An ended leg leaves its conference, conference 0 included; a call that
// ends while being transferred into conferences fails its join there.
TEST_F(SessionEventsTest, EndedCallLeavesItsConferences)
{
    auto* first = new CLegConference;
    // Zero is a real conference id here, so code that reads 0 as "no conference" would leave the
    // leg behind.
    first->conferenceId = 0;
    auto* second = new CLegConference;
    second->conferenceId = 5;
    sessions.AddConferenceSession(first);
    sessions.AddConferenceSession(second);

    CCallSession* leg = AddCall(CSessionState::Active);
    leg->SetConferenceId(0);
    first->participants.push_back(leg->GetSessionId());
    manager->SessionEnded(leg, true, false);
    // Exactly one removal, even though the leg is tied to the conference twice, by its conference
    // id and by the participants list.
    EXPECT_EQ(std::count(first->calls.begin(), first->calls.end(), "RemoveConferenceLeg"), 1);
    EXPECT_EQ(Last<Msg::CSessionEndedEvent>()->cause, L"session locally ended");
    manager->SessionRemoved(leg);

    // This call gets no conference id. Only the participants list of the second conference names
    // it, so the manager has to find the conference by asking for the participant.
    CCallSession* transferred = AddCall(CSessionState::Transferring);
    second->participants.push_back(transferred->GetSessionId());
    manager->SessionEnded(transferred, false, false);
    // The first conference does not hold the call and hears nothing of a failed join. The second
    // is told the call's UA line id, not its session id, and is not asked to remove a leg, since
    // the join never completed.
    EXPECT_TRUE(first->failedJoinLines.empty());
    EXPECT_EQ(second->failedJoinLines, std::vector<int32_t>{transferred->GetUALineId()});
    EXPECT_TRUE(second->calls.empty());
    manager->SessionRemoved(transferred);
}

// A failed join reports the join failure only; a bridged join that the far
// end refused with 480 or 403 keeps its pending join for another try.
TEST_F(SessionEventsTest, FailedJoinPostsJoinFailedAndKeepsOrDropsThePendingJoin)
{
    struct SCase {
        const wchar_t* joinType;
        int32_t reason;
        int32_t expectedJoinType;
        bool joinKept;
    };
    // Whether the pending join survives depends on type and reason together: 48 drops it for a
    // bridge join but not for a single-step conference. A join type that is not recognised is
    // reported as -1 and keeps its entry.
    const SCase cases[] = {
        {L"bridge", 49, 0, true},
        {L"bridge", 52, 0, true},
        {L"bridge", 48, 0, false},
        {L"bridge", 1, 0, false},
        {L"single-step-conference", 48, 1, true},
        {L"other", 48, -1, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.reason) + " " + std::to_string(c.expectedJoinType));
        TakeAll();
        remoteSessions.pendingJoins.clear();
        CCallSession* call = AddCall(CSessionState::Joining);
        call->SetProperty(L"sipJoinType", c.joinType);
        const int32_t id = call->GetSessionId();
        // The entry is keyed by the session id. Its dialog stays empty because this test only
        // looks at whether the entry is still there.
        remoteSessions.pendingJoins.emplace_back(id, Control::SRemoteDialog());

        // The failed join leaves the list; the call then reports its removal.
        manager->SessionFailed(call, c.reason, false);

        EXPECT_EQ(sessions.FindCallSession(id), nullptr);
        EXPECT_EQ(remoteSessions.pendingJoins.size(), c.joinKept ? 1u : 0u);
        const auto joinFailed = Posted<Msg::CJoinFailedEvent>();
        // An assertion rather than an expectation, because the next lines index element 0.
        ASSERT_EQ(joinFailed.size(), 1u);
        EXPECT_EQ(joinFailed[0]->connectionId, id);
        EXPECT_EQ(joinFailed[0]->joinType, c.expectedJoinType);
        // The reason passed to SessionFailed comes back unchanged as the error code.
        EXPECT_EQ(joinFailed[0]->errorCode, c.reason);
        // The join failure stands in for the general failure event; posting both would report one
        // failure twice.
        EXPECT_TRUE(Posted<Msg::CFailedEvent>().empty());
        manager->SessionRemoved(call);
    }
}

// Every failure restarts the session error timer, so failed sessions go
// one removal period after the last failure.
TEST_F(SessionEventsTest, FailureRestartsTheSessionErrorTimer)
{
    CCallSession* call = AddCall(CSessionState::Failed);
    std::vector<int> fired;
    // Notes the typeId of each timer that fires, so the test can tell the error timer, 14, from
    // others.
    const auto record = [&fired](const Msg::CBaseMessage& timer) { fired.push_back(timer.typeId); };

    manager->SessionFailed(call, 22, false);
    timers.Run(6, record);
    manager->SessionFailed(call, 22, false);
    // By now 14 units have passed since the first failure but only 8 since the second. The next 4
    // bring the second to 12, and the timer fires once. A timer still counting from the first
    // failure would have fired before this point.
    timers.Run(8, record);
    EXPECT_TRUE(fired.empty());
    timers.Run(4, record);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 14), 1);

    // Restarting the timer does not swallow events: both failures are reported, in order.
    const auto failed = Posted<Msg::CFailedEvent>();
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0]->connectionId, call->GetSessionId());
    EXPECT_EQ(failed[0]->errorCode, 22);
    manager->SessionRemoved(call);
}

TEST_F(SessionEventsTest, FailedCallOfARemoteSessionRemovesIt)
{
    CCallSession* call = AddCall(CSessionState::Failed);
    // The remote session has the same id as the call, and that shared id is how the manager pairs
    // them.
    remoteSessions.AddRemote(call->GetSessionId());

    manager->SessionFailed(call, 52, false);

    EXPECT_EQ(remoteSessions.removed, std::vector<int32_t>{call->GetSessionId()});
    // After a failure the pending dialog events are processed again; when the call is established
    // instead, they are dropped, as the replacement test below checks.
    EXPECT_TRUE(Journaled("remotesession.ReprocessPendingDialogEvents"));
    manager->SessionRemoved(call);
}

// An update for a call the list does not know adds it; its display name
// falls back on the destination's user without the SIP domain.
TEST_F(SessionEventsTest, UpdatedUnknownCallJoinsTheList)
{
    // The configuration is a single shared instance that outlives this test, so the old domain is
    // kept here and put back at the end.
    const Utils::CStringW oldDomain =
        Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::SipDomain, L"");
    SetSessionConfigText(Config::Param::SipDomain, L"corp.test");
    CCallSession* unknown = NewCall(CSessionState::Active, 1, L"", L"sip:bob.corp.test@10.1.1.1", L"");
    unknown->SetProperty(L"callType", L"external");
    CCallSession* leg = NewCall(CSessionState::Active, 1, L"", L"sip:2003@corp.test", L"");
    // Belonging to a conference, here 0, keeps this call out of the list when it is updated. Its
    // update is posted all the same.
    leg->SetConferenceId(0);

    manager->SessionUpdated(unknown, false, true);
    manager->SessionUpdated(leg, false, false);

    EXPECT_EQ(sessions.FindCallSession(unknown->GetSessionId()), unknown);
    EXPECT_EQ(sessions.FindCallSession(leg->GetSessionId()), nullptr);
    const auto updated = Posted<Msg::CSessionUpdatedEvent>();
    ASSERT_EQ(updated.size(), 2u);
    EXPECT_EQ(updated[0]->connectionId, unknown->GetSessionId());
    EXPECT_EQ(updated[0]->remoteUserName.Get(), L"bob");
    EXPECT_EQ(updated[0]->remoteAddress.Get(), L"sip:bob.corp.test@10.1.1.1");
    // The text comes from the second flag of SessionUpdated: true gives "Updated", false leaves it
    // empty, as in the second event.
    EXPECT_EQ(updated[0]->reasonText, L"Updated");
    EXPECT_FALSE(updated[0]->conferenceId.IsSet());
    ASSERT_EQ(updated[0]->propertyList.GetCount(), 1u);
    EXPECT_EQ(updated[0]->propertyList.GetAt(0)->name, L"callType");
    EXPECT_EQ(updated[0]->propertyList.GetAt(0)->value, L"external");
    EXPECT_EQ(updated[1]->remoteUserName.Get(), L"2003");
    // An id of 0 has to arrive as a set value; the plain call above leaves the field unset.
    EXPECT_TRUE(updated[1]->conferenceId.IsSet());
    EXPECT_EQ(updated[1]->conferenceId.Get(), 0);
    EXPECT_TRUE(updated[1]->reasonText.IsEmpty());

    manager->SessionRemoved(unknown);
    manager->SessionRemoved(leg);
    SetSessionConfigText(Config::Param::SipDomain, oldDomain.GetString());
}

// A create request that waited for the hold of the active call is
// dispatched again once the hold is through; another kept request stays
// with the call.
TEST_F(SessionEventsTest, HeldCallReplaysAKeptCreateRequestOnly)
{
    CCallSession* call = AddCall(CSessionState::Held);
    Msg::CCreateSessionRequest create;
    create.requestId = 41;
    call->QueuePendingRequest(create);
    manager->SessionHeld(call);
    const auto replayed = Posted<Msg::CCreateSessionRequest>();
    ASSERT_EQ(replayed.size(), 1u);
    EXPECT_EQ(replayed[0]->requestId, 41u);
    // The replay took the request off the call, so a later hold cannot dispatch it a second time.
    EXPECT_FALSE(call->DequeuePendingRequest());

    Msg::CHoldSessionRequest hold;
    call->QueuePendingRequest(hold);
    manager->SessionHeld(call);
    // Posted still includes the replay from the first half, so 1 here means that no further create
    // request was dispatched.
    EXPECT_EQ(Posted<Msg::CCreateSessionRequest>().size(), 1u);
    EXPECT_EQ(Posted<Msg::CHoldSessionRequest>().size(), 0u);
    // The hold request must still be queued on the call. Dequeuing hands it to the test, which
    // frees it.
    const std::unique_ptr<Msg::CBaseMessage> kept = call->DequeuePendingRequest();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->typeId, hold.typeId);
    manager->SessionRemoved(call);
}

// A call that a remote session stood for (a bridged call taken over here)
// replaces it: the remote session goes and an update is reported first.
TEST_F(SessionEventsTest, EstablishedCallReplacesItsRemoteSession)
{
    CCallSession* call = AddCall(CSessionState::Active);
    // Set so that the test can see the flag used up: the established event carries it, and the
    // call no longer has it afterwards.
    call->SetRemoteOffHook(true);
    remoteSessions.AddRemote(call->GetSessionId());

    manager->SessionEstablished(call);

    EXPECT_EQ(remoteSessions.removed, std::vector<int32_t>{call->GetSessionId()});
    EXPECT_TRUE(Journaled("remotesession.DropPendingDialogEvents"));
    const std::vector<Msg::MessagePtr> all = TakeAll();
    auto updatedAt = std::find_if(all.begin(), all.end(), [](const Msg::MessagePtr& m) { return m->typeId == 58; });
    auto establishedAt = std::find_if(all.begin(), all.end(), [](const Msg::MessagePtr& m) { return m->typeId == 49; });
    ASSERT_NE(updatedAt, all.end());
    ASSERT_NE(establishedAt, all.end());
    // The update has to come before the established event, so a receiver learns of the changed
    // session before it is told that the call is up.
    EXPECT_LT(updatedAt - all.begin(), establishedAt - all.begin());
    const auto& established = static_cast<const Msg::CEstablishedEvent&>(**establishedAt);
    ASSERT_TRUE(established.remoteOffHook.IsSet());
    EXPECT_TRUE(established.remoteOffHook.Get());
    EXPECT_FALSE(call->IsRemoteOffHook());
    EXPECT_TRUE(Journaled("features.RefreshTeamButtons"));
    manager->SessionRemoved(call);
}

TEST_F(SessionEventsTest, RemovedCallLeavesTheListAndItsLinks)
{
    CCallSession* removed = AddCall(CSessionState::Active);
    CCallSession* linked = AddCall(CSessionState::Held);
    linked->SetLinkedSession(removed);
    // Read now because the pointer is not used again after SessionRemoved.
    const int32_t removedId = removed->GetSessionId();

    manager->SessionRemoved(removed);

    EXPECT_EQ(sessions.FindCallSession(removedId), nullptr);
    // The link must be cleared along with the removal; otherwise the held call would keep pointing
    // at a session that is gone.
    EXPECT_EQ(linked->GetLinkedSession(), nullptr);
    manager->SessionRemoved(linked);
    EXPECT_FALSE(sessions.HasCallSessions());
}

// A secure-media failure is retried on the bridged dialog the call works on:
// an answer taking over the call, or the join again.
TEST_F(SessionEventsTest, SrtpFailureRetriesOnThePendingBridgedDialog)
{
    struct SCase {
        const char* name;
        // Used twice, as the state of the call and as the state argument of the callback.
        int32_t state;
        bool bridged;
        const char* signalFailure; // operation the signal interface refuses, or null
        int32_t result;
        const char* signalCall; // operation expected, or null for none
    };
    // Starting and ringing calls retry with an answer, joining calls with a join. The result is 0
    // only when the retry was accepted: a refused one is still attempted but gives 1. The active
    // row has a pending dialog and must not use it.
    const SCase cases[] = {
        {"starting, bridged", CSessionState::Starting, true, nullptr, 0, "AnswerCallSession"},
        {"ringing, bridged, refused", CSessionState::Ringing, true, "AnswerCallSession", 1, "AnswerCallSession"},
        {"joining, bridged", CSessionState::Joining, true, nullptr, 0, "JoinCallSession"},
        {"joining, bridged, refused", CSessionState::Joining, true, "JoinCallSession", 1, "JoinCallSession"},
        {"joining, nothing pending", CSessionState::Joining, false, nullptr, 1, nullptr},
        {"active", CSessionState::Active, true, nullptr, 1, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake keeps recorded calls and refusals from row to row. A leftover AnswerCallSession
        // would break the rows that expect only a join, or nothing.
        signal.calls.clear();
        signal.answers.clear();
        if (c.signalFailure)
            signal.answers[c.signalFailure] = 1;
        remoteSessions.pendingJoins.clear();
        CCallSession* call = AddCall(c.state);
        if (c.bridged) {
            Control::SRemoteDialog dialog;
            dialog.callId = L"call-1@corp.test";
            dialog.direction = 1;
            dialog.localTag = L"a";
            dialog.remoteTag = L"b";
            remoteSessions.pendingJoins.emplace_back(call->GetSessionId(), dialog);
        }
        EXPECT_EQ(manager->SessionHandleSRTPFailure(call, c.state), c.result);
        // Both operations are checked in each row, so a retry by the wrong one fails too. The null
        // test comes first because a std::string cannot be built from a null pointer.
        for (const char* operation : {"AnswerCallSession", "JoinCallSession"})
            EXPECT_EQ(signal.Called(operation), c.signalCall && std::string(c.signalCall) == operation) << operation;
        manager->SessionRemoved(call);
    }
}

} // namespace
