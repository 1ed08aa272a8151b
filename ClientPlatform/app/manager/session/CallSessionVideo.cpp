// The call session's media beyond one negotiated audio stream: the wideband
// audio formats, the video line (its user start mode, the user's start, stop
// and mute requests, lines the far end adds, the local video direction after
// the far end's answers and offers, the idle report) and the far end's
// media-control requests for a video key frame.
#include "manager/session/CallSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "core/xml/Markup.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/MediaLine.h"
#include "media/AudioFormat.h"
#include "media/MediaManager.h"
#include "message/CallEventMessages.h"

#include <memory>

namespace Control {

namespace {

using Utils::CBaseMediaConnection;

constexpr int32_t kCodecG722 = 6;
// 9 is the static RTP payload type of G.722.
constexpr int32_t kG722PayloadType = 9;
// RTP gives G.722 a clock of 8000 although the codec samples at 16000 Hz. The rate must stay 8000
// to match what other endpoints expect.
constexpr int32_t kG722ClockRate = 8000;
// Counted in ticks of the 8000 clock: 160 / 8000 gives packets of 20 ms.
constexpr int32_t kG722PacketSamples = 160;
// Any other value of the setting counts as auto start off.
constexpr int32_t kVideoAutoStartOn = 1;
// The video adaptor's kind when asking the media manager for its mute.
constexpr int32_t kVideoAdaptorKind = Media::MEDIA_FLAG_VIDEO;
// videoidleReason: the user wants no video, or the video stopped otherwise.
constexpr int32_t kVideoIdleByUser = 0;
constexpr int32_t kVideoIdleOther = 1;

Config::CConfigurationManager* VideoSettings()
{
    return Config::CConfigurationManager::GetInstance();
}

// Both states of a line to the direction of the code (forced: the video
// rules decide the direction whatever the line's state was).
void SetVideoDirection(CBaseMediaConnection& line, EMediaLineDirection direction)
{
    // Idle is written to the two states directly; the other directions go through their direction
    // code.
    if (direction == EMediaLineDirection::Idle) {
        line.state.SetTxState(Utils::MEDIA_STATE_IDLE, true);
        line.state.SetRxState(Utils::MEDIA_STATE_IDLE, true);
        return;
    }
    line.SetMediaDirection(MediaDirectionCode(direction), true);
}

// A video line the call no longer uses: no formats, no bit rate, no
// stream.
void DisableMediaLine(CBaseMediaConnection& line)
{
    // Unlike DeclineMediaLine, this empties the formats and leaves the local port alone.
    line.txCapabilities.RemoveAllFormats();
    line.rxCapabilities.RemoveAllFormats();
    line.bandwidth = -1;
    SetVideoDirection(line, EMediaLineDirection::Idle);
}

// A line the far end offered that this side answers without a stream:
// its local port is 0.
void DeclineMediaLine(CBaseMediaConnection& line)
{
    // In SDP a port of 0 refuses the media line while keeping its place in the answer. The formats
    // stay on the line.
    line.localAddress.SetPort(0);
    line.bandwidth = -1;
    SetVideoDirection(line, EMediaLineDirection::Idle);
}

// Idle and Inactive are treated alike here: in neither does video flow in either direction.
// Callers that need to tell them apart compare the direction themselves.
bool IsStoppedDirection(EMediaLineDirection direction)
{
    return direction == EMediaLineDirection::Idle || direction == EMediaLineDirection::Inactive;
}

// With an audio line that does not both send and receive, the video
// follows it.
void FollowHeldAudio(CBaseMediaConnection& local, EMediaLineDirection remote, EMediaLineDirection audio,
                     const Utils::CMediaState& audioDirection)
{
    // The callers come here when the audio is not SendReceive. In all cases but SendOnly the video
    // simply copies the audio state, for example Inactive for Inactive.
    if (audio != EMediaLineDirection::SendOnly) {
        local.state = audioDirection;
        return;
    }
    // With the audio at SendOnly, a far end that has stopped its video decides the direction.
    // Otherwise an established video line becomes SendOnly like the audio, and a line that is not
    // established keeps its state.
    if (remote == EMediaLineDirection::Inactive || remote == EMediaLineDirection::Idle)
        SetVideoDirection(local, remote);
    else if (local.IsEstablished())
        local.state = audioDirection;
}

} // namespace

// ----- wideband audio formats -----

bool CCallSession::SetAudioWideBandCapabilities(bool enable)
{
    // Nothing is done when the flag already has the wanted value, so a change of the codec
    // settings alone is not picked up by calling this again with the same argument.
    if (enable == m_widebandAudioEnabled)
        return true;
    CBaseMediaConnection* audio = GetAudioConnection();
    // m_widebandAudioEnabled is not changed on this path, so a later call with the same argument
    // tries again once there is an audio line.
    if (!audio) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: CCallSession::SetAudioWideBandCapabilities no Audio Connections Exists.",
                               m_sessionId);
        return false;
    }
    // The formats this side offers to receive.
    Utils::CMediaCapabilities& formats = audio->rxCapabilities;
    auto remove = [&formats](int32_t codecId) { formats.RemoveFormatAt(formats.FindFormat(codecId, -1)); };
    Config::CConfigurationManager* configuration = VideoSettings();
    // Switching off drops both wideband formats whatever the configuration says. Switching on lets
    // the configuration decide for each format separately.
    if (!enable) {
        remove(kCodecG722);
        remove(Utils::ENGINE_CODEC_AMR_WB);
    } else {
        // The defaults differ: without a setting G.722 is offered, while the AMR wideband format
        // below is not. A format that is disabled is also removed, in case it was on the list
        // before.
        if (configuration->GetIntValue(Config::Param::EnableG722, 1) == 0) {
            remove(kCodecG722);
        } else if (formats.FindFormat(kCodecG722, -1) < 0) {
            // Added only after the search found no such format, so the list does not get it twice.
            const Utils::CAudioFormat g722(kG722PayloadType, kCodecG722, kG722ClockRate, 0, kG722PacketSamples, 1);
            formats.AddFormat(&g722);
        }
        if (configuration->GetIntValue(Config::Param::EnableG722dot2, 0) != 0) {
            if (formats.FindFormat(Utils::ENGINE_CODEC_AMR_WB, -1) < 0) {
                const Utils::CAMRWBFormat amrWideband;
                formats.AddFormat(&amrWideband);
            }
        } else {
            remove(Utils::ENGINE_CODEC_AMR_WB);
        }
    }
    m_widebandAudioEnabled = enable;
    // Runs after the format list and the flag have been updated, so the reservation works with the
    // new formats.
    ReserveMedia();
    return true;
}

