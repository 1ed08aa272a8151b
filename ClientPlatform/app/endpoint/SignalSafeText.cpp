#include "endpoint/SignalSafeText.h"

#include <cerrno>
#include <unistd.h>

namespace Utils {

CSignalSafeText& CSignalSafeText::Add(const char* text)
{
    while (text && *text)
        Push(*text++);
    return *this;
}

CSignalSafeText& CSignalSafeText::AddDecimal(long long value)
{
    return AddDecimal(value, 1);
}

CSignalSafeText& CSignalSafeText::AddDecimal(long long value, int width)
{
    // Digits of the magnitude, taken as unsigned so the most negative value works too.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        Push('-');
    for (int i = count; i < width; ++i)
        Push('0');
    while (count > 0)
        Push(digits[--count]);
    return *this;
}

CSignalSafeText& CSignalSafeText::AddHex(uintptr_t value)
{
    static const char kDigits[] = "0123456789abcdef";
    char digits[2 * sizeof value];
    int count = 0;
    do {
        digits[count++] = kDigits[value & 0xf];
        value >>= 4;
    } while (value != 0);
    Add("0x");
    while (count > 0)
        Push(digits[--count]);
    return *this;
}

bool CSignalSafeText::WriteTo(int fd) const
{
    return WriteAll(fd, m_text, m_size);
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace Utils
