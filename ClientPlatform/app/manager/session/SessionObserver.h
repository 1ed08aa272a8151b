#pragma once
// The interfaces between the session manager and what it manages: sessions
// report to it through ISessionObserver and ask it through ISessionHelper;
// the digit collector reports through IDialPlanManagerObserver. Every call
// runs on the master signaling manager's thread "tMSM".
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "manager/h323/calls/ConferenceSessionLink.h"

#include <cstdint>
#include <vector>

class CConference;
class CConferenceParticipant;

class ISignalInterface;

namespace Media {
class IMediaManager;
}
namespace Msg {
class CSignalSessionEvent;
}

namespace Control {

class CBaseSession;
class CCallSession;
class IConferenceSession;
class CBaseConferenceSession;

// What the digit collector tells the manager, in this order of slots.
class IDialPlanManagerObserver {
public:
    virtual ~IDialPlanManagerObserver() = default;

    // A dial string is complete (empty when the collector gave up on it).
    virtual void DigitsDialed(const Utils::CStringW& number) = 0;
    virtual void SetRemainingDigitsDialed(const Utils::CStringW& digits) = 0;
    // No digit came before the collector's time-out.
    virtual void DialToneTimedout() = 0;
    virtual void PlayDialTone() = 0;
    virtual void PlayPublicDialTone() = 0;
};

// ===== SessionManagerConferenceObserver.cpp, SessionManagerConferencePromotion.cpp: conference reports =====

// A participant as a mute result reports it.
struct CConferenceParticipantInfo {
    Utils::CStringW participantId;
    bool muted = false;
};

// A participant who left the station's own conference.
struct CConferenceParticipantExit {
    Utils::CStringW participantId;
    Utils::CStringW conference; // the URI text of the conference
};

// How the conference sessions report to the manager, in slot order. A
// `result` is a result code of the conference session (the join result uses
// SIP codes: 200 and 202 mean success).
class IConferenceSessionObserver {
public:
    virtual ~IConferenceSessionObserver() = default;

