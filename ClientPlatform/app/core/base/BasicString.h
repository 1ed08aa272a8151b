#pragma once
// The operations shared by the core's wide and 8-bit strings. CStringW and
// CStringA derive from this template with themselves as Derived, so every
// operation that yields a new string yields the derived type.
//
// Value semantics: a copy shares nothing with its source. The text may hold
// the character 0; the length, not a terminator, marks its end.
#include "core/base/HexDigit.h"

#include <cstdint>
#include <cstring>
#include <climits>
#include <string>
#include <utility>

namespace Utils {

template <typename CharT, typename Derived>
class CBasicString {
public:
    using Text = std::basic_string<CharT>;

    CBasicString() = default;
    // A null text gives an empty string.
    CBasicString(const CharT* text)
    {
        if (text)
            m_text = text;
    }
    // Takes over the text without copying it.
    explicit CBasicString(Text&& text) : m_text(std::move(text)) {}
    // Exactly length characters (a negative length or a null buffer: empty).
    CBasicString(const CharT* buffer, int length)
    {
        if (buffer && length > 0)
            m_text.assign(buffer, static_cast<size_t>(length));
    }

    Derived& operator=(const CharT* text)
    {
        if (text)
            m_text = text;
        else
            m_text.clear();
        return Self();
    }
    // Makes the string exactly length characters copied from buffer (a
    // negative length or a null buffer: empty), in the storage it already
    // has when that is large enough.
    Derived& Assign(const CharT* buffer, int length)
    {
        if (buffer && length > 0)
            m_text.assign(buffer, static_cast<size_t>(length));
        else
            m_text.clear();
        return Self();
    }

    // --- access -----------------------------------------------------------
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    // The character at index, 0 outside the string.
    CharT GetAt(int index) const
    {
        return InRange(index) ? m_text[static_cast<size_t>(index)] : CharT(0);
    }
    // NUL-terminated characters, valid until the string next changes.
    const CharT* GetString() const { return m_text.c_str(); }
    const CharT* GetBuffer() const { return m_text.c_str(); }

    // --- concatenation ----------------------------------------------------
    Derived& Append(const Derived& other)
    {
        m_text += other.m_text;
        return Self();
    }
    Derived& Append(const CharT* text)
    {
        if (text)
            m_text += text;
        return Self();
    }
    // Appends one character; the character 0 is stored like any other.
    Derived& AppendChar(CharT ch)
    {
        m_text.push_back(ch);
        return Self();
    }
    // Appends the value in decimal digits, without a formatter.
    Derived& AppendUnsigned(unsigned long long value)
    {
        CharT digits[20];
        int count = 0;
        do {
            digits[count++] = static_cast<CharT>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0)
            m_text.push_back(digits[--count]);
        return Self();
    }
    Derived& operator+=(const Derived& other) { return Append(other); }
    Derived& operator+=(const CharT* text) { return Append(text); }
    Derived& operator+=(CharT ch) { return AppendChar(ch); }

    friend Derived operator+(const Derived& a, const Derived& b)
    {
        Derived r(a);
        r.m_text += b.m_text;
        return r;
    }
    friend Derived operator+(const Derived& a, const CharT* b)
    {
        Derived r(a);
        return r.Append(b);
    }
    friend Derived operator+(const CharT* a, const Derived& b)
    {
        Derived r(a);
        r.m_text += b.m_text;
        return r;
    }
    friend Derived operator+(const Derived& a, CharT b)
    {
        Derived r(a);
        return r.AppendChar(b);
    }

    // --- comparison: case-sensitive, code unit by code unit ---------------
    // A null text equals nothing, not even the empty string.
    friend bool operator==(const CBasicString& a, const CBasicString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CBasicString& a, const CharT* b) { return b && a.m_text == b; }
    friend bool operator==(const CharT* a, const CBasicString& b) { return b == a; }
    friend bool operator!=(const CBasicString& a, const CBasicString& b) { return !(a == b); }
    friend bool operator!=(const CBasicString& a, const CharT* b) { return !(a == b); }
    friend bool operator!=(const CharT* a, const CBasicString& b) { return !(b == a); }
    // Ordering by code unit, for use as a map key.
    friend bool operator<(const CBasicString& a, const CBasicString& b) { return a.m_text < b.m_text; }

