// CVideoManager: a call's video session, its negotiation and the update of
// a running session's video.
#include "manager/media/VideoManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"
#include "manager/media/RemoteVideoAdaptor.h"
#include "manager/message/CoreMsgManager.h"
#include "media/MediaSession.h"
#include "message/MediaSessionMessages.h"

namespace Media {

namespace {

// Runs a call's video on the current adaptor and reports the outcome as activity and mute
// messages. For negotiation, GetMediaCapabilities puts the station's formats into the connection's
// receive set, and ProcessMediaCapabilities then hands the connection to the capability manager.
// The create, start, modify, stop and end operations reach the adaptor only when one is present
// and video is enabled. UpdateMediaSession compares the previous and the new session and then
// ends, starts, updates or leaves the video. The transmit set carries state between these steps:
// EndSession empties it, and an empty set in the previous session lets UpdateMediaSession start
// the video afresh.
constexpr int kSessionVideoLog = Utils::LOG_CAT_VIDEO;
// The session-count lines carry no category.
constexpr int kSessionCountLog = Utils::LOG_CAT_NONE;
// StopSession's direction that stops both directions for good.
constexpr int32_t kStopBothDirections = 3;

// A session without a video connection counts as not established, so ModifySession and StopSession
// need no null test of their own.
bool EstablishedVideo(const Utils::CMediaSession& session)
{
    const Utils::CBaseMediaConnection* video = session.GetVideoConnection();
    return video && video->IsEstablished();
}

} // namespace

// Uses the adaptor without a test, so callers must have checked HasEnabledAdaptor under the lock.
// A forced transmit outweighs the mute: when IsMuted and IsTransmitForced are both true, the
// result is false and the activity event reports the video as not muted locally.
bool CVideoManager::IsLocallyMuted(const Utils::CMediaSession& session, const Utils::CBaseMediaConnection& video)
{
    return m_pAdaptor->IsMuted(session) && !m_pAdaptor->IsTransmitForced(video);
}

// Does not ask for an established connection, unlike StartSession, so a session can be created on
// the adaptor before its video is established.
int CVideoManager::CreateSession(Utils::CMediaSession* session, bool /*incoming*/)
{
    ZH_LOCK_SCOPE(m_lock);
    int result = 1;
    // Stays -1 in the log line when the adaptor was not reached, which tells that case from a real
    // count of 0.
    int count = -1;
    if (session && HasEnabledAdaptor()) {
        result = m_pAdaptor->CreateSession(*session);
        count = m_pAdaptor->GetSessionCount();
    }
    Utils::Log()->LogDebug(kSessionCountLog, L"CVideoManager::CreateSession: Number of active sessions= %d.\n", count);
    return result;
}

int CVideoManager::StartSession(Utils::CMediaSession* session)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!session)
        return 0;
    Utils::Log()->LogDebug(kSessionVideoLog, L"CALL[%d]: CVideoManager::StartSession().\n", session->callSessionId);
    int count = -1;
    if (HasEnabledAdaptor()) {
        Utils::CBaseMediaConnection* video = session->GetVideoConnection();
        if (video && video->IsEstablished()) {
            // Only a result of 0 from the adaptor marks the engine resources as active and posts
            // the activity event; after a failed start neither happens.
            if (m_pAdaptor->StartSession(*session) == 0) {
                video->engineResourcesActive = true;
                // The two mute values have different sources: the local one is asked of the
                // adaptor, the remote one is read from the connection's receive state.
                SendVideoActivityEvent(*session, true, IsLocallyMuted(*session, *video),
                                       video->state.rxState == Utils::MEDIA_STATE_MUTED);
            }
            count = m_pAdaptor->GetSessionCount();
        }
        RequestSendVideoFrame(session->callSessionId, session->mediaSessionId);
        m_pAdaptor->SendVideoKeyFrame(*session);
    }
    Utils::Log()->LogDebug(kSessionCountLog, L"CVideoManager::StartSession: Number of active sessions= %d.\n", count);
    return 0;
}

// Passes changes on only while the video is established; a session whose video is not running is
// left alone and also gives 0.
int CVideoManager::ModifySession(Utils::CMediaSession* session)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!session)
        return 0;
    Utils::Log()->LogDebug(kSessionVideoLog, L"CALL[%d]: CVideoManager::ModifySession().\n", session->callSessionId);
    if (HasEnabledAdaptor() && EstablishedVideo(*session)) {
        m_pAdaptor->ModifySession(*session);
        m_pAdaptor->GetSessionCount();
    }
    return 0;
}

