/*
 * Converts IPv4 and IPv6 addresses between text and binary form. The Parse overloads for text wrap
 * it in a Parser and call the ones that read from a parser's current position; toString goes
 * through writeInto, which runs Build over the caller's buffer. IPv6::Parse hands a dotted tail to
 * IPv4::Parse and stores the result as two groups.
 */
#include "sip/core/IPAddress.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Writes `object` into a fixed builder over the caller's buffer and ends it
// with a zero, giving up the last character when the buffer is full.
template <class T>
int writeInto(const T& object, char* buffer, int32_t size) {
    // The answer 0 means an unusable buffer; 1 does not promise that the whole address fitted.
    if (buffer == nullptr || size <= 0)
        return 0;
    Builder builder(buffer, size);
    object.Build(builder);
    builder.ToString();
    return 1;
}

} // namespace

int IPv4::Parse(Parser& parser) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if ((i > 0 && !parser.ScanChar('.')) || !parser.IsDigit()) {
            logMissing(LOG_LEVEL_ERROR, "IPv4::Parse:Invalid format for IPv4 address");
            return 0;
        }
        value = (value << 8) | (parser.ParseInteger() & 0xFF);
    }
    // Stored only after all four octets are read, so a failed parse leaves the old address in
    // place.
    mValue = value;
    return 1;
}

int IPv4::Parse(const char* text) {
    Parser parser(text);
    return Parse(parser);
}

int IPv4::Build(Builder& builder) const {
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            builder.Append('.');
        builder.Append(static_cast<uint32_t>(getOctet(i)));
    }
    return 1;
}

int IPv4::toString(char* buffer, int32_t size) const { return writeInto(*this, buffer, size); }

void IPv6::Clear() { memset(mGroups, 0, sizeof(mGroups)); }

bool IPv6::equals(const IPv6& other) const { return memcmp(mGroups, other.mGroups, sizeof(mGroups)) == 0; }

bool IPv6::IsV4() const {
    for (int i = 0; i < 5; ++i) {
        if (mGroups[i] != 0)
            return false;
    }
    return mGroups[5] == 0 || mGroups[5] == 0xFFFF;
}

int IPv6::Parse(Parser& parser) {
    Clear();
    parser.ScanWhitespace();
    parser.ScanChar('[');
    uint16_t groups[8] = {};
    int count = 0;
    int gap = -1;  // where the "::" stands: groups read before it stay on top
    // A leading "::" is taken here because the loop below starts each round with a hex digit.
    if (parser.getChar() == ':' && parser.PeekChar() == ':') {
        parser.NextChar(2);
        gap = 0;
    }
    while (count < 8 && parser.IsHex()) {
        // The first octet of a dotted tail looks like a hex group, so the position is kept to read
        // it again as decimal.
        const int32_t start = parser.getPosition();
        const uint32_t value = parser.ParseHex();
        if (parser.getChar() == '.') {
            // An IPv4 address fills the lowest 32 bits.
            parser.Backup(start);
            IPv4 v4;
            if (count <= 6 && v4.Parse(parser)) {
                groups[count++] = static_cast<uint16_t>(v4.getValue() >> 16);
                groups[count++] = static_cast<uint16_t>(v4.getValue());
            }
            break;
        }
        groups[count++] = static_cast<uint16_t>(value);
        if (parser.getChar() != ':')
            break;
        const char next = parser.PeekChar();
        if (next == ':') {
            // Only one "::" can stand in an address, as two would leave the lengths of the gaps
            // open; a second one ends the reading.
            if (gap >= 0)
                break;
            parser.NextChar(2);
            gap = count;
        } else if (isHex(next)) {
            parser.NextChar();
        } else {
            break;
        }
    }
    // Groups after the gap move to the end: 2001:db8::1 has gap 2 and count 3, so head is 2, tail
    // is 1 and the 1 lands in mGroups[7]. The groups between stay 0 from Clear.
    const int head = gap < 0 ? count : gap;
    for (int i = 0; i < head; ++i)
        mGroups[i] = groups[i];
    const int tail = count - head;
    for (int i = 0; i < tail; ++i)
        mGroups[8 - tail + i] = groups[head + i];
    return 1;
}

int IPv6::Parse(const char* text) {
    Parser parser(text);
    return Parse(parser);
}

int IPv6::Build(Builder& builder) const {
    // All eight groups are written, without "::" or brackets.
    for (int i = 0; i < 8; ++i) {
        if (i > 0)
            builder.Append(':');
        builder.AppendHex(mGroups[i], 4);
    }
    return 1;
}

int IPv6::toString(char* buffer, int32_t size) const { return writeInto(*this, buffer, size); }

}}} // namespace com::qelto::sip
