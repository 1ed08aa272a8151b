#pragma once
// The stack's lexer: a cursor over a run of characters that it never copies
// or changes. It keeps one current character (0 at and after the end), the
// last scanned run (the token, a SubStr into the text) and the last scanned
// name, folded to lower case and hashed while it was read. Every loop ends at
// the end of the text, where stepping further does nothing. Syntax problems
// are reported through logMissing, never thrown.
//
// The scanner works on runs: a loop reads the text directly and moves the
// cursor once at the run's end, character classes come from the CharMap
// table, a name is delimited, folded and hashed in the same pass, and the
// cursor steps and the common tests are inline.
#include "sip/core/CharMap.h"
#include "sip/core/FastHash.h"
#include "sip/core/String8.h"
#include "sip/core/SubStr.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class RStoreBase;

class Scanner {
public:
    // All constructors pass over leading characters 0 to 32.
    Scanner() { Init(nullptr, 0, true); }
    explicit Scanner(const char* text);
    Scanner(const char* text, int32_t length) { Init(text, length, true); }
    explicit Scanner(const SubStr& text) { Init(text.Start, text.Length, true); }

    void Init(const char* text, int32_t length, bool skip);

    // ---- cursor ----
    void NextChar() {
        if (mPosition < mSize)
            ++mPosition;
        mChar = charAt(mPosition);
    }
    void NextChar(int32_t n) {
        if (n <= 0)
            return;
        moveTo(n >= mSize - mPosition ? mSize : mPosition + n);
    }
    // Steps forward, then past every character of code 32 or below.
    void NextCharFlush();
    void Backup(int32_t position) { moveTo(position < 0 ? 0 : (position > mSize ? mSize : position)); }
    bool AtEnd() const { return mPosition >= mSize; }
    int32_t getPosition() const { return mPosition; }
    int32_t getSize() const { return mSize; }
    char getChar() const { return mChar; }
    // The character n places ahead, 0 past the end.
    char PeekChar(int32_t n = 1) const { return charAt(mPosition + n); }
    const char* getCharPtr() const { return mText == nullptr ? nullptr : mText + mPosition; }
    int32_t getCharsLeft() const { return mSize - mPosition; }
    // The rest of the text, also made the token.
    const SubStr& getBufferLeft();
    const SubStr& getSubStr() const { return mToken; }
    const FastHashBuffer& getName() const { return mName; }
    // The token starts here, empty.
    void TokStart();
    // The token ends n characters before the current position.
    void TokLength(int32_t n = 0);

    // ---- tests on the current character ----
    bool IsAlpha() const { return (mChar >= 'a' && mChar <= 'z') || (mChar >= 'A' && mChar <= 'Z'); }
    bool IsAlphaLower() const { return mChar >= 'a' && mChar <= 'z'; }
    bool IsAlphaUpper() const { return mChar >= 'A' && mChar <= 'Z'; }
    bool IsDigit() const { return mChar >= '0' && mChar <= '9'; }
    bool IsAlphaNumeric() const { return IsAlpha() || IsDigit(); }
    bool IsHexLower() const { return IsDigit() || (mChar >= 'a' && mChar <= 'f'); }
    bool IsHexUpper() const { return IsDigit() || (mChar >= 'A' && mChar <= 'F'); }
    bool IsHex() const { return IsHexLower() || (mChar >= 'A' && mChar <= 'F'); }
    bool IsWhitespace() const { return mChar == ' ' || mChar == '\t'; }
    bool IsQuoted() const { return mChar == '"'; }
    bool IsUTF8Char() const { return (static_cast<unsigned char>(mChar) & 0x80) != 0; }
    // A parameter-name character other than '%'.
    bool IsNameFirst() const { return mChar != '%' && IsMemberOf(CM_PARAM); }
    bool IsMemberOf(uint16_t set) const { return isCharOf(mChar, set); }
    bool IsMatch(char c) const { return mChar == c; }
    bool IsMatchNoCase(char c) const { return mChar == c || (IsAlphaUpper() && ToLower(mChar) == c); }
    // LF, or CR directly followed by LF.
    bool IsLF() const { return mChar == '\n' || (mChar == '\r' && charAt(mPosition + 1) == '\n'); }
    // CR LF followed by a space or a tab.
    bool IsLineContinuator() const { return isFoldAt(mPosition); }
    // After white space, `text` must follow exactly: it is consumed (1), or
    // nothing is consumed (0).
    int IsMatch(const char* text);
    int IsMatch(const char* text, int32_t length);
    // `text` follows, compared without regard to case: consumed (1), or the
    // scanner stays where it was (0).
    int IsMatchNoCase(const char* text);
    int IsMatchNoCase(const char* text, int32_t length);

