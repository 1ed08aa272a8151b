// CAudioManager: devices and volumes, their events and their requests.
#include "manager/media/AudioManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "message/AudioMessages.h"

namespace Media {

namespace {

using Utils::Log;

// Device names are told apart by their first 31 characters, as long as the
// operating system keeps them.
constexpr int kDeviceNameLength = 31;
constexpr uint32_t kStatusNoAdaptor = 10;
constexpr int32_t kMaximumVolume = 255;

bool SameDevice(const Utils::CStringW& a, const Utils::CStringW& b)
{
    return a.Left(kDeviceNameLength) == b.Left(kDeviceNameLength);
}

// One of the three device kinds of the requests.
bool IsDeviceKind(int32_t kind)
{
    return kind == AUDIO_DEVICE_PLAYBACK || kind == AUDIO_DEVICE_MICROPHONE || kind == AUDIO_DEVICE_RINGER;
}

} // namespace

bool CAudioManager::GetDevices(Utils::CArray<Utils::CStringW>& devices, int32_t kind)
{
    auto lock = Locked();
    if (!m_pAdaptor)
        return false;
    if (kind == AUDIO_DEVICE_MICROPHONE)
        return m_pAdaptor->GetMicrophoneDevices(devices);
    if (kind == AUDIO_DEVICE_RINGER)
        return m_pAdaptor->GetRingerDevices(devices);
    return m_pAdaptor->GetPlaybackDevices(devices);
}

bool CAudioManager::GetCurrentDevice(Utils::CStringW& name, int32_t kind)
{
    auto lock = Locked();
    if (!m_pAdaptor)
        return false;
    name = kind == AUDIO_DEVICE_MICROPHONE ? m_pAdaptor->GetMicrophoneDeviceName()
           : kind == AUDIO_DEVICE_RINGER   ? m_pAdaptor->GetRingerDeviceName()
                                           : m_pAdaptor->GetPlaybackDeviceName();
    return true;
}

bool CAudioManager::SelectDevice(const Utils::CStringW& name, int32_t kind)
{
    auto lock = Locked();
    Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"CAudioManager::SelectDevice()\n");
    if (!m_pAdaptor)
        return false;
    if (kind == AUDIO_DEVICE_MICROPHONE)
        return m_pAdaptor->SetMicrophoneDeviceName(name);
    // The ringer keeps a device of its own, or rings would never sound on
    // it.
    if (kind == AUDIO_DEVICE_RINGER)
        return m_pAdaptor->SetRingerDeviceName(name, true);
    const Utils::CStringW before = m_pAdaptor->GetPlaybackDeviceName();
    const bool result = m_pAdaptor->SetPlaybackDeviceName(name);
    if (m_pAdaptor->GetPlaybackDeviceName() != before && m_pAdaptor->IsAdaptorMuted())
        Unmute(false);
    return result;
}

bool CAudioManager::ResetDevice(int32_t kind)
{
    if (!m_pAdaptor)
        return true;
    if (kind == AUDIO_DEVICE_MICROPHONE)
        m_pAdaptor->ResetMicrophoneDevice();
    else if (kind == AUDIO_DEVICE_RINGER)
        m_pAdaptor->ResetRingerDevice();
    else
        m_pAdaptor->ResetPlaybackDevice();
    return true;
}

int32_t CAudioManager::GetVolume(int32_t kind)
{
    auto lock = Locked();
    Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"CAudioManager::GetVolume()\n");
    if (!m_pAdaptor)
        return 0;
    if (kind == AUDIO_DEVICE_MICROPHONE)
        return m_pAdaptor->GetMicrophoneVolume();
    if (kind == AUDIO_DEVICE_RINGER)
        return m_pAdaptor->GetRingerVolume();
    return m_pAdaptor->GetPlaybackVolume();
}

bool CAudioManager::SetVolume(int32_t volume, const Utils::CStringW& /*deviceName*/, int32_t kind)
{
    auto lock = Locked();
    if (!m_pAdaptor)
        return false;
    // Volumes are 0..255 on every adaptor; another value is refused here
    // rather than reported as set.
    if (volume < 0 || volume > kMaximumVolume) {
        Log()->LogError(Utils::LOG_CAT_MEDIA, L"CAudioManager::SetVolume(): invalid volume %d\n", volume);
        return false;
    }
    if (kind == AUDIO_DEVICE_MICROPHONE)
        m_pAdaptor->SetMicrophoneVolume(volume);
    else if (kind == AUDIO_DEVICE_RINGER)
        m_pAdaptor->SetRingerVolume(volume);
    else
        m_pAdaptor->SetPlaybackVolume(volume);
    return true;
}

