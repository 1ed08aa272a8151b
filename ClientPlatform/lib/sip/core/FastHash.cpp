/*
 * Hashes names and compares them, either by reference to the caller's text or through a buffer
 * that holds its own copy. The methods that fill a FastHashBuffer call Clear and then addChar,
 * which extends text, length and hash together. The inherited comparisons read mText, so in a
 * buffer it has to point at the object's own mBuffer.
 */
#include "sip/core/FastHash.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

void FastHash::setHash(const char* text) {
    mHash = hashOf(text);
    mText = text;
}

void FastHash::setHash(const char* text, int32_t length) {
    // The one-character setHash continues from the current value, so the hash has to restart from
    // 0.
    mHash = 0;
    mText = text;
    if (text == nullptr)
        return;
    for (int32_t i = 0; i < length; ++i)
        setHash(text[i]);
}

bool FastHash::isEqual(const char* text, int32_t length) const {
    if (mText == nullptr || text == nullptr || length < 0)
        return false;
    // The hash is no help here, as it covers the whole name: "invite" agrees with "inv" at length
    // 3, and length 0 matches every non-null text.
    return strncmp(mText, text, static_cast<size_t>(length)) == 0;
}

int32_t FastHash::Match(const FastHash* table, int32_t count) const {
    if (table == nullptr || mText == nullptr)
        return -1;
    // The hashes first: the texts are compared only where they agree.
    for (int32_t i = 0; i < count; ++i) {
        if (table[i].mHash == mHash && table[i].mText != nullptr && sameText(table[i].mText, mText))
            return i;
    }
    return -1;
}

// NOLINTNEXTLINE(bugprone-copy-constructor-init): the assignment points the text at this object's own buffer
FastHashBuffer::FastHashBuffer(const FastHashBuffer& other) : FastHash() { *this = other; }

FastHashBuffer& FastHashBuffer::operator=(const FastHashBuffer& other) {
    if (this != &other) {
        mHash = other.mHash;
        mLength = other.mLength;
        memcpy(mBuffer, other.mBuffer, sizeof(mBuffer));
    }
    // Pointing at the other object's buffer would leave the text dangling once that object is
    // gone.
    mText = mBuffer;
    return *this;
}

void FastHashBuffer::Clear() {
    mHash = 0;
    mLength = 0;
    mBuffer[0] = '\0';
    mText = mBuffer;
}

int FastHashBuffer::setText(const char* text) {
    Clear();
    if (text == nullptr)
        return 1;
    for (const char* p = text; *p != '\0'; ++p) {
        // For a text of more than 53 characters the answer is 0, and the first 53 stay in the
        // buffer with their hash.
        if (!addChar(*p))
            return 0;
    }
    return 1;
}

int FastHashBuffer::setTextNoCase(const char* text) {
    Clear();
    if (text == nullptr)
        return 1;
    for (const char* p = text; *p != '\0'; ++p) {
        if (!addCharNoCase(*p))
            return 0;
    }
    return 1;
}

int FastHashBuffer::setToken(const SubStr& token) {
    Clear();
    // The length ends the token, so no zero is needed after it; a null Start gives an empty text
    // and the answer 1.
    for (int32_t i = 0; token.Start != nullptr && i < token.Length; ++i) {
        if (!addChar(token.Start[i]))
            return 0;
    }
    return 1;
}

int FastHashBuffer::setTokenNoCase(const SubStr& token) {
    Clear();
    for (int32_t i = 0; token.Start != nullptr && i < token.Length; ++i) {
        if (!addCharNoCase(token.Start[i]))
            return 0;
    }
    return 1;
}

}}} // namespace com::qelto::sip
