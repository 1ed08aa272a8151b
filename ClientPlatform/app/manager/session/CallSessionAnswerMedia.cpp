// The media of a call session's answers: the early media of a 18x, the
// far end's answer in a 200 OK (its direction, a hold it accepts or a call it
// resumes, the update of the running streams) and the SDP or the retried
// request an ACK carries.
#include "manager/session/CallSession.h"
#include "manager/session/MediaLine.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/BaseMessage.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/SessionObserver.h"
#include "media/MediaManager.h"
#include "message/SignalSessionEvents.h"

namespace Control {

using Utils::CBaseMediaConnection;

// ----- early media and the media of an answer -----

int32_t CCallSession::ProcessEarlyMedia(const Msg::CSignalRemoteAlertEvent& event)
{
    // Early media comes before the final answer, so this works on m_mediaSession only for a while:
    // the copy taken next is put back at the end, unless the call is linked. The function returns
    // what ReserveMedia, the stream update or StartMedia gave.
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Remote alert contains early media.", m_sessionId);
    Utils::CMediaSession saved;
    saved = m_mediaSession;

    // Stays 0 when the audio can't be negotiated, so unusable early media is logged but not
    // reported to the caller as a failure.
    int32_t result = 0;
    const int32_t negotiated = ProcessRemoteMediaInformation(event.GetConnections(), event, kRemoteAnswer);
    // The result is a set of flags, and audio is the one that counts: video that came through
    // without audio still ends up here.
    if ((negotiated & kAudioNegotiated) == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: ProcessRemoteAlertEvent: Early media information could not be processed.",
                               m_sessionId);
    } else {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: ProcessRemoteAlertEvent: Early media information has been processed. "
                              L"Starting VoIP session...",
                              m_sessionId);
        // The locally played tone has to end before the far end's own early media is started, or
        // the user would hear both.
        if (m_playingRingback || m_coverageTonePlaying)
            StopRingbackTone();
        // The video answer is worked out from the audio connection's state, hence the check that
        // there is an audio connection before it is dereferenced.
        if ((negotiated & kVideoValid) != 0 && GetAudioConnection())
            ProcessVideoAnswerState(GetVideoConnection(), event.GetVideoConnection(), GetAudioConnection()->state);

        // Resources are reserved for a linked call too, but the branch below starts or updates
        // streams only when no session is linked.
        result = ReserveMedia();
        if (result != 0) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"CALL[%d]: ProcessRemoteAlertEvent: Unable to reserve the VoIP resource.",
                                   m_sessionId);
        } else if (!m_linkedSession) {
            // A second 18x with media updates the streams the first started.
            if (m_mediaSession.established && m_earlyMediaSession.preserved && m_earlyMediaInProgress)
                result = m_mediaManager->UpdateMediaSession(&m_earlyMediaSession, &m_mediaSession,
                                                            MediaFlagsForType(m_mediaType));
            else
                result = StartMedia();
            if (result == 0)
                Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                      L"CALL[%d]: ProcessRemoteAlertEvent: VoIP session has been started successfully.",
                                      m_sessionId);
            else
                Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                       L"CALL[%d]: ProcessRemoteAlertEvent: Unable to start the media.", m_sessionId);
        }
        // The snapshot is taken after the start or update, so it describes the negotiated early
        // media. A later 18x passes it as the old side of its update, and ProcessAnswerMedia takes
        // it as the baseline for the 200 OK.
        m_earlyMediaInProgress = true;
        m_earlyMediaSession = m_mediaSession;
        m_earlyMediaSession.preserved = true;
    }

    // The final answer negotiates again from the description offered; the
    // streams started here keep their resources.
    if (!m_linkedSession) {
        // The resource id is carried across the restore because the saved copy predates
        // ReserveMedia. If the copy held -1 and the reservation set 4, the restored session ends
        // up with 4; without this the final answer would lose track of the reserved resource.
        const int32_t resourceId = m_mediaSession.mediaSessionId;
        m_mediaSession = saved;
        m_mediaSession.mediaSessionId = resourceId;
    }
    return result;
}

