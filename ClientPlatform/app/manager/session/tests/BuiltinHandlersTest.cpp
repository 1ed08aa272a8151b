// The requests and events the session manager handles itself: the
// conference request family, ending and describing conferences, the
// conference started from a call or set up without a hold, the dial pad and
// hook, INFO messages, the call list, bridged ringing and the end of audio.
#include "testing/LogCapture.h"
#include "manager/session/tests/OutgoingFixture.h"
#include "message/ApplicationMessages.h"
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SignalEvents.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using Control::CCallSession;

namespace {

// Drives a session manager through the fixture's fakes: a test puts calls or conferences in the
// lists, delivers a message, then checks what was posted, what the fakes recorded and what was
// logged. A request can be answered at once, which shows as a posted response, or kept in pending
// until something later answers it, which shows as no response and a longer queue. Posted messages
// pile up until TakeAll drops them, so a test with several steps calls it between deliveries when
// a later check must see only its own answers. Fake records such as calls, texts and tones also
// accumulate.
class BuiltinHandlersTest : public OutgoingFixture {
protected:
    // A conference of the fake kind in the list, on the fixture's signal
    // interface.
    template <class Kind = CFakeConferenceSession>
    Kind* AddKind(int32_t conferenceId, int32_t state = 9)
    {
        // The template parameter exists because some handlers accept only one kind of conference:
        // the tests of a conference set up without a hold and of the call list pass
        // CFakeZTLConference, the others take the plain fake. The default state 9 counts as active
        // for the call list, where a conference of state 0 is left out.
        auto* conference = new Kind;
        conference->conferenceId = conferenceId;
        conference->state = state;
        conference->signalInterface = &signal;
        sessions.AddConferenceSession(conference);
        return conference;
    }

    // The one response answered since the last TakeAll, or none.
    std::shared_ptr<Msg::CBaseResponse> OnlyResponse()
    {
        // Null stands for "not answered", which the tests use to show that a request was queued or
        // ignored. The count is checked with EXPECT because a fatal ASSERT cannot be used in a
        // function that returns a value; with two or more responses the test fails but still gets
        // the last one.
        std::vector<std::shared_ptr<Msg::CBaseResponse>> responses = Posted<Msg::CBaseResponse>();
        EXPECT_LE(responses.size(), 1u);
        return responses.empty() ? nullptr : responses.back();
    }

    // A manager that is initialised but not started.
    void RestartUnstarted()
    {
        // Start is left out on purpose, so handlers that check m_bStarted see 0. Whatever building
        // and initialising posted is dropped, so the first OnlyResponse after this sees only the
        // answer to the test's own request.
        BuildManager();
        ASSERT_TRUE(InitializeManager());
        TakeAll();
    }

    // Keeps the order of the ids, which matters where a test compares the participants a
    // conference received one by one.
    static Utils::CArray<Utils::CStringW> Ids(std::initializer_list<const wchar_t*> ids)
    {
        Utils::CArray<Utils::CStringW> list;
        for (const wchar_t* id : ids)
            list.Add(Utils::CStringW(id));
        return list;
    }
};

// ----- the conference request family -----

TEST_F(BuiltinHandlersTest, ConferenceRequestsBeforeStartAreRefusedWith21AndTheirHandlerName)
{
    // Conference 5 exists and takes attributes, so a refusal cannot come from a failed lookup or a
    // missing ability. The 21 can then only stem from the check of the started state, which has to
    // run before the requests are looked at further.
    RestartUnstarted();
    AddKind(5)->advanced = true;
    struct CCase {
        const char* handler;
        std::function<void()> deliver;
    };
    // Each entry pairs a request with the handler name expected in the log, because the refusal
    // text is the same for the whole family and only its prefix tells which handler wrote it.
    const std::vector<CCase> cases = {
        {"OnRequestAddParticipant",
         [this] {
             auto request = Request<Msg::CAddParticipantRequest>();
             request.conferenceId = 5;
             Deliver(request);
         }},
        {"OnRequestHoldParticipant",
         [this] {
             auto request = Request<Msg::CHoldParticipantRequest>();
             request.conferenceId = 5;
             Deliver(request);
         }},
        {"OnRequestSplitConference",
         [this] {
             auto request = Request<Msg::CSplitConferenceRequest>();
             request.conferenceId = 5;
             Deliver(request);
         }},
        {"OnRequestMergeConference",
         [this] {
             auto request = Request<Msg::CMergeConferenceRequest>();
             // Origin and target are both the existing conference, so neither of the two lookups a
             // merge needs could be the cause of the refusal.
             request.originConferenceId = 5;
             request.targetConferenceId = 5;
             Deliver(request);
         }},
        {"OnRequestChangeConferenceAttribute",
         [this] {
             auto request = Request<Msg::CChangeConferenceAttributeRequest>();
             request.conferenceId = 5;
             // An attribute has to be present here: a request that changes nothing is answered
             // with success on a started manager, so this one carries a real change that must be
             // refused.
             request.enableLock.Set(true);
             Deliver(request);
         }},
        {"OnRequestEndConference",
         [this] {
             auto request = Request<Msg::CEndConferenceRequest>();
             request.conferenceId = 5;
             Deliver(request);
         }},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.handler);
        // A fresh capture for each case keeps the line of an earlier handler from satisfying the
        // check for this one.
        LogCapture log;
        test.deliver();
        auto response = OnlyResponse();
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->statusCode, 21u);
        EXPECT_TRUE(log.Contains(std::string(test.handler) + ": m_bStarted = 0, Invalid State."));
        TakeAll();
    }
    // A refused request must not also be queued, or it would be answered a second time later.
    EXPECT_TRUE(pending.empty());
}

