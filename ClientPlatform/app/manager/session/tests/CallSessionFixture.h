/*
 * Keeps the arguments of a session's outgoing calls and the callbacks it makes, so that a test
 * drives a session by hand and then compares plain vectors. The signal overrides note what they
 * were given and pass the call on to the base fake, whose result goes back to the session; only
 * StartSession answers with a value of its own. The fixture owns the fakes and hands a new session
 * the addresses of its observer and helper, so a session must not outlive the fixture. No real
 * timer runs: the observer holds the pending DTMF wait as a number, and RunDtmfTimer plays the
 * clock by clearing it and calling OnDtmfTimer.
 */
#pragma once
// A call session on fakes: a signal interface that records what the session
// asks of the network (with the arguments call-session tests read), a media
// manager that keeps the alert table index, a session helper that hands
// both out, an observer that records every callback as one line of text
// and a sleeper that records its waits. Tests build sessions with
// MakeOutgoing / MakeIncoming and read `si`, `media` and `observer`.
#include "SessionTestKit.h"

#include "testing/FakeMediaManager.h"
#include "core/base/TextConversion.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionObserver.h"
#include "manager/session/SessionTiming.h"
#include "manager/signal/tests/FakeSignalInterface.h"
#include "message/SignalSessionEvents.h"

#include <memory>
#include <string>
#include <vector>

// The signal interface with the call operations' arguments kept.
class CCallSessionSignalInterface : public CFakeSignalInterface {
public:
    // Filled by position from a braced list in StartCallSession, so a new field belongs at the
    // same place in both, or later values land in the wrong members. The session id argument ends
    // up in lineId. Bandwidth, privacy and the answer mode are not kept; only the base fake gets
    // them.
    struct SStartCall {
        CStringW remoteUser;
        int32_t lineId = -1;
        bool partOfConference = false;
        int32_t useLineId = 0;
        bool anonymous = false;
        CStringW requestHeaders;
        CStringW requestValue;
        int32_t adjunctOrigination = 0;
        // The media lines offered, as "audio" and "video" at their local
        // addresses.
        std::vector<std::string> media;
    };
    struct SReserveAppearance {
        int32_t lineAppearanceId = -1;
        CStringW owner;
        int32_t lineId = -1;
        int32_t expiry = 0;
        CStringW requestHeaders;
        CStringW requestValue;
    };
    // Shared by both AnswerCallSession forms. The Replaces form has no anonymous flag, line
    // parameter or response id, so its entries hold false, 0 and an empty string there; the plain
    // form leaves replacesCallId empty. A test can therefore tell the forms apart by
    // replacesCallId, provided it used a call id that is not empty.
    struct SAnswer {
        int32_t lineId = -1;
        bool anonymous = false;
        int32_t lineIdParam = 0;
        CStringW responseId;
        CStringW replacesCallId; // the Replaces form only
    };

    // The line StartSession hands out.
    int32_t nextLine = 7;
    // Entries are appended in call order and nothing in this class clears them. A test that runs
    // several sessions in a loop has to clear the lists itself or compare against the accumulated
    // contents.
    std::vector<SStartCall> startedCalls;
    std::vector<SReserveAppearance> reservedAppearances;
    std::vector<int32_t> cancelledReservations;
    std::vector<SAnswer> answered;
    // True for a ringing indication that carried the media description.
    std::vector<bool> ringingWithMedia;

