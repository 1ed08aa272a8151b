// The media side of a call session: reserving, preparing, starting and
// ending the media streams, the answers to re-INVITEs, UPDATEs, offers in a
// 200 OK and offerless re-INVITEs, and the one retry with plain RTP after an
// SRTP offer is refused. The far end's SDP is merged in
// CallSessionRemoteMedia.cpp; the media of the far end's answers is in
// CallSessionAnswerMedia.cpp.
#include "manager/session/CallSession.h"
#include "manager/session/MediaLine.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/BaseMessage.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/SessionObserver.h"
#include "manager/signal/ISignalInterface.h"
#include "media/AudioFormat.h"
#include "media/MediaManager.h"
#include "message/SignalSessionEvents.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace Control {

namespace {

// The connection's SRTP offer made current: the SIP side writes an offer's
// keys and capability negotiation from the transmit set, while the media
// manager puts the station's configurations into the receive set.
void MakeSecurityCurrent(Utils::CBaseMediaConnection& connection)
{
    const Utils::CMediaCapabilities& offered = connection.rxCapabilities;
    Utils::CMediaCapabilities& current = connection.txCapabilities;
    // The current set is emptied first because this runs on each preparation of the media; without
    // it, configurations of an earlier offer would pile up beside the new ones.
    current.RemoveAllCapabilityCfgs();
    for (unsigned i = 0; i < offered.GetCapabilityCfgCount(); ++i)
        current.AddCapabilityCfg(*offered.GetCapabilityCfgAt(static_cast<int>(i)));
    current.SetSRTPEnabled(offered.IsSRTPEnabled());
    current.SetCapabilityNegotiation(offered.IsCapabilityNegotiation());
}

using Utils::CBaseMediaConnection;

constexpr int32_t kMediaTransportTLS = 2;
constexpr int32_t kMediaTelecommuterLoginMode = 3;
// The session budget of a call without a video connection; SetMediaBandwidth uses it in place of
// the configured maximum.
constexpr int32_t kMediaDefaultSessionMaxBitRate = 64;
constexpr int32_t kMediaNotAcceptableHere = 488;

// The payload type of the DTMF event format of a set; -1 when it has none.
int32_t DtmfPayloadOf(const Utils::CMediaCapabilities& capabilities)
{
    const int index = capabilities.FindFormat(Utils::ENGINE_CODEC_DTMF, -1);
    return index < 0 ? -1 : capabilities.GetFormatAt(index)->payloadType;
}

Config::CConfigurationManager* MediaSettings()
{
    return Config::CConfigurationManager::GetInstance();
}

} // namespace

bool CCallSession::InTelecommuterLogin()
{
    // The setting is read on each call, so a changed login mode takes effect at once. The default
    // of 1 differs from the telecommuter value 3, so an absent setting means a normal login.
    return MediaSettings()->GetIntValue(Config::Param::LoginMode, 1) == kMediaTelecommuterLoginMode;
}

bool CCallSession::IsSignalingOnTls() const
{
    // Without a signal interface the answer is false, and PrepareInitialMediaCaps then offers no
    // SRTP.
    return m_signalInterface && m_signalInterface->GetTransportType() == kMediaTransportTLS;
}

// ----- reserving, preparing and bandwidth -----

int32_t CCallSession::ReserveMedia()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ReserveMedia().", m_sessionId);
    // A result of 1 means there is no audio or video line to reserve for. A session id of 0 or
    // more marks resources already held, so calling this again is harmless: it returns 0 and
    // creates nothing. A negative id leads on to CreateSession.
    if (!GetAudioConnection() && !GetVideoConnection())
        return 1;
    if (m_mediaSession.mediaSessionId >= 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: ReserveMedia(). VoIP resource (id= %d) has been previously reserved. "
                              L"Re-using it.",
                              m_sessionId, m_mediaSession.mediaSessionId);
        return 0;
    }
    // The override replaces the call's media type for this reservation; m_mediaType itself keeps
    // its value.
    int32_t mediaType = m_mediaType;
    if (m_mediaOverride != kMediaNone) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: ReserveMedia(): Media override in effect. Override value= %d.", m_sessionId,
                              m_mediaOverride);
        mediaType = m_mediaOverride;
    }
    if (!m_mediaManager || m_mediaManager->CreateSession(&m_mediaSession, m_sessionType == kIncomingCall,
                                                         MediaFlagsForType(mediaType)) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: Unable to reserve VoIP resources.", m_sessionId);
        return Config::kResultVoipReserveFailed;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ReserveVoIP(): VoIP resource id= %d has been reserved.",
                          m_sessionId, m_mediaSession.mediaSessionId);
    return 0;
}

