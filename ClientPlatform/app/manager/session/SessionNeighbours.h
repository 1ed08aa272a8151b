#pragma once
// The neighbours of the session manager that other subsystems build: the
// digit collector (dial-plan manager), the conference factory and its
// sessions, the CCMP adaptor, the conference resource pool and the
// telecommuter session. The manager reaches them only through these
// interfaces; tests use fakes.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/ConferenceRecords.h"
#include "manager/session/ConferenceSessionEntry.h"

#include "core/base/Array.h"

#include <cstdint>
#include <memory>

class ISignalInterface;
class CConference;
class CConferenceResource;
class CUserIdentity;

namespace Msg {
class CBaseMessage;
class CSignalBaseEvent;
class CSessionEndedEvent;
class CCreateSessionRequest;
class CSignalSessionEvent;
class CAcceptSessionRequest;
class CUnholdSessionRequest;
class CConferenceResumeRequest;
class CUnheldEvent;
} // namespace Msg
namespace Utils {
class CHostAddress;
class CBaseMediaConnection;
} // namespace Utils
namespace CCMP {
class CBaseCCMPAdaptor;
}

namespace Control {

class CCallSession;
class IDialPlanManagerObserver;

// The digit collector of one session manager. It arms and handles its own
// "No Digits Entered Timer" (11) and "Inter-Digit Dialing Timer" (12).
class IDialPlanManager {
public:
    virtual ~IDialPlanManager() = default;

    virtual void SetObserver(IDialPlanManagerObserver* observer) = 0;
    // Arms nothing yet; true when ready.
    virtual bool Initialize(int listenerId, int32_t noDigitsSeconds, int32_t interDigitSeconds) = 0;
    virtual void SetNoDigitsTimeout(int32_t seconds) = 0;
    virtual void OnNoDigitsTimeout() = 0;
    virtual void OnInterDigitTimeout() = 0;
    // Outside the Qelto environment the collector reloads its own dial plan.
    virtual void SetQeltoEnvironment(bool qelto) = 0;
    // The call server's dial-plan entries, in order.
    virtual void SetDialPlan(const Utils::CArray<Utils::CStringW>& entries) = 0;
    virtual void GoOffHook() = 0;
    virtual void GoOnHook() = 0;
    virtual bool IsOffHook() const = 0;
    virtual void DialString(const Utils::CStringW& dialString) = 0;
    virtual void OnDigitReleased(int32_t digit) = 0;
    // Clears the digits collected so far.
    virtual void Reset() = 0;
    // Stops both timers and the digit collection.
    virtual void End() = 0;

    // --- smin: used by the digit-release handler ---
    // The digits collected so far.
    virtual Utils::CStringW GetDialedDigits() const = 0;
    // --- end of smin's block ---

    // --- used by the session events ---
    // Whether digits have been collected since the last reset.
    virtual bool HasCollectedDigits() const = 0;
};

// A conference as the session manager drives it. Conferences report their
// results through IConferenceSessionObserver.
class CBaseConferenceSession : public IConferenceSession {
public:
    // 0 started, 2 in progress, any other value a failure.
    virtual int32_t Start(const Utils::CHostAddress& localMediaAddress) = 0;
    virtual int32_t End(int32_t flag) = 0;
    virtual int32_t Hold(int32_t flag) = 0;
    virtual int32_t Unhold() = 0;
    virtual void SetConferenceState(int32_t state) = 0;
    virtual bool HasParticipant(int32_t sessionId) const = 0;
    virtual void RemoveConferenceLeg(int32_t sessionId) = 0;
    virtual int32_t GetLineAppearanceId() const = 0;
    virtual Utils::CStringW GetLineAppearanceOwner() const = 0;
    virtual bool IsCallPreserved() const = 0;
    virtual void SetCallPreserved(bool preserved) = 0;
    virtual bool IsAudioSecure() const = 0;
    // The audio media line of the conference, or none.
    virtual Utils::CBaseMediaConnection* GetAudioConnection() = 0;
    virtual void SignalingLinkFailed() = 0;
    virtual void SignalingLinkRecovered() = 0;
    virtual void OnSignalingEvent(const Msg::CSignalBaseEvent& event) = 0;

    // --- used by outgoing calls (SessionManagerCallStart.cpp, SessionManagerAutoHold.cpp) ---
    // Adds a participant by address: 0 with its call session, else a
    // result code.
    virtual int32_t AddParticipant(const Utils::CStringW& remoteURL, const Utils::CStringW& remoteDisplayName,
                                   CCallSession*& session) = 0;
    // What to resume once the conference's hold completes (-1 none).
    virtual void SetResumeSessionId(int32_t sessionId) = 0;
    virtual void SetResumeConferenceId(int32_t conferenceId) = 0;
    // Keeps a copy of a request to run again after the hold.
    virtual void QueuePendingRequest(const Msg::CBaseMessage& request) = 0;