    int32_t StartSession(bool anonymous) override
    {
        CFakeSignalInterface::StartSession(anonymous);
        return nextLine;
    }
    int32_t StartCallSession(const CStringW& remoteUser, int32_t sessionId, int32_t bandwidth,
                             Utils::CMediaSession* mediaSession, bool partOfConference, int32_t useLineId,
                             int32_t privacy, int32_t answerModeAuto, bool anonymous, const CStringW& requestHeaders,
                             const CStringW& requestValue, int32_t adjunctOrigination) override
    {
        // The media offer is turned into text at the moment of the call. The media session belongs
        // to the caller, so keeping the pointer would show later changes to it, or dangle once it
        // is gone.
        startedCalls.push_back({remoteUser, sessionId, partOfConference, useLineId, anonymous, requestHeaders,
                                requestValue, adjunctOrigination, OfferedMedia(mediaSession)});
        return CFakeSignalInterface::StartCallSession(remoteUser, sessionId, bandwidth, mediaSession, partOfConference,
                                                      useLineId, privacy, answerModeAuto, anonymous, requestHeaders,
                                                      requestValue, adjunctOrigination);
    }
    int32_t ReserveLineAppearance(int32_t lineAppearanceId, const CStringW& ownerUri, int32_t requestingSessionId,
                                  int32_t expiry, const CStringW& requestHeaders, const CStringW& requestValue) override
    {
        reservedAppearances.push_back(
            {lineAppearanceId, ownerUri, requestingSessionId, expiry, requestHeaders, requestValue});
        return CFakeSignalInterface::ReserveLineAppearance(lineAppearanceId, ownerUri, requestingSessionId, expiry,
                                                           requestHeaders, requestValue);
    }
    int32_t CancelLineReservation(int32_t requestingSessionId) override
    {
        cancelledReservations.push_back(requestingSessionId);
        return CFakeSignalInterface::CancelLineReservation(requestingSessionId);
    }
    int32_t AnswerCallSession(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                              int32_t lineIdParam, const CStringW& responseId) override
    {
        // The entry is added before the base fake decides the result, so an answer that is then
        // reported as failed is still listed.
        answered.push_back({sessionId, anonymous, lineIdParam, responseId, CStringW()});
        return CFakeSignalInterface::AnswerCallSession(sessionId, bandwidth, mediaSession, anonymous, lineIdParam,
                                                       responseId);
    }
    int32_t AnswerCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t sessionId,
                              const CStringW& replacesCallId, const CStringW& replacesFromTag,
                              const CStringW& replacesToTag, int32_t lineAppearanceId, const CStringW& ownerUri,
                              int32_t bandwidth, Utils::CMediaSession* mediaSession) override
    {
        // Only the line and the replaced call id are kept. A test that needs the URIs, the tags or
        // the line appearance has to add fields at the end of SAnswer.
        answered.push_back({sessionId, false, 0, CStringW(), replacesCallId});
        return CFakeSignalInterface::AnswerCallSession(requestUri, toUri, sessionId, replacesCallId, replacesFromTag,
                                                       replacesToTag, lineAppearanceId, ownerUri, bandwidth,
                                                       mediaSession);
    }
    // Both CallRinging overloads are overridden, which also matters for lookup: overriding just
    // one would hide the other from calls made through this class.
    int32_t CallRinging(int32_t sessionId, Utils::CMediaSession* mediaSession) override
    {
        // The overload that was called decides the flag; the media pointer itself is not examined.
        ringingWithMedia.push_back(true);
        return CFakeSignalInterface::CallRinging(sessionId, mediaSession);
    }
    int32_t CallRinging(int32_t sessionId) override
    {
        ringingWithMedia.push_back(false);
        return CFakeSignalInterface::CallRinging(sessionId);
    }

    // Static and free of recorded state, so the start and resume paths share it and a test can
    // call it to build an expected value. The order of the lines is that of the connections in the
    // media session.
    static std::vector<std::string> OfferedMedia(const Utils::CMediaSession* mediaSession)
    {
        std::vector<std::string> lines;
        // The pointer is tested before the count is read, so a call without a media session gives
        // an empty list instead of a null access. An empty list thus stands for no description as
        // well as for one without connections.
        for (unsigned i = 0; mediaSession && i < mediaSession->GetConnectionCount(); ++i) {
            const Utils::CBaseMediaConnection* line = mediaSession->GetConnectionAt(static_cast<int>(i));
            // Only the video type is told apart; a connection of another type is written as "audio
            // ". The label ends in a space, so an entry reads as the kind, one space and the local
            // address.
            lines.push_back(std::string(line->GetMediaType() == Utils::MEDIA_CONNECTION_VIDEO ? "video " : "audio ") +
                            Utils::WideToUtf8(line->localAddress.ToString()).GetString());
        }
        return lines;
    }

    // --- callhold: hold, transfer, dialog and INFO arguments ---
    struct STransfer {
        int32_t transferToLine = -1;
        int32_t throughLine = -1;
        bool join = false;
    };
    // An entry pairs the two lines in the argument order of AttendedTransfer: first the line
    // transferred to, then the one it goes through. Swapping them would still compile, as both are
    // plain integers.
    std::vector<STransfer> attendedTransfers;
    std::vector<int32_t> heldLines;    // CallHold
    std::vector<int32_t> resumedLines; // CallUnhold
    // The media lines each CallUnhold offered (as OfferedMedia).
    std::vector<std::vector<std::string>> resumeOffers;
    // What GetLineDialogInfo hands out.
    CStringW dialogCallId, dialogLocalTag, dialogRemoteTag;

    // The targets of the unattended transfers, in order.
    std::vector<CStringW> unattendedTargets;
    int32_t UnattendedTransfer(int32_t lineId, const CStringW& target) override
    {
        unattendedTargets.push_back(target);
        return CFakeSignalInterface::UnattendedTransfer(lineId, target);
    }
    int32_t AttendedTransfer(int32_t transferToLineId, int32_t throughSessionId, bool join) override
    {
        attendedTransfers.push_back({transferToLineId, throughSessionId, join});
        return CFakeSignalInterface::AttendedTransfer(transferToLineId, throughSessionId, join);
    }
    int32_t CallHold(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                     int32_t holdReason, const CStringW& requestHeaders, const CStringW& requestValue) override
    {
        heldLines.push_back(sessionId);
        return CFakeSignalInterface::CallHold(sessionId, bandwidth, mediaSession, anonymous, holdReason, requestHeaders,
                                              requestValue);
    }
    int32_t CallUnhold(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                       const CStringW& requestHeaders, const CStringW& requestValue) override
    {
        // The line and its offer are pushed together, so resumedLines[i] and resumeOffers[i]
        // describe the same resume. Clearing one list without the other would break that pairing.
        resumedLines.push_back(sessionId);
        resumeOffers.push_back(OfferedMedia(mediaSession));
        return CFakeSignalInterface::CallUnhold(sessionId, bandwidth, mediaSession, anonymous, requestHeaders,
                                                requestValue);
    }
    int32_t GetLineDialogInfo(int32_t lineId, CStringW& callId, CStringW& localTag, CStringW& remoteTag) override
    {
        // A test sets the three dialog strings before the session asks for them; until then they
        // are empty. The outputs are filled before the base call, which receives the same
        // references, so anything the base wrote to them would take precedence.
        callId = dialogCallId;
        localTag = dialogLocalTag;
        remoteTag = dialogRemoteTag;
        return CFakeSignalInterface::GetLineDialogInfo(lineId, callId, localTag, remoteTag);
    }
};

