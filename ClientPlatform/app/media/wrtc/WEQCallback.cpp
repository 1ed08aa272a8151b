/*
 * Filters the voice engine's trace lines and forwards the rest to the application log. Print drops
 * empty and suppressed lines, then maps the engine's level bits to a log level.
 */
#include "media/wrtc/WEQCallback.h"

#include "agent/main/logger/WEQLogger.h"

#include <string>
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

// The log's levels.
enum { kCritical = 2, kError = 3, kWarning = 4, kInfo = 6, kDebug = 7 };

} // namespace

int CWEQCallback::MapLevel(unsigned engineLevel)
{
    // The tests run from most to least severe, so a value with both the error and the warning bit
    // gives 3, not 4.
    if (engineLevel & qvoe::kTraceCritical)
        return kCritical;
    if (engineLevel & qvoe::kTraceError)
        return kError;
    if (engineLevel & qvoe::kTraceWarning)
        return kWarning;
    if (engineLevel & qvoe::kTraceStateInfo)
        return kInfo;
    return kDebug;
}

bool CWEQCallback::IsSuppressed(const char* message, int length)
{
    const std::string_view line(message, length > 0 ? static_cast<size_t>(length) : 0);
    // The match is case-sensitive and may start anywhere in the line, which is why the list has
    // both "output:" and "Output:" texts.
    for (const char* text : kSuppressedTexts)
        if (line.find(text) != std::string_view::npos)
            return true;
    return false;
}

void CWEQCallback::Print(qvoe::TraceLevel level, const char* message, int length)
{
    if (!message || length <= 0)
        return;
    if (IsSuppressed(message, length))
        return;
    // The copy adds the terminating zero that the C string needs, since the message is read by its
    // length alone.
    trc::CWEQLogger::Instance(kLogName)->Log(nullptr, MapLevel(level), std::string(message, length).c_str());
}

} // namespace WEQMedia
