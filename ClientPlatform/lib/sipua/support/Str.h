#pragma once
// ZHSIP::CStr: the user agent's 8-bit string.
//
// The text lives in an owned, zero-terminated array whose size is always a
// multiple of 256 bytes: a text of n bytes takes (n / 256 + 1) * 256. An
// empty string holds no array at all (capacity 0); GetText() then gives "".
// Which operations reuse the array and which replace it is part of the
// contract, as the comments say.
#include <cstdint>
#include <cstring>

namespace ZHSIP {

class CStr {
public:
    CStr() = default;
    // A null text gives an empty string.
    explicit CStr(const char* text);
    CStr(const CStr& other);
    CStr& operator=(const CStr& other);
    virtual ~CStr();

    // A null or empty text frees the array. A text shorter than the current
    // one is copied into the current array; any other text gets a new array.
    void Assign(const char* text);
    // Exactly n bytes of the text, terminated: in the current array when n
    // is below the current length, else in a new one. A null or empty text,
    // or a negative n, empties the string.
    void AssignN(const char* text, int32_t n);
    void AssignInt(int32_t value);

    // Appends in place while the array has room for the text and its
    // terminator, else moves both texts into a new array sized for them; a
    // string without an array is assigned the text. Null appends nothing.
    void Append(const char* text);
    void AppendChar(char character);
    void AppendInt(int32_t value);

    // Offset of the first occurrence of the pattern at or after start; -1
    // for a null pattern, an empty string, or a start outside the text.
    int32_t Find(const char* pattern, int32_t start) const;

    // The text from start on into output; a start at or beyond the end
    // gives output an empty text in a 256-byte array. A negative start
    // counts as 0.
    void Substring(CStr& output, int32_t start) const;

    // Removes leading and trailing bytes that are below 33 as signed bytes:
    // control characters, the blank and every byte from 128 to 255. A string
    // of nothing else keeps its array with length 0.
    void Trim();

    const char* GetText() const { return m_text != nullptr ? m_text : ""; }
    // The array itself (null when there is none), for changes in place that
    // keep the length.
    char* GetBuffer() { return m_text; }
    int32_t GetLength() const { return m_length; }
    int32_t GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_length == 0; }
    // Whether the text equals `other` exactly; false for a null `other`.
    bool IsEqual(const char* other) const { return other != nullptr && std::strcmp(GetText(), other) == 0; }

private:
    void Free();
    // Puts the n bytes of text into a new array sized for them, then frees
    // the old one (text may point into it).
    void Replace(const char* text, int32_t n);

    char* m_text = nullptr;
    int32_t m_capacity = 0;
    int32_t m_length = 0;
};

} // namespace ZHSIP