    virtual void OnConferenceCreated(int32_t result, int32_t conferenceId, int32_t conferenceType,
                                     const Utils::CStringW& conferenceURI) = 0;
    virtual void OnConferenceMergeResult(int32_t result, int32_t originConferenceId, int32_t targetConferenceId,
                                         const Utils::CArray<Utils::CStringW>& failedParticipants) = 0;
    virtual void ConferenceSplitInProgress(int32_t conferenceId, int32_t splitConferenceId) = 0;
    virtual void ConferenceSplitResult(int32_t result, int32_t conferenceId, int32_t splitConferenceId,
                                       const Utils::CArray<Utils::CStringW>& failedParticipants) = 0;
    virtual void OnConferenceUpdated(CBaseConferenceSession* conference, const CConference& record) = 0;
    // A line appearance id of -1 means none.
    virtual void OnConferenceUpdated(CBaseConferenceSession* conference, int32_t lineAppearanceId,
                                     const Utils::CStringW& lineAppearanceOwner) = 0;
    // The manager deletes the conference once the current dispatch returns.
    virtual void OnConferenceEnded(CBaseConferenceSession* conference) = 0;
    virtual void OnConferenceHeld(CBaseConferenceSession* conference) = 0;
    virtual void OnConferenceResumed(CBaseConferenceSession* conference) = 0;
    virtual void OnConferenceLectureModeEnabled(int32_t result, CBaseConferenceSession* conference) = 0;
    virtual void OnConferenceLectureModeDisabled(int32_t result, CBaseConferenceSession* conference) = 0;
    virtual void OnConferenceLocked(int32_t result, CBaseConferenceSession* conference) = 0;
    virtual void OnConferenceUnlocked(int32_t result, CBaseConferenceSession* conference) = 0;
    virtual void OnConferenceVideoEnabled(int32_t result, CBaseConferenceSession* conference) = 0;
    virtual void OnConferenceVideoDisabled(int32_t result, CBaseConferenceSession* conference) = 0;
    virtual void OnConferenceEntryExitTonesEnabled(int32_t result, CBaseConferenceSession* conference) = 0;
    virtual void OnConferenceEntryExitTonesDisabled(int32_t result, CBaseConferenceSession* conference) = 0;
    virtual void OnConferenceContinueEnabled(int32_t result, CBaseConferenceSession* conference) = 0;
    virtual void OnConferenceContinueDisabled(int32_t result, CBaseConferenceSession* conference) = 0;
    virtual void OnConferenceParticipantJoinResult(int32_t result, int32_t conferenceId, int32_t sessionId) = 0;
    virtual void OnConferenceParticipantAdded(int32_t result, int32_t conferenceId,
                                              const CConferenceParticipant& participant) = 0;
    virtual void OnConferenceParticipantDropResult(int32_t result, int32_t conferenceId, int32_t connectionId) = 0;
    virtual void OnConferenceParticipantDropResult(int32_t result, int32_t conferenceId,
                                                   const CConferenceParticipant& participant) = 0;
    virtual void OnConferenceParticipantMuteResult(int32_t result, int32_t conferenceId,
                                                   const std::vector<CConferenceParticipantInfo>& participants,
                                                   bool muteState) = 0;
    virtual void OnConferenceParticipantMoveResult(int32_t result, const Utils::CStringW& originConferenceURI,
                                                   int32_t targetConferenceId,
                                                   const Utils::CArray<Utils::CStringW>& participantIds) = 0;
    virtual void OnConferenceParticipantPromotionResult(int32_t result, int32_t conferenceId,
                                                        const CConferenceParticipant& participant) = 0;
    virtual void OnConferenceParticipantDemotionResult(int32_t result, int32_t conferenceId,
                                                       const CConferenceParticipant& participant) = 0;
    virtual void OnConferenceParticipantsExited(const Utils::CArray<Utils::CStringW>& participantIds,
                                                int32_t conferenceId) = 0;
    virtual void OnConferenceParticipantExited(const Utils::CStringW& participantId, int32_t conferenceId) = 0;
    virtual void OnConferenceParticipantsEntered(const Utils::CArray<CConferenceParticipant>& participants,
                                                 int32_t conferenceId) = 0;
    virtual void OnConferenceParticipantEntered(const CConferenceParticipant& participant, int32_t conferenceId) = 0;
    virtual void OnConferenceParticipantUpdated(const CConferenceParticipant& participant, int32_t conferenceId) = 0;
};

// IWJPConferenceSessionObserver, how the station control reports the desk
// phone's own conference, is the station control's (ConferenceSessionLink.h).

// How the telecommuter session reports: its end, and the requests it kept
// until its line to the remote phone was ready.
class ITelecommuterObserver {
public:
    virtual ~ITelecommuterObserver() = default;

    // --- telecommuter mode (SessionManagerTelecommuter.cpp) ---
    // The session is over: the manager forgets it and deletes it once the
    // current dispatch returns.
    virtual void TelecommuterSessionEnded() = 0;
    // The line connected: the kept create request or the waiting incoming
    // call is carried out.
    virtual void TelecommuterTCEstablished() = 0;
    virtual void TelecommuterAnswerCallSession() = 0;
    virtual void TelecommuterUnholdCallSession() = 0;
    virtual void TelecommuterUnholdConference() = 0;
    // The line takes the participant call's media and accepts it.
    virtual void TelecommuterAcceptParticipantMedia(CCallSession* line, CCallSession* participant) = 0;
};

// What a session reports to its manager, synchronously, from inside the
// manager's own dispatch. A session reported by SessionRemoved is no longer
// touched by anyone, the session itself included.
class ISessionObserver {
public:
    virtual ~ISessionObserver() = default;

