// The readers of payloads and of the value formats inside them, and the
// guard of the log lines that carry a payload.
#include "adaptor/signal/zhsip/SipAddressText.h"
#include "adaptor/signal/zhsip/UAEventHandler.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "sipua/events/LMEvent.h"
#include "sipua/events/PayloadLog.h"
#include "sipua/support/NameValueList.h"
#include "sipua/support/Str.h"
#include "sipua/support/Text.h"

#include <cstring>

namespace {

// A list item's type or count text must be shorter than this.
constexpr size_t kPayloadListFieldLimit = 64;

// A nested payload split into its pairs; false when it does not parse.
bool PayloadSplit(const char* value, ZHSIP::CNameValueList& pairs)
{
    return ZHSIP::IsSuccess(pairs.Parse(value != nullptr ? value : ""));
}

std::string PayloadValue(ZHSIP::CNameValueList& pairs, const char* key)
{
    ZHSIP::CStr value;
    pairs.Get(key, value);
    return value.GetText();
}

} // namespace

bool CUAEventHandler::MayLogPayload(const char* data, int32_t dataLength)
{
    return ZHSIP::MayLogPayload(data, dataLength);
}

std::string CUAEventHandler::PayloadText(const char* data, int32_t dataLength)
{
    return std::string(data != nullptr ? data : "", static_cast<size_t>(ZHSIP::PayloadTextLength(data, dataLength)));
}

void CUAEventHandler::LogRawPayload(const char* data, int32_t dataLength)
{
    // The payload is searched for a password only when the line is written.
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    if (data == nullptr || !log->IsLogEnabled(Utils::LOG_CAT_SIGADAP, Utils::LOG_INFO) ||
        !MayLogPayload(data, dataLength))
        return;
    log->LogBuffer(Utils::LOG_CAT_SIGADAP, data, ZHSIP::PayloadTextLength(data, dataLength), true);
}

bool CUAEventHandler::ParseRecord(CLMEvent& record, const char* data, int32_t dataLength)
{
    const std::string text = PayloadText(data, dataLength);
    ZHSIP::CNameValueList pairs;
    if (!PayloadSplit(text.c_str(), pairs))
        return false;
    return record.ParsePairs(pairs) != 0;
}

bool CUAEventHandler::GetCommaList(const char* value, Utils::CArray<Utils::CStringW>& list)
{
    if (value == nullptr || *value == '\0')
        return false;
    const char* item = value;
    for (;;) {
        const char* end = std::strchr(item, ',');
        const size_t length = end != nullptr ? static_cast<size_t>(end - item) : std::strlen(item);
        if (length > 0)
            list.Add(CStrToWide(std::string(item, length).c_str()));
        if (end == nullptr)
            return true;
        item = end + 1;
    }
}

bool CUAEventHandler::SplitBracedList(const char* value, std::vector<std::string>& elements)
{
    const std::string text = value != nullptr ? value : "";
    size_t position = 0;
    for (;;) {
        const size_t open = text.find('{', position);
        if (open == std::string::npos)
            return true;
        const size_t close = text.find('}', open + 1);
        if (close == std::string::npos)
            return false;
        const int32_t length = ZHSIP::TextToInt(text.substr(open + 1, close - open - 1).c_str());
        const size_t start = close + 1;
        if (length > 0) {
            // An element never reaches beyond the value: one that would is
            // a malformed list.
            if (static_cast<size_t>(length) > text.size() - start)
                return false;
            elements.push_back(text.substr(start, static_cast<size_t>(length)));
            position = start + static_cast<size_t>(length);
        } else {
            position = start;
        }
    }
}

bool CUAEventHandler::GetTextList(const char* value, Utils::CArray<Utils::CStringW>& list)
{
    std::vector<std::string> elements;
    if (!SplitBracedList(value, elements))
        return false;
    for (const std::string& element : elements)
        list.Add(CStrToWide(element.c_str()));
    return true;
}

