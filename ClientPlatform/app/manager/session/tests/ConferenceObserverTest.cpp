// The conference sessions' reports to the session manager: which pending
// requests each answers, the clean-up when a conference ends, promotion of a
// call to a conference and the mirror of the desk phone's own conference.
#include "manager/session/tests/ConferenceFixture.h"

#include "core/data/ConferenceRecords.h"
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "manager/session/SessionState.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SignalEvents.h"

#include <algorithm>
#include <string>

namespace {

namespace P = Config::Param;

class ConferenceObserverTest : public ConferenceFixture {
protected:
    // Queues a copy of the request as a handler does when its answer is to
    // come later; `clientId` tells the answers apart.
    template <class T>
    void Queue(T request, int clientId)
    {
        request.senderId = timers.ListenerId();
        request.clientId = clientId;
        manager->QueuePendingRequest(request);
    }
    static Msg::CDropParticipantRequest Drop(int32_t conferenceId, int32_t connectionId, const wchar_t* participant)
    {
        Msg::CDropParticipantRequest drop;
        drop.conferenceId = conferenceId;
        drop.connectionId = connectionId;
        drop.participantId = participant;
        return drop;
    }
    template <class T>
    static T ForConference(int32_t conferenceId)
    {
        T request;
        request.conferenceId = conferenceId;
        return request;
    }

    // The client ids of the answers of the type, in order.
    template <class TResponse>
    std::vector<int> AnsweredClients()
    {
        std::vector<int> clients;
        for (const auto& response : Posted<TResponse>())
            clients.push_back(static_cast<int>(response->clientId));
        return clients;
    }
    std::vector<int> PendingClients() const
    {
        std::vector<int> clients;
        for (const Msg::MessagePtr& entry : pending)
            clients.push_back(static_cast<int>(entry->clientId));
        return clients;
    }
    static CConferenceParticipant Participant(const wchar_t* id)
    {
        CConferenceParticipant participant;
        participant.participantId.Set(id);
        return participant;
    }
};

TEST_F(ConferenceObserverTest, DropByParticipantAnswersEveryMatchAndByConnectionTheFirstOnly)
{
    Queue(Drop(1, -1, L"p1"), 1);
    Queue(Drop(1, -1, L"p2"), 2);
    Queue(Drop(1, -1, L"p1"), 3);
    Queue(Drop(2, -1, L"p1"), 4);
    Queue(Drop(1, 5, L""), 5);
    Queue(Drop(1, 5, L""), 6);

    manager->OnConferenceParticipantDropResult(0, 1, Participant(L"p1"));
    EXPECT_EQ((std::vector<int>{1, 3}), AnsweredClients<Msg::CDropParticipantResponse>());
    TakeAll();
    manager->OnConferenceParticipantDropResult(9, 1, 5);
    const auto answers = Posted<Msg::CDropParticipantResponse>();
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(5, static_cast<int>(answers[0]->clientId));
    EXPECT_EQ(9u, answers[0]->statusCode);
    EXPECT_EQ(5, answers[0]->connectionId);
    EXPECT_EQ((std::vector<int>{2, 4, 6}), PendingClients());
}

TEST_F(ConferenceObserverTest, MuteResultMatchesOnlyTheParticipantsInTheRequestedOrder)
{
    auto mute = ForConference<Msg::CMuteParticipantRequest>(1);
    mute.muteState = true;
    mute.participantIds.Add(L"a");
    mute.participantIds.Add(L"b");
    Queue(mute, 1);
    LogCapture log;

    manager->OnConferenceParticipantMuteResult(0, 1, {{L"b", true}, {L"a", true}}, true);
    EXPECT_TRUE(AnsweredClients<Msg::CMuteParticipantResponse>().empty());
    EXPECT_NE(std::string::npos,
              log.Text().find("OnConferenceParticipantMuteResult: Unable to locate pending request."));
    manager->OnConferenceParticipantMuteResult(0, 1, {{L"a", true}, {L"b", true}}, false);
    EXPECT_TRUE(AnsweredClients<Msg::CMuteParticipantResponse>().empty());

    manager->OnConferenceParticipantMuteResult(0, 1, {{L"a", true}, {L"b", true}}, true);
    const auto answers = Posted<Msg::CMuteParticipantResponse>();
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(2u, answers[0]->participantIds.GetCount());
    EXPECT_TRUE(pending.empty());
}

TEST_F(ConferenceObserverTest, HeldAnswersTheFirstHoldOfItsConferenceAndStartsTheWaitingCall)
{
    CFakeConferenceSession* conference = AddConference(1, CSessionState::Held, 30);
    Queue(ForConference<Msg::CConferenceHoldRequest>(2), 1);
    Queue(ForConference<Msg::CConferenceHoldRequest>(1), 2);
    Queue(ForConference<Msg::CConferenceHoldRequest>(1), 3);
    Msg::CCreateSessionRequest waiting;
    waiting.remoteAddress = L"sip:2003@corp.test";
    conference->kept.reset(waiting.Clone());

    manager->OnConferenceHeld(conference);
    EXPECT_EQ(std::vector<int>{2}, AnsweredClients<Msg::CConferenceHoldResponse>());
    EXPECT_EQ((std::vector<int>{1, 3}), PendingClients());
    EXPECT_EQ(1u, Posted<Msg::CCreateSessionRequest>().size());
    EXPECT_EQ(1u, Posted<Msg::CConferenceHeldEvent>().size());

    // Any other kept request waits on in the conference.
    conference->kept.reset(ForConference<Msg::CConferenceResumeRequest>(1).Clone());
    manager->OnConferenceHeld(conference);
    EXPECT_EQ(std::vector<int>{Msg::eMSG_CONFERENCE_RESUME_REQUEST}, conference->queuedTypes);
}

TEST_F(ConferenceObserverTest, JoinResultAnswersTheMoveAndResumesAHeldConferenceOnZeroOnly)
{
    struct CCase {
        int32_t result;
        unsigned status;
        bool resumed;
    };
    const CCase cases[] = {{202, 0, false}, {200, 0, false}, {0, 0, true}, {486, 486, false}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.result);
        TakeAll();
        CFakeConferenceSession* conference = AddConference(1, CSessionState::Held, 30);
        auto move = ForConference<Msg::CMoveSessionToConferenceRequest>(1);
        move.connectionId.Set(4);
        Queue(move, 1);
        Queue(ForConference<Msg::CMoveSessionToConferenceRequest>(2), 2);

        manager->OnConferenceParticipantJoinResult(c.result, 1, 4);
        const auto answers = Posted<Msg::CMoveSessionToConferenceResponse>();
        ASSERT_EQ(1u, answers.size());
        EXPECT_EQ(c.status, answers[0]->statusCode);
        EXPECT_EQ(4, answers[0]->connectionId);
        EXPECT_EQ(std::vector<int>{2}, PendingClients());
        EXPECT_EQ(c.resumed, conference->calls == std::vector<std::string>{"Unhold"});
        pending.clear();
        sessions.RemoveConferenceSession(1);
        delete conference;
    }

