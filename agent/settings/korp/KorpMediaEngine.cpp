#include "agent/settings/korp/KorpMediaEngine.h"

#include "agent/settings/byid/SettingsLog.h"
#include "agent/settings/korp/KorpServices.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <exception>
#include <functional>
#include <string>

namespace WEQConfigurationModule {

namespace {

void WithEngine(const char* what, const std::function<void(WEQMedia::CWRTCAudioAdaptor&)>& action)
{
    auto* engine = dynamic_cast<WEQMedia::CWRTCAudioAdaptor*>(MediaAdaptor());
    if (!engine)
        return;
    try {
        action(*engine);
    } catch (const std::exception& error) {
        WriteSettingsLog("WEQConfigurationModule::ApplyParameterSideEffects", kLogWarning,
                         std::string("The media engine refused ") + what + ": " + error.what());
    }
}

} // namespace

void SetEngineAutoGain(bool enabled)
{
    WithEngine("the gain control", [enabled](WEQMedia::CWRTCAudioAdaptor& engine) {
        engine.SetAutoGainControl(0, enabled);
    });
}

void SetEngineEchoCancellation(bool enabled)
{
    WithEngine("the echo cancellation", [enabled](WEQMedia::CWRTCAudioAdaptor& engine) {
        engine.SetEchoCancelation(0, enabled);
    });
}

void SetEngineNoiseSuppression(int level)
{
    WithEngine("the noise suppression", [level](WEQMedia::CWRTCAudioAdaptor& engine) {
        engine.SetNoiseSupression(level, level != 0);
    });
}

void SetEngineMediaLog(bool enabled)
{
    WithEngine("the media log", [enabled](WEQMedia::CWRTCAudioAdaptor& engine) { engine.EnableWebRTCTrace(enabled); });
}

void SetEngineLogLevel(int level)
{
    WithEngine("the log level", [level](WEQMedia::CWRTCAudioAdaptor& engine) { engine.SetWebRTCLogLevel(level); });
}

void SetEngineSoundInterface(int choice)
{
    WithEngine("the sound interface",
               [choice](WEQMedia::CWRTCAudioAdaptor& engine) { engine.SetUseDirectSound(choice); });
}

} // namespace WEQConfigurationModule