    // --- search -----------------------------------------------------------
    // Index of the first occurrence at or after start; -1 when absent or when
    // start is not inside the string.
    int Find(CharT ch, int start = 0) const
    {
        if (!InRange(start))
            return -1;
        return ToIndex(m_text.find(ch, static_cast<size_t>(start)));
    }
    // As above for a text; -1 for a null text, and an empty text is found at
    // the start index.
    int Find(const CharT* text, int start = 0) const
    {
        return text ? FindText(text, Length(text), start) : -1;
    }
    int Find(const Derived& text, int start = 0) const
    {
        return FindText(text.m_text.data(), text.m_text.size(), start);
    }
    int ReverseFind(CharT ch) const { return ToIndex(m_text.rfind(ch)); }
    bool Contains(const CharT* text) const { return Find(text) >= 0; }
    bool Contains(const Derived& text) const { return Find(text) >= 0; }
    bool StartsWith(const CharT* text) const { return Find(text) == 0; }
    bool StartsWith(const Derived& text) const { return Find(text) == 0; }

    // --- parts --------------------------------------------------------------
    // The first count characters (the whole text when count >= length).
    Derived Left(int count) const
    {
        if (count <= 0)
            return Derived();
        return Make(m_text.substr(0, static_cast<size_t>(count)));
    }
    // From start to the end; empty when start is not inside the string.
    Derived Mid(int start) const
    {
        if (!InRange(start))
            return Derived();
        return Make(m_text.substr(static_cast<size_t>(start)));
    }
    // count characters from start (fewer at the end); empty when start is
    // not inside the string or count is negative.
    Derived Mid(int start, int count) const
    {
        if (!InRange(start) || count < 0)
            return Derived();
        return Make(m_text.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
    }
    // The text after the first occurrence of separator; empty when absent.
    Derived SubstringAfter(const CharT* separator) const
    {
        return separator ? After(separator, Length(separator)) : Derived();
    }
    Derived SubstringAfter(const Derived& separator) const
    {
        return After(separator.m_text.data(), separator.m_text.size());
    }
    // The text before the first occurrence of separator; empty when absent
    // or when the separator stands at index 0.
    Derived SubstringBefore(const CharT* separator) const
    {
        return separator ? Before(separator, Length(separator)) : Derived();
    }
    Derived SubstringBefore(const Derived& separator) const
    {
        return Before(separator.m_text.data(), separator.m_text.size());
    }
    // The text after the first open character up to the next close
    // character; empty when either is missing or nothing lies between.
    Derived Between(CharT open, CharT close) const
    {
        size_t from = m_text.find(open);
        if (from == Text::npos)
            return Derived();
        size_t to = m_text.find(close, from + 1);
        if (to == Text::npos)
            return Derived();
        return Make(m_text.substr(from + 1, to - from - 1));
    }
    // Only the decimal digits, in order.
    Derived ExtractDigits() const
    {
        Text digits;
        for (CharT ch : m_text)
            if (IsDigit(ch))
                digits.push_back(ch);
        return Make(std::move(digits));
    }
    // The characters in reverse order.
    Derived Reverse() const { return Make(Text(m_text.rbegin(), m_text.rend())); }

    // --- changes in place ---------------------------------------------------
    // ASCII letters only; every other character stays as it is.
    Derived& MakeLower()
    {
        for (CharT& ch : m_text)
            if (ch >= CharT('A') && ch <= CharT('Z'))
                ch = static_cast<CharT>(ch + ('a' - 'A'));
        return Self();
    }
    Derived& MakeUpper()
    {
        for (CharT& ch : m_text)
            if (ch >= CharT('a') && ch <= CharT('z'))
                ch = static_cast<CharT>(ch - ('a' - 'A'));
        return Self();
    }
    // Removes leading and trailing characters below 33 (blanks, controls).
    Derived& Trim()
    {
        size_t end = m_text.size();
        while (end > 0 && IsBlank(m_text[end - 1]))
            --end;
        size_t begin = 0;
        while (begin < end && IsBlank(m_text[begin]))
            ++begin;
        m_text = m_text.substr(begin, end - begin);
        return Self();
    }
    // Replaces every occurrence; nothing happens for a null or empty old
    // text. Returns the number of replacements.
    int Replace(const CharT* oldText, const CharT* newText)
    {
        if (!oldText)
            return 0;
        return ReplaceText(oldText, Length(oldText), newText ? newText : Empty0(),
                           newText ? Length(newText) : 0);
    }
    int Replace(const Derived& oldText, const Derived& newText)
    {
        return ReplaceText(oldText.m_text.data(), oldText.m_text.size(),
                           newText.m_text.data(), newText.m_text.size());
    }
    int Replace(CharT oldCh, CharT newCh)
    {
        int count = 0;
        for (CharT& ch : m_text)
            if (ch == oldCh) {
                ch = newCh;
                ++count;
            }
        return count;
    }
    // Removes every occurrence of ch.
    Derived& Remove(CharT ch)
    {
        Text kept;
        for (CharT c : m_text)
            if (c != ch)
                kept.push_back(c);
        m_text.swap(kept);
        return Self();
    }
    // Removes count characters at index (fewer at the end); false when the
    // index is not inside the string or count is negative.
    bool Delete(int index, int count = 1)
    {
        if (!InRange(index) || count < 0)
            return false;
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
        return true;
    }
    // Removes count characters from the end; empties the string when count
    // is not less than the length.
    Derived& RemoveRight(int count)
    {
        if (count >= GetLength())
            m_text.clear();
        else if (count > 0)
            m_text.resize(m_text.size() - static_cast<size_t>(count));
        return Self();
    }
    // Overwrites every character with ch.
    Derived& Fill(CharT ch)
    {
        m_text.assign(m_text.size(), ch);
        return Self();
    }
    // Zeroes every character the string holds storage for, then empties it.
    // For texts that hold secrets.
    void SecureWipe()
    {
        m_text.resize(m_text.capacity());
        if (!m_text.empty())
            WipeMemory(&m_text[0], m_text.size() * sizeof(CharT));
        m_text.clear();
    }

    // --- numbers --------------------------------------------------------------
    // True when the text is not empty, holds at least one digit, and every
    // character is a decimal digit apart from one leading minus sign and
    // points that are neither first nor last.
    bool IsNumeric() const
    {
        size_t n = m_text.size();
        bool digit = false;
        for (size_t i = 0; i < n; ++i) {
            CharT ch = m_text[i];
            if (IsDigit(ch))
                digit = true;
            else if (!(ch == CharT('-') && i == 0) && !(ch == CharT('.') && i > 0 && i + 1 < n))
                return false;
        }
        return digit;
    }
    // Decimal text (at most one point; any fraction is dropped), or "0x"
    // followed only by hexadecimal digits, to a 32-bit integer clamped at the
    // 32-bit limits. Anything else, the empty text included, gives -1 and
    // *ok = false.
    int32_t ToInt(bool* ok = nullptr) const
    {
        int64_t value = 0;
        bool good = ParseHex(value) || ParseDecimal(value);
        if (ok)
            *ok = good;
        return good ? static_cast<int32_t>(value) : -1;
    }
    // Decimal text to a float; -1 when the text is not numeric. A second
    // point ends the number.
    float ToFloat() const
    {
        if (!IsNumeric())
            return -1.0f;
        double whole = 0, scale = 1;
        bool fraction = false;
        size_t i = m_text[0] == CharT('-') ? 1 : 0;
        for (; i < m_text.size(); ++i) {
            CharT ch = m_text[i];
            if (ch == CharT('.')) {
                if (fraction)
                    break;
                fraction = true;
                continue;
            }
            whole = whole * 10 + (ch - CharT('0'));
            if (fraction)
                scale *= 10;
        }
        double value = whole / scale;
        return static_cast<float>(m_text[0] == CharT('-') ? -value : value);
    }

protected:
    static Derived Make(Text text)
    {
        Derived r;
        r.m_text = std::move(text);
        return r;
    }
    static void WipeMemory(void* data, size_t size) { explicit_bzero(data, size); }

    Text m_text;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    bool InRange(int index) const { return index >= 0 && static_cast<size_t>(index) < m_text.size(); }
    static int ToIndex(size_t pos) { return pos == Text::npos ? -1 : static_cast<int>(pos); }
    static size_t Length(const CharT* text) { return std::char_traits<CharT>::length(text); }
    static const CharT* Empty0()
    {
        static const CharT none[1] = {CharT(0)};
        return none;
    }
    static bool IsDigit(CharT ch) { return ch >= CharT('0') && ch <= CharT('9'); }
    static bool IsBlank(CharT ch) { return ch >= CharT(0) && ch < CharT(33); }

    int FindText(const CharT* text, size_t length, int start) const
    {
        if (!InRange(start))
            return -1;
        return ToIndex(m_text.find(text, static_cast<size_t>(start), length));
    }
    Derived After(const CharT* sep, size_t length) const
    {
        size_t pos = m_text.find(sep, 0, length);
        return pos == Text::npos ? Derived() : Make(m_text.substr(pos + length));
    }
    Derived Before(const CharT* sep, size_t length) const
    {
        size_t pos = m_text.find(sep, 0, length);
        return pos == Text::npos || pos == 0 ? Derived() : Make(m_text.substr(0, pos));
    }
    int ReplaceText(const CharT* oldText, size_t oldLength, const CharT* newText, size_t newLength)
    {
        if (oldLength == 0)
            return 0;
        Text result;
        int count = 0;
        size_t from = 0;
        for (size_t pos; (pos = m_text.find(oldText, from, oldLength)) != Text::npos; from = pos + oldLength) {
            result.append(m_text, from, pos - from).append(newText, newLength);
            ++count;
        }
        if (count) {
            result.append(m_text, from, Text::npos);
            m_text.swap(result);
        }
        return count;
    }

    // "0x" followed by one or more hexadecimal digits and nothing else.
    bool ParseHex(int64_t& value) const
    {
        if (m_text.size() < 3 || m_text[0] != CharT('0') || m_text[1] != CharT('x'))
            return false;
        value = 0;
        for (size_t i = 2; i < m_text.size(); ++i) {
            int digit = HexDigitValue(m_text[i]);
            if (digit < 0)
                return false;
            if (value <= INT32_MAX)
                value = value * 16 + digit;
        }
        if (value > INT32_MAX)
            value = INT32_MAX;
        return true;
    }
    // Numeric text with at most one point; the fraction is dropped.
    bool ParseDecimal(int64_t& value) const
    {
        if (!IsNumeric())
            return false;
        bool negative = m_text[0] == CharT('-');
        size_t i = negative ? 1 : 0;
        size_t point = m_text.find(CharT('.'));
        if (point != Text::npos && m_text.find(CharT('.'), point + 1) != Text::npos)
            return false;
        size_t end = point == Text::npos ? m_text.size() : point;
        value = 0;
        for (; i < end; ++i)
            if (value <= INT32_MAX)
                value = value * 10 + (m_text[i] - CharT('0'));
        if (negative)
            value = -value;
        if (value > INT32_MAX)
            value = INT32_MAX;
        if (value < INT32_MIN)
            value = INT32_MIN;
        return true;
    }
};

} // namespace Utils