bool CUAEventHandler::GetURLDataList(const char* value, Utils::CArray<Msg::CURLData>& list)
{
    std::vector<std::string> elements;
    if (!SplitBracedList(value, elements))
        return false;
    for (const std::string& element : elements) {
        Msg::CURLData data;
        if (GetURLData(element.c_str(), data))
            list.Add(data);
    }
    return true;
}

bool CUAEventHandler::GetURLData(const char* value, Msg::CURLData& target)
{
    ZHSIP::CNameValueList pairs;
    if (!PayloadSplit(value, pairs))
        return false;
    bool isFocus = false;
    // The user agent always writes "headerParams"; empty, it holds nothing.
    const std::string headerParams = PayloadValue(pairs, "headerParams");
    if (!headerParams.empty()) {
        ZHSIP::CNameValueList headerPairs;
        if (!PayloadSplit(headerParams.c_str(), headerPairs))
            return false;
        ZHSIP::CStr focus;
        isFocus = ZHSIP::IsSuccess(headerPairs.Get("isfocus", focus)) && ZHSIP::TextToInt(focus.GetText()) != 0;
    }
    target.url = FormatAddress(PayloadValue(pairs, "url").c_str(), true);
    target.displayText = DecodeDisplayText(PayloadValue(pairs, "displayText").c_str());
    target.parameters = CStrToWide(PayloadValue(pairs, "parameters").c_str());
    target.isfocus = isFocus;
    return true;
}

bool CUAEventHandler::GetAddress(const char* value, bool keepTransport, bool dropPort, Msg::CURLData& target)
{
    ZHSIP::CNameValueList pairs;
    if (!PayloadSplit(value, pairs))
        return false;
    std::string url = PayloadValue(pairs, "url");
    if (url.empty())
        url = value;
    const std::string parameters = PayloadValue(pairs, "parameters");
    target.url = FormatAddress(url.c_str(), dropPort);
    if (keepTransport && parameters.find("transport") != std::string::npos)
        target.url += CStrToWide((";" + parameters).c_str());
    target.displayText = DecodeDisplayText(PayloadValue(pairs, "displayText").c_str());
    target.parameters = CStrToWide(parameters.c_str());
    target.isfocus = false;
    return true;
}

Utils::CStringW CUAEventHandler::DecodeDisplayText(const char* bytes)
{
    return DecodeWidenedText(CStrToWide(bytes));
}

Utils::CStringW CUAEventHandler::DecodeWidenedText(const Utils::CStringW& widened)
{
    return Utils::IsAsciiText(widened) ? widened : Utils::NarrowedWideToWideString(widened);
}

bool CUAEventHandler::GetConferenceToken(const char* value, Utils::CStringW& target)
{
    const Utils::CStringW text = CStrToWide(value);
    if (!text.Contains(L"token="))
        return false;
    target = text;
    return true;
}

int32_t CUAEventHandler::GetListCount(const char* value)
{
    if (ZHSIP::IsBlank(value))
        return 0;
    int32_t count = 1;
    for (const char* p = value; *p != '\0'; ++p) {
        if (*p == ',')
            ++count;
    }
    return count;
}

bool CUAEventHandler::GetListEntry(const char* value, int32_t index, std::string& type, int32_t& count)
{
    // The items are exactly those that GetListCount counts: a blank value
    // has none, not one blank item.
    if (index < 0 || index >= GetListCount(value))
        return false;
    const char* item = value;
    for (int32_t i = 0; i < index; ++i) {
        item = std::strchr(item, ',');
        if (item == nullptr)
            return false;
        ++item;
    }
    const char* itemEnd = std::strchr(item, ',');
    const std::string entry = itemEnd != nullptr ? std::string(item, itemEnd) : std::string(item);
    const size_t colon = entry.find(':');
    const std::string typeText = entry.substr(0, colon);
    const std::string countText = colon != std::string::npos ? entry.substr(colon + 1) : std::string();
    if (typeText.empty() || typeText.size() >= kPayloadListFieldLimit || countText.size() >= kPayloadListFieldLimit)
        return false;
    type = typeText;
    count = ZHSIP::TextToInt(countText.c_str());
    return true;
}
