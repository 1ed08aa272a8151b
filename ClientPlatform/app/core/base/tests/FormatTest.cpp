/*
 * Checks printf-style formatting in which plain %s takes text of the format's own character width
 * and %ld takes a 32-bit value. The first tests look at the rewritten directives alone, the next
 * ones at the finished strings from FormatW and FormatA. The last test drives VFormatUtf8, which
 * appends UTF-8 to a buffer under a character limit, and holds some results against the string
 * form after cutting and converting it.
 */
#include "core/base/Format.h"
#include "core/base/TextConversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <string>

using Utils::CStringA;
using Utils::CStringW;
using Utils::FormatA;
using Utils::FormatW;
using Utils::TranslateFormat;

TEST(Format, TranslatesWideDirectives)
{
    // The l of %ld goes because long has 64 bits here while callers pass 32; %lld, %zu and %lf
    // already fit and stay. A directive cut off by the end of the format passes through unchanged.
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"%s %s", L"%ls %ls"},
        {L"%ls", L"%ls"},
        {L"%c%lc", L"%lc%lc"},
        {L"%S|%hs|%C|%hc", L"%s|%s|%c|%c"},
        {L"%ld %li %lu %lx %lX", L"%d %i %u %x %X"},
        {L"%lld %lf %zu %02hx", L"%lld %lf %zu %02hx"},
        {L"%-10s|%*.*s|%5.2f", L"%-10ls|%*.*ls|%5.2f"},
        {L"100%% %s%%", L"100%% %ls%%"},
        {L"", L""},
        {L"end %", L"end %"},
        {L"end %l", L"end %l"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslateFormat(c.in), std::wstring(c.out)) << c.in;
}

