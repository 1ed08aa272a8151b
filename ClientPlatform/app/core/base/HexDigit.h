#pragma once
// Value of one hexadecimal digit character, -1 when it is none.

namespace Utils {

constexpr int HexDigitValue(long ch)
{
    if (ch >= '0' && ch <= '9')
        return static_cast<int>(ch - '0');
    if (ch >= 'a' && ch <= 'f')
        return static_cast<int>(ch - 'a' + 10);
    if (ch >= 'A' && ch <= 'F')
        return static_cast<int>(ch - 'A' + 10);
    return -1;
}

} // namespace Utils
