// The conference requests the session manager answers itself: create,
// hold, resume, drop a participant, move a call into a conference, and the
// ending of a conference.
#include "manager/session/tests/ConferenceFixture.h"

#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "manager/session/SessionState.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SignalEvents.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

namespace P = Config::Param;

// The tests deliver requests to a session manager wired to fakes, then tell from the posted
// responses, the pending queue and the fakes' records whether a request was answered at once or
// kept for later.
class ConferenceRequestsTest : public ConferenceFixture {
protected:
    // Reads the codes in posting order without draining them, so they pile up over a test: {61}
    // seen again after a second request means that request posted no response of this type. Call
    // TakeAll first where just the newest answer matters.
    template <class TResponse>
    std::vector<unsigned> Statuses()
    {
        std::vector<unsigned> statuses;
        for (const auto& response : Posted<TResponse>())
            statuses.push_back(response->statusCode);
        return statuses;
    }

    // Matches by message type alone, so an entry left by an earlier request of the same type
    // satisfies it too. Null entries are skipped.
    bool IsPending(int typeId) const
    {
        return std::any_of(pending.begin(), pending.end(),
                           [typeId](const Msg::MessagePtr& entry) { return entry && entry->typeId == typeId; });
    }
};

TEST_F(ConferenceRequestsTest, RequestsBeforeStartAreRefusedWithInvalidState)
{
    // Building and initializing without Start leaves a manager whose m_bStarted is 0, the state
    // the three handlers have to refuse with status 21.
    BuildManager();
    ASSERT_TRUE(InitializeManager());
    LogCapture log;

    auto create = Request<Msg::CCreateConferenceRequest>();
    Deliver(create);
    auto drop = Request<Msg::CDropParticipantRequest>();
    drop.conferenceId = 1;
    Deliver(drop);
    auto move = Request<Msg::CMoveSessionToConferenceRequest>();
    move.conferenceId = 1;
    move.connectionId.Set(2);
    Deliver(move);

    EXPECT_EQ(std::vector<unsigned>{21}, Statuses<Msg::CCreateConferenceResponse>());
    EXPECT_EQ(std::vector<unsigned>{21}, Statuses<Msg::CDropParticipantResponse>());
    EXPECT_EQ(std::vector<unsigned>{21}, Statuses<Msg::CMoveSessionToConferenceResponse>());
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("OnRequestCreateConference: m_bStarted = 0, Invalid State."));
    EXPECT_NE(std::string::npos, text.find("OnRequestDropParticipant: m_bStarted = 0, Invalid State."));
    EXPECT_NE(std::string::npos, text.find("OnRequestMoveSessionToConference: m_bStarted = 0, Invalid State."));
}

TEST_F(ConferenceRequestsTest, CreateWithoutAUsableAudioDeviceIsRefused)
{
    media.audio->available = false;
    Deliver(Request<Msg::CCreateConferenceRequest>());
    EXPECT_EQ(std::vector<unsigned>{515}, Statuses<Msg::CCreateConferenceResponse>());
}

TEST_F(ConferenceRequestsTest, WithoutAConferenceSubsystemTheManagerStartsAndRefusesConferences)
{
    // Nothing registered builds conferences: the manager still serves
    // calls, and a builder that fails is still an error.
    const struct {
        // Whether makeConferenceFactory is set at all. Set but returning null counts as a failed
        // build and stops the initialization; not set counts as a client without conferences,
        // which still starts.
        bool registered;
        bool initialized;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.registered);
        extendPorts = [&c](Control::CSessionManagerPorts& ports) {
            if (c.registered)
                ports.makeConferenceFactory = [](Control::IConferenceSessionObserver*, Control::ISessionObserver*,
                                                 Control::ISessionHelper*, const Utils::CStringW&) {
                    return std::unique_ptr<Control::IConferenceFactory>();
                };
            else
                ports.makeConferenceFactory = nullptr;
        };
        LogCapture log;
        BuildManager();
        ASSERT_EQ(c.initialized, InitializeManager());
        if (!c.initialized)
            continue;
        EXPECT_NE(std::string::npos, log.Text().find("no conference subsystem, conferences are not available"));
        manager->Start(false);
        ASSERT_TRUE(manager->IsStarted());
        TakeAll();
        Deliver(Request<Msg::CCreateConferenceRequest>());
        EXPECT_EQ(std::vector<unsigned>{1}, Statuses<Msg::CCreateConferenceResponse>());
        EXPECT_TRUE(Posted<Msg::CConferenceCreatedEvent>().empty());
    }
}