// The same result code means different things for different operations. Result 2 queues an added
// participant but is answered directly for a hold or a participant list, while 0 queues a hold or
// a rename because the conference still has to confirm it. Failures, such as 1 or 8, are passed on
// unchanged as the status code.
TEST_F(BuiltinHandlersTest, ConferenceOperationResultIsAnsweredOrQueuedForTheConferenceToAnswer)
{
    CFakeConferenceSession* conference = AddKind(5);
    // Makes the conference dial the new party itself, so the number arrives in its texts. Without
    // this flag the manager places a leg call instead, as the next test shows.
    conference->dialsOut = true;
    struct CCase {
        const char* name;
        int32_t result;
        bool queued;
        std::function<void()> deliver;
    };
    auto add = [this] {
        auto request = Request<Msg::CAddParticipantRequest>();
        request.conferenceId = 5;
        request.phoneNumber = L"2003";
        Deliver(request);
    };
    auto hold = [this] {
        auto request = Request<Msg::CHoldParticipantRequest>();
        request.conferenceId = 5;
        request.participantId = L"p1";
        request.holdState = true;
        Deliver(request);
    };
    auto list = [this] {
        auto request = Request<Msg::CGetParticipantListRequest>();
        request.conferenceId = 5;
        Deliver(request);
    };
    auto rename = [this] {
        auto request = Request<Msg::CRenameParticipantRequest>();
        request.conferenceId = 5;
        request.participantId = L"p1";
        request.name = L"Carol";
        Deliver(request);
    };
    // Each row gives the result the fake returns and whether the request is then expected in the
    // queue. For example, {"hold sent", 0, true} expects no response and one pending request,
    // while {"hold in progress", 2, false} expects an immediate response with status 2.
    const std::vector<CCase> cases = {
        {"add in progress", 2, true, add}, {"add failed", 1, false, add},        {"hold sent", 0, true, hold},
        {"hold failed", 1, false, hold},   {"hold in progress", 2, false, hold}, {"list in progress", 2, false, list},
        {"rename sent", 0, true, rename},  {"rename failed", 8, false, rename},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A request queued by the previous case would otherwise still be there and make the
        // expected count of one wrong.
        pending.clear();
        conference->result = test.result;
        test.deliver();
        auto response = OnlyResponse();
        if (test.queued) {
            EXPECT_EQ(response, nullptr);
            EXPECT_EQ(pending.size(), 1u);
        } else {
            ASSERT_NE(response, nullptr);
            EXPECT_EQ(response->statusCode, static_cast<unsigned>(test.result));
            EXPECT_TRUE(pending.empty());
        }
        TakeAll();
    }
    // The first case was the add, so the first text the conference recorded is its phone number;
    // later cases append theirs behind it.
    EXPECT_EQ(conference->texts.front(), L"2003");
}

// Here the conference does not dial out, so adding a number makes a call of its own for the new
// party. In contrast to the dial-out case, result 0 is answered at once and nothing is queued,
// since the new leg is already known.
TEST_F(BuiltinHandlersTest, PartyAddedByNumberToAConferenceOfLegCallsIsCalledAndListed)
{
    CFakeConferenceSession* conference = AddKind(5);
    for (int32_t result : {0, 525}) {
        SCOPED_TRACE(result);
        conference->result = result;
        // The test builds the leg the fake conference will hand back. It starts out owned by the
        // unique_ptr because only a successful add passes it on to the session list.
        auto leg = std::make_unique<Control::CCallSession>(manager.get(), manager.get(), L"2004", L"", -1, L"",
                                                           Control::CCallSession::kMediaAudio, false);
        // On success the fake returns the leg with result 0; on failure it returns no call along
        // with 525, and that code has to reach the requester unchanged.
        conference->participant = result == 0 ? leg.get() : nullptr;
        auto request = Request<Msg::CAddParticipantRequest>();
        request.conferenceId = 5;
        request.phoneNumber = L"2004";
        Deliver(request);

        auto response = OnlyResponse();
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->statusCode, static_cast<unsigned>(result));
        EXPECT_TRUE(pending.empty());
        ASSERT_FALSE(conference->legAddresses.empty());
        // The conference is asked for a leg in both passes, so the address is recorded even when
        // the attempt fails with 525.
        EXPECT_EQ(conference->legAddresses.back(), L"2004");
        EXPECT_TRUE(conference->texts.empty()); // no server dial-out
        // Only a successful leg may be in the list: found for result 0, absent for 525.
        EXPECT_EQ(sessions.FindCallSession(leg->GetSessionId()) != nullptr, result == 0);
        // After success the unique_ptr must let go, or the call would be destroyed at the end of
        // this pass while still listed. After 525 it was never listed, so the unique_ptr keeps it
        // and destroys it.
        if (result == 0)
            static_cast<void>(leg.release()); // the list owns it now
        TakeAll();
    }
}

// Participant requests report a missing conference with status 1 and a log line naming the id.
// Renaming or ending a whole conference that is missing answers 23 instead, so the two groups must
// not be merged into one lookup with one code.
TEST_F(BuiltinHandlersTest, RequestForAMissingConferenceAnswers1WithItsLog)
{
    LogCapture log;
    auto request = Request<Msg::CPromoteParticipantRequest>();
    request.conferenceId = 9;
    Deliver(request);
    auto response = OnlyResponse();
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->statusCode, 1u);
    EXPECT_TRUE(log.Contains(
        "OnRequestPromoteParticipant: Unable to locate the conference session object with conference ID= 9."));
}

// One request changes at most one attribute. Video and lock are both present, yet only SetLock is
// called, so the lock is looked at before the video whatever the order in which the sender filled
// them in.
TEST_F(BuiltinHandlersTest, AttributeChangeAppliesOnlyTheFirstAttributePresent)
{
    CFakeConferenceSession* advanced = AddKind(5);
    advanced->advanced = true;
    AddKind(6);
    auto request = Request<Msg::CChangeConferenceAttributeRequest>();
    request.conferenceId = 5;
    request.enableVideo.Set(true);
    // The value is false on purpose: whether an attribute is applied depends on its being set, not
    // on its being true.
    request.enableLock.Set(false);
    Deliver(request);
    EXPECT_EQ(advanced->calls, std::vector<std::string>({"SetLock"}));
    EXPECT_EQ(advanced->flags, std::vector<bool>({false}));
    EXPECT_EQ(OnlyResponse()->statusCode, 0u);
    TakeAll();

    // Nothing to change answers success; a conference without attributes
    // cannot take one.
    request.enableVideo.Clear();
    request.enableLock.Clear();
    Deliver(request);
    // The count is still the one from the first delivery, which shows that a request with no
    // attribute present reached the conference in no way and yet counts as success.
    EXPECT_EQ(advanced->calls.size(), 1u);
    EXPECT_EQ(OnlyResponse()->statusCode, 0u);
    TakeAll();
    // Conference 6 was added without the advanced flag, so the lock has nowhere to go and the
    // request fails with 1 although the conference exists.
    request.conferenceId = 6;
    request.enableLock.Set(true);
    Deliver(request);
    EXPECT_EQ(OnlyResponse()->statusCode, 1u);
}