// Records each observer callback as "Name(args)".
class CRecordingSessionObserver : public Control::ISessionObserver {
public:
    std::vector<std::string> events;

    // Compares whole lines, so the arguments must match exactly: "SessionFailed(1,0)" is not found
    // by "SessionFailed". It tells neither how often nor when the event came; for that, compare
    // `events` directly.
    bool Saw(const std::string& line) const
    {
        for (const std::string& event : events)
            if (event == line)
                return true;
        return false;
    }

    void SessionEstablished(Control::CBaseSession*) override { events.emplace_back("SessionEstablished"); }
    void SessionCreated(Control::CBaseSession*) override { events.emplace_back("SessionCreated"); }
    void SessionFailed(Control::CBaseSession*, int32_t reason, bool playTone) override
    {
        // std::to_string turns the flag into 0 or 1, so reason 1 without a tone becomes
        // "SessionFailed(1,0)", the text the DTMF tests look for.
        events.push_back("SessionFailed(" + std::to_string(reason) + "," + std::to_string(playTone) + ")");
    }
    int32_t SessionHandleSRTPFailure(Control::CBaseSession*, int32_t stateId) override
    {
        // The answer is the same 1 for any state id, so a session on this observer meets only that
        // outcome.
        events.push_back("SessionHandleSRTPFailure(" + std::to_string(stateId) + ")");
        return 1;
    }
    void SessionDelivered(Control::CBaseSession*) override { events.emplace_back("SessionDelivered"); }
    void SessionUpdated(Control::CBaseSession*, bool, bool) override { events.emplace_back("SessionUpdated"); }
    void SessionHeld(Control::CBaseSession*) override { events.emplace_back("SessionHeld"); }
    void SessionResumed(Control::CBaseSession*) override { events.emplace_back("SessionResumed"); }
    void SessionEnded(Control::CBaseSession*, bool endedLocally, bool) override
    {
        // Only the first flag becomes part of the text; the second is ignored. Tests can therefore
        // tell a local end, "SessionEnded(1)", from a remote one, "SessionEnded(0)".
        events.push_back("SessionEnded(" + std::to_string(endedLocally) + ")");
    }
    void SessionRemoved(Control::CBaseSession*) override { events.emplace_back("SessionRemoved"); }
    void IncomingInfo(Control::CBaseSession*, const Utils::CStringW& text) override
    {
        events.push_back("IncomingInfo(" + Narrow(text) + ")");
    }
    void FeatureInvocationResult(Control::CBaseSession*, const Utils::CStringW& name, const Utils::CStringW& state,
                                 int32_t statusCode) override
    {
        // The parts are joined with plain commas and no escaping, so name "A", state "B" and code
        // 200 give "FeatureInvocationResult(A,B,200)". A name that itself contains a comma would
        // make the text ambiguous.
        events.push_back("FeatureInvocationResult(" + Narrow(name) + "," + Narrow(state) + "," +
                         std::to_string(statusCode) + ")");
    }
    void FeatureStateUpdate(Control::CBaseSession*, const Utils::CStringW& name, const Utils::CStringW& state) override
    {
        events.push_back("FeatureStateUpdate(" + Narrow(name) + "," + Narrow(state) + ")");
    }
    void DeleteAttendedTransferTimers(int32_t sessionId) override
    {
        events.push_back("DeleteAttendedTransferTimers(" + std::to_string(sessionId) + ")");
    }
    void HandleGlare(Control::CBaseSession*) override { events.emplace_back("HandleGlare"); }
    // --- the instant messages' block ---
    void MessageFailed(Control::CBaseSession*, int32_t errorCode) override
    {
        events.push_back("MessageFailed(" + std::to_string(errorCode) + ")");
    }
    // --- end of the instant messages' block ---
    void CreateRetryAfterTimer(Control::CBaseSession*, int32_t seconds) override
    {
        events.push_back("CreateRetryAfterTimer(" + std::to_string(seconds) + ")");
    }
    void DeleteRetryAfterTimers(int32_t sessionId) override
    {
        events.push_back("DeleteRetryAfterTimers(" + std::to_string(sessionId) + ")");
    }
    // The wait the session's DTMF timer is armed for; -1 while disarmed.
    int32_t dtmfTimerMs = -1;
    // Arming again replaces the earlier wait, and no event line is written. The session argument
    // is ignored, so sessions of one fixture share this single slot: two of them pacing digits at
    // the same time would overwrite each other's wait.
    void StartDtmfTimer(Control::CBaseSession*, int32_t milliseconds) override { dtmfTimerMs = milliseconds; }
    // Disarms whichever session asked, since the id is not compared. The -1 is also what ends the
    // loop in RunDtmfTimer.
    void StopDtmfTimer(int32_t) override { dtmfTimerMs = -1; }