// Applies the media of a 200 OK. The return value is 0 or an error code, and finished tells the
// caller separately whether handling ends here. It starts true and is cleared on two paths only: a
// linked ringing call without negotiated audio, and a run to the end whose stream update succeeded
// or was skipped. A failed stream update therefore returns 0 with finished still true, the
// observer having been told of the error.
int32_t CCallSession::ProcessAnswerMedia(const Msg::CSignalRemoteConnectEvent& event, bool& finished)
{
    finished = true;
    // Captured before anything changes the state. Later steps need both the state in which the
    // answer arrived and the current one.
    const int32_t entryState = GetStateId();
    Utils::CMediaSession saved;
    // saved must describe the streams as they run now. After early media that is
    // m_earlyMediaSession, since ProcessEarlyMedia put m_mediaSession back to its earlier content.
    // Clearing preserved makes the snapshot good for one answer only.
    if (entryState == CSessionState::Ringing && m_earlyMediaSession.preserved && m_earlyMediaInProgress) {
        saved = m_earlyMediaSession;
        m_earlyMediaSession.preserved = false;
    } else {
        saved = m_mediaSession;
    }
    m_earlyMediaInProgress = false;

    ISessionObserver* observer = m_generateEvents ? m_observer : nullptr;
    const int32_t negotiated = ProcessRemoteMediaInformation(event.GetConnections(), event, kRemoteAnswer);
    if ((negotiated & kAudioNegotiated) == 0) {
        // A linked call that was ringing and already has an audio connection is still answered: it
        // becomes Active without new audio information and without a stream update.
        if (m_linkedSession && entryState == CSessionState::Ringing && GetAudioConnection()) {
            SetState(CSessionState::Active);
            finished = false;
            return 0;
        }
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: Unable to update new audio SDP information.",
                               m_sessionId);
        if (observer)
            observer->SessionFailed(this, 502, false);
        return 502;
    }

    const CBaseMediaConnection* remoteAudio = event.GetAudioConnection();
    if (!remoteAudio) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: No Medial Line related to Audio Found.",
                               m_sessionId);
        if (observer)
            observer->SessionFailed(this, 500, false);
        return 500;
    }

    // ReceiveOnly is handled as a hold by the far end, while SendReceive and SendOnly clear that
    // mark. Inactive and Idle leave m_heldByFarEnd as it was.
    const EMediaLineDirection farEnd = MediaDirectionOf(remoteAudio);
    if (farEnd == EMediaLineDirection::ReceiveOnly) {
        const int32_t result = AcceptHoldByFarEnd(saved);
        if (result != 0)
            return result;
    } else if (farEnd == EMediaLineDirection::SendReceive || farEnd == EMediaLineDirection::SendOnly) {
        m_heldByFarEnd = false;
    }
    // While our own hold is pending, these directions complete it. The return comes before the
    // activation below, which would otherwise turn Holding into Active.
    if (GetStateId() == CSessionState::Holding &&
        (farEnd == EMediaLineDirection::SendOnly || farEnd == EMediaLineDirection::SendReceive ||
         farEnd == EMediaLineDirection::Inactive)) {
        CompleteLocalHold();
        return 0;
    }
    // An Idle audio line leaves the call state alone. UpdateAnsweredMedia then touches the streams
    // only if the call was already Active.
    if (farEnd != EMediaLineDirection::Idle)
        ActivateAnsweredCall();

    CBaseMediaConnection* video = GetVideoConnection();
    const CBaseMediaConnection* remoteVideo = event.GetVideoConnection();
    if ((negotiated & kVideoValid) != 0 && video && remoteVideo) {
        RestoreRemoteAddress(*video, saved);
        if (const CBaseMediaConnection* audio = GetAudioConnection())
            ProcessVideoAnswerState(video, remoteVideo, audio->state);
    }

    finished = false;
    // With a hold requested during ringing the streams are not updated here, and finished is false
    // so that the caller carries on.
    if (!m_holdRequestedWhileRinging)
        finished = !UpdateAnsweredMedia(entryState, saved);
    return 0;
}

// Marks the call as held by the far end and narrows the local audio direction. saved supplies the
// remote address for the audio connection. Returns 0, or 500 after telling the observer when the
// connection or the address is absent; m_heldByFarEnd is then unchanged.
int32_t CCallSession::AcceptHoldByFarEnd(const Utils::CMediaSession& saved)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: ProcessRemoteMediaChangeEvent: Local user is put on hold by the far-end.",
                          m_sessionId);
    ISessionObserver* observer = m_generateEvents ? m_observer : nullptr;
    CBaseMediaConnection* audio = GetAudioConnection();
    if (!audio) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: ProcessRemoteMediaChangeEvent: No Audio Connection Present", m_sessionId);
        if (observer)
            observer->SessionFailed(this, 500, false);
        return 500;
    }
    if (!RestoreRemoteAddress(*audio, saved)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: ProcessRemoteMediaChangeEvent: No Remote Address Found ", m_sessionId);
        if (observer)
            observer->SessionFailed(this, 500, false);
        return 500;
    }
    m_heldByFarEnd = true;
    // With a hold on both sides neither end sends, so a call in Held or Holding goes to inactive.
    // A call that is Active, for example, goes to receive only.
    const bool heldHere = GetStateId() == CSessionState::Held || GetStateId() == CSessionState::Holding;
    audio->SetMediaDirection(heldHere ? Utils::MEDIA_DIRECTION_INACTIVE : Utils::MEDIA_DIRECTION_RECEIVE_ONLY, false);
    return 0;
}

