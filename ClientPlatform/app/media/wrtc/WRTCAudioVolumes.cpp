// The adaptor's volumes, microphone volume, voice processing switches,
// speech input level and microphone test.
#include "core/base/Logger.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/WRTCErrors.h"
#include "media/wrtc/WRTCTrace.h"

namespace WEQMedia {

namespace {

constexpr unsigned kMaxVolume = 255;

// Takes the recorded microphone and throws it away: recording into it keeps
// the microphone running so that its input level can be watched.
class CDiscardStream : public qvoe::OutStream {
public:
    // Reports success without looking at the data, so the engine sees a stream that accepts
    // whatever it writes.
    bool Write(const void* /*buf*/, int /*len*/) override { return true; }
    int Rewind() override { return 0; }
};

// One shared stream, created on first use and kept until the program ends, so the pointer given to
// the engine stays valid after StartMichrophoneTest has returned.
CDiscardStream& DiscardStream()
{
    static CDiscardStream stream;
    return stream;
}

// False (after the line) for a volume outside 0..255.
bool AcceptVolume(const char* method, int volume)
{
    WRTCTrace(Utils::LOG_INFO, method, "Volume %d", volume);
    // The cast lets one comparison cover both ends: -1 becomes a huge unsigned number and is
    // refused like 256, while 0 and 255 pass.
    if (static_cast<unsigned>(volume) > kMaxVolume) {
        WRTCTrace(Utils::LOG_WARNING, method, "Incorrect volume level");
        return false;
    }
    return true;
}

// Maps 0..255 to 0.0..1.0: 0 gives 0.0, 51 gives 0.2 and 255 gives 1.0. The casts matter, since an
// integer division would give 0 for every volume below 255.
float VolumeFactor(int volume)
{
    return static_cast<float>(volume) / static_cast<float>(kMaxVolume);
}

} // namespace

int CWRTCAudioAdaptor::GetPlaybackVolume()
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCAudioAdaptor::GetPlaybackVolume", "Enter");
    return m_playbackVolume;
}

int CWRTCAudioAdaptor::GetRingerVolume()
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCAudioAdaptor::GetRingerVolume", "Enter");
    return m_ringerVolume;
}

// True selects the playback volume, false the ringer volume. The Play operations pass the result
// to a sound as it starts, while the setters below rescale the existing ones.
float CWRTCAudioAdaptor::GetVolumeScale(bool playback)
{
    return VolumeFactor(playback ? m_playbackVolume : m_ringerVolume);
}

// Applies the new volume to the calls in the pool and to the sounds of the call engine. A volume
// that is refused changes nothing, and an exception is written but not reported to the caller.
void CWRTCAudioAdaptor::SetPlaybackVolume(int volume)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::SetPlaybackVolume";
    try {
        if (!AcceptVolume(kMethod, volume))
            return;
        // Stored before anything is rescaled, so a sound started during the walk over the calls
        // already takes its scale from the new value.
        m_playbackVolume = volume;
        const float factor = VolumeFactor(volume);
        CIPSessionsPool::Instance()->ForEachCall([&](CIPCall& call) {
            try {
                call.ScalePlayoutVolume(factor);
            } catch (const audio_error&) {
                // The call wrote its failure; the others still follow.
            }
        });
        // Taken only after the walk over the calls, so this function does not itself hold the
        // sounds lock while it works on the pool. The lock keeps m_sounds from changing during the
        // loop.
        std::lock_guard<std::recursive_mutex> hold(m_soundsLock);
        for (const auto& sound : m_sounds)
            if (sound.second->GetEngine() == m_engine)
                sound.second->ScalePlayoutVolume(factor);
    } catch (...) {
        ResultOfCurrentException(kMethod);
    }
}

// Touches only players on the ringer engine. Calls and call-engine sounds keep the playback
// volume.
void CWRTCAudioAdaptor::SetRingerVolume(int volume)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::SetRingerVolume";
    try {
        if (!AcceptVolume(kMethod, volume))
            return;
        m_ringerVolume = volume;
        std::lock_guard<std::recursive_mutex> hold(m_soundsLock);
        for (const auto& sound : m_sounds)
            if (sound.second->GetEngine() == m_ringerEngine)
                sound.second->ScalePlayoutVolume(VolumeFactor(volume));
    } catch (...) {
        ResultOfCurrentException(kMethod);
    }
}

// Returns -1 both when the engine refuses and when an exception is caught, so a negative result
// always means that no volume was read.
int CWRTCAudioAdaptor::GetMicrophoneVolume()
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::GetMicrophoneVolume";
    try {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
        unsigned volume = 0;
        if (m_volume->GetMicVolume(volume) != 0) {
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "GetMicVolume FAILED with error ");
            return -1;
        }
        return static_cast<int>(volume);
    } catch (...) {
        ResultOfCurrentException(kMethod);
        return -1;
    }
}

