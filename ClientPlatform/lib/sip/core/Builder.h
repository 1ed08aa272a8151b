#pragma once
// A chain of byte segments: the stack's arena memory and its text writer.
//
// New bytes are always taken from the last segment, which the first one
// keeps, so that an allocation takes constant time however long the chain
// grows; a segment never moves or reallocates, so bytes handed out stay where they are for the builder's
// whole life. A growable builder takes its first segment on the first
// allocation and chains further, at least as large segments when it is full
// (sizes in multiples of 64, at least 256 bytes per growth). A fixed builder
// works in a caller's buffer: it never grows, and bytes that do not fit are
// dropped.
//
// The writer side (Append...) puts characters at the end of the last
// segment. In a fixed builder a text that does not fit is written as far as
// it fits, and nothing is written after it.
#include "sip/core/SipLog.h"
#include "sip/core/String8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace com { namespace qelto { namespace sip {

class Builder {
public:
    Builder();
    // Fixed: never grows and never frees the buffer.
    Builder(char* buffer, int32_t length);
    ~Builder();
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    // ---- memory side ----

    // Uses `buffer` (length 0, capacity `length`) in place of this segment's
    // own; an owned buffer and any chained segments are released first.
    void Init(char* buffer, int32_t length);
    // `size` new bytes at the end of the chain (zero-filled when asked), or
    // null. Bytes that fit the last segment are taken inline.
    char* Allocate(int32_t size, bool zero = false) {
        Builder* last = mLastSegment != nullptr ? mLastSegment : this;
        if (size < 0 || mOverflow || last->mNextBuilder != nullptr || last->mBuffer == nullptr ||
            size > last->mMaxLength - last->mLength)
            return allocateGrowing(size, zero);
        char* bytes = last->mBuffer + last->mLength;
        last->mLength += size;
        if (zero)
            memset(bytes, 0, static_cast<size_t>(size));
        return bytes;
    }
    // The same, aligned for any object: objects and pointer blocks that live
    // in an arena are taken this way, texts with Allocate. Bytes that fit
    // the last segment are taken inline; the padding before them is zeroed
    // with them.
    char* AllocateAligned(int32_t size, bool zero = false) {
        Builder* last = mLastSegment != nullptr ? mLastSegment : this;
        if (size >= 0 && !mOverflow && last->mNextBuilder == nullptr && last->mBuffer != nullptr) {
            char* const next = last->mBuffer + last->mLength;
            const int32_t pad = static_cast<int32_t>((0 - reinterpret_cast<uintptr_t>(next)) & (kObjectAlign - 1));
            if (static_cast<int64_t>(last->mLength) + pad + size <= last->mMaxLength) {
                last->mLength += pad + size;
                if (zero)
                    memset(next, 0, static_cast<size_t>(pad) + static_cast<size_t>(size));
                return next + pad;
            }
        }
        return allocateAlignedGrowing(size, zero);
    }
    static constexpr int32_t kObjectAlign = static_cast<int32_t>(alignof(std::max_align_t));
    bool Grow(int32_t size);
    // Room for `n` more bytes in this segment, growing when needed.
    bool CheckSpace(int32_t n);
    // Forgets all bytes, keeps all memory.
    void Clear();
    // Releases all memory.
    void Free();

    int32_t getLength() const;       // used bytes of the last segment
    int32_t getTotalLength() const;  // used bytes of all segments
    char* getBuffer() const;         // start of the last segment
    char* getCurrentPosition() const;
    bool isInBuffer(const void* p) const;
    int32_t getSpaceLeft() const { return mMaxLength - mLength; }
    int32_t getMaxLength() const { return mMaxLength; }
    Builder* getNextBuilder() const { return mNextBuilder; }
    // This segment's own bytes and used length.
    char* getSegmentBuffer() const { return mBuffer; }
    int32_t getSegmentLength() const { return mLength; }
    bool isFixed() const { return mFixed; }

