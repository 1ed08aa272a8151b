// Starting an outgoing call: the UA line, the line appearance reservation on
// the server, the INVITE, off-hook dialling and joining another dialog.
#include "manager/session/CallSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/session/SessionObserver.h"
#include "manager/signal/ISignalInterface.h"
#include "media/MediaManager.h"
#include "message/SignalLineEvents.h"

namespace Control {

namespace {

// In this login mode GoOffHook leaves out the dial tone.
constexpr int32_t kStartTelecommuterLoginMode = 3;
constexpr int kStartSipOk = 200;
// 408 and 487 get special treatment in ProcessLineReservationEvent: on an emergency call that is
// already ringing or active they do not fail the call.
constexpr int kStartSipRequestTimeout = 408;
constexpr int kStartSipRequestTerminated = 487;

} // namespace

// The new tone's id replaces the one kept in m_toneId, so FailWithReorder calls EndTone before it
// comes here. Without a media manager nothing is played and m_toneId keeps its old value.
void CCallSession::PlaySessionTone(int32_t toneKind)
{
    if (m_mediaManager)
        m_toneId = m_mediaManager->PlayTone(toneKind, 0, kFlagAudio);
}

// Returns 0 when the signal interface took the request. The callers treat every other value as a
// failure and leave the session state as it was; a missing signal interface is reported the same
// way, as 1.
int32_t CCallSession::SendInvite(bool partOfConference, int32_t requestValue, const Utils::CStringW& requestHeaders,
                                 const Utils::CStringW& requestParameters)
{
    if (!m_signalInterface)
        return 1;
    return m_signalInterface->StartCallSession(m_requestURL, m_uaLineId, m_mediaSession.bandwidth, &m_mediaSession,
                                               partOfConference, -1, m_privacyIdSet ? 1 : 0, 0, m_anonymousLineSet,
                                               requestHeaders, requestParameters, requestValue);
}

// m_failureResultCode must hold the reason before this runs, because the observer receives it
// here. ProcessLineReservationEvent stores it, either directly before calling this or earlier,
// when the error arrived while digits were still being collected and StartOffHook ends the call
// later.
void CCallSession::FailWithReorder()
{
    EndFeatureIndications(1);
    EndTone(0);
    PlaySessionTone(kToneReorder);
    // The state changes before the observer is told, so a callback that asks for the state already
    // finds Failed.
    m_state.SetState(CSessionState::Failed);
    if (m_generateEvents && m_observer)
        m_observer->SessionFailed(this, m_failureResultCode, false);
}

// May run twice for one call. The first pass starts the base session and either sends the INVITE
// or reserves the line appearance. After a reservation, a 200 brings ProcessLineReservationEvent
// back here, and the state alone selects the second pass. Returns the session id, or a negative
// value on failure.
int32_t CCallSession::Start(bool reserveLineAppearance, int32_t requestValue, const Utils::CStringW& requestHeaders,
                            const Utils::CStringW& requestParameters)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::Start(). State= %ls.", m_sessionId,
                  m_state.GetStateName().GetString());
    if (!m_observer) {
        log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::Start(). Session observer is not set.",
                      m_sessionId);
        return -1;
    }

    // The line appearance was reserved before the address was known: the
    // INVITE follows now.
    if (m_state.GetState() == CSessionState::LineReservingURIDialing) {
        // Both conditions are needed: a conference id of 0 or more and conference type 1. The
        // direct path further down passes false instead.
        const bool partOfConference = m_conferenceId >= 0 && m_conferenceType == 1;
        if (SendInvite(partOfConference, requestValue, Utils::CStringW(), Utils::CStringW()) != 0) {
            log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::Start: Unable to start a call session.",
                          m_sessionId);
            return -1;
        }
        // Set after the INVITE was accepted for sending; on a failure the session stays in
        // LineReservingURIDialing.
        m_state.SetState(CSessionState::Starting);
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::Start: Call to %ls has been started.",
                     m_sessionId, m_destinationURL.GetString());
        return m_sessionId;
    }

    // Must not run again in the second pass, which returns above before reaching it. A negative
    // result is handed to the caller unchanged, so failures are not limited to -1 here.
    const int32_t line = CBaseSession::Start();
    if (line < 0) {
        log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::Start: Unable to start a call session.",
                      m_sessionId);
        return line;
    }

    // An id of -1 means that there is no line appearance to reserve. An emergency call skips the
    // reservation, so its INVITE does not wait for an answer from the server.
    if (m_lineAppearanceReservation && m_lineAppearanceId != -1 && !m_emergencyCall && reserveLineAppearance) {
        if (m_signalInterface->ReserveLineAppearance(m_lineAppearanceId, m_lineAppearanceOwner, m_uaLineId, -1,
                                                     requestHeaders, requestParameters) != 0) {
            log->LogError(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: CCallSession::Start: Unable to reserve a Line Appearance.", m_sessionId);
            return -1;
        }
        log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::Start: Reserved a Line Appearance.",
                      m_sessionId);
        // This state is the marker for the second pass. The session id is returned although no
        // INVITE has been sent yet, so a non-negative result means that the start is under way,
        // not that the call was placed.
        m_state.SetState(CSessionState::LineReservingURIDialing);
        return m_sessionId;
    }

    if (SendInvite(false, requestValue, requestHeaders, requestParameters) != 0) {
        log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::Start: Unable to start a call session.",
                      m_sessionId);
        return -1;
    }
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::Start: Call to %ls has been started.", m_sessionId,
                 m_destinationURL.GetString());
    m_state.SetState(CSessionState::Starting);
    return m_sessionId;
}