void CAudioManager::UpdateDeviceStructures()
{
    Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"CAudioManager::UpdateDeviceStructures(): Entering.\n");
    if (!m_pAdaptor)
        return;
    FillDeviceList(m_playbackDevices, L"playback", false);
    FillDeviceList(m_microphoneDevices, L"microphone", true);
}

void CAudioManager::FillDeviceList(Utils::CArray<CDeviceStatus>& list, const wchar_t* type, bool microphone)
{
    Utils::CArray<Utils::CStringW> devices;
    if (microphone)
        m_pAdaptor->GetMicrophoneDevices(devices);
    else
        m_pAdaptor->GetPlaybackDevices(devices);
    const Utils::CStringW active =
        microphone ? m_pAdaptor->GetMicrophoneDeviceName() : m_pAdaptor->GetPlaybackDeviceName();
    const Utils::CStringW preferred =
        microphone ? m_pAdaptor->GetPreferredMicrophoneDeviceName() : m_pAdaptor->GetPreferredPlaybackDeviceName();
    const int32_t volume = microphone ? m_pAdaptor->GetMicrophoneVolume() : m_pAdaptor->GetPlaybackVolume();
    list.DeleteAll();
    Log()->LogDebug(Utils::LOG_CAT_MEDIA,
                    microphone
                        ? L"CAudioManager::UpdateDeviceStructures(): Record Devices (Active='%s', Preferred='%s'):\n"
                        : L"CAudioManager::UpdateDeviceStructures(): Playback Devices (Active='%s', Preferred='%s'):\n",
                    active.GetString(), preferred.GetString());
    for (unsigned i = 0; i < devices.GetCount(); ++i) {
        CDeviceStatus status;
        status.type = type;
        status.name = *devices.GetAt(static_cast<int>(i));
        status.active = !active.IsEmpty() && SameDevice(status.name, active);
        if (status.active) {
            status.preferred = SameDevice(preferred, active);
            status.volume.Set(volume);
        }
        Log()->LogDebug(
            Utils::LOG_CAT_MEDIA,
            L"CAudioManager::UpdateDeviceStructures():\tDev:'%s', Active='%d', Preferred='%d', Volume='%d'):\n",
            status.name.GetString(), status.active ? 1 : 0, status.preferred ? 1 : 0,
            status.volume.IsSet() ? status.volume.Get() : -1);
        list.Add(status);
    }
}

// --- events --------------------------------------------------------------------

void CAudioManager::GenerateAudioDeviceNameChangedEvent(const Utils::CStringW& name, int32_t kind)
{
    auto lock = Locked();
    Msg::CAudioDeviceNameChangedEvent event;
    event.deviceType = kind;
    event.deviceName = name;
    Log()->LogInfo(
        Utils::LOG_CAT_MEDIA,
        L"CAudioManager::GenerateAudioDeviceNameChangedEvent(): Generating AudioDeviceNameChangedEvent: %ls.\n",
        event.SerializeForLog().GetString());
    GetMessageManager()->SendMessage(&event, 0);
}

void CAudioManager::GenerateVolumeUpdatedEvent(const Utils::CStringW& kind, int32_t volume)
{
    auto lock = Locked();
    if (!m_pAdaptor)
        return;
    Msg::CVolumeUpdatedEvent event;
    if (kind == L"playback")
        event.deviceName = m_pAdaptor->GetPlaybackDeviceName();
    else if (kind == L"ringer")
        event.deviceName = m_pAdaptor->GetRingerDeviceName();
    else if (kind == L"microphone")
        event.deviceName = m_pAdaptor->GetMicrophoneDeviceName();
    else
        return;
    event.deviceType = kind;
    event.volume = volume;
    Log()->LogInfo(Utils::LOG_CAT_MEDIA,
                   L"CAudioManager::GenerateVolumeUpdatedEvent(): Generating VolumeUpdatedEvent: %ls.\n",
                   event.SerializeForLog().GetString());
    GetMessageManager()->SendMessage(&event, 0);
}

void CAudioManager::OnPlaybackDeviceChanged(const Utils::CStringW& name)
{
    GenerateAudioDeviceNameChangedEvent(name, AUDIO_DEVICE_PLAYBACK);
}

void CAudioManager::OnRecordingDeviceChanged(const Utils::CStringW& name)
{
    GenerateAudioDeviceNameChangedEvent(name, AUDIO_DEVICE_MICROPHONE);
}