TEST_F(ConferenceRequestsTest, CreateAnswersByTheConferenceStart)
{
    struct CCase {
        // Handed to NextConference as the outcome of the start, and it selects the path: 0 is
        // finished, 2 is still under way, and the refusal 5 reaches the client as status 1, not as
        // the 5 itself.
        int32_t start;
        bool answered;
        unsigned status;
        bool listed;
    };
    const CCase cases[] = {
        {0, true, 0, true},  // started: answered with its id, created event
        {2, false, 0, true}, // under way: queued for the creation report
        {5, true, 1, false}, // refused: the conference is deleted
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.start);
        TakeAll();
        // The queue outlives a pass: without clearing it, the request kept by the second row would
        // make IsPending true in the third, where the request is answered.
        pending.clear();
        NextConference(7, c.start);
        // A call left failed is ended before the conference starts.
        const int32_t failed = AddCall(CSessionState::Failed, 1)->GetSessionId();
        Deliver(Request<Msg::CCreateConferenceRequest>());
        // Looked up by the id taken before the request: the manager has removed the call by now,
        // so a pointer to it could not be used.
        EXPECT_EQ(nullptr, sessions.FindCallSession(failed));

        const auto responses = Posted<Msg::CCreateConferenceResponse>();
        ASSERT_EQ(c.answered ? 1u : 0u, responses.size());
        if (c.answered) {
            EXPECT_EQ(c.status, responses[0]->statusCode);
            EXPECT_EQ(c.listed, responses[0]->conferenceId.IsSet());
        }
        // Answered and pending exclude each other. For start 2 there is no response, a kept
        // request and no created event, while the conference is already listed under id 7.
        EXPECT_EQ(!c.answered, IsPending(Msg::eMSG_CREATE_CONFERENCE_REQUEST));
        EXPECT_EQ(c.start == 0 ? 1u : 0u, Posted<Msg::CConferenceCreatedEvent>().size());
        EXPECT_EQ(c.listed, sessions.FindConferenceSession(7) != nullptr);
        EXPECT_EQ(Utils::CStringW(L"sip:"), factory->scheme);
        // Taking the conference out of the list does not destroy it, so the test deletes it. Id 7
        // has to be free before the next pass lists a new conference under it.
        if (Control::IConferenceSession* listed = sessions.FindConferenceSession(7)) {
            sessions.RemoveConferenceSession(7);
            delete listed;
        }
    }
}

TEST_F(ConferenceRequestsTest, OnlyAConferenceOnAServerNeedsTheOtherCallsHeldFirst)
{
    // A call that cannot be held (it is being resumed).
    AddCall(CSessionState::Unholding, 1);
    for (const wchar_t* server : {L"", L"meet.corp.test"}) {
        SCOPED_TRACE(Utils::WideToUtf8(server).GetString());
        TakeAll();
        SetSessionConfigText(P::ConferenceServerAddress, server);
        NextConference(7, 0);
        Deliver(Request<Msg::CCreateConferenceRequest>());
        SetSessionConfigText(P::ConferenceServerAddress, L"");

        const bool mixedHere = server[0] == L'\0';
        // Mixed by the client, the creation succeeds with 0 despite the call that is being
        // resumed. With a server that call would have to be held first, which it cannot be, so the
        // request is refused with 1 before the factory is asked, and the prepared conference stays
        // in next.
        EXPECT_EQ(std::vector<unsigned>{mixedHere ? 0u : 1u}, Statuses<Msg::CCreateConferenceResponse>());
        EXPECT_EQ(mixedHere, factory->next == nullptr); // taken only when the creation went on
        if (Control::IConferenceSession* listed = sessions.FindConferenceSession(7)) {
            sessions.RemoveConferenceSession(7);
            delete listed;
        }
    }
}

