// Scanner: the cursor, skipping and stopping, and the plain runs.
#include "sip/core/Scanner.h"

#include "sip/core/SipLog.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

Scanner::Scanner(const char* text) {
    Init(text, text == nullptr ? 0 : static_cast<int32_t>(strlen(text)), true);
}

void Scanner::Init(const char* text, int32_t length, bool skip) {
    mText = text;
    mSize = text == nullptr || length < 0 ? 0 : length;
    mPosition = 0;
    mEndPos = 0;
    mToken.Clear();
    mName.Clear();
    mChar = charAt(0);
    if (skip) {
        while (!AtEnd() && static_cast<unsigned char>(mChar) <= 32)
            NextChar();
    }
}

void Scanner::NextChar() {
    if (mPosition < mSize)
        ++mPosition;
    mChar = charAt(mPosition);
}

void Scanner::NextChar(int32_t n) {
    if (n <= 0)
        return;
    mPosition = n >= mSize - mPosition ? mSize : mPosition + n;
    mChar = charAt(mPosition);
}

void Scanner::NextCharFlush() {
    NextChar();
    while (!AtEnd() && static_cast<unsigned char>(mChar) <= 32)
        NextChar();
}

void Scanner::Backup(int32_t position) {
    mPosition = position < 0 ? 0 : (position > mSize ? mSize : position);
    mChar = charAt(mPosition);
}

const SubStr& Scanner::getBufferLeft() {
    mToken = SubStr(getCharPtr(), mSize - mPosition);
    return mToken;
}

void Scanner::TokStart() { mToken.setStart(getCharPtr()); }

void Scanner::TokLength(int32_t n) {
    if (mToken.Start == nullptr)
        return;
    const int32_t length = static_cast<int32_t>(getCharPtr() - mToken.Start) - n;
    mToken.Length = length < 0 ? 0 : length;
}

int32_t Scanner::tokenFrom(int32_t start) {
    mToken = SubStr(mText == nullptr ? nullptr : mText + start, mPosition - start);
    return mToken.Length;
}

bool Scanner::IsLF() const { return mChar == '\n' || (mChar == '\r' && charAt(mPosition + 1) == '\n'); }

bool Scanner::IsLineContinuator() const { return isFoldAt(mPosition); }

int Scanner::IsMatch(const char* text) {
    return text == nullptr ? 0 : IsMatch(text, static_cast<int32_t>(strlen(text)));
}

int Scanner::IsMatch(const char* text, int32_t length) {
    const int32_t start = mPosition;
    ScanWhitespace();
    if (text == nullptr || length < 0 || length > mSize - mPosition ||
        memcmp(mText + mPosition, text, static_cast<size_t>(length)) != 0) {
        Backup(start);
        return 0;
    }
    NextChar(length);
    return 1;
}

int Scanner::IsMatchNoCase(const char* text) {
    return text == nullptr ? 0 : IsMatchNoCase(text, static_cast<int32_t>(strlen(text)));
}

int Scanner::IsMatchNoCase(const char* text, int32_t length) {
    if (text == nullptr || length < 0 || length > mSize - mPosition)
        return 0;
    for (int32_t i = 0; i < length; ++i) {
        if (ToLower(mText[mPosition + i]) != ToLower(text[i]))
            return 0;
    }
    NextChar(length);
    return 1;
}

int32_t Scanner::UTF8Len() const {
    unsigned char c = static_cast<unsigned char>(mChar);
    if (c < 0x80)
        return 1;
    int32_t ones = 0;
    while ((c & 0x80) != 0) {
        ++ones;
        c = static_cast<unsigned char>(c << 1);
    }
    return ones;
}

int32_t Scanner::ScanWhitespace() {
    const int32_t start = mPosition;
    for (;;) {
        if (IsWhitespace())
            NextChar();
        else if (IsLineContinuator())
            NextChar(3);
        else
            break;
    }
    return mPosition - start;
}

int32_t Scanner::ScanBackWhitespace() const {
    int32_t count = 0;
    for (int32_t i = mPosition - 2; i >= 0 && (mText[i] == ' ' || mText[i] == '\t'); --i)
        ++count;
    return count;
}

int Scanner::ScanChar(char c) {
    if (AtEnd() || mChar != c)
        return 0;
    NextChar();
    return 1;
}

int Scanner::ScanSeparator(char c) {
    const int32_t start = mPosition;
    ScanWhitespace();
    if (!ScanChar(c)) {
        Backup(start);
        return 0;
    }
    ScanWhitespace();
    return 1;
}

int Scanner::ScanTo(char c) {
    while (!AtEnd()) {
        const bool found = mChar == c;
        NextChar();
        if (found)
            return 1;
    }
    return 0;
}