// The conference ids are resolved before anything is moved. A missing target and a missing origin
// both give status 1, but the log line says which of the two was not found.
TEST_F(BuiltinHandlersTest, MoveAndMergeNeedBothConferences)
{
    CFakeConferenceSession* origin = AddKind(5);
    {
        LogCapture log;
        auto move = Request<Msg::CMoveParticipantRequest>();
        move.originConferenceId = 5;
        move.targetConferenceId = 6;
        Deliver(move);
        EXPECT_EQ(OnlyResponse()->statusCode, 1u);
        EXPECT_TRUE(log.Contains("OnRequestMoveParticipant: Unable to locate the target conference session object "
                                 "with conference ID= 6."));
        TakeAll();
        // The roles are reversed compared with the move above: the target 5 exists and the origin
        // 4 does not, so the message must name the origin.
        auto merge = Request<Msg::CMergeConferenceRequest>();
        merge.originConferenceId = 4;
        merge.targetConferenceId = 5;
        Deliver(merge);
        EXPECT_EQ(OnlyResponse()->statusCode, 1u);
        EXPECT_TRUE(log.Contains("OnRequestMergeConference: Unable to locate the origin conference session object "
                                 "with conference ID= 4."));
        TakeAll();
    }
    CFakeConferenceSession* target = AddKind(6);
    // Only the target's result is set, because the target carries out the move. Its 2 means the
    // work is still running, so the request is expected in the queue and not answered.
    target->result = 2;
    auto move = Request<Msg::CMoveParticipantRequest>();
    move.originConferenceId = 5;
    move.targetConferenceId = 6;
    move.participantIds = Ids({L"p1", L"p2"});
    Deliver(move);
    // The target is given the origin conference itself and not just its id, together with the
    // participant ids in the order of the request.
    EXPECT_EQ(target->origin, origin);
    EXPECT_EQ(target->texts, std::vector<Utils::CStringW>({L"p1", L"p2"}));
    EXPECT_EQ(OnlyResponse(), nullptr);
    EXPECT_EQ(pending.size(), 1u);
}

// The same request is delivered three times while only the resources change: with no helper
// installed it fails, with a helper that has nothing free it fails and logs the reason, and with a
// free resource it goes through.
TEST_F(BuiltinHandlersTest, SplitNeedsAFreeConferenceResource)
{
    CFakeConferenceSession* conference = AddKind(5);
    auto request = Request<Msg::CSplitConferenceRequest>();
    request.conferenceId = 5;
    request.participant = Ids({L"p2"});
    Deliver(request);
    EXPECT_EQ(OnlyResponse()->statusCode, 1u);
    TakeAll();

    CFakeConferenceResources resources;
    resources.available = false;
    // The manager keeps the address and asks the helper anew for each split, so switching
    // available further down takes effect without installing the helper again.
    manager->SetConferenceResourceHelper(&resources);
    LogCapture log;
    Deliver(request);
    EXPECT_EQ(OnlyResponse()->statusCode, 1u);
    EXPECT_TRUE(log.Contains("OnRequestSplitConference: No conference resource available for conference split."));
    TakeAll();
    // Neither of the two refusals may have touched the conference; a split begun without a
    // resource would leave it half done.
    EXPECT_TRUE(conference->calls.empty());

    resources.available = true;
    Deliver(request);
    EXPECT_EQ(conference->calls, std::vector<std::string>({"Split"}));
    EXPECT_EQ(OnlyResponse()->statusCode, 0u);
}

// Renaming, muting and securing a whole conference are not tied to the started state. They are
// answered directly with whatever the conference returns, even 2, the code that makes an added
// participant or a move wait in the queue.
TEST_F(BuiltinHandlersTest, WholeConferenceRequestsWorkBeforeStartAndAnswer23WithoutTheConference)
{
    RestartUnstarted();
    auto rename = Request<Msg::CRenameConferenceRequest>();
    rename.conferenceId = 5;
    rename.name = L"Standup";
    Deliver(rename);
    EXPECT_EQ(OnlyResponse()->statusCode, 23u);
    TakeAll();

    CFakeConferenceSession* conference = AddKind(5);
    conference->result = 2;
    Deliver(rename);
    auto mute = Request<Msg::CMuteConferenceRequest>();
    mute.conferenceId = 5;
    mute.muteState = true;
    Deliver(mute);
    auto secure = Request<Msg::CSecureConferenceRequest>();
    secure.conferenceId = 5;
    Deliver(secure);
    EXPECT_EQ(conference->calls, std::vector<std::string>({"Rename", "Mute", "Secure"}));
    // The first flag is the mute state. The second comes from the secure request, whose flag was
    // left at its default; the rename records none.
    EXPECT_EQ(conference->flags, std::vector<bool>({true, false}));
    for (const auto& response : Posted<Msg::CBaseResponse>())
        EXPECT_EQ(response->statusCode, 2u);
    EXPECT_TRUE(pending.empty());
}

// Ending a conference is answered only once it has really ended, so the request stays queued when
// the conference exists. With no conference there is nothing to wait for, and 23 is answered at
// once without queueing.
TEST_F(BuiltinHandlersTest, EndConferenceWaitsForTheEndAndMarksTheHostCall)
{
    auto request = Request<Msg::CEndConferenceRequest>();
    request.conferenceId = 5;
    request.dropAllParticipants = true;
    Deliver(request);
    EXPECT_EQ(OnlyResponse()->statusCode, 23u);
    EXPECT_TRUE(pending.empty());
    TakeAll();

    CCallSession* host = AddCall(9, 4);
    AddKind(5)->host = host;
    Deliver(request);
    EXPECT_EQ(OnlyResponse(), nullptr);
    ASSERT_EQ(pending.size(), 1u);
    // The queued message must be the end request itself, since the later answer is matched to what
    // waits in the queue.
    EXPECT_EQ(pending.front()->typeId, Msg::eMSG_END_CONFERENCE_REQUEST);
    // The mark on the host call records that its end belongs to the end of the conference, not to
    // a separate hang-up.
    EXPECT_TRUE(host->IsEndingWithConference());
}

// The answer depends on the resource helper alone: type 1 while none is installed, type 2 once one
// with a free resource is there. Unlike the rename or mute of a conference, this query is refused
// with 21 before the start.
TEST_F(BuiltinHandlersTest, ConferenceTypeFollowsTheFreeResources)
{
    auto request = Request<Msg::CConferenceTypeAvailabilityRequest>();
    Deliver(request);
    auto answer = Posted<Msg::CConferenceTypeAvailabilityResponse>();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0]->statusCode, 0u);
    EXPECT_EQ(answer[0]->conferenceType, 1);
    TakeAll();

    CFakeConferenceResources resources;
    manager->SetConferenceResourceHelper(&resources);
    Deliver(request);
    answer = Posted<Msg::CConferenceTypeAvailabilityResponse>();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0]->conferenceType, 2);
    TakeAll();

    RestartUnstarted();
    Deliver(request);
    EXPECT_EQ(OnlyResponse()->statusCode, 21u);
}