// Readies the session's lines for an offer or answer in a fixed order: take over the given lines,
// drop or set up video, reserve resources, then compute capabilities. Video must be settled first,
// because SetMediaBandwidth picks the budget by whether a video connection still exists.
void CCallSession::PrepareMediaCapabilities(const Utils::CMediaSession& information)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: PrepareMediaCapabilities: eSessionMediaOverride= %d.",
                          m_sessionId, m_mediaOverride);

    // The call's media takes the local address and the direction of each
    // line given, and a line it does not have yet.
    for (int32_t kind : {Utils::MEDIA_CONNECTION_AUDIO, Utils::MEDIA_CONNECTION_VIDEO}) {
        const CBaseMediaConnection* given = information.GetConnection(kind, 0);
        if (!given)
            continue;
        CBaseMediaConnection* own = m_mediaSession.GetConnection(kind, 0);
        if (!own) {
            m_mediaSession.AddConnection(*given);
            own = m_mediaSession.GetConnection(kind, 0);
        } else {
            // An existing line takes over just the address and direction, so what it already
            // holds, such as its capabilities, survives. A missing line is added from the given
            // one as a whole.
            own->localAddress = given->localAddress;
            own->state = given->state;
        }
        own->callFlag = true;
    }
    if (CBaseMediaConnection* audio = GetAudioConnection())
        audio->userMediaState = Utils::USER_MEDIA_ON;
    else
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: No Audio Connection info Present.", m_sessionId);
    if (!GetVideoConnection())
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: No Video Connection info Present.", m_sessionId);
    const CBaseMediaConnection* givenVideo = information.GetConnection(Utils::MEDIA_CONNECTION_VIDEO, 0);
    const bool videoWanted = givenVideo != nullptr;
    // The video line given carries the start mode the call asks for: send
    // and receive makes it an audio and video call, any other unspecified.
    const int32_t videoCallType = givenVideo && givenVideo->userMediaState == Utils::USER_MEDIA_ON ? 2 : 0;

    // The mode is handed through PrepareInitialMediaCaps to the media manager: 1 for a call placed
    // from here, 0 for an incoming one.
    int32_t capabilityMode = 1;
    if (m_sessionType == kIncomingCall) {
        // The answer offers the capabilities of the incoming offer.
        capabilityMode = 0;
        if (!videoWanted)
            m_mediaSession.RemoveConnection(Utils::MEDIA_CONNECTION_VIDEO);
        else if (m_mediaOverride != kMediaNone)
            ApplyVideoMediaState(videoCallType);
    } else {
        Media::IVideoManager* videoManager = m_mediaManager ? m_mediaManager->GetVideoManager() : nullptr;
        // An outgoing call keeps video if three things hold: a video manager exists, video is
        // enabled in it, and the caller passed a video line. Failing one of them, the line is
        // removed and the call goes on with audio.
        if (!videoManager || !videoManager->IsVideoEnabled() || !videoWanted) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CALL[%d]: PrepareMediaCapabilities: Video is not enabled. Remove video "
                                  L"capabilities before answering the call.",
                                  m_sessionId);
            m_mediaSession.RemoveConnection(Utils::MEDIA_CONNECTION_VIDEO);
        } else {
            ApplyVideoMediaState(videoCallType);
        }
    }

    ReserveMedia();
    PrepareInitialMediaCaps(true, capabilityMode, false, false);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: End of PrepareMediaCapabilities(): Media capabilities:",
                           m_sessionId);
    for (unsigned i = 0; i < m_mediaSession.GetConnectionCount(); ++i)
        m_mediaSession.GetConnectionAt(static_cast<int>(i))->Log();
}

// Decides on SRTP, sets the bandwidth, has the media manager fill in the capabilities, and then
// makes the security settings current. Both offers and answers pass through here; RetryWithRtp
// passes allowSecure as false to rule SRTP out.
void CCallSession::PrepareInitialMediaCaps(bool allowSecure, int32_t capabilityMode, bool keepShuffleA,
                                           bool keepShuffleB)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: PrepareInitialMediaCaps().", m_sessionId);
    Config::CConfigurationManager* configuration = MediaSettings();
    // SRTP needs the caller's consent, the setting and TLS signaling together, since the media
    // keys travel in the SDP and would be readable on an unencrypted signaling path. An incoming
    // plain RTP offer, where unencrypted media is allowed, turns the value back to false.
    bool offerSrtp = allowSecure && configuration->IsSrtpRequested() && IsSignalingOnTls();
    // Where plain RTP is acceptable too, an incoming call is answered in
    // SRTP only when its offer was.
    if (offerSrtp && configuration->IsUnencryptedMediaAllowed() && m_sessionType == kIncomingCall)
        offerSrtp = m_offerHadSAVP;
    if (CBaseMediaConnection* audio = GetAudioConnection())
        audio->EnableSRTP(offerSrtp);
    if (CBaseMediaConnection* video = GetVideoConnection())
        video->EnableSRTP(offerSrtp);

    SetMediaBandwidth(m_mediaSession);
    if (m_mediaManager)
        m_mediaManager->GetMediaCapabilities(&m_mediaSession, capabilityMode, kFlagBoth);
    // This has to follow GetMediaCapabilities, which fills the receive set that is copied here.
    // Done earlier, it would put the previous offer's keys into the new one.
    if (CBaseMediaConnection* audio = GetAudioConnection())
        MakeSecurityCurrent(*audio);
    // A linked session's media replaces this call's own unless both keep flags are set; one flag
    // alone does not prevent it.
    if (m_linkedSession && !(keepShuffleA && keepShuffleB))
        SetMediaForShuffle(m_linkedSession);
}

void CCallSession::SetMediaBandwidth(Utils::CMediaSession& mediaSession)
{
    Config::CConfigurationManager* configuration = MediaSettings();
    const CBaseMediaConnection* video = mediaSession.GetConnection(Utils::MEDIA_CONNECTION_VIDEO, 0);

    // With video, the smaller of the configured maximum and the video line's own limit counts: 512
    // configured and 384 on the line give 384. Without video the budget is 64, whatever is
    // configured.
    const int32_t sessionMax =
        video ? std::min(configuration->GetSessionMaxBitRate(), video->bandwidth) : kMediaDefaultSessionMaxBitRate;
    // The session splits the budget; negative values read as the defaults.
    mediaSession.SetBandwidth(sessionMax, configuration->GetIntValue(Config::Param::MediaMaxBitRateAudio, 64),
                              configuration->GetIntValue(Config::Param::MediaMaxBitRateVideo, 0));
}

// Lowers the session's, audio's and video's limits to what both ends allow, and returns a bit for
// each kind the session has a connection for. Audio is served first and video gets what remains. A
// negative figure means that no limit was stated.
int32_t CCallSession::ProcessRemoteBandwidthInformation(int32_t sessionMaxBitRate,
                                                        const Utils::CArray<CBaseMediaConnection*>& remoteMedia)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::ProcessRemoteBandwidthInformation. ",
                          m_sessionId);
    // The session limit can go down here but not up: a far end that states 1000 against our 384
    // leaves 384.
    if (sessionMaxBitRate >= 0 && sessionMaxBitRate < m_mediaSession.bandwidth)
        m_mediaSession.bandwidth = sessionMaxBitRate;
    const int32_t sessionMax = m_mediaSession.bandwidth;

    // A limit of one kind: ours, lowered to the far end's when it states a
    // smaller one, and never above the session's.
    auto limitOf = [&](const CBaseMediaConnection* own, int32_t kind) {
        // With our limit at 384, a far end stating 256 gives 256, and one stating -1 leaves 384.
        // If neither side states a limit, the value stays negative and the session maximum is
        // used.
        int32_t limit = own->bandwidth;
        const CBaseMediaConnection* remote = FirstConnectionOfKind(remoteMedia, kind);
        if (remote && remote->bandwidth >= 0 && (limit < 0 || remote->bandwidth < limit))
            limit = remote->bandwidth;
        return limit < 0 || limit > sessionMax ? sessionMax : limit;
    };

    CBaseMediaConnection* audio = GetAudioConnection();
    CBaseMediaConnection* video = GetVideoConnection();
    const int32_t audioMax = audio ? limitOf(audio, Utils::MEDIA_CONNECTION_AUDIO) : 0;
    int32_t videoMax = video ? limitOf(video, Utils::MEDIA_CONNECTION_VIDEO) : 0;
    // With a session maximum of 384, audio at 64 and video at 384, the sum of 448 is too much and
    // video drops to 320. The lower bound of 0 covers audio that takes the whole budget, so video
    // does not turn negative.
    if (sessionMax < audioMax + videoMax) {
        const int32_t scaled = std::max(sessionMax - audioMax, 0);
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Call[%d]: CCallSession::ProcessRemoteBandwidthInformation: Scaling Video Media Max Bit "
                              L"Rate to bring all media bit rates under the session maximum. Scaling Video Max Bit "
                              L"Rate From:%d To:%d ",
                              m_sessionId, videoMax, scaled);
        videoMax = scaled;
    }

    int32_t present = 0;
    if (audio) {
        audio->bandwidth = audioMax;
        present |= kAudioNegotiated;
    }
    if (video) {
        video->bandwidth = videoMax;
        present |= kVideoValid;
    }
    return present;
}

