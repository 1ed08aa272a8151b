#include "core/Format.h"

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace Utils {

namespace {

// Upper bound for one formatted text; only a runaway argument gets there.
constexpr size_t kMaxFormattedLength = 16u << 20;

template <typename CharT>
bool IsOneOf(CharT ch, const char* set)
{
    for (; *set; ++set)
        if (ch == CharT(*set))
            return true;
    return false;
}

template <typename CharT>
std::basic_string<CharT> Translate(const CharT* format, bool wide)
{
    using Text = std::basic_string<CharT>;
    Text out;
    if (!format)
        return out;
    const CharT* p = format;
    while (*p) {
        if (*p != CharT('%')) {
            out.push_back(*p++);
            continue;
        }
        const CharT* start = p++;
        if (*p == CharT('%')) {
            out.append(start, 2);
            ++p;
            continue;
        }
        // Flags, width, precision: copied as they stand.
        while (IsOneOf(*p, "-+ #0'"))
            ++p;
        while (*p == CharT('*') || (*p >= CharT('0') && *p <= CharT('9')))
            ++p;
        if (*p == CharT('.')) {
            ++p;
            while (*p == CharT('*') || (*p >= CharT('0') && *p <= CharT('9')))
                ++p;
        }
        Text spec(start, p);
        Text length;
        while (IsOneOf(*p, "hlLqjzt"))
            length.push_back(*p++);
        if (!*p) { // incomplete directive at the end: keep it
            out += spec + length;
            break;
        }
        CharT conv = *p++;
        const Text l(1, CharT('l')), h(1, CharT('h'));
        if (IsOneOf(conv, "diouxX") && length == l) {
            length.clear(); // a 32-bit value
        } else if (wide && (conv == CharT('s') || conv == CharT('c'))) {
            if (length.empty())
                length = l; // wide text
            else if (length == h)
                length.clear(); // 8-bit text
        } else if (conv == CharT('S') || conv == CharT('C')) {
            // The "other" width: 8-bit in a wide format, wide in an 8-bit one.
            conv = conv == CharT('S') ? CharT('s') : CharT('c');
            length = (wide && length != l) ? Text() : l;
        }
        out += spec + length;
        out.push_back(conv);
    }
    return out;
}

} // namespace

std::wstring TranslateFormat(const wchar_t* format) { return Translate(format, true); }
std::string TranslateFormat(const char* format) { return Translate(format, false); }

CStringW VFormatW(const wchar_t* format, va_list args)
{
    if (!format)
        return CStringW();
    std::wstring translated = TranslateFormat(format);
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        errno = 0;
        int n = vswprintf(buffer.data(), buffer.size(), translated.c_str(), copy);
        va_end(copy);
        if (n >= 0)
            return CStringW(buffer.data(), n);
        // vswprintf reports a full buffer and a refused argument alike;
        // only the latter sets EILSEQ.
        if (errno == EILSEQ || buffer.size() >= kMaxFormattedLength)
            return CStringW(format);
        buffer.resize(buffer.size() * 2);
    }
}

CStringA VFormatA(const char* format, va_list args)
{
    if (!format)
        return CStringA();
    std::string translated = TranslateFormat(format);
    std::vector<char> buffer(256);
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(buffer.data(), buffer.size(), translated.c_str(), copy);
    va_end(copy);
    if (n >= 0 && static_cast<size_t>(n) >= buffer.size() && static_cast<size_t>(n) < kMaxFormattedLength) {
        buffer.resize(static_cast<size_t>(n) + 1);
        va_copy(copy, args);
        n = vsnprintf(buffer.data(), buffer.size(), translated.c_str(), copy);
        va_end(copy);
    }
    if (n < 0 || static_cast<size_t>(n) >= buffer.size())
        return CStringA(format);
    return CStringA(buffer.data(), n);
}

CStringW FormatW(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    CStringW text = VFormatW(format, args);
    va_end(args);
    return text;
}

CStringA FormatA(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CStringA text = VFormatA(format, args);
    va_end(args);
    return text;
}

} // namespace Utils