// The conference stands at room-2, the new address of the event, and not at room-1, the old one.
// It must be updated all the same, because the conference may already carry its new address when
// the event arrives.
TEST_F(BuiltinHandlersTest, ConferenceIdChangeUpdatesTheMeetMeConferenceOfEitherAddress)
{
    CFakeConferenceSession* meetMe = AddKind(5);
    meetMe->advanced = true;
    meetMe->advancedType = 0;
    meetMe->uri = L"sip:room-2@conf.test";
    Msg::CConferenceIdChangedEvent event;
    // An event that names no address must match no conference, so nothing may be updated.
    Deliver(event);
    EXPECT_TRUE(meetMe->updates.empty());

    event.oldConference.moderatorConferenceURI = L"sip:room-1@conf.test";
    event.newConference.moderatorConferenceURI = L"sip:room-2@conf.test";
    event.newConference.resourceID = L"r2";
    Deliver(event);
    ASSERT_EQ(meetMe->updates.size(), 1u);
    // What the conference receives is the new description, recognisable by its resource id r2.
    EXPECT_EQ(meetMe->updates[0].resourceID, L"r2");
}

// ----- a conference started from a call -----

TEST_F(BuiltinHandlersTest, CallStartedWithoutAPreviousConferenceMakesNoConference)
{
    AddCall(9, 4);
    CCallSession* added = AddCall(9, 5);
    auto request = Request<Msg::CCreateConferenceSessionRequest>();
    // The request leaves previousConferenceId unset, and that decides the outcome. Unset, the
    // established call is treated as an ordinary one; set to a conference such as 7, the call is
    // moved there; set to -1, a new conference is requested.
    request.sourceSessionId = 1;
    request.remoteAddress = L"2003";
    Deliver(request);
    TakeAll();

    LogCapture log;
    Msg::CEstablishedEvent established;
    // Nothing is decided when the request arrives. The conference step waits until the added call
    // is established, so that event is what triggers the log line.
    established.connectionId = added->GetSessionId();
    Deliver(established);
    EXPECT_TRUE(log.Contains("ProcessSessionEstalishedEvent(): The call is not initiated by conference action."));
    EXPECT_TRUE(Posted<Msg::CCreateConferenceRequest>().empty());
    EXPECT_TRUE(Posted<Msg::CMoveSessionToConferenceRequest>().empty());
}

TEST_F(BuiltinHandlersTest, CallStartedFromAConferenceMovesIntoIt)
{
    AddLocalAppearances({1, 2, 3});
    AddCall(11, 4);
    auto request = Request<Msg::CCreateConferenceSessionRequest>();
    request.sourceSessionId = 1;
    // A real conference id is given, so no new conference may be created; the call is moved into 7
    // as soon as it is established.
    request.previousConferenceId.Set(7);
    request.mediaType = L"audio";
    request.remoteAddress = L"sip:2003@corp.test";
    Deliver(request);
    // The new call is made as the requester's own call.
    CCallSession* added = Created(Posted<Msg::CCreateSessionResponse>());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetDestinationURL(), L"sip:2003@corp.test");
    TakeAll();

    Msg::CEstablishedEvent established;
    established.connectionId = added->GetSessionId();
    Deliver(established);
    auto moves = Posted<Msg::CMoveSessionToConferenceRequest>();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]->conferenceId, 7);
    EXPECT_EQ(moves[0]->connectionId.Get(), added->GetSessionId());
    EXPECT_EQ(moves[0]->targetId, -1);
}

TEST_F(BuiltinHandlersTest, CallStartedForANewConferenceRequestsItOnce)
{
    // Source and added call sit on different line appearances, 2 and 3, so the checks can tell
    // whose appearance the conference request uses.
    CCallSession* source = AddCall(9, 4, 2);
    CCallSession* added = AddCall(9, 5, 3);
    auto request = Request<Msg::CCreateConferenceSessionRequest>();
    request.sourceSessionId = source->GetSessionId();
    // Being set but -1 differs from being unset: the call does belong to a conference action, but
    // there is no conference yet to move it to.
    request.previousConferenceId.Set(-1);
    Deliver(request);
    TakeAll();

    Msg::CEstablishedEvent established;
    established.connectionId = added->GetSessionId();
    Deliver(established);
    auto details = Posted<Msg::CSetConferenceUIDetailsEvent>();
    auto creates = Posted<Msg::CCreateConferenceRequest>();
    ASSERT_EQ(details.size(), 1u);
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(details[0]->currentSessionId, added->GetSessionId());
    EXPECT_EQ(details[0]->previousSessionId, source->GetSessionId());
    // The shared request id ties the two messages together, so that whoever receives the details
    // can match them with the conference being created.
    EXPECT_EQ(details[0]->requestId, creates[0]->requestId);
    // The new conference takes the appearance of the source call, 2, and not the 3 of the call
    // that was just established.
    EXPECT_EQ(creates[0]->lineAppearanceId, 2);
    EXPECT_EQ(creates[0]->targetId, -1);
    TakeAll();

    // The conference was asked for: a second established event asks again
    // for nothing.
    Deliver(established);
    // The conference action is used up by the first established event. If it stayed in place, a
    // repeated event would create a second conference for the same two calls.
    EXPECT_TRUE(Posted<Msg::CCreateConferenceRequest>().empty());
}

// ----- a conference set up without a hold -----

TEST_F(BuiltinHandlersTest, NoHoldConferenceJoinsTheNewPartyAndReportsIt)
{
    // The id equals the appearance of the host call added below, and the event is expected to
    // carry that appearance.
    CLineAppearance own;
    own.id = 1;
    manager->GetLocalCallAppearances().Add(own);
    CCallSession* host = AddCall(9, 4, 1);
    // Links the call to the conference. The manager is given only a dialog id, finds the call by
    // it and goes on to the conference from there.
    host->SetConferenceId(5);
    CFakeZTLConference* conference = AddKind<CFakeZTLConference>(5);
    conference->host = host;
    CConferenceParticipant party;
    party.participantAddress.Set(L"sip:2003@corp.test");
    party.participantName.Set(L"Carol");
    Utils::CArray<CConferenceParticipant> parties;
    parties.Add(party);

    // This is called directly and not through a delivered message. The dialog id names the
    // existing call, while the list holds the parties to be joined.
    manager->NoHoldConferenceEstablished(host->GetDialogId(), parties);
    ASSERT_EQ(conference->newParticipants.size(), 1u);
    auto events = Posted<Msg::CNoHoldConferenceEstablishedEvent>();
    ASSERT_EQ(events.size(), 1u);
    const auto& event = *events[0];
    EXPECT_EQ(event.targetId, kManagerId);
    EXPECT_EQ(event.conferenceId, 5);
    EXPECT_TRUE(event.NewParticipantAdded);
    EXPECT_EQ(event.remotePartyUri, L"sip:2003@corp.test");
    EXPECT_EQ(event.remotePartyDisplayName, L"Carol");
    EXPECT_EQ(event.connectionId.Get(), host->GetSessionId());
    ASSERT_TRUE(event.lineAppearance.IsSet());
    // The reported appearance has state 10, although the host call is in state 9 and the test
    // never set a state on the appearance.
    EXPECT_EQ(event.lineAppearance.Get().state, 10);
}

