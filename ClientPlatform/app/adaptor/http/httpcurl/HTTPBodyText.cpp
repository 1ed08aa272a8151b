#include "adaptor/http/httpcurl/HTTPBodyText.h"

#include "core/base/TextConversion.h"

#include <string>

namespace {

bool IsUtf16Marked(const unsigned char* bytes, int32_t length)
{
    return length >= 4 && bytes[0] == 0xFF && bytes[1] == 0xFE && bytes[2] == 0x23 && bytes[3] == 0x00;
}

// wchar_t holds whole code points here, so surrogate pairs are joined; a
// surrogate without its partner becomes U+FFFD.
Utils::CStringW DecodeUtf16Le(const unsigned char* bytes, int32_t length)
{
    std::wstring text;
    const int32_t units = length / 2;
    for (int32_t i = 0; i < units; ++i) {
        const uint32_t unit = bytes[2 * i] | (static_cast<uint32_t>(bytes[2 * i + 1]) << 8);
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const uint32_t low = bytes[2 * i + 2] | (static_cast<uint32_t>(bytes[2 * i + 3]) << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                ++i;
                continue;
            }
        }
        text.push_back(unit >= 0xD800 && unit <= 0xDFFF ? L'\xFFFD' : static_cast<wchar_t>(unit));
    }
    return Utils::CStringW(text.c_str(), static_cast<int>(text.size()));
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