    // A result that names no call answers for the call the request moved.
    TakeAll();
    auto move = ForConference<Msg::CMoveSessionToConferenceRequest>(1);
    move.connectionId.Set(4);
    Queue(move, 1);
    manager->OnConferenceParticipantJoinResult(0, 1, -1);
    const auto answers = Posted<Msg::CMoveSessionToConferenceResponse>();
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(4, answers[0]->connectionId);
    pending.clear();
}

TEST_F(ConferenceObserverTest, AttributeResultAnswersTheRequestThatAskedForThatValue)
{
    CFakeConferenceSession* conference = AddConference(1, CSessionState::Active, 30);
    auto unlock = ForConference<Msg::CChangeConferenceAttributeRequest>(1);
    unlock.enableLock.Set(false);
    Queue(unlock, 1);
    auto video = ForConference<Msg::CChangeConferenceAttributeRequest>(1);
    video.enableVideo.Set(true);
    Queue(video, 2);
    auto lock = ForConference<Msg::CChangeConferenceAttributeRequest>(1);
    lock.enableLock.Set(true);
    Queue(lock, 3);

    manager->OnConferenceLocked(0, conference);
    EXPECT_EQ(std::vector<int>{3}, AnsweredClients<Msg::CChangeConferenceAttributeResponse>());
    EXPECT_EQ((std::vector<int>{1, 2}), PendingClients());
}

