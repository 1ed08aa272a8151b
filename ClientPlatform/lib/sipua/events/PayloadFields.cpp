/*
 * Looks up one payload key per call and hands the value back as event text, a number or a yes/no
 * answer. The text readers ignore the lookup's result code, while the number and word tests check
 * it before they look at the value.
 */
#include "sipua/events/PayloadFields.h"

#include "sipua/support/NameValueList.h"
#include "sipua/support/Str.h"
#include "sipua/support/Text.h"
#include "sipua/support/UrlEscape.h"

#include <cstring>

namespace ZHSIP {

void ReadText(CNameValueList& payload, const char* key, CStr& member)
{
    payload.Get(key, member);
}

void ReadUnescaped(CNameValueList& payload, const char* key, CStr& member)
{
    payload.Get(key, member);
    if (!member.IsEmpty())
        UrlUnescape(member);
}

void ReadHistoryInfo(CNameValueList& payload, const char* key, CStr& member)
{
    payload.Get(key, member);
    if (member.IsEmpty())
        return;
    // The swap comes before decoding, so an escaped "%7E" ends as "~", not "&".
    char* text = member.GetBuffer();
    // From index 1 on, "~a~b" becomes "~a&b".
    for (int32_t i = 1; i < member.GetLength(); ++i) {
        if (text[i] == '~')
            text[i] = '&';
    }
    UrlUnescape(member);
}

int32_t ReadNumber(CNameValueList& payload, const char* key)
{
    CStr value;
    if (IsFailure(payload.Get(key, value)))
        return -1;
    return TextToInt(value.GetText());
}

bool ValueIs(CNameValueList& payload, const char* key, const char* word)
{
    CStr value;
    return IsSuccess(payload.Get(key, value)) && std::strcmp(value.GetText(), word) == 0;
}

bool ValueContains(CNameValueList& payload, const char* key, const char* word)
{
    CStr value;
    return IsSuccess(payload.Get(key, value)) && std::strstr(value.GetText(), word) != nullptr;
}

bool ValueBegins(CNameValueList& payload, const char* key, const char* word)
{
    CStr value;
    // An empty word matches whenever the key is present.
    return IsSuccess(payload.Get(key, value)) && std::strncmp(value.GetText(), word, std::strlen(word)) == 0;
}

} // namespace ZHSIP