// ----- the video line's start mode -----

bool CCallSession::IsVideoAdaptorMuted() const
{
    // Without a media manager the adaptor counts as not muted.
    return m_mediaManager && m_mediaManager->IsAdaptorMuted(kVideoAdaptorKind);
}

// Works out the user start mode of the video line and applies it to the line's direction. Media
// type 1 means audio only, 2 audio and video, and other values leave the choice to the auto start
// setting. The result can lower the earlier choice but not raise it: type 2 on a line set to muted
// stays muted. Returns true in every case, also when there is no video line.
bool CCallSession::ApplyVideoMediaState(int32_t mediaType)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ApplyVideoMediaState(): Session Media Type: %d .", m_sessionId,
                 mediaType);
    CBaseMediaConnection* video = GetVideoConnection();
    if (!video) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: ApplyVideoMediaState(): Preparing Audio Only Call as no VideoConnection present.",
                     m_sessionId);
        return true;
    }
    const int32_t current = video->userMediaState;
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ApplyVideoMediaState(): \t Current User start mode : %d.",
                 m_sessionId, current);
    const int32_t autoStart = VideoSettings()->GetIntValue(Config::Param::VideoAutoStart, kVideoAutoStartOn);
    const bool autoStartOn = autoStart == kVideoAutoStartOn;
    log->LogInfo(Utils::LOG_CAT_SESSION,
                 L"CALL[%d]: ApplyVideoMediaState(): \t Auto Start Setting from Configuration : %d.", m_sessionId,
                 autoStartOn ? 1 : 2);

    // Media type 2 keeps this starting value; the other branches replace it or choose by the
    // setting.
    int32_t mode = Utils::USER_MEDIA_ON;
    if (mediaType == 1) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: ApplyVideoMediaState(): Preparing Audio Only Call - Disabling Video.", m_sessionId);
        mode = Utils::USER_MEDIA_STOPPED;
    } else if (mediaType == 2) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ApplyVideoMediaState(): Preparing Audio Video Call.",
                     m_sessionId);
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: ApplyVideoMediaState(): \t - Setting Video SendReceive, Auto State= true.",
                     m_sessionId);
    } else {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: ApplyVideoMediaState(): Preparing Call of Unspecified media type.", m_sessionId);
        // Without auto start the video line is set up but does not send until the user asks for
        // it.
        mode = autoStartOn ? Utils::USER_MEDIA_ON : Utils::USER_MEDIA_MUTED;
    }
    // The user's earlier choice holds: no video stays off, a muted start
    // stays muted unless the call now wants less.
    if (current == Utils::USER_MEDIA_STOPPED)
        mode = Utils::USER_MEDIA_STOPPED;
    else if (current == Utils::USER_MEDIA_MUTED && mode == Utils::USER_MEDIA_ON)
        mode = Utils::USER_MEDIA_MUTED;
    // A muted adaptor counts only while auto start is off. With auto start on, the mode stays as
    // worked out above, and a stopped line is not turned into a muted one.
    if (IsVideoAdaptorMuted() && !autoStartOn && mode != Utils::USER_MEDIA_STOPPED)
        mode = Utils::USER_MEDIA_MUTED;
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ApplyVideoMediaState(): \t Applying USM: %d.", m_sessionId, mode);
    video->userMediaState = mode;

    // A line that is already Idle or Inactive takes over the new mode but keeps its direction.
    if (!IsStoppedDirection(MediaDirectionOf(video))) {
        if (mode == Utils::USER_MEDIA_MUTED) {
            log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ApplyVideoMediaState(): Muting Video Stream.",
                         m_sessionId);
            // Only the sending side is muted; video from the far end can still be received.
            video->state.SetTxState(Utils::MEDIA_STATE_MUTED, true);
        } else if (mode == Utils::USER_MEDIA_STOPPED) {
            DisableMediaLine(*video);
        }
    }
    return true;
}

