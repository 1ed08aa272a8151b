// The writer side of Builder: characters, numbers, parameters, formats and
// the Content-Length placeholder.
#include "sip/core/Builder.h"

#include "sip/core/IPAddress.h"
#include "sip/core/SIPDigest.h"
#include "sip/core/SipLog.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {

constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr int32_t kMaxContentLength = 99999;
constexpr int kContentLengthWidth = 5;

// The decimal digits of `value` at the end of `buffer`; answers their start.
char* formatDecimal(uint64_t value, char* end) {
    char* p = end;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return p;
}

uint64_t magnitude(int64_t value) {
    return value < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

int clampDigits(int digits) { return digits < 0 ? 0 : (digits > 8 ? 8 : digits); }

} // namespace

int Builder::appendCut(const char* text) {
    // Written as far as it fits; nothing follows it.
    memcpy(mBuffer + mLength, text, static_cast<size_t>(mMaxLength - mLength));
    mLength = mMaxLength;
    mOverflow = true;
    return 0;
}

int Builder::AppendNull() { return Append('\0'); }

int Builder::Append(int64_t value) {
    if (!mFixed) {
        // A growable builder takes the digits in place, written from the
        // last one.
        uint64_t rest = magnitude(value);
        int32_t length = value < 0 ? 2 : 1;
        for (uint64_t n = rest; n >= 10; n /= 10)
            ++length;
        char* p = Allocate(length);
        if (p == nullptr)
            return 0;
        char* digit = p + length;
        do {
            *--digit = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (value < 0)
            *p = '-';
        return 1;
    }
    char digits[24];
    char* end = digits + sizeof(digits);
    char* start = formatDecimal(magnitude(value), end);
    if (value < 0)
        *--start = '-';
    return Append(start, static_cast<int32_t>(end - start));
}

int Builder::Append(int32_t value) { return Append(static_cast<int64_t>(value)); }

int Builder::Append(uint32_t value) { return Append(static_cast<int64_t>(value)); }

int Builder::Append(double value, int places) {
    if (places < 0)
        places = 0;
    if (places > 9)
        places = 9;
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double scale = kScales[places];
    const double scaled = std::round(value * scale);  // a half away from zero
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e18) {
        // Beyond exact integers: the whole number is all that is meaningful.
        char text[400];
        int n = snprintf(text, sizeof(text), "%.0f", std::isfinite(value) ? value : 0.0);
        return n > 0 ? Append(text, std::min<int32_t>(n, sizeof(text) - 1)) : 0;
    }
    const int64_t rounded = static_cast<int64_t>(scaled);
    const uint64_t whole = magnitude(rounded);
    const uint64_t divisor = static_cast<uint64_t>(scale);
    const uint64_t integer = whole / divisor;
    const uint64_t fraction = whole % divisor;
    char text[48];
    char* end = text + sizeof(text);
    char* start = end;
    if (places > 0 && fraction != 0) {
        uint64_t f = fraction;
        for (int i = 0; i < places; ++i) {
            *--start = static_cast<char>('0' + f % 10);
            f /= 10;
        }
        *--start = '.';
    }
    start = formatDecimal(integer, start);
    if (rounded < 0)
        *--start = '-';
    return Append(start, static_cast<int32_t>(end - start));
}

int Builder::AppendDelimited(const char* text, char open, char close) {
    const int32_t length = text == nullptr ? 0 : static_cast<int32_t>(strlen(text));
    char* p = Allocate(length + 2);
    if (p == nullptr)
        return 0;
    p[0] = open;
    if (length > 0)
        copyText(p + 1, text, length);
    p[length + 1] = close;
    return 1;
}

int Builder::AppendQuoted(const char* text) {
    if (text == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "Builder::AppendQuoted ", "Null Pointer.");
        return 0;
    }
    if (text[0] == '"')
        return Append(text);
    return AppendDelimited(text, '"', '"');
}

int Builder::AppendUpper(const char* text) {
    if (text == nullptr)
        return 0;
    const int32_t length = static_cast<int32_t>(strlen(text));
    char* p = Allocate(length);
    if (p == nullptr)
        return 0;
    for (int32_t i = 0; i < length; ++i)
        p[i] = (text[i] >= 'a' && text[i] <= 'z') ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    return 1;
}

int Builder::AppendFieldName(char name) {
    char text[2] = {name, '='};
    return Append(text, 2);
}

int Builder::AppendHeaderName(const char* name) {
    if (mInOptions)
        return Append('?') && Append(name) && Append('=');
    if (!mFixed && name != nullptr) {
        // A growable builder takes the name and ": " in one piece.
        const size_t length = strlen(name);
        if (length <= static_cast<size_t>(INT32_MAX - 2)) {
            char* p = Allocate(static_cast<int32_t>(length) + 2);
            if (p == nullptr)
                return 0;
            copyText(p, name, static_cast<int32_t>(length));
            p[length] = ':';
            p[length + 1] = ' ';
            return 1;
        }
    }
    return Append(name) && Append(": ", 2);
}

