#include "manager/h323/h245/VideoCallInfo.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "media/BaseMediaConnection.h"
#include "media/MediaManager.h"

#include <algorithm>

namespace H245 {

namespace {

constexpr int kVciActiveCall = -1;

} // namespace

CVideoCallInfo::CVideoCallInfo() : ICallInfo(kVideo) {}

void CVideoCallInfo::initialize(Media::IMediaManager* mediaManager)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo: initialize().");
    m_media = mediaManager;
    if (!m_media || !m_media->GetVideoManager())
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"VideoCallInfo: initialize media manager or Video Manager ptr is null");
}

bool CVideoCallInfo::CreateSession()
{
    if (!m_media)
        return false;
    if (m_media->CreateSession(&mediaSession, false, Media::MEDIA_FLAG_VIDEO) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"H245: VideoCallInfo::CreateSession CreateSesion Failed");
        m_sessionCreated = false;
        return false;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"VideoCallInfo::CreateSession Successfully Created Session with SID : %d .",
                          mediaSession.mediaSessionId);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::InitializeVideoCapabilities ");
    if (Utils::CBaseMediaConnection* connection = Connection(); connection && m_media->GetVideoManager()) {
        m_media->GetMediaCapabilities(&mediaSession, 0, Media::MEDIA_FLAG_VIDEO);
        connection->txCapabilities.RemoveAllFormats();
        connection->remoteAddress.SetPort(0);
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"VideoCallInfo::InitializeVideoCapabilities Successfully Initialized VideoCaps");
    }
    m_sessionCreated = true;
    return true;
}

void CVideoCallInfo::SetTxProfile(const Utils::CMediaFormat& format)
{
    m_txProfile.reset(format.Clone());
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::SetTxProfile %ls",
                          m_txProfile->ToString().GetString());
    m_txBitRate = m_txProfile->maxBitRate;
}

bool CVideoCallInfo::SelectFormats(const Utils::CMediaCapabilities* receive, const Utils::CMediaCapabilities& farEnd,
                                   Utils::CMediaSession& scratch)
{
    if (!m_media || !m_media->GetVideoManager())
        return false;
    Utils::CBaseMediaConnection* video = scratch.GetVideoConnection();
    if (!video)
        return false;
    if (receive)
        video->rxCapabilities = *receive;
    else
        m_media->GetMediaCapabilities(&scratch, 0, Media::MEDIA_FLAG_VIDEO);
    video->txCapabilities = farEnd;
    return m_media->SelectVideoFormats(&scratch) == 0 && video->txCapabilities.GetFormatCount() > 0;
}

bool CVideoCallInfo::DetermineVideoTxCap()
{
    Utils::CBaseMediaConnection* connection = Connection();
    Utils::CMediaSession scratch(Utils::MEDIA_SELECT_VIDEO);
    if (!connection || !SelectFormats(nullptr, connection->farEndCapabilities, scratch)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: VideoCallInfo::DetermineVideoTxCap Failed to Determine Transmit Video Cap.");
        return false;
    }
    const Utils::CMediaFormat* chosen = scratch.GetVideoConnection()->txCapabilities.GetFormatAt(0);
    connection->txCapabilities.RemoveAllFormats();
    connection->txCapabilities.AddFormat(chosen);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::DetermineVideoTxCap Completed Successfully");
    SetTxProfile(*chosen);
    return true;
}

bool CVideoCallInfo::IsTxProfileSupported()
{
    const Utils::CBaseMediaConnection* connection = Connection();
    if (!connection || connection->farEndCapabilities.GetFormatCount() == 0) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::IsTxProfileSupported() No Remote caps ");
        return false;
    }
    if (!m_txProfile)
        return false;
    Utils::CMediaCapabilities profile;
    profile.AddFormat(m_txProfile.get());
    Utils::CMediaSession scratch(Utils::MEDIA_SELECT_VIDEO);
    return SelectFormats(&profile, connection->farEndCapabilities, scratch);
}

void CVideoCallInfo::AddFarEndProfile(const Utils::CMediaFormat& format)
{
    if (Utils::CBaseMediaConnection* connection = Connection())
        connection->farEndCapabilities.AddFormat(&format);
}