    static std::string Narrow(const Utils::CStringW& text) { return Utils::WideToUtf8(text).GetString(); }

    // --- the conference handling's block ---
    void SessionPromotableToConference(Control::CBaseSession*, const Msg::CSignalSessionEvent&,
                                       Control::IConferenceSession* current) override
    {
        // The word "focus" marks the overload that carries a signal event, while the other one
        // writes the code in its place. Of the current conference only its presence is recorded.
        events.push_back(std::string("SessionPromotableToConference(focus,") + (current ? "conference" : "none") + ")");
    }
    void SessionPromotableToConference(Control::CBaseSession*, const Utils::CStringW& code) override
    {
        events.push_back("SessionPromotableToConference(" + Narrow(code) + ")");
    }

    // ===== xfer: the outcome of a transfer =====
    void SessionTransferred(Control::CBaseSession*, int32_t transferStatus) override
    {
        events.push_back("SessionTransferred(" + std::to_string(transferStatus) + ")");
    }
};

// The media manager with the alert table index kept.
class CCallSessionMediaManager : public CFakeMediaManager {
public:
    std::vector<int32_t> alertTableIndexes;

    int32_t SetAlertTableIndex(int32_t index, int32_t flags) override
    {
        alertTableIndexes.push_back(index);
        return CFakeMediaManager::SetAlertTableIndex(index, flags);
    }
};

