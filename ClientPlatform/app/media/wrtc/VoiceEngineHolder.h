#pragma once
// The voice engines and their interfaces, held by shared pointers.
//   GetVoiceEngine   the process-wide call engine: created and initialised by
//                    the first caller, terminated and deleted when its last
//                    holder (the adaptor, a call, a sound) lets go
//   VoEFactory       a new initialised engine (the call engine, the ringer
//                    engine)
//   GetInterface<T>  an engine interface whose holder releases it
#include "core/base/Logger.h"
#include "media/wrtc/WRTCErrors.h"
#include "media/wrtc/WRTCTrace.h"
#include "voiceengine/VoiceEngine.h"

#include <memory>

namespace WEQMedia {

// Terminates and deletes an engine (nothing for none).
struct VoiceEngine_deleter {
    void operator()(qvoe::VoiceEngine* engine) const;
};

using VoiceEnginePtr = std::shared_ptr<qvoe::VoiceEngine>;

class VoEFactory {
public:
    // Throws audio_error when no engine results, wrtc_error when Init fails.
    static VoiceEnginePtr Create();
};

// Throws as VoEFactory::Create when a new engine is needed.
VoiceEnginePtr GetVoiceEngine();

// The bare type name an interface's failure line carries.
template <class T>
const char* InterfaceName();
template <>
inline const char* InterfaceName<qvoe::VoEBase>()
{
    return "VoEBase";
}
template <>
inline const char* InterfaceName<qvoe::VoECodec>()
{
    return "VoECodec";
}
template <>
inline const char* InterfaceName<qvoe::VoEDtmf>()
{
    return "VoEDtmf";
}
template <>
inline const char* InterfaceName<qvoe::VoEFile>()
{
    return "VoEFile";
}
template <>
inline const char* InterfaceName<qvoe::VoEHardware>()
{
    return "VoEHardware";
}
template <>
inline const char* InterfaceName<qvoe::VoENetwork>()
{
    return "VoENetwork";
}
template <>
inline const char* InterfaceName<qvoe::VoEVolumeControl>()
{
    return "VoEVolumeControl";
}
template <>
inline const char* InterfaceName<qvoe::VoEAudioProcessing>()
{
    return "VoEAudioProcessing";
}
template <>
inline const char* InterfaceName<qvoe::VoEEncryption>()
{
    return "VoEEncryption";
}
template <>
inline const char* InterfaceName<qvoe::VoERTP_RTCP>()
{
    return "VoERTP_RTCP";
}
template <>
inline const char* InterfaceName<qvoe::VoECallReport>()
{
    return "VoECallReport";
}

// The interface T of the engine; its holder calls Release. Throws
// audio_error when the engine has none.
template <class T>
std::shared_ptr<T> GetInterface(const VoiceEnginePtr& engine)
{
    T* itf = engine ? T::GetInterface(engine.get()) : nullptr;
    if (!itf) {
        WRTCTrace(Utils::LOG_ERROR, "WEQMedia::GetInterface", "%s::GetInterface failed", InterfaceName<T>());
        throw audio_error();
    }
    return std::shared_ptr<T>(itf, [](T* p) { p->Release(); });
}

// The interface T of the process-wide call engine.
template <class T>
std::shared_ptr<T> GetInterface()
{
    return GetInterface<T>(GetVoiceEngine());
}

} // namespace WEQMedia
