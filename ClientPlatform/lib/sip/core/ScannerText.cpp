// Scanner: quoted strings, comments, names, parameters and line copies.
#include "sip/core/Scanner.h"

#include "sip/core/RStoreBase.h"
#include "sip/core/SipLog.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {
constexpr int32_t kNameCopyMax = 54;  // characters; the copy buffer holds 55 bytes
}

int32_t Scanner::scanQuoted(char open, char close, char escape, bool openOptional, const char* escapeError,
                            bool* closed) {
    *closed = false;
    if (!AtEnd() && mChar == open)
        NextChar();
    else if (!openOptional)
        return 0;
    const int32_t start = mPosition;
    while (!AtEnd() && mChar != '\0') {
        if (mChar == escape) {
            const char next = charAt(mPosition + 1);
            if (next == '\r' || next == '\n') {
                tokenFrom(start);
                logMissing(LOG_LEVEL_ERROR, escapeError);
                return 0;
            }
            NextChar(2);
            continue;
        }
        if (mChar == close) {
            const int32_t length = tokenFrom(start);
            NextChar();
            *closed = true;
            return length;
        }
        NextChar();
    }
    tokenFrom(start);
    logMissing(LOG_LEVEL_ERROR, "hit end of buffer while in quoted string.");
    return 0;
}

int32_t Scanner::ScanQuoted() {
    bool closed;
    return scanQuoted('"', '"', '\\', false, "cannot escape cr or lf in a quoted string", &closed);
}

int32_t Scanner::ScanQuoted(char open, char close, char escape) {
    bool closed;
    return scanQuoted(open, close, escape, true, "cannot escape cr or lf in a quoted string.", &closed);
}

int32_t Scanner::ScanComment() {
    if (mChar == '(')
        NextChar();
    const int32_t start = mPosition;
    int32_t depth = 1;
    while (!AtEnd() && mChar != '\0') {
        if (mChar == '\\') {
            const char next = charAt(mPosition + 1);
            if (next == '\r' || next == '\n') {
                tokenFrom(start);
                logMissing(LOG_LEVEL_ERROR, "cr and lf cannot be escaped in a comment");
                return 0;
            }
            NextChar(2);
            continue;
        }
        if (mChar == '(') {
            ++depth;
        } else if (mChar == ')' && --depth == 0) {
            const int32_t length = tokenFrom(start);
            NextChar();
            return length;
        }
        NextChar();
    }
    tokenFrom(start);
    logMissing(LOG_LEVEL_ERROR, "hit end of buffer without terminating comment with a ')'");
    return 0;
}

int Scanner::scanName(uint16_t mask, char extra, char* copy) {
    mName.Clear();
    ScanWhitespace();
    const int32_t start = mPosition;
    int32_t copied = 0;
    bool overflow = false;
    while (!AtEnd() && (IsMemberOf(mask) || (extra != '\0' && mChar == extra))) {
        if (!overflow && !mName.addCharNoCase(mChar))
            overflow = true;
        if (copy != nullptr && copied < kNameCopyMax)
            copy[copied++] = mChar;
        NextChar();
    }
    if (copy != nullptr)
        copy[copied] = '\0';
    tokenFrom(start);
    if (overflow) {
        logMissing(LOG_LEVEL_ERROR, "Fast HashBuffer too small for string");
        return 0;
    }
    return mName.getLength() > 0 ? 1 : 0;
}

int Scanner::ScanNameHash(uint16_t mask, char* copy) { return scanName(mask, '\0', copy); }

int Scanner::ScanTokenPair(char extra) { return scanName(CM_TOKEN, extra, nullptr); }

int Scanner::ScanParam(const char* extra) {
    ScanWhitespace();
    const int named = ScanNameHash(CM_PARAM);
    ScanWhitespace();
    if (!ScanChar('=')) {
        mToken.Clear();
        return named;
    }
    ScanWhitespace();
    if (IsQuoted()) {
        bool closed;
        scanQuoted('"', '"', '\\', false, "cannot escape cr or lf in a quoted string", &closed);
        return named && closed ? 1 : 0;
    }
    const int32_t start = mPosition;
    while (!AtEnd() && (IsMemberOf(CM_PARAM) || (extra != nullptr && mChar != '\0' && strchr(extra, mChar))))
        NextChar();
    const int32_t length = tokenFrom(start);
    return named && length > 0 ? 1 : 0;
}

