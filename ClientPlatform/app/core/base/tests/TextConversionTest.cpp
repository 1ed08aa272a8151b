/*
 * Checks the conversions between wide text and Latin-1, UTF-8 and UTF-16 bytes, plus a few small
 * text helpers. Each direction has its own way out when the input is malformed: wide text that is
 * not Unicode is narrowed byte by byte as a whole, while bad bytes become U+FFFD or, if no valid
 * multi-byte sequence is present, the whole text is read as Latin-1. The block-wise encoder is
 * compared with a simple reference below, and the decoder is tried with sequences at each offset
 * around its block sizes. Characters beyond U+FFFF are held in one wchar_t, so the tests need it
 * to be 32 bits wide.
 */
#include "core/base/TextConversion.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using namespace Utils;
using TestText::Str;

namespace {

// Builds text from bare code numbers, including lone surrogates and values above 0x10FFFF, which a
// string literal cannot spell.
CStringW Wide(std::initializer_list<uint32_t> codes)
{
    CStringW s;
    for (uint32_t c : codes)
        s.AppendChar(static_cast<wchar_t>(c));
    return s;
}

} // namespace

TEST(TextConversion, NarrowAndWideByByte)
{
    const struct {
        CStringW wide;
        const char* narrow;
    } cases[] = {
        {L"", ""},
        {L"plain", "plain"},
        {L"caf\u00e9\u00ff", "caf\xe9\xff"},
        {L"a\u0100b\u4e2dc", "abc"}, // above 255: dropped
        {Wide({'x', 0x1F600, 'y'}), "xy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WideToNarrow(c.wide), c.narrow) << c.narrow;

    EXPECT_EQ(NarrowToWide("caf\xe9\xff"), L"caf\u00e9\u00ff");
    EXPECT_TRUE(NarrowToWide(static_cast<const char*>(nullptr)).IsEmpty());
    // Filled beforehand to show that a null source clears the target instead of leaving the old
    // text.
    CStringW out(L"old");
    NarrowToWide(out, nullptr);
    EXPECT_TRUE(out.IsEmpty());
    CStringA withNul;
    withNul.AssignBuffer("a\0b", 3);
    EXPECT_EQ(NarrowToWide(withNul).GetLength(), 3);
}

TEST(TextConversion, Utf8RoundTrips)
{
    const struct {
        CStringW wide;
        const char* utf8;
    } cases[] = {
        {L"", ""},
        {L"ascii", "ascii"},
        {L"\u00e9\u00ff", "\xc3\xa9\xc3\xbf"},
        {L"\u0800\u4e2d\uffff", "\xe0\xa0\x80\xe4\xb8\xad\xef\xbf\xbf"},
        {Wide({0x10000, 0x1F600, 0x10FFFF}), "\xf0\x90\x80\x80\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WideToUtf8(c.wide), c.utf8) << c.utf8;
        EXPECT_EQ(MultiByteToWideString(c.utf8), c.wide) << c.utf8;
        // Here every UTF-8 byte sits in a wide character of its own: U+00E9 arrives as U+00C3
        // U+00A9 and must be put together again.
        EXPECT_EQ(NarrowedWideToWideString(NarrowToWide(c.utf8)), c.wide) << c.utf8;
    }
}

TEST(TextConversion, Utf8RoundTripOfEveryScalarValue)
{
    CStringW all;
    size_t expectedBytes = 0;
    // Starts at 1 because decoding stops at a zero character.
    for (uint32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        // Surrogates are not scalar values, and a single one would switch the whole text to
        // byte-wise narrowing.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        all.AppendChar(static_cast<wchar_t>(cp));
        expectedBytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    }
    CStringA utf8 = WideToUtf8(all);
    EXPECT_EQ(static_cast<size_t>(utf8.GetLength()), expectedBytes);
    // Compared inside EXPECT_TRUE, so a failure does not print more than a million characters.
    EXPECT_TRUE(MultiByteToWideString(utf8) == all);
}

TEST(TextConversion, InvalidUnicodeFallsBackToBytes)
{
    // Not Unicode: the byte-wise narrowing of the whole text.
    EXPECT_EQ(WideToUtf8(Wide({0xE9, 0xD800, 'a'})), "\xe9" "a");
    EXPECT_EQ(WideToUtf8(Wide({0xE9, 0x110000})), "\xe9");
    EXPECT_EQ(WideToUtf8(Wide({0x4e2d, 0xDFFF})), "");

    // Not UTF-8: the byte-wise widening of the whole text.
    const char* invalid[] = {
        "caf\xe9",              // Latin-1
        "\xc3",                 // truncated
        "\xe4\xb8",             // truncated
        "\xc0\xaf",             // overlong
        "\xe0\x80\xaf",         // overlong
        "\xed\xa0\x80",         // surrogate
        "\xf4\x90\x80\x80",     // above 0x10FFFF
        "\xf8\x88\x80\x80\x80", // five-byte form
        "a\x80z",               // stray continuation byte
    };
    for (const char* bytes : invalid)
        EXPECT_EQ(MultiByteToWideString(bytes), NarrowToWide(bytes)) << bytes;
}

namespace {

// The conversion one character at a time, as it always was: the bytes the
// fast one must give.
std::string ReferenceUtf8(const std::wstring& text)
{
    // Both results are built side by side, since a bad character may turn up only at the end and
    // then the narrow form is needed from the first character on.
    std::string utf8, narrow;
    bool scalar = true;
    for (wchar_t ch : text) {
        const uint32_t cp = static_cast<uint32_t>(ch);
        char bytes[4];
        // Once false it stays false, so EncodeUtf8 is never called after a bad character.
        scalar = scalar && IsUnicodeScalar(cp);
        if (scalar)
            utf8.append(bytes, EncodeUtf8(cp, bytes));
        if (cp <= 0xFF)
            narrow.push_back(static_cast<char>(cp));
    }
    return scalar ? utf8 : narrow;
}

} // namespace

// Each tricky character at every offset around the blocks of sixteen ASCII
// characters that are converted at once, whole and in two pieces.
TEST(TextConversion, WideToUtf8AgreesWithTheCharacterByCharacterForm)
{
    // The values on both sides of each change in UTF-8 length, of the surrogate range and of the
    // upper limit, and also 0xFF and 0x100, where narrowing begins to drop characters.
    const uint32_t tricky[] = {0,        0x7F,     0x80,   0x7FF,  0x800,      0xD7FF,    0xD800,
                               0xDBFF,   0xDFFF,   0xE000, 0xFFFD, 0xFFFF,     0x10000,   0x1F600,
                               0x10FFFF, 0x110000, 0xFF,   0x100,  0x7FFFFFFF, 0xFFFFFFFF};
    for (size_t length : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(47), size_t(64)}) {
        for (uint32_t cp : tricky) {
            // Includes at == length, which puts the character behind the last one.
            for (size_t at = 0; at <= length; ++at) {
                std::wstring text(length, L'a');
                text.insert(at, 1, static_cast<wchar_t>(cp));
                const std::string expected = ReferenceUtf8(text);
                ASSERT_EQ(Str(WideToUtf8(CStringW(std::wstring(text)))), expected) << std::hex << cp << " " << at;
                // Begins with a letter to prove that AppendUtf8 adds to its target rather than
                // replacing it.
                std::string pieces = "x";
                const bool scalar =
                    AppendUtf8(pieces, text.data(), at) && AppendUtf8(pieces, text.data() + at, text.size() - at);
                // The first piece is plain ASCII and the tricky character opens the second, so the
                // outcome depends on that character alone.
                ASSERT_EQ(scalar, IsUnicodeScalar(cp)) << std::hex << cp;
                if (scalar) {
                    ASSERT_EQ(pieces, "x" + expected) << std::hex << cp << " " << at;
                }
            }
        }
    }
    EXPECT_EQ(Str(WideToUtf8(CStringW())), "");
    std::string unchanged = "kept";
    // The first two characters could be encoded, but on failure nothing of them may remain in the
    // target.
    EXPECT_FALSE(AppendUtf8(unchanged, Wide({'a', 0xE9, 0xD800}).GetString(), 3));
    EXPECT_EQ(unchanged, "kept");
}

// Long texts: all ASCII, all four-byte characters (each taking more room
// than the one byte first set aside), and a mix of every length with a
// lone surrogate at the very end.
TEST(TextConversion, WideToUtf8OfLongTexts)
{
    std::wstring ascii, emoji, mixed;
    for (size_t i = 0; i < 1000000; ++i) {
        ascii += static_cast<wchar_t>(L' ' + i % 95);
        if (i < 100000)
            emoji += static_cast<wchar_t>(0x1F600 + i % 64);
        static const uint32_t kMix[] = {'<', 0xE9, 'a', 0x4E2D, '\r', 0x1F600, '\n', 'z'};
        // Adds 0 to 4 to the characters above 0x7F only: the comparison counts as 1 or 0. The
        // pattern therefore repeats after 40 characters, not after 8.
        mixed += static_cast<wchar_t>(kMix[i % 8] + (i / 8) % 5 * (kMix[i % 8] > 0x7F));
    }
    // The last text adds one lone surrogate after a million characters, when nearly all the output
    // exists already, and the result must still be the narrow form.
    for (const std::wstring& text : {ascii, emoji, mixed, mixed + wchar_t(0xDC00)}) {
        const std::string utf8 = Str(WideToUtf8(text.data(), text.size()));
        ASSERT_EQ(utf8, ReferenceUtf8(text));
    }
    EXPECT_EQ(Str(WideToUtf8(emoji.data(), emoji.size())).size(), 4 * emoji.size());
}

// A text with valid multi-byte sequences is UTF-8 with a few bad bytes: the
// valid sequences are kept and each bad byte becomes U+FFFD. Only a text
// without one valid multi-byte sequence is taken as Latin-1.
TEST(TextConversion, BadBytesInUtf8BecomeReplacementCharacters)
{
    // Longer than one block of 16, so the sequences that follow lie beyond the first block.
    const std::string longAscii(21, 'a');
    const struct {
        std::string bytes;
        CStringW wide;
        // The number of bad bytes and the offset of the first, counted in bytes: in the first row
        // the two-byte letter, the blank and "caf" put it at 6. Both are filled in for widened
        // texts too, and are 0 when nothing is wrong.
        size_t invalid, first;
        bool widened;
    } cases[] = {
        {"\xc3\xa9 caf\xe9", L"\u00e9 caf\ufffd", 1, 6, false},
        {"caf\xe9 \xc3\xa9", L"caf\ufffd \u00e9", 1, 3, false},
        {"\xe4\xb8\xad\xe4\xb8", L"\u4e2d\ufffd\ufffd", 2, 3, false},   // truncated at the end
        {"\xc0\xaf\xf0\x9f\x98\x80", L"\ufffd\ufffd\U0001F600", 2, 0, false}, // overlong
        {"\xed\xa0\x80\xc3\xa9", L"\ufffd\ufffd\ufffd\u00e9", 3, 0, false},  // surrogate
        {longAscii + "\xc3\xa9" + longAscii + "\xff", NarrowToWide((longAscii + "\xe9" + longAscii).c_str()) + L"\ufffd",
         1, 44, false},
        {"caf\xe9", L"caf\u00e9", 1, 3, true},
        {longAscii + "\xe9", NarrowToWide((longAscii + "\xe9").c_str()), 1, 21, true},
        {std::string("a\0\xc3\xa9", 4), Wide({'a', 0, 0xe9}), 0, 0, false},
        {"", L"", 0, 0, false},
    };
    for (const auto& c : cases) {
        std::wstring out = L"old";
        const Utf8Decoding result = DecodeUtf8Text(c.bytes.data(), c.bytes.size(), out);
        EXPECT_EQ(CStringW(out.data(), static_cast<int>(out.size())), c.wide) << c.bytes;
        EXPECT_EQ(result.invalidBytes, c.invalid) << c.bytes;
        EXPECT_EQ(result.firstInvalid, c.first) << c.bytes;
        EXPECT_EQ(result.widened, c.widened) << c.bytes;
    }
    EXPECT_EQ(MultiByteToWideString("\xc3\xa9\xff"), L"\u00e9\ufffd");
    // This function is stricter than the one above: one bad byte and the text is returned as it
    // came, without replacement characters.
    EXPECT_EQ(NarrowedWideToWideString(L"\u00c3\u00a9\u00ff"), L"\u00c3\u00a9\u00ff") << "not all UTF-8: kept";
}

// A sequence or a bad byte at every offset around the decoder's blocks of
// ASCII, and around the end of its buffer on the stack.
TEST(TextConversion, DecodesSequencesAtEveryOffset)
{
    for (size_t length : {size_t(0), size_t(15), size_t(16), size_t(17), size_t(40), size_t(2100)}) {
        for (size_t at = 0; at <= length; ++at) {
            const std::string ascii(length, 'a');
            std::wstring out;
            // The sequence adds two bytes to the ASCII text, hence length + 2.
            DecodeUtf8Text((ascii.substr(0, at) + "\xc3\xa9" + ascii.substr(at)).c_str(), length + 2, out);
            EXPECT_EQ(out, std::wstring(at, L'a') + L"\u00e9" + std::wstring(length - at, L'a')) << length << " " << at;
            // The valid sequence in front makes the text count as UTF-8. Without it, FF would be
            // widened to U+00FF instead of becoming U+FFFD.
            const std::string bad = ascii.substr(0, at) + "\xc3\xa9\xff" + ascii.substr(at);
            const Utf8Decoding result = DecodeUtf8Text(bad.data(), bad.size(), out);
            EXPECT_EQ(out, std::wstring(at, L'a') + L"\u00e9\ufffd" + std::wstring(length - at, L'a'))
                << length << " " << at;
            EXPECT_EQ(result.firstInvalid, at + 2);
        }
    }
}

TEST(TextConversion, MultiByteStopsAtNulAndLimit)
{
    EXPECT_EQ(MultiByteToWideString("ab\0cd"), L"ab");
    // The limit is an upper bound only: a zero byte before it still ends the text.
    EXPECT_EQ(MultiByteToWideString("ab\0cd", 5), L"ab");
    EXPECT_EQ(MultiByteToWideString("\xc3\xa9xyz", 3), L"\u00e9x");
    // A limit that cuts a sequence leaves invalid UTF-8.
    EXPECT_EQ(MultiByteToWideString("x\xc3\xa9", 2), L"x\u00c3");
    EXPECT_TRUE(MultiByteToWideString(nullptr).IsEmpty());
    EXPECT_TRUE(MultiByteToWideString(nullptr, 4).IsEmpty());
    EXPECT_TRUE(MultiByteToWideString("abc", 0).IsEmpty());
    CStringA bytes;
    bytes.AssignBuffer("\xe4\xb8\xad\0z", 5);
    EXPECT_EQ(MultiByteToWideString(bytes), L"\u4e2d");
}

TEST(TextConversion, NarrowedWideKeepsTextsThatHoldNoBytes)
{
    // The first character is above 255 and cannot stand for a byte. In the next line the lone E9
    // could, but is not valid UTF-8. Both texts come back unchanged.
    EXPECT_EQ(NarrowedWideToWideString(L"\u4e2d\u00e9"), L"\u4e2d\u00e9");
    EXPECT_EQ(NarrowedWideToWideString(L"caf\u00e9"), L"caf\u00e9");
    EXPECT_EQ(NarrowedWideToWideString(L""), L"");
}

TEST(TextConversion, TextHelpers)
{
    EXPECT_TRUE(IsAsciiText(L""));
    EXPECT_TRUE(IsAsciiText(static_cast<const wchar_t*>(nullptr)));
    // The border lies one higher than that of ASCII proper: 128 passes, 129 does not.
    EXPECT_TRUE(IsAsciiText(Wide({'a', 127, 128})));
    EXPECT_FALSE(IsAsciiText(Wide({'a', 129})));
    EXPECT_FALSE(IsAsciiText(L"\u4e2d"));

    // From 1 to 30 characters, only the digits 0 to 9, * and #. Digits of other scripts, such as
    // U+0661, are refused.
    const struct {
        const wchar_t* text;
        bool valid;
    } dial[] = {
        {L"0123456789*#", true}, {L"1", true}, {L"123456789012345678901234567890", true},
        {L"1234567890123456789012345678901", false}, {L"", false}, {L"12 3", false},
        {L"+49", false}, {L"\u0661", false},
    };
    for (const auto& c : dial)
        EXPECT_EQ(IsValidDialString(c.text), c.valid) << c.text;

    const unsigned char bytes[] = {0x00, 0x1F, 0xA0, 0xFF, 0x10, 0x20, 0x30, 0x40, 0x50};
    EXPECT_EQ(BytesToHexText(bytes, 4, 0, 0), L"001FA0FF");
    // The third argument is the number of bytes in a line, the fourth that in a group, and 0 turns
    // either off. At the end of a line the break takes the place of the blank, and nothing follows
    // the last byte.
    EXPECT_EQ(BytesToHexText(bytes, 9, 4, 2), L"001F A0FF\n1020 3040\n50");
    EXPECT_EQ(BytesToHexText(bytes, 8, 0, 4), L"001FA0FF 10203040");
    EXPECT_EQ(BytesToHexText(bytes, 0, 4, 2), L"");
    EXPECT_EQ(BytesToHexText(nullptr, 3, 4, 2), L"");

    EXPECT_EQ(FormatSystemErrorText(ECONNREFUSED), L"Connection refused");
    // An unknown error number gives an empty text, not a message with the number in it.
    EXPECT_EQ(FormatSystemErrorText(123456), L"");
    EXPECT_EQ(FormatSystemErrorText(-1), L"");
}

TEST(TextConversion, Utf16BytesInEitherOrder)
{
    // Low byte first: 0041, then the pair D83D DE00 for U+1F600, then a lone DC00 that becomes
    // U+FFFD. The last byte has no partner and is dropped.
    const unsigned char little[] = {0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xDC, 0x42};
    EXPECT_EQ(Utf16BytesToWide(little, sizeof little, false), L"A\U0001F600\uFFFD");
    // Here the text ends in the first half of a pair, D800, which must be replaced without reading
    // past the end.
    const unsigned char big[] = {0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00, 0xD8, 0x00};
    EXPECT_EQ(Utf16BytesToWide(big, sizeof big, true), L"A\U0001F600\uFFFD");
    EXPECT_EQ(Utf16BytesToWide(nullptr, 4, false), L"");
}
