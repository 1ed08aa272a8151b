// Scanner: the cursor, skipping and stopping, and the plain runs.
#include "sip/core/Scanner.h"
#include "sip/core/CharMap.h"

#include "sip/core/SipLog.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

Scanner::Scanner(const char* text) {
    Init(text, text == nullptr ? 0 : static_cast<int32_t>(strlen(text)), true);
}

namespace {

// The first position from `position` whose byte is above 32.
int32_t controlEnd(const char* text, int32_t position, int32_t size) {
    // The cast keeps bytes above 127 from being negative, so UTF-8 text is not skipped as control
    // characters.
    while (position < size && static_cast<unsigned char>(text[position]) <= 32)
        ++position;
    return position;
}

} // namespace

void Scanner::Init(const char* text, int32_t length, bool skip) {
    mText = text;
    mSize = text == nullptr || length < 0 ? 0 : length;
    // With 0 here scanToChar has no range to search until an end position is set, for example by
    // SetEndPosToNextCRLF.
    mEndPos = 0;
    mToken.Clear();
    mName.Clear();
    moveTo(skip ? controlEnd(mText, 0, mSize) : 0);
}

void Scanner::NextCharFlush() {
    NextChar();
    moveTo(controlEnd(mText, mPosition, mSize));
}

const SubStr& Scanner::getBufferLeft() {
    mToken = SubStr(getCharPtr(), mSize - mPosition);
    return mToken;
}

void Scanner::TokStart() { mToken.setStart(getCharPtr()); }

void Scanner::TokLength(int32_t n) {
    if (mToken.Start == nullptr)
        return;
    // Leaves out the last n bytes before the cursor: a token started at 4 with the cursor at 10
    // and n = 1 gets length 5. An n larger than the token gives an empty one.
    const int32_t length = static_cast<int32_t>(getCharPtr() - mToken.Start) - n;
    mToken.Length = length < 0 ? 0 : length;
}

int Scanner::IsMatch(const char* text) {
    return text == nullptr ? 0 : IsMatch(text, static_cast<int32_t>(strlen(text)));
}

int Scanner::IsMatch(const char* text, int32_t length) {
    // Whitespace before the text is skipped here, unlike in IsMatchNoCase. The cursor moves only
    // on a match, so a failed try can be followed by another.
    const int32_t at = whitespaceEnd(mPosition);
    if (text == nullptr || length < 0 || length > mSize - at ||
        memcmp(mText + at, text, static_cast<size_t>(length)) != 0)
        return 0;
    moveTo(at + length);
    return 1;
}

int Scanner::IsMatchNoCase(const char* text) {
    return text == nullptr ? 0 : IsMatchNoCase(text, static_cast<int32_t>(strlen(text)));
}

int Scanner::IsMatchNoCase(const char* text, int32_t length) {
    if (text == nullptr || length < 0 || length > mSize - mPosition)
        return 0;
    const char* at = mText + mPosition;
    for (int32_t i = 0; i < length; ++i) {
        if (at[i] != text[i] && ToLower(at[i]) != ToLower(text[i]))
            return 0;
    }
    NextChar(length);
    return 1;
}

int32_t Scanner::UTF8Len() const {
    unsigned char c = static_cast<unsigned char>(mChar);
    if (c < 0x80)
        return 1;
    // The leading one bits of the first byte give the length: 0xE2 is 11100010, so 3. A stray
    // continuation byte such as 0x80 gives 1.
    int32_t ones = 0;
    while ((c & 0x80) != 0) {
        ++ones;
        c = static_cast<unsigned char>(c << 1);
    }
    return ones;
}

int32_t Scanner::ScanBackWhitespace() const {
    int32_t count = 0;
    // Starts two back because the character just before the cursor is taken to be the one already
    // consumed. With "ab  ;" and the cursor behind the ';' the count is 2.
    for (int32_t i = mPosition - 2; i >= 0 && (mText[i] == ' ' || mText[i] == '\t'); --i)
        ++count;
    return count;
}