TEST(Format, TranslatesNarrowDirectives)
{
    // The narrow rules mirror the wide ones: %S and %C now mean wide text. In "%%d" the d is plain
    // text after an escaped percent sign.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"%s %c %hs", "%s %c %hs"},
        {"%ld/%lu/%08lx", "%d/%u/%08x"},
        {"%S %C", "%ls %lc"},
        {"%ls %%d", "%ls %%d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslateFormat(c.in), std::string(c.out)) << c.in;
}

TEST(Format, PrintsWithTheCodeBaseConventions)
{
    // Exactly 32 bits wide, to match what %ld reads after the translation.
    int32_t negative = -123456;
    EXPECT_EQ(FormatW(L"%s got %ld (%lx)", L"caf\u00e9 \u4e2d", negative, static_cast<uint32_t>(0xBEEF)),
              L"caf\u00e9 \u4e2d got -123456 (beef)");
    EXPECT_EQ(FormatW(L"[%5.2f] 100%% %ls %hs %c", 3.14159, L"wide", "narrow", L'\u00fc'),
              L"[ 3.14] 100% wide narrow \u00fc");
    // The star takes 4 as the width before 7 is read as the value, hence three spaces and the 7.
    EXPECT_EQ(FormatW(L"%-4s|%*d", L"ab", 4, 7), L"ab  |   7");
    EXPECT_EQ(FormatA("%ld %s %X-%X %3.2f", negative, "x", 10u, 255u, 2.5), "-123456 x A-FF 2.50");
    EXPECT_EQ(FormatW(nullptr), L"");
}

TEST(Format, GrowsBeyondAnyFixedBuffer)
{
    std::wstring longWide(100000, L'w');
    std::string longNarrow(100000, 'n');
    CStringW w = FormatW(L"<%s>", longWide.c_str());
    // 100000 characters plus the two brackets, so the last index is 100001.
    ASSERT_EQ(w.GetLength(), 100002);
    EXPECT_EQ(w.GetAt(0), L'<');
    EXPECT_EQ(w.GetAt(100001), L'>');
    CStringA a = FormatA("<%s>", longNarrow.c_str());
    ASSERT_EQ(a.GetLength(), 100002);
    EXPECT_EQ(a.GetAt(100001), '>');
}

TEST(Format, ConvertsTextArgumentsWithoutTheLocale)
{
    // Width and precision count characters of the wide result, not UTF-8 bytes: the two-byte
    // U+00E9 gets four spaces under %5hs, and %.2hs keeps two characters although they take three
    // bytes.
    EXPECT_EQ(FormatW(L"%hs|%S|%5hs|%.2hs", "caf\xc3\xa9", "\xe4\xb8\xad", "\xc3\xa9", "\xc3\xa9tat"),
              L"caf\u00e9|\u4e2d|    \u00e9|\u00e9t");
    EXPECT_EQ(FormatW(L"%c%hc%C%lc", L'\u4e2d', 'a', 'b', L'\u00e9'), L"\u4e2dab\u00e9");
    // In a narrow format they count bytes: U+00E9 takes two of the four, leaving two spaces. Under
    // %.4ls the letters a and U+00E9 use three bytes, and the next character needs three more, so
    // it is left out whole.
    EXPECT_EQ(FormatA("%ls|%-4ls|%.4ls|%S", L"\u4e2d", L"\u00e9", L"a\u00e9\u4e2d", L"x"),
              "\xe4\xb8\xad|\xc3\xa9  |a\xc3\xa9|x");
    EXPECT_EQ(FormatA("%c%lc%C", 'a', L'\u00e9', L'\u4e2d'), "a\xc3\xa9\xe4\xb8\xad");
    // Invalid Latin-1 bytes in UTF-8 position fall back to byte-wise widening.
    EXPECT_EQ(FormatW(L"%hs", "caf\xe9"), L"caf\u00e9");
    // The casts give the variadic call real pointer types; a null text prints as a placeholder.
    EXPECT_EQ(FormatW(L"%s|%hs", static_cast<const wchar_t*>(nullptr), static_cast<const char*>(nullptr)),
              L"(null)|(null)");
}

TEST(Format, NumbersWidthsAndArgumentOrder)
{
    int written = -5;
    // A negative star width means left-aligned, so -4 with 7 gives "7" and three spaces. %n takes
    // its pointer argument without printing, which keeps the following arguments in step, and %hhu
    // reduces 300 to 300 - 256 = 44.
    EXPECT_EQ(FormatW(L"%*d|%-*d|%.*f|%lld|%zu|%Lg|%n%hhu|%08.3f", -4, 7, 3, 8, 2, 1.23456,
                      -9000000000LL, static_cast<size_t>(42), 1.5L, &written, 300, -3.14159),
              L"7   |8  |1.23|-9000000000|42|1.5|44|-003.142");
    // %n must not store a count through the pointer.
    EXPECT_EQ(written, -5);
    EXPECT_EQ(FormatA("%lu %lX %o %#x %+d % d", 4000000000u, 0xABCDu, 8u, 255u, 5, 6), "4000000000 ABCD 10 0xff +5  6");
    // An unknown directive is copied as text.
    EXPECT_EQ(FormatW(L"%y %", 1), L"%y %");
}

namespace {

// Formats behind a prefix, so that a result also shows whether VFormatUtf8 appends rather than
// overwrites.
std::string Utf8Of(size_t maxChars, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    Utils::CTextBuffer out;
    out.Append("pre|");  // what the buffer held before stays as it is
    Utils::VFormatUtf8(out, format, args, maxChars);
    va_end(args);
    return std::string(out.View());
}

std::string Utf8Of(size_t maxChars, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Utils::CTextBuffer out;
    out.Append("pre|");
    Utils::VFormatUtf8(out, format, args, maxChars);
    va_end(args);
    return std::string(out.View());
}

} // namespace

TEST(Format, FormatsStraightIntoUtf8AsTheStringFormsDo)
{
    // The string forms' result, cut and converted.
    auto reference = [](int maxChars, const CStringW& text) {
        return "pre|" + std::string(Utils::WideToUtf8(text.Left(maxChars)).GetString());
    };
    const std::string e = "\xc3\xa9";  // U+00E9 in UTF-8
    EXPECT_EQ(Utf8Of(100, L"%s got %d, %ld, %u", L"caf\u00e9 \u4e2d \U0001F600", INT_MIN, 7, 4000000000u),
              "pre|caf" + e + " \xe4\xb8\xad \xf0\x9f\x98\x80 got -2147483648, 7, 4000000000");
    // The limit counts characters: three of them make six bytes, and the rest of the output is
    // dropped.
    EXPECT_EQ(Utf8Of(3, L"%s|%d", L"\u00e9\u00e9\u00e9\u00e9", 1), "pre|" + e + e + e);
    EXPECT_EQ(Utf8Of(100, L"%-4s|%5d|%x|%%|%hhd", L"ab", 42, 7u, 300), "pre|ab  |   42|7|%|44");
    const std::wstring longWide(3000, L'\u00e9');  // past the buffer's own room
    // One limit cuts a single character off the 3000, the other is larger than the text and must
    // change nothing.
    for (int cut : {2999, 5000})
        EXPECT_EQ(Utf8Of(static_cast<size_t>(cut), L"%s", longWide.c_str()),
                  reference(cut, Utils::FormatW(L"%s", longWide.c_str())));

    // Not valid Unicode: the whole text is narrowed byte-wise, as WideToUtf8
    // does, unless the invalid character lies past the cut.
    const wchar_t bad[] = {L'\u00e9', static_cast<wchar_t>(0xD800), L'\u4e2d', L'z', 0};
    // Byte-wise narrowing keeps U+00E9 as the one byte E9 and drops the two characters that do not
    // fit in a byte.
    EXPECT_EQ(reference(100, Utils::FormatW(L"a%s", bad)), "pre|a\xe9z");
    EXPECT_EQ(Utf8Of(100, L"a%s", bad), "pre|a\xe9z");
    // The cut after two characters comes before the invalid one, so the result is proper UTF-8
    // again.
    EXPECT_EQ(Utf8Of(2, L"a%s", bad), "pre|a" + e);

    // An 8-bit format is cut after whole characters.
    EXPECT_EQ(Utf8Of(3, "%s%d", "a\xc3\xa9\xe4\xb8\xad" "b", 5), "pre|a" + e + "\xe4\xb8\xad");
    EXPECT_EQ(Utf8Of(100, "%ls %lld %u", L"\u00fc", -9000000000LL, 4000000000u), "pre|\xc3\xbc -9000000000 4000000000");
    // The cast picks the narrow overload; a null format adds nothing.
    EXPECT_EQ(Utf8Of(100, static_cast<const char*>(nullptr)), "pre|");
}