// The conference is found through its host call, but it is the plain fake, which cannot take
// parties this way. The handler logs the wrong kind, ends up with no usable conference and posts
// no event, so no joining is reported that did not happen.
TEST_F(BuiltinHandlersTest, NoHoldConferenceOfAnotherKindIsNotReported)
{
    CCallSession* host = AddCall(9, 4, 1);
    host->SetConferenceId(5);
    AddKind(5)->host = host;
    Utils::CArray<CConferenceParticipant> parties;
    parties.Add(CConferenceParticipant());
    LogCapture log;
    manager->NoHoldConferenceEstablished(host->GetDialogId(), parties);
    EXPECT_TRUE(log.Contains("target conference is not CZTLConferenceSession"));
    EXPECT_TRUE(log.Contains("no Conference session was found or created"));
    EXPECT_TRUE(Posted<Msg::CNoHoldConferenceEstablishedEvent>().empty());
}

// The call has no conference id, so the manager falls back step by step: no conference matches,
// then the active call is found, then a conference is created around it. The three log lines
// follow these steps.
TEST_F(BuiltinHandlersTest, NoHoldConferenceAroundACallNeedsTheConferenceKindThatJoinsIt)
{
    CCallSession* call = AddCall(9, 4, 1);
    // The factory hands out this prepared conference when the manager asks for a new one. It is
    // again the plain kind, so the creation itself works but the check of its kind fails.
    factory->next = std::make_unique<CFakeConferenceSession>();
    factory->next->conferenceId = 8;
    Utils::CArray<CConferenceParticipant> parties;
    parties.Add(CConferenceParticipant());
    LogCapture log;
    manager->NoHoldConferenceEstablished(call->GetDialogId(), parties);
    EXPECT_TRUE(log.Contains("No matching active conference found, finding matching active call"));
    EXPECT_TRUE(log.Contains("Creating a new Conference Session"));
    EXPECT_TRUE(log.Contains("new created conference is not CZTLConferenceSession"));
    // The failed attempt must leave the user's call alone: it is still listed as the same object.
    EXPECT_EQ(sessions.FindCallSession(call->GetSessionId()), call);
    EXPECT_TRUE(Posted<Msg::CNoHoldConferenceEstablishedEvent>().empty());
}

// ----- dial pad, hook and INFO -----

TEST_F(BuiltinHandlersTest, ButtonReleaseSendsItsDigitByInfoOnTheActiveCall)
{
    AddCall(9, 4);
    const struct {
        int32_t button;
        const wchar_t* body;
    } cases[] = {
        {19, L"Signal=0\r\nDuration=100"},
        {28, L"Signal=9\r\nDuration=100"},
        {29, L"Signal=*\r\nDuration=100"},
        {30, L"Signal=#\r\nDuration=100"},
    };
    for (const auto& test : cases) {
        Msg::CButtonReleasedEvent released;
        released.button = test.button;
        Deliver(released);
        ASSERT_FALSE(signal.sentData.empty());
        EXPECT_EQ(signal.sentData.back().body, test.body);
        EXPECT_EQ(signal.sentData.back().line, 4);
        EXPECT_EQ(signal.sentData.back().contentKind, 6);
    }
    // Button 31 is the first one past the hash and must send nothing, so the count stays at the
    // four messages of the table.
    Msg::CButtonReleasedEvent other;
    other.button = 31;
    Deliver(other);
    EXPECT_EQ(signal.sentData.size(), 4u);
}

// The active call is checked before the type: without a call even the valid type 2 gives 23. With
// a call, the unknown type 4 gives 12 and sends nothing, and type 2 sends the data unchanged.
TEST_F(BuiltinHandlersTest, SendInfoNeedsAnActiveCallAndAKnownType)
{
    auto request = Request<Msg::CSendInfoMessageRequest>();
    request.type = 2;
    request.data = L"<x/>";
    Deliver(request);
    EXPECT_EQ(OnlyResponse()->statusCode, 23u);
    TakeAll();

    AddCall(9, 4);
    request.type = 4;
    Deliver(request);
    EXPECT_EQ(OnlyResponse()->statusCode, 12u);
    EXPECT_TRUE(signal.sentData.empty());
    TakeAll();

    request.type = 2;
    Deliver(request);
    EXPECT_EQ(OnlyResponse()->statusCode, 0u);
    ASSERT_EQ(signal.sentData.size(), 1u);
    EXPECT_EQ(signal.sentData[0].contentKind, 3);
    EXPECT_EQ(signal.sentData[0].body, L"<x/>");
}

TEST_F(BuiltinHandlersTest, ButtonPressOfAnOffHookCallIsNotDeliveredAgainByItsDigitEvent)
{
    AddLocalAppearances({1});
    CCallSession* offHook = Created(Create(Call(L"")));
    ASSERT_NE(offHook, nullptr);
    ASSERT_EQ(manager->GetOffHookDialedSession(), offHook);
    // Drops tones played while the call was being made, so the list below holds only those of the
    // keys pressed here.
    media.audio->tones.clear();

    Msg::CButtonPressedEvent pressed;
    pressed.button = 21;
    Msg::CDigitPressedEvent digit;
    digit.digit = 21;
    // A press on the dial pad is followed by a digit event for the same key. The press already
    // plays tone 25 for button 21, so the digit event must be swallowed or the call would get the
    // digit twice.
    Deliver(pressed);
    Deliver(digit);
    EXPECT_EQ(media.audio->tones, std::vector<int32_t>({25}));
    // The next digit without a press reaches the call.
    digit.digit = 22;
    Deliver(digit);
    EXPECT_EQ(media.audio->tones, std::vector<int32_t>({25, 26}));

    // A button the input widget handles itself, or not on the dial pad,
    // leaves the digit event to deliver it.
    Msg::CInputWidgetFocusedEvent focused;
    // While the widget handles buttons, the press of 23 neither plays a tone nor marks its digit
    // as delivered. The digit event therefore has to get through and adds the single tone 27.
    focused.WidgetHandlesButtonEvent = true;
    Deliver(focused);
    pressed.button = 23;
    Deliver(pressed);
    digit.digit = 23;
    Deliver(digit);
    EXPECT_EQ(media.audio->tones, std::vector<int32_t>({25, 26, 27}));
}

