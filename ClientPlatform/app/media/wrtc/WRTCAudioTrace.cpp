// The adaptor's engine trace routing: the process-wide trace callback that
// writes the engine's lines into the "WebRTCLog" log, its filter, and the
// flush and stop of the engine's trace writer.
#include "media/wrtc/WEQCallback.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <mutex>

namespace WEQMedia {

namespace {

// The engine's default trace classes plus its debug and info classes.
constexpr unsigned kWebRTCTraceFilter = qvoe::kTraceDefault | qvoe::kTraceDebug | qvoe::kTraceInfo;
static_assert(kWebRTCTraceFilter == 0x18FF, "the routed trace classes");

// The installed callback outlives adaptors, as the engine's trace does.
std::mutex g_callbackLock;
CWEQCallback* g_callback = nullptr;

} // namespace

void CWRTCAudioAdaptor::SetWebRTCLogLevel(int level)
{
    CWEQCallback::SetLogLevel(level);
}

int CWRTCAudioAdaptor::EnableWebRTCTrace(bool enable)
{
    std::lock_guard<std::mutex> hold(g_callbackLock);
    const VoiceEnginePtr engine = GetVoiceEngine();
    if (enable && !g_callback) {
        g_callback = new CWEQCallback();
        qvoe::VoiceEngine::SetTraceFilter(kWebRTCTraceFilter);
        qvoe::VoiceEngine::SetTraceCallback(g_callback);
    } else if (!enable && g_callback) {
        // Returns once no line is being handed to the callback.
        qvoe::VoiceEngine::SetTraceCallback(nullptr);
        delete g_callback;
        g_callback = nullptr;
    }
    return 0;
}

void CWRTCAudioAdaptor::FlushWebRTCTraces()
{
    const VoiceEnginePtr engine = GetVoiceEngine();
    qvoe::VoiceEngine::FlushTraces();
}

void CWRTCAudioAdaptor::StopWebRTCTraces()
{
    const VoiceEnginePtr engine = GetVoiceEngine();
    qvoe::VoiceEngine::StopTraces();
}

} // namespace WEQMedia
