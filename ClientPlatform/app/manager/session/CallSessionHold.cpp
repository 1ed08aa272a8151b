// Hold and resume of a call: the re-INVITEs, the local hold and resume of a
// preserved call, and what a refused, colliding or postponed hold or resume
// leaves behind.
#include "manager/session/CallSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/MediaLine.h"
#include "manager/session/SessionManager.h"
#include "manager/session/SessionObserver.h"
#include "manager/signal/ISignalInterface.h"
#include "media/MediaManager.h"
#include "message/CallEventMessages.h"

namespace Control {

namespace {

// Marks a held call as recalled. The code here only tests for the property and removes it, once a
// resume has got far enough to count.
const wchar_t kHoldRecallProperty[] = L"hold-recall";
// The ringback of a call whose queued hold is cancelled plays until stopped.
constexpr int32_t kHoldToneContinuous = 1;

// Sets a connection's transmit and receive states from a direction code as
// this side states it (1 send-only, 2 receive-only, 3 and 5 send-receive,
// 4 inactive).
void HoldSetDirection(Utils::CBaseMediaConnection* connection, int32_t direction, bool forced)
{
    // A call without this kind of media has no connection, so null is ignored here and callers can
    // pass the result of GetAudioConnection() or GetVideoConnection() unchecked.
    if (connection)
        connection->SetMediaDirection(direction, forced);
}

// The video of a resumed call: stopped by the user (start mode 3) it stays
// idle; otherwise it sends and receives, or only receives while the user
// has muted it.
void HoldResumeVideo(Utils::CBaseMediaConnection* video)
{
    if (!video)
        return;
    // This case returns before any direction is set, because a send-receive direction would start
    // a video the user had stopped.
    if (video->userMediaState == Utils::USER_MEDIA_STOPPED) {
        video->state.SetTxState(Utils::MEDIA_STATE_IDLE, true);
        video->state.SetRxState(Utils::MEDIA_STATE_IDLE, true);
        return;
    }
    // Either sign of a mute is enough: the user media state or the separate transmit flag. The far
    // end's video is still received in both cases.
    bool muted = video->userMediaState == Utils::USER_MEDIA_MUTED || video->txMutedByUser;
    HoldSetDirection(video, muted ? Utils::MEDIA_DIRECTION_RECEIVE_ONLY : Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);
}

// The session's manager when its owner is one (a session built on a bare
// helper has none).
CSessionManager* HoldOwningManager(const CCallSession& session)
{
    // The cast gives null both for a session without an owner and for an owner of another type, so
    // every caller has to test the result.
    return dynamic_cast<CSessionManager*>(session.GetOwner());
}

// A session manager is started exactly while its signaling manager is the
// active one; a session without a manager counts as on the active one.
bool HoldOnActiveSignalingManager(const CCallSession& session)
{
    const CSessionManager* manager = HoldOwningManager(session);
    return !manager || manager->IsStarted();
}

// Tells refusals that end the attempt from those that may be repeated. A 500 or 503 is final only
// without a positive retry time: 503 with 0 seconds gives true, 503 with 5 gives false and is left
// to QueueRequestForRetry. 403 and 491 give false because they have their own handling.
bool HoldIsFinalRefusal(int32_t code, int32_t retryAfterSeconds)
{
    switch (code) {
    case 400:
    case 405:
    case 408:
    case 415:
    case 481:
    case 488:
        return true;
    case 500:
    case 503:
        return retryAfterSeconds <= 0;
    default:
        return false;
    }
}

// Tells the rest of the system whether the call is kept only locally.
void HoldPostCallPreserved(const CCallSession& session, bool preserved)
{
    Msg::CSendCallPreservedEvent event;
    event.callPreserved = preserved;
    event.connectionId = session.GetSessionId();
    // Without a manager the event goes out with the target id it was constructed with.
    if (const CSessionManager* manager = HoldOwningManager(session))
        event.targetId = manager->GetSignalingManagerId();
    GetMessageManager()->SendMessage(&event, 0);
}

// A resumed call is no longer a recalled hold.
void HoldRemoveRecallProperty(CCallSession& session)
{
    // Leaving early here keeps the observer from getting an update for a call whose properties did
    // not change.
    if (!session.HasProperty(kHoldRecallProperty))
        return;
    session.RemoveProperty(kHoldRecallProperty);
    if (ISessionObserver* observer = session.ReportingObserver())
        observer->SessionUpdated(&session, true, false);
}

} // namespace

// Gives null when there is no observer or when this session's events are switched off, so callers
// must test it. Work the call depends on, such as glare handling and the retry and DTMF timers,
// uses m_observer directly and goes on even with events off.
ISessionObserver* CCallSession::ReportingObserver() const
{
    return m_generateEvents ? m_observer : nullptr;
}

// Media can be sent only when the far end's host and a nonzero port are both known. A true result
// also guarantees that GetAudioConnection() is not null, which Unhold relies on.
bool CCallSession::HasUsableAudio() const
{
    const Utils::CBaseMediaConnection* audio = GetAudioConnection();
    return audio && HasRemoteMediaHost(*audio) && audio->remoteAddress.GetPort() != 0;
}

// Returns 0 when the hold was sent, applied locally or not needed, and a nonzero code otherwise. A
// signalled hold only reaches Holding here; the far end's answer decides what follows, and
// refusals go through ProcessHoldFailure or QueueRequestForRetry. A preserved call reaches Held
// before the method returns.
int32_t CCallSession::Hold(bool forLocalConference, int32_t directionCode, int32_t holdReason,
                           const Utils::CStringW& requestHeaders, const Utils::CStringW& requestValue,
                           bool telecommuterSession)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Hold(): VoIP resource id= %d. Current state= %ls.", m_sessionId,
                 m_mediaSession.mediaSessionId, m_state.GetStateName().GetString());

    // These two kinds of call are ended instead of held, so a result of 0 does not prove that the
    // session still exists as a held call.
    if (m_groupPageCall || m_hotlineCall) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Hold(): GroupPage call OR HotLine call - Ending session.",
                     m_sessionId);
        End(true);
        return 0;
    }

    switch (m_state.GetState()) {
    case CSessionState::Ringing:
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: Hold request is received while the far-end is ringing. Queueing the hold request.",
                     m_sessionId);
        // The state stays Ringing and nothing is signalled. A later Unhold therefore still finds a
        // ringing call and takes UnholdWhileRinging, which clears the flag and brings back the
        // ringback or early media stopped here.
        EndTone(0);
        EndMedia(true);
        m_holdRequestedWhileRinging = true;
        if (ISessionObserver* observer = ReportingObserver())
            observer->SessionHeld(this);
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: Hold request is received while the far-end is ringing. This feature is currently "
                     L"not supported.",
                     m_sessionId);
        return 1;
    case CSessionState::Holding:
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: Hold request is received while hold operation is already in progress. Hold request "
                     L"is denied.",
                     m_sessionId);
        return 2;
    case CSessionState::Held:
        // A telecommuter session does not stop here: it runs through the whole hold again, with a
        // new request, and goes from Held back to Holding.
        if (!telecommuterSession) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"CALL[%d]: Hold request is received, but session is already held. Returning success "
                         L"immediately.",
                         m_sessionId);
            return 0;
        }
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: TC session, need to set on hold again", m_sessionId);
        break;
    case CSessionState::Transferring:
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: Hold request is received while the call is being transferred. Hold request is "
                     L"denied.",
                     m_sessionId);
        return 61;
    default:
        break;
    }

    // Digits still queued are not sent into a held call.
    CancelQueuedDTMF();
    // This copy must be taken before the directions change and the media ends. Unhold puts it back
    // for a preserved call, which gets no new answer from the far end to rebuild its media from.
    m_heldMediaSession = m_mediaSession;
    Utils::CBaseMediaConnection* audio = GetAudioConnection();
    Utils::CMediaState savedAudioState;
    if (audio) {
        // Kept so that the audio state can be put back if the request cannot be sent.
        savedAudioState = audio->state;
        HoldSetDirection(audio, directionCode, false);
    }
    Utils::CBaseMediaConnection* video = GetVideoConnection();
    // Video that is idle both ways is left alone, since setting it to send-only would make the
    // hold start it.
    if (video &&
        (video->state.txState == Utils::MEDIA_STATE_ACTIVE || video->state.rxState == Utils::MEDIA_STATE_ACTIVE))
        HoldSetDirection(video, Utils::MEDIA_DIRECTION_SEND_ONLY, false);

    // A preserved call makes no new offer, so its codec list has to survive unchanged. Otherwise
    // the capabilities are prepared for the offer, and the last argument is true only for an
    // inactive hold, direction code 4.
    if (m_callPreserved)
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: This is a preserved call Hold. Ignoring PrepareInitialMediaCaps. Do not reset the "
                     L"list of codec)",
                     m_sessionId);
    else if (IsRetryRtp())
        PrepareInitialMediaCaps(false, 1, true, false);
    else
        PrepareInitialMediaCaps(true, 1, true, directionCode == Utils::MEDIA_DIRECTION_INACTIVE);

    if (m_callPreserved) {
        // No signalling is possible for a preserved call: it is held here only.
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: This is a preserved call. Apply Local Hold", m_sessionId);
        // Both state changes happen within this call because no answer will arrive to complete the
        // hold.
        SetState(CSessionState::Holding);
        m_mediaSession.preserved = true;
        EndMedia(true);
        SetState(CSessionState::Held);
        if (!IsInConference())
            if (ISessionObserver* observer = ReportingObserver())
                observer->SessionHeld(this);
        return 0;
    }

    // Starting from 1 lets a missing signal interface leave through the same failure path as a
    // request that could not be sent.
    int32_t result = 1;
    if (!m_signalInterface)
        log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: Hold(): no signal interface.", m_sessionId);
    else if (forLocalConference)
        result = m_signalInterface->InviteToLocalConference(m_uaLineId, m_mediaSession.bandwidth, &m_mediaSession);
    else
        result = m_signalInterface->CallHold(m_uaLineId, m_mediaSession.bandwidth, &m_mediaSession, m_anonymousLineSet,
                                             holdReason, requestHeaders, requestValue);
    // The state has not changed and EndMedia has not run yet, so restoring the audio state lets
    // the conversation go on.
    if (result != 0) {
        if (audio)
            audio->state = savedAudioState;
        return result;
    }
    // Holding is entered only once the request is out. The failure handlers read this state to
    // know that it was a hold, not a resume, that was refused.
    SetState(CSessionState::Holding);
    EndMedia(true);
    return 0;
}

