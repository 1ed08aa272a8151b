// The server conferences on fakes (the call sessions' fixture of the
// session manager and a recording CCMP adaptor): the resource's defaults,
// the focus call's set-up and failure, hold and unhold of a preserved call,
// the attribute updates and their CCMP requests, a failed dial-out that
// ends the conference, and what the KW, TRQS and ZTL-2 kinds do otherwise.
#include "manager/conference/AdvancedConferenceSession.h"
#include "manager/conference/KindConferenceSessions.h"
#include "manager/conference/tests/RecordingCCMPAdaptor.h"
#include "manager/conference/tests/RecordingConferenceObserver.h"
#include "manager/session/tests/CallSessionFixture.h"

#include "manager/session/SessionState.h"
#include "message/SignalLineEvents.h"
#include "message/SignalRequestEvents.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Control::CAdvancedConferenceSession;
using Control::CKWConferenceSession;
using Control::CTRQSConferenceSession;
using Control::CZTLIIConferenceSession;

// Cuts each wide character down to one char, which is exact for ASCII text only; the addresses and
// ids compared here are ASCII. The local copy gives begin and end the same string to work on.
std::string AdvTestNarrow(const Utils::CStringW& text)
{
    const std::wstring wide = text.GetString();
    return std::string(wide.begin(), wide.end());
}

// Adds the creation results, the record updates and the lock results to
// the recorded reports.
class CAdvRecordingObserver : public CRecordingConferenceObserver {
public:
    // Holds the record of the latest update only, so tests check the number of reports as well to
    // be sure that it is the one they mean.
    CConference lastRecord;
    // Result and type go into the text, as in "created 523 type 1"; the two other values are left
    // out and not checked by these tests.
    void OnConferenceCreated(int32_t result, int32_t, int32_t type, const Utils::CStringW&) override
    {
        reports.push_back("created " + std::to_string(result) + " type " + std::to_string(type));
    }
    // The report says just "updated", so the contents are kept beside it. The record is copied
    // because the reference need not outlive the call.
    void OnConferenceUpdated(Control::CBaseConferenceSession*, const CConference& record) override
    {
        reports.emplace_back("updated");
        lastRecord = record;
    }
    void OnConferenceLocked(int32_t result, Control::CBaseConferenceSession*) override
    {
        reports.push_back("locked " + std::to_string(result));
    }
    void OnConferenceContinueEnabled(int32_t result, Control::CBaseConferenceSession*) override
    {
        reports.push_back("continue on " + std::to_string(result));
    }
};

// Takes the addresses as given, empty ones too, and leaves the media ids unset, so that the tests
// see which defaults the session adds.
CConferenceResource AdvTestResource(const wchar_t* moderator, const wchar_t* participant)
{
    CConferenceResource resource;
    resource.resourceID = L"conf-1";
    resource.moderatorConferenceURI = moderator;
    resource.participantConferenceURI = participant;
    return resource;
}

class AdvancedConferenceSessionTest : public CCallSessionFixture {
protected:
    // A null adaptor is allowed: the conference can be built, but its CCMP requests then return 1.
    Control::SAdvancedConferenceSetup Setup(CCMP::CBaseCCMPAdaptor* adaptor)
    {
        Control::SAdvancedConferenceSetup setup;
        setup.ccmpAdaptor = adaptor;
        setup.homeDomain = L"corp.test";
        setup.schemePrefix = L"sip:";
        setup.ownUser = L"1000";
        // Comes back as line appearance 2 in the record of an update.
        setup.callAppearanceId = 2;
        return setup;
    }
    std::unique_ptr<CAdvancedConferenceSession> Generic()
    {
        return std::make_unique<CAdvancedConferenceSession>(&conferences, &observer, &helper,
                                                            Utils::CStringW(L"sip:factory@corp.test"),
                                                            Setup(nullptr));
    }
    // A focus call this client placed, or (incoming) one offered to it, on
    // UA line `line`.
    Control::CCallSession* Focus(bool placedHere, int32_t line = 30)
    {
        // The call leaves its unique_ptr here, so the result must be passed on to a conference,
        // which takes it over.
        Control::CCallSession* call = placedHere ? MakeOutgoing(L"sip:conf@corp.test").release()
                                                 : MakeIncoming().release();
        call->SetUALineId(line);
        return call;
    }
    static Msg::CSignalRemoteDisconnectEvent Disconnect(int32_t line)
    {
        Msg::CSignalRemoteDisconnectEvent event;
        event.lineNumber = line;
        return event;
    }

