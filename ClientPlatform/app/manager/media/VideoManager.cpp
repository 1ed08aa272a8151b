// CVideoManager: the remote adaptors, the settings passed to the adaptor,
// cameras, mute and the events of the adaptor's reports.
#include "manager/media/VideoManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/media/RemoteVideoAdaptor.h"
#include "manager/message/CoreMsgManager.h"
#include "media/MediaSession.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"
#include "message/VideoMessages.h"

namespace Media {

namespace {

constexpr int kVideoLog = Utils::LOG_CAT_VIDEO;
// Configuration categories of the update event.
constexpr int32_t kVideoConfigLog = 1;
constexpr int32_t kVideoConfigVideo = 12;
constexpr int32_t kVideoConfigNetwork = 17;
// The camera the engine picks itself.
constexpr const wchar_t* kVideoAutoDevice = L"AUTO";

bool VideoParameter(int32_t number)
{
    return Config::CConfigurationManager::GetInstance()->GetBoolValue(number, false);
}

// To every interested listener.
void PostVideoMessage(const Msg::CBaseMessage& message)
{
    GetMessageManager()->SendMessage(&message, 0);
}

} // namespace

CVideoManager::CVideoManager() = default;

CVideoManager::~CVideoManager()
{
    Terminate();
}

// --- the adaptors ------------------------------------------------------------

int CVideoManager::Initialize(IBaseMediaAdaptor* /*adaptor*/)
{
    return 0;
}

int CVideoManager::Terminate()
{
    ZH_LOCK_SCOPE(m_lock);
    while (!m_remoteAdaptors.empty())
        RemoveRemoteAdaptorAt(0);
    return 0;
}

bool CVideoManager::IsEnabled() const
{
    return IsAvailable() && VideoParameter(Config::Param::EnableVideo) &&
           VideoParameter(Config::Param::UserEnableVideo);
}

bool CVideoManager::IsAvailable() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_pAdaptor || !m_remoteAdaptors.empty();
}

IBaseVideoAdaptor* CVideoManager::GetCurrentAdaptor() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_pAdaptor;
}

bool CVideoManager::CreateRemoteAdaptor(const Utils::CArray<Msg::CMediaFormat>& formats, int32_t clientId,
                                        int32_t senderListenerId)
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::Log()->LogDebug(kVideoLog, L"CVideoManager::CreateRemoteAdaptor().\n");
    if (FindRemoteAdaptor(clientId) >= 0)
        return false;
    auto adaptor = std::make_unique<CRemoteVideoAdaptor>(clientId, senderListenerId);
    if (!adaptor->SetMediaCapabilities(formats))
        return false;
    adaptor->Initialize();
    adaptor->SetMediaPortRange(REMOTE_PORT_LOW, REMOTE_PORT_HIGH);
    if (!m_pAdaptor) {
        m_pAdaptor = adaptor.get();
        m_pAdaptor->SetVideoEventObserver(this);
    }
    m_remoteAdaptors.push_back(std::move(adaptor));
    Utils::Log()->LogDebug(kVideoLog, L"CVideoManager::ProcessNetworkConfigurationUpdates()\n");
    ProcessVideoConfigurationUpdates();
    return true;
}

int CVideoManager::FindRemoteAdaptor(int32_t clientId) const
{
    ZH_LOCK_SCOPE(m_lock);
    for (size_t i = 0; i < m_remoteAdaptors.size(); ++i) {
        if (m_remoteAdaptors[i]->GetClientId() == clientId)
            return static_cast<int>(i);
    }
    return -1;
}

void CVideoManager::RemoveRemoteAdaptorAt(int index)
{
    ZH_LOCK_SCOPE(m_lock);
    if (index < 0 || index >= static_cast<int>(m_remoteAdaptors.size()))
        return;
    CRemoteVideoAdaptor* adaptor = m_remoteAdaptors[static_cast<size_t>(index)].get();
    if (adaptor == m_pAdaptor) {
        adaptor->RemoveVideoEventObserver(this);
        m_pAdaptor = nullptr;
    }
    adaptor->Terminate();
    m_remoteAdaptors.erase(m_remoteAdaptors.begin() + index);
}