// Resumes the call in one of three ways: a ringing call takes back its queued hold, a preserved
// call is resumed on this side only, and any other call sends a new offer and waits in Unholding.
// Returns 0 on success, also for a call already active.
int32_t CCallSession::Unhold(bool forLocalConference, const Utils::CStringW& requestHeaders,
                             const Utils::CStringW& requestValue, bool keepCaps)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Unhold(): VoIP resource id= %d.", m_sessionId,
                 m_mediaSession.mediaSessionId);
    ClearHeldSessionReferences();

    const int32_t state = m_state.GetState();
    if (state == CSessionState::Ringing)
        return UnholdWhileRinging();
    if (state == CSessionState::Unholding) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: Unhold request is received while unhold operation is already in progress. Unhold "
                     L"request is denied.",
                     m_sessionId);
        return 2;
    }
    // A session with a linked session skips these checks and goes on from any state other than
    // Ringing and Unholding. Without one, Holding is accepted besides Held, because
    // ProcessHoldFailure resumes a call whose hold was just refused with 403 and which is still
    // Holding.
    if (!m_linkedSession) {
        if (state == CSessionState::Active) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"CALL[%d]: Unhold request is received, but session is already active. Returning success "
                         L"immediately.",
                         m_sessionId);
            return 0;
        }
        if (state != CSessionState::Held && state != CSessionState::Holding) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"CALL[%d]: Unhold request is received, but session is not held. Unhold request is denied.",
                         m_sessionId);
            return 61;
        }
    }

    if (m_callPreserved) {
        // The copy replaces the whole media session including its preserved flag, so the flag has
        // to be set after it, not before.
        m_mediaSession = m_heldMediaSession;
        m_mediaSession.preserved = true;
    }
    // Looked up only now, so that the connections belong to the media session restored above.
    Utils::CBaseMediaConnection* audio = GetAudioConnection();
    Utils::CBaseMediaConnection* video = GetVideoConnection();
    Utils::CMediaState savedAudioState;
    if (audio) {
        savedAudioState = audio->state;
        HoldSetDirection(audio, Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);
    }
    // One kind of media is enough. A call with video only passes, which is why audio is tested for
    // null in the steps below.
    if (!audio && !video) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"CALL[%d]: Unhold request is received, No Audio or Video connections are present. Unhold "
                      L"request is denied.",
                      m_sessionId);
        return 1;
    }
    HoldResumeVideo(video);

    if (m_callPreserved)
        return UnholdPreservedCall();

    // Secure media is chosen only if the connection uses SRTP and its transmit capabilities allow
    // it; otherwise the media starts as plain RTP. The choice is cleared again once the request is
    // out.
    if (audio) {
        if (audio->protocol == Utils::MEDIA_PROTOCOL_SRTP && audio->txCapabilities.IsSRTPEnabled())
            audio->SetStartInSRTP();
        else
            audio->SetStartInRTP();
    }
    // The offer names the local port the resumed media runs on: media that
    // went meanwhile (a blind transfer's REFER ends it) is reserved again
    // first, as for a call's first offer, and may get another port than the
    // last offer named.
    int32_t result = ReserveMedia();
    // Without a reserved port there is nothing valid to offer, so the resume stops before anything
    // is signalled and the call keeps its state.
    if (result != 0) {
        if (audio)
            audio->state = savedAudioState;
        return result;
    }
    // A retry with RTP turns the first and third arguments off and overrides keepCaps. With
    // keepCaps true, a normal resume passes true, 1, true, true, while a retry passes false, 1,
    // false, false.
    const bool retry = IsRetryRtp();
    PrepareInitialMediaCaps(!retry, 1, !retry, retry ? false : keepCaps);

    result = 1;
    if (!m_signalInterface)
        log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: Unhold(): no signal interface.", m_sessionId);
    else if (forLocalConference)
        result = m_signalInterface->InviteToLocalConference(m_uaLineId, m_mediaSession.bandwidth, &m_mediaSession);
    else
        result = m_signalInterface->CallUnhold(m_uaLineId, m_mediaSession.bandwidth, &m_mediaSession,
                                               m_anonymousLineSet, requestHeaders, requestValue);
    if (result != 0) {
        if (audio)
            audio->state = savedAudioState;
        return result;
    }
    // The state tested here is the one on entry. Only a call that was fully held has its transmit
    // side set active ahead of the answer, and only if the far end's address is already known.
    if (!HasUsableAudio())
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Unhold: Far-end caller VoIP address is not known yet.",
                     m_sessionId);
    else if (state == CSessionState::Held)
        audio->state.SetTxState(Utils::MEDIA_STATE_ACTIVE, false);
    // Removed only after the request went out, so a resume that failed earlier leaves the call
    // marked as recalled.
    HoldRemoveRecallProperty(*this);
    SetState(CSessionState::Unholding);
    if (audio)
        audio->ClearStartInMedia();
    return 0;
}