// Leaves the connection's transmit set as it is, unlike EndSession, so a stopped session keeps its
// negotiated formats.
int CVideoManager::StopSession(Utils::CMediaSession* session, int32_t direction)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!session)
        return 1;
    Utils::Log()->LogDebug(kSessionVideoLog, L"CALL[%d]: CVideoManager::StopSession().\n", session->callSessionId);
    if (!HasEnabledAdaptor() || !EstablishedVideo(*session))
        return 1;
    const int result = m_pAdaptor->StopSession(*session, direction);
    // The video is reported as inactive only after a successful stop of both directions. With any
    // other direction, or when the adaptor refuses, no event goes out, because video may still be
    // running.
    if (result == 0 && direction == kStopBothDirections)
        SendVideoActivityEvent(*session, false);
    m_pAdaptor->GetSessionCount();
    return result;
}

int CVideoManager::StopSession(int32_t /*sessionId*/, int32_t /*value*/)
{
    return 1;
}

// Works on a connection that is not established too, so a session that was created but never
// started can be ended. UpdateMediaSession passes true for retainLocalResources when the video is
// rejected, GetMediaCapabilities passes false when video is dropped.
int CVideoManager::EndSession(Utils::CMediaSession* session, bool retainLocalResources, int32_t /*retainDevices*/)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!session)
        return 0;
    Utils::Log()->LogDebug(kSessionVideoLog, L"CALL[%d]: CVideoManager::EndSession().\n", session->callSessionId);
    int count = -1;
    if (HasEnabledAdaptor()) {
        if (Utils::CBaseMediaConnection* video = session->GetVideoConnection()) {
            m_pAdaptor->EndSession(*session, retainLocalResources, false);
            // UpdateMediaSession reads an empty transmit set in the previous session as video that
            // is not running. If the formats stayed here, a later offer with the same address and
            // formats would look unchanged and the video would not be started again.
            video->txCapabilities.RemoveAllFormats();
        }
        SendVideoActivityEvent(*session, false);
        count = m_pAdaptor->GetSessionCount();
    }
    Utils::Log()->LogDebug(kSessionCountLog, L"CVideoManager::EndSession: Number of active sessions= %d.\n", count);
    return 0;
}

int CVideoManager::MuteSession(Utils::CMediaSession* session)
{
    ZH_LOCK_SCOPE(m_lock);
    // The order of the tests matters: the adaptor is asked to mute only once the session and the
    // adaptor are known to exist, and the event below is sent only when it returned 0.
    if (!session || !HasEnabledAdaptor() || m_pAdaptor->MuteSession(*session) != 0)
        return 1;
    GenerateMutedEvent(false, session->callSessionId, session->mediaSessionId);
    return 0;
}

// The counterpart of MuteSession, with the same tests and results, but it fills in the mute event
// itself: videoMuted is explicitly set to false, together with both ids of the session.
int CVideoManager::UnMuteSession(Utils::CMediaSession* session)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!session || !HasEnabledAdaptor() || m_pAdaptor->UnMuteSession(*session) != 0)
        return 1;
    Msg::CMuteStateEvent event;
    event.connectionId = session->callSessionId;
    event.sessionId = session->mediaSessionId;
    event.videoMuted.Set(false);
    GetMessageManager()->SendMessage(&event, 0);
    return 0;
}

// Also false for a null session and while video is off, so false alone does not prove that video
// is being sent.
bool CVideoManager::IsMuted(Utils::CMediaSession* session)
{
    ZH_LOCK_SCOPE(m_lock);
    return session && HasEnabledAdaptor() && m_pAdaptor->IsMuted(*session);
}

// Needs an adaptor but does not test whether video is enabled, unlike the session operations
// above. The adaptor's own result is passed back.
int32_t CVideoManager::SendVideoKeyFrame(Utils::CMediaSession* session)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!session || !m_pAdaptor)
        return 1;
    return m_pAdaptor->SendVideoKeyFrame(*session);
}

// --- negotiation ---------------------------------------------------------------

Utils::CMediaCapabilities CVideoManager::GetSupportedMediaCapabilities(const Utils::CPayloadTypeCodecMapping& mapping)
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::CMediaCapabilities set;
    if (!m_pAdaptor)
        return set;
    set = m_pAdaptor->CopySupportedMediaCapabilities();
    // Applied last, on the set about to be returned, so that payload types already agreed with the
    // far end replace the adaptor's own numbers.
    mapping.ApplyMapping(set);
    return set;
}

// Replaces whatever the caller's set held, and uses a fresh mapping because no payload types have
// been agreed yet.
void CVideoManager::GetDefaultMediaCapabilities(Utils::CMediaCapabilities& set)
{
    set = GetSupportedMediaCapabilities(Utils::CPayloadTypeCodecMapping());
}