TEST_F(ConferenceObserverTest, SplitIsAnsweredInProgressAndAgainWithItsResult)
{
    Queue(ForConference<Msg::CSplitConferenceRequest>(2), 1);
    Queue(ForConference<Msg::CSplitConferenceRequest>(1), 2);
    Queue(ForConference<Msg::CSplitConferenceRequest>(1), 3);

    // In progress: the first split of the conference hears 2 and stays queued.
    manager->ConferenceSplitInProgress(1, 8);
    auto answers = Posted<Msg::CSplitConferenceResponse>();
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(2, static_cast<int>(answers[0]->clientId));
    EXPECT_EQ(2u, answers[0]->statusCode);
    EXPECT_EQ(8, answers[0]->splitConferenceId);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), PendingClients());
    TakeAll();

    Utils::CArray<Utils::CStringW> failed;
    failed.Add(L"p4");
    manager->ConferenceSplitResult(0, 1, 8, failed);
    answers = Posted<Msg::CSplitConferenceResponse>();
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(2, static_cast<int>(answers[0]->clientId));
    EXPECT_EQ(0u, answers[0]->statusCode);
    EXPECT_EQ(1, answers[0]->conferenceId);
    EXPECT_EQ(8, answers[0]->splitConferenceId);
    ASSERT_EQ(1u, answers[0]->failedParticipant.GetCount());
    EXPECT_EQ(Utils::CStringW(L"p4"), *answers[0]->failedParticipant.GetAt(0));
    EXPECT_EQ((std::vector<int>{1, 3}), PendingClients());
    TakeAll();

    LogCapture log;
    manager->ConferenceSplitInProgress(5, 8);
    manager->ConferenceSplitResult(0, 5, 8, failed);
    EXPECT_TRUE(Posted<Msg::CSplitConferenceResponse>().empty());
    EXPECT_NE(std::string::npos,
              log.Text().find("ConferenceSplitInProgress(): Unable to locate pending conference split request."));
    EXPECT_NE(std::string::npos,
              log.Text().find("ConferenceSplitResult(): Unable to locate pending conference split request."));
}

TEST_F(ConferenceObserverTest, UpdatesPostTheRecordOrTheLineAppearance)
{
    CFakeConferenceSession* conference = AddConference(3, CSessionState::Active, 30);
    CConference record;
    record.conferenceURI = L"sip:conf-3@corp.test";
    manager->OnConferenceUpdated(conference, record);
    manager->OnConferenceUpdated(conference, 2, Utils::CStringW(L"sip:boss@corp.test"));
    manager->OnConferenceUpdated(conference, -1, Utils::CStringW());

    const auto updated = Posted<Msg::CConferenceUpdatedEvent>();
    ASSERT_EQ(3u, updated.size());
    for (const auto& event : updated)
        EXPECT_EQ(3, event->conferenceId);
    ASSERT_TRUE(updated[0]->conference.IsSet());
    EXPECT_EQ(record.conferenceURI, updated[0]->conference.Get().conferenceURI);
    ASSERT_TRUE(updated[1]->conference.IsSet());
    EXPECT_EQ(2, updated[1]->conference.Get().lineAppearanceId.Get());
    EXPECT_EQ(Utils::CStringW(L"sip:boss@corp.test"), updated[1]->conference.Get().lineAppearanceOwner.Get());
    EXPECT_FALSE(updated[2]->conference.IsSet());
}

