#include "agent/control/WEQAControlLayer.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <exception>

namespace ControlAudio {
namespace {

constexpr int kCritical = 2;
constexpr int kError = 3;

using Adaptor = WEQMedia::CWRTCAudioAdaptor;

// One device kind: its settings, the adaptor's selection by name, its
// default selection, its volume and the log text of the fallback.
struct AudioDevice {
    int32_t nameSetting;
    int32_t volumeSetting;
    bool (*select)(Adaptor&, const Utils::CStringW&);
    bool (Adaptor::*selectDefault)(Utils::CStringW&);
    void (*setVolume)(Adaptor&, int);
    const char* fallbackText;
};

const AudioDevice kOutput{725,
                          728,
                          [](Adaptor& a, const Utils::CStringW& n) { return a.SetPlaybackDeviceName(n); },
                          &Adaptor::SetPlayDeviceToDefault,
                          [](Adaptor& a, int v) { a.SetPlaybackVolume(v); },
                          "Try to set playout device to default, bResult = "};
const AudioDevice kRinger{727,
                          730,
                          [](Adaptor& a, const Utils::CStringW& n) { return a.SetRingerDeviceName(n, true); },
                          &Adaptor::SetRingDeviceToDefault,
                          [](Adaptor& a, int v) { a.SetRingerVolume(v); },
                          "Try to set ringer device to default, bResult = "};
const AudioDevice kMicrophone{726,
                              729,
                              [](Adaptor& a, const Utils::CStringW& n) { return a.SetMicrophoneDeviceName(n); },
                              &Adaptor::SetRecDeviceToDefault,
                              [](Adaptor& a, int v) { a.SetMicrophoneVolume(v); },
                              "Try to set microphone device to default, bResult = "};

// Runs a step; an exception is logged and the caller goes on with what it has.
template <typename Step>
void Guarded(Step step)
{
    try {
        step();
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kError) << error.what();
    } catch (...) {
        WEQ_TRACE().SetLevel(kCritical) << "Unexpected exception";
    }
}

void RestoreDevice(Adaptor& adaptor, const AudioDevice& device, bool setVolume, bool configCancelled)
{
    Utils::CStringW name;
    int32_t volume = 0;
    Guarded([&] {
        WEQConfigurationModule::GetSetting(device.nameSetting, name);
        WEQConfigurationModule::GetSetting(device.volumeSetting, volume);
    });
    bool selected = false;
    Guarded([&] {
        selected = !name.IsEmpty() && device.select(adaptor, name);
        if (!selected) {
            WEQ_TRACE() << device.fallbackText << selected;
            Utils::CStringW defaultName;
            if ((adaptor.*device.selectDefault)(defaultName) && !configCancelled) {
                WEQConfigurationModule::SetSetting(device.nameSetting, defaultName);
            }
        }
        if (setVolume) {
            device.setVolume(adaptor, volume);
        }
    });
}

} // namespace
} // namespace ControlAudio

using namespace ControlAudio;

void WEQAControlLayer::restoreAudioSettings(bool output, bool ringer, bool microphone, bool processing,
                                            bool configCancelled)
{
    WEQ_TRACE() << "Enter, bConfigCancelled = " << configCancelled;
    if (!m_audioAdaptor) {
        return;
    }
    Adaptor& adaptor = *m_audioAdaptor;
    RestoreDevice(adaptor, kOutput, output, configCancelled);
    RestoreDevice(adaptor, kRinger, ringer, configCancelled);
    RestoreDevice(adaptor, kMicrophone, microphone, configCancelled);
    if (!processing) {
        return;
    }
    bool autoGain = false;
    bool echoCancellation = false;
    int32_t noiseSuppression = 0;
    Guarded([&] {
        WEQConfigurationModule::GetSetting(776, autoGain);
        WEQConfigurationModule::GetSetting(777, echoCancellation);
        WEQConfigurationModule::GetSetting(778, noiseSuppression);
    });
    Guarded([&] {
        adaptor.SetAutoGainControl(0, autoGain);
        adaptor.SetEchoCancelation(0, echoCancellation);
        adaptor.SetNoiseSupression(noiseSuppression, noiseSuppression != 0);
    });
}