// Undoes what Hold did to a ringing call. Nothing was signalled for that hold, so nothing is
// signalled here, and the state stays Ringing.
int32_t CCallSession::UnholdWhileRinging()
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION,
                 L"CALL[%d]: Unhold request is received while the far-end is ringing. Cancelling the previous "
                 L"hold request.",
                 m_sessionId);
    m_holdRequestedWhileRinging = false;
    ReserveMedia();
    // Ringback made on this side is simply played again. Otherwise the caller was hearing early
    // media from the far end, which has to be started again with its directions set.
    if (m_playingRingback && m_mediaManager) {
        m_toneId = m_mediaManager->PlayTone(kToneRingback, kHoldToneContinuous, kFlagAudio);
    } else {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Unhold(): Starting early media again.", m_sessionId);
        if (StartMedia() == 0)
            log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Unhold(): Early media has been re-started.", m_sessionId);
        else
            log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: Unhold(): Early media could not be re-started.",
                          m_sessionId);
        HoldSetDirection(GetAudioConnection(), Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);
        HoldResumeVideo(GetVideoConnection());
    }
    if (ISessionObserver* observer = ReportingObserver())
        observer->SessionResumed(this);
    return 0;
}

// Expects Unhold to have restored the media session and set the directions. It passes through
// Unholding to Active in one call, as no answer is awaited.
int32_t CCallSession::UnholdPreservedCall()
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION,
                 L"CALL[%d]: This is a preserved call Unhold. Ignoring PrepareInitialMediaCaps. Do not reset the "
                 L"list of codec. Apply Local UnHold",
                 m_sessionId);
    SetState(CSessionState::Unholding);
    int32_t result = ReserveMedia();
    if (result != 0)
        return result;
    // An unknown far-end address does not stop the resume: the call becomes active without its
    // media being started.
    if (HasUsableAudio()) {
        result = StartMedia();
        if (result != 0)
            return result;
    } else {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Unhold: Far-end caller VoIP address is not known yet.",
                     m_sessionId);
    }
    HoldRemoveRecallProperty(*this);
    const bool onActiveManager = HoldOnActiveSignalingManager(*this);
    if (!IsInConference()) {
        // The observer is told while the state is still Unholding; Active is set only at the end.
        if (ISessionObserver* observer = ReportingObserver())
            observer->SessionResumed(this);
        // Preservation ends only if signalling can work again. After a hold refused with 488 the
        // flags are cleared here and the next hold is signalled. After 481 m_preservationFailed is
        // set, so the call stays preserved and the next hold is local again.
        if (onActiveManager && !m_preservationFailed) {
            m_callPreserved = false;
            m_mediaSession.preserved = false;
            m_heldMediaSession.preserved = false;
            HoldPostCallPreserved(*this, false);
        }
    } else if (onActiveManager) {
        m_mediaSession.preserved = false;
        m_heldMediaSession.preserved = false;
    }
    SetState(CSessionState::Active);
    return 0;
}