TEST_F(ConferenceRequestsTest, ResumeWhileAnotherCallIsHoldingIsRefusedUnlessPreserved)
{
    CFakeConferenceSession* conference = AddConference(3, CSessionState::Held, 30);
    AddCall(CSessionState::Holding, 1);
    auto resume = Request<Msg::CConferenceResumeRequest>();
    resume.conferenceId = 3;

    Deliver(resume);
    EXPECT_EQ(std::vector<unsigned>{61}, Statuses<Msg::CConferenceResumeResponse>());
    EXPECT_TRUE(conference->calls.empty());

    // A preserved conference skips the check on other calls. Its Unhold answers 0, the fake's
    // default, and the request still stays pending instead of being answered at that moment.
    conference->preserved = true;
    Deliver(resume);
    EXPECT_EQ(std::vector<unsigned>{61}, Statuses<Msg::CConferenceResumeResponse>()); // nothing new: queued
    EXPECT_EQ(std::vector<std::string>{"Unhold"}, conference->calls);
    EXPECT_TRUE(IsPending(Msg::eMSG_CONFERENCE_RESUME_REQUEST));
}

TEST_F(ConferenceRequestsTest, HoldIsQueuedWhileUnderWayAndAnsweredAtOnceOtherwise)
{
    CFakeConferenceSession* conference = AddConference(3, CSessionState::Active, 30);
    auto hold = Request<Msg::CConferenceHoldRequest>();
    hold.conferenceId = 4;
    Deliver(hold); // unknown conference
    hold.conferenceId = 3;
    // The result 2 means under way, so the request is kept and nothing is posted. The 7 set next
    // is passed on unchanged as the status, unlike a failed creation, which is reported as 1.
    conference->result = 2;
    Deliver(hold);
    conference->result = 7;
    Deliver(hold);

    EXPECT_EQ((std::vector<unsigned>{23, 7}), Statuses<Msg::CConferenceHoldResponse>());
    EXPECT_EQ(1u, pending.size());
}

TEST_F(ConferenceRequestsTest, DropOfAParticipantAlreadyGoneSucceedsAndReportsItExited)
{
    CFakeConferenceSession* conference = AddConference(3, CSessionState::Active, 30);
    // 8 is the conference's answer for a participant it no longer has. The manager turns it into
    // status 0 and posts the exited event itself, so the client hears of the exit even though the
    // drop changed nothing.
    conference->dropResult = 8;
    auto drop = Request<Msg::CDropParticipantRequest>();
    drop.conferenceId = 3;
    drop.connectionId = -1;
    drop.participantId = L"sip:carol@corp.test";
    Deliver(drop);

    EXPECT_EQ(std::vector<Utils::CStringW>{L"sip:carol@corp.test"}, conference->droppedIds);
    EXPECT_EQ(std::vector<unsigned>{0}, Statuses<Msg::CDropParticipantResponse>());
    const auto exited = Posted<Msg::CConferenceParticipantExitedEvent>();
    ASSERT_EQ(1u, exited.size());
    EXPECT_EQ(3, exited[0]->conferenceId);
    ASSERT_EQ(1u, exited[0]->participantIds.GetCount());
    EXPECT_EQ(Utils::CStringW(L"sip:carol@corp.test"), *exited[0]->participantIds.GetAt(0));

    // A connection id drops by connection; an answer under way is queued.
    conference->dropResult = 2;
    // The participant id is still filled in from the first drop, so this also shows that a
    // connection id takes precedence over it.
    drop.connectionId = 5;
    Deliver(drop);
    EXPECT_EQ(std::vector<int32_t>{5}, conference->droppedConnections);
    EXPECT_TRUE(IsPending(Msg::eMSG_DROP_PARTICIPANT_REQUEST));
}