// ----- lines added during the call -----

bool CCallSession::AddNewMediaToSession(const CBaseMediaConnection* connection)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::AddNewMediaToSession. ", m_sessionId);
    if (!connection) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"CALL[%d]: CCallSession::AddNewMediaToSession() called to for null media.", m_sessionId);
        return false;
    }
    const int32_t kind = connection->GetMediaType();
    if (kind == Utils::MEDIA_CONNECTION_VIDEO) {
        Media::IVideoManager* videoManager = m_mediaManager ? m_mediaManager->GetVideoManager() : nullptr;
        // Nothing returns here: control goes on to the code after the kind checks, which adds the
        // line and declines it.
        if (!videoManager || !videoManager->IsVideoEnabled()) {
            log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]:Video is disabled no video resources would be added.",
                         m_sessionId);
        } else {
            // The line has to be in the media session before CreateSession, because the media
            // manager is given the session and not the line.
            m_mediaSession.AddConnection(*connection);
            const int32_t error = m_mediaManager->CreateSession(&m_mediaSession, false, kFlagVideo);
            if (error != 0) {
                log->LogError(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: CCallSession::AddNewMediaToSession() failed to CreateSession for Video%d.",
                              m_sessionId, error);
                // Takes the line out again, so that a failed set-up leaves no video line without
                // media behind it.
                m_mediaSession.RemoveConnection(Utils::MEDIA_CONNECTION_VIDEO);
                return false;
            }
            m_mediaManager->GetMediaCapabilities(&m_mediaSession, 1, kFlagVideo);
            SetMediaBandwidth(m_mediaSession);
            // The line is opened in both directions first, and ApplyVideoMediaState then reduces
            // it to what the user chose. A line that arrives as muted goes from SendReceive to a
            // muted sending side; a line marked stopped is disabled.
            GetVideoConnection()->SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, true);
            ApplyVideoMediaState(2);
            return true;
        }
    } else if (kind != Utils::MEDIA_CONNECTION_APPLICATION && kind != Utils::MEDIA_CONNECTION_CONTROL) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"CALL[%d]: CCallSession::AddNewMediaToSession() called to for an unsupported media type %d.",
                      m_sessionId, kind);
        return false;
    }
    m_mediaSession.AddConnection(*connection);
    CBaseMediaConnection* declined = m_mediaSession.GetConnection(kind, 0);
    DeclineMediaLine(*declined);
    // A declined video line stays without video whatever the far end offers.
    if (kind == Utils::MEDIA_CONNECTION_VIDEO)
        declined->userMediaState = Utils::USER_MEDIA_STOPPED;
    return true;
}

