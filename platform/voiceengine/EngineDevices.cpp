// Sound devices: the lists, the selection, the audio layer.
#include "voiceengine/VoiceEngineImpl.h"

#include <cstring>

namespace qvoe {
namespace {

// Fills a caller's fixed 128-byte buffer. A null buffer is skipped, so a caller of DeviceName can
// ask for the name without the guid or the reverse.
void CopyText(const std::string& text, char out[128])
{
    if (!out)
        return;
    // strncpy writes no terminator when the text has 127 bytes or more, so the last byte is set
    // separately: a 200-byte name becomes its first 127 bytes and a zero.
    std::strncpy(out, text.c_str(), 127);
    out[127] = '\0';
}

} // namespace

int VoiceEngineImpl::GetNumOfRecordingDevices(int& devices)
{
    AudioDeviceModule* module = Devices();
    if (!module)
        return Fail(VE_NOT_INITED);
    devices = module->RecordingDevices();
    return 0;
}

int VoiceEngineImpl::GetNumOfPlayoutDevices(int& devices)
{
    AudioDeviceModule* module = Devices();
    if (!module)
        return Fail(VE_NOT_INITED);
    devices = module->PlayoutDevices();
    return 0;
}

// Serves both public name calls; playout picks which of the module's two lists the index refers
// to.
int VoiceEngineImpl::DeviceName(bool playout, int index, char name[128], char guid[128])
{
    AudioDeviceModule* module = Devices();
    if (!module)
        return Fail(VE_NOT_INITED);
    std::string deviceName, deviceGuid;
    const bool found = playout ? module->PlayoutDeviceName(index, deviceName, deviceGuid)
                               : module->RecordingDeviceName(index, deviceName, deviceGuid);
    if (!found)
        return Fail(VE_INVALID_ARGUMENT);
    // The buffers are touched only after the lookup succeeded, so a refused index leaves them as
    // they were.
    CopyText(deviceName, name);
    CopyText(deviceGuid, guid);
    return 0;
}

int VoiceEngineImpl::GetRecordingDeviceName(int index, char strNameUTF8[128], char strGuidUTF8[128])
{
    return DeviceName(false, index, strNameUTF8, strGuidUTF8);
}

int VoiceEngineImpl::GetPlayoutDeviceName(int index, char strNameUTF8[128], char strGuidUTF8[128])
{
    return DeviceName(true, index, strNameUTF8, strGuidUTF8);
}

int VoiceEngineImpl::SetRecordingDevice(int index, StereoChannel)
{
    // Held over stop, selection and restart, so that no other selection made under this lock falls
    // between them.
    std::lock_guard<std::mutex> hold(m_deviceLock);
    AudioDeviceModule* module = Devices();
    if (!module)
        return Fail(VE_NOT_INITED);
    // A running device moves to the new selection at once.
    const bool running = module->Recording();
    if (running)
        module->StopRecording();
    // The result is kept rather than returned at once, because a device stopped above must first
    // be started again.
    const int selected = module->SetRecordingDevice(index);
    // The restart is tried whatever the selection returned. If a running module refuses index 9
    // and restarts, recording goes on and the caller gets VE_INVALID_ARGUMENT; if the restart
    // fails too, VE_CANNOT_START_RECORDING is reported instead.
    if (running && module->StartRecording(*this) != 0)
        return Fail(VE_CANNOT_START_RECORDING);
    return selected == 0 ? 0 : Fail(VE_INVALID_ARGUMENT);
}

// Follows the same stop, select and restart sequence as SetRecordingDevice and takes the same
// lock, so the two calls also exclude each other.
int VoiceEngineImpl::SetPlayoutDevice(int index)
{
    std::lock_guard<std::mutex> hold(m_deviceLock);
    AudioDeviceModule* module = Devices();
    if (!module)
        return Fail(VE_NOT_INITED);
    // Read before the stop, since afterwards the module could no longer tell whether playout has
    // to be started again.
    const bool running = module->Playing();
    if (running)
        module->StopPlayout();
    const int selected = module->SetPlayoutDevice(index);
    if (running && module->StartPlayout(*this) != 0)
        return Fail(VE_CANNOT_START_PLAYOUT);
    return selected == 0 ? 0 : Fail(VE_INVALID_ARGUMENT);
}

int VoiceEngineImpl::GetAudioDeviceLayer(AudioLayers& audioLayer)
{
    // One layer (PortAudio with the engine's own file and null devices)
    // chosen by the engine: the platform default.
    audioLayer = kAudioPlatformDefault;
    return 0;
}

} // namespace qvoe
