#pragma once
// Utils::CStringA: the core's 8-bit text; carries UTF-8, protocol text and
// JSON, embedded NUL bytes included. See BasicString.h for the shared
// operations.
#include "core/base/BasicString.h"

namespace Utils {

class CStringA : public CBasicString<char, CStringA> {
public:
    using CBasicString::CBasicString;
    using CBasicString::operator=;

    CStringA() = default;
    // The decimal text of value ("%d").
    explicit CStringA(int value);
    // The decimal text of value ("%u").
    explicit CStringA(unsigned value);

    // Makes the string exactly count bytes copied from bytes, embedded NUL
    // bytes included.
    CStringA& AssignBuffer(const void* bytes, int count);

    // printf-style formatting into the string ("%s" takes an 8-bit text,
    // "%ld" a 32-bit value; see Format.h).
    CStringA& Format(const char* format, ...);
};

} // namespace Utils