    // --- used by the session events ---
    // A leg that was being joined in failed; its user-agent line.
    virtual void JoinFailed(int32_t uaLineId) = 0;

    // --- used by the built-in handlers (SessionManagerConferenceFamily.cpp, SessionManagerInfoRequests.cpp,
    // SessionManagerButtons.cpp, SessionManagerBuiltin.cpp) ---
    // The participant operations answer 0, 2 (in progress: the conference
    // reports the outcome later) or a failure code.
    virtual int32_t AddParticipant(const Utils::CStringW& phoneNumber) = 0;
    // Mutes the participants when `mute` is set, unmutes them otherwise.
    virtual int32_t MuteParticipants(const Utils::CArray<Utils::CStringW>& participantIds, bool mute) = 0;
    virtual int32_t HoldParticipant(const Utils::CStringW& participantId, bool hold) = 0;
    // Moves the participants from the origin conference into this one.
    virtual int32_t MoveParticipants(CBaseConferenceSession& origin,
                                     const Utils::CArray<Utils::CStringW>& participantIds) = 0;
    virtual int32_t GetParticipantList(Utils::CArray<CConferenceParticipant>& participants) = 0;
    virtual int32_t PromoteParticipant(const Utils::CStringW& participantId) = 0;
    virtual int32_t DemoteModerator(const Utils::CStringW& moderatorId) = 0;
    virtual int32_t RenameParticipant(const Utils::CStringW& participantId, const Utils::CStringW& name) = 0;
    // Splits the participants off into a new conference.
    virtual int32_t Split(const Utils::CArray<Utils::CStringW>& participants) = 0;
    // Takes the participants of the origin conference into this one.
    virtual int32_t Merge(CBaseConferenceSession& origin) = 0;
    virtual int32_t Rename(const Utils::CStringW& name) = 0;
    virtual int32_t Mute(bool mute) = 0;
    virtual int32_t Secure(bool secure) = 0;
    // A dial-pad digit while the conference is the active session.
    virtual void OnEventDigitPressed(int32_t digit) = 0;
    // Mutes the conference's video.
    virtual void MuteVideo() = 0;
    // Seconds since 1970 at which the conference started.
    virtual int32_t GetStartTime() const = 0;
    virtual Utils::CArray<Utils::CStringW> GetParticipantIds() const = 0;
    // The attributes of an advanced conference (IsAdvanced).
    virtual int32_t SetLectureMode(bool on) = 0;
    virtual int32_t SetContinueAfterModeratorHangup(bool on) = 0;
    virtual int32_t SetLock(bool on) = 0;
    virtual int32_t SetVideo(bool on) = 0;
    virtual int32_t SetEntryExitTones(bool on) = 0;
    // A meet-me conference (IsMeetMeConference): the conference server
    // renamed its resource.
    virtual void UpdateConferenceData(const CConferenceResource& resource) = 0;

    // --- used by the conference handling (SessionManagerConference*.cpp) ---
    // Adds the call as a leg: 0, 2 in progress, 4 busy with another
    // request, or a failure code.
    virtual int32_t JoinParticipant(CCallSession* session, int32_t flag) = 0;
    // 0, 2 in progress, 8 the participant is not in the conference, or a
    // failure code.
    virtual int32_t DropParticipant(const Utils::CStringW& participantId) = 0;
    virtual int32_t DropParticipant(int32_t connectionId) = 0;
    // Hands the copy QueuePendingRequest kept out and forgets it; none when
    // nothing is kept.
    virtual std::unique_ptr<Msg::CBaseMessage> TakePendingRequest() = 0;
    // The kinds that run on a conference server with a focus (KW, TRQS,
    // ZTL-2 and the generic advanced kind).
    virtual bool IsAdvanced() const = 0;
    // Advanced kinds: 0 KW, 1 TRQS, 2 ZTL-2, -1 the generic kind; -1 for
    // the other kinds.
    virtual int32_t GetAdvancedType() const = 0;
    // TRQS: ends the conference on its conference server.
    virtual void EndOnServer() = 0;
    // Whether a call of this conference that reaches a focus may be turned
    // into a conference of its own.
    virtual bool AcceptsPromotion() const = 0;
    // The conference a promotion replaced forgets its focus call, which the
    // new conference took over; nothing for the kinds without one.
    virtual void GiveUpFocusCall() = 0;
    // The station's own conference takes the new record; the other kinds
    // ignore it.
    virtual void SetConferenceRecord(const CConference& record) = 0;
    // The call session of the focus dialog of the advanced kinds; -1 for
    // none.
    virtual int32_t GetFocusSessionId() const = 0;