void CWRTCAudioAdaptor::SetMicrophoneVolume(int volume)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::SetMicrophoneVolume";
    try {
        if (!AcceptVolume(kMethod, volume))
            return;
        // AcceptVolume has already refused negative values, so the cast cannot turn one into a
        // large volume. An engine failure is written and not returned.
        if (m_volume->SetMicVolume(static_cast<unsigned>(volume)) != 0)
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetMicVolume failed with error ");
    } catch (...) {
        ResultOfCurrentException(kMethod);
    }
}

// The mode is only traced: the engine is given kAgcAdaptiveAnalog in each case, and just the
// enabled flag has an effect. Unlike the volume setters, a refusal by the engine is written and
// then thrown as a wrtc_error, so callers must be ready for it.
void CWRTCAudioAdaptor::SetAutoGainControl(int mode, bool enabled)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::SetAutoGainControl";
    WRTCTrace(Utils::LOG_INFO, kMethod, "Automatic gain control mode %d Enabled %d", mode, enabled);
    if (m_audioProcessing->SetAgcStatus(enabled, qvoe::kAgcAdaptiveAnalog) != 0)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetAgcStatus FAILED with error "));
}

// As with gain control, the mode is only traced; the engine always gets kEcConference, and a
// refusal is thrown as a wrtc_error.
void CWRTCAudioAdaptor::SetEchoCancelation(int mode, bool enabled)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::SetEchoCancelation";
    WRTCTrace(Utils::LOG_INFO, kMethod, "Echo cancellation mode %d Enabled %d", mode, enabled);
    if (m_audioProcessing->SetEcStatus(enabled, qvoe::kEcConference) != 0)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetECStatus FAILED with error "));
}

// Here the mode does count: ConvertNsMode translates it for the engine. A refusal is thrown as a
// wrtc_error.
void CWRTCAudioAdaptor::SetNoiseSupression(int mode, bool enabled)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::SetNoiseSupression";
    WRTCTrace(Utils::LOG_INFO, kMethod, "Noise suppression mode %d Enabled %d", mode, enabled);
    if (m_audioProcessing->SetNsStatus(enabled, ConvertNsMode(mode)) != 0)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetNSStatus FAILED with error "));
}

// Modes 0 to 5 map to the engine's enumerators by adding one, so 0 becomes value 1 and 5 becomes
// value 6. Any other mode gives kNsUnchanged. The cast depends on the numeric values of
// qvoe::NsModes, so a change in that enumeration must be matched here.
qvoe::NsModes CWRTCAudioAdaptor::ConvertNsMode(int mode)
{
    if (mode < 0 || mode > 5)
        return qvoe::kNsUnchanged;
    return static_cast<qvoe::NsModes>(mode + 1);
}

// Throws a wrtc_error instead of returning a special value, so a returned 0 is a real reading.
// GetAudioLevels relies on this function for its input level.
int CWRTCAudioAdaptor::GetSpeechInputLevel()
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::GetSpeechInputLevel";
    unsigned level = 0;
    if (m_volume->GetSpeechInputLevel(level) != 0)
        throw wrtc_error(
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "GetSpeechInputLevel failed with error "));
    return static_cast<int>(level);
}

// Both arguments are ignored and no file is written: the recording goes to the discard stream. A
// failure to start is only written to the trace, so the caller does not learn of it.
void CWRTCAudioAdaptor::StartMichrophoneTest(const Utils::CStringW& /*ignored*/, int /*ignoredToo*/)
{
    if (GetInterface<qvoe::VoEFile>(m_engine)->StartRecordingMicrophone(&DiscardStream(), nullptr) != 0)
        WRTCEngineFailure(Utils::LOG_ERROR, "WEQMedia::CWRTCAudioAdaptor::StartMichrophoneTest", *m_base,
                          "StartRecordingMicrophone failed with error ");
}

// Ends the recording begun by StartMichrophoneTest. The stream is static, so there is nothing to
// free afterwards.
void CWRTCAudioAdaptor::StopMichrophoneTest()
{
    if (GetInterface<qvoe::VoEFile>(m_engine)->StopRecordingMicrophone() != 0)
        WRTCEngineFailure(Utils::LOG_ERROR, "WEQMedia::CWRTCAudioAdaptor::StopMichrophoneTest", *m_base,
                          "StopMichrophoneTest failed with error ");
}

} // namespace WEQMedia