// ----- starting and ending media, tones -----

int32_t CCallSession::StartMedia()
{
    // The telecommuter case returns 0, so callers see success although no stream is started on
    // this session.
    if (InTelecommuterLogin())
        return 0;
    const CBaseMediaConnection* audio = GetAudioConnection();
    const Utils::CMediaFormat* sent = audio ? audio->txCapabilities.GetFormatAt(0) : nullptr;
    // The first transmit format is the codec that is sent, so it must exist, and at least one
    // receive format with it. These checks also protect the log call below, which reads both sets.
    if (!sent || audio->rxCapabilities.GetFormatCount() == 0 || !m_mediaManager) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"Call[%d]: StartMedia: Invalid VoIP information.", m_sessionId);
        return 1;
    }
    // The frame rate belongs to audio formats alone; a format of another class is logged with 0.
    // The cast serves the log and has no part in starting the media.
    const auto* audioFormat = dynamic_cast<const Utils::CAudioFormat*>(sent);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: StartMedia(): VoIP resource id= %d, codec= %ls, frame rate= %d, DTMF payload "
                          L"(transmit= %d, receive= %d).",
                          m_sessionId, m_mediaSession.mediaSessionId, sent->codecName.GetString(),
                          audioFormat ? audioFormat->frameRate : 0, DtmfPayloadOf(audio->txCapabilities),
                          DtmfPayloadOf(audio->rxCapabilities));
    return m_mediaManager->StartSession(&m_mediaSession, kFlagBoth);
}

// Ends the streams and either keeps or gives up the reservation. With no session id there is
// nothing to end and the result is 0. An audio override narrows the flags to audio; otherwise they
// follow the call's media type.
int32_t CCallSession::EndMedia(bool retainLocalResources)
{
    if (m_mediaSession.mediaSessionId < 0)
        return 0;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: EndMedia(bRetainLocalResources= %d): Current MEDIA resource id= %d", m_sessionId,
                          retainLocalResources ? 1 : 0, m_mediaSession.mediaSessionId);
    const int32_t flags = m_mediaOverride == kMediaAudio ? kFlagAudio : MediaFlagsForType(m_mediaType);
    const int32_t result =
        m_mediaManager ? m_mediaManager->EndSession(&m_mediaSession, retainLocalResources, 0, flags) : 0;
    // The id is cleared even if EndSession reported an error. ReserveMedia takes a negative id as
    // the sign to create a new session, while a retained id makes it re-use the old one.
    if (!retainLocalResources)
        m_mediaSession.mediaSessionId = -1;
    return result;
}

int32_t CCallSession::SetLocalConference(int32_t conferenceId)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: SetLocalConference(conference id= %d).", m_sessionId,
                          conferenceId);
    // The conference id is stored before the media manager is asked to act on the session, since
    // it reads the session passed to it. Without a manager the id is still kept and 0 is returned.
    m_mediaSession.localConference = conferenceId;
    return m_mediaManager ? m_mediaManager->UpdateLocalConference(&m_mediaSession) : 0;
}

void CCallSession::EndTone(int32_t value)
{
    if (m_toneId < 0)
        return;
    if (m_mediaManager)
        m_mediaManager->StopPlay(m_toneId, kFlagAudio, value);
    // Clearing the id makes a second call do nothing, so a tone is not stopped twice and an id is
    // not used after its tone has ended.
    m_toneId = -1;
}

void CCallSession::StopRingbackTone()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: StopRingbackTone .------", m_sessionId);
    // Tone ids start at 0; after the stop the session holds no tone.
    EndTone(0);
    m_playingRingback = false;
    m_coverageTonePlaying = false;
}

// ----- re-INVITE, offer in 200 OK, offerless re-INVITE -----

