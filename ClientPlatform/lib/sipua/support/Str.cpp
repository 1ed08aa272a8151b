/*
 * Implements an owning byte string whose pointer, capacity and length change together. Assign,
 * AssignN and Append either work inside the current array or build a new one, with Free and
 * Replace doing the shared bookkeeping. Source texts may point into the string's own array, which
 * is why in-place copies use memmove and old arrays are deleted last.
 */
#include "sipua/support/Str.h"

#include "sipua/support/Text.h"

#include <cstring>

namespace ZHSIP {

namespace {

constexpr int32_t kAllocationStep = 256;

int32_t AllocationSize(int32_t length)
{
    // The added step always leaves room for the terminator: length 255 gives 256 bytes, length 256
    // gives 512.
    return (length / kAllocationStep + 1) * kAllocationStep;
}

int32_t TextLength(const char* text)
{
    return static_cast<int32_t>(std::strlen(text));
}

} // namespace

CStr::CStr(const char* text)
{
    Assign(text);
}

CStr::CStr(const CStr& other)
{
    Assign(other.m_text);
}

CStr& CStr::operator=(const CStr& other)
{
    if (this != &other)
        Assign(other.m_text);
    return *this;
}

CStr::~CStr()
{
    Free();
}

void CStr::Free()
{
    delete[] m_text;
    m_text = nullptr;
    m_capacity = 0;
    m_length = 0;
}

void CStr::Replace(const char* text, int32_t n)
{
    const int32_t capacity = AllocationSize(n);
    char* array = new char[capacity];
    std::memcpy(array, text, n);
    array[n] = '\0';
    delete[] m_text;
    m_text = array;
    m_capacity = capacity;
    m_length = n;
}

void CStr::Assign(const char* text)
{
    if (text == nullptr || *text == '\0') {
        Free();
        return;
    }
    const int32_t length = TextLength(text);
    // An equal length goes to Replace, so the array is reused only for a strictly shorter text. A
    // positive m_length also guarantees that an array exists.
    if (length < m_length) {
        std::memmove(m_text, text, length + 1);
        m_length = length;
        return;
    }
    Replace(text, length);
}

void CStr::AssignN(const char* text, int32_t n)
{
    // Nothing compares n with the end of the text, so the caller must make sure that n bytes can
    // be read.
    if (text == nullptr || *text == '\0' || n < 0) {
        Free();
        return;
    }
    if (n < m_length) {
        std::memmove(m_text, text, n);
        m_text[n] = '\0';
        m_length = n;
        return;
    }
    Replace(text, n);
}

void CStr::AssignInt(int32_t value)
{
    // The longest result, "-2147483648", takes 11 characters and a terminator, so 16 bytes are
    // enough.
    char digits[16];
    IntToText(value, digits, sizeof digits, 10);
    Assign(digits);
}

void CStr::Append(const char* text)
{
    if (text == nullptr)
        return;
    if (m_text == nullptr) {
        Assign(text);
        return;
    }
    const int32_t length = TextLength(text);
    // One byte is held back for the terminator. With 250 bytes in a 256-byte array, 5 more fit in
    // place, while 6 make a total of 256 and lead to a 512-byte array.
    if (m_capacity - m_length - 1 >= length) {
        std::memmove(m_text + m_length, text, length + 1);
        m_length += length;
        return;
    }
    const int32_t total = m_length + length;
    const int32_t capacity = AllocationSize(total);
    char* array = new char[capacity];
    std::memcpy(array, m_text, m_length);
    std::memcpy(array + m_length, text, length + 1);
    // The appended text may be this string's own, so the old array has to live until both copies
    // are done.
    delete[] m_text;
    m_text = array;
    m_capacity = capacity;
    m_length = total;
}

void CStr::AppendChar(char character)
{
    const char text[2] = {character, '\0'};
    Append(text);
}

void CStr::AppendInt(int32_t value)
{
    char digits[16];
    IntToText(value, digits, sizeof digits, 10);
    Append(digits);
}

int32_t CStr::Find(const char* pattern, int32_t start) const
{
    // The bytes past the terminator were never written: a search from there
    // would read them.
    if (pattern == nullptr || m_length == 0 || start < 0 || start >= m_length)
        return -1;
    const char* found = std::strstr(m_text + start, pattern);
    // The offset counts from the beginning of the string, not from start: "a" searched in "aba"
    // from 1 gives 2.
    return found != nullptr ? static_cast<int32_t>(found - m_text) : -1;
}

void CStr::Substring(CStr& output, int32_t start) const
{
    if (start < 0)
        start = 0;
    if (start >= m_length) {
        // Free also sets the length to 0, which the new array with its lone terminator relies on.
        output.Free();
        output.m_text = new char[kAllocationStep];
        output.m_text[0] = '\0';
        output.m_capacity = kAllocationStep;
        return;
    }
    output.Assign(m_text + start);
}

void CStr::Trim()
{
    if (m_length == 0)
        return;
    const auto trimmed = [](char c) { return static_cast<signed char>(c) < 33; };
    int32_t first = 0;
    while (first < m_length && trimmed(m_text[first]))
        ++first;
    int32_t last = m_length;
    while (last > first && trimmed(m_text[last - 1]))
        --last;
    // For "  a b\n" first is 2 and last is 5, so 3 bytes move to the front and give "a b". The
    // capacity is unchanged.
    m_length = last - first;
    std::memmove(m_text, m_text + first, m_length);
    m_text[m_length] = '\0';
}

} // namespace ZHSIP
