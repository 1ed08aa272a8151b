// Scanner: quoted strings, comments, names, parameters and line copies.
#include "sip/core/Scanner.h"

#include "sip/core/RStoreBase.h"
#include "sip/core/SipLog.h"

#include <array>
#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {

constexpr int32_t kNameCopyMax = 54;  // characters; the copy buffer holds 55 bytes

// The characters that end a run of a line copy: white space, line ends and
// the zero byte.
constexpr std::array<bool, 256> lineSpecials() {
    std::array<bool, 256> table{};
    for (char c : {' ', '\t', '\r', '\n', '\0'})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}
// The table is indexed through unsigned char, so bytes of 128 and above stay inside its 256
// entries where plain char is signed.
constexpr std::array<bool, 256> kLineSpecial = lineSpecials();

} // namespace

// The answer 0 stands for an empty string as well as for a failure, so `closed` is the only sure
// sign of success. Escapes are skipped but left in the token: for "a\"b" the token is a\"b, length
// 4, and the cursor ends up after the last quote. A missing opening character that is not optional
// leaves cursor and token untouched.
int32_t Scanner::scanQuoted(char open, char close, char escape, bool openOptional, const char* escapeError,
                            bool* closed) {
    *closed = false;
    if (!AtEnd() && mChar == open)
        NextChar();
    else if (!openOptional)
        return 0;
    const int32_t start = mPosition;
    int32_t i = start;
    while (i < mSize && mText[i] != '\0') {
        const char c = mText[i];
        // Tested before the closing character, so that an escaped quote does not end the string.
        if (c == escape) {
            const char next = charAt(i + 1);
            if (next == '\r' || next == '\n') {
                runFrom(start, i);
                logMissing(LOG_LEVEL_ERROR, escapeError);
                return 0;
            }
            // An escape as the last character would otherwise put `i` one past the end of the
            // text.
            i = i + 2 > mSize ? mSize : i + 2;
            continue;
        }
        if (c == close) {
            // The token runs up to the cursor, so it must be set before the closing character is
            // passed.
            const int32_t length = runFrom(start, i);
            NextChar();
            *closed = true;
            return length;
        }
        ++i;
    }
    runFrom(start, i);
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

// The depth starts at 1 whether or not the opening parenthesis was there to pass. For (a(b)c)d the
// inner pair takes the depth to 2 and back to 1, the token is a(b)c, length 5, and the cursor
// stops at d.
int32_t Scanner::ScanComment() {
    if (mChar == '(')
        NextChar();
    const int32_t start = mPosition;
    int32_t depth = 1;
    int32_t i = start;
    while (i < mSize && mText[i] != '\0') {
        const char c = mText[i];
        if (c == '\\') {
            const char next = charAt(i + 1);
            if (next == '\r' || next == '\n') {
                runFrom(start, i);
                logMissing(LOG_LEVEL_ERROR, "cr and lf cannot be escaped in a comment");
                return 0;
            }
            i = i + 2 > mSize ? mSize : i + 2;
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            // The condition above lowers the depth for each unescaped ')'; only the one that
            // brings it to 0 gets here, the others are stepped over as content.
            const int32_t length = runFrom(start, i);
            NextChar();
            return length;
        }
        ++i;
    }
    runFrom(start, i);
    logMissing(LOG_LEVEL_ERROR, "hit end of buffer without terminating comment with a ')'");
    return 0;
}

int Scanner::scanName(uint16_t mask, char extra, char* copy) {
    ScanWhitespace();
    // The part of the run that fits the name buffer is folded into it and
    // hashed as it is delimited, in one pass; a longer run is delimited on
    // after it. The copy as written is taken from the run afterwards.
    const char* const text = mText;
    const int32_t size = mSize;
    const int32_t start = mPosition;
    // One byte of the name buffer is kept for the terminating zero.
    const int32_t room = FastHashBuffer::MAX_BUFFER_LEN - 1;
    char* const name = mName.mBuffer;
    const int32_t limit = size - start > room ? start + room : size;
    int32_t end = start;
    uint32_t hash = 0;
    // One loop for the mask alone (the usual case), one with `extra`.
    const auto scan = [&](auto inName) {
        while (end < limit && inName(text[end])) {
            const char folded = foldCase(text[end]);
            name[end - start] = folded;
            // The cast gives bytes of 128 and above the same hash whether plain char is signed or
            // not.
            hash = hashStep(hash, static_cast<signed char>(folded));
            ++end;
        }
        const int32_t kept = end - start;
        while (end < size && inName(text[end]))
            ++end;
        return kept;
    };
    const int32_t kept = extra == '\0' ? scan([mask](char c) { return isCharOf(c, mask); })
                                       : scan([mask, extra](char c) { return isCharOf(c, mask) || c == extra; });
    const int32_t length = end - start;
    // For a name that is too long, buffer, length and hash describe just its first `room`
    // characters, while the token set below covers the whole run and the cursor is past it.
    mName.mLength = kept;
    name[kept] = '\0';
    mName.mHash = hash;
    mName.mText = name;
    if (copy != nullptr) {
        // The copy is cut on its own limit: of a run of 60 characters it gets 54, and the zero
        // goes to copy[54].
        const int32_t copied = length < kNameCopyMax ? length : kNameCopyMax;
        if (copied > 0)
            memcpy(copy, text + start, static_cast<size_t>(copied));
        copy[copied] = '\0';
    }
    runFrom(start, end);
    if (length > room) {
        logMissing(LOG_LEVEL_ERROR, "Fast HashBuffer too small for string");
        return 0;
    }
    return length > 0 ? 1 : 0;
}

int Scanner::ScanNameHash(uint16_t mask, char* copy) { return scanName(mask, '\0', copy); }

int Scanner::ScanTokenPair(char extra) { return scanName(CM_TOKEN, extra, nullptr); }

// For Tag = abc; the name becomes tag, the token abc, and the cursor stops at the semicolon. A bad
// name does not end the scan: the value is still consumed and the answer is 0.
int Scanner::ScanParam(const char* extra) {
    const int named = ScanNameHash(CM_PARAM);
    ScanWhitespace();
    if (!ScanChar('=')) {
        // The name scan left the name itself in the token; uncleared, it would pass for a value.
        mToken.Clear();
        return named;
    }
    ScanWhitespace();
    if (IsQuoted()) {
        bool closed;
        scanQuoted('"', '"', '\\', false, "cannot escape cr or lf in a quoted string", &closed);
        // Judged by `closed` and not by length, so a="" succeeds, while an unquoted empty value
        // answers 0.
        return named && closed ? 1 : 0;
    }
    int32_t end = runEnd(mPosition, CM_PARAM);
    if (extra != nullptr) {
        // strchr also finds the terminating zero of `extra`, so a zero byte in the text has to be
        // ruled out first.
        while (end < mSize && (isCharOf(mText[end], CM_PARAM) || (mText[end] != '\0' && strchr(extra, mText[end]))))
            ++end;
    }
    const int32_t length = runFrom(mPosition, end);
    return named && length > 0 ? 1 : 0;
}

// Nothing records that a token was quoted; it is worked out from the quotes around it and from the
// cursor standing directly after the closing one. It must therefore be called before the scanner
// moves on.
SubStr Scanner::getTokenAsWritten() const {
    // A token at the very start of the text has no character before it to look at.
    if (mToken.Start == nullptr || mText == nullptr || mToken.Start <= mText)
        return mToken;
    const char* end = mToken.Start + mToken.Length;
    const bool quoted = mToken.Start[-1] == '"' && end < mText + mSize && *end == '"' && end + 1 == mText + mPosition;
    return quoted ? SubStr(mToken.Start - 1, mToken.Length + 2) : mToken;
}

// With letters and digits as the mask, a=1;b; counts 2 items, the token is a=1;b and the cursor
// stays on the last semicolon. A value may be empty, an item name may not.
int32_t Scanner::ScanParamList(uint16_t mask, char separator, char equals) {
    ScanWhitespace();
    const int32_t start = mPosition;
    int32_t end = start;
    int32_t count = 0;
    for (;;) {
        const int32_t item = mPosition;
        moveTo(runEnd(item, mask));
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

// Runs once to measure and once to write, from the same cursor position; both passes must count
// `n` alike, or the copy would not fit the space allocated for it. White space is only noted in
// `pendingSpace` and written when more text follows, which drops it at both ends of the line.
int32_t Scanner::copyLine(char* out, bool fieldLine, int32_t* end, int32_t* plain) {
    const char* const text = mText;
    const int32_t size = mSize;
    int32_t i = mPosition;
    int32_t n = 0;
    bool pendingSpace = false;
    // The copy is the text unchanged while every character written is the
    // next one of the text after the first: a single space between runs
    // qualifies, other white space and folds do not.
    int32_t first = -1;
    bool same = true;
    // Must be called before `n` grows. In a line with two spaces between a and b, the space
    // written is at 2 but first + n is 1, so the copy is no longer a plain run.
    const auto follows = [&](int32_t at) {
        if (first < 0)
            first = at;
        same = same && first + n == at;
    };
    while (i < size) {
        // A run of characters that are copied as they are, in one piece.
        const int32_t run = i;
        while (i < size && !kLineSpecial[static_cast<unsigned char>(text[i])])
            ++i;
        if (i > run) {
            if (pendingSpace) {
                same = same && text[run - 1] == ' ';
                follows(run - 1);
                if (out != nullptr)
                    out[n] = ' ';
                ++n;
                pendingSpace = false;
            }
            follows(run);
            if (out != nullptr)
                memcpy(out + n, text + run, static_cast<size_t>(i - run));
            n += i - run;
            if (i >= size)
                break;
        }
        const char c = text[i];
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
                // A fold is three characters, CR LF and one space or tab; further white space
                // after it is taken by the next rounds.
                pendingSpace = n > 0;
                i += 3;
                continue;
            }
            // A CR on its own is copied like any other character.
            if (pendingSpace) {
                same = same && text[i - 1] == ' ';
                follows(i - 1);
                if (out != nullptr)
                    out[n] = ' ';
                ++n;
                pendingSpace = false;
            }
            follows(i);
            if (out != nullptr)
                out[n] = c;
            ++n;
            ++i;
            continue;
        }
        // A space or a tab.
        pendingSpace = n > 0;
        ++i;
    }
    if (end != nullptr)
        *end = i;
    if (plain != nullptr)
        *plain = same ? first : -1;
    if (out != nullptr) {
        out[n] = '\0';
        Backup(i);
    }
    return n;
}

// Expects leading white space to be passed already. A space counts as plain only when ordinary
// text follows, so a trailing space, a double space or a tab sends the line to copyLine.
bool Scanner::plainLine(int32_t* end) const {
    const char* const text = mText;
    const int32_t size = mSize;
    int32_t i = mPosition;
    while (i < size) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!kLineSpecial[c] || (c == ' ' && i + 1 < size && !kLineSpecial[static_cast<unsigned char>(text[i + 1])])) {
            ++i;
            continue;
        }
        const bool lineEnd = c == '\n' || c == '\0' || (c == '\r' && charAt(i + 1) == '\n' && !isFoldAt(i));
        if (!lineEnd)
            return false;
        break;
    }
    *end = i;
    return true;
}