SubStr Scanner::getTokenAsWritten() const {
    if (mToken.Start == nullptr || mText == nullptr || mToken.Start <= mText)
        return mToken;
    const char* end = mToken.Start + mToken.Length;
    const bool quoted = mToken.Start[-1] == '"' && end < mText + mSize && *end == '"' && end + 1 == mText + mPosition;
    return quoted ? SubStr(mToken.Start - 1, mToken.Length + 2) : mToken;
}

int32_t Scanner::ScanParamList(uint16_t mask, char separator, char equals) {
    ScanWhitespace();
    const int32_t start = mPosition;
    int32_t end = start;
    int32_t count = 0;
    for (;;) {
        const int32_t item = mPosition;
        while (!AtEnd() && IsMemberOf(mask))
            NextChar();
        if (mPosition == item)
            break;
        ++count;
        if (!AtEnd() && mChar == equals) {
            NextChar();
            scanEscaped(mask);
        }
        end = mPosition;
        if (AtEnd() || mChar != separator)
            break;
        NextChar();
    }
    // A separator with no item after it is not part of the list.
    Backup(end);
    tokenFrom(start);
    return count;
}

int32_t Scanner::copyLine(char* out, bool fieldLine) {
    int32_t i = mPosition;
    int32_t n = 0;
    bool pendingSpace = false;
    while (i < mSize) {
        const char c = mText[i];
        if (c == '\n' || c == '\0')
            break;
        if (c == '\r') {
            if (fieldLine) {
                ++i;
                continue;
            }
            if (charAt(i + 1) == '\n') {
                if (!isFoldAt(i))
                    break;
                pendingSpace = n > 0;
                i += 3;
                continue;
            }
        }
        if (c == ' ' || c == '\t') {
            pendingSpace = n > 0;
            ++i;
            continue;
        }
        if (pendingSpace) {
            if (out != nullptr)
                out[n] = ' ';
            ++n;
            pendingSpace = false;
        }
        if (out != nullptr)
            out[n] = c;
        ++n;
        ++i;
    }
    if (out != nullptr) {
        out[n] = '\0';
        Backup(i);
    }
    return n;
}

char* Scanner::ScanLine(RStoreBase* store) {
    if (store == nullptr) {
        // Past the line and the lines folded into it.
        while (ScanTo('\n') && IsWhitespace()) {
        }
        return nullptr;
    }
    ScanWhitespace();
    const int32_t length = copyLine(nullptr, false);
    if (length == 0)
        return nullptr;
    char* copy = store->Allocate(length + 1);
    if (copy != nullptr)
        copyLine(copy, false);
    return copy;
}

char* Scanner::ScanFieldLine(RStoreBase* store) {
    if (store == nullptr) {
        ScanTo('\n');
        return nullptr;
    }
    ScanWhitespace();
    const int32_t length = copyLine(nullptr, true);
    if (length == 0)
        return nullptr;
    char* copy = store->Allocate(length + 1);
    if (copy != nullptr)
        copyLine(copy, true);
    return copy;
}

int32_t Scanner::copyList(char* out, uint16_t mask) {
    int32_t i = mPosition;
    int32_t n = 0;
    int32_t end = i;
    for (;;) {
        const int32_t run = i;
        while (i < mSize && isCharOf(mText[i], mask))
            ++i;
        if (i == run)
            break;
        if (out != nullptr)
            memcpy(out + n, mText + run, static_cast<size_t>(i - run));
        n += i - run;
        end = i;
        int32_t next = i;
        while (next < mSize && (mText[next] == ' ' || mText[next] == '\t' || isFoldAt(next)))
            next += isFoldAt(next) ? 3 : 1;
        if (next == i || next >= mSize || !isCharOf(mText[next], mask))
            break;
        if (out != nullptr)
            out[n] = ' ';
        ++n;
        i = next;
    }
    if (out != nullptr) {
        out[n] = '\0';
        Backup(end);
    }
    return n;
}

char* Scanner::scanList(RStoreBase& store, uint16_t mask) {
    ScanWhitespace();
    const int32_t length = copyList(nullptr, mask);
    if (length == 0)
        return nullptr;
    char* copy = store.Allocate(length + 1);
    if (copy != nullptr)
        copyList(copy, mask);
    return copy;
}

char* Scanner::ScanTokenList(RStoreBase& store) { return scanList(store, CM_TOKEN); }

char* Scanner::ScanWSList(RStoreBase& store, uint16_t mask) { return scanList(store, mask); }

}}} // namespace com::qelto::sip