bool CVideoManager::RemoveRemoteAdaptor(int32_t clientId)
{
    ZH_LOCK_SCOPE(m_lock);
    const int index = FindRemoteAdaptor(clientId);
    if (index < 0)
        return false;
    RemoveRemoteAdaptorAt(index);
    return true;
}

bool CVideoManager::UpdateRemoteAdaptor(const Utils::CArray<Msg::CMediaFormat>& formats, int32_t clientId)
{
    ZH_LOCK_SCOPE(m_lock);
    const int index = FindRemoteAdaptor(clientId);
    return index >= 0 && m_remoteAdaptors[static_cast<size_t>(index)]->SetMediaCapabilities(formats);
}

// --- settings passed on --------------------------------------------------------

bool CVideoManager::SetLocalIPAddress(const Utils::CStringW& address)
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_pAdaptor)
        m_pAdaptor->SetLocalIPAddress(address);
    return true;
}

bool CVideoManager::SetMediaPortRange(uint16_t low, uint16_t high)
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_pAdaptor)
        m_pAdaptor->SetMediaPortRange(low, high);
    return true;
}

bool CVideoManager::SetRTCP(bool enabled)
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_pAdaptor)
        m_pAdaptor->SetRTCP(enabled);
    return true;
}

bool CVideoManager::SetOverridingRTPPort(int32_t port)
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_pAdaptor)
        m_pAdaptor->SetOverridingRTPPort(port);
    return true;
}

bool CVideoManager::SetQoS(int32_t vlanId, int32_t layer2Priority, int32_t dscp)
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_pAdaptor)
        m_pAdaptor->SetQoS(vlanId, layer2Priority, dscp);
    return true;
}

void CVideoManager::ProcessVideoConfigurationUpdates()
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::Log()->LogDebug(kVideoLog, L"CVideoManager::ProcessVideoConfigurationUpdates()\n");
    if (m_pAdaptor)
        m_pAdaptor->SetVideoAutoStart(VideoParameter(Config::Param::VideoAutoStart));
}

void CVideoManager::OnMessageReceived(const Msg::CBaseMessage& message)
{
    if (message.typeId != Msg::eMSG_CONFIGURATION_UPDATED_EVENT)
        return;
    const auto* update = dynamic_cast<const Msg::CConfigurationUpdatedEvent*>(&message);
    if (!update)
        return;
    ZH_LOCK_SCOPE(m_lock);
    switch (update->configCategory) {
    case kVideoConfigLog:
        Utils::Log()->LogDebug(kVideoLog, L"CVideoManager::ProcessLogConfigurationUpdates()\n");
        break;
    case kVideoConfigVideo:
        ProcessVideoConfigurationUpdates();
        break;
    case kVideoConfigNetwork:
        Utils::Log()->LogDebug(kVideoLog, L"CVideoManager::ProcessNetworkConfigurationUpdates()\n");
        break;
    default:
        break;
    }
}

// --- tones and SRTP: none for video ----------------------------------------------

int32_t CVideoManager::PlayAlert(int32_t /*alert*/, bool /*continuous*/)
{
    return 0;
}

int32_t CVideoManager::PlayTone(const Utils::CStringW& /*fileName*/, bool /*continuous*/)
{
    return 0;
}

int32_t CVideoManager::PlayTone(int32_t /*toneKind*/, int32_t /*value*/)
{
    return 0;
}

int CVideoManager::StopPlay(int32_t /*playbackId*/, int32_t /*value*/)
{
    return 0;
}

int CVideoManager::SetAlertTableIndex(int32_t /*index*/)
{
    return 0;
}

