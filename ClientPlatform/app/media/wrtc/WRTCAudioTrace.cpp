// The adaptor's engine trace routing: the "WebRTCLog" log's settings, the
// process-wide trace callback that writes the engine's lines into it, its
// filter, and the flush and stop of the engine's trace writer.
#include "agent/main/logger/WEQLogger.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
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

// The log keeps 8 files of 167,772 bytes per MiB of LogFileMaxSizeInMb.
constexpr int kWebRTCLogFiles = 8;
constexpr int64_t kWebRTCLogBytesPerMb = 167772;
constexpr int kWebRTCLogSecondLevel = 2;

// The log from the application's logging settings; a setting that cannot be
// read counts as 0 (an empty server).
void ConfigureWebRTCLog()
{
    using WEQConfigurationModule::GetSetting;
    const std::shared_ptr<trc::CWEQLogger> log = trc::CWEQLogger::Instance(CWEQCallback::kLogName);
    int32_t maxSizeMb = 0;
    GetSetting(Config::Param::LogFileMaxSizeInMb, maxSizeMb);
    log->SetRotation(kWebRTCLogFiles, maxSizeMb * kWebRTCLogBytesPerMb);
    log->SetCoreLogLevel(kWebRTCLogSecondLevel);
    log->SetConsoleEcho(false);
    log->SetSyslogEnabled(true);
    log->SetAsynchronous(true);
    int32_t level = 0;
    GetSetting(WEQConfigurationModule::kApplicationLogLevel, level);
    log->SetLogLevel(level);
    int32_t syslogLevel = 0;
    GetSetting(Config::Param::SysLogLevel, syslogLevel);
    log->SetSyslogLevel(syslogLevel);
    Utils::CStringW server;
    GetSetting(Config::Param::SysLogServerAddress, server);
    log->SetSyslogServer(Utils::WideToUtf8(server).GetString());
}

} // namespace

void CWRTCAudioAdaptor::SetWebRTCLogLevel(int level)
{
    trc::CWEQLogger::Instance(CWEQCallback::kLogName)->SetLogLevel(level);
}

int CWRTCAudioAdaptor::EnableWebRTCTrace(bool enable)
{
    std::lock_guard<std::mutex> hold(g_callbackLock);
    if (enable)
        ConfigureWebRTCLog();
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