void CVideoCallInfo::ClearFarEndCaps()
{
    if (Utils::CBaseMediaConnection* connection = Connection())
        connection->farEndCapabilities.RemoveAllFormats();
}

unsigned CVideoCallInfo::FarEndCapsCount() const
{
    const Utils::CBaseMediaConnection* connection = Connection();
    return connection ? connection->farEndCapabilities.GetFormatCount() : 0;
}

bool CVideoCallInfo::SetRxProfile(const Utils::CMediaFormat& format)
{
    Utils::CMediaCapabilities offered;
    offered.AddFormat(&format);
    Utils::CMediaSession scratch(Utils::MEDIA_SELECT_VIDEO);
    if (!SelectFormats(nullptr, offered, scratch))
        return false;
    m_rxProfile.reset(scratch.GetVideoConnection()->txCapabilities.GetFormatAt(0)->Clone());
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::SetRxProfile %ls",
                          m_rxProfile->ToString().GetString());
    m_rxBitRate = m_rxProfile->maxBitRate;
    return true;
}

int32_t CVideoCallInfo::StoreTxBitRate(int32_t rate)
{
    m_txBitRate = rate > 0 ? rate / 10 : 0;
    if (m_txProfile)
        m_txProfile->maxBitRate = m_txBitRate;
    return m_txBitRate;
}

int32_t CVideoCallInfo::SetMaxTxBitRate(int32_t rate)
{
    const int32_t stored = StoreTxBitRate(rate);
    Utils::CBaseMediaConnection* connection = Connection();
    if (!connection)
        return stored;
    if (stored == connection->bandwidth) {
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SIGNAL,
            L"VideoCallInfo::SetMaxTxBitRate() Requsted Bit rate is same as what we are transmitting.");
        return stored;
    }
    connection->bandwidth = stored;
    if (m_txState == kActive && m_media) {
        Utils::CMediaSession previous(mediaSession);
        if (m_media->UpdateMediaSession(&previous, &mediaSession, Media::MEDIA_FLAG_VIDEO) != 0)
            Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::SetMaxTxBitRate() Failed to set Bit rate.");
    }
    return stored;
}

int32_t CVideoCallInfo::UpdateRxBitRate(bool clear)
{
    m_rxBitRate = clear || !m_rxProfile ? 0 : m_rxProfile->maxBitRate;
    return m_rxBitRate;
}

void CVideoCallInfo::SetRemoteAddresses(uint32_t rtpAddress, uint16_t rtpPort, uint32_t rtcpAddress, uint16_t rtcpPort)
{
    m_remoteRtpAddress = rtpAddress;
    if (rtpPort != 0)
        m_remoteRtpPort = rtpPort;
    if (Utils::CBaseMediaConnection* connection = Connection()) {
        connection->remoteAddress.SetIPv4(m_remoteRtpAddress);
        connection->remoteAddress.SetPort(m_remoteRtpPort);
    }
    SetRemoteRTCPAddress(rtcpAddress, rtcpPort);
}

void CVideoCallInfo::SetRemoteRTCPAddress(uint32_t rtcpAddress, uint16_t rtcpPort)
{
    m_remoteRtcpAddress = rtcpAddress;
    m_remoteRtcpPort = rtcpPort;
    if (m_remoteRtpAddress == 0)
        m_remoteRtpAddress = rtcpAddress;
}

void CVideoCallInfo::SetTxStateForced(int32_t state)
{
    m_txState = state;
    if (Utils::CBaseMediaConnection* connection = Connection())
        connection->state.SetTxState(state, true);
}

void CVideoCallInfo::SetRxStateForced(int32_t state)
{
    m_rxState = state;
    if (Utils::CBaseMediaConnection* connection = Connection())
        connection->state.SetRxState(state, true);
}