void CAudioManager::OnPlaybackVolumeChanged(int volume)
{
    GenerateVolumeUpdatedEvent(L"playback", volume);
}

void CAudioManager::OnRingerVolumeChanged(int volume)
{
    GenerateVolumeUpdatedEvent(L"ringer", volume);
}

void CAudioManager::OnMicrophoneVolumeChanged(int volume)
{
    GenerateVolumeUpdatedEvent(L"microphone", volume);
}

// --- requests --------------------------------------------------------------------

void CAudioManager::OnGetVolumeRequest(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CGetVolumeRequest*>(&message);
    if (!request)
        return;
    Msg::CGetVolumeResponse response;
    response.deviceType = request->deviceType;
    response.volume = IsDeviceKind(request->deviceType) ? GetVolume(request->deviceType) : 0;
    GenerateResponse(*request, response, response.volume < 0 ? 1 : 0);
}

void CAudioManager::OnSetVolumeRequest(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CSetVolumeRequest*>(&message);
    if (!request)
        return;
    const bool ok =
        IsDeviceKind(request->deviceType) && SetVolume(request->volume, request->deviceName.Get(), request->deviceType);
    Msg::CSetVolumeResponse response;
    response.requestorName = request->requestorName;
    GenerateResponse(*request, response, ok ? 0 : 1);
}

void CAudioManager::OnGetAudioDevicesRequest(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CGetAudioDevicesRequest*>(&message);
    if (!request)
        return;
    Msg::CGetAudioDevicesResponse response;
    if (!m_pAdaptor) {
        GenerateResponse(*request, response, 1);
        return;
    }
    UpdateDeviceStructures();
    response.playbackList = m_playbackDevices;
    response.microphoneList = m_microphoneDevices;
    // The values only; these fields are not marked present.
    response.playbackAudioMuted.Value() = m_pAdaptor->IsPlaybackAudioMuted();
    response.recordingAudioMuted.Value() = m_pAdaptor->IsRecordingAudioMuted();
    response.ringerAudioMuted.Value() = m_pAdaptor->IsRingerAudioMuted();
    response.sideToneAvailable.Value() = m_pAdaptor->IsSideToneAvailable();
    response.sideToneEnabled.Value() = m_pAdaptor->IsSideToneEnabled();
    GenerateResponse(*request, response, 0);
}

void CAudioManager::OnSetAudioDevicesRequest(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CSetAudioDevicesRequest*>(&message);
    if (!request)
        return;
    bool rc = false;
    if (request->playbackDevice.IsSet() && !request->playbackDevice.Get().IsEmpty())
        rc = SelectDevice(request->playbackDevice.Get(), AUDIO_DEVICE_PLAYBACK);
    if (request->recordDevice.IsSet() && !request->recordDevice.Get().IsEmpty())
        rc = SelectDevice(request->recordDevice.Get(), AUDIO_DEVICE_MICROPHONE);
    if (request->ringerDevice.IsSet() && !request->ringerDevice.Get().IsEmpty())
        rc = SelectDevice(request->ringerDevice.Get(), AUDIO_DEVICE_RINGER);
    if (request->enableSideTone.IsSet())
        rc = m_pAdaptor && m_pAdaptor->SetSideTone(request->enableSideTone.Get());
    Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"CAudioManager::OnSetAudioDevicesRequest(): rc %d \n", rc ? 1 : 0);
    Msg::CSetAudioDevicesResponse response;
    GenerateResponse(*request, response, rc ? 0 : 1);
}

void CAudioManager::OnSetDefaultAudioDeviceRequest(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CSetDefaultAudioDeviceRequest*>(&message);
    if (!request)
        return;
    Msg::CSetDefaultAudioDeviceResponse response;
    GenerateResponse(*request, response,
                     m_pAdaptor ? static_cast<uint32_t>(m_pAdaptor->SetDefaultAudioDevice(request->playbackDevice))
                                : kStatusNoAdaptor);
}

void CAudioManager::OnSetAudioOperationalModesRequest(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CSetAudioOperationalModesRequest*>(&message);
    if (!request)
        return;
    Msg::CSetAudioOperationalModesResponse response;
    GenerateResponse(*request, response,
                     m_pAdaptor ? static_cast<uint32_t>(m_pAdaptor->SetAudioOperationalModes(request->handsfreeMode,
                                                                                             request->headsetMode))
                                : kStatusNoAdaptor);
}

} // namespace Media
