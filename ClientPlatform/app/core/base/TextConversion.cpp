#include "core/base/TextConversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Length of the valid UTF-8 sequence of two to four bytes at bytes[0..available)
// and its character in cp; 0 when the bytes there are not one (strict: no
// overlong forms, surrogates, values above 0x10FFFF or truncated sequences).
size_t ReadSequence(const unsigned char* bytes, size_t available, uint32_t& cp)
{
    const unsigned char lead = bytes[0];
    size_t extra;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    if (available <= extra)
        return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char next = bytes[k];
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[extra] || !IsUnicodeScalar(cp))
        return 0;
    return extra + 1;
}

// Widens the sixteen bytes at p into `to` when none of them is above 127;
// false, with nothing written, otherwise.
bool WidenSixteenAscii(const unsigned char* p, wchar_t* to)
{
#if defined(__SSE2__)
    static_assert(sizeof(wchar_t) == 4, "four characters per 16 bytes");
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (_mm_movemask_epi8(bytes))
        return false;
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    __m128i* const out = reinterpret_cast<__m128i*>(to);
    _mm_storeu_si128(out, _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high, zero));
    return true;
#else
    // Copied first: read from the input, which may alias the output as far
    // as the compiler knows, the bytes would be widened one at a time.
    unsigned char run[16];
    std::memcpy(run, p, sizeof run);
    uint64_t words[2];
    std::memcpy(words, run, sizeof words);
    if ((words[0] | words[1]) & 0x8080808080808080ull)
        return false;
    for (size_t k = 0; k < 16; ++k)
        to[k] = static_cast<wchar_t>(run[k]);
    return true;
#endif
}

void WidenInto(const unsigned char* bytes, size_t length, std::wstring& out)
{
    out.resize(length);
    wchar_t* to = out.data();
    for (size_t i = 0; i < length; ++i)
        to[i] = static_cast<wchar_t>(bytes[i]);
}

// Narrows the characters at `from` into `to` sixteen at a time while all
// sixteen are ASCII; returns how many it wrote (a multiple of 16).
size_t NarrowAsciiBlocks(const wchar_t* from, size_t length, char* to)
{
    size_t done = 0;
#if defined(__SSE2__)
    static_assert(sizeof(wchar_t) == 4, "four characters per 16 bytes");
    const __m128i notAscii = _mm_set1_epi32(~0x7F);
    const __m128i zero = _mm_setzero_si128();
    for (; length - done >= 16; done += 16) {
        const __m128i* p = reinterpret_cast<const __m128i*>(from + done);
        const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
        const __m128i c = _mm_loadu_si128(p + 2), d = _mm_loadu_si128(p + 3);
        const __m128i high = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), notAscii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(high, zero)) != 0xFFFF)
            break;
        // Every value is below 128: the saturating packs keep it as it is.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done), bytes);
    }
#else
    for (; length - done >= 16; done += 16) {
        uint32_t any = 0;
        for (size_t k = 0; k < 16; ++k)
            any |= static_cast<uint32_t>(from[done + k]);
        if (any > 0x7F)
            break;
        for (size_t k = 0; k < 16; ++k)
            to[done + k] = static_cast<char>(from[done + k]);
    }
#endif
    return done;
}

CStringA NarrowChars(const wchar_t* chars, size_t length)
{
    std::string narrow;
    narrow.reserve(length);
    for (size_t i = 0; i < length; ++i)
        if (static_cast<uint32_t>(chars[i]) <= 0xFF)
            narrow.push_back(static_cast<char>(chars[i]));
    return CStringA(std::move(narrow));
}

CStringW WidenBytes(const char* bytes, size_t length)
{
    std::wstring wide;
    WidenInto(reinterpret_cast<const unsigned char*>(bytes), length, wide);
    return CStringW(wide.data(), static_cast<int>(wide.size()));
}

// Decodes length bytes (cut at the first NUL) with DecodeUtf8Text.
CStringW DecodeCutAtNul(const char* bytes, size_t length)
{
    if (!bytes)
        return CStringW();
    const void* nul = std::memchr(bytes, 0, length);
    if (nul)
        length = static_cast<size_t>(static_cast<const char*>(nul) - bytes);
    std::wstring wide;
    DecodeUtf8Text(bytes, length, wide);
    return CStringW(wide.data(), static_cast<int>(wide.size()));
}

} // namespace