void CCallSession::CompleteLocalHold()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: ProcessRemoteConnectionEvent(): Far-end accepted hold request.", m_sessionId);
    SetState(CSessionState::Held);
    if (m_generateEvents && m_observer)
        m_observer->SessionHeld(this);
    // The video connection itself stays, but with no formats left in either direction.
    if (CBaseMediaConnection* video = GetVideoConnection()) {
        video->txCapabilities.RemoveAllFormats();
        video->rxCapabilities.RemoveAllFormats();
    }
}

// Moves an answered call to Active, except one in Held, which an answer must not resume. The
// observer hears SessionResumed while the state is still Unholding, and the state is read again
// after that callback.
void CCallSession::ActivateAnsweredCall()
{
    if (GetStateId() == CSessionState::Unholding) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessRemoteConnectionEvent(). Call resumes.",
                              m_sessionId);
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: 200 OK is received in response to re-INVITE that was previously sent to "
                              L"resume the call.",
                              m_sessionId);
        if (m_generateEvents && m_observer)
            m_observer->SessionResumed(this);
    }
    if (GetStateId() != CSessionState::Held)
        SetState(CSessionState::Active);
}

// Brings the running streams from saved to m_mediaSession. Returns true when the update worked or
// none was due, and false only when the media manager reported an error, which has by then gone to
// the observer.
bool CCallSession::UpdateAnsweredMedia(int32_t entryState, Utils::CMediaSession& saved)
{
    // Both states matter. A resume enters as Unholding and is Active by now, so it passes; a call
    // that entered as Held, or has not reached Active, is left as it is.
    const bool updatableEntry = entryState == CSessionState::Ringing || entryState == CSessionState::Unholding ||
                                entryState == CSessionState::Active || entryState == CSessionState::Joining ||
                                entryState == CSessionState::Starting || entryState == CSessionState::Inactive;
    if (!updatableEntry || GetStateId() != CSessionState::Active)
        return true;
    const bool resuming = entryState == CSessionState::Unholding;
    if (resuming) {
        if (CBaseMediaConnection* audio = GetAudioConnection())
            audio->state.SetTxState(Utils::MEDIA_STATE_ACTIVE, false);
    }
    // A negative mediaSessionId means no media resource to update, but a hold by the far end goes
    // through regardless.
    if ((m_mediaSession.mediaSessionId >= 0 || m_heldByFarEnd) && m_mediaManager) {
        // The hold ended the media (keeping its resources): a resume starts
        // it again even when nothing else of it changed.
        m_mediaSession.mediaRestart = resuming;
        const int32_t error =
            m_mediaManager->UpdateMediaSession(&saved, &m_mediaSession, MediaFlagsForType(m_mediaType));
        // The restart request holds for this one update, so it is cleared before the error check
        // and does not survive a failure either.
        m_mediaSession.mediaRestart = false;
        if (error != 0) {
            if (m_generateEvents && m_observer)
                m_observer->SessionFailed(this, error, false);
            return false;
        }
    }
    return true;
}

// ----- the ACK -----

