#pragma once
// The interfaces between the session manager and what it manages: sessions
// report to it through ISessionObserver and ask it through ISessionHelper;
// the digit collector reports through IDialPlanManagerObserver. Every call
// runs on the master signaling manager's thread "tMSM".
#include "core/base/StringW.h"

#include <cstdint>

class ISignalInterface;

namespace Media {
class IMediaManager;
}

namespace Control {

class CBaseSession;
class CCallSession;
class IConferenceSession;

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

// How the conference sessions report to the manager. The conference
// callbacks come with the conference work; until then nothing calls it.
class IConferenceSessionObserver {
public:
    virtual ~IConferenceSessionObserver() = default;
};

// How the desk phone's own conference is reported (the station controller).
// Its callbacks come with the conference work.
class IWJPConferenceSessionObserver {
public:
    virtual ~IWJPConferenceSessionObserver() = default;
};

// How the telecommuter session reports. Its callbacks come with the
// telecommuter work.
class ITelecommuterObserver {
public:
    virtual ~ITelecommuterObserver() = default;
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
