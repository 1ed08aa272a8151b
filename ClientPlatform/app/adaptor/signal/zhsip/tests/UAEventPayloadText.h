#pragma once
// Payload texts for the UA event handler's tests, written with the user
// agent's own payload writers: plain and counted pairs ("key[n]" and n
// bytes, for values that hold "&", "=" or brackets) and braced lists.
#include "sipua/support/PayloadItems.h"
#include "sipua/support/Str.h"

#include <initializer_list>
#include <string>

namespace UAEventPayloadText {

// "key[n]" and the n bytes of the value.
inline std::string Counted(const char* key, const std::string& value)
{
    ZHSIP::CStr text;
    ZHSIP::AppendCountedPair(text, key, value.c_str());
    return text.GetText();
}

// "{n}" and the n bytes of each element.
inline std::string Braced(std::initializer_list<std::string> elements)
{
    ZHSIP::CStr text;
    for (const std::string& element : elements)
        ZHSIP::AppendCountedText(text, element.c_str());
    return text.GetText();
}

// The line identity "lineSetName=ls1&lineNumber=4", then the pairs joined
// by "&".
inline std::string LinePayload(std::initializer_list<std::string> pairs)
{
    std::string payload = "lineSetName=ls1&lineNumber=4";
    for (const std::string& pair : pairs)
        payload += "&" + pair;
    return payload;
}

} // namespace UAEventPayloadText
