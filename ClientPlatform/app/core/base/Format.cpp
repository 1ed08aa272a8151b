#include "core/base/Format.h"

#include "core/base/TextConversion.h"

#include <climits>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace Utils {

namespace {

// Upper bound for one formatted piece; only a runaway argument gets there.
constexpr size_t kMaxPieceLength = 16u << 20;

template <typename CharT>
bool IsOneOf(CharT ch, const char* set)
{
    for (; *set; ++set)
        if (ch == CharT(*set))
            return true;
    return false;
}

template <typename CharT>
bool IsDigit(CharT ch)
{
    return ch >= CharT('0') && ch <= CharT('9');
}

// One "%" directive, its length modifier and conversion already rewritten
// to the C library's meaning.
template <typename CharT>
struct Directive {
    using Text = std::basic_string<CharT>;
    Text flags;
    Text width;     // digits or "*", may be empty
    Text precision; // "." followed by digits or "*", may be empty
    std::string length;
    char conversion = 0; // 0: the format ends inside the directive
    const CharT* end = nullptr;

    Text ToText() const
    {
        Text text(1, CharT('%'));
        text += flags + width + precision;
        text.append(length.begin(), length.end());
        if (conversion)
            text.push_back(CharT(conversion));
        return text;
    }
};

// Parses the directive after the "%" at p.
template <typename CharT>
Directive<CharT> ParseDirective(const CharT* p, bool wide)
{
    Directive<CharT> d;
    const CharT* start = p;
    while (IsOneOf(*p, "-+ #0'"))
        ++p;
    d.flags.assign(start, p);
    start = p;
    if (*p == CharT('*'))
        ++p;
    else
        while (IsDigit(*p))
            ++p;
    d.width.assign(start, p);
    if (*p == CharT('.')) {
        start = p++;
        if (*p == CharT('*'))
            ++p;
        else
            while (IsDigit(*p))
                ++p;
        d.precision.assign(start, p);
    }
    while (IsOneOf(*p, "hlLqjzt"))
        d.length.push_back(static_cast<char>(*p++));
    d.end = p;
    if (!*p || static_cast<unsigned long>(*p) > 127)
        return d;
    d.conversion = static_cast<char>(*p);
    d.end = p + 1;

    // The code base's meanings: "l" on an integer is 32-bit; in a wide
    // format "%s"/"%c" are wide and "%hs"/"%hc" 8-bit; "%S"/"%C" take the
    // other width than the format's own.
    std::string& len = d.length;
    char& conv = d.conversion;
    if (std::string("diouxX").find(conv) != std::string::npos && len == "l") {
        len.clear();
    } else if (wide && (conv == 's' || conv == 'c')) {
        if (len.empty())
            len = "l";
        else if (len == "h")
            len.clear();
    } else if (conv == 'S' || conv == 'C') {
        conv = conv == 'S' ? 's' : 'c';
        len = (wide && len != "l") ? "" : "l";
    }
    return d;
}

template <typename CharT>
std::basic_string<CharT> Translate(const CharT* format, bool wide)
{
    std::basic_string<CharT> out;
    if (!format)
        return out;
    for (const CharT* p = format; *p;) {
        if (*p != CharT('%')) {
            out.push_back(*p++);
        } else if (p[1] == CharT('%')) {
            out.append(p, 2);
            p += 2;
        } else {
            Directive<CharT> d = ParseDirective(p + 1, wide);
            out += d.ToText();
            p = d.end;
        }
    }
    return out;
}

int Print(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, size, format, args);
    va_end(args);
    return n < 0 || static_cast<size_t>(n) >= size ? -1 : n;
}

