// The call session's handling of the far end's provisional and final
// answers, disconnects and errors, and the ending of a call in each state,
// on fakes.
#include "CallSessionFixture.h"
#include "SessionManagerFixture.h"

#include "manager/config/ResultCodes.h"
#include "manager/message/TimerMessage.h"
#include "media/AudioFormat.h"
#include "message/CallEventMessages.h"
#include "message/SignalLineEvents.h"

#include <algorithm>

using Control::CCallSession;

namespace {

// Builds the final error that the tests hand to ProcessErrorEvent. A retryAfter of -1 is what the
// tests pass for an answer that names no time to wait; only the 503 row with 5 sets another value.
Msg::CSignalRemoteErrorEvent RemoteError(int32_t code, int32_t retryAfter = -1)
{
    Msg::CSignalRemoteErrorEvent event;
    event.responseCode = code;
    event.reason = L"reason";
    event.retryAfter = retryAfter;
    return event;
}

// The To address is filled in because an alert without a contact falls back on it. With withAudio
// the event also carries one default audio connection, which is what makes it an offer of early
// media.
Msg::CSignalRemoteAlertEvent RemoteAlert(int32_t code, bool withAudio = false)
{
    Msg::CSignalRemoteAlertEvent event;
    event.responseCode = code;
    event.to.url = L"sip:2002@example.test";
    if (withAudio)
        event.AddConnection(Utils::CAudioConnection());
    return event;
}

// An audio line of the far end sending and receiving G.711 mu-law (codec 4).
Utils::CAudioConnection AnswerAudio()
{
    Utils::CAudioConnection audio;
    audio.remoteAddress = Utils::CHostAddress(L"127.0.0.2", 40000);
    audio.SetRemoteMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, true);
    // The numbers agree with each other: 8000 samples a second over 20 ms make the 160 samples of
    // a packet. Change one of them and the others have to follow.
    const Utils::CAudioFormat pcmu(0, 4, 8000, 20, 160, 1);
    audio.txCapabilities.AddFormat(&pcmu);
    return audio;
}

// The connection inside is what sets this answer apart from a default CSignalRemoteConnectEvent,
// which the tests use as the answer without SDP. Sessions that are to accept it are made by
// CallWithMediaIn, whose media manager agrees to the format.
Msg::CSignalRemoteConnectEvent AnswerWithSdp()
{
    Msg::CSignalRemoteConnectEvent answer;
    answer.AddConnection(AnswerAudio());
    return answer;
}

// isFocus sets the mark by which the session takes the far end for a conference focus; contacts of
// ordinary parties leave it false.
Msg::CURLData Contact(const wchar_t* url, bool isFocus = false)
{
    Msg::CURLData contact;
    contact.url = url;
    contact.isfocus = isFocus;
    return contact;
}

// The manager's answer to a refused SRTP offer is fixed by the test.
class CSrtpRetryObserver : public CRecordingSessionObserver {
public:
    // With 0 the session leaves the matter to the manager and reports nothing more. With 1 it goes
    // on to fail the call itself.
    int32_t answer = 0;
    int32_t SessionHandleSRTPFailure(Control::CBaseSession* session, int32_t stateId) override
    {
        // The base class is called for its record of the event, so that the test can compare the
        // whole list. Its return value is dropped in favour of the fixed answer.
        CRecordingSessionObserver::SessionHandleSRTPFailure(session, stateId);
        return answer;
    }
};

using Events = std::vector<std::string>;

// Puts a blank before each part but the first, so no parts give an empty text and
// {"CancelLineReservation", "EndSession"} gives "CancelLineReservation EndSession". The order of
// the calls is therefore part of what a comparison checks.
std::string Joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

// Offers two kinds of outgoing call. Those from CallIn leave their tones in media, while those
// from CallWithMediaIn use agreeingHelper and leave them in agreeing, so a test has to look at the
// fake that belongs to its call. Both kinds share the observer and si.
class CallSessionSignalTest : public CCallSessionFixture {
protected:
    void TearDown() override
    {
        // These settings outlive a single call, so the values that tests change are put back here,
        // even after a failed assertion. ConferenceFactoryURI is not among them; the test that
        // changes it restores it itself.
        SetSessionConfigText(Config::Param::RedirectTone, L"1");
        SetSessionConfigText(Config::Param::EnableEarlyMedia, L"1");
        SetSessionConfigText(Config::Param::MediaEncryptionParameters, L"9");
        SetSessionConfigText(Config::Param::EnableSRTP, L"0");
    }

    // An outgoing call in the state, with a clean record of what it did so far.
    std::unique_ptr<CCallSession> CallIn(int32_t state)
    {
        auto session = MakeOutgoing();
        // The state is set directly instead of being reached through events, so a test can start
        // anywhere. The calls are cleared after that, which leaves only what the test itself
        // causes. observer.events is not cleared here, so a loop that makes several calls has to
        // do it.
        session->SetState(state);
        si.calls.clear();
        return session;
    }

    // An outgoing call with an audio line whose media manager agrees to the
    // far end's formats, in the state.
    std::unique_ptr<CCallSession> CallWithMediaIn(int32_t state)
    {
        // Built by hand because the session needs agreeingHelper in place of the usual helper. The
        // sleeper then has to be passed on as well, and the audio line added before the state is
        // set. Unlike CallIn, this leaves si.calls as it is.
        auto session = std::make_unique<CCallSession>(&observer, &agreeingHelper, L"sip:2002@example.test",
                                                      L"sip:2002@example.test", L"Bob", 1, L"sip:2001@example.test",
                                                      CCallSession::kMediaAudio, -1, false);
        session->SetSleeper(sleeper);
        Utils::CAudioConnection audio;
        audio.localAddress = Utils::CHostAddress(L"127.0.0.1", 30000);
        session->GetMediaSession().AddConnection(audio);
        session->SetState(state);
        return session;
    }