// Returns true if the refusal was dealt with here and false if the caller still has to handle it.
// A refused hold leaves the call resumed after 403 and held locally after a final refusal; a
// resume refused for good leaves it active.
bool CCallSession::ProcessHoldFailure(int32_t responseCode, int32_t retryAfterSeconds)
{
    const int32_t state = m_state.GetState();
    if (responseCode == 403 && state == CSessionState::Holding) {
        // The far end refuses the hold: the call goes on, resumed here.
        m_callPreserved = true;
        // With m_callPreserved set first, Unhold takes its local path and sends no second request
        // to a far end that has just refused one.
        Unhold(false, Utils::CStringW(), Utils::CStringW(), false);
        // The tone plays unless the parameter is set to 0, since the default is 1.
        if (Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::ErrortoneEnabled, 1) != 0)
            PlaySessionTone(kToneError);
        return true;
    }
    if (!HoldIsFinalRefusal(responseCode, retryAfterSeconds))
        return false;

    if (state == CSessionState::Holding) {
        // The hold cannot be signalled: the call stays held on this side.
        m_mediaSession.preserved = true;
        // With m_callPreserved also set, the next Unhold is done on this side without an offer.
        m_heldMediaSession.preserved = true;
        m_callPreserved = true;
        SetState(CSessionState::Held);
        // A timeout or an unknown dialog means the far end no longer answers for this call, so
        // UnholdPreservedCall must not return it to normal signalling.
        if (responseCode == 408 || responseCode == 481)
            m_preservationFailed = true;
        // The hold of a call in a conference is not announced, neither to the rest of the system
        // nor to the observer.
        if (!IsInConference()) {
            HoldPostCallPreserved(*this, true);
            if (ISessionObserver* observer = ReportingObserver())
                observer->SessionHeld(this);
        }
        return true;
    }
    if (state == CSessionState::Unholding) {
        // On a signaling manager that is not active the flags stay as they are, so a call that was
        // preserved keeps being held and resumed locally.
        if (HoldOnActiveSignalingManager(*this)) {
            m_mediaSession.preserved = false;
            m_heldMediaSession.preserved = false;
            m_callPreserved = false;
        }
        if (!IsInConference())
            if (ISessionObserver* observer = ReportingObserver())
                observer->SessionResumed(this);
        SetState(CSessionState::Active);
        return true;
    }
    return false;
}