int Print(wchar_t* buffer, size_t size, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vswprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

// Formats a format by directives, one argument at a time, so that every
// text argument goes through our own UTF-8 codec instead of the C locale.
template <typename CharT>
class CFormatter {
public:
    using Text = std::basic_string<CharT>;

    CFormatter(const CharT* format, va_list args) : m_format(format) { va_copy(m_args, args); }
    ~CFormatter() { va_end(m_args); }
    CFormatter(const CFormatter&) = delete;
    CFormatter& operator=(const CFormatter&) = delete;

    Text Run()
    {
        for (const CharT* p = m_format; *p;) {
            if (*p != CharT('%')) {
                m_out.push_back(*p++);
            } else if (p[1] == CharT('%')) {
                m_out.push_back(CharT('%'));
                p += 2;
            } else {
                Directive<CharT> d = ParseDirective(p + 1, kWide);
                Apply(d);
                p = d.end;
            }
        }
        return m_out;
    }

private:
    static constexpr bool kWide = sizeof(CharT) > 1;

    void Apply(const Directive<CharT>& d)
    {
        // Width and precision given as "*" come first in the arguments.
        Text flags = d.flags;
        int width = -1, precision = -1;
        if (d.width == Text(1, CharT('*'))) {
            width = va_arg(m_args, int);
            if (width < 0) {
                flags.push_back(CharT('-'));
                width = width == INT_MIN ? -1 : -width;
            }
        } else {
            width = Number(d.width, 0, -1);
        }
        if (d.precision == Text{CharT('.'), CharT('*')}) {
            precision = va_arg(m_args, int);
            if (precision < 0)
                precision = -1;
        } else if (!d.precision.empty()) {
            precision = Number(d.precision, 1, 0);
        }
        Text base(1, CharT('%'));
        base += flags;
        if (width >= 0)
            base += Digits(width);
        Text withPrecision = WithPrecision(base, precision);

        const std::string& len = d.length;
        // Integers: 64-bit lengths are read as long long, "h"/"hh" narrow
        // an int as printf does, everything else is a 32-bit int.
        const bool longLong = len == "ll" || len == "q" || len == "j" || len == "z" || len == "t" || len == "L";
        const Text intSpec = withPrecision + Ascii(longLong ? "ll" : (len == "hh" || len == "h") ? len : "", d.conversion);
        switch (d.conversion) {
        case 'd': case 'i':
            if (longLong)
                Emit(intSpec, va_arg(m_args, long long));
            else
                Emit(intSpec, va_arg(m_args, int));
            break;
        case 'o': case 'u': case 'x': case 'X':
            if (longLong)
                Emit(intSpec, va_arg(m_args, unsigned long long));
            else
                Emit(intSpec, va_arg(m_args, unsigned));
            break;
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
            if (len == "L")
                Emit(withPrecision + Ascii("L", d.conversion), va_arg(m_args, long double));
            else
                Emit(withPrecision + Ascii("", d.conversion), va_arg(m_args, double));
            break;
        case 'p':
            Emit(withPrecision + Ascii("", 'p'), va_arg(m_args, void*));
            break;
        case 'c':
            if (len == "l")
                WideCharacter(base, va_arg(m_args, wint_t));
            else
                NarrowCharacter(base, static_cast<unsigned char>(va_arg(m_args, int)));
            break;
        case 's':
            if (len == "l")
                WideText(base, precision, va_arg(m_args, const wchar_t*));
            else
                NarrowText(base, precision, va_arg(m_args, const char*));
            break;
        case 'n':
            // Writing the count through an argument is not supported.
            (void)va_arg(m_args, void*);
            break;
        default:
            // Unknown or incomplete directive: kept as text.
            m_out += d.ToText();
            break;
        }
    }

    void WideCharacter(const Text& base, wint_t ch)
    {
        if (kWide) {
            Emit(base + Ascii("l", 'c'), ch);
        } else {
            CStringW one;
            one.AppendChar(static_cast<wchar_t>(ch));
            Emit(base + Ascii("", 's'), WideToUtf8(one).GetString());
        }
    }

    // An 8-bit character is one byte: in a wide result it becomes the
    // character of that value.
    void NarrowCharacter(const Text& base, unsigned char ch)
    {
        if (kWide)
            Emit(base + Ascii("l", 'c'), static_cast<wint_t>(ch));
        else
            Emit(base + Ascii("", 'c'), static_cast<int>(ch));
    }

    void WideText(const Text& base, int precision, const wchar_t* text)
    {
        if (!text)
            text = L"(null)";
        if constexpr (kWide)
            AppendText(base, precision, text);
        else
            NarrowOut(base, precision, WideToUtf8(CStringW(text)));
    }

    void NarrowText(const Text& base, int precision, const char* text)
    {
        if (!text)
            text = "(null)";
        if constexpr (kWide)
            AppendText(base, precision, MultiByteToWideString(text).GetString());
        else
            AppendText(base, precision, text);
    }

    // UTF-8 text into an 8-bit result; a precision never splits a character.
    void NarrowOut(const Text& base, int precision, const CStringA& utf8)
    {
        int keep = utf8.GetLength();
        if (precision >= 0 && precision < keep) {
            keep = precision;
            while (keep > 0 && (static_cast<unsigned char>(utf8.GetAt(keep)) & 0xC0) == 0x80)
                --keep;
        }
        AppendText(base, -1, utf8.Left(keep).GetString());
    }

    // Text of the result's own width; a plain "%s" is appended directly.
    void AppendText(const Text& base, int precision, const CharT* text)
    {
        if (base.size() == 1 && precision < 0)
            m_out += text;
        else
            Emit(WithPrecision(base, precision) + Ascii(kWide ? "l" : "", 's'), text);
    }

    template <typename T>
    void Emit(const Text& directive, T value)
    {
        std::vector<CharT> buffer(128);
        for (;;) {
            int n = Print(buffer.data(), buffer.size(), directive.c_str(), value);
            if (n >= 0) {
                m_out.append(buffer.data(), static_cast<size_t>(n));
                return;
            }
            if (buffer.size() >= kMaxPieceLength) {
                m_out += directive;
                return;
            }
            buffer.resize(buffer.size() * 2);
        }
    }

    static Text WithPrecision(const Text& base, int precision)
    {
        return precision >= 0 ? base + Text(1, CharT('.')) + Digits(precision) : base;
    }
    static Text Ascii(const std::string& length, char conversion)
    {
        Text text(length.begin(), length.end());
        text.push_back(CharT(conversion));
        return text;
    }
    static Text Digits(int value)
    {
        std::string digits = std::to_string(value);
        return Text(digits.begin(), digits.end());
    }
    // The decimal number in text from index skip; fallback when there is
    // none. Capped so that a huge width cannot overflow.
    static int Number(const Text& text, size_t skip, int fallback)
    {
        if (text.size() <= skip)
            return fallback;
        int value = 0;
        for (size_t i = skip; i < text.size(); ++i)
            value = value > 100000000 ? value : value * 10 + (text[i] - CharT('0'));
        return value;
    }

    const CharT* m_format;
    va_list m_args;
    Text m_out;
};

} // namespace

std::wstring TranslateFormat(const wchar_t* format) { return Translate(format, true); }
std::string TranslateFormat(const char* format) { return Translate(format, false); }

CStringW VFormatW(const wchar_t* format, va_list args)
{
    if (!format)
        return CStringW();
    std::wstring text = CFormatter<wchar_t>(format, args).Run();
    return CStringW(text.data(), static_cast<int>(text.size()));
}

CStringA VFormatA(const char* format, va_list args)
{
    if (!format)
        return CStringA();
    std::string text = CFormatter<char>(format, args).Run();
    return CStringA(text.data(), static_cast<int>(text.size()));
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
