#include "media/wrtc/WEQCallback.h"

#include "core/base/Logger.h"

#include <atomic>
#include <string_view>

namespace WEQMedia {

namespace {

// Device enumeration would otherwise fill the log on every list request.
const char* const kSuppressedTexts[] = {
    "is now set to NULL",
    "output: #playout devices=",
    "Output: devices=",
    "output: name=",
    "output: guid=",
    "Output: strNameUTF8=",
    "Output: strGuidUTF8=",
    "output: available=",
    "output: #recording devices=",
    "\tfailed to GetReportBlockInformation",
};

std::atomic<int> g_webRTCLogLevel{Utils::LOG_DEBUG};

} // namespace

int CWEQCallback::MapLevel(unsigned engineLevel)
{
    if (engineLevel & qvoe::kTraceCritical)
        return Utils::LOG_CRITICAL;
    if (engineLevel & qvoe::kTraceError)
        return Utils::LOG_ERROR;
    if (engineLevel & qvoe::kTraceWarning)
        return Utils::LOG_WARNING;
    if (engineLevel & qvoe::kTraceStateInfo)
        return Utils::LOG_INFO;
    return Utils::LOG_DEBUG;
}

bool CWEQCallback::IsSuppressed(const char* message, int length)
{
    const std::string_view line(message, length > 0 ? static_cast<size_t>(length) : 0);
    for (const char* text : kSuppressedTexts)
        if (line.find(text) != std::string_view::npos)
            return true;
    return false;
}

void CWEQCallback::SetLogLevel(int level)
{
    g_webRTCLogLevel.store(level, std::memory_order_relaxed);
}

void CWEQCallback::Print(qvoe::TraceLevel level, const char* message, int length)
{
    if (!message || length <= 0)
        return;
    const int mapped = MapLevel(level);
    if (mapped > g_webRTCLogLevel.load(std::memory_order_relaxed) || IsSuppressed(message, length))
        return;
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    if (log->IsLogEnabled(Utils::LOG_CAT_MEDIA, mapped))
        log->Log(Utils::LOG_CAT_MEDIA, mapped, L"WebRTCLog: %hs", std::string(message, length).c_str());
}

} // namespace WEQMedia