    // Declared before agreeingHelper, which is given its address: members are built in this order
    // and destroyed in reverse, so the helper never outlasts the media manager it points to.
    CAgreeingMediaManager agreeing;
    CCallSessionHelper agreeingHelper{&si, &agreeing};
};

// --- ending on request -----------------------------------------------------------------

TEST_F(CallSessionSignalTest, EndInEachState)
{
    using S = CSessionState;
    // refuses: the user agent refuses EndSession and CancelLineReservation;
    // reported and network: what the observer and the signal interface saw,
    // joined by blanks.
    struct SCase {
        int32_t state;
        bool lineAppearanceReservation;
        // A refusal does not always stop the ending. Starting and LineReservingURIDialing still
        // return true and report the end, while LineReserved, Joining and Held return false and
        // report nothing, so those calls go on.
        bool refuses;
        bool result;
        // Only three rows move to Ending: Starting with the reservation enabled, Active and
        // Transferring. In the others the state stays what it was, even where the end has been
        // reported, so the state alone does not tell that a call was ended.
        int32_t stateAfter;
        const char* reported;
        // The order counts. LineReserving and Failed cancel the reservation first and then end the
        // session. In LineReserved the refused cancellation is the last call made, and EndSession
        // is not tried.
        const char* network;
    } const cases[] = {
        {S::Ending, true, false, true, S::Ending, "", ""},
        {S::IncomingRinging, true, false, true, S::IncomingRinging, "SessionEnded(1)", "DenySession"},
        {S::LineReserving, true, false, true, S::LineReserving, "SessionEnded(1)", "CancelLineReservation EndSession"},
        {S::LineReserved, true, true, false, S::LineReserved, "", "CancelLineReservation"},
        {S::LineReservingURIDialing, true, true, true, S::LineReservingURIDialing, "SessionEnded(1)",
         "CancelLineReservation"},
        {S::Starting, false, false, true, S::Starting, "SessionEnded(1)", "EndSession"},
        // A starting call whose line cannot be ended is still reported ended.
        {S::Starting, false, true, true, S::Starting, "SessionEnded(1)", "EndSession"},
        {S::Starting, true, false, true, S::Ending, "SessionEnded(1)", "EndSession"},
        {S::Joining, true, true, false, S::Joining, "", "EndSession"},
        {S::Ringing, true, false, true, S::Ringing, "SessionEnded(1)", "EndSession"},
        {S::Failed, true, false, true, S::Failed, "SessionEnded(1)", "CancelLineReservation EndSession"},
        {S::Inactive, true, false, true, S::Inactive, "SessionEnded(1)", "EndSession"},
        {S::Active, true, false, true, S::Ending, "SessionEnded(1)", "EndSession"},
        {S::Held, true, true, false, S::Held, "", "EndSession"},
        {S::Transferring, true, false, true, S::Ending, "SessionEnded(1)", "EndSession"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CRecordingSessionObserver::Narrow(CSessionState::Name(c.state)) +
                     std::string(c.lineAppearanceReservation ? " reservation" : "") + (c.refuses ? " refused" : ""));
        // The fake is shared by all rows, so the refusals of the row before have to go first. An
        // answer of 1 stands for a refusal by the user agent.
        si.answers.clear();
        if (c.refuses)
            si.answers = {{"EndSession", 1}, {"CancelLineReservation", 1}};
        observer.events.clear();
        auto session = CallIn(c.state);
        session->SetLineAppearanceReservationEnabled(c.lineAppearanceReservation);

        EXPECT_EQ(c.result, session->End(true));
        EXPECT_EQ(c.stateAfter, session->GetStateId());
        EXPECT_EQ(c.reported, Joined(observer.events));
        EXPECT_EQ(c.network, Joined(si.calls));
    }
}

// The table above sees only the name DenySession; this test checks what is passed with it. The
// session id has to be that of the incoming call, and 487 is SIP's status for a request that was
// terminated.
TEST_F(CallSessionSignalTest, EndingARingingIncomingCallRefusesItWith487)
{
    auto session = MakeIncoming();
    EXPECT_TRUE(session->End(true));
    ASSERT_EQ(1u, si.deniedSessions.size());
    EXPECT_EQ(9, si.deniedSessions[0].sessionId);
    EXPECT_EQ(487, si.deniedSessions[0].statusCode);
    EXPECT_EQ(L"Request Terminated", si.deniedSessions[0].reason);
    EXPECT_EQ(Events{"SessionEnded(1)"}, observer.events);
}

// --- final errors ----------------------------------------------------------------------