void CCallSession::GoOffHook(bool noTone)
{
    // The login mode falls back to 1 when it is not configured, so the tone is played by default.
    // The kind of tone depends on whether line appearances are reserved.
    if (!m_editDialing && !noTone) {
        const int32_t loginMode =
            Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::LoginMode, 1);
        if (loginMode == kStartTelecommuterLoginMode)
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"GoOffHook() : In Telecommuter mode do not play dial tone");
        else
            PlaySessionTone(m_lineAppearanceReservation ? kToneDial : kTonePublicDial);
    }
    // Reserves the line while the user is still dialling. If the request cannot be sent, the state
    // is left alone, and StartOffHook later sends the INVITE without waiting for a reservation.
    if (m_lineAppearanceReservation && m_lineAppearanceId != -1 && m_signalInterface &&
        m_signalInterface->ReserveLineAppearance(m_lineAppearanceId, m_lineAppearanceOwner, m_uaLineId,
                                                 m_editDialing ? 0 : -1, Utils::CStringW(), Utils::CStringW()) == 0)
        m_state.SetState(CSessionState::LineReserving);
}

// Called when the digits are complete, and again by ProcessLineReservationEvent if the reservation
// is granted after that. The two can finish in either order: in LineReserving the digits came
// first and the call waits; in LineReserved or LineReservingDigitStringComplete both are done and
// the INVITE goes out.
int32_t CCallSession::StartOffHook()
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: StartOffHook: State= %ls.", m_sessionId,
                  m_state.GetStateName().GetString());
    EndTone(0);

    if (m_state.GetState() == CSessionState::LineReserving) {
        if (m_lineReservationError) {
            log->LogError(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: StartOffHook: Line reservation error.Error tone played as the call request "
                          L"cannot be placed",
                          m_sessionId);
            // The error is used up here, so it cannot fail a later attempt. The result code
            // reported by FailWithReorder is the one stored when the error arrived.
            m_lineReservationError = false;
            FailWithReorder();
            return -1;
        }
        log->LogDebug(Utils::LOG_CAT_SESSION,
                      L"CALL[%d]: StartOffHook: Digit collection is completed while waiting for line reservation.",
                      m_sessionId);
        m_state.SetState(CSessionState::LineReservingDigitStringComplete);
        return m_sessionId;
    }

    // A reservation that cannot be cancelled is logged and nothing more: the emergency INVITE is
    // sent either way.
    if (m_emergencyCall && m_lineAppearanceReservation && m_signalInterface &&
        m_signalInterface->CancelLineReservation(m_uaLineId) != 0)
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"CALL[%d]: Start: Unable to cancel the line reservation for E911 calling", m_sessionId);
    if (SendInvite(false, 0, Utils::CStringW(), Utils::CStringW()) != 0) {
        log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: Start: Unable to start a call session.", m_sessionId);
        return -1;
    }
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Start: Call to %ls has been started.", m_sessionId,
                 m_destinationURL.GetString());
    m_state.SetState(CSessionState::Starting);
    return m_sessionId;
}