// ----- the user's media requests -----

bool CCallSession::ProcessMediaAction(int32_t action, int32_t flags)
{
    if ((flags & kFlagBoth) == 0)
        return false;
    switch (action) {
    case kActionStartVideo:
        return (flags & kFlagVideo) != 0 && ProcessStartMediaAction();
    case kActionStopVideo:
        return (flags & kFlagVideo) != 0 && ProcessStopMediaAction();
    case kActionMute:
        return ProcessMuteMediaAction(true, flags);
    case kActionUnmute:
        return ProcessMuteMediaAction(false, flags);
    default:
        return false;
    }
}

// Replaces the video line with a fresh one and offers it to the far end. The order matters: the
// old line is copied and its mode is read before it is removed, and the start mode is set before
// AddNewMediaToSession applies it.
bool CCallSession::ProcessStartMediaAction()
{
    const CBaseMediaConnection* previous = GetVideoConnection();
    if (previous && previous->IsEstablished()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: CCallSession::ProcessStartMediaAction - Called on a session with video "
                              L"already active - Ignoring request",
                              m_sessionId);
        return true;
    }
    // The new line starts from the old one, which it replaces.
    std::unique_ptr<CBaseMediaConnection> fresh(previous ? previous->Clone() : new Utils::CVideoConnection);
    // A muted start comes from the user's earlier choice or from the muted adaptor.
    const bool startMuted = (previous && previous->userMediaState == Utils::USER_MEDIA_MUTED) || IsVideoAdaptorMuted();
    // This also lifts an earlier stop: if the copied line kept USER_MEDIA_STOPPED,
    // ApplyVideoMediaState would hold on to it and disable the new line at once.
    fresh->userMediaState = startMuted ? Utils::USER_MEDIA_MUTED : Utils::USER_MEDIA_ON;
    m_mediaSession.RemoveConnection(Utils::MEDIA_CONNECTION_VIDEO);
    if (!AddNewMediaToSession(fresh.get()))
        return false;
    CBaseMediaConnection* video = GetVideoConnection();
    video->state.SetTxState(startMuted ? Utils::MEDIA_STATE_MUTED : Utils::MEDIA_STATE_ACTIVE, true);
    video->state.SetRxState(Utils::MEDIA_STATE_ACTIVE, true);
    return RenegotiateMedia(kFlagVideo, false, 0, 0);
}

// Ends the local video and then offers the call without it. The mode is set to stopped so that a
// later ApplyVideoMediaState does not bring the video back.
bool CCallSession::ProcessStopMediaAction()
{
    CBaseMediaConnection* video = GetVideoConnection();
    if (!(video && video->IsEstablished())) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: CCallSession::ProcessStopMediaAction - Called on a session with video "
                              L"already stopped - Ignoring request",
                              m_sessionId);
        // The user's wish is kept even though no stream is running, because a later offer from the
        // far end is answered according to this mode.
        if (video)
            video->userMediaState = Utils::USER_MEDIA_STOPPED;
        return true;
    }
    // The line goes Idle before the new offer is made, so the offer describes the stopped video.
    SetVideoDirection(*video, EMediaLineDirection::Idle);
    video->userMediaState = Utils::USER_MEDIA_STOPPED;
    // If the media manager cannot end the video, no new offer is sent. Without a media manager
    // this step is left out and the offer still goes out.
    if (m_mediaManager && m_mediaManager->EndSession(&m_mediaSession, false, 0, kFlagVideo) != 0)
        return false;
    return RenegotiateMedia(kFlagVideo, false, 0, 0);
}

// Mutes or unmutes the local media first, then tells the far end if video is affected. Audio alone
// never leads to a new offer.
bool CCallSession::ProcessMuteMediaAction(bool mute, int32_t flags)
{
    if (!m_mediaManager)
        return false;
    const int32_t result = mute ? m_mediaManager->MuteSession(&m_mediaSession, flags)
                                : m_mediaManager->UnMuteSession(&m_mediaSession, flags);
    CBaseMediaConnection* video = GetVideoConnection();
    if ((flags & kFlagVideo) == 0 || !video)
        return result == 0;
    // The far end learns of the video mute through a new offer; the video
    // from the far end keeps coming.
    const int32_t transmit = mute ? Utils::MEDIA_STATE_MUTED : Utils::MEDIA_STATE_ACTIVE;
    // The sending side already has the wanted state, so there is nothing new to offer.
    if (video->state.txState == transmit)
        return result == 0;
    video->userMediaState = mute ? Utils::USER_MEDIA_MUTED : Utils::USER_MEDIA_ON;
    video->state.SetTxState(transmit, true);
    video->state.SetRxState(Utils::MEDIA_STATE_ACTIVE, true);
    // The offer is made even when the media manager reported an error. The request succeeds when
    // both steps did.
    const bool offered = RenegotiateMedia(kFlagVideo, mute, 0, 0);
    return result == 0 && offered;
}