TEST_F(ConferenceRequestsTest, MoveJoinsTheCallAndTakesItOutOfItsOtherConference)
{
    CFakeConferenceSession* target = AddConference(3, CSessionState::Active, 30);
    CFakeConferenceSession* other = AddConference(4, CSessionState::Active, 40);
    Control::CCallSession* call = AddCall(CSessionState::Active, 1);
    // Makes HasParticipant true for this call in the other conference, which marks it as a member
    // to be taken out there.
    other->legs.push_back(call->GetSessionId());

    auto move = Request<Msg::CMoveSessionToConferenceRequest>();
    move.conferenceId = 3;
    move.connectionId.Set(call->GetSessionId());
    Deliver(move);

    EXPECT_EQ(std::vector<int32_t>{call->GetSessionId()}, target->joined);
    EXPECT_EQ(std::vector<std::string>{"RemoveConferenceLeg"}, other->calls);
    const auto responses = Posted<Msg::CMoveSessionToConferenceResponse>();
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(0u, responses[0]->statusCode);
    EXPECT_EQ(call->GetSessionId(), responses[0]->connectionId);
    // Outside the Qelto environment the client mixes the conference.
    const auto established = Posted<Msg::CEstablishedEvent>();
    ASSERT_EQ(1u, established.size());
    EXPECT_EQ(3, established[0]->conferenceId.Get());

    move.conferenceId = 9;
    Deliver(move);
    target->joinResult = 2;
    move.conferenceId = 3;
    Deliver(move);
    // Three moves, two answers: 0 from the join, 1 from the unknown conference 9, and none for the
    // join result 2, whose request is pending.
    EXPECT_EQ((std::vector<unsigned>{0, 1}), Statuses<Msg::CMoveSessionToConferenceResponse>());
    EXPECT_TRUE(IsPending(Msg::eMSG_MOVE_SESSION_TO_CONFERENCE_REQUEST));
}

// A conference busy with another request: a call that answered and waits
// for the ACK keeps the move and sends it again on that ACK; without such a
// call the move is answered busy.
TEST_F(ConferenceRequestsTest, MoveIntoABusyConferenceWaitsForTheAckOfAnAnsweredCall)
{
    constexpr unsigned kBusy = 4;
    CFakeConferenceSession* target = AddConference(3, CSessionState::Active, 30);
    target->joinResult = static_cast<int32_t>(kBusy);
    Control::CCallSession* answered = AddCall(CSessionState::IncomingRinging, 1);
    Control::CCallSession* other = AddCall(CSessionState::Active, 2);
    auto move = Request<Msg::CMoveSessionToConferenceRequest>();
    move.conferenceId = 3;
    move.connectionId.Set(answered->GetSessionId());
    // Dequeues in order to look, so a successful check also takes the request off the call. The
    // later check on the same call can therefore pass only for a newly kept move.
    const auto kept = [](Control::CCallSession* call) {
        const std::unique_ptr<Msg::CBaseMessage> request = call->DequeuePendingRequest();
        return request && request->typeId == Msg::eMSG_MOVE_SESSION_TO_CONFERENCE_REQUEST;
    };

    Deliver(move);
    EXPECT_EQ(std::vector<unsigned>{kBusy}, Statuses<Msg::CMoveSessionToConferenceResponse>());
    TakeAll();

    // The moved call itself waits for its ACK.
    ASSERT_EQ(0, answered->Answer(0, Utils::CStringW()));
    // Same request and same busy conference as before; the one difference is that the call has now
    // answered, so the move is kept on it and no response is posted.
    Deliver(move);
    EXPECT_TRUE(Statuses<Msg::CMoveSessionToConferenceResponse>().empty());
    EXPECT_TRUE(kept(answered));

    // In the Qelto environment the conference's host call waits for it.
    target->host = answered;
    // Now the moved call is a plain active one and the call waiting for its ACK is the
    // conference's host. Until the Qelto environment is switched on below, the host's wait does
    // not count and the answer is busy.
    move.connectionId.Set(other->GetSessionId());
    Deliver(move);
    EXPECT_EQ(std::vector<unsigned>{kBusy}, Statuses<Msg::CMoveSessionToConferenceResponse>());
    TakeAll();
    manager->OnFeatureSetDiscovered(true);
    Deliver(move);
    EXPECT_TRUE(Statuses<Msg::CMoveSessionToConferenceResponse>().empty());
    // The move is kept on the host, the call that waits for the ACK, and not on the call being
    // moved.
    EXPECT_TRUE(kept(answered));
    EXPECT_FALSE(kept(other));
}