TEST_F(CallSessionSignalTest, FinalErrorPlaysItsToneAndFailsTheCall)
{
    struct SCase {
        // The tone does not follow from the hundreds of the code. Among the 4xx codes 486 and 488
        // give busy, 404 and 410 intercept and 480 reorder; among the 6xx codes 603 gives reorder
        // and 604 intercept.
        int32_t code;
        // The two 503 rows differ only here and expect the same tone and failure, so a time to
        // retry after does not keep the call from failing.
        int32_t retryAfter;
        int32_t tone;
    } const cases[] = {
        {486, -1, CCallSession::kToneBusy},      {404, -1, CCallSession::kToneIntercept},
        {503, -1, CCallSession::kToneReorder},   {503, 5, CCallSession::kToneReorder},
        {603, -1, CCallSession::kToneReorder},   {604, -1, CCallSession::kToneIntercept},
        {480, -1, CCallSession::kToneReorder},   {488, -1, CCallSession::kToneBusy},
        {410, -1, CCallSession::kToneIntercept}, {599, -1, CCallSession::kToneBusy},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.code);
        media.tones.clear();
        observer.events.clear();
        auto session = CallIn(CSessionState::Starting);

        EXPECT_EQ(0, session->ProcessErrorEvent(RemoteError(c.code, c.retryAfter)));
        ASSERT_EQ(1u, media.tones.size());
        EXPECT_EQ(c.tone, media.tones[0].kind);
        EXPECT_EQ(CSessionState::Failed, session->GetStateId());
        // The expected code comes from the common mapping, so the test does not repeat its
        // numbers. For 486 it is 53, which makes the expected event "SessionFailed(53,1)". The
        // same value has to be kept in the session for GetFailureResultCode.
        const int32_t resultCode = Config::SipStatusToResultCode(c.code);
        EXPECT_EQ(resultCode, session->GetFailureResultCode());
        EXPECT_EQ(Events{"SessionFailed(" + std::to_string(resultCode) + ",1)"}, observer.events);
    }
}