    // --- used by the per-call requests (SessionManagerRequests.cpp) ---
    // A dial-pad digit released while the conference is the active session,
    // or "#" while it is being set up.
    virtual void OnEventDigitReleased(int32_t digit) = 0;
    // Applies a media action (the call session's action values) to the
    // media of the flags; false when it cannot.
    virtual bool ProcessMediaAction(int32_t action, int32_t mediaFlags) = 0;
};

// The meet-me conference reached through CCMP: the advanced kind 0.
inline bool IsMeetMeConference(const CBaseConferenceSession& conference)
{
    return conference.IsAdvanced() && conference.GetAdvancedType() == 0;
}

// The kind of conference the built-in handlers tell apart by type: the
// call server's own conference (manager/conference's CZTLConferenceSession)
// has this interface beside CBaseConferenceSession.
class IZTLConferenceSession {
public:
    virtual ~IZTLConferenceSession() = default;

    // Adds a participant without a connection of its own, marked new, and
    // joins it into the conference.
    virtual void JoinNewParticipant(const CConferenceParticipant& participant) = 0;
};

// The CCMP conference-control adaptor.
class ICCMPAdaptor {
public:
    virtual ~ICCMPAdaptor() = default;

    // The password goes nowhere else, and never to a log.
    virtual bool Initialize(const Utils::CStringW& account, const Utils::CStringW& password) = 0;
    // INFO responses, CCMP responses and INFO sequence-number changes.
    virtual void OnSignalEvent(const Msg::CSignalBaseEvent& event) = 0;
    // The requests on a running conference; null when there are none.
    virtual CCMP::CBaseCCMPAdaptor* GetConferenceControl() { return nullptr; }
};

// Builds the conferences of one session manager.
class IConferenceFactory {
public:
    virtual ~IConferenceFactory() = default;

    virtual void SetCCMPAdaptor(ICCMPAdaptor* adaptor) = 0;
    virtual void SetQeltoEnvironment(bool qelto) = 0;
    virtual void SetConferenceResourceAvailable(bool available) = 0;
    // The session manager's listener, on which the server conferences run
    // their timers.
    virtual void SetListenerId(int) {}
    // The successor of a conference whose focus redirected (not started), or
    // none.
    virtual CBaseConferenceSession* CreateRedirectSuccessor(CBaseConferenceSession& conference,
                                                            const Msg::CSignalBaseEvent& redirect) = 0;
    virtual void End() = 0;
    // The user's identities, whenever the call server reports them.
    virtual void SetUserIdentities(const Utils::CArray<CUserIdentity>& identities) = 0;

    // --- used by the conference handling (SessionManagerConference*.cpp) ---
    // The conference kind the environment and the settings call for, not
    // started: 0 with the conference, or a failure code.
    virtual int32_t CreateOutgoingConference(int32_t mediaType, int32_t lineAppearanceId,
                                             CBaseConferenceSession*& conference, const Utils::CStringW& scheme) = 0;
    // A conference around a call whose far end is a conference focus; the
    // id to keep is that of the conference the call belongs to, or -1.
    // None when it cannot be built.
    virtual CBaseConferenceSession* PromoteSessionToConference(CCallSession* session,
                                                               const Msg::CSignalSessionEvent& focusEvent,
                                                               const Utils::CStringW& scheme, int32_t lineAppearanceId,
                                                               int32_t currentConferenceId) = 0;
    // A meet-me conference on the conference server around the call, which
    // it takes over as its focus call; none when it cannot be built.
    virtual CBaseConferenceSession*
    CreateKWConferenceSession(ICCMPAdaptor* adaptor, CCallSession* session, const CConferenceResource& resource,
                              const Utils::CStringW& sipDomain, const Utils::CStringW& scheme,
                              const Utils::CStringW& userIdentity, const Utils::CArray<CUserIdentity>& identities) = 0;
    // The mirror of the desk phone's own conference, with the active call;
    // none when it cannot be built.
    virtual CBaseConferenceSession* CreateWJPConferenceSession(const CConference& record, CCallSession* activeCall) = 0;
};

// The conference resource pool set on the session manager.
class CConferenceResources {
public:
    virtual ~CConferenceResources() = default;

    // Whether a conference resource is free.
    virtual bool IsConferenceResourceAvailable() const = 0;
    virtual void SetConferenceResourceAsAvailable(const Utils::CStringW& conferenceURI) = 0;
    virtual ICCMPAdaptor* GetCCMPAdaptor() = 0;
};

// The telecommuter session: the agent's audio on a remote phone.
class ITelecommuterSession {
public:
    virtual ~ITelecommuterSession() = default;