int32_t CVideoCallInfo::StartTransmit()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::StartTransmit()");
    if (m_txState == kActive) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"VideoCallInfo::StartTransmit Cannot Start Transmit - Call Already Running");
        return kActive;
    }
    Utils::CBaseMediaConnection* connection = Connection();
    const char* refusal = nullptr;
    if (!IsValid())
        refusal = "VideoCallInfo::StartTransmit Cannot Start Call - Not Valid";
    else if (m_txBitRate == 0)
        refusal = "VideoCallInfo::StartTransmit Cannot Start Transmit - Bitrate 0";
    else if (!m_txProfile || !connection)
        refusal = "VideoCallInfo::StartTransmit Cannot Start Transmit - No Transmit Format.... current size is  0 ";
    else if (IsVideoStoppedByUser())
        refusal = "VideoCallInfo::StartTransmit   Video is stopped by user. Cannot start transmit";
    if (refusal) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, refusal);
        return 0;
    }
    const int32_t rate = std::min(m_txBitRate, m_rxBitRate);
    m_txProfile->maxBitRate = rate;
    connection->txCapabilities.RemoveAllFormats();
    connection->txCapabilities.AddFormat(m_txProfile.get());
    connection->bandwidth = rate;
    SetTxStateForced(UserMediaState() == kUserVideoMuted ? kMuted : kActive);
    if (m_media)
        m_media->StartSession(&mediaSession, Media::MEDIA_FLAG_VIDEO);
    return m_txState;
}

int32_t CVideoCallInfo::StartReceive()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::StartReceive");
    Utils::CBaseMediaConnection* connection = Connection();
    if (m_rxProfile && connection) {
        connection->rxCapabilities.RemoveAllFormats();
        connection->rxCapabilities.AddFormat(m_rxProfile.get());
    }
    if (m_rxState != kIdle) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"VideoCallInfo::StartReceive Cannot Start Receive - Already receiving");
        return 0;
    }
    SetRxStateForced(kActive);
    if (m_media)
        m_media->StartSession(&mediaSession, Media::MEDIA_FLAG_VIDEO);
    return m_rxState;
}

int CVideoCallInfo::StopReceive(bool txChannelOpening)
{
    if (!m_media || m_rxState == kIdle) {
        m_rxProfile.reset();
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: VideoCallInfo::StopReceive - Unable to stop Rx Stream -  VIDEO_RECEIVE_IDLE");
        return kStopped;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::StopReceive()");
    if (m_txState == kIdle && !txChannelOpening)
        return EndCall();
    SetRxStateForced(kIdle);
    m_rxProfile.reset();
    if (m_sessionCreated && m_media->GetVideoManager()) {
        // The media manager's interface stops a session whole; a stream of
        // one direction stops as its state goes idle at the next update.
        Utils::CMediaSession previous(mediaSession);
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              m_media->UpdateMediaSession(&previous, &mediaSession, Media::MEDIA_FLAG_VIDEO) != 0
                                  ? L"VideoCallInfo::StopReceive() Failed to Stop Rx"
                                  : L"VideoCallInfo::StopReceive() Completed");
    }
    return kStopped;
}

int CVideoCallInfo::StopTransmit()
{
    Utils::CBaseMediaConnection* connection = Connection();
    if (!m_media || m_txState == kIdle || !connection) {
        m_txProfile.reset();
        Utils::Log()->LogError(
            Utils::LOG_CAT_SIGNAL,
            L"ERROR: VideoCallInfo::StopTransmit - Unable to stop Tx Stream - not CALL_STATE_ACTIVE");
        return kStopFailed;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::StopTransmit()");
    connection->txCapabilities.RemoveAllFormats();
    if (m_rxState == kIdle)
        return EndCall();
    SetTxStateForced(kIdle);
    m_txProfile.reset();
    if (!m_sessionCreated)
        return kStopped;
    if (!m_media->GetVideoManager())
        return kStopFailed;
    Utils::CMediaSession previous(mediaSession);
    if (m_media->UpdateMediaSession(&previous, &mediaSession, Media::MEDIA_FLAG_VIDEO) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: VideoCallInfo::StopTransmit() Failed to Stop Tx");
        return kStopFailed;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::StopTransmit() Completed");
    return kStopped;
}

int CVideoCallInfo::EndCall()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::EndCall()");
    Utils::CBaseMediaConnection* connection = Connection();
    if (!m_media || !connection)
        return kStopFailed;
    SetRxStateForced(kIdle);
    SetTxStateForced(kIdle);
    m_txProfile.reset();
    m_rxProfile.reset();
    int result = kStopped;
    if (m_sessionCreated) {
        m_sessionCreated = false;
        result = kStopFailed;
        if (m_media->GetVideoManager()) {
            if (m_media->EndSession(&mediaSession, true, 0, Media::MEDIA_FLAG_VIDEO) == 0) {
                Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::EndCall() Completed");
                result = kStopped;
            } else {
                Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::EndCall() Failed to End Session");
            }
        }
    }
    connection->remoteAddress.SetPort(0);
    return result;
}

bool CVideoCallInfo::MuteCall()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::MuteCall()");
    if (!m_media || m_txState != kActive) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               m_txState != kActive ? L"ERROR: VideoCallInfo::MuteCall() -Tx Stream is not ACTIVE "
                                                    : L"ERROR: VideoCallInfo::MuteCall() -m_pMediaManager is NULL ");
        return false;
    }
    if (!Connection()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: VideoCallInfo::MuteCall() -VideoConnection is NULL ");
        return false;
    }
    SetTxStateForced(kMuted);
    return m_media->MuteSession(&mediaSession, Media::MEDIA_FLAG_VIDEO) == 0;
}