TEST_F(BuiltinHandlersTest, DigitGoesToTheActiveCallOnceTheManagerIsStarted)
{
    // The call is active throughout, so the missing start is the only thing that can hold the
    // digit back.
    RestartUnstarted();
    AddCall(9, 4);
    Msg::CDigitPressedEvent digit;
    digit.digit = 21;
    {
        LogCapture log;
        Deliver(digit);
        EXPECT_TRUE(log.Contains("OnEventDigitPressed: m_bStarted = 0, Invalid State."));
        EXPECT_TRUE(media.audio->tones.empty());
    }
    // Starting the manager is the one change between the two deliveries; the same event now
    // reaches the call, and digit 21 gives tone 25.
    manager->Start(false);
    Deliver(digit);
    EXPECT_EQ(media.audio->tones.front(), 25);
}

TEST_F(BuiltinHandlersTest, HookModeNeedsTheRegistrationAndMovesTheDigitCollector)
{
    auto request = Request<Msg::CSetPhoneHookModeRequest>();
    request.OffHook = true;
    // The registration state is read when the request arrives: 4 is refused with a reason and
    // leaves the digit collector as it was, while 5 lets the same request through.
    regState = 4;
    Deliver(request);
    auto answers = Posted<Msg::CSetPhoneHookModeResponse>();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->statusCode, 1u);
    EXPECT_EQ(answers[0]->reason, L"Is not registrated yet");
    EXPECT_FALSE(dialPlan->offHook);
    TakeAll();

    regState = 5;
    Deliver(request);
    answers = Posted<Msg::CSetPhoneHookModeResponse>();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->statusCode, 0u);
    EXPECT_EQ(answers[0]->reason, L"Success");
    EXPECT_TRUE(answers[0]->OffHook);
    EXPECT_TRUE(dialPlan->offHook);
    TakeAll();

    // Off hook again changes nothing; on hook puts the collector back.
    const size_t callsBefore = dialPlan->calls.size();
    Deliver(request);
    // The repeated request is still answered, but it must not reach the dial plan again, where it
    // could disturb digits already being collected.
    EXPECT_EQ(dialPlan->calls.size(), callsBefore);
    request.OffHook = false;
    Deliver(request);
    EXPECT_EQ(dialPlan->calls.back(), "GoOnHook");
    EXPECT_FALSE(dialPlan->offHook);
    answers = Posted<Msg::CSetPhoneHookModeResponse>();
    // No TakeAll ran since the repeated off-hook request, so both answers are here: the first
    // belongs to that request and the second, checked next, to going on hook.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1]->OffHook);
}

// ----- lists and information -----

TEST_F(BuiltinHandlersTest, CallListDescribesListedCallsAndConferences)
{
    CCallSession* outgoing = AddCall(9, 4, 1, 1);
    // Gives the outgoing call an address that must win over its remote user in the list. The
    // incoming call gets none, and its remote user is listed as the address instead.
    outgoing->SetDestinationPAIURL(L"sip:2002@pai.test");
    Utils::CAudioConnection audio;
    // With an audio connection the call is listed with media type 0. The incoming call has no
    // connection at all and is listed with 255.
    outgoing->GetMediaSession().AddConnection(audio);
    CCallSession* incoming = AddCall(8, 5, 2, 0);
    AddCall(0, 6, 3); // inactive: not listed
    CCallSession* host = AddCall(9, 7, 4);
    CFakeZTLConference* conference = AddKind<CFakeZTLConference>(5);
    conference->host = host;
    conference->startTime = 1700000000;
    conference->participantIds = Ids({L"p1", L"p2"});
    AddKind(6, 0); // inactive: not listed

    Deliver(Request<Msg::CCallSessionInfoListRequest>());
    auto answers = Posted<Msg::CCallSessionInfoListResponse>();
    ASSERT_EQ(answers.size(), 1u);
    const auto& answer = *answers[0];
    EXPECT_EQ(answer.statusCode, 0u);
    // Three of the four calls are listed: the outgoing one, the incoming one and the conference
    // host. The call in state 0 is skipped, and the order is that in which they were added.
    ASSERT_EQ(answer.callList.GetCount(), 3u);
    const CCallSessionInformation& first = *answer.callList.GetAt(0);
    EXPECT_EQ(first.connectionId, outgoing->GetSessionId());
    EXPECT_EQ(first.remoteAddress, L"sip:2002@pai.test");
    EXPECT_EQ(first.remoteUserName, outgoing->GetRemoteUser());
    EXPECT_EQ(first.mediaType, 0);
    EXPECT_EQ(first.connectionState, 9);
    EXPECT_EQ(first.lineAppearanceId, 1);
    EXPECT_TRUE(first.outgoing);
    EXPECT_FALSE(first.remoteSession);
    const CCallSessionInformation& second = *answer.callList.GetAt(1);
    EXPECT_EQ(second.connectionId, incoming->GetSessionId());
    EXPECT_EQ(second.remoteAddress, incoming->GetRemoteUser());
    EXPECT_EQ(second.mediaType, 255);
    EXPECT_FALSE(second.outgoing);

    ASSERT_EQ(answer.confList.GetCount(), 1u);
    const CConferenceListElement& element = *answer.confList.GetAt(0);
    EXPECT_EQ(element.conferenceId, 5);
    EXPECT_EQ(element.conferenceState, 9);
    EXPECT_EQ(element.startTime, 1700000000);
    EXPECT_EQ(element.conferenceKind, 1);
    EXPECT_EQ(element.participantIds.GetCount(), 2u);
    // The conference's entry borrows its connection id, line appearance and direction from the
    // host call. The media type is "none" because the host has no media connection.
    EXPECT_EQ(element.connectionId, host->GetSessionId());
    EXPECT_EQ(element.lineAppearanceId, 4);
    EXPECT_EQ(element.mediaType, L"none");
    EXPECT_EQ(element.direction, L"outgoing");
}