// An empty line or a failed allocation answers null and leaves the cursor after the leading white
// space, with `copied` unset.
char* Scanner::copyLineTo(RStoreBase& store, bool fieldLine, int32_t* copied) {
    ScanWhitespace();
    int32_t end = 0;
    int32_t plain = -1;
    int32_t length;
    // Field lines treat CR differently, so they are measured by copyLine.
    if (!fieldLine && plainLine(&end)) {
        plain = mPosition;
        length = end - mPosition;
    } else {
        length = copyLine(nullptr, fieldLine, &end, &plain);
    }
    if (length == 0)
        return nullptr;
    char* copy = store.Allocate(length + 1);
    if (copy == nullptr)
        return nullptr;
    if (copied != nullptr)
        *copied = length;
    if (plain < 0) {
        copyLine(copy, fieldLine);
        return copy;
    }
    memcpy(copy, mText + plain, static_cast<size_t>(length));
    copy[length] = '\0';
    // The line end can lie beyond the copied run: for ab and two spaces before CR LF, 2 characters
    // are copied and the cursor moves 4.
    moveTo(end);
    return copy;
}

char* Scanner::ScanLine(RStoreBase* store) {
    if (store == nullptr) {
        // Past the line and the lines folded into it.
        while (ScanTo('\n') && IsWhitespace()) {
        }
        return nullptr;
    }
    return copyLineTo(*store, false);
}

rstring Scanner::ScanLineText(RStoreBase* store) {
    if (store == nullptr)
        return rstring(ScanLine(nullptr));
    int32_t length = 0;
    const char* copy = copyLineTo(*store, false, &length);
    return copy == nullptr ? rstring() : rstring(copy, length);
}

char* Scanner::ScanFieldLine(RStoreBase* store) {
    if (store == nullptr) {
        ScanTo('\n');
        return nullptr;
    }
    return copyLineTo(*store, true);
}

// The space between runs is counted only once another run is known to follow, and the cursor goes
// back to the end of the last run, leaving trailing white space unread.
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