int Scanner::scanSeparator(char c) {
    const int32_t after = mChar == c && mPosition < mSize ? mPosition : whitespaceEnd(mPosition);
    if (after >= mSize || mText[after] != c)
        return 0;
    const int32_t next = after + 1;
    // Shortcut for one space and then a visible character, as in ", x". Where char is signed,
    // bytes above 127 fail the test and take the general path below.
    if (next < mSize && mText[next] == ' ' && next + 1 < mSize && mText[next + 1] > ' ') {
        moveTo(next + 1);
        return 1;
    }
    moveTo(whitespaceEnd(next));
    return 1;
}

int Scanner::ScanTo(char c) {
    if (AtEnd())
        return 0;
    // A hit leaves the cursor behind the character; a miss uses up the rest of the text.
    const void* found = memchr(mText + mPosition, c, static_cast<size_t>(mSize - mPosition));
    if (found == nullptr) {
        moveTo(mSize);
        return 0;
    }
    moveTo(static_cast<int32_t>(static_cast<const char*>(found) - mText) + 1);
    return 1;
}

int Scanner::ScanTo(const char* text) {
    if (text == nullptr || text[0] == '\0')
        return 0;
    const int32_t rest = static_cast<int32_t>(strlen(text + 1));
    while (ScanTo(text[0])) {
        const int32_t after = mPosition;
        // Whitespace may stand between the first character and the rest, so "=x" also matches "=
        // x".
        ScanWhitespace();
        if (rest <= mSize - mPosition && memcmp(mText + mPosition, text + 1, static_cast<size_t>(rest)) == 0) {
            NextChar(rest);
            return 1;
        }
        // Resumes right after the first character, not after the whitespace or the failed rest, so
        // that overlapping starts are found: "ab" in "aab" matches at the second 'a'.
        Backup(after);
    }
    return 0;
}

void Scanner::SetEndPosToNextCRLF() {
    for (int32_t i = mPosition; i + 1 < mSize; ++i) {
        // The last byte is left out of the search so that the byte after a found CR can be read. A
        // lone CR is passed over: in "a\rb\r\n" the end position becomes 3.
        const void* cr = memchr(mText + i, '\r', static_cast<size_t>(mSize - 1 - i));
        if (cr == nullptr)
            break;
        i = static_cast<int32_t>(static_cast<const char*>(cr) - mText);
        if (mText[i + 1] == '\n') {
            mEndPos = i;
            return;
        }
    }
    mEndPos = mSize;
}

int32_t Scanner::getLineEnd() const {
    if (mPosition >= mSize)
        return mSize;
    const void* found = memchr(mText + mPosition, '\n', static_cast<size_t>(mSize - mPosition));
    if (found == nullptr)
        return mSize;
    const int32_t lf = static_cast<int32_t>(static_cast<const char*>(found) - mText);
    // The CR counts only when it lies at or after the cursor, so the result is never behind the
    // cursor.
    return lf > mPosition && mText[lf - 1] == '\r' ? lf - 1 : lf;
}

int Scanner::scanToChar(char c) {
    ScanWhitespace();
    // A stale end position behind the cursor never moves it backwards.
    const int32_t limit = mEndPos < mPosition ? mPosition : (mEndPos > mSize ? mSize : mEndPos);
    const int32_t start = mPosition;
    const void* found = start < limit ? memchr(mText + start, c, static_cast<size_t>(limit - start)) : nullptr;
    if (found != nullptr) {
        const int32_t i = static_cast<int32_t>(static_cast<const char*>(found) - mText);
        // Blanks before the character stay out of the token: "ab ;x" searched for ';' gives "ab"
        // and leaves the cursor on 'x'.
        int32_t end = i;
        while (end > start && (mText[end - 1] == ' ' || mText[end - 1] == '\t'))
            --end;
        mToken = SubStr(mText + start, end - start);
        moveTo(i + 1);
        return 1;
    }
    // Without a hit the token is everything up to the limit, trailing blanks included, and the 0
    // tells the caller that the character was missing.
    moveTo(limit);
    tokenFrom(start);
    return 0;
}

int32_t Scanner::ScanHex() {
    int32_t end = mPosition;
    while (end < mSize && isHexDigit(mText[end]))
        ++end;
    return runFrom(mPosition, end);
}