    uint8_t getInstMax() const { return mInstMax; }
    void setInstMax(uint8_t step) { mInstMax = step; }
    bool getInOptions() const { return mInOptions; }
    void setInOptions(bool inOptions) { mInOptions = inOptions; }

    // Live builders (segments) of the process.
    static int32_t getObjectCount();
    static void Initialize();

    // ---- writer side ----

    int Append(char c) {
        char* p = Allocate(1);
        if (p == nullptr)
            return 0;
        *p = c;
        return 1;
    }
    int Append(const char* text) { return text == nullptr ? 0 : Append(text, static_cast<int32_t>(strlen(text))); }
    int Append(const char* text, int32_t length) {
        if (text == nullptr || length < 0)
            return 0;
        if (mFixed && !mOverflow && mBuffer != nullptr && length > mMaxLength - mLength)
            return appendCut(text);
        char* p = Allocate(length);
        if (p == nullptr)
            return 0;
        copyText(p, text, length);
        return 1;
    }
    int Append(const string8& text) { return Append(text.getText()); }
    int AppendNull();
    int Append(int32_t value);
    int Append(uint32_t value);
    int Append(int64_t value);
    // `value` rounded to `places` decimals (a half away from zero); the
    // fraction is written, with exactly `places` digits, only when the
    // rounded value has one.
    int Append(double value, int places);
    int AppendCRLF() {
        if (mFixed)
            return Append("\r\n", 2);
        char* p = Allocate(2);
        if (p == nullptr)
            return 0;
        p[0] = '\r';
        p[1] = '\n';
        return 1;
    }
    int AppendDelimited(const char* text, char open, char close);
    // The text between double quotes, or unchanged when it already starts
    // with one; nothing inside is escaped.
    int AppendQuoted(const char* text);
    int AppendUpper(const char* text);
    int AppendFieldName(char name);
    // "name: ", or "?name=" while in options (a header inside a URI).
    int AppendHeaderName(const char* name);
    // The low `digits` (at most 8) hex digits, lower case, no leading zeros.
    int AppendHex(uint32_t value, int digits);
    // Exactly `digits` (at most 8) upper-case hex digits.
    int AppendHexUpper(uint32_t value, int digits);

    // Parameters: a ';' comes first unless nothing has been written yet or
    // the text so far ends with ';'.
    int AppendParameter(const char* name, const char* value, char separator = '=');
    int AppendParameter(const char* name);
    int AppendParameter(const char* name, double value, int places);
    // The parameter with the handle's text; nothing when the text is null.
    void AppendParameterIfSet(const char* name, const rstring& value) {
        if (!value.isNull())
            AppendParameter(name, value.getText());
    }
    int AppendParameterInt(const char* name, int32_t value);
    int AppendParameterHex(const char* name, int32_t value);
    int AppendParameterQuoted(const char* name, const char* value);
    // Comma-separated form: nothing for a null value (answers commaNeeded),
    // else [","]name=value, quoted when asked; answers 1.
    int AppendParameter(const char* name, const char* value, bool commaNeeded, bool quoted);

    // Characters are copied; '\' copies the next one literally; a line feed
    // becomes CR LF. Directives: %i (int32_t), %I (int64_t), %h<d> and %H<d>
    // (uint32_t as AppendHex / AppendHexUpper with d digits), %v4 and %v6
    // (const IPv4* / const IPv6*, written by their Build), %g (const
    // SIPDigest*, its 32 upper-case hex digits). Any other character after
    // '%' is dropped with the '%' and takes no argument.
    void AppendFormat(const char* format, ...);

    // Continues a zero-terminated string: a zero byte at the very end is
    // taken back, then the text and a new zero are written. Answers the
    // start of the continued string in this segment, or null.
    char* catString(const char* text);
    // A zero-terminated copy inside the builder, or null. Inline: parsing
    // copies most texts it keeps this way.
    // The copy that fits the last segment, untraced, is taken here; the rest
    // in allocateString.
    char* AllocateString(const char* text, int32_t length) {
        Builder* last = mLastSegment != nullptr ? mLastSegment : this;
        if (text == nullptr || length < 0 || mOverflow || last->mNextBuilder != nullptr || last->mBuffer == nullptr ||
            length >= last->mMaxLength - last->mLength || isLogged(LOG_LEVEL_DEBUG))
            return allocateString(text, length);
        char* copy = last->mBuffer + last->mLength;
        last->mLength += length + 1;
        copyText(copy, text, length);
        copy[length] = '\0';
        return copy;
    }
    // Gives back the string at `text` when it is the last thing in this
    // segment (its zero at text + length is the last used byte).
    void DeAllocateString(const char* text, int32_t length);