    static char ToLower(char c) { return isLetter(c) ? static_cast<char>(c | 0x20) : c; }
    static char ToUpper(char c) { return isLetter(c) ? static_cast<char>(c & ~0x20) : c; }
    // Leading one bits of the current byte, or 1 below 128.
    int32_t UTF8Len() const;

    // ---- skipping and stopping ----
    // Spaces, tabs and line folds (CR LF followed by a space or tab); answers
    // the number of characters passed over.
    int32_t ScanWhitespace() {
        if (mChar != ' ' && mChar != '\t' && mChar != '\r')
            return 0;
        const int32_t start = mPosition;
        moveTo(whitespaceEnd(start));
        return mPosition - start;
    }
    // Spaces and tabs directly before the previous character.
    int32_t ScanBackWhitespace() const;
    int ScanChar(char c) {
        if (AtEnd() || mChar != c)
            return 0;
        NextChar();
        return 1;
    }
    int ScanColon() { return ScanSeparator(':'); }
    // White space, `c`, white space; 0 (nothing consumed) without `c`.
    // Usually `c` is the current character and one space follows it, which
    // is read here; anything else in scanSeparator.
    int ScanSeparator(char c) {
        const int32_t next = mPosition + 1;
        if (mChar == c && next + 1 < mSize && mText[next] == ' ' && mText[next + 1] > ' ') {
            moveTo(next + 1);
            return 1;
        }
        return scanSeparator(c);
    }
    // Past the next `c` (1), or to the end (0).
    int ScanTo(char c);
    // Past the next occurrence of `text`, where white space may follow its
    // first character (1); 0 at the end.
    int ScanTo(const char* text);
    // The end position becomes the CR of the next CR LF, or the text's end.
    void SetEndPosToNextCRLF();
    // The position of the line end ahead: the next LF, or the CR of the next
    // CR LF, or the text's end.
    int32_t getLineEnd() const;
    // The rest of the line, up to its end (not consumed), becomes the token;
    // answers its length.
    int32_t ScanToLineEnd() { return runFrom(mPosition, getLineEnd()); }
    // Looks for `c` before the end position: the token is the text before
    // it without trailing spaces and tabs, `c` is consumed (1). Otherwise the
    // scanner moves to the end position, the token runs up to it (0).
    int scanToChar(char c);

    // ---- runs: each sets the token and answers its length ----
    int32_t ScanAlphaNumeric() { return runFrom(mPosition, runEnd(mPosition, CM_ALPHANUM)); }
    int32_t ScanHex();
    int32_t ScanHexLower();
    int32_t ScanToken() { return runFrom(mPosition, runEnd(mPosition, CM_TOKEN)); }
    int32_t ScanWord() { return runFrom(mPosition, runEnd(mPosition, CM_WORD)); }
    // User and password characters and %XX escapes.
    int32_t ScanUser();
    int32_t ScanPassword();
    // Exactly n characters (0 when fewer are left).
    int32_t ScanOctet(int32_t n);
    // After white space, characters of `mask` and `separator`.
    int32_t ScanList(uint16_t mask, char separator);
    // After white space, a letter and scheme characters.
    int32_t ScanScheme();
    // Letters, digits and '-', neither first nor last.
    int32_t ScanDomainLabel();
    // After white space, the rest of the line (folds included) by UTF-8
    // characters; the token ends after the last one that is not white space.
    int32_t ScanUTF8Trim();
    // A double-quoted string: the token is its content as written (escapes
    // kept); the closing quote is consumed.
    int32_t ScanQuoted();
    // The same with other characters; the opening one is optional.
    int32_t ScanQuoted(char open, char close, char escape);
    // A comment with nested parentheses: the token is its content.
    int32_t ScanComment();

    // ---- names and parameters ----
    // After white space, the characters of `mask` into the name (lower case)
    // and its hash; also, as written, into `copy` (room for 55 bytes) when
    // given. 1 when the name is not empty; 0 also for a name of more than 53
    // characters.
    int ScanNameHash(uint16_t mask, char* copy = nullptr);
    // The same for token characters and `extra`.
    int ScanTokenPair(char extra);
    // name[=value]: the name in the name buffer, the value in the token
    // (null without '='). An unquoted value runs over parameter characters
    // and the characters of `extra`.
    int ScanParam(const char* extra = nullptr);
    // The token, with its double quotes when it is the content of a quoted
    // string just scanned: a value to be written back as it came.
    SubStr getTokenAsWritten() const;
    // Items of `mask` characters, each with an optional `equals` and value
    // (with %XX escapes), separated by `separator`; the token covers the
    // list. Answers the number of items.
    int32_t ScanParamList(uint16_t mask, char separator, char equals);

