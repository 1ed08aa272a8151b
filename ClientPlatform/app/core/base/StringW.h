#pragma once
// Utils::CStringW: the core's wide text (wchar_t code units). All core text
// is passed in this type. See BasicString.h for the shared operations.
#include "core/base/BasicString.h"

namespace Utils {

class CStringW : public CBasicString<wchar_t, CStringW> {
public:
    using CBasicString::CBasicString;
    using CBasicString::operator=;

    CStringW() = default;
    // The decimal text of value ("%d"), or with hex set "0x" and lower-case
    // hexadecimal digits of its 32-bit pattern.
    explicit CStringW(int value, bool hex = false);

    // Each byte of an 8-bit text becomes one character; null gives empty.
    CStringW& operator=(const char* text);

    // printf-style formatting into the string. The format follows the code
    // base's conventions: "%s" takes a wide text, "%hs" an 8-bit text, "%ld"
    // a 32-bit value (see Format.h).
    CStringW& Format(const wchar_t* format, ...);
};

} // namespace Utils