bool CVideoCallInfo::UnMuteCall()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::UnMuteCall()");
    if (!m_media || !m_media->GetVideoManager() || m_txState != kMuted) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               m_txState != kMuted ? L"ERROR: VideoCallInfo::UnMuteCall() -Tx Stream is not MUTED "
                                                   : L"ERROR: VideoCallInfo::UnMuteCall() -m_pMediaManager is NULL ");
        return false;
    }
    if (!Connection()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: VideoCallInfo::UnMuteCall() -VideoConnection is NULL ");
        return false;
    }
    SetTxStateForced(kActive);
    return m_media->UnMuteSession(&mediaSession, Media::MEDIA_FLAG_VIDEO) == 0;
}

void CVideoCallInfo::FarEndMuteIndication(bool muted)
{
    m_farEndMuted = muted;
    if (!m_media || !Connection())
        return;
    SetRxStateForced(muted ? kMuted : kActive);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, muted ? L"VideoCallInfo::FarEndMuteIndication --- Far End is Muted"
                                                       : L"VideoCallInfo::FarEndMuteIndication --- Far End is UnMuted");
    if (muted)
        m_media->RemoteMuteIndication(&mediaSession, Media::MEDIA_FLAG_VIDEO);
    else
        m_media->RemoteUnMuteIndication(&mediaSession, Media::MEDIA_FLAG_VIDEO);
}

void CVideoCallInfo::SendFullPicture()
{
    if (m_media && m_media->GetVideoManager() && m_txState == kActive)
        m_media->GetVideoManager()->SendVideoKeyFrame(&mediaSession);
}

int32_t CVideoCallInfo::GetMediaDirection() const
{
    const bool sending = m_txState != kIdle;
    const bool receiving = m_rxState != kIdle;
    return (sending ? Utils::MEDIA_DIRECTION_SEND_ONLY : 0) | (receiving ? Utils::MEDIA_DIRECTION_RECEIVE_ONLY : 0);
}

int32_t CVideoCallInfo::UserMediaState() const
{
    const Utils::CBaseMediaConnection* connection = Connection();
    return connection ? connection->userMediaState : kUserVideoOn;
}

void CVideoCallInfo::SetUserMediaState(int32_t state)
{
    if (Utils::CBaseMediaConnection* connection = Connection()) {
        connection->userMediaState = state;
        SaveActiveCallState(kVciActiveCall);
    }
}

int32_t CVideoCallInfo::SavedUserMediaState(int callIndex) const
{
    const auto found = m_savedUserStates.find(callIndex);
    return found == m_savedUserStates.end() ? 0 : found->second;
}

void CVideoCallInfo::LoadActiveCallState(int callIndex)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"VideoCallInfo: LoadActiveCallState() Loading Call State from %d for Active Call (%d).",
                          callIndex, m_activeCall);
    Utils::CBaseMediaConnection* connection = Connection();
    if (!connection)
        return;
    int32_t state = SavedUserMediaState(callIndex);
    if (state == 0) {
        state = m_autoStart ? kUserVideoOn : kUserVideoMuted;
        m_savedUserStates[callIndex] = state;
    }
    connection->userMediaState = state;
    // Saved for the call that becomes active: the call it replaces keeps
    // the choice saved for it.
    SaveActiveCallState(callIndex);
}

