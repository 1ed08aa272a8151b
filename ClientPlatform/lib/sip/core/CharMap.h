#pragma once
// Character classes of the scanner: one 16-bit mask per byte value. Bytes 128
// to 255 and control characters other than tab belong to no class.
#include <array>
#include <cstdint>

namespace com { namespace qelto { namespace sip {

enum IDCharMap : uint16_t {
    CM_WORD = 0x0001,         // RFC 3261 word
    CM_TOKEN = 0x0002,        // RFC 3261 token
    CM_ALPHANUM = 0x0004,     // letters and digits
    CM_URIC = 0x0008,         // URI characters
    CM_PARAM = 0x0010,        // parameter names and values
    CM_HNV = 0x0020,          // header names and values inside a URI
    CM_USERINFO = 0x0040,     // user-info characters
    CM_SCHEME = 0x0080,       // scheme characters
    CM_USERINFO_SEMI = 0x0100,  // user-info characters with ';'
    CM_USER = 0x0200,         // user part
    CM_PASSWORD = 0x0400,     // password
    CM_SEPARATOR = 0x0800,    // separators
    CM_NON_PHONE = 0x1000,    // printable, not space, '+' or a phone character
    CM_TEXT = 0x2000,         // printable except space ) , ;
    CM_PHONE = 0x4000,        // phone-number characters
    CM_TOKEN2616 = 0x8000,    // RFC 2616 token
};

extern const std::array<uint16_t, 256> CharMap;

inline bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit of either case; -1 for any other byte.
inline int hexDigitValue(char c) {
    if (isDecimalDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline bool isCharOf(char c, uint16_t mask) { return (CharMap[static_cast<unsigned char>(c)] & mask) != 0; }

}}} // namespace com::qelto::sip