    // Both fakes must outlive the conferences, which hold pointers to them; a conference even
    // calls the CCMP adaptor when it is destroyed. Conferences are therefore locals of the test
    // bodies.
    CAdvRecordingObserver conferences;
    CRecordingCCMPAdaptor ccmp;
};

TEST_F(AdvancedConferenceSessionTest, TheResourceKeepsAGivenTransportAndGetsDefaultMediaIds)
{
    struct Case {
        const wchar_t* given;
        const char* kept;
    };
    // A transport in the address is kept, a missing one becomes tcp, and an empty address stays
    // empty instead of turning into a bare ";transport=tcp".
    const Case cases[] = {
        {L"sip:m@corp.test;transport=udp", "sip:m@corp.test;transport=udp"},
        {L"sip:m@corp.test", "sip:m@corp.test;transport=tcp"},
        {L"", ""},
    };
    for (const Case& c : cases) {
        auto conference = Generic();
        CConferenceResource resource = AdvTestResource(c.given, c.given);
        conference->SetConferenceResource(resource);
        EXPECT_EQ(c.kept, AdvTestNarrow(conference->GetConferenceResource().moderatorConferenceURI));
        EXPECT_EQ(c.kept, AdvTestNarrow(conference->GetConferenceResource().participantConferenceURI));
        // No ids were given, so audio gets "1" and video "2", also when the addresses are empty.
        EXPECT_EQ("1", AdvTestNarrow(conference->GetConferenceResource().audioID.Get()));
        EXPECT_EQ("2", AdvTestNarrow(conference->GetConferenceResource().videoID.Get()));
    }
    auto conference = Generic();
    CConferenceResource resource = AdvTestResource(L"", L"");
    // Defaults fill gaps only: an audio id that is already set to 7 must not be replaced by 1.
    resource.audioID.Set(L"7");
    conference->SetConferenceResource(resource);
    EXPECT_EQ("7", AdvTestNarrow(conference->GetConferenceResource().audioID.Get()));
}

TEST_F(AdvancedConferenceSessionTest, TheGenericConferencePlacesItsFocusCallAndAFailedSetUpReportsAFailedCreation)
{
    auto conference = Generic();
    EXPECT_EQ(2, conference->GetConferenceMode());
    EXPECT_TRUE(conference->LacksParticipantManager());
    // This local hides the fixture's media settings of the same name, which the video test below
    // switches; here they stay as they are.
    const Utils::CHostAddress media(L"127.0.0.1", 40000);
    // The 2 means that the set-up is under way: the focus call is started, the state is
    // ConfSessionSetup, and the outcome follows as a signal event.
    EXPECT_EQ(2, conference->Start(media));
    ASSERT_NE(nullptr, conference->GetFocusSession());
    EXPECT_EQ(CSessionState::ConfSessionSetup, conference->GetConferenceState());
    ASSERT_EQ(1u, si.startedCalls.size());
    EXPECT_EQ("sip:factory@corp.test", AdvTestNarrow(si.startedCalls[0].remoteUser));
    // The focus call offers audio at the station's media address (the
    // conference is of the audio type).
    EXPECT_EQ((std::vector<std::string>{"audio " + AdvTestNarrow(media.ToString())}), si.startedCalls[0].media);
    // The focus call stays silent, without events or a history record of its own; what happens to
    // it is reported by the conference through its observer.
    EXPECT_FALSE(conference->GetFocusSession()->GetGenerateEvents());
    EXPECT_FALSE(conference->GetFocusSession()->GetGenerateCallHistoryRecord());
    EXPECT_EQ(conference->GetConferenceId(), conference->GetFocusSession()->GetConferenceId());

    // Read before the disconnect, because the conference has no focus call to ask afterwards.
    const int32_t line = conference->GetFocusSession()->GetUALineId();
    EXPECT_TRUE(conference->HasLine(line));
    conference->OnSignalingEvent(Disconnect(line));
    // The call ended before it was connected, so this is a failed creation and not just an end.
    // The order matters: the creation's result comes before the end.
    EXPECT_EQ((std::vector<std::string>{"created 523 type 1", "ended"}), conferences.reports);
    EXPECT_EQ(nullptr, conference->GetFocusSession());
}

