#include "sipua/events/ControlReferBasedEvent.h"

#include "sipua/events/PayloadFields.h"
#include "sipua/support/NameValueList.h"
#include "sipua/support/Text.h"

#include <cstring>
#include <string>

namespace {

// Appends each piece of the section (pieces end at the separator; empty ones
// are passed over) whose lower-cased name, the text before "=", is not
// contained in the used names, followed by the separator.
void AppendUnused(const ZHSIP::CStr& section, char separator, const std::string& used, ZHSIP::CStr& output)
{
    const std::string text = section.GetText();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        start = end + 1;
        if (piece.empty())
            continue;
        ZHSIP::CStr name(piece.substr(0, piece.find('=')).c_str());
        ZHSIP::ToLower(name);
        if (used.find(name.GetText()) != std::string::npos)
            continue;
        output.Append(piece.c_str());
        output.AppendChar(separator);
    }
}

std::string LowerUsedNames(ZHSIP::CNameValueList& payload, const char* key)
{
    ZHSIP::CStr used;
    ZHSIP::ReadText(payload, key, used);
    ZHSIP::ToLower(used);
    return used.GetText();
}

} // namespace

int32_t CControlReferBasedEvent::ParsePayload(ZHSIP::CNameValueList& payload)
{
    uriParameters.Assign(nullptr);
    uriHeaders.Assign(nullptr);
    ZHSIP::CStr referTo;
    ZHSIP::ReadText(payload, "referto", referTo);
    ZHSIP::CNameValueList target;
    // A target that stops being readable part-way keeps the sections read
    // before that point.
    target.Parse(referTo.GetText());
    ZHSIP::CStr section;
    if (ZHSIP::IsSuccess(target.Get("parameters", section)))
        AppendUnused(section, ';', LowerUsedNames(payload, "usedParams"), uriParameters);
    if (ZHSIP::IsSuccess(target.Get("headers", section)))
        AppendUnused(section, '&', LowerUsedNames(payload, "usedHeaders"), uriHeaders);
    return 1;
}