Utf8Decoding DecodeUtf8Text(const char* text, size_t length, std::wstring& out)
{
    Utf8Decoding result;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    // Decoded a block at a time on the stack and appended, so the text is
    // written once: resized first, it would be filled with zeros before.
    // Never more characters than bytes: room for all of them at once.
    out.clear();
    out.reserve(length);
    constexpr size_t kBlock = 1024;
    wchar_t block[kBlock];
    size_t used = 0;
    bool multiByte = false;
    size_t i = 0;
    while (i < length) {
        if (used > kBlock - 16) {
            out.append(block, used);
            used = 0;
        }
        // Runs of ASCII are widened sixteen bytes at a time.
        if (length - i >= 16 && WidenSixteenAscii(bytes + i, block + used)) {
            used += 16;
            i += 16;
            continue;
        }
        if (bytes[i] < 0x80) {
            block[used++] = static_cast<wchar_t>(bytes[i++]);
            continue;
        }
        uint32_t cp = 0;
        const size_t sequence = ReadSequence(bytes + i, length - i, cp);
        if (sequence) {
            block[used++] = static_cast<wchar_t>(cp);
            i += sequence;
            multiByte = true;
            continue;
        }
        if (!result.invalidBytes)
            result.firstInvalid = i;
        ++result.invalidBytes;
        block[used++] = static_cast<wchar_t>(0xFFFD);
        ++i;
    }
    out.append(block, used);
    if (result.invalidBytes && !multiByte) {
        result.widened = true;
        WidenInto(bytes, length, out);
    }
    return result;
}

CStringA WideToNarrow(const CStringW& text)
{
    return NarrowChars(text.GetString(), static_cast<size_t>(text.GetLength()));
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

bool AppendUtf8(std::string& out, const wchar_t* text, size_t length)
{
    // Room for every character as one byte at once and a sixteenth more, so
    // that a text with a few longer characters is not moved; beyond that
    // half as much again when a longer one needs it. The room left never
    // falls below the characters left.
    const size_t start = out.size();
    if (out.capacity() < start + length + length / 16)
        out.reserve(start + length + length / 16);
    out.resize(start + length);
    char* to = out.data();
    size_t used = start;
    size_t i = 0;
    while (i < length) {
        const size_t run = NarrowAsciiBlocks(text + i, length - i, to + used);
        used += run;
        i += run;
        if (i == length)
            break;
        const uint32_t cp =
            static_cast<uint32_t>(text[i++]); // NOLINT(bugprone-signed-char-misuse): wchar_t, not a byte
        if (cp < 0x80) {
            to[used++] = static_cast<char>(cp);
            continue;
        }
        if (!IsUnicodeScalar(cp)) {
            out.resize(start);
            return false;
        }
        const size_t needed = used + 4 + (length - i);
        if (needed > out.size()) {
            out.resize(needed <= out.capacity() ? out.capacity() : std::max(needed, out.size() + out.size() / 2));
            to = out.data();
        }
        used += EncodeUtf8(cp, to + used);
    }
    out.resize(used);
    return true;
}

CStringA WideToUtf8(const wchar_t* text, size_t length)
{
    std::string utf8;
    if (AppendUtf8(utf8, text, length))
        return CStringA(std::move(utf8));
    return NarrowChars(text, length);
}

CStringA WideToUtf8(const CStringW& text)
{
    return WideToUtf8(text.GetString(), static_cast<size_t>(text.GetLength()));
}

CStringW MultiByteToWideString(const char* text)
{
    return text ? DecodeCutAtNul(text, std::strlen(text)) : CStringW();
}

CStringW MultiByteToWideString(const char* bytes, int byteCount)
{
    return byteCount > 0 ? DecodeCutAtNul(bytes, static_cast<size_t>(byteCount)) : CStringW();
}

CStringW MultiByteToWideString(const CStringA& text)
{
    return DecodeCutAtNul(text.GetString(), static_cast<size_t>(text.GetLength()));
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
    if (DecodeUtf8Text(bytes.data(), bytes.size(), wide).invalidBytes)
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

CStringW Utf16BytesToWide(const unsigned char* bytes, size_t length, bool bigEndian)
{
    const size_t count = bytes ? length / 2 : 0;
    const auto unit = [&](size_t i) {
        const uint32_t first = bytes[2 * i];
        const uint32_t second = bytes[2 * i + 1];
        return bigEndian ? first << 8 | second : second << 8 | first;
    };
    std::wstring text;
    text.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        text += static_cast<wchar_t>(c);
    }
    return CStringW(std::move(text));
}

CStringW FormatSystemErrorText(int code)
{
    // A code the system has no name for has no text either (strerror_r would
    // make one up: "Unknown error N").
    if (!strerrorname_np(code))
        return CStringW();
    char buffer[256];
    // The GNU form returns either buffer or a static text.
    const char* message = strerror_r(code, buffer, sizeof buffer);
    return MultiByteToWideString(message);
}

} // namespace Utils