int Scanner::ScanTo(const char* text) {
    if (text == nullptr || text[0] == '\0')
        return 0;
    const int32_t rest = static_cast<int32_t>(strlen(text + 1));
    while (ScanTo(text[0])) {
        const int32_t after = mPosition;
        ScanWhitespace();
        if (rest <= mSize - mPosition && memcmp(mText + mPosition, text + 1, static_cast<size_t>(rest)) == 0) {
            NextChar(rest);
            return 1;
        }
        Backup(after);
    }
    return 0;
}

void Scanner::SetEndPosToNextCRLF() {
    for (int32_t i = mPosition; i + 1 < mSize; ++i) {
        if (mText[i] == '\r' && mText[i + 1] == '\n') {
            mEndPos = i;
            return;
        }
    }
    mEndPos = mSize;
}

int Scanner::scanToChar(char c) {
    ScanWhitespace();
    // A stale end position behind the cursor never moves it backwards.
    const int32_t limit = mEndPos < mPosition ? mPosition : (mEndPos > mSize ? mSize : mEndPos);
    const int32_t start = mPosition;
    for (int32_t i = start; i < limit; ++i) {
        if (mText[i] == c) {
            int32_t end = i;
            while (end > start && (mText[end - 1] == ' ' || mText[end - 1] == '\t'))
                --end;
            mToken = SubStr(mText + start, end - start);
            Backup(i + 1);
            return 1;
        }
    }
    Backup(limit);
    tokenFrom(start);
    return 0;
}

int32_t Scanner::ScanAlphaNumeric() {
    const int32_t start = mPosition;
    while (IsAlphaNumeric())
        NextChar();
    return tokenFrom(start);
}

int32_t Scanner::ScanHex() {
    const int32_t start = mPosition;
    while (IsHex())
        NextChar();
    return tokenFrom(start);
}

int32_t Scanner::ScanHexLower() {
    const int32_t start = mPosition;
    while (IsHexLower())
        NextChar();
    return tokenFrom(start);
}

int32_t Scanner::ScanToken() {
    const int32_t start = mPosition;
    while (IsMemberOf(CM_TOKEN))
        NextChar();
    return tokenFrom(start);
}

int32_t Scanner::ScanWord() {
    const int32_t start = mPosition;
    while (IsMemberOf(CM_WORD))
        NextChar();
    return tokenFrom(start);
}

int32_t Scanner::scanEscaped(uint16_t mask) {
    const int32_t start = mPosition;
    for (;;) {
        if (IsMemberOf(mask)) {
            NextChar();
        } else if (mChar == '%' && isHexDigit(charAt(mPosition + 1)) && isHexDigit(charAt(mPosition + 2))) {
            NextChar(3);
        } else {
            break;
        }
    }
    return tokenFrom(start);
}

int32_t Scanner::ScanUser() { return scanEscaped(CM_USER); }

int32_t Scanner::ScanPassword() { return scanEscaped(CM_PASSWORD); }

int32_t Scanner::ScanOctet(int32_t n) {
    const int32_t start = mPosition;
    if (n < 0 || n > mSize - mPosition)
        return tokenFrom(start);
    NextChar(n);
    return tokenFrom(start);
}

int32_t Scanner::ScanList(uint16_t mask, char separator) {
    ScanWhitespace();
    const int32_t start = mPosition;
    while (!AtEnd() && (IsMemberOf(mask) || mChar == separator))
        NextChar();
    return tokenFrom(start);
}

int32_t Scanner::ScanScheme() {
    ScanWhitespace();
    const int32_t start = mPosition;
    if (!IsAlpha())
        return tokenFrom(start);
    while (IsMemberOf(CM_SCHEME))
        NextChar();
    return tokenFrom(start);
}

int32_t Scanner::ScanDomainLabel() {
    const int32_t start = mPosition;
    if (mChar == '-') {
        tokenFrom(start);
        logMissing(LOG_LEVEL_ERROR, "domain names cannot begin in a '-'");
        return 0;
    }
    while (IsAlphaNumeric() || mChar == '-')
        NextChar();
    tokenFrom(start);
    if (mToken.Length > 0 && mText[mPosition - 1] == '-') {
        TokLength(1);
        logMissing(LOG_LEVEL_ERROR, "domain names cannot end in a '-'");
        return 0;
    }
    return mToken.Length;
}

int32_t Scanner::ScanUTF8Trim() {
    ScanWhitespace();
    const int32_t start = mPosition;
    int32_t end = start;
    while (!AtEnd()) {
        if (IsWhitespace()) {
            NextChar();
        } else if (IsLineContinuator()) {
            NextChar(3);
        } else if (mChar == '\r' || mChar == '\n' || mChar == '\0') {
            break;
        } else {
            // One character: its lead byte and the continuation bytes that
            // really follow it.
            const int32_t length = UTF8Len();
            NextChar();
            for (int32_t i = 1; i < length && (static_cast<unsigned char>(mChar) & 0xC0) == 0x80; ++i)
                NextChar();
            end = mPosition;
        }
    }
    mToken = SubStr(mText == nullptr ? nullptr : mText + start, end - start);
    return mToken.Length;
}

}}} // namespace com::qelto::sip