int32_t CCallSession::ProcessRemoteMediaChangeEvent(const Msg::CSignalRemoteMediaChangeEvent& event)
{
    // Answers a re-INVITE in steps that build on each other: merge the SDP, set the direction and
    // call state, update the streams, send the answer, and then learn who the far end is. A
    // non-zero result ends the sequence where it arises, so the far end's identity is not taken
    // from an offer that failed.
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessRemoteMediaChangeEvent(). State= %ls.",
                          m_sessionId, GetState().GetStateName().GetString());
    if (m_playingRingback)
        StopRingbackTone();
    if (!event.GetAudioConnection())
        return RefuseMediaChange(L"CALL[%d]: No media Information in the SDP.");

    CBaseMediaConnection* audio = GetAudioConnection();
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: ProcessRemoteMediaChangeEvent(). Current Audio media direction= %ls. Current "
                          L"call state= %ls.",
                          m_sessionId, MediaDirectionName(audio), GetState().GetStateName().GetString());
    // The copy must be made before the offer is merged, because merging changes m_mediaSession.
    // Later steps need the former state to restore a remote address, compare video and update the
    // running streams.
    Utils::CMediaSession saved;
    saved = m_mediaSession;
    SetMediaBandwidth(m_mediaSession);

    const int32_t negotiated = ProcessRemoteMediaInformation(event.GetConnections(), event, kRemoteOfferInDialog);
    if ((negotiated & kAudioNegotiated) == 0)
        return RefuseMediaChange(L"CALL[%d]: Unable to update new audio SDP information.");
    // Directions are named from this end: ReceiveOnly means that the far end just sends, which is
    // a hold by the far end. Reading the names as the far end's own would swap hold and hold
    // acceptance throughout these handlers.
    const EMediaLineDirection farEnd = MediaDirectionOf(event.GetAudioConnection());
    if (farEnd == EMediaLineDirection::Idle || farEnd == EMediaLineDirection::Other)
        return RefuseMediaChange(L"CALL[%d]: No Remote Media State in the SDP.");
    // The pointer is fetched again because the merge works on the session's connections, and the
    // one read before it may no longer be current.
    audio = GetAudioConnection();
    if (!audio)
        return RefuseMediaChange(L"CALL[%d]: No media Information in the SDP.");

    // A null observer stands for "events are off", so the later tests need just the one pointer.
    ISessionObserver* observer = m_generateEvents ? m_observer : nullptr;
    const bool hasAlertInfo = event.alertInfoParams.GetCount() > 0;
    if (hasAlertInfo && GetStateId() == CSessionState::Held)
        PlayHoldRecall(event);
    // This comes before the streams are updated because it can move the call from Unholding to
    // Active, and UpdateMediaForOfferedDirection chooses its action by the state it finds
    // afterwards.
    int32_t result = ApplyOfferedDirection(farEnd, *audio, saved, hasAlertInfo);
    if (result != 0)
        return result;
    if ((negotiated & kVideoValid) != 0 && GetVideoConnection())
        ProcessVideoOfferState(GetVideoConnection(), event.GetVideoConnection(),
                               saved.GetConnection(Utils::MEDIA_CONNECTION_VIDEO, 0), audio->state);

    bool mediaUpdated = false;
    result = UpdateMediaForOfferedDirection(farEnd, saved, mediaUpdated);
    if (result != 0)
        return result;
    if (!AcceptChangedMedia())
        return 500;
    // Set after the answer has been accepted by the signal interface; an offer that failed leaves
    // the flag as it was.
    m_resendCachedRequestOnAck = true;

    bool isFocus = false;
    const bool identityChanged = UpdateRemotePartyFromOffer(event, isFocus);
    // A ringing call reports neither event, although its media and identity have been updated. In
    // other states a media update is announced before the change of identity.
    if (observer && GetStateId() != CSessionState::Ringing) {
        if (mediaUpdated)
            observer->SessionEstablished(this);
        if (identityChanged)
            observer->SessionUpdated(this, true, false);
    }
    // The m_remotePartyIsFocus test makes this a one-time step per call, since
    // NoteIncomingConference sets that flag. The feature setting counts as on when it is absent.
    if (isFocus && !m_remotePartyIsFocus && !IsInConference() &&
        MediaSettings()->GetIntValue(Config::Param::EnableZTLII, 1) == 1)
        NoteIncomingConference(event);
    LogSessionInfo();
    return 0;
}

// The common way out for an unusable offer: log, answer 488, tell the observer, and return 502 so
// the caller stops. The text is used as a format string and must contain exactly one %d, for the
// session id.
int32_t CCallSession::RefuseMediaChange(const wchar_t* text)
{
    Utils::Log()->LogError(Utils::LOG_CAT_SESSION, text, m_sessionId);
    Deny(kMediaNotAcceptableHere, L"Not Acceptable Here");
    if (m_generateEvents && m_observer)
        m_observer->SessionFailed(this, 0, false);
    return 502;
}

void CCallSession::PlayHoldRecall(const Msg::CSignalRemoteMediaChangeEvent& event)
{
    // A hold recall: the server rings the held call back.
    if (m_mediaManager)
        m_toneId = m_mediaManager->PlayAlert(GetRingType(event.alertInfoParams), false, kFlagAudio);
    SetProperty(L"hold-recall", L"on");
    if (m_generateEvents && m_observer)
        m_observer->SessionUpdated(this, true, false);
}

// Turns the far end's direction into ours, and into hold flags and states. A non-zero result means
// the offer has already been denied. SendOnly matches no branch and leaves direction and state
// alone; Idle and Other are refused by the caller beforehand.
int32_t CCallSession::ApplyOfferedDirection(EMediaLineDirection farEnd, CBaseMediaConnection& audio,
                                            const Utils::CMediaSession& saved, bool hasAlertInfo)
{
    // Read once before the state can change below; a call that is still on its way to being held
    // counts as held.
    const bool heldHere = GetStateId() == CSessionState::Held || GetStateId() == CSessionState::Holding;
    if (farEnd == EMediaLineDirection::ReceiveOnly) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: ProcessRemoteMediaChangeEvent: Local user is put on hold by the far-end.",
                              m_sessionId);
        if (!RestoreRemoteAddress(audio, saved)) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: Unable to Find remote RTP address.",
                                   m_sessionId);
            Deny(kMediaNotAcceptableHere, L"Not Acceptable Here");
            return 500;
        }
        m_heldByFarEnd = true;
        // When both ends hold, no audio may flow in either direction, so the line becomes
        // inactive. With a hold by the far end alone we go on listening, for example to music on
        // hold.
        audio.SetMediaDirection(heldHere ? Utils::MEDIA_DIRECTION_INACTIVE : Utils::MEDIA_DIRECTION_RECEIVE_ONLY,
                                false);
    } else if (farEnd == EMediaLineDirection::SendReceive) {
        ApplyOfferedSendReceive(audio, heldHere, hasAlertInfo);
    } else if (farEnd == EMediaLineDirection::Inactive) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessRemoteMediaChangeEvent: Remote is inactive.",
                              m_sessionId);
        RestoreRemoteAddress(audio, saved);
        // An inactive offer during ringing is not a hold, as the call has not been answered yet;
        // marking it would make the next send and receive offer look like a resume.
        if (GetStateId() != CSessionState::Ringing)
            m_heldByFarEnd = true;
        audio.SetMediaDirection(Utils::MEDIA_DIRECTION_INACTIVE, false);
        // Our own hold request was still open. The inactive offer shows that media has stopped, so
        // the hold is completed here and the observer is told.
        if (GetStateId() == CSessionState::Holding) {
            SetState(CSessionState::Held);
            if (m_generateEvents && m_observer)
                m_observer->SessionHeld(this);
        }
    }
    return 0;
}

