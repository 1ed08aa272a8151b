#include "sipua/sdp/SdpFields.h"

#include "sipua/sdp/Sdp.h"
#include "sipua/support/Text.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <algorithm>
#include <cstdarg>

namespace ZHSIP {

bool CopyToField(char* field, size_t size, const char* text, size_t length)
{
    if (length >= size)
        return false;
    memcpy(field, text, length);
    field[length] = '\0';
    return true;
}

std::vector<std::string> Split(const std::string& text, const char* separators, bool joinRuns)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find_first_of(separators, start);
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
    return IsDecimal(text) ? TextToInt(text.c_str()) : 0;
}

Utils::CStringW* NewBandwidthText(const char* type, int32_t value)
{
    auto* text = new Utils::CStringW(Utils::NarrowToWide(type));
    text->Append(L":");
    text->Append(Utils::CStringW(value));
    return text;
}

bool IsSavp(const CSdpMedia& media)
{
    return strcmp(media.m_transport.GetText(), kSavp) == 0;
}

void SdpLogError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Utils::CLogger::GetInstance()->VLog(Utils::LOG_CAT_ZHSIP, Utils::LOG_ERROR, true, format, args);
    va_end(args);
}

void SdpLogInfo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Utils::CLogger::GetInstance()->VLog(Utils::LOG_CAT_ZHSIP, Utils::LOG_INFO, true, format, args);
    va_end(args);
}

} // namespace ZHSIP