int CVideoManager::AddSRTPCapabilities(Utils::CMediaCapabilities& /*set*/, int32_t /*callSessionId*/)
{
    return 0;
}

int CVideoManager::ProcessSRTPCapabilities(Utils::CMediaCapabilities& /*transmit*/,
                                           Utils::CMediaCapabilities& /*receive*/, int32_t /*callSessionId*/)
{
    return 0;
}

// --- cameras -------------------------------------------------------------------

bool CVideoManager::GetDevices(Utils::CArray<Utils::CStringW>& devices, int32_t kind)
{
    ZH_LOCK_SCOPE(m_lock);
    if (kind != DEVICE_KIND_CAMERA || !m_pAdaptor) {
        Utils::Log()->LogError(kVideoLog, L"CVideoManager::GetDevices():  Unable to List Capture Devices!\n");
        return false;
    }
    Utils::CArray<Utils::CStringW> listed;
    if (m_pAdaptor->GetDevices(listed) != 0 || listed.GetCount() == 0) {
        Utils::Log()->LogWarning(kVideoLog, L"CVideoManager::GetDevices():  No Available Capture Devices!\n");
        return false;
    }
    devices = listed;
    return true;
}

bool CVideoManager::GetCurrentDevice(Utils::CStringW& name, int32_t kind)
{
    ZH_LOCK_SCOPE(m_lock);
    if (kind != DEVICE_KIND_CAMERA || !m_pAdaptor) {
        Utils::Log()->LogError(kVideoLog, L"CVideoManager::GetCurrentDevice():  Error Adaptor Not initialized / wrong "
                                          L"device category queried!\n");
        return false;
    }
    name = m_pAdaptor->GetCurrentDevice();
    if (name.IsEmpty())
        Utils::Log()->LogWarning(kVideoLog, L"CVideoManager::GetCurrentDevice():  No Device Currently Selected!\n");
    return true;
}

bool CVideoManager::SelectDevice(const Utils::CStringW& name, int32_t kind)
{
    ZH_LOCK_SCOPE(m_lock);
    if (kind != DEVICE_KIND_CAMERA || !m_pAdaptor) {
        Utils::Log()->LogError(kVideoLog, L"CVideoManager::SelectDevice(): Error Adaptor Not initialized / wrong "
                                          L"device category queried!\n");
        return false;
    }
    if (m_pAdaptor->SelectDevice(name) == 0)
        return true;
    Utils::Log()->LogDebug(kVideoLog, L"CVideoManager::SelectDevice(): Selected Device Not Available - Falling Back to "
                                      L"Selecting Best Alternative!\n");
    if (m_pAdaptor->SelectDevice(kVideoAutoDevice) == 0)
        return true;
    Utils::Log()->LogError(kVideoLog, L"CVideoManager::SelectDevice(): Failed to Select Device %s!\n",
                           name.GetString());
    return false;
}

bool CVideoManager::ResetDevice(int32_t /*kind*/)
{
    ZH_LOCK_SCOPE(m_lock);
    const int result = m_cameraAcquired ? AcquireCaptureDevice() : ReleaseCaptureDevice();
    return result == 0;
}

int CVideoManager::ReleaseCaptureDevice()
{
    ZH_LOCK_SCOPE(m_lock);
    m_cameraAcquired = false;
    if (!m_pAdaptor)
        return 1;
    m_pAdaptor->SetCaptureDeviceAcquired(false);
    const Utils::CStringW previous = m_pAdaptor->GetCurrentDevice();
    const int result = m_pAdaptor->SelectDevice(Utils::CStringW());
    if (!previous.IsEmpty()) {
        Msg::CCameraSelectionChangeEvent event;
        event.acquireCameraMode = m_cameraAcquired;
        event.selectedCamera = m_pAdaptor->GetCurrentDevice();
        PostVideoMessage(event);
    }
    return result;
}

int CVideoManager::AcquireCaptureDevice()
{
    Utils::Log()->LogDebug(kVideoLog, L"CVideoManager::AcquireCaptureDevice()\n");
    return 1;
}