// Video that cannot be offered does not fail the call: the connection is reset and the result is
// still 0. The caller sees the outcome in the connection, not in the return value.
int CVideoManager::GetMediaCapabilities(Utils::CMediaSession* session, int32_t /*value*/)
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::CBaseMediaConnection* video = session ? session->GetVideoConnection() : nullptr;
    if (!video)
        return 0;
    if (IsEnabled()) {
        // Must be read before the next statement overwrites the receive set, or the payload types
        // agreed earlier would be lost and a renewed offer could number the same codecs
        // differently.
        const Utils::CPayloadTypeCodecMapping mapping = video->rxCapabilities.GetPayloadMapping();
        video->rxCapabilities = GetSupportedMediaCapabilities(mapping);
        if (video->rxCapabilities.GetFormatCount() > 0)
            return 0;
        Utils::Log()->LogError(kSessionVideoLog,
                               L"CVideoManager::GetMediaCapabilities: No Video Capabilities - Disabling Video\n");
    }
    // Reached in two cases: video is disabled, or it is enabled but the adaptor supplied no
    // formats. The call to EndSession takes the lock a second time, which works only because the
    // lock is re-entrant.
    video->ResetMedia();
    EndSession(session, false, 0);
    return 0;
}

int CVideoManager::ProcessMediaCapabilities(Utils::CMediaSession* session, bool /*negotiateSRTP*/, int32_t value)
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::CBaseMediaConnection* video = session ? session->GetVideoConnection() : nullptr;
    if (!video)
        return 1;
    // Disabled video is a valid outcome of the negotiation, not an error: the connection is reset
    // and the result is 0. A missing connection or a failed negotiation gives 1.
    if (!IsEnabled()) {
        video->ResetMedia();
        return 0;
    }
    if (m_capabilityManager.ProcessMediaCapabilities(video, value) != 0)
        return 1;
    // Both directions are cleared after the capability manager has finished with the sets, as
    // video has no SDES SRTP to offer or accept.
    video->txCapabilities.SetSRTPEnabled(false);
    video->rxCapabilities.SetSRTPEnabled(false);
    return 0;
}

// Touches only the connection's direction, putting it back to send and receive; the adaptor is not
// told.
int CVideoManager::ResetMediaState(Utils::CMediaSession* session)
{
    Utils::CBaseMediaConnection* video = session ? session->GetVideoConnection() : nullptr;
    if (!video)
        return 1;
    video->SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, true);
    return 0;
}

// --- a running session's video ---------------------------------------------------

int CVideoManager::UpdateSession(Utils::CMediaSession& session)
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::Log()->LogDebug(kSessionVideoLog, L"CALL[%d]: CVideoManager::UpdateSession().\n", session.callSessionId);
    if (!HasEnabledAdaptor())
        return 1;
    Utils::CBaseMediaConnection* video = session.GetVideoConnection();
    // UpdateMediaSession gets here only with an established new connection; the test keeps the
    // rule for any other caller.
    if (!video || !video->IsEstablished()) {
        Utils::Log()->LogError(kSessionVideoLog, L"CVideoManager::UpdateSession() Failed to Update Inactive Session\n");
        return 1;
    }
    const int result = m_pAdaptor->UpdateSession(session);
    if (result != 0) {
        Utils::Log()->LogError(kSessionVideoLog, L"CVideoManager::UpdateSession() Failed to Update Session\n");
        return result;
    }
    // An update can alter the mute state, so the activity is posted again with fresh values. A
    // failed update returns before this and posts nothing.
    SendVideoActivityEvent(session, true, IsLocallyMuted(session, *video),
                           video->state.rxState == Utils::MEDIA_STATE_MUTED);
    return 0;
}

// Starts the session without stopping it first. The changed flag is set before the start, so it is
// true for the caller on this path, while the UpdateSession paths leave it false.
int CVideoManager::RestartVideo(Utils::CMediaSession& session, bool& changed)
{
    const int32_t call = session.callSessionId;
    changed = true;
    Utils::Log()->LogDebug(kSessionVideoLog,
                           L"CALL[%d]: CVideoManager::UpdateMediaSession(). Video needs to be "
                           L"re-started.\n",
                           call);
    if (StartSession(&session) == 0) {
        Utils::Log()->LogDebug(kSessionVideoLog,
                               L"CALL[%d]: CVideoManager::UpdateMediaSession() - StartSession(): Video resource id= %d "
                               L"has been (re)started.\n",
                               call, session.mediaSessionId);
        return 0;
    }
    Utils::Log()->LogError(kSessionVideoLog,
                           L"CALL[%d]: CVideoManager::UpdateMediaSession() - StartSession(): Unable "
                           L"to (re)start the Video resources.\n",
                           call);
    return Config::kResultVoipReserveFailed;
}

