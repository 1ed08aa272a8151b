#include "sip/core/PhoneNumber.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"

namespace com { namespace qelto { namespace sip {

namespace {

uint8_t digitCode(char c) {
    if (c >= '1' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c == '0')
        return 10;
    if (c == '*')
        return 11;
    if (c == '#')
        return 12;
    return 0;
}

constexpr char kDigitChars[] = "\0" "123456789" "0*#";

} // namespace

int PhoneNumber::Pack(char c) {
    const uint8_t code = digitCode(c);
    const int32_t count = getDigitCount();
    if (code == 0 || count >= kMaxDigits)
        return 0;
    uint8_t& pair = mDigits[count / 2];
    pair = count % 2 == 0 ? static_cast<uint8_t>((pair & 0xF0) | code) : static_cast<uint8_t>((pair & 0x0F) | (code << 4));
    mFlags = static_cast<uint8_t>((mFlags & kGlobal) | (count + 1));
    return 1;
}

char PhoneNumber::Unpack(int32_t index) const {
    if (index < 0 || index >= getDigitCount())
        return '\0';
    const uint8_t pair = mDigits[index / 2];
    const uint8_t code = index % 2 == 0 ? (pair & 0x0F) : (pair >> 4);
    return code <= 12 ? kDigitChars[code] : '\0';
}

int PhoneNumber::Parse(Parser& parser) {
    Clear();
    parser.ScanWhitespace();
    if (parser.ScanChar('+'))
        mFlags = kGlobal;
    if (!parser.IsMemberOf(CM_PHONE))
        return 0;
    for (;;) {
        if (parser.IsMemberOf(CM_PHONE)) {
            Pack(parser.getChar());  // separators and the 33rd digit on are dropped
            parser.NextChar();
        } else if (parser.getChar() == ' ' && isCharOf(parser.PeekChar(), CM_PHONE)) {
            parser.NextChar();  // a space between phone characters separates, as '-' does
        } else {
            break;
        }
    }
    return getDigitCount() >= 4 ? 1 : 0;
}

int PhoneNumber::setPhoneNumber(const char* text, int32_t length) {
    Clear();
    if (text == nullptr)
        return 0;
    int32_t i = 0;
    if (length > 0 && text[0] == '+') {
        mFlags = kGlobal;
        i = 1;
    }
    for (; i < length; ++i) {
        if (!Pack(text[i]))
            return 0;
    }
    return 1;
}

int PhoneNumber::Build(Builder& builder) const {
    char digits[kMaxDigits + 1];
    int32_t n = 0;
    if (isGlobal())
        digits[n++] = '+';
    for (int32_t i = 0; i < getDigitCount(); ++i)
        digits[n++] = Unpack(i);
    return builder.Append(digits, n);
}

int PhoneNumber::toString(char* buffer, int32_t size) const {
    const int32_t count = getDigitCount();
    if (buffer == nullptr || size < count + 1)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        buffer[i] = Unpack(i);
    buffer[count] = '\0';
    return 1;
}

}}} // namespace com::qelto::sip