// With video on, a conference of a video type offers video beside audio,
// at the same address.
TEST_F(AdvancedConferenceSessionTest, TheFocusCallOfAVideoConferenceAlsoOffersVideo)
{
    // Both conditions are met here: video is switched on in the settings, before the start reads
    // them, and the media type below includes it.
    media.video.enabled = true;
    Control::SAdvancedConferenceSetup setup = Setup(nullptr);
    setup.mediaType = Control::CCallSession::kMediaAudioVideo;
    CAdvancedConferenceSession conference(&conferences, &observer, &helper, Utils::CStringW(L"sip:factory@corp.test"),
                                          setup);
    const Utils::CHostAddress address(L"127.0.0.1", 40000);
    EXPECT_EQ(2, conference.Start(address));
    ASSERT_EQ(1u, si.startedCalls.size());
    const std::string at = AdvTestNarrow(address.ToString());
    EXPECT_EQ((std::vector<std::string>{"audio " + at, "video " + at}), si.startedCalls[0].media);
}

TEST_F(AdvancedConferenceSessionTest, AFocusCallThatDoesNotStartFailsTheStart)
{
    si.result = -1;
    auto conference = Generic();
    LogCapture log;
    // A focus call that cannot be started is known at once, so Start returns 1 instead of the
    // pending 2, and no half-started focus call is left in the conference.
    EXPECT_EQ(1, conference->Start(Utils::CHostAddress()));
    EXPECT_EQ(nullptr, conference->GetFocusSession());
    EXPECT_NE(std::string::npos, log.Text().find("Start: Unable to start the conference session."));
}

TEST_F(AdvancedConferenceSessionTest, HoldNeedsAnActiveConferenceAndUnholdOfAPreservedCallStillResumes)
{
    // The focus call was placed by this client, so the conference is active from its construction
    // on and needs no connect event first.
    CTRQSConferenceSession conference(&conferences, &observer, &helper, Focus(true), AdvTestResource(L"", L""),
                                      Setup(&ccmp));
    ASSERT_EQ(CSessionState::Active, conference.GetConferenceState());
    conference.SetCallPreserved(true);
    EXPECT_TRUE(conference.IsCallPreserved());
    LogCapture log;
    // The conference is active and not held, so Unhold returns 1 and logs the mismatch. The
    // preserved call still makes it report "resumed": a caller must not read the 1 as "nothing
    // happened".
    EXPECT_EQ(1, conference.Unhold());
    EXPECT_NE(std::string::npos, log.Text().find("Unhold: Operation/State mismatch."));
    EXPECT_EQ(std::vector<std::string>{"resumed"}, conferences.reports);
    EXPECT_EQ(CSessionState::Active, conference.GetConferenceState());

    // The state is set by hand, so that Hold meets a conference that is already held without a
    // real hold having run.
    conference.SetConferenceState(CSessionState::Held);
    EXPECT_EQ(1, conference.Hold(1));
    EXPECT_NE(std::string::npos, log.Text().find("Hold: Operation/State mismatch. Conference not active."));
}

TEST_F(AdvancedConferenceSessionTest, AttributeUpdatesAreCopiedWhenPresentAndTheLimitIsRecomputed)
{
    auto conference = Generic();
    CConference update;
    // 10 participants with a limit of 10 count as full, so the record must say that the limit is
    // reached although the update itself does not carry that attribute.
    update.conferenceParticipantCount.Set(10);
    update.maxNumParticipantsAllowed.Set(10);
    update.conferenceLocked.Set(true);
    conference->OnConferenceStateChanged(update);
    ASSERT_EQ(std::vector<std::string>{"updated"}, conferences.reports);
    EXPECT_TRUE(conferences.lastRecord.maxNumParticipantsReached.Get());
    EXPECT_TRUE(conferences.lastRecord.conferenceLocked.Get());
    EXPECT_EQ(2, conferences.lastRecord.conferenceType.Get());
    EXPECT_EQ(-1, conferences.lastRecord.conferenceAdvancedType.Get());
    EXPECT_EQ(2, conferences.lastRecord.lineAppearanceId.Get());
    // An attribute that no update carried stays unset and is not reported as false, so that a
    // reader can tell "off" from "not known".
    EXPECT_FALSE(conferences.lastRecord.conferenceLectureOn.IsSet());

    // The same values again change nothing, so no second report is made and the count stays at 1.
    conference->OnConferenceStateChanged(update); // nothing new
    EXPECT_EQ(1u, conferences.reports.size());
    CConference fewer;
    // This update carries the count alone. The limit of 10 is remembered from the first one, and 9
    // of 10 turns the "reached" flag back to false.
    fewer.conferenceParticipantCount.Set(9);
    conference->OnConferenceStateChanged(fewer);
    ASSERT_EQ(2u, conferences.reports.size());
    EXPECT_FALSE(conferences.lastRecord.maxNumParticipantsReached.Get());
}