TEST_F(BuiltinHandlersTest, CallAppearancesAndDialingRulesAnswerWhatTheManagerKnows)
{
    CLineAppearance own;
    own.id = 1;
    manager->GetLocalCallAppearances().Add(own);
    CLineAppearance bridged;
    bridged.id = 4;
    // The owner tells a bridged appearance apart from an own one and has to survive into the
    // answer.
    bridged.owner.Set(L"sip:boss@corp.test");
    manager->GetBridgedCallAppearances().Add(bridged);
    Deliver(Request<Msg::CCallAppearanceInfoRequest>());
    auto appearances = Posted<Msg::CCallAppearanceInfoResponse>();
    ASSERT_EQ(appearances.size(), 1u);
    EXPECT_EQ(appearances[0]->localCallAppearanceList.GetCount(), 1u);
    ASSERT_EQ(appearances[0]->bridgeCallAppearanceList.GetCount(), 1u);
    EXPECT_EQ(appearances[0]->bridgeCallAppearanceList.GetAt(0)->owner.Get(), L"sip:boss@corp.test");

    // The formatted number is returned beside the original, not in its place, and the names are
    // passed through untouched so the requester can match the answer.
    rules.rules[L"5550100"] = L"915550100";
    auto apply = Request<Msg::CApplyDialingRulesRequest>();
    apply.number = L"5550100";
    apply.firstName = L"Ann";
    apply.lastName = L"Lee";
    Deliver(apply);
    auto formatted = Posted<Msg::CApplyDialingRulesResponse>();
    ASSERT_EQ(formatted.size(), 1u);
    EXPECT_EQ(formatted[0]->statusCode, 0u);
    EXPECT_EQ(formatted[0]->originalNumber, L"5550100");
    EXPECT_EQ(formatted[0]->formattedNumber.Get(), L"915550100");
    EXPECT_EQ(formatted[0]->firstName, L"Ann");
    EXPECT_EQ(formatted[0]->lastName, L"Lee");
    TakeAll();

    // Without a dialing rules manager the number stays as it is.
    extendPorts = nullptr;
    // The ports are cleared first and the manager is built afterwards, so the new one comes up
    // without a dialing rules manager. It has to be initialised and started again before it takes
    // the request.
    BuildManager();
    ASSERT_TRUE(InitializeManager());
    manager->Start(false);
    LogCapture log;
    Deliver(apply);
    formatted = Posted<Msg::CApplyDialingRulesResponse>();
    ASSERT_EQ(formatted.size(), 1u);
    // The number still has a rule in the fake, but the manager can no longer reach it. The answer
    // is the number as given, not an error.
    EXPECT_EQ(formatted[0]->formattedNumber.Get(), L"5550100");
    EXPECT_TRUE(log.Contains("OnRequestApplyDialingRules no dialing rules mgr available. return number as is."));
}

// ----- bridged ringing, end of audio, device check -----

TEST_F(BuiltinHandlersTest, BridgedRingingArmsTheRemoteManagersTimersInRingPeriods)
{
    CFakeRemoteSession& remote = remoteSessions.AddRemote(40);
    Msg::CIncomingSessionEvent event;
    event.connectionId = 40;
    event.ringMode.Set(3);
    event.numberOfRings.Set(3);
    Deliver(event);
    // One ring period counts as 4900 ms, so three rings arm the timer with 14700 ms. The tone
    // played has the kind of the event's ring mode, 3.
    EXPECT_EQ(remoteSessions.abbreviatedRingingMs, 3 * 4900);
    EXPECT_EQ(remote.ringState, 8);
    ASSERT_EQ(media.tones.size(), 1u);
    EXPECT_EQ(media.tones[0].kind, 3);
    EXPECT_GT(remote.toneId, 0);

    // With the abbreviated ringing running, a further ring plays nothing.
    Deliver(event);
    EXPECT_EQ(media.tones.size(), 1u);

    // A second remote session checks the delay. numberOfRings is cleared further down, so only the
    // delay of two periods, 9800 ms, is armed by this event.
    CFakeRemoteSession& delayed = remoteSessions.AddRemote(41);
    delayed.ringMode = 8;
    delayed.ringing = true;
    event.connectionId = 41;
    event.numberOfRings.Clear();
    event.ringDelay.Set(2);
    Deliver(event);
    EXPECT_EQ(remoteSessions.delayedRingingMs, 2 * 4900);
    // While the delay runs the session must stay silent: its ring mode drops from 8 to 0 although
    // the event still carries 3, and no tone is added to the one already counted.
    EXPECT_EQ(delayed.ringMode, 0);
    EXPECT_EQ(media.tones.size(), 1u);
}

TEST_F(BuiltinHandlersTest, BridgedRingingWhileBusyAlertsOnceAndWithoutRingModeNotAtAll)
{
    CFakeRemoteSession& remote = remoteSessions.AddRemote(40);
    Msg::CIncomingSessionEvent event;
    event.connectionId = 40;
    Deliver(event);
    // An event without a ring mode plays nothing, even with no other call around.
    EXPECT_TRUE(media.tones.empty());

    // An active call turns ringing into a single alert: one tone is played, but the ring state
    // stays 0 and neither timer is armed, which the -1 values show.
    AddCall(9, 4);
    event.ringMode.Set(1);
    Deliver(event);
    ASSERT_EQ(media.tones.size(), 1u);
    EXPECT_EQ(remote.ringState, 0);
    EXPECT_EQ(remoteSessions.abbreviatedRingingMs, -1);
    EXPECT_EQ(remoteSessions.delayedRingingMs, -1);
}

TEST_F(BuiltinHandlersTest, EndOfAudioByRtcpByeCountsOnlyWhileTheLinkIsDown)
{
    CCallSession* call = AddCall(9, 4);
    Msg::CEndAudioEvent bye;
    bye.connectionId = call->GetSessionId();
    // Reason 0 is the one the log calls RTCP_BYE. With the link up it is ignored, since the
    // signalling is still there to report the end of the call.
    bye.reasonCode = 0;
    {
        LogCapture log;
        Deliver(bye);
        EXPECT_TRUE(log.Contains("SM[3]: Ignoring CEndAudioEvent with RTCP_BYE."));
        EXPECT_FALSE(signal.Called("EndSession"));
    }
    Msg::CSignalNetworkErrorEvent networkError;
    networkError.targetId = kManagerId;
    Deliver(networkError);
    // The network error alone must not end the call. It only changes how the next end of audio is
    // judged.
    ASSERT_EQ(sessions.FindCallSession(call->GetSessionId()), call);
    Deliver(bye);
    // The very same event that was ignored before now ends the session, as no message from the
    // server can be expected over a broken link.
    EXPECT_TRUE(signal.Called("EndSession"));
}

