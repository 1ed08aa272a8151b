#pragma once
// Plain text handles: string8 (a view of a zero-terminated text) and rstring
// (a zero-terminated text, normally in an arena, with its length).
#include <cstdint>
#include <cstring>

namespace com { namespace qelto { namespace sip {

class RStoreBase;

class string8 {
public:
    string8() = default;
    string8(const char* text) : mText(text) {}

    bool equals(const char* text) const;
    bool equals(const string8& other) const { return equals(other.mText); }
    bool operator==(const char* text) const { return equals(text); }
    bool operator==(const string8& other) const { return equals(other.mText); }
    // True also when either text is null.
    bool operator!=(const char* text) const { return !equals(text); }
    bool operator!=(const string8& other) const { return !equals(other.mText); }
    bool equalsIgnoreCase(const char* text) const;
    char operator[](int32_t index) const;
    int32_t length() const;
    bool isNull() const { return mText == nullptr; }
    const char* getText() const { return mText; }
    operator const char*() const { return mText; }

    // Copies at most size - 1 characters and a zero into `buffer`; answers
    // the number of characters copied.
    int32_t toString(char* buffer, int32_t size) const;
    // Replaces the handle by a heap copy of `text`; release it with free().
    bool copy(const char* text);
    void free();
    // The stack's hash over the text's unsigned bytes.
    uint32_t getHash() const;

private:
    const char* mText = nullptr;
};

// The length of a zero-terminated text, 0 for null.
inline int32_t textLength(const char* text) { return text == nullptr ? 0 : static_cast<int32_t>(std::strlen(text)); }

class rstring {
public:
    rstring() = default;
    rstring(const char* text);
    rstring(const string8& text) : rstring(text.getText()) {}
    rstring(const char* text, int32_t length) : mText(text), mLength(length) {}
    rstring& operator=(const char* text);
    rstring& operator=(const string8& text) { return operator=(text.getText()); }

    bool operator==(const char* text) const;
    bool equalsIgnoreCase(const char* text) const;
    char operator[](int32_t index) const;
    int32_t length() const { return mLength; }
    bool isNull() const { return mText == nullptr || mLength == 0 || mText[0] == '\0'; }
    const char* getText() const { return mText; }
    operator string8() const { return string8(mText); }

    // Moves the text into `store` unless it is there already: 1, or 0 when
    // the store is exhausted.
    int CopyTo(RStoreBase& store);
    // A zero-terminated copy of `length` characters of `text` in `store`;
    // null (length 0) for a null text or an exhausted store.
    static rstring Copy(RStoreBase& store, const char* text, int32_t length);
    static rstring Copy(RStoreBase& store, const char* text);
    void Clear() {
        mText = nullptr;
        mLength = 0;
    }

    // Byte form of the text pointer.
    void ToWire();
    void FromWire();

private:
    const char* mText = nullptr;
    int32_t mLength = 0;
};

}}} // namespace com::qelto::sip