TEST_F(AdvancedConferenceSessionTest, TheTrqsKindSendsAttributeChangesAndReportsTheirResults)
{
    CTRQSConferenceSession conference(&conferences, &observer, &helper, Focus(true),
                                      AdvTestResource(L"sip:m@corp.test", L"sip:p@corp.test"), Setup(&ccmp));
    EXPECT_EQ(1, conference.GetAdvancedType());
    // The 0 says that the request went out, not that the conference is locked; the lock's result
    // arrives later through OnCCMPLockOnResponse.
    EXPECT_EQ(0, conference.SetLock(true));
    conference.EndOnServer();
    // Both requests name the participant address, with the added transport, and not the
    // moderator's. "observed" is part of the recorded text and must match as well.
    EXPECT_EQ((std::vector<std::string>{"lock on sip:p@corp.test;transport=tcp observed",
                                        "delete sip:p@corp.test;transport=tcp observed"}),
              ccmp.requests);
    // The answers are fed in by hand, as the adaptor's observer would get them.
    conference.OnCCMPLockOnResponse(0);
    conference.OnCCMPContinueModeOnResponse(0);
    // The lock's answer is passed on as a result only, while the one for the continue mode also
    // changes the conference's record and so brings an "updated" after it.
    EXPECT_EQ((std::vector<std::string>{"locked 0", "continue on 0", "updated"}), conferences.reports);
    EXPECT_TRUE(conferences.lastRecord.conferenceContinueAfterModeratorHangup.Get());

    // Without an adaptor both requests must fail with 1. The last check counts the requests of the
    // first conference, still 2, so nothing was sent by another way.
    CTRQSConferenceSession unconnected(&conferences, &observer, &helper, Focus(true, 31), AdvTestResource(L"", L""),
                                       Setup(nullptr));
    EXPECT_EQ(1, unconnected.SetLock(true));
    EXPECT_EQ(1, unconnected.DeleteConference());
    EXPECT_EQ(2u, ccmp.requests.size());
}

// The deletion's answer comes after the session manager deleted the
// conference: the adaptor must not report it there.
TEST_F(AdvancedConferenceSessionTest, ADeletedConferenceIsNoLongerTheObserverOfItsCcmpRequests)
{
    // Held by a unique_ptr so that the test can destroy the conference while its delete request is
    // still unanswered.
    auto conference = std::make_unique<CTRQSConferenceSession>(&conferences, &observer, &helper, Focus(true),
                                                               AdvTestResource(L"", L"sip:p@corp.test"), Setup(&ccmp));
    conference->EndOnServer();
    // The conversion to the observer's type has to be made while the conference exists. After the
    // reset the pointer is only compared with the recorded ones and must not be dereferenced.
    const CCMP::ICCMPAdaptorObserver* const waiting = conference.get();
    ASSERT_EQ(std::vector<std::string>{"delete sip:p@corp.test;transport=tcp observed"}, ccmp.requests);
    conference.reset();
    // Looks for the pointer anywhere in the list, so further calls to forget an observer do no
    // harm to the test.
    EXPECT_NE(std::find(ccmp.forgotten.begin(), ccmp.forgotten.end(), waiting), ccmp.forgotten.end());
}

TEST_F(AdvancedConferenceSessionTest, AServerErrorToADialOutReferEndsTheConferenceAsAFailedCreation)
{
    CTRQSConferenceSession conference(&conferences, &observer, &helper, Focus(true),
                                      AdvTestResource(L"sip:m@corp.test", L"sip:p@corp.test"), Setup(&ccmp));
    si.nextLine = 50;
    ASSERT_EQ(2, conference.AddParticipant(Utils::CStringW(L"sip:2002@corp.test")));
    ASSERT_TRUE(conference.HasLine(50));
    Msg::CSignalReferResponseEvent refused;
    refused.lineNumber = 50;
    // A 500 to the REFER ends the whole conference, not just this leg, and is reported as a failed
    // creation although the conference was already active.
    refused.responseCode = 500;
    conference.OnSignalingEvent(refused);
    EXPECT_EQ((std::vector<std::string>{"created 523 type 1", "ended"}), conferences.reports);
    EXPECT_EQ(CSessionState::Ending, conference.GetConferenceState());
}

