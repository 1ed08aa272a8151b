/*
 * Small, stateless text helpers for reading attribute values: callers split a value into parts,
 * then test or convert each part.
 */
#include "sipua/sdp/SdpSecurityText.h"

#include "core/base/Logger.h"
#include "sipua/support/Text.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace ZHSIP {
namespace SdpSecurity {

void LogError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Utils::CLogger::GetInstance()->VLog(Utils::LOG_CAT_ZHSIP, Utils::LOG_ERROR, true, format, args);
    va_end(args);
}

bool IsSavp(const CSdpMedia& media)
{
    // The comparison is case-sensitive and covers the whole text, so "RTP/SAVPF" does not count.
    return strcmp(media.m_transport.GetText(), kSavp) == 0;
}

std::vector<std::string> Split(const std::string& text, char separator, bool joinRuns)
{
    // Without joinRuns, "a,,b" gives "a", "", "b" and an empty text gives one empty part; with it,
    // "a  b" gives two parts and an empty text none.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!joinRuns || !part.empty())
            parts.push_back(std::move(part));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, strlen(prefix), prefix) == 0;
}

bool IsDecimal(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int32_t Number(const std::string& text)
{
    // A result of 0 can also mean "0", so use IsDecimal to tell them apart.
    return IsDecimal(text) ? TextToInt(text.c_str()) : 0;
}

} // namespace SdpSecurity
} // namespace ZHSIP