TEST_F(ConferenceObserverTest, EndedAnswersItsOwnEndRequestAndFailsTheRequestsOfTheConference)
{
    auto* conference = new CFakeConferenceSession;
    conference->conferenceId = 1;
    conference->uri = L"sip:conf-1@corp.test";
    conference->signalInterface = &signal;
    sessions.AddConferenceSession(conference);
    CFakeConferenceResources resources;
    manager->SetConferenceResourceHelper(&resources);

    Queue(ForConference<Msg::CEndConferenceRequest>(2), 1); // another conference's end
    Queue(ForConference<Msg::CEndConferenceRequest>(1), 2);
    Queue(ForConference<Msg::CConferenceHoldRequest>(1), 3);
    Queue(ForConference<Msg::CAddParticipantRequest>(1), 4);
    Queue(Msg::CTransferSessionRequest(), 5);
    Queue(ForConference<Msg::CConferenceHoldRequest>(2), 6);
    Queue(ForConference<Msg::CMuteConferenceRequest>(1), 7);

    manager->OnConferenceEnded(conference); // the manager deletes it afterwards

    const auto endAnswers = Posted<Msg::CEndConferenceResponse>();
    ASSERT_EQ(1u, endAnswers.size());
    EXPECT_EQ(2, static_cast<int>(endAnswers[0]->clientId));
    EXPECT_EQ(0u, endAnswers[0]->statusCode);
    const auto holdAnswers = Posted<Msg::CConferenceHoldResponse>();
    ASSERT_EQ(1u, holdAnswers.size());
    EXPECT_EQ(1u, holdAnswers[0]->statusCode);
    EXPECT_EQ(1, holdAnswers[0]->conferenceId);
    EXPECT_EQ(std::vector<int>{4}, AnsweredClients<Msg::CAddParticipantResponse>());
    EXPECT_EQ(std::vector<int>{7}, AnsweredClients<Msg::CMuteConferenceResponse>());
    EXPECT_EQ((std::vector<int>{1, 5, 6}), PendingClients());

    EXPECT_EQ(nullptr, sessions.FindConferenceSession(1));
    EXPECT_EQ(1u, Posted<Msg::CConferenceEndedEvent>().size());
    EXPECT_EQ(std::vector<Utils::CStringW>{L"sip:conf-1@corp.test"}, resources.released);
    EXPECT_EQ(1u, Posted<Msg::CCallStateIdleEvent>().size());
}

TEST_F(ConferenceObserverTest, CreatedAnswersTheCreateRequestAndDropsAFailedConference)
{
    Queue(Msg::CCreateConferenceRequest(), 1);
    Queue(Msg::CCreateConferenceRequest(), 2);
    auto* failed = AddConference(7, CSessionState::Active, 30);

    manager->OnConferenceCreated(523, 7, 1, L"");
    std::unique_ptr<CFakeConferenceSession> disposed(failed); // it disposes of itself
    EXPECT_EQ(nullptr, sessions.FindConferenceSession(7));
    EXPECT_TRUE(Posted<Msg::CConferenceCreatedEvent>().empty());

    manager->OnConferenceCreated(536, 8, 1, L"sip:conf-8@corp.test");
    const auto answers = Posted<Msg::CCreateConferenceResponse>();
    ASSERT_EQ(2u, answers.size());
    EXPECT_EQ(523u, answers[0]->statusCode);
    EXPECT_EQ(536u, answers[1]->statusCode);
    EXPECT_EQ(Utils::CStringW(L"sip:conf-8@corp.test"), answers[1]->conferenceURI.Get());
    const auto created = Posted<Msg::CConferenceCreatedEvent>();
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ(8, created[0]->conferenceId);
    EXPECT_EQ(1, created[0]->conference.Get().conferenceType.Get());
    EXPECT_TRUE(pending.empty());
}

TEST_F(ConferenceObserverTest, FocusPromotionWaitsForAPendingCreateRequest)
{
    Queue(Msg::CCreateConferenceRequest(), 1);
    Queue(ForConference<Msg::CConferenceHoldRequest>(9), 2);
    Control::CCallSession* call = AddCall(CSessionState::Active, 1);
    auto* promoted = new CFakeConferenceSession;
    promoted->conferenceId = 5;
    promoted->state = 0;
    factory->next.reset(promoted);
    Msg::CSignalRemoteConnectEvent answer;

    manager->SessionPromotableToConference(call, answer, nullptr);
    EXPECT_EQ(nullptr, sessions.FindCallSession(call->GetSessionId())); // the conference took it over
    EXPECT_EQ(promoted, sessions.FindConferenceSession(5));
    EXPECT_EQ(-1, factory->currentConferenceId);
    EXPECT_TRUE(Posted<Msg::CConferenceCreatedEvent>().empty());
    EXPECT_EQ((std::vector<int>{2, 1}), PendingClients());

    // Without a waiting request the conference is active and reported.
    pending.clear();
    Control::CCallSession* second = AddCall(CSessionState::Active, 2);
    promoted = new CFakeConferenceSession;
    promoted->conferenceId = 6;
    promoted->advancedType = 1;
    factory->next.reset(promoted);
    manager->SessionPromotableToConference(second, answer, nullptr);
    EXPECT_EQ(CSessionState::Active, promoted->state);
    const auto created = Posted<Msg::CConferenceCreatedEvent>();
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ(6, created[0]->conferenceId);
    EXPECT_EQ(2, created[0]->conference.Get().conferenceType.Get());
    EXPECT_EQ(1, created[0]->conference.Get().conferenceAdvancedType.Get());
    EXPECT_EQ(0, created[0]->conferenceParticipationMode.Get());
}