void CCallSession::ApplyOfferedSendReceive(CBaseMediaConnection& audio, bool heldHere, bool hasAlertInfo)
{
    // The far end's hold is handled first and ends the method. Our direction then depends on our
    // own hold: send and receive without one, send only with one, so a resume by the far end does
    // not lift a hold made here. The call state is not changed on this path.
    if (m_heldByFarEnd) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Far-end resumed the call.", m_sessionId);
        if (!heldHere) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: Call is not locally held. Send 200 OK.",
                                  m_sessionId);
            audio.SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);
        } else {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CALL[%d]: Call is also locally held. Send 200 OK with 'sendonly'.", m_sessionId);
            audio.SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_ONLY, false);
        }
        m_heldByFarEnd = false;
        return;
    }
    // Two re-INVITEs have crossed: ours to resume and this one. An offer to send and receive
    // already gives what ours asked for, so the call becomes active without waiting for the other
    // answer.
    if (GetStateId() == CSessionState::Unholding) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: Re-INVITE is received after re-INVITE to resume the call was sent. "
                              L"Send 200 OK.",
                              m_sessionId);
        audio.SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);
        SetState(CSessionState::Active);
    } else if (heldHere) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: re-INVITE is received while call is on hold.",
                              m_sessionId);
        // A held call normally answers send only. During a recall, recognized by alert information
        // in the Held state, the line is made inactive instead, while the alert is played locally.
        const bool recall = hasAlertInfo && GetStateId() == CSessionState::Held;
        audio.SetMediaDirection(recall ? Utils::MEDIA_DIRECTION_INACTIVE : Utils::MEDIA_DIRECTION_SEND_ONLY, false);
    } else if (GetStateId() != CSessionState::Ringing) {
        // A ringing call is left in its state, because a media change is not an answer by the
        // user.
        SetState(CSessionState::Active);
    }
}

int32_t CCallSession::UpdateMediaForOfferedDirection(EMediaLineDirection farEnd, Utils::CMediaSession& saved,
                                                     bool& mediaUpdated)
{
    // The state is read afresh, since the direction step before may have changed it. Pairs of
    // state and direction not listed below need no stream update and give 0; a held call that gets
    // a send and receive offer is one of them.
    const int32_t state = GetStateId();
    if ((state == CSessionState::Active || state == CSessionState::Ringing) &&
        farEnd == EMediaLineDirection::SendReceive)
        return UpdateMediaForFarEndSendReceive(saved, mediaUpdated);
    if (farEnd == EMediaLineDirection::ReceiveOnly &&
        (state == CSessionState::Active || state == CSessionState::Held || state == CSessionState::Holding))
        return UpdateMediaForFarEndSendOnly(saved);
    if (farEnd == EMediaLineDirection::Inactive && state == CSessionState::Active && GetVideoConnection()) {
        const EMediaLineDirection video = MediaDirectionOf(GetVideoConnection());
        if (video == EMediaLineDirection::Idle || video == EMediaLineDirection::Inactive) {
            Utils::Log()->LogInfo(
                Utils::LOG_CAT_SESSION,
                L"CALL[%d]:ProcessRemoteMediaChangeEvent: video is currently not active, let's stop it", m_sessionId);
            // Just the video stream is ended, and its local resources are retained so that it can
            // be started again when the far end resumes.
            if (m_mediaManager)
                m_mediaManager->EndSession(&m_mediaSession, true, 0, kFlagVideo);
        }
    }
    return 0;
}

// Brings the streams in line with an offer to send and receive, and lifts the mute that a hold by
// the far end had set. mediaUpdated tells the caller to report the call as established; it stays
// false when there was no audio before the offer.
int32_t CCallSession::UpdateMediaForFarEndSendReceive(Utils::CMediaSession& saved, bool& mediaUpdated)
{
    if (!saved.GetConnection(Utils::MEDIA_CONNECTION_AUDIO, 0)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: ProcessRemoteMediaChangeEvent: VoIP information is not affected by the "
                              L"received re-INVITE. Keeping the current VoIP session settings.",
                              m_sessionId);
    } else {
        int32_t error = 0;
        // A call with a linked session skips the stream update here but still counts as updated.
        // Otherwise the established mark is carried over from the saved session first, so that the
        // manager sees the merged session as the same running one.
        if (!m_linkedSession && m_mediaManager) {
            m_mediaSession.established = saved.established;
            error = m_mediaManager->UpdateMediaSession(&saved, &m_mediaSession, MediaFlagsForType(m_mediaType));
        }
        // A failed update ends the whole call: the offer is denied, the observer gets the error,
        // and End follows. A caller must not go on to accept the media after a non-zero result.
        if (error != 0) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"CALL[%d]: ProcessRemoteMediaChangeEvent: StartMedia failed.", m_sessionId);
            Deny(kMediaNotAcceptableHere, L"Not Acceptable Here");
            if (m_generateEvents && m_observer)
                m_observer->SessionFailed(this, error, false);
            End(true);
            return error;
        }
        mediaUpdated = true;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]:ProcessRemoteMediaChangeEvent: farend is send/recv, let's unmute", m_sessionId);
    // Unmuting is tied to the flag that UpdateMediaForFarEndSendOnly sets. Without that test, a
    // resume by the far end would also undo a mute the user had chosen.
    if (m_mediaManager && m_mediaManager->GetFarEndHoldMute()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]:ProcessRemoteMediaChangeEvent: local end is send/recv, let's unmute",
                              m_sessionId);
        m_mediaManager->Unmute(m_mediaSession.mediaSessionId, kFlagAudio);
        m_mediaManager->SetFarEndHoldMute(false);
    } else {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]:ProcessRemoteMediaChangeEvent: local end is recv only, don't unmute",
                              m_sessionId);
    }
    return 0;
}