int Builder::AppendHex(uint32_t value, int digits) {
    digits = clampDigits(digits);
    if (digits < 8)
        value &= (1u << (4 * digits)) - 1;
    char text[8];
    char* end = text + sizeof(text);
    char* p = end;
    do {
        *--p = kLowerHex[value & 0xF];
        value >>= 4;
    } while (value != 0);
    return Append(p, static_cast<int32_t>(end - p));
}

int Builder::AppendHexUpper(uint32_t value, int digits) {
    digits = clampDigits(digits);
    char text[8];
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = kUpperHex[value & 0xF];
        value >>= 4;
    }
    return Append(text, digits);
}

char Builder::lastChar() const {
    char last = '\0';
    for (const Builder* segment = this; segment != nullptr; segment = segment->mNextBuilder) {
        if (segment->mBuffer != nullptr && segment->mLength > 0)
            last = segment->mBuffer[segment->mLength - 1];
    }
    return last;
}

void Builder::appendParameterStart() {
    // The last segment holds the last character unless it is still empty.
    const Builder* last = lastSegment();
    const bool written = last->mBuffer != nullptr && last->mLength > 0;
    if (written ? last->mBuffer[last->mLength - 1] != ';' : getTotalLength() > 0 && lastChar() != ';')
        Append(';');
}

int Builder::AppendParameter(const char* name, const char* value, char separator) {
    appendParameterStart();
    if (!mFixed && name != nullptr) {
        // A growable builder takes the name, the separator and the value in
        // one piece.
        const size_t nameLength = strlen(name);
        const size_t valueLength = value == nullptr ? 0 : strlen(value);
        const size_t total = nameLength + (value == nullptr ? 0 : 1 + valueLength);
        if (total <= static_cast<size_t>(INT32_MAX)) {
            char* p = Allocate(static_cast<int32_t>(total));
            if (p == nullptr)
                return 0;
            copyText(p, name, static_cast<int32_t>(nameLength));
            if (value != nullptr) {
                p[nameLength] = separator;
                copyText(p + nameLength + 1, value, static_cast<int32_t>(valueLength));
            }
            return 1;
        }
    }
    int ok = Append(name);
    if (value != nullptr)
        ok = Append(separator) && Append(value) && ok;
    return ok;
}

int Builder::AppendParameter(const char* name) {
    appendParameterStart();
    return Append(name) && Append('=');
}

int Builder::AppendParameter(const char* name, double value, int places) {
    return AppendParameter(name) && Append(value, places);
}

int Builder::AppendParameterInt(const char* name, int32_t value) {
    return AppendParameter(name) && Append(value);
}

int Builder::AppendParameterHex(const char* name, int32_t value) {
    return AppendParameter(name) && AppendHex(static_cast<uint32_t>(value), 8);
}

int Builder::AppendParameterQuoted(const char* name, const char* value) {
    return AppendParameter(name) && AppendQuoted(value);
}

int Builder::AppendParameter(const char* name, const char* value, bool commaNeeded, bool quoted) {
    if (value == nullptr)
        return commaNeeded ? 1 : 0;
    if (commaNeeded)
        Append(',');
    Append(name);
    Append('=');
    if (quoted)
        AppendQuoted(value);
    else
        Append(value);
    return 1;
}

void Builder::AppendFormat(const char* format, ...) {
    if (format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p == '\\') {
            if (p[1] == '\0')
                break;
            Append(*++p);
        } else if (*p == '\n') {
            AppendCRLF();
        } else if (*p != '%') {
            Append(*p);
        } else {
            const char directive = p[1];
            if (directive == '\0')
                break;
            ++p;
            switch (directive) {
            case 'i':
                Append(static_cast<int32_t>(va_arg(args, int32_t)));
                break;
            case 'I':
                Append(static_cast<int64_t>(va_arg(args, int64_t)));
                break;
            case 'h':
            case 'H': {
                if (p[1] < '0' || p[1] > '9')
                    break;  // no digit count: nothing written, nothing taken
                const int digits = *++p - '0';
                const uint32_t value = va_arg(args, uint32_t);
                if (directive == 'h')
                    AppendHex(value, digits);
                else
                    AppendHexUpper(value, digits);
                break;
            }
            case 'v':
                if (p[1] == '4' || p[1] == '6') {
                    const bool v4 = *++p == '4';
                    const void* address = va_arg(args, const void*);
                    if (address == nullptr)
                        break;
                    if (v4)
                        static_cast<const IPv4*>(address)->Build(*this);
                    else
                        static_cast<const IPv6*>(address)->Build(*this);
                }
                break;
            case 'g': {
                const void* digest = va_arg(args, const void*);
                if (digest != nullptr)
                    static_cast<const SIPDigest*>(digest)->Build(*this);
                break;
            }
            default:
                break;
            }
        }
    }
    va_end(args);
}

