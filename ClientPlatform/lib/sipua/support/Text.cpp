/*
 * Provides small text conversions that keep no state and treat null input as an ordinary case.
 * Only ASCII blanks, digits and letters are recognised, so the locale has no influence on blank
 * tests, number reading or lower-casing.
 */
#include "sipua/support/Text.h"

#include "sipua/support/Str.h"

#include <cstring>
#include <limits>

namespace ZHSIP {

bool IsBlank(const char* text)
{
    if (text == nullptr)
        return true;
    while (*text == ' ')
        ++text;
    return *text == '\0';
}

int32_t TextToInt(const char* text)
{
    if (IsBlank(text))
        return 0;
    bool negative = false;
    for (;;) {
        while (*text == ' ' || *text == '\t')
            ++text;
        if (*text != '-')
            break;
        // Every "-" flips the sign, with blanks allowed between them: "--5" gives 5 and "- 5"
        // gives -5.
        negative = !negative;
        ++text;
    }
    // The magnitude stops one above the largest value, which is the
    // magnitude of the smallest one.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        magnitude = magnitude * 10 + (*text - '0');
        // Clamping after each digit keeps the next multiplication by ten far inside 64 bits,
        // however many digits follow.
        if (magnitude > kLimit)
            magnitude = kLimit;
    }
    if (negative)
        return static_cast<int32_t>(-magnitude);
    // "2147483648" reaches the limit and is returned as 2147483647, while "-2147483648" is
    // returned exactly by the branch above.
    return static_cast<int32_t>(magnitude < kLimit ? magnitude : kLimit - 1);
}

int32_t IntToText(int32_t value, char* buffer, int32_t size, int32_t base)
{
    if (buffer == nullptr || size < 2)
        return 0;
    if (base < 2 || base > 36) {
        buffer[0] = '\0';
        return 0;
    }
    // Low-order digit first; the sign last.
    char reversed[34];
    int32_t count = 0;
    // Negating as unsigned also works for the smallest value, whose magnitude does not fit
    // int32_t. Base 2 needs at most 32 digits and a sign, within the 34 bytes.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        reversed[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    if (value < 0)
        reversed[count++] = '-';
    // Dropping the end of the reversed text loses the sign and the high digits first: -12345 with
    // size 4 becomes "345".
    if (count > size - 1)
        count = size - 1;
    for (int32_t i = 0; i < count; ++i)
        buffer[i] = reversed[count - 1 - i];
    buffer[count] = '\0';
    return count;
}

void IntToStr(int32_t value, CStr& output, int32_t base)
{
    char buffer[256];
    if (IntToText(value, buffer, sizeof buffer, base) == 0)
        output.Assign(nullptr);
    else
        output.Assign(buffer);
}

void ToLower(char* text)
{
    if (text == nullptr)
        return;
    for (; *text != '\0'; ++text) {
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text - 'A' + 'a');
    }
}

void ToLower(CStr& text)
{
    // The length does not change, so the string's own count stays right. An empty string may pass
    // null here, which the other overload accepts.
    ToLower(text.GetBuffer());
}

char* Tokenize(char* text, const char* delimiters, char** saved)
{
    // strtok_r must not be asked to go on from a null position. The text it cuts has to be
    // writable and must outlive the tokens.
    if (delimiters == nullptr || saved == nullptr || (text == nullptr && *saved == nullptr))
        return nullptr;
    return strtok_r(text, delimiters, saved);
}

} // namespace ZHSIP