// ----- the video direction from the far end's offers and answers -----

void CCallSession::ProcessNewCallMediaState(const Utils::CArray<CBaseMediaConnection*>& connections, int32_t flags)
{
    CBaseMediaConnection* own = GetVideoConnection();
    const CBaseMediaConnection* offered = FirstConnectionOfKind(connections, Utils::MEDIA_CONNECTION_VIDEO);
    if ((flags & kFlagVideo) == 0 || !own || !offered)
        return;
    const EMediaLineDirection offer = MediaDirectionOf(offered);
    // An Idle line of this side is not reopened by an offer, and a SendReceive offer sets no
    // limit.
    if (MediaDirectionOf(own) == EMediaLineDirection::Idle || offer == EMediaLineDirection::SendReceive)
        return;
    // The offered direction is taken over unchanged, not mirrored: SendOnly gives SendOnly here.
    if (offer == EMediaLineDirection::Idle || offer == EMediaLineDirection::Inactive ||
        offer == EMediaLineDirection::SendOnly || offer == EMediaLineDirection::ReceiveOnly)
        SetVideoDirection(*own, offer);
}

// Tells the rest of the application that video has stopped. Must be called after the line has its
// new direction, since it reports nothing while that direction still carries video.
void CCallSession::ReportVideoIdle(const CBaseMediaConnection& localVideo, bool exempt)
{
    if (!IsStoppedDirection(MediaDirectionOf(&localVideo)))
        return;
    // Both sides merely paused while the user starts muted: nothing stopped.
    if (exempt && localVideo.userMediaState == Utils::USER_MEDIA_MUTED)
        return;
    Msg::CVideoSignalingIdleEvent idle;
    idle.connectionId = m_mediaSession.callSessionId;
    // The reason depends on the user mode: a line the user stopped gives 0, and a line that went
    // Inactive while the mode is on gives 1.
    idle.videoidleReason = localVideo.userMediaState == Utils::USER_MEDIA_STOPPED ? kVideoIdleByUser : kVideoIdleOther;
    GetMessageManager()->SendMessage(&idle, 0);
}

// Settles the local video direction after the far end's answer. Held audio comes first, then
// muting on this side, then the direction the far end answered with. A local line that was already
// stopped is not reopened by an answer while the audio runs both ways.
void CCallSession::ProcessVideoAnswerState(CBaseMediaConnection* localVideo, const CBaseMediaConnection* remoteVideo,
                                           const Utils::CMediaState& audioDirection)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::ProcessVideoAnswerState(): ", m_sessionId);
    if (!localVideo)
        return;
    const EMediaLineDirection audio = MediaDirectionOf(audioDirection);
    const EMediaLineDirection remote = MediaDirectionOf(remoteVideo);
    // Read before the line is changed, so the checks further down still compare with the direction
    // this side had before the answer.
    const EMediaLineDirection local = MediaDirectionOf(localVideo);
    Media::IMediaManager* media = m_mediaManager;
    if (audio != EMediaLineDirection::SendReceive) {
        FollowHeldAudio(*localVideo, remote, audio, audioDirection);
    } else if (!IsStoppedDirection(local)) {
        // The adaptor's mute and the user's own choice have the same effect: this side does not go
        // back to sending.
        const bool mutedHere = IsVideoAdaptorMuted() || localVideo->userMediaState == Utils::USER_MEDIA_MUTED;
        if (mutedHere || local == EMediaLineDirection::ReceiveOnly) {
            // The far end has paused the video, so the muted line carries nothing in either
            // direction. The media manager is told so that it treats the far end as muted.
            if (remote == EMediaLineDirection::Inactive) {
                SetVideoDirection(*localVideo, EMediaLineDirection::Inactive);
                if (media)
                    media->RemoteMuteIndication(&m_mediaSession, kFlagVideo);
            } else if (remote == EMediaLineDirection::Idle) {
                // Idle is kept apart from Inactive: the line is closed and no mute indication is
                // given.
                SetVideoDirection(*localVideo, EMediaLineDirection::Idle);
            } else {
                SetVideoDirection(*localVideo, EMediaLineDirection::ReceiveOnly);
                if (media && (local == EMediaLineDirection::ReceiveOnly || local == EMediaLineDirection::SendReceive))
                    media->RemoteUnMuteIndication(&m_mediaSession, kFlagVideo);
            }
        } else if (local == EMediaLineDirection::SendReceive) {
            // Directions are described from this side. SendOnly closes just the receiving state
            // and leaves this side sending, while Inactive, ReceiveOnly and Idle are taken over as
            // they are. A SendReceive answer needs no change.
            if (remote == EMediaLineDirection::SendOnly) {
                // The far end sends no video.
                localVideo->state.SetRxState(Utils::MEDIA_STATE_MUTED, true);
                if (media)
                    media->RemoteMuteIndication(&m_mediaSession, kFlagVideo);
            } else if (remote == EMediaLineDirection::Inactive || remote == EMediaLineDirection::ReceiveOnly ||
                       remote == EMediaLineDirection::Idle) {
                SetVideoDirection(*localVideo, remote);
            }
        }
    }
    // The local direction is read again here because the branches above may have changed it. When
    // both sides are Inactive, ReportVideoIdle stays silent for a user who chose to be muted.
    ReportVideoIdle(*localVideo, MediaDirectionOf(localVideo) == EMediaLineDirection::Inactive &&
                                     remote == EMediaLineDirection::Inactive);
}