char* Builder::catString(const char* text) {
    Builder* last = lastSegment();
    const int32_t length = text == nullptr ? 0 : static_cast<int32_t>(strlen(text));
    const bool endsWithZero =
        last->mBuffer != nullptr && last->mLength > 0 && last->mBuffer[last->mLength - 1] == '\0';
    const int32_t end = endsWithZero ? last->mLength - 1 : last->mLength;
    // The string being continued starts after the previous zero of the
    // segment, or at the segment's start.
    int32_t start = end;
    while (start > 0 && last->mBuffer[start - 1] != '\0')
        --start;
    if (last->mBuffer != nullptr && static_cast<int64_t>(end) + length + 1 <= last->mMaxLength) {
        last->mLength = end;
        Append(text, length);
        AppendNull();
        return last->mBuffer + start;
    }
    // No room here: the whole string restarts in a new segment, and the old
    // one keeps its zero.
    const int32_t kept = end - start;
    char* copy = Allocate(kept + length + 1);
    if (copy == nullptr)
        return nullptr;
    if (kept > 0)
        memcpy(copy, last->mBuffer + start, static_cast<size_t>(kept));
    if (length > 0)
        memcpy(copy + kept, text, static_cast<size_t>(length));
    copy[kept + length] = '\0';
    return copy;
}

void Builder::traceString(const char* copy, int32_t length) {
    logFormat(LOG_LEVEL_DEBUG, "Builder::AllocateString", "length %d at %p", static_cast<int>(length),
              static_cast<const void*>(copy));
}

void Builder::DeAllocateString(const char* text, int32_t length) {
    if (text == nullptr || mBuffer == nullptr || length < 0)
        return;
    if (text < mBuffer || text + length != mBuffer + mLength - 1 || text[length] != '\0')
        return;
    memset(mBuffer + (text - mBuffer), 0, static_cast<size_t>(length) + 1);
    mLength -= length + 1;
}

void Builder::writeContentLength(char* at, int32_t length) {
    char digits[12];
    char* end = digits + sizeof(digits);
    char* start = formatDecimal(static_cast<uint64_t>(length), end);
    const int width = static_cast<int>(end - start);
    memset(at, ' ', kContentLengthWidth);
    memcpy(at + kContentLengthWidth - width, start, static_cast<size_t>(width));
}

void Builder::reserveContentLength(int32_t length) {
    if (length < 0 || length > kMaxContentLength) {
        logFormat(LOG_LEVEL_ERROR, "Builder::reserveContentLength", "excessive length %d", length);
        return;
    }
    Builder* last = lastSegment();
    if (last->mBuffer == nullptr || static_cast<int64_t>(last->mLength) + kContentLengthWidth + 1 > last->mMaxLength) {
        if (!Grow(256))
            return;
        last = lastSegment();
    }
    const int32_t position = last->mLength;
    char* field = Allocate(kContentLengthWidth);
    if (field == nullptr || field != last->mBuffer + position)
        return;
    writeContentLength(field, length);
    last->mContentLengthPos = position + 1;  // 0 means none
}

void Builder::setContentLength(int32_t length) {
    Builder* segment = this;
    while (segment != nullptr && segment->mContentLengthPos == 0)
        segment = segment->mNextBuilder;
    if (segment == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "Builder::setContentLength", "No content length header defined");
        return;
    }
    if (length < 0 || length > kMaxContentLength) {
        logFormat(LOG_LEVEL_ERROR, "Builder::setContentLength", "excessive length %d", length);
        return;
    }
    writeContentLength(segment->mBuffer + segment->mContentLengthPos - 1, length);
}

string8 Builder::ToString() {
    Builder* last = lastSegment();
    if (last->mBuffer != nullptr && last->mLength < last->mMaxLength) {
        last->mBuffer[last->mLength] = '\0';
        return string8(last->mBuffer);
    }
    if (last->mBuffer != nullptr && last->mFixed) {
        if (last->mMaxLength == 0)
            return string8("");
        // Full and fixed: the last character makes room for the zero.
        --last->mLength;
        last->mBuffer[last->mLength] = '\0';
        return string8(last->mBuffer);
    }
    // Full and growable: the text moves on into a new segment with room for
    // the zero (bytes handed out before stay where they are).
    const int32_t length = last->mBuffer == nullptr ? 0 : last->mLength;
    const char* old = last->mBuffer;
    if (!Grow(length + 1))
        return string8("");
    char* copy = Allocate(length);
    Builder* now = lastSegment();
    if (copy == nullptr || now->mLength >= now->mMaxLength)
        return string8("");
    if (length > 0)
        memcpy(copy, old, static_cast<size_t>(length));
    now->mBuffer[now->mLength] = '\0';
    return string8(now->mBuffer);
}

int32_t Builder::toString(int32_t value, char* buffer, int32_t size) {
    char digits[16];
    char* end = digits + sizeof(digits);
    char* start = formatDecimal(magnitude(value), end);
    if (value < 0)
        *--start = '-';
    const int32_t length = static_cast<int32_t>(end - start);
    if (buffer != nullptr && length <= size) {
        memcpy(buffer, start, static_cast<size_t>(length));
        if (length < size)
            buffer[length] = '\0';
    }
    return length;
}

}}} // namespace com::qelto::sip