// Handles a hold by the far end: update the streams, then mute audio and stop local video. A
// failed update is denied with 488 and returns 502 before muting, so a refused offer leaves the
// mute state alone.
int32_t CCallSession::UpdateMediaForFarEndSendOnly(Utils::CMediaSession& saved)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]:ProcessRemoteMediaChangeEvent: farend is sendonly, let's mute", m_sessionId);
    if (saved.GetConnection(Utils::MEDIA_CONNECTION_AUDIO, 0) && m_mediaManager &&
        m_mediaManager->UpdateMediaSession(&saved, &m_mediaSession, MediaFlagsForType(m_mediaType)) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: ProcessRemoteMediaChangeEvent: UpdateMediaSession failed.", m_sessionId);
        Deny(kMediaNotAcceptableHere, L"Not Acceptable Here");
        return 502;
    }
    if (m_mediaManager) {
        // The flag records that this mute comes from the hold, which lets the later resume tell it
        // from the user's own mute.
        m_mediaManager->SetFarEndHoldMute(true);
        m_mediaManager->Mute(m_mediaSession.mediaSessionId, kFlagAudio);
    }
    // ReceiveOnly is again seen from this end: the far end's video just sends, so ours is stopped
    // with its resources retained.
    if (MediaDirectionOf(GetVideoConnection()) == EMediaLineDirection::ReceiveOnly) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]:ProcessRemoteMediaChangeEvent: farend video is sendonly, let's stop the "
                              L"local video",
                              m_sessionId);
        if (m_mediaManager)
            m_mediaManager->EndSession(&m_mediaSession, true, 0, kFlagVideo);
    }
    return 0;
}

bool CCallSession::AcceptChangedMedia()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                           L"CALL[%d]: ProcessRemoteMediaChangeEvent: Checking bOutMediaAcceptRequired flag...",
                           m_sessionId);
    // In telecommuter mode the far end's media goes to the telecommuter
    // line; a call already running direct media is answered by the
    // telecommuter session.
    const bool telecommuter = InTelecommuterLogin();
    const bool activeDirectMedia = GetStateId() == CSessionState::Active && IsDirectMedia();
    if (telecommuter && !activeDirectMedia)
        SetMediaForShuffle(m_linkedSession);
    // Three cases result. A normal login sends the answer with this call's media; a telecommuter
    // login sends it with the linked session's media set just above; and a telecommuter call with
    // active direct media sends nothing from here and returns true.
    if (!(telecommuter && activeDirectMedia) && !MediaAccept()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: ProcessRemoteMediaChangeEvent: Unable to accept the offered media.",
                               m_sessionId);
        if (m_generateEvents && m_observer)
            m_observer->SessionFailed(this, 500, false);
        return false;
    }
    return true;
}

bool CCallSession::UpdateRemotePartyFromOffer(const Msg::CSignalRemoteMediaChangeEvent& event, bool& isFocus)
{
    // The re-INVITE may come from a new party (a transfer, a conference).
    const Utils::CStringW contactURL = ReadContactURL(event.pais, event.contacts, event.from, isFocus);
    // Both old values are taken before the two update calls overwrite the members. The name is
    // compared with its copy to detect a change; the contact is kept for the log.
    const Utils::CStringW previousContact = m_remoteContactURL;
    const Utils::CStringW previousName = m_remoteDisplayName;
    ReadRemoteDisplayName(event.pais, event.contacts, event.fromDisplayText, 0, Utils::CStringW());
    // UpdateRemoteContact must stand on the left: with the operands swapped, a changed name would
    // short-circuit the expression and the new contact would not be stored.
    bool identityChanged = UpdateRemoteContact(contactURL) || previousName != m_remoteDisplayName;
    // The property is compared first, so a repeated focus flag is no change in itself. Losing the
    // flag also clears the conference id, which would otherwise still point to the conference the
    // call has left.
    if (isFocus && !HasProperty(L"isfocus")) {
        SetProperty(L"isfocus", L"on");
        identityChanged = true;
    } else if (!isFocus && HasProperty(L"isfocus")) {
        RemoveProperty(L"isfocus");
        ClearConferenceId();
        identityChanged = true;
    }
    if (UpdateCallData(event.collectedDigits, event.zuopData, event.usertouser, event.userToUserInformation))
        identityChanged = true;
    if (isFocus && !IsInConference() && !contactURL.IsEmpty())
        m_mediaSession.conference = true;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: ProcessRemoteMediaChangeEvent: Current remote contact URL= %ls, new remote "
                          L"contact URL= %ls, current remote display name= %ls, new remote display name= %ls.",
                          m_sessionId, previousContact.GetString(), m_remoteContactURL.GetString(),
                          previousName.GetString(), m_remoteDisplayName.GetString());
    return identityChanged;
}

void CCallSession::NoteIncomingConference(const Msg::CSignalRemoteMediaChangeEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: ProcessRemoteMediaChangeEvent: Incoming conference call indication.",
                          m_sessionId);
    // Of a list separated by commas the first address is taken. If that gives nothing, the whole
    // text is used, and if this is empty too, user and host of the remote contact are joined, such
    // as 4711 and a host name into one address.
    Utils::CStringW conferenceURI = event.conferenceUri.SubstringBefore(L",");
    if (conferenceURI.IsEmpty())
        conferenceURI = event.conferenceUri;
    if (conferenceURI.IsEmpty()) {
        const Utils::CURI contact(m_remoteContactURL);
        conferenceURI = contact.GetUser() + L"@" + contact.GetHostNoParams();
    }
    // This flag is what lasts beyond the method, and it keeps the caller from entering here again
    // for the same call.
    m_remotePartyIsFocus = true;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessRemoteMediaChangeEvent: Conference URI= %ls.",
                          m_sessionId, conferenceURI.GetString());
}