// A media manager that agrees to the far end: every line sends the formats
// the far end offered, and the negotiation reports `negotiationBits`. The
// secure flag of each negotiation is kept.
class CAgreeingMediaManager : public CCallSessionMediaManager {
public:
    // A test can change the bits before the session negotiates to play out another result; the
    // value is read anew at each negotiation.
    int32_t negotiationBits = Control::CCallSession::kAudioNegotiated;
    std::vector<bool> secureNegotiations;

    int32_t NegotiateCapabilities(Utils::CMediaSession* session, bool secure, int32_t mode) override
    {
        // The base runs first and its result is dropped. The loop below then has the last word on
        // the send formats, even if the base touched them. The media session must not be null,
        // because the loop reads it directly.
        CFakeMediaManager::NegotiateCapabilities(session, secure, mode);
        secureNegotiations.push_back(secure);
        for (unsigned i = 0; i < session->GetConnectionCount(); ++i) {
            Utils::CBaseMediaConnection* connection = session->GetConnectionAt(static_cast<int>(i));
            connection->txCapabilities = connection->farEndCapabilities;
        }
        return negotiationBits;
    }
};

// Records the waits instead of blocking.
class CRecordingSleeper : public Control::ISleeper {
public:
    std::vector<int32_t> waits;
    // Returns at once, so a session's waits cost the test no time but can still be checked by
    // length and order.
    void Sleep(int32_t milliseconds) override { waits.push_back(milliseconds); }
};

// What a session asks its manager: the fakes above.
class CCallSessionHelper : public Control::ISessionHelper {
public:
    CCallSessionHelper(ISignalInterface* signalInterface, Media::IMediaManager* mediaManager)
        : m_signalInterface(signalInterface), m_mediaManager(mediaManager)
    {
    }
    // The fixed answers of this helper describe a client with no other call, conference or ringing
    // session, even while a test holds several sessions. A test of how sessions affect one another
    // needs a helper that overrides these.
    Control::CCallSession* FindCallSession(int32_t, bool) override { return nullptr; }
    ISignalInterface* GetSignalInterface() override { return m_signalInterface; }
    Media::IMediaManager* GetMediaManager() override { return m_mediaManager; }
    bool IsQeltoEnvironment() override { return true; }
    bool IsAnyOtherSessionInProgress(const Control::CBaseSession*) override { return false; }
    int GetCallSessionCount() override { return 0; }
    Control::IConferenceSession* FindConferenceSession(int32_t) override { return nullptr; }
    bool HasIncomingRingingSession() override { return false; }

private:
    // Both pointers are borrowed and set only by the constructor. To run a session on another
    // media manager, such as CAgreeingMediaManager, a test builds its own helper around it and
    // passes that to the session.
    ISignalInterface* m_signalInterface;
    Media::IMediaManager* m_mediaManager;
};