TEST_F(ConferenceRequestsTest, EndingAPreservedConferenceKeepsItsHostDialog)
{
    EXPECT_EQ(23, manager->EndConference(3, false));

    CFakeConferenceSession* conference = AddConference(3, CSessionState::Active, 30);
    Control::CCallSession* host = AddCall(CSessionState::Active, 1, 6);
    conference->host = host;
    conference->preserved = true;
    EXPECT_EQ(0, manager->EndConference(3, false));
    EXPECT_EQ(nullptr, sessions.FindConferenceSession(3));
    // The host's line, the 6 given to AddCall, is reported to the remote sessions as preserved
    // although the conference itself has left the list.
    EXPECT_EQ(std::vector<int32_t>{6}, remoteSessions.preservedLines);
}

TEST_F(ConferenceRequestsTest, NetworkErrorGlareAndEndOfTheFocusCallReachTheConference)
{
    // A network error ends a conference that is neither active nor held.
    AddConference(3, CSessionState::Active, 30);
    AddConference(4, 18, 40); // still being set up
    // Addressed to the manager itself and not to one call or conference, so it applies across the
    // list: conference 3 is active and stays, conference 4 in state 18 is removed.
    Msg::CSignalNetworkErrorEvent failure;
    failure.targetId = kManagerId;
    manager->DispatchSignalingEvent(failure);
    EXPECT_NE(nullptr, sessions.FindConferenceSession(3));
    EXPECT_EQ(nullptr, sessions.FindConferenceSession(4));

    // A hold that met glare is retried as a hold of the call's conference.
    auto* conference = static_cast<CFakeConferenceSession*>(sessions.FindConferenceSession(3));
    Control::CCallSession* focus = AddCall(CSessionState::Active, 1);
    // The retry needs both marks: the kind says what to repeat, and the conference id turns the
    // call's hold into a hold of the conference.
    focus->SetConferenceId(3);
    focus->SetGlareRetryKind(Control::CSessionManager::PENDING_HOLD);
    manager->ResumeAfterGlare(focus->GetSessionId());
    EXPECT_EQ(std::vector<std::string>{"Hold"}, conference->calls);

    // Ending the focus call ends its conference instead.
    conference->focusSessionId = focus->GetSessionId();
    auto end = Request<Msg::CEndSessionRequest>();
    // The request names the call, but that id matches GetFocusSessionId, which redirects it: the
    // conference goes and the call object stays listed.
    end.connectionId = focus->GetSessionId();
    Deliver(end);
    EXPECT_EQ(nullptr, sessions.FindConferenceSession(3));
    EXPECT_NE(nullptr, sessions.FindCallSession(focus->GetSessionId()));
    // The request itself reports the focus call ended, once.
    const auto ended = Posted<Msg::CSessionEndedEvent>();
    EXPECT_EQ(1, std::count_if(ended.begin(), ended.end(),
                               [&](const auto& event) { return event->connectionId == focus->GetSessionId(); }));
}

} // namespace
