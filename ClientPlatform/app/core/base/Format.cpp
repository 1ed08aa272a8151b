#include "core/base/Format.h"

#include "core/base/TextConversion.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string_view>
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

// One "%" directive: views of its parts in the format, its length modifier
// and conversion already rewritten to the C library's meaning.
template <typename CharT>
struct Directive {
    using Text = std::basic_string<CharT>;
    using View = std::basic_string_view<CharT>;
    View flags;
    View width;      // digits or "*", may be empty
    View precision;  // "." followed by digits or "*", may be empty
    View lengthText; // the length modifier as written
    // The rewritten modifier; a written one longer than three letters matches
    // none that the rewriting knows and is kept as written.
    char length[4] = {};
    bool lengthAsWritten = true;
    char conversion = 0; // 0: the format ends inside the directive
    const CharT* end = nullptr;

    bool LengthIs(const char* text) const { return !TooLong() && strcmp(length, text) == 0; }
    bool TooLong() const { return lengthAsWritten && lengthText.size() >= sizeof length; }
    void SetLength(const char* text)
    {
        snprintf(length, sizeof length, "%s", text);
        lengthAsWritten = false;
    }

    Text ToText() const
    {
        Text text(1, CharT('%'));
        text.append(flags).append(width).append(precision);
        if (lengthAsWritten)
            text.append(lengthText);
        else
            for (const char* c = length; *c; ++c)
                text.push_back(CharT(*c));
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
    d.flags = {start, static_cast<size_t>(p - start)};
    start = p;
    if (*p == CharT('*'))
        ++p;
    else
        while (IsDigit(*p))
            ++p;
    d.width = {start, static_cast<size_t>(p - start)};
    if (*p == CharT('.')) {
        start = p++;
        if (*p == CharT('*'))
            ++p;
        else
            while (IsDigit(*p))
                ++p;
        d.precision = {start, static_cast<size_t>(p - start)};
    }
    start = p;
    while (IsOneOf(*p, "hlLqjzt"))
        ++p;
    d.lengthText = {start, static_cast<size_t>(p - start)};
    if (!d.TooLong())
        for (size_t i = 0; i < d.lengthText.size(); ++i)
            d.length[i] = static_cast<char>(d.lengthText[i]);
    d.end = p;
    if (!*p || static_cast<unsigned long>(*p) > 127)
        return d;
    d.conversion = static_cast<char>(*p);
    d.end = p + 1;

    // The code base's meanings: "l" on an integer is 32-bit; in a wide
    // format "%s"/"%c" are wide and "%hs"/"%hc" 8-bit; "%S"/"%C" take the
    // other width than the format's own.
    char& conv = d.conversion;
    if (strchr("diouxX", conv) && d.LengthIs("l")) {
        d.SetLength("");
    } else if (wide && (conv == 's' || conv == 'c')) {
        if (d.LengthIs(""))
            d.SetLength("l");
        else if (d.LengthIs("h"))
            d.SetLength("");
    } else if (conv == 'S' || conv == 'C') {
        conv = conv == 'S' ? 's' : 'c';
        d.SetLength((wide && !d.LengthIs("l")) ? "" : "l");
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

// A printf directive built on the stack. Repeated flags mean nothing more
// than one, so at most six are kept; widths and precisions are capped, so
// the directive always fits.
template <typename CharT>
class CPrintfText {
public:
    CPrintfText() { m_text[0] = CharT('%'); }
    void Flags(std::basic_string_view<CharT> flags)
    {
        for (CharT f : flags)
            if (std::char_traits<CharT>::find(m_text + 1, m_size - 1, f) == nullptr)
                Push(f);
    }
    void Number(int value)
    {
        char digits[16];
        const int n = snprintf(digits, sizeof digits, "%d", value);
        for (int i = 0; i < n; ++i)
            Push(CharT(digits[i]));
    }
    void Ascii(const char* text)
    {
        for (; *text; ++text)
            Push(CharT(*text));
    }
    void Push(CharT c) { m_text[m_size++] = c; }
    size_t Size() const { return m_size; }
    // The directive as a terminated text.
    const CharT* Text()
    {
        m_text[m_size] = CharT(0);
        return m_text;
    }

private:
    CharT m_text[48];
    size_t m_size = 1;
};

// Formats a format by directives, one argument at a time, so that every
// text argument goes through our own UTF-8 codec instead of the C locale.
// The result goes to `Out`, which takes Append(text, count), Push(char) and
// tells with Full() that it takes no more.
template <typename CharT, typename Out>
class CFormatter {
public:
    CFormatter(const CharT* format, va_list args, Out& out) : m_format(format), m_out(out) { va_copy(m_args, args); }
    ~CFormatter() { va_end(m_args); }
    CFormatter(const CFormatter&) = delete;
    CFormatter& operator=(const CFormatter&) = delete;

    void Run()
    {
        for (const CharT* p = m_format; *p && !m_out.Full();) {
            if (*p != CharT('%')) {
                const CharT* start = p;
                while (*p && *p != CharT('%'))
                    ++p;
                m_out.Append(start, static_cast<size_t>(p - start));
            } else if (p[1] == CharT('%')) {
                m_out.Push(CharT('%'));
                p += 2;
            } else {
                Directive<CharT> d = ParseDirective(p + 1, kWide);
                Apply(d);
                p = d.end;
            }
        }
    }

private:
    static constexpr bool kWide = sizeof(CharT) > 1;
    using PrintfText = CPrintfText<CharT>;

    void Apply(const Directive<CharT>& d)
    {
        // Width and precision given as "*" come first in the arguments.
        bool leftAlign = false;
        int width = -1, precision = -1;
        if (d.width.size() == 1 && d.width[0] == CharT('*')) {
            width = va_arg(m_args, int);
            if (width < 0) {
                leftAlign = true;
                width = width == INT_MIN ? -1 : -width;
            }
        } else {
            width = Number(d.width, 0, -1);
        }
        if (d.precision.size() == 2 && d.precision[1] == CharT('*')) {
            precision = va_arg(m_args, int);
            if (precision < 0)
                precision = -1;
        } else if (!d.precision.empty()) {
            precision = Number(d.precision, 1, 0);
        }
        PrintfText base;
        base.Flags(d.flags);
        if (leftAlign)
            base.Flags(std::basic_string_view<CharT>(kMinus, 1));
        if (width >= 0)
            base.Number(width);
        const bool plain = base.Size() == 1 && precision < 0;

        // Integers: 64-bit lengths are read as long long, "h"/"hh" narrow
        // an int as printf does, everything else is a 32-bit int.
        const bool longLong = d.LengthIs("ll") || d.LengthIs("q") || d.LengthIs("j") || d.LengthIs("z") ||
                              d.LengthIs("t") || d.LengthIs("L");
        const bool shortInt = d.LengthIs("hh") || d.LengthIs("h");
        auto intDirective = [&] {
            PrintfText piece = WithPrecision(base, precision);
            piece.Ascii(longLong ? "ll" : shortInt ? d.length : "");
            piece.Push(CharT(d.conversion));
            return piece;
        };
        switch (d.conversion) {
        case 'd': case 'i':
            if (longLong) {
                const long long value = va_arg(m_args, long long);
                if (plain)
                    Decimal(value < 0, value < 0 ? 0ull - static_cast<unsigned long long>(value) : value);
                else
                    Emit(intDirective(), value);
            } else {
                const int value = va_arg(m_args, int);
                if (plain && !shortInt)
                    Decimal(value < 0, value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value));
                else
                    Emit(intDirective(), value);
            }
            break;
        case 'o': case 'u': case 'x': case 'X':
            if (longLong) {
                const unsigned long long value = va_arg(m_args, unsigned long long);
                if (plain && d.conversion == 'u')
                    Decimal(false, value);
                else
                    Emit(intDirective(), value);
            } else {
                const unsigned value = va_arg(m_args, unsigned);
                if (plain && !shortInt && d.conversion == 'u')
                    Decimal(false, value);
                else
                    Emit(intDirective(), value);
            }
            break;
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': {
            PrintfText piece = WithPrecision(base, precision);
            const bool longDouble = d.LengthIs("L");
            if (longDouble)
                piece.Ascii("L");
            piece.Push(CharT(d.conversion));
            if (longDouble) // NOLINT(bugprone-branch-clone): the branches read arguments of different types
                Emit(piece, va_arg(m_args, long double));
            else
                Emit(piece, va_arg(m_args, double));
            break;
        }
        case 'p': {
            PrintfText piece = WithPrecision(base, precision);
            piece.Push(CharT('p'));
            Emit(piece, va_arg(m_args, void*));
            break;
        }
        case 'c':
            if (d.LengthIs("l"))
                WideCharacter(base, va_arg(m_args, wint_t));
            else
                NarrowCharacter(base, static_cast<unsigned char>(va_arg(m_args, int)));
            break;
        case 's':
            if (d.LengthIs("l"))
                WideText(base, precision, va_arg(m_args, const wchar_t*));
            else
                NarrowText(base, precision, va_arg(m_args, const char*));
            break;
        case 'n':
            // Writing the count through an argument is not supported.
            (void)va_arg(m_args, void*);
            break;
        default: {
            // Unknown or incomplete directive: kept as text.
            const std::basic_string<CharT> text = d.ToText();
            m_out.Append(text.data(), text.size());
            break;
        }
        }
    }

    // A plain "%d" or "%u" without printf.
    void Decimal(bool negative, unsigned long long magnitude)
    {
        CharT digits[24];
        size_t at = sizeof digits / sizeof digits[0];
        do {
            digits[--at] = CharT('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (negative)
            digits[--at] = CharT('-');
        m_out.Append(digits + at, sizeof digits / sizeof digits[0] - at);
    }

    void WideCharacter(PrintfText base, wint_t ch)
    {
        if constexpr (kWide) {
            base.Ascii("lc");
            Emit(base, ch);
        } else {
            CStringW one;
            one.AppendChar(static_cast<wchar_t>(ch));
            base.Push('s');
            Emit(base, WideToUtf8(one).GetString());
        }
    }

    // An 8-bit character is one byte: in a wide result it becomes the
    // character of that value.
    void NarrowCharacter(PrintfText base, unsigned char ch)
    {
        if constexpr (kWide) {
            base.Ascii("lc");
            Emit(base, static_cast<wint_t>(ch));
        } else {
            base.Push('c');
            Emit(base, static_cast<int>(ch));
        }
    }

    void WideText(const PrintfText& base, int precision, const wchar_t* text)
    {
        if (!text)
            text = L"(null)";
        if constexpr (kWide)
            AppendText(base, precision, text);
        else
            NarrowOut(base, precision, WideToUtf8(CStringW(text)));
    }

    void NarrowText(const PrintfText& base, int precision, const char* text)
    {
        if (!text)
            text = "(null)";
        if constexpr (kWide)
            AppendText(base, precision, MultiByteToWideString(text).GetString());
        else
            AppendText(base, precision, text);
    }

    // UTF-8 text into an 8-bit result; a precision never splits a character.
    void NarrowOut(const PrintfText& base, int precision, const CStringA& utf8)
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
    void AppendText(const PrintfText& base, int precision, const CharT* text)
    {
        if (base.Size() == 1 && precision < 0) {
            m_out.Append(text, std::char_traits<CharT>::length(text));
        } else {
            PrintfText piece = WithPrecision(base, precision);
            piece.Ascii(kWide ? "ls" : "s");
            Emit(piece, text);
        }
    }

    template <typename T>
    void Emit(PrintfText piece, T value)
    {
        const CharT* directive = piece.Text();
        CharT onStack[256];
        int n = Print(onStack, sizeof onStack / sizeof onStack[0], directive, value);
        if (n >= 0) {
            m_out.Append(onStack, static_cast<size_t>(n));
            return;
        }
        std::vector<CharT> buffer(2 * sizeof onStack / sizeof onStack[0]);
        for (;;) {
            n = Print(buffer.data(), buffer.size(), directive, value);
            if (n >= 0) {
                m_out.Append(buffer.data(), static_cast<size_t>(n));
                return;
            }
            if (buffer.size() >= kMaxPieceLength) {
                m_out.Append(directive, piece.Size());
                return;
            }
            buffer.resize(buffer.size() * 2);
        }
    }

    static PrintfText WithPrecision(PrintfText base, int precision)
    {
        if (precision >= 0) {
            base.Push(CharT('.'));
            base.Number(precision);
        }
        return base;
    }
    // The decimal number in text from index skip; fallback when there is
    // none. Capped so that a huge width cannot overflow.
    static int Number(std::basic_string_view<CharT> text, size_t skip, int fallback)
    {
        if (text.size() <= skip)
            return fallback;
        int value = 0;
        for (size_t i = skip; i < text.size(); ++i)
            value = value > 100000000 ? value : value * 10 + (text[i] - CharT('0'));
        return value;
    }

    static constexpr CharT kMinus[1] = {CharT('-')};

    const CharT* m_format;
    va_list m_args;
    Out& m_out;
};

// The formatter's result as a string of the format's width.
template <typename CharT>
class CStringOut {
public:
    void Append(const CharT* text, size_t count) { m_text.append(text, count); }
    void Push(CharT c) { m_text.push_back(c); }
    bool Full() const { return false; }
    std::basic_string<CharT> m_text;
};

// A wide result written as UTF-8 into a buffer, cut after maxChars
// characters. Like WideToUtf8, a text that is not valid Unicode is narrowed
// byte-wise as a whole instead.
class CUtf8Out {
public:
    CUtf8Out(CTextBuffer& out, size_t maxChars) : m_out(out), m_begin(out.Size()), m_maxChars(maxChars) {}
    void Append(const wchar_t* text, size_t count)
    {
        size_t i = 0;
        while (i < count && m_chars < m_maxChars) {
            // A run of ASCII characters goes out one byte each.
            const size_t room = std::min(count - i, m_maxChars - m_chars);
            size_t run = 0;
            while (run < room && static_cast<uint32_t>(text[i + run]) < 0x80)
                ++run;
            if (run == 0) {
                Push(text[i++]);
                continue;
            }
            char* at = m_out.Grow(run);
            for (size_t k = 0; k < run; ++k)
                at[k] = static_cast<char>(text[i + k]);
            i += run;
            m_chars += run;
        }
    }
    void Push(wchar_t c)
    {
        if (m_chars == m_maxChars)
            return;
        ++m_chars;
        const auto cp = static_cast<uint32_t>(c); // NOLINT(bugprone-signed-char-misuse): wchar_t, not a byte
        if (cp < 0x80) {
            m_out.Push(static_cast<char>(cp));
            return;
        }
        if (!m_narrowed && !IsUnicodeScalar(cp))
            NarrowWhatIsWritten();
        if (m_narrowed) {
            if (cp <= 0xFF)
                m_out.Push(static_cast<char>(cp));
            return;
        }
        char bytes[4];
        m_out.Append(bytes, EncodeUtf8(cp, bytes));
    }
    bool Full() const { return m_chars == m_maxChars; }

private:
    // Turns the UTF-8 written so far back into one byte per character,
    // dropping those above 255.
    void NarrowWhatIsWritten()
    {
        char* data = m_out.Data();
        size_t to = m_begin;
        for (size_t from = m_begin; from < m_out.Size();) {
            const auto lead = static_cast<unsigned char>(data[from]);
            const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            const uint32_t cp = length == 1 ? lead : length == 2 ? ((lead & 0x1Fu) << 6) | (data[from + 1] & 0x3F) : 0x100;
            if (cp <= 0xFF)
                data[to++] = static_cast<char>(cp);
            from += length;
        }
        m_out.Truncate(to);
        m_narrowed = true;
    }

    CTextBuffer& m_out;
    const size_t m_begin;
    const size_t m_maxChars;
    size_t m_chars = 0;
    bool m_narrowed = false;
};

// An 8-bit (UTF-8) result written into a buffer, cut after maxChars
// characters.
class CCutOut {
public:
    CCutOut(CTextBuffer& out, size_t maxChars) : m_out(out), m_maxChars(maxChars) {}
    void Append(const char* text, size_t count)
    {
        for (size_t i = 0; i < count && !m_full; ++i)
            Push(text[i]);
    }
    void Push(char c)
    {
        if (m_full)
            return;
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && m_chars++ == m_maxChars) {
            m_full = true;
            return;
        }
        m_out.Push(c);
    }
    bool Full() const { return m_full; }

private:
    CTextBuffer& m_out;
    const size_t m_maxChars;
    size_t m_chars = 0;
    bool m_full = false;
};

} // namespace

std::wstring TranslateFormat(const wchar_t* format) { return Translate(format, true); }
std::string TranslateFormat(const char* format) { return Translate(format, false); }

CStringW VFormatW(const wchar_t* format, va_list args)
{
    if (!format)
        return CStringW();
    CStringOut<wchar_t> out;
    CFormatter<wchar_t, CStringOut<wchar_t>>(format, args, out).Run();
    return CStringW(out.m_text.data(), static_cast<int>(out.m_text.size()));
}

CStringA VFormatA(const char* format, va_list args)
{
    if (!format)
        return CStringA();
    CStringOut<char> out;
    CFormatter<char, CStringOut<char>>(format, args, out).Run();
    return CStringA(out.m_text.data(), static_cast<int>(out.m_text.size()));
}

void VFormatUtf8(CTextBuffer& out, const wchar_t* format, va_list args, size_t maxChars)
{
    if (!format)
        return;
    CUtf8Out utf8(out, maxChars);
    CFormatter<wchar_t, CUtf8Out>(format, args, utf8).Run();
}

void VFormatUtf8(CTextBuffer& out, const char* format, va_list args, size_t maxChars)
{
    if (!format)
        return;
    CCutOut cut(out, maxChars);
    CFormatter<char, CCutOut>(format, args, cut).Run();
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