// Handles refusals that ask for another try and returns false for all others. For example, 503
// with 5 seconds while Holding puts the call back to Active, notes PENDING_HOLD and asks for a 5
// second timer; 491 while Unholding puts it back to Held, notes PENDING_UNHOLD and goes to the
// glare handling.
bool CCallSession::QueueRequestForRetry(int32_t responseCode, int32_t retryAfterSeconds)
{
    Utils::CLogger* log = Utils::Log();
    const int32_t state = m_state.GetState();
    const Utils::CStringW stateName = m_state.GetStateName();
    // 491 means that requests from both sides crossed. Unlike a retry time, it is not taken up for
    // a call that is Held.
    const bool glare = responseCode == 491 && (state == CSessionState::Holding || state == CSessionState::Unholding ||
                                               state == CSessionState::Active);
    const bool retryAfter = (responseCode == 500 || responseCode == 503) && retryAfterSeconds > 0 &&
                            (state == CSessionState::Holding || state == CSessionState::Unholding ||
                             state == CSessionState::Active || state == CSessionState::Held);
    if (!glare && !retryAfter)
        return false;

    if (glare)
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: SIP 491 message was received while in '%ls' state. Queueing the corresponding "
                     L"request for re-send later.",
                     m_sessionId, stateName.GetString());
    else
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: SIP 503 message was received while in '%ls' state. Retry-after time is '%d' "
                     L"seconds. Queueing the corresponding request for re-send later.",
                     m_sessionId, stateName.GetString(), retryAfterSeconds);

    // Undo what the request began, and note what the manager repeats.
    int32_t pending = CSessionManager::PENDING_MEDIA;
    // The state has to leave Holding or Unholding, because Hold and Unhold deny a request with 2
    // while the same operation is in progress, and the repeated one would be denied too.
    if (state == CSessionState::Holding) {
        SetState(CSessionState::Active);
        HoldSetDirection(GetAudioConnection(), Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);
        pending = CSessionManager::PENDING_HOLD;
    } else if (state == CSessionState::Unholding) {
        // Ends the media that Unhold reserved for its offer; the repeated Unhold reserves it
        // again.
        EndMedia(true);
        SetState(CSessionState::Held);
        // The repeat has to start as a resume from Held, the state the call was just put back to.
        pending = CSessionManager::PENDING_UNHOLD;
    } else if (glare) {
        // Only a glare on an active call gets here. A retry time received while Active or Held
        // keeps PENDING_MEDIA.
        pending = CSessionManager::PENDING_RENEGOTIATE_MEDIA;
    }

    if (glare) {
        // The two kinds of retry are noted in separate members, so one does not overwrite the
        // other, and each is stored before the observer is called.
        m_glareRetryKind = pending;
        if (m_observer)
            m_observer->HandleGlare(this);
    } else {
        m_retryAfterKind = pending;
        if (m_observer)
            m_observer->CreateRetryAfterTimer(this, retryAfterSeconds);
    }
    return true;
}

// Takes effect only while a signalled hold is waiting for its answer; in any other state the id is
// silently dropped. After the local hold of a preserved call it is too late, since Hold returns
// with the state already Held.
void CCallSession::SetHeldSessionReferenceA(int32_t id)
{
    if (m_state.GetState() == CSessionState::Holding)
        m_heldSessionReferenceA = id;
}

// The same state rule applies as for the first reference.
void CCallSession::SetHeldSessionReferenceB(int32_t id)
{
    if (m_state.GetState() == CSessionState::Holding)
        m_heldSessionReferenceB = id;
}

// -1 stands for no reference. Unhold calls this before its own checks, so even a denied resume
// clears both.
void CCallSession::ClearHeldSessionReferences()
{
    m_heldSessionReferenceA = -1;
    m_heldSessionReferenceB = -1;
}

} // namespace Control