int32_t CCallSession::ProcessRemoteAckEvent(const Msg::CSignalRemoteConnectAckEvent& event)
{
    // An ACK carries SDP when the answer to our offer comes in it. Without SDP only the ringback
    // tone and a waiting request are dealt with.
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::ProcessRemoteAckEvent(). State= %ls.",
                          m_sessionId, GetState().GetStateName().GetString());
    if (m_playingRingback)
        StopRingbackTone();
    CBaseMediaConnection* audio = GetAudioConnection();
    if (!audio) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: ProcessRemoteAckEvent: Could not process SDP body. err=%d", m_sessionId,
                               502);
        return 502;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: CCallSession::ProcessRemoteAckEvent(). Current Audio media direction= %ls. "
                          L"Current call state= %ls.",
                          m_sessionId, MediaDirectionName(audio), GetState().GetStateName().GetString());
    // Taken before the negotiation below changes m_mediaSession, as the old side of the stream
    // update.
    Utils::CMediaSession saved;
    saved = m_mediaSession;

    // The flag is cleared first and the request dropped after sending, so one ACK triggers one
    // retry. This stands before the SDP check so that an ACK without a body also releases the
    // request.
    if (m_resendCachedRequestOnAck) {
        m_resendCachedRequestOnAck = false;
        if (m_cachedRequest) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CCallSession::ProcessRemoteAckEvent: re-try the cached request.");
            GetMessageManager()->SendMessage(m_cachedRequest.get(), 0);
            m_cachedRequest.reset();
        }
    }

    // Normal when the offer and answer were already exchanged in the INVITE and its 200 OK.
    if (event.GetConnections().GetCount() == 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: CCallSession::ProcessRemoteAckEvent(): ACK message has no Audio SDP body, it "
                              L"is acceptable",
                              m_sessionId);
        return 0;
    }
    const int32_t negotiated = ProcessRemoteMediaInformation(event.GetConnections(), event, kRemoteAnswer);
    if ((negotiated & kAudioNegotiated) == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: CCallSession::ProcessRemoteAckEvent: Could not process SDP body.",
                               m_sessionId);
        return 502;
    }
    // The linked call's far end now gets this call's media directly.
    if (m_linkedSession) {
        m_linkedSession->SetMediaForShuffle(this);
        m_linkedSession->MediaAccept();
    }
    const CBaseMediaConnection* remoteAudio = event.GetAudioConnection();
    if (!remoteAudio) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessRemoteAckEvent(): No Remote Audio Info",
                              m_sessionId);
        return 0;
    }

    ISessionObserver* observer = m_generateEvents ? m_observer : nullptr;
    const EMediaLineDirection farEnd = MediaDirectionOf(remoteAudio);
    // Unlike in ProcessAnswerMedia, SendReceive does not complete a pending hold here.
    if (GetStateId() == CSessionState::Holding &&
        (farEnd == EMediaLineDirection::SendOnly || farEnd == EMediaLineDirection::Inactive)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: CCallSession::ProcessRemoteAckEvent(): Far-end accepted hold request.",
                              m_sessionId);
        SetState(CSessionState::Held);
        if (observer)
            observer->SessionHeld(this);
        return 0;
    }
    if (farEnd == EMediaLineDirection::SendReceive && GetStateId() == CSessionState::Active) {
        if (GetAudioConnection() && m_mediaManager) {
            if ((negotiated & kVideoValid) != 0)
                ProcessVideoAnswerState(GetVideoConnection(), event.GetVideoConnection(), GetAudioConnection()->state);
            // Keeps the flag from before the negotiation, so the update sees the streams as
            // established or not just as they were.
            m_mediaSession.established = saved.established;
            const int32_t error =
                m_mediaManager->UpdateMediaSession(&saved, &m_mediaSession, MediaFlagsForType(m_mediaType));
            if (error != 0) {
                Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                       L"CALL[%d]: CCallSession::ProcessRemoteAckEvent(). There is no match between "
                                       L"local and far-end codec capabilities.",
                                       m_sessionId);
                if (observer)
                    observer->SessionFailed(this, error, false);
                return error;
            }
        } else {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"CALL[%d]: CCallSession::ProcessRemoteAckEvent(): No existing audio connection.",
                                   m_sessionId);
        }
        // Undoes a mute set for a hold by the far end, for audio only. Clearing the mark keeps the
        // next ACK from unmuting again.
        if (m_mediaManager && m_mediaManager->GetFarEndHoldMute()) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CALL[%d]:ProcessRemoteAckEvent: Far end changes its SDP from sendonly to "
                                  L"sendreceive, need to unMute.",
                                  m_sessionId);
            m_mediaManager->Unmute(m_mediaSession.mediaSessionId, kFlagAudio);
            m_mediaManager->SetFarEndHoldMute(false);
        }
        if (observer)
            observer->SessionUpdated(this, true, false);
        return 0;
    }
    // Reached by the remaining combinations of direction and state, such as Inactive in an Active
    // call. They count as handled: the new description is kept, but this function updates no
    // streams.
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: CCallSession::ProcessRemoteAckEvent(): Audio Connection not in the correct "
                          L"direction",
                          m_sessionId);
    return 0;
}

} // namespace Control