    // ---- lines into an arena: each answers a zero-terminated copy ----
    // The rest of the line (up to CR LF or LF, not consumed); white space and
    // folds become one space, white space before the line end is dropped.
    // Null for an empty line. Without a store: skips the line and its folds.
    char* ScanLine(RStoreBase* store);
    // ScanLine's copy with its length.
    rstring ScanLineText(RStoreBase* store);
    // The same up to LF; CR is passed over and not copied. Without a store:
    // steps past the next LF.
    char* ScanFieldLine(RStoreBase* store);
    // Tokens as written, white space between two becoming one space; stops
    // at the first other character.
    char* ScanTokenList(RStoreBase& store);
    char* ScanWSList(RStoreBase& store, uint16_t mask);

protected:
    static bool isHexDigit(char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    char charAt(int32_t position) const {
        return position >= 0 && position < mSize ? mText[position] : '\0';
    }
    bool isFoldAt(int32_t position) const {
        return charAt(position) == '\r' && charAt(position + 1) == '\n' &&
               (charAt(position + 2) == ' ' || charAt(position + 2) == '\t');
    }
    // The cursor to `position`, which lies within the text or at its end.
    void moveTo(int32_t position) {
        mPosition = position;
        mChar = position < mSize ? mText[position] : '\0';
    }
    // The end of the run of `mask` characters from `position`.
    int32_t runEnd(int32_t position, uint16_t mask) const {
        while (position < mSize && isCharOf(mText[position], mask))
            ++position;
        return position;
    }
    // The end of the spaces, tabs and folds from `position`.
    int32_t whitespaceEnd(int32_t position) const {
        for (;;) {
            const char c = charAt(position);
            if (c == ' ' || c == '\t')
                ++position;
            else if (c == '\r' && isFoldAt(position))
                position += 3;
            else
                return position;
        }
    }
    // Moves to `end` and makes the run from `start` the token; answers its
    // length.
    int32_t runFrom(int32_t start, int32_t end) {
        moveTo(end);
        return tokenFrom(start);
    }
    // Sets the token from `start` to the current position; answers its length.
    int32_t tokenFrom(int32_t start) {
        mToken = SubStr(mText == nullptr ? nullptr : mText + start, mPosition - start);
        return mToken.Length;
    }
    // ScanSeparator past the usual form.
    int scanSeparator(char c);
    // Characters of `mask`, and %XX escapes.
    int32_t scanEscaped(uint16_t mask);
    // The quoted-string scan; `closed` tells whether the closing character
    // was found.
    int32_t scanQuoted(char open, char close, char escape, bool openOptional, const char* escapeError,
                       bool* closed);
    // A name of `mask` characters (and `extra`) into the name buffer.
    int scanName(uint16_t mask, char extra, char* copy);
    // Measures (out null) or writes a line copy from the current position;
    // writing also moves the scanner to the line end. Measuring also tells
    // where the line ends and, when the copy is a run of the text unchanged
    // (the usual case), where that run starts (else -1).
    int32_t copyLine(char* out, bool fieldLine, int32_t* end = nullptr, int32_t* plain = nullptr);
    // Whether the line from the current position is copied unchanged: runs
    // of text with single spaces between them up to its end (LF, a zero, a
    // CR LF that is no fold, or the text's end), whose position goes to
    // `end`. Lines with other white space take copyLine.
    bool plainLine(int32_t* end) const;
    // ScanLine and ScanFieldLine with a store; the copy's length goes to
    // `length` when given.
    char* copyLineTo(RStoreBase& store, bool fieldLine, int32_t* length = nullptr);
    // Measures or writes a list of `mask` runs; answers the copy's length
    // and, when writing, moves the scanner past the last run.
    int32_t copyList(char* out, uint16_t mask);
    char* scanList(RStoreBase& store, uint16_t mask);

    int32_t mPosition = 0;
    int32_t mSize = 0;
    int32_t mEndPos = 0;
    const char* mText = nullptr;
    char mChar = '\0';
    SubStr mToken;
    FastHashBuffer mName;
};

}}} // namespace com::qelto::sip
