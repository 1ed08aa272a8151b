#include "sipua/support/PayloadItems.h"

#include "sipua/support/Str.h"

#include <cstring>

namespace ZHSIP {

namespace {

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

void AppendCounted(CStr& output, char open, char close, const char* text)
{
    output.AppendChar(open);
    output.AppendInt(static_cast<int32_t>(std::strlen(text)));
    output.AppendChar(close);
    output.Append(text);
}

} // namespace

bool AppendPair(CStr& output, const char* key, const char* value)
{
    if (!output.IsEmpty())
        output.AppendChar('&');
    output.Append(OrEmpty(key));
    output.AppendChar('=');
    output.Append(OrEmpty(value));
    return true;
}

bool AppendCountedPair(CStr& output, const char* key, const char* value)
{
    if (!output.IsEmpty())
        output.AppendChar('&');
    output.Append(OrEmpty(key));
    AppendCounted(output, '[', ']', OrEmpty(value));
    return true;
}

bool AppendCountedText(CStr& output, const char* text)
{
    AppendCounted(output, '{', '}', OrEmpty(text));
    return true;
}

} // namespace ZHSIP