int32_t Scanner::ScanHexLower() {
    int32_t end = mPosition;
    while (end < mSize && (isDecimalDigit(mText[end]) || (mText[end] >= 'a' && mText[end] <= 'f')))
        ++end;
    return runFrom(mPosition, end);
}

int32_t Scanner::scanEscaped(uint16_t mask) {
    int32_t end = mPosition;
    for (;;) {
        end = runEnd(end, mask);
        // A '%' is taken only with two hexadecimal digits behind it, unless the mask itself admits
        // it. After an escape the plain run goes on, so "a%41b" is one token when the mask holds
        // letters.
        if (charAt(end) == '%' && isHexDigit(charAt(end + 1)) && isHexDigit(charAt(end + 2)))
            end += 3;
        else
            break;
    }
    return runFrom(mPosition, end);
}

int32_t Scanner::ScanUser() { return scanEscaped(CM_USER); }

int32_t Scanner::ScanPassword() { return scanEscaped(CM_PASSWORD); }

int32_t Scanner::ScanOctet(int32_t n) {
    const int32_t start = mPosition;
    // A count that is negative or beyond the text leaves the cursor in place and the token empty,
    // so no partial block is taken.
    if (n < 0 || n > mSize - mPosition)
        return tokenFrom(start);
    NextChar(n);
    return tokenFrom(start);
}

int32_t Scanner::ScanList(uint16_t mask, char separator) {
    ScanWhitespace();
    int32_t end = mPosition;
    // Separators are accepted anywhere, so "a,,b" is one run with ',' as separator; splitting it
    // and judging empty parts is left to the caller.
    while (end < mSize && (isCharOf(mText[end], mask) || mText[end] == separator))
        ++end;
    return runFrom(mPosition, end);
}

int32_t Scanner::ScanScheme() {
    ScanWhitespace();
    // A scheme must start with a letter; otherwise the token is empty and the cursor stays behind
    // the skipped whitespace.
    if (!IsAlpha())
        return tokenFrom(mPosition);
    return runFrom(mPosition, runEnd(mPosition, CM_SCHEME));
}

int32_t Scanner::ScanDomainLabel() {
    const int32_t start = mPosition;
    if (mChar == '-') {
        tokenFrom(start);
        logMissing(LOG_LEVEL_ERROR, "domain names cannot begin in a '-'");
        return 0;
    }
    int32_t end = start;
    while (end < mSize && (isCharOf(mText[end], CM_ALPHANUM) || mText[end] == '-'))
        ++end;
    runFrom(start, end);
    // The cursor stays behind the hyphen while the token loses it: "ab-" leaves the token "ab" but
    // returns 0, so callers must go by the result and not by the token.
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
    // i walks over everything accepted, while end moves only after a visible character. For "ab  "
    // followed by a line end that is no fold, the token has length 2 and the cursor stops at 4.
    int32_t end = start;
    int32_t i = start;
    while (i < mSize) {
        const unsigned char c = static_cast<unsigned char>(mText[i]);
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '\r' && isFoldAt(i)) {
            // Steps over CR, LF and the first blank of a folded line; more blanks are handled by
            // the next rounds. A fold inside the text stays in the token as it is.
            i += 3;
        } else if (c == '\r' || c == '\n' || c == '\0') {
            break;
        } else {
            // One character: its lead byte and the continuation bytes that
            // really follow it.
            int32_t length = 1;
            if (c >= 0x80) {
                length = 0;
                for (unsigned char lead = c; (lead & 0x80) != 0; lead = static_cast<unsigned char>(lead << 1))
                    ++length;
            }
            ++i;
            // Stops early at a byte that is no continuation, so a cut-off character can't swallow
            // what follows: 0xE2 before 'a' counts as one byte and 'a' is read by itself.
            for (int32_t k = 1; k < length && i < mSize && (static_cast<unsigned char>(mText[i]) & 0xC0) == 0x80; ++k)
                ++i;
            end = i;
        }
    }
    moveTo(i);
    mToken = SubStr(mText == nullptr ? nullptr : mText + start, end - start);
    return mToken.Length;
}

}}} // namespace com::qelto::sip