TEST_F(AdvancedConferenceSessionTest, TheKindsSetThemselvesUpByWhoPlacedTheFocusCall)
{
    // A focus call placed here makes the conference active at once, and it starts to subscribe
    // without waiting for an event.
    CTRQSConferenceSession host(&conferences, &observer, &helper, Focus(true), AdvTestResource(L"", L"sip:p@h.test"),
                                Setup(&ccmp));
    EXPECT_EQ(CSessionState::Active, host.GetConferenceState());
    EXPECT_EQ(2, host.GetConferenceMode());
    EXPECT_EQ(Control::CConferenceSubscriptionManager::STATE_SUBSCRIBING, host.GetSubscriptionManager().GetState());
    EXPECT_EQ("sip:p@h.test;transport=tcp", AdvTestNarrow(host.GetConferenceURI()));

    // A focus call offered to this client is not connected yet, so the conference waits in
    // ConfSessionSetup and its subscription stays idle.
    CZTLIIConferenceSession joined(&conferences, &observer, &helper, Focus(false, 31),
                                   AdvTestResource(L"", L"sip:p@j.test"), Setup(&ccmp));
    EXPECT_EQ(CSessionState::ConfSessionSetup, joined.GetConferenceState());
    // The dialog identifier is taken from the focus call's UA line, 31 here.
    EXPECT_EQ(31, joined.GetConferenceResource().dialogIdentifier);
    EXPECT_EQ(Control::CConferenceSubscriptionManager::STATE_IDLE, joined.GetSubscriptionManager().GetState());
    // This kind answers both Split and Merge with 9, whatever the arguments.
    EXPECT_EQ(9, joined.Split(Utils::CArray<Utils::CStringW>()));
    EXPECT_EQ(9, joined.Merge(host));
    Msg::CSignalRemoteConnectAckEvent connected;
    // The line must be that of the focus call; it is the connected focus call that lets the
    // subscription start.
    connected.lineNumber = 31;
    joined.OnSignalingEvent(connected);
    EXPECT_EQ(Control::CConferenceSubscriptionManager::STATE_SUBSCRIBING, joined.GetSubscriptionManager().GetState());
}

TEST_F(AdvancedConferenceSessionTest, AKwConferenceAroundACallIsActiveOnlyWhenMarkedSo)
{
    // Both focus calls are incoming and the resources are alike, so the last argument alone
    // decides between mode 2 with Active and mode 3 with ConfSessionSetup.
    CKWConferenceSession marked(&conferences, &observer, &helper, Focus(false), AdvTestResource(L"", L"sip:p@k.test"),
                                Setup(&ccmp), true);
    EXPECT_EQ(2, marked.GetConferenceMode());
    EXPECT_EQ(CSessionState::Active, marked.GetConferenceState());
    CKWConferenceSession unmarked(&conferences, &observer, &helper, Focus(false, 31),
                                  AdvTestResource(L"", L"sip:p@k.test"), Setup(&ccmp), false);
    EXPECT_EQ(3, unmarked.GetConferenceMode());
    EXPECT_EQ(CSessionState::ConfSessionSetup, unmarked.GetConferenceState());

    // Built without a focus call, the conference has state 0 until something is started.
    CKWConferenceSession fresh(&conferences, &observer, &helper, AdvTestResource(L"sip:m@k.test", L"sip:p@k.test"),
                               Setup(&ccmp));
    EXPECT_EQ(0, fresh.GetConferenceState());
    EXPECT_EQ(0, fresh.GetAdvancedType());
    // The qualified name calls the base's version past any override and gives the moderator
    // address. The plain call further down gives the participant address, so the two are not
    // interchangeable.
    EXPECT_EQ("sip:m@k.test;transport=tcp", AdvTestNarrow(fresh.Control::CConferenceSessionBase::GetConferenceURI()));
    // New data replaces both addresses, with the transport added again, and starts the
    // subscription although the conference was given no focus call.
    fresh.UpdateConferenceData(AdvTestResource(L"sip:m2@k.test", L"sip:p2@k.test"));
    EXPECT_EQ("sip:p2@k.test;transport=tcp", AdvTestNarrow(fresh.GetConferenceURI()));
    EXPECT_EQ(Control::CConferenceSubscriptionManager::STATE_SUBSCRIBING, fresh.GetSubscriptionManager().GetState());
}

} // namespace