// --- mute ----------------------------------------------------------------------

bool CVideoManager::Mute(int32_t sessionId)
{
    ZH_LOCK_SCOPE(m_lock);
    return m_pAdaptor && m_pAdaptor->Mute(sessionId);
}

bool CVideoManager::Mute()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_pAdaptor && m_pAdaptor->Mute();
}

bool CVideoManager::Unmute(int32_t sessionId)
{
    ZH_LOCK_SCOPE(m_lock);
    return m_pAdaptor && m_pAdaptor->Unmute(sessionId);
}

bool CVideoManager::Unmute(bool /*scRemote*/)
{
    ZH_LOCK_SCOPE(m_lock);
    return m_pAdaptor && m_pAdaptor->Unmute();
}

bool CVideoManager::IsAdaptorMuted()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_pAdaptor && m_pAdaptor->IsAdaptorMuted();
}

void CVideoManager::GenerateMutedEvent(bool scRemote, int32_t connectionId, int32_t sessionId)
{
    Msg::CMuteStateEvent event;
    event.connectionId = connectionId;
    event.sessionId = sessionId;
    event.videoMuted.Set(true);
    if (scRemote)
        event.SCRemoteMessage.Set(true);
    PostVideoMessage(event);
}

void CVideoManager::PostRemoteMuteEvent(const Utils::CMediaSession& session, bool muted)
{
    Msg::CSessionRemoteMuteEvent event;
    event.connectionId = session.callSessionId;
    event.sessionId = session.mediaSessionId;
    event.videoMuted.Set(muted);
    PostVideoMessage(event);
}

int CVideoManager::RemoteMuteIndication(Utils::CMediaSession* session)
{
    if (session)
        PostRemoteMuteEvent(*session, true);
    return 0;
}

int CVideoManager::RemoteUnMuteIndication(Utils::CMediaSession* session)
{
    if (session)
        PostRemoteMuteEvent(*session, false);
    return 0;
}

void CVideoManager::SendVideoActivityEvent(const Utils::CMediaSession& session, bool active, bool localMuted,
                                           bool remoteMuted)
{
    Msg::CSessionMediaVideoActivityEvent event;
    event.connectionId = session.callSessionId;
    event.sessionId = session.mediaSessionId;
    event.videoActive = active;
    if (active) {
        event.videoLocalMuted.Set(localMuted);
        event.videoRemoteMuted.Set(remoteMuted);
    }
    PostVideoMessage(event);
}

// --- the adaptor's reports -------------------------------------------------------

void CVideoManager::RequestSendVideoFrame(int32_t connectionId, int32_t sessionId)
{
    Utils::Log()->LogDebug(kVideoLog,
                           L"CVideoManager::RequestSendVideoFrame() Requesting... (ConnectionId: %d, Session Id: %d)\n",
                           connectionId, sessionId);
    Msg::CRequestSendVideoKeyFrameRequest request;
    request.connectionId = connectionId;
    request.sessionId = sessionId;
    PostVideoMessage(request);
}

void CVideoManager::OnVideoMuteStateChanged(bool muted)
{
    Msg::CMuteStateEvent event;
    event.connectionId = -1;
    event.sessionId = -1;
    event.videoMuted.Set(muted);
    PostVideoMessage(event);
}

void CVideoManager::OnLocalResolutionChanged(int32_t width, int32_t height)
{
    PostResolutionChange(width, height, false);
}

void CVideoManager::OnRemoteResolutionChanged(int32_t width, int32_t height)
{
    PostResolutionChange(width, height, true);
}

void CVideoManager::PostResolutionChange(int32_t width, int32_t height, bool remote)
{
    Msg::CVideoResolutionChangeEvent event;
    event.width = width;
    event.height = height;
    event.isRemote = remote;
    PostVideoMessage(event);
}

} // namespace Media
