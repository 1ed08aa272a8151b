/*
 * Creates, shares and tears down voice engines through shared pointers. GetVoiceEngine remembers
 * the call engine only weakly, so its holders decide how long it lives, while each
 * VoEFactory::Create call yields a separate engine. Both kinds end in the same deleter, which
 * terminates the engine before deleting it.
 */
#include "media/wrtc/VoiceEngineHolder.h"

#include <mutex>

namespace WEQMedia {

namespace {

std::mutex g_engineLock;                   // serialises the call engine's creation
std::weak_ptr<qvoe::VoiceEngine> g_engine; // the call engine while someone holds it

} // namespace

void VoiceEngine_deleter::operator()(qvoe::VoiceEngine* engine) const
{
    static const char* const kMethod = "WEQMedia::VoiceEngine_deleter";
    if (!engine)
        return;
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Terminating Audio Engine");
    qvoe::VoEBase* base = qvoe::VoEBase::GetInterface(engine);
    if (base) {
        if (base->Terminate() != 0)
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *base, "Terminate failed with error ");
        // This reference has to go before Delete, which reports failure while an interface of the
        // engine is held.
        base->Release();
    }
    if (!qvoe::VoiceEngine::Delete(engine))
        WRTCTrace(Utils::LOG_ERROR, kMethod, "An interface of the engine is still held; the engine stays");
}

VoiceEnginePtr VoEFactory::Create()
{
    static const char* const kMethod = "WEQMedia::VoEFactory::Create";
    qvoe::VoiceEngine* created = qvoe::VoiceEngine::Create();
    if (!created) {
        WRTCTrace(Utils::LOG_ERROR, kMethod, "Web RTC engine create failed");
        throw audio_error();
    }
    // Owned before Init runs, so a throw below still reaches the deleter; base, declared later, is
    // released first.
    VoiceEnginePtr engine(created, VoiceEngine_deleter());
    std::shared_ptr<qvoe::VoEBase> base = GetInterface<qvoe::VoEBase>(engine);
    if (base->Init() != 0) {
        const int code = WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *base, "Init failed with error: ");
        throw wrtc_error(code);
    }
    return engine;
}

VoiceEnginePtr GetVoiceEngine()
{
    std::lock_guard<std::mutex> hold(g_engineLock);
    VoiceEnginePtr engine = g_engine.lock();
    if (!engine) {
        engine = VoEFactory::Create();
        // Reached only when Create succeeded; after a throw the next caller tries again.
        g_engine = engine;
    }
    return engine;
}

} // namespace WEQMedia