    virtual void SessionEstablished(CBaseSession* session) = 0;
    // A session built outside a request (it adds itself to the manager).
    virtual void SessionCreated(CBaseSession* session) = 0;
    // `reason` is a result code; `playTone` asks for the error tone.
    virtual void SessionFailed(CBaseSession* session, int32_t reason, bool playTone) = 0;
    // Answers 1 when the failure was not handled.
    virtual int32_t SessionHandleSRTPFailure(CBaseSession* session, int32_t stateId) = 0;
    virtual void SessionDelivered(CBaseSession* session) = 0;
    virtual void SessionUpdated(CBaseSession* session, bool reportSecurity, bool updated) = 0;
    virtual void SessionHeld(CBaseSession* session) = 0;
    virtual void SessionResumed(CBaseSession* session) = 0;
    virtual void SessionEnded(CBaseSession* session, bool endedLocally, bool hideUI) = 0;
    // The session is finished; the manager disposes of it after the current
    // dispatch returns.
    virtual void SessionRemoved(CBaseSession* session) = 0;

    // ===== SessionManagerTransfer.cpp: the outcome of a transfer =====
    // The transfer the session started ended with the SIP status (180, 200
    // and 202 count as success).
    virtual void SessionTransferred(CBaseSession* session, int32_t transferStatus) = 0;

    virtual void IncomingInfo(CBaseSession* session, const Utils::CStringW& text) = 0;
    virtual void FeatureInvocationResult(CBaseSession* session, const Utils::CStringW& featureName,
                                         const Utils::CStringW& state, int32_t statusCode) = 0;
    virtual void FeatureStateUpdate(CBaseSession* session, const Utils::CStringW& featureName,
                                    const Utils::CStringW& state) = 0;
    // Timers the manager keeps for its sessions; a session id of 0 or less
    // means all sessions.
    virtual void DeleteAttendedTransferTimers(int32_t sessionId) = 0;
    // The session's hold, resume or media change met glare: retry later.
    virtual void HandleGlare(CBaseSession* session) = 0;
    // The far end asked for a retry after `seconds`.
    virtual void CreateRetryAfterTimer(CBaseSession* session, int32_t seconds) = 0;
    virtual void DeleteRetryAfterTimers(int32_t sessionId) = 0;
    // Arms the session's DTMF timer, replacing one still armed; on expiry
    // the manager calls the session's OnDtmfTimer on its own thread.
    virtual void StartDtmfTimer(CBaseSession* session, int32_t milliseconds) = 0;
    virtual void StopDtmfTimer(int32_t sessionId) = 0;

    // ===== SessionManagerConferencePromotion.cpp: a call that can become a conference =====
    // The far end first answered as a conference focus that allows a
    // conference; `currentConference` is the conference the call belongs
    // to, or none.
    virtual void SessionPromotableToConference(CBaseSession* session, const Msg::CSignalSessionEvent& focusEvent,
                                               IConferenceSession* currentConference) = 0;
    // A meet-me conference code arrived for the call.
    virtual void SessionPromotableToConference(CBaseSession* session, const Utils::CStringW& conferenceCode) = 0;
    // --- instant messages (SessionManagerInstantMessage.cpp) ---
    // A message of the instant-message session could not be delivered;
    // `errorCode` is a result code.
    virtual void MessageFailed(CBaseSession* session, int32_t errorCode) = 0;
    // --- end of the instant messages' block ---
};

// What a session may ask its manager.
class ISessionHelper {
public:
    virtual ~ISessionHelper() = default;

    // With `remove` the session is unlinked from the list and the caller owns it.
    virtual CCallSession* FindCallSession(int32_t sessionId, bool remove) = 0;
    virtual ISignalInterface* GetSignalInterface() = 0;
    virtual Media::IMediaManager* GetMediaManager() = 0;
    virtual bool IsQeltoEnvironment() = 0;
    virtual bool IsAnyOtherSessionInProgress(const CBaseSession* excluded) = 0;
    virtual int GetCallSessionCount() = 0;
    virtual IConferenceSession* FindConferenceSession(int32_t conferenceId) = 0;
    virtual bool HasIncomingRingingSession() = 0;
};

} // namespace Control
