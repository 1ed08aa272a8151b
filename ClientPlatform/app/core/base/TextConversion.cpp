#include "core/base/TextConversion.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace Utils {

bool IsUnicodeScalar(uint32_t cp)
{
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

size_t EncodeUtf8(uint32_t cp, char* out)
{
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above 0x10FFFF,
// no truncated sequence at the end.
bool DecodeUtf8(const unsigned char* bytes, size_t length, std::wstring& out)
{
    out.clear();
    out.reserve(length);
    size_t i = 0;
    while (i < length) {
        unsigned char lead = bytes[i];
        size_t extra;
        uint32_t cp;
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return false;
        }
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[extra] || !IsUnicodeScalar(cp))
            return false;
        out.push_back(static_cast<wchar_t>(cp));
        i += extra + 1;
    }
    return true;
}

void AppendUtf8(std::string& out, uint32_t cp)
{
    char bytes[4];
    out.append(bytes, EncodeUtf8(cp, bytes));
}

CStringW WidenBytes(const char* bytes, size_t length)
{
    std::wstring wide;
    wide.reserve(length);
    for (size_t i = 0; i < length; ++i)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i])));
    return CStringW(wide.data(), static_cast<int>(wide.size()));
}

// Decodes length bytes (cut at the first NUL) as UTF-8, widening them
// byte-wise when they are not valid UTF-8.
CStringW DecodeOrWiden(const char* bytes, size_t length)
{
    if (!bytes)
        return CStringW();
    const void* nul = std::memchr(bytes, 0, length);
    if (nul)
        length = static_cast<size_t>(static_cast<const char*>(nul) - bytes);
    std::wstring wide;
    if (!DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes), length, wide))
        return WidenBytes(bytes, length);
    return CStringW(wide.data(), static_cast<int>(wide.size()));
}

} // namespace

CStringA WideToNarrow(const CStringW& text)
{
    std::string narrow;
    const wchar_t* chars = text.GetString();
    for (int i = 0; i < text.GetLength(); ++i)
        if (static_cast<uint32_t>(chars[i]) <= 0xFF)
            narrow.push_back(static_cast<char>(chars[i]));
    return CStringA(narrow.data(), static_cast<int>(narrow.size()));
}

void NarrowToWide(CStringW& out, const char* text)
{
    out = NarrowToWide(text);
}

CStringW NarrowToWide(const char* text)
{
    return text ? WidenBytes(text, std::strlen(text)) : CStringW();
}

CStringW NarrowToWide(const CStringA& text)
{
    return WidenBytes(text.GetString(), static_cast<size_t>(text.GetLength()));
}

CStringA WideToUtf8(const CStringW& text)
{
    std::string utf8;
    const wchar_t* chars = text.GetString();
    for (int i = 0; i < text.GetLength(); ++i) {
        uint32_t cp = static_cast<uint32_t>(chars[i]);
        if (!IsUnicodeScalar(cp))
            return WideToNarrow(text);
        AppendUtf8(utf8, cp);
    }
    return CStringA(utf8.data(), static_cast<int>(utf8.size()));
}

CStringW MultiByteToWideString(const char* text)
{
    return text ? DecodeOrWiden(text, std::strlen(text)) : CStringW();
}

CStringW MultiByteToWideString(const char* bytes, int byteCount)
{
    return byteCount > 0 ? DecodeOrWiden(bytes, static_cast<size_t>(byteCount)) : CStringW();
}

CStringW MultiByteToWideString(const CStringA& text)
{
    return DecodeOrWiden(text.GetString(), static_cast<size_t>(text.GetLength()));
}

CStringW NarrowedWideToWideString(const CStringW& text)
{
    std::string bytes;
    const wchar_t* chars = text.GetString();
    for (int i = 0; i < text.GetLength() && chars[i] != L'\0'; ++i) {
        if (static_cast<uint32_t>(chars[i]) > 0xFF)
            return text;
        bytes.push_back(static_cast<char>(chars[i]));
    }
    std::wstring wide;
    if (!DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), wide))
        return text;
    return CStringW(wide.data(), static_cast<int>(wide.size()));
}

bool IsAsciiText(const CStringW& text)
{
    const wchar_t* chars = text.GetString();
    for (int i = 0; i < text.GetLength(); ++i)
        if (static_cast<uint32_t>(chars[i]) > 128)
            return false;
    return true;
}

CStringW BytesToHexText(const void* bytes, int count, int lineLength, int groupLength)
{
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    CStringW text;
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    for (int i = 0; data && i < count; ++i) {
        if (i > 0 && lineLength > 0 && i % lineLength == 0)
            text.AppendChar(L'\n');
        else if (i > 0 && groupLength > 0 && i % groupLength == 0)
            text.AppendChar(L' ');
        text.AppendChar(kDigits[data[i] >> 4]).AppendChar(kDigits[data[i] & 0x0F]);
    }
    return text;
}

bool IsValidDialString(const CStringW& text)
{
    if (text.IsEmpty() || text.GetLength() > 30)
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t ch = text.GetAt(i);
        if (!((ch >= L'0' && ch <= L'9') || ch == L'*' || ch == L'#'))
            return false;
    }
    return true;
}

CStringW FormatSystemErrorText(int code)
{
    char buffer[256];
    // The GNU form returns either buffer or a static text.
    const char* message = strerror_r(code, buffer, sizeof buffer);
    return MultiByteToWideString(message);
}

} // namespace Utils