    // Writes `length` right-aligned in five characters and records where, so
    // that setContentLength can overwrite it after the body is written.
    void reserveContentLength(int32_t length);
    void setContentLength(int32_t length);

    // The text of the last segment, zero-terminated (the zero is not counted
    // as used). A full fixed builder gives up its last character for it.
    string8 ToString();

    // The decimal form of `value` into `buffer` when it fits (with a zero
    // when room is left); answers the length of the decimal form.
    static int32_t toString(int32_t value, char* buffer, int32_t size);

protected:
    // Copies `length` bytes. Most texts written or kept are short: up to 16
    // bytes they are moved as two overlapping words (or smaller pieces)
    // without a library call.
    // gcc 12, inlining a copy from a short array whose length it cannot bound
    // (a number's digits, a literal), reports the longer branches it cannot
    // rule out as reads past the array (-Warray-bounds, or once that is off
    // -Wstringop-overread); the callers' lengths never reach them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
    static void copyText(char* to, const char* from, int32_t length) {
        const size_t n = static_cast<size_t>(length);
        if (n > 16) {
            memcpy(to, from, n);
        } else if (n >= 8) {
            uint64_t head;
            uint64_t tail;
            memcpy(&head, from, 8);
            memcpy(&tail, from + n - 8, 8);
            memcpy(to, &head, 8);
            memcpy(to + n - 8, &tail, 8);
        } else if (n >= 4) {
            uint32_t head;
            uint32_t tail;
            memcpy(&head, from, 4);
            memcpy(&tail, from + n - 4, 4);
            memcpy(to, &head, 4);
            memcpy(to + n - 4, &tail, 4);
        } else {
            for (size_t i = 0; i < n; ++i)
                to[i] = from[i];
        }
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    // The segment that new bytes go to; constant time.
    Builder* lastSegment() const;
    // The last character written to the chain, 0 when none.
    char lastChar() const;
    void appendParameterStart();
    // Writes `length` right-aligned in the five characters at `at`.
    void writeContentLength(char* at, int32_t length);
    // A fixed builder's text that does not fit: written as far as it fits.
    int appendCut(const char* text);
    // AllocateString's trace line.
    static void traceString(const char* copy, int32_t length);
    // AllocateString through Allocate, traced when the log asks for it.
    char* allocateString(const char* text, int32_t length);
    // AllocateAligned when the bytes do not fit the kept last segment.
    char* allocateAlignedGrowing(int32_t size, bool zero);
    // Allocate when the bytes do not fit the kept last segment.
    char* allocateGrowing(int32_t size, bool zero);
    // This segment's own buffer of `capacity` bytes: false without memory.
    bool takeBuffer(int64_t capacity);
    // Releases the chained segments, not this one's buffer.
    void releaseChain();

    int32_t mLength = 0;
    int32_t mMaxLength = 0;
    char* mBuffer = nullptr;
    Builder* mNextBuilder = nullptr;
    // The last segment of the chain, kept by the first one; null while the
    // chain is this segment alone.
    Builder* mLastSegment = nullptr;
    int32_t mContentLengthPos = 0;
    uint8_t mInstMax = 0;
    bool mOwnsBuffer = false;
    bool mInOptions = false;
    bool mFixed = false;
    // A fixed builder that dropped bytes refuses all later ones, so its text
    // is always a prefix of what was written, never a text with a hole.
    bool mOverflow = false;
    bool mCounted = true;  // still counted in the live-builder count
};

}}} // namespace com::qelto::sip
