#pragma once
// CSignalSafeText: a line of text built in a fixed buffer and written to a
// file descriptor, for a signal handler: no allocation, no locale, no stdio;
// only write(2). Text beyond the buffer is cut.
#include <cstddef>
#include <cstdint>

namespace Utils {

class CSignalSafeText {
public:
    CSignalSafeText& Add(const char* text);
    CSignalSafeText& AddDecimal(long long value);
    // At least `width` digits, with leading zeros.
    CSignalSafeText& AddDecimal(long long value, int width);
    CSignalSafeText& AddHex(uintptr_t value);  // "0x" and lower-case digits

    const char* Data() const { return m_text; }
    size_t Size() const { return m_size; }
    void Clear() { m_size = 0; }
    // Writes the text to `fd`, retrying short writes; false on an error.
    bool WriteTo(int fd) const;

private:
    void Push(char c)
    {
        if (m_size < sizeof m_text - 1) {
            m_text[m_size++] = c;
            m_text[m_size] = '\0';
        }
    }

    char m_text[1024] = {};
    size_t m_size = 0;
};

// Writes `size` bytes to `fd`, retrying short and interrupted writes; false
// on an error. Async-signal-safe.
bool WriteAll(int fd, const char* data, size_t size);

} // namespace Utils
