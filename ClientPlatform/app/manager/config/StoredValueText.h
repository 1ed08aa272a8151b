#pragma once
// The printable form of an encrypted stored value: a sequence of 16-bit units,
// each written as exactly four lower-case base-36 digits ("0"-"9", "a"-"z"),
// most significant first. Also the UTF-16 little-endian bytes that the
// ciphers work on.
#include "core/base/StringW.h"

#include <cstdint>
#include <vector>

namespace Config {

// Base-36 digits of the text form per 16-bit unit.
constexpr int kDigitsPerUnit = 4;

// Four base-36 digits per unit.
Utils::CStringW UnitsToBase36Text(const std::vector<uint16_t>& units);

// Reads the text in groups of four characters (the last one shorter when the
// length is no multiple of four). Each group is read as a base-36 number,
// either case, up to its first character that is no base-36 digit; its low
// 16 bits are one unit.
std::vector<uint16_t> Base36TextToUnits(const Utils::CStringW& text);

// The text's UTF-16 code units as little-endian bytes (characters above
// U+FFFF become surrogate pairs).
std::vector<uint8_t> TextToUtf16Bytes(const Utils::CStringW& text);


// Units from little-endian byte pairs (an odd last byte is padded with 0),
// and back.
std::vector<uint16_t> BytesToUnits(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> UnitsToBytes(const std::vector<uint16_t>& units);

} // namespace Config
