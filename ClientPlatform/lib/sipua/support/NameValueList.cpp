#include "sipua/support/NameValueList.h"

#include "sipua/support/Str.h"
#include "sipua/support/Text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ZHSIP {

struct CNameValueList::SPair {
    CStr name;
    CStr value;
};

namespace {

const char kUuiInfoName[] = "uuiInfo";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

CNameValueList::~CNameValueList()
{
    RemoveAll();
}

void CNameValueList::SetSeparators(char nameValueSeparator, char pairSeparator)
{
    m_nameValueSeparator = nameValueSeparator;
    m_pairSeparator = pairSeparator;
}

CNameValueList::SPair* CNameValueList::FindPair(const char* name)
{
    for (void* element = GetFirst(); element != nullptr; element = GetNext()) {
        auto* pair = static_cast<SPair*>(element);
        if (std::strcmp(pair->name.GetText(), name) == 0) {
            EndIteration();
            return pair;
        }
    }
    EndIteration();
    return nullptr;
}

uint32_t CNameValueList::Add(const char* name, const char* value)
{
    if (IsBlank(name))
        return kNameValueNameBlankOrAbsent;
    if (FindPair(name) != nullptr)
        return kNameValueNamePresent;
    auto* pair = new SPair{CStr(name), CStr(value)};
    Insert(pair, -1);
    return kSuccessCode;
}

uint32_t CNameValueList::SetValue(const char* name, const char* value)
{
    if (IsBlank(name))
        return kNameValueNameBlankOrAbsent;
    SPair* pair = FindPair(name);
    if (pair == nullptr)
        return kNameValueNameBlankOrAbsent;
    pair->value.Assign(value);
    return kSuccessCode;
}

uint32_t CNameValueList::Get(const char* name, CStr& value)
{
    if (IsBlank(name))
        return kNameValueNameBlankOrAbsent;
    value.Assign(nullptr);
    const SPair* pair = FindPair(name);
    if (pair == nullptr)
        return kNameValueNameBlankOrAbsent;
    value = pair->value;
    return kSuccessCode;
}

uint32_t CNameValueList::Extract(const char* name, CStr& value)
{
    if (IsBlank(name))
        return kNameValueNameBlankOrAbsent;
    value.Assign(nullptr);
    SPair* pair = FindPair(name);
    if (pair == nullptr)
        return kNameValueNameBlankOrAbsent;
    value = pair->value;
    Remove(pair);
    delete pair;
    return kSuccessCode;
}

uint32_t CNameValueList::GetAt(int32_t index, CStr& name, CStr& value)
{
    name.Assign(nullptr);
    value.Assign(nullptr);
    if (index < 0 || index >= GetCount())
        return kNameValueIndexOutOfRange;
    const auto* pair = static_cast<const SPair*>(CLinkedList::GetAt(index));
    name = pair->name;
    value = pair->value;
    return kSuccessCode;
}

void CNameValueList::RemoveAll()
{
    while (GetCount() > 0)
        delete static_cast<SPair*>(RemoveAt(0));
}

uint32_t CNameValueList::ToText(CStr& output)
{
    std::string text;
    for (void* element = GetFirst(); element != nullptr; element = GetNext()) {
        const auto* pair = static_cast<const SPair*>(element);
        if (!text.empty())
            text += m_pairSeparator;
        text += pair->name.GetText();
        if (!IsBlank(pair->value.GetText())) {
            text += m_nameValueSeparator;
            text += pair->value.GetText();
        }
    }
    EndIteration();
    output.Assign(text.c_str());
    return kSuccessCode;
}

uint32_t CNameValueList::Parse(const char* text)
{
    if (IsBlank(text))
        return kNameValueBlankText;
    const char* const end = text + std::strlen(text);
    const char* p = text;
    for (;;) {
        const char* nameEnd = p;
        while (nameEnd < end && *nameEnd != m_pairSeparator && *nameEnd != m_nameValueSeparator && *nameEnd != '[')
            ++nameEnd;
        const std::string name(p, nameEnd);
        std::string value;
        if (nameEnd < end && *nameEnd == '[') {
            const char* close = std::find(nameEnd + 1, end, ']');
            const int32_t counted = TextToInt(std::string(nameEnd + 1, close).c_str());
            const char* start = close < end ? close + 1 : end;
            const size_t length = std::min<size_t>(counted > 0 ? counted : 0, end - start);
            value.assign(start, length);
            p = start + length;
        } else if (nameEnd < end && *nameEnd == m_nameValueSeparator) {
            const char* valueEnd = std::find(nameEnd + 1, end, m_pairSeparator);
            value.assign(nameEnd + 1, valueEnd);
            p = valueEnd;
        } else {
            p = nameEnd;
        }
        // The pair separator (after a counted value, whatever byte stands
        // there) is passed over; another pair follows it, if only an empty one.
        const bool more = p < end;
        if (more)
            ++p;
        if (name == kUuiInfoName)
            ReplaceAll(value, "%26", "&");
        const uint32_t result = Add(name.c_str(), value.c_str());
        if (IsFailure(result) || !more)
            return result;
    }
}

} // namespace ZHSIP