    virtual bool HasLine(int32_t line) const = 0;
    virtual void OnSignalingEvent(const Msg::CSignalBaseEvent& event) = 0;
    // The call on the remote phone's line, or none.
    virtual CCallSession* GetCallSession() const = 0;

    // --- used by outgoing calls (SessionManagerOutgoing.cpp) ---
    // Ends what the session started; the manager then deletes it.
    virtual void Stop() = 0;
    // The state of the call on the remote phone: 0 idle, 4 connected.
    virtual int32_t GetCallState() const = 0;
    // The create request it keeps until the remote phone's line is up, or none.
    virtual const Msg::CCreateSessionRequest* GetCreateRequest() const = 0;
    virtual void SetCreateRequest(const Msg::CCreateSessionRequest& request) = 0;
    // The digits to dial once the line is up.
    virtual Utils::CStringW GetPendingDialString() const = 0;
    virtual void SetPendingDialString(const Utils::CStringW& digits) = 0;
    // The number of the remote phone.
    virtual Utils::CStringW GetTelecommuterNumber() const = 0;
    // Waiting for the active call to be held before a new call, and the
    // operation to run then (1 create).
    virtual void SetWaitingForHold(bool waiting) = 0;
    virtual void SetPendingOperation(int32_t operation) = 0;
    virtual void SetLocalAddresses(const Utils::CHostAddress& signalingAddress,
                                   const Utils::CHostAddress& mediaAddress) = 0;
    // Makes the call its line to the remote phone.
    virtual void SetCallSession(CCallSession* call) = 0;
    // The incoming call that waits for the line to connect.
    virtual void SetPendingIncomingSession(CCallSession* session) = 0;
    // Takes over a call to be bridged to the remote phone's line.
    virtual void HandOverSession(CCallSession* session) = 0;

    // --- used by the session events ---
    // A call of the manager ended: a participant of the telecommuter
    // session is forgotten.
    virtual void RemoveParticipant(int32_t sessionId) = 0;
    // The call on the remote phone's line was removed: forget it.
    virtual void ClearTCLine() = 0;

    // --- used by the built-in handlers (SessionManagerBuiltin.cpp) ---
    // A call of the station ended (the ended event on the bus).
    virtual void OnSessionEndedEvent(const Msg::CSessionEndedEvent& event) = 0;

    // --- telecommuter mode (TelecommuterSession.cpp, SessionManagerTelecommuter.cpp) ---
    virtual int32_t GetParticipantCount() const = 0;
    // The incoming call waiting for the line to connect, or none.
    virtual CCallSession* GetPendingIncomingSession() const = 0;
    // A participant call was unheld: its media is shuffled onto the line
    // again. 0 done, 1 failed, 8 nothing to do, 54 not now.
    virtual int32_t ProcessUnheldEvent(const Msg::CUnheldEvent& event) = 0;
    // The requests kept until the line is renegotiated, and their ids.
    virtual void SetAcceptRequest(const Msg::CAcceptSessionRequest& request) = 0;
    virtual const Msg::CAcceptSessionRequest* GetAcceptRequest() const = 0;
    virtual void SetUnholdRequest(const Msg::CUnholdSessionRequest& request) = 0;
    virtual const Msg::CUnholdSessionRequest* GetUnholdRequest() const = 0;
    // Interface kept: the conference resume request a session may keep.
    virtual void SetResumeConferenceRequest(const Msg::CConferenceResumeRequest& request) = 0;
    virtual const Msg::CConferenceResumeRequest* GetResumeConferenceRequest() const = 0;
    // The call a controlling party asked to answer; -1 none.
    virtual void SetAnswerThroughControlSessionId(int32_t sessionId) = 0;
    virtual int32_t GetAnswerThroughControlSessionId() const = 0;
    // The call a controlling party asked to unhold with its two texts;
    // (-1, none, none) clears it.
    virtual void SetCTIUnholdRequest(int32_t sessionId, const Utils::CStringW& text1, const Utils::CStringW& text2) = 0;
    virtual int32_t GetCTIUnholdSessionId() const = 0;
    virtual Utils::CStringW GetCTIUnholdText1() const = 0;
    virtual Utils::CStringW GetCTIUnholdText2() const = 0;
    // The mode the kept unhold is carried out with (1: the linked call was
    // resumed first, the call alone; else 0).
    virtual void SetUnholdMode(int32_t mode) = 0;
    virtual int32_t GetUnholdMode() const = 0;
    virtual bool IsWaitingForHold() const = 0;
    virtual int32_t GetPendingOperation() const = 0;
};

// The dialing-rules manager: numbers as the configured dial plan writes them.
class IDialingRules {
public:
    virtual ~IDialingRules() = default;

    virtual Utils::CStringW ApplyDialingRulesToNumber(const Utils::CStringW& number) = 0;
};

} // namespace Control