void CVideoCallInfo::SaveActiveCallState(int callIndex)
{
    const Utils::CBaseMediaConnection* connection = Connection();
    const int32_t state = UserMediaState();
    if (callIndex == kVciActiveCall) {
        callIndex = m_activeCall;
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SIGNAL,
            L"VideoCallInfo::SaveActiveCallState() Saving User Media State (%d) for Active Call Call[%d] .", state,
            callIndex);
    }
    if (callIndex > 0 && connection) {
        m_savedUserStates[callIndex] = state;
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"VideoCallInfo::SaveActiveCallState() Saving User Media State (%d) for Call[%d] .",
                              state, callIndex);
        return;
    }
    Utils::Log()->LogWarning(Utils::LOG_CAT_SIGNAL,
                             L"VideoCallInfo::SaveActiveCallState() Failed to preserve User Media State (%d) for Held "
                             L"Call[%d] as Video Connection is NULL or Invalid Session Id.",
                             state, callIndex);
}

void CVideoCallInfo::SetActiveCall(int callIndex)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::SetActiveCall: %d", callIndex);
    if (callIndex == kVciActiveCall)
        SaveActiveCallState(kVciActiveCall);
    else
        LoadActiveCallState(callIndex);
    const int previous = mediaSession.mediaSessionId;
    m_activeCall = callIndex;
    mediaSession.mediaSessionId = callIndex;
    if (previous == -1 && callIndex != -1)
        UpdateSessionId(previous);
}

void CVideoCallInfo::UpdateSessionId(int previousIndex)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"VideoCallInfo::UpdateSessionId() Session ID updating to Valid ID %d.", m_activeCall);
    if (m_txState == kIdle && m_rxState == kIdle)
        return;
    const Utils::CBaseMediaConnection* connection = Connection();
    if (!connection || !connection->IsEstablished())
        Utils::Log()->LogWarning(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::UpdateSessionId() Video Session Inactive!!!");
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"VideoCallInfo::UpdateSessionId() Video Active.");
    Utils::CMediaSession previous(mediaSession);
    previous.mediaSessionId = previousIndex;
    if (m_media && m_media->UpdateMediaSession(&previous, &mediaSession, Media::MEDIA_FLAG_VIDEO) != 0)
        Utils::Log()->LogError(
            Utils::LOG_CAT_SIGNAL,
            L"VideoCallInfo::UpdateSessionId() Failed to update Update Media Session's Session Id to %d.",
            m_activeCall);
}

void CVideoCallInfo::SetConfToRegularCall(int oldConferenceIndex, int newCallIndex)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"VideoCallInfo::SetConfToRegularCall : (Old Conf Idx: %d, New Call Idx: %d)",
                          oldConferenceIndex, newCallIndex);
    if (newCallIndex != m_activeCall) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_SIGNAL,
                                 L"VideoCallInfo::SetConfToRegularCall Received for Non-Active Call: %d", newCallIndex);
        return;
    }
    if (!Connection())
        return;
    if (m_txState != kIdle || m_rxState != kIdle) {
        SaveActiveCallState(kVciActiveCall);
        return;
    }
    m_savedUserStates[newCallIndex] = m_autoStart ? kUserVideoOn : kUserVideoMuted;
    LoadActiveCallState(m_activeCall);
}

void CVideoCallInfo::RemoveCall(int callIndex)
{
    m_savedUserStates.erase(callIndex);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"VideoCallInfo::RemoveCall[%d] Current Size of MediaSession List is : %d", callIndex,
                          static_cast<int>(m_savedUserStates.size()));
}

void CVideoCallInfo::Reset()
{
    m_remoteRtpAddress = 0;
    m_remoteRtcpAddress = 0;
    m_remoteRtpPort = 0;
    m_remoteRtcpPort = 0;
    m_txBitRate = 0;
    m_rxBitRate = 0;
    m_txProfile.reset();
    m_rxProfile.reset();
}

} // namespace H245