// Counterpart of ProcessVideoAnswerState for offers. It differs in that an offer may open a line
// that is not established yet, and in that it uses the previous line to fill in a missing address
// and to notice when the far end starts sending again.
void CCallSession::ProcessVideoOfferState(CBaseMediaConnection* localVideo, const CBaseMediaConnection* remoteVideo,
                                          const CBaseMediaConnection* previousVideo,
                                          const Utils::CMediaState& audioDirection)
{
    if (!localVideo)
        return;
    // An offer without a usable remote host keeps the address known so far; otherwise the line
    // would have no destination.
    if (!HasRemoteMediaHost(*localVideo) && previousVideo)
        localVideo->remoteAddress = previousVideo->remoteAddress;

    const EMediaLineDirection audio = MediaDirectionOf(audioDirection);
    const EMediaLineDirection remote = MediaDirectionOf(remoteVideo);
    Media::IMediaManager* media = m_mediaManager;
    auto remoteMute = [this, media] {
        if (media)
            media->RemoteMuteIndication(&m_mediaSession, kFlagVideo);
    };
    const bool adaptorMuted = IsVideoAdaptorMuted();
    if (audio != EMediaLineDirection::SendReceive) {
        FollowHeldAudio(*localVideo, remote, audio, audioDirection);
    } else if (localVideo && localVideo->IsEstablished()) {
        const bool mutedHere = adaptorMuted || localVideo->userMediaState == Utils::USER_MEDIA_MUTED;
        // The line is running, so the offer changes its direction within what local muting allows.
        switch (remote) {
        case EMediaLineDirection::SendReceive:
            // While this side is muted it accepts the far end's video but does not send its own.
            SetVideoDirection(*localVideo,
                              mutedHere ? EMediaLineDirection::ReceiveOnly : EMediaLineDirection::SendReceive);
            // The indication is given on a change only. If the previous line was already
            // receiving, repeating it would tell the media manager nothing new; with no previous
            // line it is always given.
            if (media && (!previousVideo || previousVideo->state.rxState != Utils::MEDIA_STATE_ACTIVE))
                media->RemoteUnMuteIndication(&m_mediaSession, kFlagVideo);
            break;
        case EMediaLineDirection::SendOnly:
            // SendOnly means that the far end does not send. If this side is muted as well,
            // nothing flows and the line becomes Inactive.
            SetVideoDirection(*localVideo, mutedHere ? EMediaLineDirection::Inactive : EMediaLineDirection::SendOnly);
            remoteMute();
            break;
        case EMediaLineDirection::ReceiveOnly:
        case EMediaLineDirection::Inactive:
        case EMediaLineDirection::Idle:
            // These directions already keep this side from sending, so muting needs no separate
            // case.
            SetVideoDirection(*localVideo, remote);
            break;
        default:
            break;
        }
    } else {
        // The line is not established, so the user's start mode decides how far the offer may open
        // it.
        int32_t mode = localVideo->userMediaState;
        // The muted adaptor lowers just this local copy. The mode stored on the line stays on, so
        // the user's choice is not lost.
        if (adaptorMuted && mode == Utils::USER_MEDIA_ON)
            mode = Utils::USER_MEDIA_MUTED;
        const bool sendsAndReceives = mode == Utils::USER_MEDIA_ON;
        // With the mode on, a SendReceive offer opens the video both ways; with the mode muted it
        // becomes ReceiveOnly. A stopped line keeps its direction.
        if (remote == EMediaLineDirection::SendReceive && mode != Utils::USER_MEDIA_STOPPED) {
            SetVideoDirection(*localVideo,
                              sendsAndReceives ? EMediaLineDirection::SendReceive : EMediaLineDirection::ReceiveOnly);
        } else if (remote == EMediaLineDirection::SendOnly && mode != Utils::USER_MEDIA_STOPPED) {
            // With the mode on this side sends alone and the far end is marked as muted. With the
            // mode muted neither side sends, so the line is Inactive.
            SetVideoDirection(*localVideo,
                              sendsAndReceives ? EMediaLineDirection::SendOnly : EMediaLineDirection::Inactive);
            if (sendsAndReceives)
                remoteMute();
        } else if (remote == EMediaLineDirection::ReceiveOnly) {
            SetVideoDirection(*localVideo,
                              sendsAndReceives ? EMediaLineDirection::ReceiveOnly : EMediaLineDirection::Inactive);
            if (sendsAndReceives)
                remoteMute();
        }
    }
    // A user who starts muted and gets a SendOnly offer ends up Inactive without a report. If the
    // adaptor was muted but the user mode is on, the same offer is reported with reason 1.
    ReportVideoIdle(*localVideo, MediaDirectionOf(localVideo) == EMediaLineDirection::Inactive &&
                                     remote == EMediaLineDirection::SendOnly);
}