int32_t CCallSession::ProcessRemoteMediaOfferEvent(const Msg::CSignalRemoteMediaOfferEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: ProcessRemoteMediaOfferEvent(). Session id= %d. State= %ls.", m_sessionId,
                          event.lineNumber, GetState().GetStateName().GetString());
    // The merge runs before the checks below and must report audio as negotiated. A failure
    // returns 502 without a denial, as this SDP arrives in a 200 OK and not in a request that
    // could be refused.
    if ((ProcessRemoteMediaInformation(event.GetConnections(), event, kRemoteOfferInDialog) & kAudioNegotiated) == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: ProcessRemoteMediaOfferEvent(). Non-audio media information received. "
                               L"Ignored.",
                               m_sessionId);
        return 502;
    }
    if (event.contacts.GetCount() > 0)
        m_remoteContactURL = event.contacts.GetAt(0)->url;
    const CBaseMediaConnection* remoteAudio = event.GetAudioConnection();
    if (!remoteAudio) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: ProcessRemoteMediaOfferEvent(). No line with m=Audio in SDP. ", m_sessionId);
        return 502;
    }

    ISessionObserver* observer = m_generateEvents ? m_observer : nullptr;
    const EMediaLineDirection farEnd = MediaDirectionOf(remoteAudio);
    // Seen from this end, SendOnly or Inactive means that the far end agrees to be held. If the
    // call has become active in the meantime, the acceptance is out of date; moving to Held would
    // put a running call on hold.
    if (farEnd == EMediaLineDirection::SendOnly || farEnd == EMediaLineDirection::Inactive) {
        if (GetStateId() == CSessionState::Active) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"ProcessRemoteMediaOfferEvent(). Far-end's acceptance of a previous hold request is "
                                  L"received while in active state. Not reporting this information to the application "
                                  L"layer.");
        } else {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CALL[%d]: ProcessRemoteMediaOfferEvent(). Far-end accepted hold request.",
                                  m_sessionId);
            SetState(CSessionState::Held);
            if (observer)
                observer->SessionHeld(this);
        }
    } else if (farEnd == EMediaLineDirection::SendReceive) {
        // The resume is reported just for a call that was waiting for it, while the state still
        // reads Unholding. A send and receive answer in another state sets Active without that
        // event.
        if (GetStateId() == CSessionState::Unholding) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessRemoteMediaOfferEvent(). Call resumes.",
                                  m_sessionId);
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CALL[%d]: 200 OK is received in response to re-INVITE that was previously sent to "
                                  L"resume the call.",
                                  m_sessionId);
            if (observer)
                observer->SessionResumed(this);
        }
        SetState(CSessionState::Active);
    }
    return 0;
}

int32_t CCallSession::ProcessRemoteMediaQueryEvent(const Msg::CSignalRemoteMediaQueryEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessRemoteMediaQueryEvent(). From= %ls. State= %ls.",
                          m_sessionId, event.from.GetString(), GetState().GetStateName().GetString());
    // An offerless re-INVITE asks this end to make the offer. The telecommuter session does so in
    // that login mode, and 0 is also returned when there is no media manager or audio line to
    // offer with.
    if (InTelecommuterLogin()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: ProcessRemoteMediaQueryEvent(). Will be handled in telecommuter session.",
                              m_sessionId);
        return 0;
    }
    CBaseMediaConnection* audio = GetAudioConnection();
    if (!m_mediaManager || !audio)
        return 0;

    // After the retry with plain RTP, an active call fills in its capabilities directly. Going
    // through PrepareInitialMediaCaps with allowSecure true could switch SRTP on again, which the
    // far end has already refused.
    if (m_retryWithRtp && GetStateId() == CSessionState::Active) {
        SetMediaBandwidth(m_mediaSession);
        m_mediaManager->GetMediaCapabilities(&m_mediaSession, 1, kFlagBoth);
    } else {
        PrepareInitialMediaCaps(true, 1, false, false);
    }

    // Our offer resumes the media the far end held, unless we hold it too.
    const Utils::CMediaState savedDirections = audio->state;
    if (m_heldByFarEnd && MediaDirectionOf(audio) != EMediaLineDirection::SendReceive &&
        GetStateId() != CSessionState::Held)
        audio->SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);

    CBaseMediaConnection* video = GetVideoConnection();
    Media::IVideoManager* videoManager = m_mediaManager->GetVideoManager();
    if (video && videoManager && videoManager->IsVideoEnabled()) {
        const EMediaLineDirection direction = MediaDirectionOf(video);
        const bool inactive = direction == EMediaLineDirection::Inactive;
        // Idle video is looked at in every state, inactive video just when the call is not held
        // here, so that our own hold is not undone by the offer. What happens next follows the
        // user's own choice for video: on, muted or stopped.
        if (direction == EMediaLineDirection::Idle || (inactive && GetStateId() != CSessionState::Held)) {
            if (inactive)
                video->state.SetRxState(Utils::MEDIA_STATE_ACTIVE, false);
            switch (video->userMediaState) {
            case Utils::USER_MEDIA_ON:
                m_mediaManager->ResetMediaState(&m_mediaSession, kFlagVideo);
                break;
            case Utils::USER_MEDIA_MUTED:
                video->SetMediaDirection(Utils::MEDIA_DIRECTION_RECEIVE_ONLY, true);
                break;
            case Utils::USER_MEDIA_STOPPED:
                if (MediaDirectionOf(video) == EMediaLineDirection::Inactive)
                    m_mediaSession.RemoveConnection(Utils::MEDIA_CONNECTION_VIDEO);
                break;
            default:
                break;
            }
        }
    }

    ISessionObserver* observer = m_generateEvents ? m_observer : nullptr;
    if (!MediaAccept()) {
        if (observer)
            observer->SessionFailed(this, Config::kResultGeneralFailure, false);
        // After a failed accept the session lets go of its signaling line. The observer has been
        // told by then, and the saved audio direction is put back before returning 1.
        m_uaLineId = -1;
        audio->state = savedDirections;
        return 1;
    }
    m_resendCachedRequestOnAck = true;

    bool isFocus = false;
    const Utils::CStringW contactURL = ReadContactURL(event.pais, event.contacts, event.from, isFocus);
    const Utils::CStringW previousName = m_remoteDisplayName;
    ReadRemoteDisplayName(event.pais, event.contacts, event.fromDisplayText, 0, Utils::CStringW());
    bool changed = UpdateRemoteContact(contactURL) || previousName != m_remoteDisplayName;
    if (UpdateCallData(event.collectedDigits, event.zuopData, event.usertouser, event.userToUserInformation))
        changed = true;
    // A focus that names a conference code in its address: without an
    // advanced conference server the call may join that meet-me
    // conference.
    const Utils::CURI focusContact(contactURL);
    // Applies to a focus whose address has a user part, for a call that is neither in a conference
    // nor already collecting a code. A focus without a user part carries no code to join with.
    if (isFocus && focusContact.HasUser() && !focusContact.GetUser().IsEmpty() && !m_collectingConferenceCode &&
        !IsInConference()) {
        Utils::CStringW code = Utils::CURI(m_remoteContactURL).GetUriNoDisplay();
        if (code.IsEmpty())
            code = Utils::CURI(GetDestinationPAIURL()).GetUriNoDisplay();
        if (!code.IsEmpty() && MediaSettings()->GetStringValue(Config::Param::ConferenceFactoryURI, L"").IsEmpty()) {
            // Set before the observer is called, so that another query during or after that call
            // does not offer the same conference twice.
            m_collectingConferenceCode = true;
            if (m_observer)
                m_observer->SessionPromotableToConference(this, code);
        }
    }
    if (observer && changed)
        observer->SessionUpdated(this, false, false);
    return 0;
}