TEST_F(CallSessionSignalTest, FinalErrorOfAConferenceMemberIsNotReported)
{
    auto session = CallIn(CSessionState::Starting);
    session->SetConferenceId(4);
    // The return value is 1 here, where the same 486 on a call outside a conference returns 0. The
    // member goes to Inactive without a tone or an event, so the caller has only this value to
    // learn of the failure from.
    EXPECT_EQ(1, session->ProcessErrorEvent(RemoteError(486)));
    EXPECT_EQ(CSessionState::Inactive, session->GetStateId());
    EXPECT_TRUE(media.tones.empty());
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(CallSessionSignalTest, CancelledAndIgnoredErrors)
{
    // A 487 while the far end rings or the INVITE is out: ended and removed,
    // not failed.
    for (int32_t state : {CSessionState::Ringing, CSessionState::Starting}) {
        SCOPED_TRACE(state);
        observer.events.clear();
        auto session = CallIn(state);
        EXPECT_EQ(0, session->ProcessErrorEvent(RemoteError(487)));
        // The state does not change: the call leaves through SessionRemoved and not through a
        // state of its own. The session can still be asked afterwards because the recording
        // observer deletes nothing and the test owns it.
        EXPECT_EQ(state, session->GetStateId());
        EXPECT_FALSE(session->IsPlayingRingback());
        EXPECT_EQ((Events{"SessionEnded(0)", "SessionRemoved"}), observer.events);
    }
    // A leg transferred to while ringing ignores 487 and 408.
    observer.events.clear();
    // The same 487 that ends a ringing call in the loop above has to leave this leg untouched: no
    // event, no tone and no change of state.
    auto target = CallIn(CSessionState::TransferredToWhileRinging);
    EXPECT_EQ(0, target->ProcessErrorEvent(RemoteError(487)));
    EXPECT_EQ(0, target->ProcessErrorEvent(RemoteError(408)));
    EXPECT_EQ(CSessionState::TransferredToWhileRinging, target->GetStateId());
    EXPECT_TRUE(observer.events.empty());
    EXPECT_TRUE(media.tones.empty());
}

TEST_F(CallSessionSignalTest, FailedJoinReportsItsReasonAndIsRemoved)
{
    // Each pair is the SIP code and the reason reported for it. The second number of the event is
    // 0 here, where a failed ordinary call reports 1, and SessionRemoved follows at once, so a
    // failed join does not stay behind in Failed.
    const std::pair<int32_t, int32_t> cases[] = {{480, 49}, {403, 52}, {500, 1}};
    for (const auto& [code, reason] : cases) {
        SCOPED_TRACE(code);
        observer.events.clear();
        auto session = CallIn(CSessionState::Joining);
        EXPECT_EQ(0, session->ProcessErrorEvent(RemoteError(code)));
        EXPECT_EQ((Events{"SessionFailed(" + std::to_string(reason) + ",0)", "SessionRemoved"}), observer.events);
    }
    // The tones are not cleared inside the loop, so this one check covers all three codes.
    EXPECT_TRUE(media.tones.empty());
}

TEST_F(CallSessionSignalTest, FailedAttendedTransferTargetGivesTheTransferorBack)
{
    auto session = CallIn(CSessionState::Starting);
    session->SetTransferorSession(MakeOutgoing(L"sip:2003@example.test"));
    // This flag decides the outcome. With it the failed target goes to Inactive and hands the
    // transferor over; without it, as the next test shows, the transferor is removed and the call
    // itself fails.
    session->SetPartOfAttendedTransfer(true);
    // The recording observer deletes nothing, so the test takes the pointer and frees the
    // transferor itself. The check for nullptr below confirms that the session has let go of it by
    // then.
    std::unique_ptr<CCallSession> transferor(session->GetTransferorSession());

    EXPECT_EQ(0, session->ProcessErrorEvent(RemoteError(486)));
    // The manager took the transferor over (here the test owns it).
    EXPECT_EQ(nullptr, session->GetTransferorSession());
    EXPECT_EQ(CSessionState::Inactive, session->GetStateId());
    // The order is part of the contract: the target's end is reported first, then the transferor
    // is handed over as a created session, and only then is the target removed.
    EXPECT_EQ((Events{"SessionEnded(0)", "SessionCreated", "SessionRemoved"}), observer.events);
    EXPECT_TRUE(media.tones.empty());
}

TEST_F(CallSessionSignalTest, TransferorOutsideAnAttendedTransferIsRemovedAndTheCallFails)
{
    auto session = CallIn(CSessionState::Starting);
    session->SetTransferorSession(MakeOutgoing(L"sip:2003@example.test"));
    std::unique_ptr<CCallSession> transferor(session->GetTransferorSession());

    EXPECT_EQ(0, session->ProcessErrorEvent(RemoteError(486)));
    EXPECT_EQ(nullptr, session->GetTransferorSession());
    // SessionRemoved stands first and belongs to the transferor, which is dropped before the
    // call's own failure is reported. 53 is the result code of the 486. The failed call is not
    // removed and stays in Failed.
    EXPECT_EQ((Events{"SessionRemoved", "SessionFailed(53,1)"}), observer.events);
    EXPECT_EQ(CSessionState::Failed, session->GetStateId());
}

TEST_F(CallSessionSignalTest, RefusedSrtpOfferIsRetriedOnceInPlainRtp)
{
    SetSessionConfigText(Config::Param::EnableSRTP, L"1");
    struct SCase {
        // The manager is asked about a retry only where the list also holds the 9. With "1" alone
        // the 488 fails the call at once, and SessionHandleSRTPFailure is not called.
        const wchar_t* encryption;
        int32_t managerAnswer; // of SessionHandleSRTPFailure
        Events events;
    } const cases[] = {
        {L"1,9", 0, {"SessionHandleSRTPFailure(5)"}},
        {L"1,9", 1, {"SessionHandleSRTPFailure(5)", "SessionFailed(47,1)"}},
        {L"1", 0, {"SessionFailed(47,1)"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CRecordingSessionObserver::Narrow(c.encryption) + " " + std::to_string(c.managerAnswer));
        SetSessionConfigText(Config::Param::MediaEncryptionParameters, c.encryption);
        CSrtpRetryObserver retryObserver;
        retryObserver.answer = c.managerAnswer;
        // Built by hand because it has to report to retryObserver. It is declared after that
        // observer and so destroyed before it, which keeps the pointer it holds valid for its
        // whole life.
        CCallSession session(&retryObserver, &helper, L"sip:2002@example.test", L"sip:2002@example.test", L"Bob", 1,
                             L"sip:2001@example.test", CCallSession::kMediaAudio, -1, false);
        Utils::CAudioConnection audio;
        // SRTP has to be on in the connection as well as in the settings, since it is the
        // session's own media line that makes the refused offer an SRTP offer.
        audio.EnableSRTP(true);
        session.GetMediaSession().AddConnection(audio);
        session.SetState(CSessionState::Starting);

        EXPECT_EQ(0, session.ProcessErrorEvent(RemoteError(488)));
        EXPECT_EQ(c.events, retryObserver.events);
    }
}

// --- disconnects -------------------------------------------------------------------------

TEST_F(CallSessionSignalTest, DisconnectsEndAndRemoveTheSession)
{
    Msg::CSignalRemoteDisconnectEvent remote;
    Msg::CSignalLocalDisconnectEvent local;
    struct SCase {
        const char* name;
        // Held by reference because the rows mix two event types and a copy into the base type
        // would lose which one it is. Both events are declared before the table and so outlive it.
        const Msg::CSignalBaseEvent& event;
        int32_t state;
        // The number in SessionEnded tells which side hung up: 0 for the far end, 1 for this one.
        // While Transferring the side makes no difference, and both rows report
        // SessionTransferred(200) instead.
        Events events;
    } const cases[] = {
        {"remote, active", remote, CSessionState::Active, {"SessionEnded(0)", "SessionRemoved"}},
        {"local, incoming ringing", local, CSessionState::IncomingRinging, {"SessionEnded(1)", "SessionRemoved"}},
        {"local, held", local, CSessionState::Held, {"SessionEnded(1)", "SessionRemoved"}},
        // A call that ends while it is being transferred was transferred.
        {"remote, transferring", remote, CSessionState::Transferring, {"SessionTransferred(200)", "SessionRemoved"}},
        {"local, transferring", local, CSessionState::Transferring, {"SessionTransferred(200)", "SessionRemoved"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        observer.events.clear();
        auto session = CallIn(c.state);
        session->OnSignalingEvent(c.event);
        EXPECT_EQ(c.events, observer.events);
    }
}

TEST_F(CallSessionSignalTest, EventsOfTheSharedControlCategoryAreNotCallEvents)
{
    auto session = CallIn(CSessionState::Active);
    // A plain CSignalRemoteDisconnectEvent would end and remove this active call, as the table
    // above shows. The event of the other category goes in by the same entry point and has to be
    // passed over.
    session->OnSignalingEvent(Msg::CSignalSCRemoteDisconnectEvent());
    EXPECT_TRUE(observer.events.empty());
}

// --- the far end answering ----------------------------------------------------------------

TEST_F(CallSessionSignalTest, AnswerWithoutSdpEstablishesOnlyARingingCall)
{
    Msg::CSignalRemoteConnectEvent answer;

    // A call that has rung may become Active on an answer that brings no media. In Starting the
    // same answer returns 500 and reports a failure, yet the state stays Starting.
    auto ringing = CallIn(CSessionState::Ringing);
    EXPECT_EQ(0, ringing->ProcessRemoteConnectionEvent(answer));
    EXPECT_EQ(CSessionState::Active, ringing->GetStateId());
    EXPECT_EQ(Events{"SessionEstablished"}, observer.events);

    observer.events.clear();
    auto starting = CallIn(CSessionState::Starting);
    EXPECT_EQ(500, starting->ProcessRemoteConnectionEvent(answer));
    EXPECT_EQ(CSessionState::Starting, starting->GetStateId());
    EXPECT_EQ(Events{"SessionFailed(500,0)"}, observer.events);
}

TEST_F(CallSessionSignalTest, AnswerWithoutSdpStopsTheRingback)
{
    auto session = CallIn(CSessionState::Starting);
    // The 180 does two things the test needs: it starts the ringback, and it takes the call from
    // Starting to Ringing. Without it the answer below, which has no SDP, would return 500.
    session->ProcessRemoteAlertEvent(RemoteAlert(180));
    ASSERT_TRUE(session->IsPlayingRingback());
    // Read while the ringback still sounds, so that the tone stopped later can be compared with
    // the one that was started.
    const int32_t ringback = session->GetToneId();

    EXPECT_EQ(0, session->ProcessRemoteConnectionEvent(Msg::CSignalRemoteConnectEvent()));
    EXPECT_FALSE(session->IsPlayingRingback());
    EXPECT_EQ(std::vector<int32_t>{ringback}, media.stoppedTones);
}

TEST_F(CallSessionSignalTest, AnswerStopsTheRingbackAndEstablishesTheCall)
{
    auto session = CallWithMediaIn(CSessionState::Starting);
    session->ProcessRemoteAlertEvent(RemoteAlert(180));
    const int32_t ringback = session->GetToneId();
    // The alert has already reported SessionDelivered; clearing it leaves only what the answer
    // causes.
    observer.events.clear();

    Msg::CSignalRemoteConnectEvent answer = AnswerWithSdp();
    answer.contacts.Add(Contact(L"sip:2002@example.test"));
    EXPECT_EQ(0, session->ProcessRemoteConnectionEvent(answer));
    EXPECT_EQ(CSessionState::Active, session->GetStateId());
    EXPECT_FALSE(session->IsPlayingRingback());
    // Counts the stops of this one tone and not the whole list, so stops of other tones do not
    // matter but a second stop of the ringback would fail. The list is that of agreeing, since
    // this call does not use media.
    EXPECT_EQ(1, std::count(agreeing.stoppedTones.begin(), agreeing.stoppedTones.end(), ringback));
    EXPECT_EQ(1, session->GetConnectCount());
    EXPECT_EQ((Events{"SessionEstablished", "SessionUpdated"}), observer.events);
}

TEST_F(CallSessionSignalTest, AnswerSendsTheHoldAskedForWhileRinging)
{
    auto session = CallWithMediaIn(CSessionState::Ringing);
    // Asked for while the far end rings, the hold is accepted with 1 and only remembered. The
    // calls are cleared after it, so that the CallHold found below can only come from the answer.
    ASSERT_EQ(1, session->Hold(false, 1, 0, L"", L"", false));
    ASSERT_TRUE(session->IsHoldRequestedWhileRinging());
    observer.events.clear();
    si.calls.clear();

    EXPECT_EQ(0, session->ProcessRemoteConnectionEvent(AnswerWithSdp()));
    // The answer uses the remembered request up. The call then goes to Holding and not to Active.
    EXPECT_FALSE(session->IsHoldRequestedWhileRinging());
    EXPECT_TRUE(si.Called("CallHold"));
    EXPECT_EQ(CSessionState::Holding, session->GetStateId());
    // The hold's own answer completes it; the call is not reported established.
    EXPECT_FALSE(observer.Saw("SessionEstablished"));
}

TEST_F(CallSessionSignalTest, AnswerFromAConferenceFocusMarksTheCall)
{
    auto session = CallWithMediaIn(CSessionState::Ringing);
    session->SetRemoteDisplayName(L"Conference");

    Msg::CSignalRemoteConnectEvent focus = AnswerWithSdp();
    // The true marks the contact as a focus. From it the session sets the isfocus property to
    // "on", takes over the contact's address and prefers the remote display name set above.
    focus.contacts.Add(Contact(L"sip:conf1@example.test", true));
    EXPECT_EQ(0, session->ProcessRemoteConnectionEvent(focus));
    EXPECT_EQ(L"on", session->GetProperty(L"isfocus", L""));
    EXPECT_EQ(L"sip:conf1@example.test", session->GetRemoteContactURL());
    EXPECT_EQ(session->GetRemoteDisplayName(), session->GetPreferredRemoteDisplayName());

    // A later answer from a party that is no focus takes the mark back.
    session->SetConferenceId(3);
    Msg::CSignalRemoteConnectEvent plain = AnswerWithSdp();
    plain.contacts.Add(Contact(L"sip:2002@example.test"));
    EXPECT_EQ(0, session->ProcessRemoteConnectionEvent(plain));
    // The property is removed and not set to another value, so code may ask for its presence
    // alone. The conference id goes back to -1 with it; the 3 set before gives that check
    // something to undo.
    EXPECT_FALSE(session->HasProperty(L"isfocus"));
    EXPECT_EQ(-1, session->GetConferenceId());
}

TEST_F(CallSessionSignalTest, RemainingDigitsFollowOnlyTheFirstAnswer)
{
    auto session = CallWithMediaIn(CSessionState::Starting);
    session->SetLineAppearanceReservationEnabled(false);
    // In the tones recorded below "1" is 24 and "2" is 25. These are not the key numbers that
    // OnEventDigitPressed takes, where the same digits are 20 and 21.
    session->SetRemainingDigits(L"12");

    // The first digit goes out with the answer, the next after its spacing.
    EXPECT_EQ(0, session->ProcessRemoteConnectionEvent(AnswerWithSdp()));
    EXPECT_EQ(std::vector<int32_t>{24}, agreeing.audio->tones);
    // Already empty although the 2 has not been sent: a digit that waits for the timer no longer
    // counts among the remaining digits.
    EXPECT_TRUE(session->GetRemainingDigits().IsEmpty());
    RunDtmfTimer(*session);
    EXPECT_EQ((std::vector<int32_t>{24, 25}), agreeing.audio->tones);

    // A 200 OK to a later re-INVITE sends nothing.
    session->SetRemainingDigits(L"3");
    EXPECT_EQ(0, session->ProcessRemoteConnectionEvent(AnswerWithSdp()));
    // Still the two tones of the first answer. The 3 was set before this answer, so only the fact
    // that the call had been answered before holds it back.
    EXPECT_EQ(2u, agreeing.audio->tones.size());
}

// --- the far end alerting -------------------------------------------------------------------

TEST_F(CallSessionSignalTest, AlertTakesTheContactOfAnotherUser)
{
    struct SCase {
        // What counts is the user part of the address. 4004 differs from the known 2002 and
        // replaces the contact; 2002 at another host is the same user and changes nothing; an
        // address without a user part is ignored.
        const wchar_t* contact; // none: the To address stands in
        const wchar_t* remoteContactAfter;
    } const cases[] = {
        {nullptr, L"sip:2002@example.test"},
        {L"sip:4004@example.test", L"sip:4004@example.test"},
        {L"sip:2002@other.test", L"sip:2002@example.test"}, // the same user
        {L"sip:10.0.0.9", L"sip:2002@example.test"},        // an address only
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.contact ? CRecordingSessionObserver::Narrow(c.contact) : "no contact");
        auto session = CallIn(CSessionState::Starting);
        session->SetRemoteContactURL(L"sip:2002@example.test");
        Msg::CSignalRemoteAlertEvent ringing = RemoteAlert(180);
        if (c.contact)
            ringing.contacts.Add(Contact(c.contact));
        session->ProcessRemoteAlertEvent(ringing);
        EXPECT_EQ(c.remoteContactAfter, session->GetRemoteContactURL());
    }
}

TEST_F(CallSessionSignalTest, RingingWithoutEarlyMediaPlaysRingbackOnce)
{
    auto session = CallIn(CSessionState::Starting);
    Msg::CSignalRemoteAlertEvent ringing = RemoteAlert(180);
    // The alert's privacy flag has to reach the session, where IsPrivacyIdSet reports it.
    ringing.privacy = true;

    EXPECT_EQ(0, session->ProcessRemoteAlertEvent(ringing));
    EXPECT_EQ(CSessionState::Ringing, session->GetStateId());
    EXPECT_TRUE(session->IsPlayingRingback());
    EXPECT_TRUE(session->IsPrivacyIdSet());
    ASSERT_EQ(1u, media.tones.size());
    EXPECT_EQ(CCallSession::kToneRingback, media.tones[0].kind);
    EXPECT_EQ(CCallSession::kFlagAudio, media.tones[0].flags);
    EXPECT_EQ(Events{"SessionDelivered"}, observer.events);

    // A further 180 leaves the ringback sounding.
    EXPECT_EQ(0, session->ProcessRemoteAlertEvent(RemoteAlert(180)));
    // The count stays at one because the tone is already sounding; a restart with each 180 would
    // be heard as a break. No pause was asked of the sleeper either, as that belongs to forwarded
    // calls.
    EXPECT_EQ(1u, media.tones.size());
    EXPECT_TRUE(sleeper.waits.empty());
}

TEST_F(CallSessionSignalTest, ForwardedCallPlaysTheCoverageToneForItsPauseThenRingback)
{
    // Each pair is the RedirectTone setting and the pause in milliseconds that goes with it. The
    // pause does not grow with the setting: "1" gives 700 but "2" only 300.
    const std::pair<const wchar_t*, int32_t> cases[] = {{L"1", 700}, {L"2", 300}, {L"3", 500}, {L"4", 2100}};
    for (const auto& [redirectTone, pause] : cases) {
        SCOPED_TRACE(pause);
        SetSessionConfigText(Config::Param::RedirectTone, redirectTone);
        media.tones.clear();
        sleeper.waits.clear();
        auto session = CallIn(CSessionState::Starting);

        // 181 is SIP's status for a call that is being forwarded. The coverage tone comes first,
        // then the pause, noted by its length in sleeper.waits, and last the ringback; a single
        // alert therefore starts two tones.
        EXPECT_EQ(0, session->ProcessRemoteAlertEvent(RemoteAlert(181)));
        ASSERT_EQ(2u, media.tones.size());
        EXPECT_EQ(CCallSession::kToneCallCoverage, media.tones[0].kind);
        EXPECT_EQ(CCallSession::kToneRingback, media.tones[1].kind);
        EXPECT_EQ(std::vector<int32_t>{pause}, sleeper.waits);
        EXPECT_EQ(CSessionState::Ringing, session->GetStateId());
    }
}

TEST_F(CallSessionSignalTest, EarlyMediaReplacesRingbackUnlessSwitchedOff)
{
    auto session = CallIn(CSessionState::Starting);
    // The audio in the alert is what silences the local ringback. The call still becomes Ringing
    // and is reported delivered, just as with a plain 180.
    EXPECT_EQ(0, session->ProcessRemoteAlertEvent(RemoteAlert(183, true)));
    EXPECT_FALSE(session->IsPlayingRingback());
    EXPECT_TRUE(media.tones.empty());
    EXPECT_EQ(CSessionState::Ringing, session->GetStateId());
    EXPECT_EQ(Events{"SessionDelivered"}, observer.events);

    // Changed only after the first call has been checked. The second call gets the same alert, now
    // ignores its audio and plays the ringback.
    SetSessionConfigText(Config::Param::EnableEarlyMedia, L"0");
    auto plain = CallIn(CSessionState::Starting);
    EXPECT_EQ(0, plain->ProcessRemoteAlertEvent(RemoteAlert(183, true)));
    EXPECT_TRUE(plain->IsPlayingRingback());
    ASSERT_EQ(1u, media.tones.size());
    EXPECT_EQ(CCallSession::kToneRingback, media.tones[0].kind);
    EXPECT_TRUE(media.calls.end() == std::find(media.calls.begin(), media.calls.end(), "CreateSession"));
}

} // namespace

// --- through the session manager ------------------------------------------------------------

// The call's end and failure reports as the manager turns them into events,
// and the session's leaving of the list (the sanitizers check that nothing
// is used after it was disposed of, and that nothing leaks).
class CallSessionThroughManagerTest : public SessionManagerFixture {
protected:
    // Makes any of the signal events and addresses it to the manager. The line number is how the
    // event finds its call, so it has to be the one the call was added with.
    template <class T>
    static T CallEventOnLine(int32_t line)
    {
        T event;
        event.lineNumber = line;
        event.targetId = kManagerId;
        return event;
    }
};

TEST_F(CallSessionThroughManagerTest, EndsAndFailuresReachTheBusOnce)
{
    // Only the ids are kept, not the pointers: the first two sessions are disposed of while their
    // events are handled, and an id can still be looked up afterwards.
    const int32_t disconnected = AddCall(CSessionState::Active, 4)->GetSessionId();
    const int32_t cancelled = AddCall(CSessionState::Ringing, 5)->GetSessionId();
    const int32_t busy = AddCall(CSessionState::Starting, 6)->GetSessionId();

    Deliver(CallEventOnLine<Msg::CSignalRemoteDisconnectEvent>(4));
    auto cancel = CallEventOnLine<Msg::CSignalRemoteErrorEvent>(5);
    cancel.responseCode = 487;
    Deliver(cancel);
    auto refusal = CallEventOnLine<Msg::CSignalRemoteErrorEvent>(6);
    refusal.responseCode = 486;
    Deliver(refusal);

    const auto ended = Posted<Msg::CSessionEndedEvent>();
    // Two ends for three calls, in the order of delivery. The refused call must not be among them,
    // and an end posted twice would fail the count.
    ASSERT_EQ(2u, ended.size());
    EXPECT_EQ(disconnected, ended[0]->connectionId);
    EXPECT_EQ(cancelled, ended[1]->connectionId);
    EXPECT_EQ(nullptr, sessions.FindCallSession(disconnected));
    EXPECT_EQ(nullptr, sessions.FindCallSession(cancelled));

    // A failed call stays listed until the session error timer ends it.
    const auto failed = Posted<Msg::CFailedEvent>();
    ASSERT_EQ(1u, failed.size());
    EXPECT_EQ(busy, failed[0]->connectionId);
    // 53 is the result code that the 486 is mapped to, not the SIP status itself.
    EXPECT_EQ(53, failed[0]->errorCode);
    ASSERT_NE(nullptr, sessions.FindCallSession(busy));
    EXPECT_EQ(CSessionState::Failed, sessions.FindCallSession(busy)->GetStateId());
}

// The digits an answered call sends after the number wait on the manager's
// DTMF timer, not on its thread: the answer's dispatch returns at once and
// the manager goes on with other calls while the digits go out in order.
class CallSessionDtmfThroughManagerTest : public CallSessionThroughManagerTest {
protected:
    CallSessionDtmfThroughManagerTest()
    {
        // Set in the constructor, which googletest runs before SetUp, so it is in place when the
        // ports are put together. The lambda keeps this and takes the address of agreeing only
        // when it is called.
        extendPorts = [this](Control::CSessionManagerPorts& ports) { ports.media = &agreeing; };
    }

    // An outgoing call on the UA line, still starting, with an audio line
    // and the access code to dial once it is answered.
    Control::CCallSession* StartingCall(int32_t line, const wchar_t* accessCode)
    {
        // The manager's list owns the call, so the returned pointer is good only while the call is
        // listed. A test that ends the call keeps its id instead.
        Control::CCallSession* call = AddCall(CSessionState::Starting, line);
        Utils::CAudioConnection audio;
        audio.localAddress = Utils::CHostAddress(L"127.0.0.1", 30000);
        call->GetMediaSession().AddConnection(audio);
        // A comma in the code is a pause and is not itself sent: "1,,2" sends two key tones with
        // two pauses between them.
        call->SetAccessCode(accessCode);
        return call;
    }
    void Answer(int32_t line)
    {
        Msg::CSignalRemoteConnectEvent answer = AnswerWithSdp();
        answer.lineNumber = line;
        answer.targetId = kManagerId;
        Deliver(answer);
    }
    // The key tones sent in calls, in order.
    std::vector<int32_t> Sent() const
    {
        std::vector<int32_t> sent;
        // Reads calls and tones by the same index, so it relies on the fake adding to both with
        // each call. Entries other than SendDTMF are passed over together with their tone.
        for (size_t i = 0; i < agreeing.audio->calls.size(); ++i)
            if (agreeing.audio->calls[i] == "SendDTMF")
                sent.push_back(agreeing.audio->tones[i]);
        return sent;
    }

    CAgreeingMediaManager agreeing;
};

TEST_F(CallSessionDtmfThroughManagerTest, AccessCodePausesLeaveTheManagerFree)
{
    Control::CCallSession* call = StartingCall(4, L"1,,2");
    Control::CCallSession* other = AddCall(CSessionState::Starting, 5);

    Answer(4);
    // The call is Active as soon as the answer is dispatched, while nothing has been sent yet:
    // even the first digit waits for the timer.
    ASSERT_EQ(CSessionState::Active, call->GetStateId());
    EXPECT_TRUE(Sent().empty());
    // Another call's ringing is handled while the pause runs.
    auto ringing = CallEventOnLine<Msg::CSignalRemoteAlertEvent>(5);
    ringing.responseCode = 180;
    Deliver(ringing);
    EXPECT_EQ(CSessionState::Ringing, other->GetStateId());
    EXPECT_TRUE(Sent().empty());

    // 1000 ms before the 1; 250 ms and two pauses before the 2 (100 ms a step).
    Step(9);
    EXPECT_TRUE(Sent().empty());
    // The 9 steps before make 900 ms, short of the 1000; these two bring it to 1100 ms, and the 1
    // goes out.
    Step(2);
    EXPECT_EQ(std::vector<int32_t>{24}, Sent());
    Step(21);
    EXPECT_EQ(std::vector<int32_t>{24}, Sent());
    // Before this the clock stands at 3200 ms after the answer and the 2 is still held back; the 4
    // steps take it to 3600 ms. The checks thus allow a small spread around the due time without
    // fixing it to one step.
    Step(4);
    EXPECT_EQ((std::vector<int32_t>{24, 25}), Sent());
}

TEST_F(CallSessionDtmfThroughManagerTest, ACallEndedDuringAPauseSendsNoFurtherDigit)
{
    // The id is taken at once because the session is gone after the disconnect below, when a
    // pointer to it could no longer be used.
    const int32_t id = StartingCall(4, L"3,4")->GetSessionId();
    Answer(4);
    Step(11);
    EXPECT_EQ(std::vector<int32_t>{26}, Sent());

    Deliver(CallEventOnLine<Msg::CSignalRemoteDisconnectEvent>(4));
    EXPECT_EQ(nullptr, sessions.FindCallSession(id));
    // 3000 ms is more than the digit needs: in the test above one follows even two pauses within
    // 2500 ms. If the 4 were still queued, it would be sent by now.
    Step(30);
    EXPECT_EQ(std::vector<int32_t>{26}, Sent());
}

TEST_F(CallSessionDtmfThroughManagerTest, AnExpiryOfAnOlderTimerSendsNothingEarly)
{
    const int32_t id = StartingCall(4, L"1")->GetSessionId();
    Answer(4);
    // The expiry of a timer stopped or replaced since it fired comes late.
    Msg::CTimerMessage stale;
    stale.Init(Control::CSessionManager::TIMER_DTMF_PAUSE, timers.ListenerId(), 1000, L"DTMF PAUSE TIMER", kManagerId);
    // With the call's id the late message matches the running timer in kind, listener, length and
    // client, so the manager cannot tell it apart by those and has to know which timer it is
    // waiting for.
    stale.clientId = static_cast<unsigned>(id);
    Deliver(stale);
    EXPECT_TRUE(Sent().empty());
    // The real timer has to survive the late message: after 1100 ms the 1 is sent, and only once.
    Step(11);
    EXPECT_EQ(std::vector<int32_t>{24}, Sent());
}

// --- promotion to a conference (the conference handling's tests) ---------------------

TEST_F(CallSessionSignalTest, FirstAnswerOfAFocusThatAllowsAConferenceOffersThePromotion)
{
    // The two kinds of answer differ only in conferenceAllowed. Both come from a focus and carry
    // the conference address, so the flag alone decides whether the promotion is offered.
    auto focusAnswer = [](bool conferenceAllowed) {
        Msg::CSignalRemoteConnectEvent answer = AnswerWithSdp();
        answer.contacts.Add(Contact(L"sip:conf7@example.test", true));
        answer.conferenceAllowed = conferenceAllowed;
        answer.conferenceUri = L"sip:conf7@example.test";
        return answer;
    };
    auto plain = CallWithMediaIn(CSessionState::Ringing);
    EXPECT_EQ(0, plain->ProcessRemoteConnectionEvent(focusAnswer(false)));
    EXPECT_FALSE(observer.Saw("SessionPromotableToConference(focus,none)"));
    EXPECT_FALSE(plain->IsCollectingConferenceCode());

    // The "#" that ends the collected code offers it too, unless an
    // advanced conference server is configured.
    for (const wchar_t* factory : {L"", L"sip:factory@example.test"}) {
        observer.events.clear();
        auto call = CallWithMediaIn(CSessionState::Ringing);
        EXPECT_EQ(0, call->ProcessRemoteConnectionEvent(focusAnswer(true)));
        EXPECT_TRUE(observer.Saw("SessionPromotableToConference(focus,none)"));
        ASSERT_TRUE(call->IsCollectingConferenceCode());

        // Set after the answer has been handled and before the keys are pressed. The first offer
        // is thus the same in both rounds, and the setting takes effect when the code is
        // completed.
        SetSessionConfigText(Config::Param::ConferenceFactoryURI, factory);
        // The collected code is "12": the "#" ends it and does not become part of it. The
        // collecting stops in both rounds, whether or not the code leads to an offer.
        for (int32_t key : {20, 21, 30}) // "1", "2", "#"
            call->OnEventDigitPressed(key, false);
        // TearDown does not restore this setting, so it is put back here, before the checks. The
        // ASSERT that can leave the test early stands ahead of the change and so cannot leave the
        // address behind.
        SetSessionConfigText(Config::Param::ConferenceFactoryURI, L"");
        // Compares two truths, so it checks both rounds: without a configured server the event has
        // to be there, with one it has to be absent.
        EXPECT_EQ(factory[0] == L'\0', observer.Saw("SessionPromotableToConference(12)"));
        EXPECT_FALSE(call->IsCollectingConferenceCode());
    }
}
