// The adaptor's device side: the engine's device lists, the selection of
// the microphone, playback and ringer devices by name, and the defaults.
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "media/BaseAudioObserver.h"
#include "media/wrtc/VoEError.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/WRTCErrors.h"
#include "media/wrtc/WRTCTrace.h"

namespace WEQMedia {

namespace {

constexpr int kPlaybackKind = 0;
constexpr int kMicrophoneKind = 1;
// Engine device names and ids are at most this many bytes.
constexpr int kDeviceTextBytes = 128;

Utils::CStringW DeviceName(const char (&text)[kDeviceTextBytes])
{
    return Utils::MultiByteToWideString(text, static_cast<int>(strnlen(text, kDeviceTextBytes)));
}

} // namespace

bool CWRTCAudioAdaptor::GetDevices(const char* method, bool playback, Utils::CArray<Utils::CStringW>& devices)
{
    try {
        devices.DeleteAll();
        int count = 0;
        const int counted =
            playback ? m_hardware->GetNumOfPlayoutDevices(count) : m_hardware->GetNumOfRecordingDevices(count);
        if (counted != 0) {
            WRTCEngineFailure(Utils::LOG_ERROR, method, *m_base,
                              playback ? "GetNumOfPlayoutDevices FAILED with error "
                                       : "GetNumOfRecordingDevices FAILED with error ");
            return false;
        }
        for (int i = 0; i < count; ++i) {
            char name[kDeviceTextBytes] = {}, guid[kDeviceTextBytes] = {};
            const int named = playback ? m_hardware->GetPlayoutDeviceName(i, name, guid)
                                       : m_hardware->GetRecordingDeviceName(i, name, guid);
            if (named != 0) {
                const int code = m_base->LastError();
                WRTCTrace(Utils::LOG_ERROR, method, "%s%d ID %d. Error message: %s",
                          playback ? "GetGetPlayoutDeviceName FAILED with error "
                                   : "GetRecordingDeviceName FAILED with error ",
                          code, i, VoEError::ConvertErrorCode(code).c_str());
                return false;
            }
            devices.Add(DeviceName(name));
        }
        return true;
    } catch (...) {
        ResultOfCurrentException(method);
        return false;
    }
}

bool CWRTCAudioAdaptor::GetPlaybackDevices(Utils::CArray<Utils::CStringW>& devices)
{
    return GetDevices("WEQMedia::CWRTCAudioAdaptor::GetPlaybackDevices", true, devices);
}

bool CWRTCAudioAdaptor::GetPlaybackDevices(Utils::CArray<Utils::CStringW>& devices, bool /*ignored*/)
{
    return GetPlaybackDevices(devices);
}

bool CWRTCAudioAdaptor::GetMicrophoneDevices(Utils::CArray<Utils::CStringW>& devices)
{
    return GetDevices("WEQMedia::CWRTCAudioAdaptor::GetMicrophoneDevices", false, devices);
}

bool CWRTCAudioAdaptor::GetMicrophoneDevices(Utils::CArray<Utils::CStringW>& devices, bool /*ignored*/)
{
    return GetMicrophoneDevices(devices);
}

bool CWRTCAudioAdaptor::GetRingerDevices(Utils::CArray<Utils::CStringW>& devices)
{
    return GetPlaybackDevices(devices);
}

bool CWRTCAudioAdaptor::GetRingerDevices(Utils::CArray<Utils::CStringW>& devices, bool /*ignored*/)
{
    return GetPlaybackDevices(devices);
}

Utils::CStringW CWRTCAudioAdaptor::GetPlaybackDeviceName()
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCAudioAdaptor::GetPlaybackDeviceName", "Enter");
    return m_playbackDeviceName;
}

Utils::CStringW CWRTCAudioAdaptor::GetMicrophoneDeviceName()
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCAudioAdaptor::GetMicrophoneDeviceName", "Enter");
    return m_microphoneDeviceName;
}

Utils::CStringW CWRTCAudioAdaptor::GetRingerDeviceName()
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCAudioAdaptor::GetRingerDeviceName", "Enter");
    return m_ringerDeviceName;
}

int CWRTCAudioAdaptor::MatchDeviceName(const Utils::CArray<Utils::CStringW>& devices, const Utils::CStringW& name,
                                       int audioLayer)
{
    for (int i = 0; i < static_cast<int>(devices.GetSize()); ++i) {
        const Utils::CStringW& device = *devices.GetAt(i);
        if (audioLayer == qvoe::kAudioLinuxAlsa) {
            if (device.Find(name.GetString()) >= 0)
                return i + 1;
        } else if (device == name) {
            return i;
        }
    }
    return -1;
}

int CWRTCAudioAdaptor::GetAudioDeviceIndex(const Utils::CStringW& name, int kind)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::GetAudioDeviceIndex";
    if (name.IsEmpty()) {
        WRTCTrace(Utils::LOG_WARNING, kMethod, "Device name is empty. Returning default index.");
        return m_defaultDeviceIndex;
    }
    Utils::CArray<Utils::CStringW> devices;
    if (kind == kPlaybackKind && !GetPlaybackDevices(devices, false)) {
        WRTCTrace(Utils::LOG_ERROR, kMethod, "GetPlayoutDeviceList failed");
        throw audio_error();
    }
    if (kind == kMicrophoneKind && !GetMicrophoneDevices(devices, false)) {
        WRTCTrace(Utils::LOG_ERROR, kMethod, "GetMicrophoneDeviceList failed");
        throw audio_error();
    }
    const int index = MatchDeviceName(devices, name, m_audioLayer);
    if (index < 0) {
        WRTCTrace(Utils::LOG_WARNING, kMethod, "Can not find audio device: %ls", name.GetString());
        throw audio_error();
    }
    return index;
}