// The first case that fits decides and returns, so the order of the tests is part of the logic: no
// video, still stopped, rejected, not yet running, new address, new formats, new bit rate or id.
int CVideoManager::UpdateMediaSession(Utils::CMediaSession* previous, Utils::CMediaSession* session, bool& changed)
{
    ZH_LOCK_SCOPE(m_lock);
    changed = false;
    if (!previous || !session)
        return 0;
    const int32_t call = session->callSessionId;
    Utils::Log()->LogDebug(kSessionVideoLog, L"CALL[%d]: CVideoManager::UpdateMediaSession().\n", call);
    Utils::CBaseMediaConnection* oldVideo = previous->GetVideoConnection();
    Utils::CBaseMediaConnection* newVideo = session->GetVideoConnection();
    if (!oldVideo || !newVideo) {
        Utils::Log()->LogDebug(kSessionVideoLog,
                               L"CALL[%d]: CVideoManager::UpdateMediaSession(). No Video connection\n", call);
        return 0;
    }
    const bool oldEstablished = oldVideo->IsEstablished();
    const bool newEstablished = newVideo->IsEstablished();
    // Nothing ran before and nothing is to run now. The far end's formats are dropped so that this
    // session, when it later serves as the previous one, leads to a start.
    if ((!oldEstablished && !newEstablished) || (oldVideo->state.IsInactive() && newVideo->state.IsInactive())) {
        Utils::Log()->LogDebug(kSessionVideoLog,
                               L"CALL[%d]: CVideoManager::UpdateMediaSession(). Video remains "
                               L"stopped - No Update - Clearing Far End Caps\n",
                               call);
        newVideo->txCapabilities.RemoveAllFormats();
        return 0;
    }
    // Covers a new connection that is not established and a change from send-receive to inactive.
    // A one-way video that turns inactive does not match and goes on to the comparisons below.
    if (!newEstablished || (oldVideo->state.IsSendReceive() && newVideo->state.IsInactive())) {
        Utils::Log()->LogDebug(kSessionVideoLog,
                               L"CALL[%d]: CVideoManager::UpdateMediaSession(). Video Stoped due to rejected video\n",
                               call);
        EndSession(session, true, 0);
        changed = true;
        return 0;
    }
    // Has to come before the format comparison, which would otherwise see a difference from the
    // empty set and update a video that was never started.
    if (oldVideo->txCapabilities.GetFormatCount() == 0) {
        Utils::Log()->LogDebug(kSessionVideoLog,
                               L"CALL[%d]: CVideoManager::UpdateMediaSession(). Video STARTED due to "
                               L"incoming video offer\n",
                               call);
        return RestartVideo(*session, changed);
    }
    // A new far-end address needs a start, not an update. Tested before the formats, so an offer
    // that changes both leads to one restart and no separate update.
    if (!(newVideo->remoteAddress == oldVideo->remoteAddress)) {
        Utils::Log()->LogDebug(kSessionVideoLog,
                               L"CALL[%d]: CVideoManager::UpdateMediaSession(). Video needs to be re-started due to "
                               L"address change (from:%s to:%s)\n",
                               call, oldVideo->remoteAddress.ToString().GetString(),
                               newVideo->remoteAddress.ToString().GetString());
        return RestartVideo(*session, changed);
    }
    if (CVideoCapabilityManager::CapabilitiesDiffer(oldVideo->txCapabilities, newVideo->txCapabilities) ||
        CVideoCapabilityManager::CapabilitiesDiffer(oldVideo->rxCapabilities, newVideo->rxCapabilities)) {
        Utils::Log()->LogDebug(kSessionVideoLog,
                               L"CALL[%d]: CVideoManager::UpdateMediaSession(). Video Adaptor needs "
                               L"to updated due to capability changes (Rx or Tx)\n",
                               call);
        return UpdateSession(*session);
    }
    // The previous session had no call id yet. For example, going from -1 to 7 updates the adaptor
    // even at an unchanged bit rate, so that it gets the session with its valid id.
    const bool gainedId = previous->callSessionId == -1 && session->callSessionId != -1;
    if (oldVideo->bandwidth != newVideo->bandwidth || gainedId) {
        if (gainedId) {
            Utils::Log()->LogWarning(kSessionVideoLog,
                                     L"CALL[%d]: CVideoManager::UpdateMediaSession(): Updating Active Session with "
                                     L"Valid Id (Old Session Id: %d)\n",
                                     call, previous->callSessionId);
        } else {
            Utils::Log()->LogDebug(kSessionVideoLog,
                                   L"CALL[%d]: CVideoManager::UpdateMediaSession(). Video Adaptor updated due to video "
                                   L"media bit rate change (from=%d to=%d)\n",
                                   call, oldVideo->bandwidth, newVideo->bandwidth);
        }
        return UpdateSession(*session);
    }
    return 0;
}

} // namespace Media
