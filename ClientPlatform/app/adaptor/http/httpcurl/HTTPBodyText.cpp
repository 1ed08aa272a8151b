#include "adaptor/http/httpcurl/HTTPBodyText.h"

#include "core/base/TextConversion.h"

#include <string>

namespace {

bool IsUtf16Marked(const unsigned char* bytes, int32_t length)
{
    return length >= 4 && bytes[0] == 0xFF && bytes[1] == 0xFE && bytes[2] == 0x23 && bytes[3] == 0x00;
}

// UTF-16LE units up to the first NUL unit.
Utils::CStringW DecodeUtf16Le(const unsigned char* bytes, int32_t length)
{
    int32_t end = 0;
    while (end + 1 < length && (bytes[end] | bytes[end + 1]) != 0)
        end += 2;
    return Utils::Utf16BytesToWide(bytes, static_cast<size_t>(end), false);
}

} // namespace

Utils::CStringW DecodeBodyText(const char* bytes, int32_t length)
{
    if (!bytes || length <= 0)
        return Utils::CStringW();
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes);
    if (IsUtf16Marked(raw, length))
        return DecodeUtf16Le(raw, length);
    return Utils::MultiByteToWideString(bytes, length);
}