// ----- requests to the signal interface -----

bool CCallSession::MediaAccept()
{
    // Sends the session's current media as the answer or offer, so direction, capabilities and
    // bandwidth must be final before this call. A missing interface counts as a failure, like a
    // refusal by it.
    if (!m_signalInterface ||
        m_signalInterface->MediaAccept(m_uaLineId, m_mediaSession.bandwidth, &m_mediaSession, m_anonymousLineSet,
                                       InTelecommuterLogin() ? 1 : 0, 0) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: MediaAccept: Unable to accept media: session id= %d.", m_sessionId,
                               m_uaLineId);
        return false;
    }
    return true;
}

int32_t CCallSession::MediaQuery()
{
    if (!m_signalInterface || m_signalInterface->MediaQuery(m_uaLineId) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: MediaQuery: Unable to re-negotiate media: session id= %d.", m_sessionId,
                               m_uaLineId);
        return 1;
    }
    return 0;
}

bool CCallSession::RenegotiateMedia(int32_t mediaKind, int32_t flag, int32_t valueA, int32_t valueB)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"%s( %d, %d, %d, %d )", L"Control::CCallSession::RenegotiateMedia",
                          mediaKind, flag, valueA, valueB);
    // The interface gets a pointer to a copy, so whatever it changes there does not reach the
    // session's own media while the negotiation is open.
    Utils::CMediaSession offer;
    offer = m_mediaSession;
    if (!m_signalInterface ||
        m_signalInterface->RenegotiateMedia(m_uaLineId, mediaKind, offer.bandwidth, &offer, valueA, valueB) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: RenegotiateMedia: Unable to re-negotiate media: session id= %d.",
                               m_sessionId, m_uaLineId);
        return false;
    }
    return true;
}

// ----- SRTP and the retry with plain RTP -----

bool CCallSession::IsRtpRetryDue(int32_t responseCode)
{
    // These are the SIP answers 488 (Not Acceptable Here) and 415 (Unsupported Media Type), which
    // can mean that the far end does not take SRTP. Other failures have other causes and do not
    // justify weaker media.
    if (responseCode != 488 && responseCode != 415)
        return false;
    const CBaseMediaConnection* audio = GetAudioConnection();
    // The retry needs an SRTP audio line, an outgoing call and a setting that allows unencrypted
    // media. An offer that was plain RTP already fails the first test, so it is not repeated.
    return audio && audio->protocol == Utils::MEDIA_PROTOCOL_SRTP && m_sessionType == kOutgoingCall &&
           MediaSettings()->IsUnencryptedMediaAllowed();
}

bool CCallSession::RetryWithRtp(int32_t stateAtFailure)
{
    // The streams end but the reservation stays, so the second attempt re-uses the media session
    // id. SRTP is then switched off on both lines before the capabilities are built, because these
    // have to describe plain RTP.
    EndMedia(true);
    if (CBaseMediaConnection* audio = GetAudioConnection())
        audio->EnableSRTP(false);
    if (CBaseMediaConnection* video = GetVideoConnection())
        video->EnableSRTP(false);
    m_retryWithRtp = true;
    PrepareInitialMediaCaps(false, 1, false, false);
    // State and line id go back to their starting values before Reserve, so that the second
    // attempt does not run on the line of the refused one.
    SetState(CSessionState::Inactive);
    m_uaLineId = -1;
    Reserve();
    // True means that the observer took over the failure by returning 0. Without an observer the
    // result is false, although the session has already been reset.
    return m_observer && m_observer->SessionHandleSRTPFailure(this, stateAtFailure) == 0;
}

bool CCallSession::IsRetryRtp()
{
    // Starting from 1 makes a failed read that leaves the value alone count as negotiation being
    // on, and the method then returns false.
    int32_t sdpCapNeg = 1;
    if (MediaSettings()->GetParameter(Config::Param::SdpCapNeg, sdpCapNeg, false) != 0)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"CCallSession::IsRetryRtp: Failed to get SDP_CAPNEG!");
    return m_retryWithRtp && sdpCapNeg == 0;
}

// ----- accessors -----

CBaseMediaConnection* CCallSession::GetAudioConnection() const
{
    // The result is null when the session has no audio line, so callers test it. The pointer
    // refers to the session's own connection and should be fetched again after lines are added,
    // removed or merged.
    return m_mediaSession.GetConnection(Utils::MEDIA_CONNECTION_AUDIO, 0);
}

CBaseMediaConnection* CCallSession::GetVideoConnection() const
{
    return m_mediaSession.GetConnection(Utils::MEDIA_CONNECTION_VIDEO, 0);
}

Utils::COptional<bool> CCallSession::GetAudioSecurity() const
{
    // There are three outcomes: unset without an audio line or a protocol, true for SRTP, and
    // false for another protocol. A caller can thus tell "not known yet" from "not encrypted".
    Utils::COptional<bool> secure;
    const CBaseMediaConnection* audio = GetAudioConnection();
    if (audio && audio->protocol != Utils::MEDIA_PROTOCOL_NONE)
        secure.Set(audio->protocol == Utils::MEDIA_PROTOCOL_SRTP);
    return secure;
}

int32_t CCallSession::GetAudioCodec() const
{
    const CBaseMediaConnection* audio = GetAudioConnection();
    // The first transmit format stands for the codec in use, as in StartMedia. The result is 0
    // when there is no audio line or no format has been set.
    const Utils::CMediaFormat* format = audio ? audio->txCapabilities.GetFormatAt(0) : nullptr;
    return format ? format->codecId : 0;
}

void CCallSession::SetMediaConference(bool conference)
{
    m_mediaSession.conference = conference;
}

} // namespace Control