// A focus answer that promotes the generic server conference's focus call:
// the new conference took the call over, and the replaced conference,
// which the answer is still running in, lets go of it and is deleted only
// after the dispatch.
TEST_F(ConferenceObserverTest, APromotionThatReplacesAConferenceTakesItsFocusCallAndDeletesItLater)
{
    CFakeConferenceSession* generic = AddConference(4, CSessionState::ConfSessionSetup, 30);
    Control::CCallSession* call = AddCall(CSessionState::Active, 1);
    auto* promoted = new CFakeConferenceSession;
    promoted->conferenceId = 4;
    factory->next.reset(promoted);
    Msg::CSignalRemoteConnectEvent answer;

    manager->SessionPromotableToConference(call, answer, generic);
    EXPECT_EQ(4, factory->currentConferenceId);
    EXPECT_EQ(promoted, sessions.FindConferenceSession(4));
    EXPECT_NE(std::find(generic->calls.begin(), generic->calls.end(), "GiveUpFocusCall"), generic->calls.end());
}

TEST_F(ConferenceObserverTest, ConferenceCodeBuildsAMeetMeConferenceWithoutLoggingTheCode)
{
    SetSessionConfigText(P::ConferenceServerAddress, L"meet.corp.test");
    CFakeConferenceResources resources;
    CFakeCCMPAdaptor adaptor;
    resources.adaptor = &adaptor;
    manager->SetConferenceResourceHelper(&resources);
    Control::CCallSession* call = AddCall(CSessionState::Active, 1);
    NextConference(4);
    LogCapture log;

    manager->SessionPromotableToConference(call, Utils::CStringW(L"sip:1928374650@meet.corp.test"));
    SetSessionConfigText(P::ConferenceServerAddress, L"");

    EXPECT_EQ(Utils::CStringW(L"sip:directSubscribe1928374650@meet.corp.test"),
              factory->resource.participantConferenceURI);
    EXPECT_EQ(Utils::CStringW(L"1928374650"), factory->resource.participantPassword);
    EXPECT_EQ(nullptr, sessions.FindCallSession(call->GetSessionId()));
    EXPECT_NE(nullptr, sessions.FindConferenceSession(4));
    EXPECT_EQ(1u, Posted<Msg::CConferenceCreatedEvent>().size());
    EXPECT_NE(std::string::npos, log.Text().find("SessionPromotableToConference(). Session id="));
    EXPECT_EQ(std::string::npos, log.Text().find("1928374650"));
}

TEST_F(ConferenceObserverTest, StationConferenceIsMirroredUntilItEnds)
{
    LogCapture log;
    CConference record;
    record.conferenceURI = L"sip:station-conf@corp.test";
    manager->ConferenceUpdated(record);
    EXPECT_NE(std::string::npos, log.Text().find("ConferenceUpdated: failed to find WJPConferenceSession."));

    NextConference(12);
    manager->ConferenceStarted(record);
    ASSERT_NE(nullptr, sessions.FindConferenceSession(12));
    EXPECT_EQ(1u, Posted<Msg::CConferenceCreatedEvent>().size());

    CConferenceParticipant participant = Participant(L"p7");
    participant.conferenceBridgeId.Set(record.conferenceURI);
    manager->ConferenceParticipantEntered(participant);
    manager->ConferenceParticipantExited({L"p7", record.conferenceURI});
    const auto exited = Posted<Msg::CConferenceParticipantExitedEvent>();
    ASSERT_EQ(1u, exited.size());
    EXPECT_EQ(12, exited[0]->conferenceId);
    EXPECT_EQ(record.conferenceURI, exited[0]->conferenceBridgeId.Get());
    EXPECT_EQ(1u, Posted<Msg::CConferenceParticipantEnteredEvent>().size());

    manager->ConferenceEnded(record);
    EXPECT_EQ(nullptr, sessions.FindConferenceSession(12));
    const auto ended = Posted<Msg::CConferenceEndedEvent>();
    ASSERT_EQ(1u, ended.size());
    EXPECT_EQ(12, ended[0]->conferenceId);
}

} // namespace