// ----- media control (RFC 5168) -----

bool CCallSession::ProcessMediaControlUpdate(const Utils::CStringW& body)
{
    Utils::CLogger* log = Utils::Log();
    XML::CMarkup document;
    if (document.SetDoc(body) && document.FindElem(L"media_control")) {
        document.IntoElem();
        if (document.FindElem(L"vc_primitive")) {
            document.IntoElem();
            // A stream_id beside to_encoder names the stream; there is one.
            if (document.FindElem(L"to_encoder") && document.IntoElem() && document.FindElem(L"picture_fast_update")) {
                Media::IVideoManager* videoManager = m_mediaManager ? m_mediaManager->GetVideoManager() : nullptr;
                if (!videoManager) {
                    log->LogError(Utils::LOG_CAT_SESSION,
                                  L"SendVideoKeyFrame: Error when attempting to Perform a Video Fast Update - No "
                                  L"Video Manager Available");
                    return false;
                }
                // The call carries no video, so there is no key frame to send. The request still
                // counts as handled.
                if (m_mediaType != kMediaVideo && m_mediaOverride == kMediaNone)
                    return true;
                if (videoManager->SendVideoKeyFrame(&m_mediaSession) != 0) {
                    log->LogError(Utils::LOG_CAT_SESSION,
                                  L"SendVideoKeyFrame: Error when attempting to Perform a Video Fast Update");
                    return false;
                }
                return true;
            }
        } else {
            // Starts the search again from the first child of media_control, because FindElem
            // looks forward from the current position.
            document.ResetMainPos();
            if (document.FindElem(L"general_error")) {
                log->LogError(Utils::LOG_CAT_SESSION,
                              L"ProcessMediaControlUpdate: Media Control General Error Received from the Remote end: "
                              L"%ls.",
                              document.GetElemData().GetString());
                // An error reported by the far end is a valid message: it is logged and needs no
                // further action.
                return true;
            }
            log->LogError(Utils::LOG_CAT_SESSION,
                          L"ProcessMediaControlUpdate: No more elemsts(vc_primitive) in xml message.");
            return false;
        }
    }
    // Reached when the body does not parse, when its root is not media_control, or when
    // vc_primitive does not contain a picture_fast_update request inside to_encoder.
    log->LogError(Utils::LOG_CAT_SESSION, L"ProcessMediaControlUpdate: Media Control Processing Failure.");
    return false;
}

} // namespace Control