// Returns 0 when the event was handled or can be ignored, and 1 when the reservation or the call
// start that follows it failed.
int32_t CCallSession::ProcessLineReservationEvent(const Msg::CSignalLineReservationEvent& event)
{
    Utils::CLogger* log = Utils::Log();
    const int32_t state = m_state.GetState();
    log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessLineReservationEvent(response code= %d). State= %ls.",
                  m_sessionId, event.responseCode, m_state.GetStateName().GetString());

    if (event.responseCode == kStartSipOk) {
        if (state == CSessionState::LineReservingDigitStringComplete)
            return StartOffHook() < 0 ? 1 : 0;
        if (state == CSessionState::LineReservingURIDialing) {
            // In this state Start takes its second pass, so it sends the INVITE and ignores the
            // reservation flag. That pass fails with -1 and no other value.
            if (Start(true, 0, Utils::CStringW(), Utils::CStringW()) == -1) {
                log->LogError(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: ProcessLineReservationEvent: could not start call session", m_sessionId);
                return 1;
            }
            return 0;
        }
        // The digits are not complete yet. LineReserved lets StartOffHook send the INVITE as soon
        // as they are.
        if (state == CSessionState::LineReserving)
            m_state.SetState(CSessionState::LineReserved);
        return 0;
    }

    m_failureResultCode = Config::SipStatusToResultCode(event.responseCode);
    // For example, a 487 for the reservation of an emergency call that is already ringing returns
    // 0 here and the call goes on. The same 487 in the Starting state reaches FailWithReorder.
    if ((event.responseCode == kStartSipRequestTerminated || event.responseCode == kStartSipRequestTimeout) &&
        m_emergencyCall && (state == CSessionState::Active || state == CSessionState::Ringing))
        return 0;
    if (state == CSessionState::LineReserving) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"CALL[%d]: ProcessLineReservationEvent: Error Event received during line reservation ",
                      m_sessionId);
        // Reported when the digits are complete (StartOffHook).
        m_lineReservationError = true;
        return 1;
    }
    FailWithReorder();
    return 1;
}

// The Call-ID and the two tags identify the dialog to join. As in Start, the base session comes
// first and its negative result is passed on; a refused join request gives -1, and the state
// becomes Joining after both steps succeeded.
int32_t CCallSession::Join(const Utils::CStringW& callId, const Utils::CStringW& fromTag, const Utils::CStringW& toTag,
                           int32_t keepMediaProcessor, const Utils::CStringW& requestHeaders,
                           const Utils::CStringW& requestValue)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: Join(): Call-ID= %ls\n\tFrom-Tag= %ls\n\tTo-Tag= %ls.",
                  m_sessionId, callId.GetString(), fromTag.GetString(), toTag.GetString());
    const int32_t line = CBaseSession::Start();
    if (line < 0) {
        log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: Join: Unable to start a call session.", m_sessionId);
        return line;
    }
    if (m_signalInterface->JoinCallSession(m_requestURL, m_destinationURL, m_uaLineId, callId, fromTag, toTag,
                                           m_lineAppearanceId, m_lineAppearanceOwner, m_mediaSession.bandwidth,
                                           &m_mediaSession, keepMediaProcessor, requestHeaders, requestValue) != 0) {
        log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: Join: Unable to start a call session.", m_sessionId);
        return -1;
    }
    m_state.SetState(CSessionState::Joining);
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Join: Call to %ls has been started.", m_sessionId,
                 m_destinationURL.GetString());
    return m_sessionId;
}

} // namespace Control