bool CWRTCAudioAdaptor::SetMicrophoneDeviceName(const Utils::CStringW& name)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::SetMicrophoneDeviceName";
    try {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Name %ls", name.GetString());
        const int index = GetAudioDeviceIndex(name, kMicrophoneKind);
        if (m_hardware->SetRecordingDevice(index, qvoe::kStereoBoth) != 0) {
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetRecordingDevice function failed with error ");
            return false;
        }
        const bool changed = m_microphoneDeviceName != name;
        m_microphoneDeviceName = name;
        if (m_audioLayer == qvoe::kAudioLinuxAlsa) {
            StartMichrophoneTest();
            StopMichrophoneTest();
        }
        if (changed && m_audioObserver)
            m_audioObserver->OnRecordingDeviceChanged(name);
        return true;
    } catch (...) {
        ResultOfCurrentException(kMethod);
        return false;
    }
}

// ALSA opens a newly chosen playback device only when something plays.
void CWRTCAudioAdaptor::PlayAndStopTestTone()
{
    if (m_audioLayer != qvoe::kAudioLinuxAlsa)
        return;
    StopPlay(PlayTone(Utils::CStringW(L"test.wav"), false), false);
}

bool CWRTCAudioAdaptor::SetPlaybackDeviceName(const Utils::CStringW& name)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::SetPlaybackDeviceName";
    try {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Name %ls", name.GetString());
        const int index = GetAudioDeviceIndex(name, kPlaybackKind);
        if (m_hardware->SetPlayoutDevice(index) != 0) {
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetPlayoutDevice() function failed with error ");
            return false;
        }
        const bool changed = m_playbackDeviceName != name;
        m_playbackDeviceName = name;
        PlayAndStopTestTone();
        if (changed && m_audioObserver)
            m_audioObserver->OnPlaybackDeviceChanged(name);
        return true;
    } catch (...) {
        ResultOfCurrentException(kMethod);
        return false;
    }
}

bool CWRTCAudioAdaptor::SetRingerDeviceName(const Utils::CStringW& name, bool separate)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::SetRingerDeviceName";
    try {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Name %ls", name.GetString());
        m_separateRingerDevice = separate;
        if (separate && !name.IsEmpty()) {
            auto ringerHardware = GetInterface<qvoe::VoEHardware>(m_ringerEngine);
            if (ringerHardware->SetPlayoutDevice(GetAudioDeviceIndex(name, kPlaybackKind)) != 0) {
                WRTCTrace(Utils::LOG_ERROR, kMethod, "SetPlayoutDevice function failed");
                return false;
            }
        }
        m_ringerDeviceName = name;
        PlayAndStopTestTone();
        return true;
    } catch (...) {
        ResultOfCurrentException(kMethod);
        return false;
    }
}

bool CWRTCAudioAdaptor::DefaultDeviceName(const char* method, Utils::CStringW& name, int kind)
{
    try {
        // The default communication device (a negative index) has no name
        // in the engine's list: the empty name selects it.
        if (m_defaultDeviceIndex < 0) {
            name = Utils::CStringW();
            return true;
        }
        char text[kDeviceTextBytes] = {}, guid[kDeviceTextBytes] = {};
        const bool microphone = kind == kMicrophoneKind;
        const int named = microphone ? m_hardware->GetRecordingDeviceName(m_defaultDeviceIndex, text, guid)
                                     : m_hardware->GetPlayoutDeviceName(m_defaultDeviceIndex, text, guid);
        if (named != 0) {
            WRTCEngineFailure(Utils::LOG_ERROR, method, *m_base,
                              microphone ? "GetRecordingDeviceName Error: " : "GetPlayoutDeviceName Error: ");
            return false;
        }
        Utils::CStringW found = DeviceName(text);
        if (m_audioLayer == qvoe::kAudioLinuxAlsa) {
            const int comma = found.Find(L',');
            if (comma >= 0)
                found = Utils::CStringW(found.GetString(), comma);
        }
        name = found;
        return true;
    } catch (...) {
        ResultOfCurrentException(method);
        return false;
    }
}

bool CWRTCAudioAdaptor::SetPlayDeviceToDefault(Utils::CStringW& name)
{
    Utils::CStringW found;
    if (!DefaultDeviceName("WEQMedia::CWRTCAudioAdaptor::SetPlayDeviceToDefault", found, kPlaybackKind) ||
        !SetPlaybackDeviceName(found))
        return false;
    name = found;
    return true;
}

bool CWRTCAudioAdaptor::SetRecDeviceToDefault(Utils::CStringW& name)
{
    Utils::CStringW found;
    if (!DefaultDeviceName("WEQMedia::CWRTCAudioAdaptor::SetRecDeviceToDefault", found, kMicrophoneKind) ||
        !SetMicrophoneDeviceName(found))
        return false;
    name = found;
    return true;
}

bool CWRTCAudioAdaptor::SetRingDeviceToDefault(Utils::CStringW& name)
{
    Utils::CStringW found;
    if (!DefaultDeviceName("WEQMedia::CWRTCAudioAdaptor::SetRingDeviceToDefault", found, kPlaybackKind) ||
        !SetRingerDeviceName(found, true))
        return false;
    name = found;
    return true;
}

} // namespace WEQMedia
