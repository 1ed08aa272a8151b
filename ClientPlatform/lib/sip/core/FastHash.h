#pragma once
// Tokens identified by a 32-bit hash computed while they are read:
// hash = ((hash * 32) + c) XOR (hash >> 17), from 0, in unsigned 32-bit
// arithmetic, with c taken as a signed 8-bit value. The no-case forms fold
// A-Z to a-z first.
#include "sip/core/SubStr.h"

#include <cstddef>
#include <cstdint>

namespace com { namespace qelto { namespace sip {

constexpr uint32_t hashStep(uint32_t hash, int32_t c) {
    return ((hash << 5) + static_cast<uint32_t>(c)) ^ (hash >> 17);
}

constexpr char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A token and its hash; the text is referenced, not copied.
class FastHash {
public:
    constexpr FastHash() = default;
    // Computed at compile time for literals, so tables of names are ready
    // before any code runs.
    constexpr explicit FastHash(const char* text) : mHash(hashOf(text)), mText(text) {}
    FastHash(const FastHash&) = default;
    // Takes the hash only; the text pointer is cleared.
    FastHash& operator=(const FastHash& other) { // NOLINT(bugprone-unhandled-self-assignment): frees nothing
        mHash = other.mHash;
        mText = nullptr;
        return *this;
    }

    void setHash(const char* text);
    void setHash(const char* text, int32_t length);
    // Adds one character to the hash.
    void setHash(char c) { mHash = hashStep(mHash, static_cast<signed char>(c)); }
    // Adds one character folded to lower case; answers the character used.
    char setHashNoCase(char c) {
        c = foldCase(c);
        setHash(c);
        return c;
    }

    // Equal hashes and equal texts (false when a text is null).
    bool isEqual(const FastHash& other) const {
        return mText != nullptr && other.mText != nullptr && mHash == other.mHash && sameText(mText, other.mText);
    }
    bool operator==(const FastHash& other) const { return isEqual(other); }
    // The first `length` characters agree.
    bool isEqual(const SubStr& text) const { return isEqual(text.Start, text.Length); }
    bool isEqual(const char* text, int32_t length) const;
    // The index of the first element equal to this, or -1.
    int32_t Match(const FastHash* table, int32_t count) const;
    bool isNull() const { return mText == nullptr || mText[0] == '\0'; }

    constexpr uint32_t getHash() const { return mHash; }
    constexpr const char* getText() const { return mText; }

    static constexpr uint32_t hashOf(const char* text) {
        uint32_t hash = 0;
        for (const char* p = text; p != nullptr && *p != '\0'; ++p)
            hash = hashStep(hash, static_cast<signed char>(*p));
        return hash;
    }

    // Two zero-terminated texts are equal; inline, as the names compared
    // are short.
    static constexpr bool sameText(const char* a, const char* b) {
        while (*a != '\0' && *a == *b)
            ++a, ++b;
        return *a == *b;
    }

protected:
    uint32_t mHash = 0;
    const char* mText = nullptr;
};

// A constant look-up of names in a FastHash table by their hash, for tables
// too long to be searched one by one: open addressing over `Slots` places (a
// power of two, at least twice the names), filled at compile time. It finds
// the first of equal names, as FastHash::Match does.
template <int32_t Slots>
class FastHashIndex {
public:
    // Indexes table[first] to table[end - 1].
    template <size_t N>
    constexpr FastHashIndex(const FastHash (&table)[N], int32_t first, int32_t end) : mTable(table) {
        static_assert(Slots > 0 && (Slots & (Slots - 1)) == 0, "a power of two");
        static_assert(static_cast<size_t>(Slots) >= 2 * N, "room for every name");
        for (int16_t& slot : mSlots)
            slot = -1;
        for (int32_t i = first; i < end; ++i) {
            const uint32_t hash = table[i].getHash();
            int32_t k = static_cast<int32_t>(hash & (Slots - 1));
            while (mSlots[k] >= 0 && !sameName(table[mSlots[k]], table[i]))
                k = (k + 1) & (Slots - 1);
            if (mSlots[k] < 0)
                mSlots[k] = static_cast<int16_t>(i);
        }
    }

    // The position of the `length` characters at `text`, whose hash is
    // `hash`, or -1.
    int32_t find(uint32_t hash, const char* text, int32_t length) const {
        for (int32_t k = static_cast<int32_t>(hash & (Slots - 1)); mSlots[k] >= 0; k = (k + 1) & (Slots - 1)) {
            const FastHash& entry = mTable[mSlots[k]];
            if (entry.getHash() == hash && sameRun(entry.getText(), text, length))
                return mSlots[k];
        }
        return -1;
    }
    // The position of a name whose text ends at its zero, or -1.
    int32_t find(const FastHash& name) const {
        if (name.getText() == nullptr)
            return -1;
        for (int32_t k = static_cast<int32_t>(name.getHash() & (Slots - 1)); mSlots[k] >= 0;
             k = (k + 1) & (Slots - 1)) {
            if (sameName(mTable[mSlots[k]], name))
                return mSlots[k];
        }
        return -1;
    }
    // The position of the `length` characters at `text`, or -1.
    int32_t find(const char* text, int32_t length) const {
        if (text == nullptr || length < 0)
            return -1;
        uint32_t hash = 0;
        for (int32_t i = 0; i < length; ++i)
            hash = hashStep(hash, static_cast<signed char>(text[i]));
        return find(hash, text, length);
    }

private:
    static constexpr bool sameName(const FastHash& a, const FastHash& b) {
        return a.getHash() == b.getHash() && FastHash::sameText(a.getText(), b.getText());
    }
    // `name` is exactly the `length` characters at `text`.
    static bool sameRun(const char* name, const char* text, int32_t length) {
        int32_t k = 0;
        while (k < length && name[k] != '\0' && name[k] == text[k])
            ++k;
        return k == length && name[k] == '\0';
    }

    const FastHash* mTable;
    int16_t mSlots[Slots] = {};
};

// A token copied into its own buffer while it is hashed: at most
// MAX_BUFFER_LEN - 1 characters and a terminating zero. Every adding
// operation answers 0 once the buffer is full, else 1.
class FastHashBuffer : public FastHash {
public:
    static constexpr int32_t MAX_BUFFER_LEN = 54;

    FastHashBuffer() { Clear(); }
    // From a text, without regard to case.
    explicit FastHashBuffer(const char* text) { setTextNoCase(text); }
    FastHashBuffer(const FastHashBuffer& other);
    FastHashBuffer& operator=(const FastHashBuffer& other);

    void Clear();
    int setText(const char* text);
    int setTextNoCase(const char* text);
    int setToken(const SubStr& token);
    int setTokenNoCase(const SubStr& token);
    int addChar(char c) {
        if (mLength >= MAX_BUFFER_LEN - 1)
            return 0;
        mBuffer[mLength++] = c;
        mBuffer[mLength] = '\0';
        setHash(c);
        return 1;
    }
    int addCharNoCase(char c) { return addChar(foldCase(c)); }
    // The text is always zero-terminated; kept for callers that end a name.
    int endChar() {
        mBuffer[mLength] = '\0';
        return 1;
    }
    int32_t getLength() const { return mLength; }
    const char* getBuffer() const { return mBuffer; }

private:
    // The scanner fills the buffer while it delimits a name.
    friend class Scanner;

    int32_t mLength = 0;
    char mBuffer[MAX_BUFFER_LEN];
};

}}} // namespace com::qelto::sip