TEST_F(BuiltinHandlersTest, DeviceVideoMuteGoesToTheActiveCallOrElseTheActiveConference)
{
    Msg::CMuteStateEvent mute;
    // -1 makes this a mute of the device and not of one session, so the manager has to choose the
    // target itself: first the active call, then the active conference, and failing both it only
    // logs.
    mute.connectionId = -1;
    mute.videoMuted.Set(true);
    {
        LogCapture log;
        Deliver(mute);
        EXPECT_TRUE(log.Contains("There is no active session associated with the change request."));
    }
    CFakeConferenceSession* conference = AddKind(5);
    Deliver(mute);
    EXPECT_TRUE(conference->videoMuted);

    AddCall(9, 4);
    Deliver(mute);
    // The conference is still listed, but the active call takes precedence. The count of one is
    // checked again at the end to show that the session-specific event adds no second mute.
    EXPECT_EQ(std::count(media.calls.begin(), media.calls.end(), "MuteSession"), 1);

    // A mute of one session was handled by its own request.
    LogCapture log;
    mute.connectionId = 1;
    Deliver(mute);
    EXPECT_TRUE(log.Contains("Session specific Event not handled"));
    EXPECT_EQ(std::count(media.calls.begin(), media.calls.end(), "MuteSession"), 1);
}

TEST_F(BuiltinHandlersTest, CapabilitiesChangeAppliesToTheActiveCallWithoutAnAnswer)
{
    AddCall(9, 4);
    auto request = Request<Msg::CChangeSessionMediaCapabilitiesRequest>();
    // The id is not taken from the call just added, yet the change still reaches the active call,
    // so the id in the request does not choose the target.
    request.connectionId = 77;
    request.action = 3;
    request.mediaType.Add(1);
    Deliver(request);
    EXPECT_EQ(std::count(media.calls.begin(), media.calls.end(), "MuteSession"), 1);
    EXPECT_TRUE(Posted<Msg::CBaseResponse>().empty());
}

TEST_F(BuiltinHandlersTest, DeviceCheckCallsTheNumberAndIsCancelledByEndingTheCall)
{
    AddLocalAppearances({1});
    // The device check depends on this login mode; the last test leaves it unset and the same kind
    // of request fails with 1.
    Set(Config::Param::LoginMode, L"3");
    auto check = Request<Msg::CCheckTCDeviceRequest>();
    check.number = L"5550100";
    check.answerRequired = true;
    Deliver(check);
    auto answers = Posted<Msg::CCheckTCDeviceResponse>();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0]->statusCode, 0u);
    EXPECT_TRUE(manager->IsDeviceCheckPending());
    // The id is kept because the check is an ordinary call in the manager's list, and after the
    // cancel its absence can only be checked by id.
    const int32_t checkId = answers[0]->connectionId;
    EXPECT_NE(manager->GetCallSession(checkId), nullptr);
    TakeAll();

    Deliver(Request<Msg::CCancelCheckTCDeviceRequest>());
    auto cancelled = Posted<Msg::CCancelCheckTCDeviceResponse>();
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0]->statusCode, 0u);
    EXPECT_FALSE(manager->IsDeviceCheckPending());
    // Cancelling does more than clear the pending state: the call placed for the check must be
    // gone as well, or the number would keep ringing.
    EXPECT_EQ(manager->GetCallSession(checkId), nullptr);
}

TEST_F(BuiltinHandlersTest, LossOfTheEthernetLinkStopsRingingAndEndsTheOffHookCall)
{
    AddLocalAppearances({1});
    ASSERT_NE(Created(Create(Call(L""))), nullptr);
    Msg::CNetworkStatusEvent status;
    status.type = L"lan_ethernet_link";
    // A status event for the link is not enough to end anything; with "up" the off-hook call must
    // survive, and only "down" ends it.
    status.data = L"up";
    Deliver(status);
    EXPECT_NE(manager->GetOffHookDialedSession(), nullptr);

    status.data = L"down";
    LogCapture log;
    Deliver(status);
    EXPECT_EQ(manager->GetOffHookDialedSession(), nullptr);
    // The missing log line shows that the call was ended properly and not merely forgotten after a
    // failed attempt.
    EXPECT_FALSE(log.Contains("Could not end offhook session"));
}

TEST_F(BuiltinHandlersTest, EndedCallStopsItsToneAndAPreservedLineIsClearedOnTheServer)
{
    Msg::CSessionEndedEvent ended;
    ended.connectionId = 1;
    // A tone id of 0 is set but names no tone, so nothing may be stopped for it. The list
    // afterwards holds only the 5 of the second event.
    ended.toneId.Set(0);
    Deliver(ended);
    ended.toneId.Set(5);
    Deliver(ended);
    EXPECT_EQ(media.stoppedTones, std::vector<int32_t>({5}));

    auto clear = Request<Msg::CClearLineAppearanceRequest>();
    clear.lineAppearanceId = 3;
    // Without preservedSession the server is not contacted, even though appearance 3 is valid;
    // both the flag and a nonzero appearance are needed.
    Deliver(clear);
    EXPECT_FALSE(signal.Called("ClearLineAppearance"));
    clear.preservedSession = true;
    clear.lineAppearanceId = 0;
    {
        LogCapture log;
        Deliver(clear);
        EXPECT_TRUE(log.Contains("SM[3]: OnRequestClearLineAppearance. wrong line appearance Id 0"));
        EXPECT_FALSE(signal.Called("ClearLineAppearance"));
    }
    clear.lineAppearanceId = 3;
    Deliver(clear);
    EXPECT_TRUE(signal.Called("ClearLineAppearance"));
    // None of the three clear requests is answered, neither the two that are turned away nor the
    // one sent on to the server.
    EXPECT_TRUE(Posted<Msg::CBaseResponse>().empty());
}

TEST_F(BuiltinHandlersTest, DeviceCheckOutsideTelecommuterModeFailsAndACancelWithoutCheckIsUnanswered)
{
    auto check = Request<Msg::CCheckTCDeviceRequest>();
    check.number = L"5550100";
    Deliver(check);
    auto answers = Posted<Msg::CCheckTCDeviceResponse>();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->statusCode, 1u);
    EXPECT_FALSE(manager->IsDeviceCheckPending());
    TakeAll();

    // With no check pending the cancel gets no response, whereas the cancel of a running check is
    // answered with success.
    Deliver(Request<Msg::CCancelCheckTCDeviceRequest>());
    EXPECT_EQ(OnlyResponse(), nullptr);
}

} // namespace