// GoogleTest creates a new fixture object for each test, so the recordings start empty and cannot
// leak from one test into the next. Within a test they add up, which is why the looping DTMF tests
// clear the audio lists per row. Sessions held in local variables of the test body are destroyed
// before the fixture's members.
class CCallSessionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A derived fixture that overrides SetUp must call this one, or its sessions start without
        // the prepared configuration.
        PrepareSessionConfiguration();
        // The counter belongs to the class, not to a session, so it carries over between tests in
        // one process. Resetting it keeps session ids independent of which tests ran before.
        Control::CBaseSession::ResetSessionIdCounter(1);
    }

    // An outgoing call to the address on call appearance `lineAppearance`.
    std::unique_ptr<Control::CCallSession> MakeOutgoing(const wchar_t* destination = L"sip:2002@example.test",
                                                        int32_t lineAppearance = 1)
    {
        auto session = std::make_unique<Control::CCallSession>(
            &observer, &helper, Utils::CStringW(destination), Utils::CStringW(destination), Utils::CStringW(L"Bob"),
            lineAppearance, Utils::CStringW(L"sip:2001@example.test"), Control::CCallSession::kMediaAudio, -1, false);
        // Installed after construction, so it has to happen before the test drives the session;
        // from then on its waits go to `sleeper` instead of blocking.
        session->SetSleeper(sleeper);
        return session;
    }

    // An incoming call on UA line 9 from sip:3003@example.test.
    static Msg::CSignalIncomingCallEvent IncomingEvent()
    {
        // The function is static because a default argument of MakeIncoming cannot use a member
        // that needs an object. For a variation, a test takes this event, changes the fields it
        // cares about and passes it in.
        Msg::CSignalIncomingCallEvent event;
        event.lineNumber = 9;
        event.from = L"sip:3003@example.test";
        event.fromDisplayText = L"Carol";
        event.to = L"2001@example.test";
        event.zqLineID = 2;
        return event;
    }
    std::unique_ptr<Control::CCallSession> MakeIncoming(const Msg::CSignalIncomingCallEvent& event = IncomingEvent())
    {
        auto session = std::make_unique<Control::CCallSession>(&observer, &helper, event, false,
                                                               Control::CCallSession::kMediaAudio);
        session->SetSleeper(sleeper);
        return session;
    }

    // Lets the session's DTMF timer expire until the session arms it no
    // more: the waits it was armed for, in order.
    std::vector<int32_t> RunDtmfTimer(Control::CCallSession& session)
    {
        // For the buffered digits 1, # and 2 the result is {100, 250, 250, 250}: the first wait
        // precedes the first tone, the next two space the tones, and the last one runs out with
        // nothing left to send.
        std::vector<int32_t> waits;
        // Zero counts as armed; only a negative value ends the loop. With no timer pending the
        // result is empty and OnDtmfTimer is not called. The loop has no limit of its own and
        // relies on the session to stop arming the timer.
        while (observer.dtmfTimerMs >= 0) {
            waits.push_back(observer.dtmfTimerMs);
            // Must come before OnDtmfTimer, which may arm the timer again from inside the call.
            // Clearing it afterwards would wipe out the new wait and end the run after one digit.
            observer.dtmfTimerMs = -1;
            session.OnDtmfTimer();
        }
        return waits;
    }

    CCallSessionSignalInterface si;
    // A test can drop `media.audio` to put the session in a state without audio, as the
    // failed-send DTMF test does; helpers that read through it must not be used after that.
    CCallSessionMediaManager media;
    CRecordingSleeper sleeper;
    // Declared after `si` and `media`, so it is destroyed before them and its borrowed pointers
    // stay valid for its whole life.
    CCallSessionHelper helper{&si, &media};
    CRecordingSessionObserver observer;
};
