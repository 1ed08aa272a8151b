#include "sipua/support/Format.h"

#include "sipua/support/Str.h"
#include "sipua/support/Text.h"

#include "core/base/Format.h"

#include <cstring>
#include <string>

namespace ZHSIP {

namespace {

// The output of a format of "%d" and "%s" directives only.
std::string FormatDirectives(const char* format, va_list args)
{
    std::string out;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const char directive = p[1];
        if (directive == 'd' || directive == 'D') {
            char digits[16];
            IntToText(va_arg(args, int32_t), digits, sizeof digits, 10);
            out += digits;
            ++p;
        } else if (directive == 's' || directive == 'S') {
            const char* text = va_arg(args, const char*);
            if (text != nullptr)
                out += text;
            ++p;
        } else {
            out += '%';
        }
    }
    return out;
}

} // namespace

int32_t VFormatText(char* buffer, int32_t size, const char* format, va_list args)
{
    if (buffer == nullptr || size < 1 || format == nullptr)
        return -1;
    const Utils::CStringA text = Utils::VFormatA(format, args);
    const int32_t length = static_cast<int32_t>(text.GetLength());
    const int32_t copied = length < size ? length : size - 1;
    std::memcpy(buffer, text.GetString(), copied);
    buffer[copied] = '\0';
    return copied == length ? length : -1;
}

int32_t FormatText(char* buffer, int32_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int32_t result = VFormatText(buffer, size, format, args);
    va_end(args);
    return result;
}

int32_t Format(CStr& output, const char* format, ...)
{
    if (IsBlank(format))
        return 0;
    va_list args;
    va_start(args, format);
    const std::string text = FormatDirectives(format, args);
    va_end(args);
    output.Assign(text.c_str());
    return 1;
}

int32_t AppendFormat(CStr& output, const char* format, ...)
{
    if (IsBlank(format))
        return 0;
    va_list args;
    va_start(args, format);
    const std::string text = FormatDirectives(format, args);
    va_end(args);
    output.Append(text.c_str());
    return 1;
}

} // namespace ZHSIP
