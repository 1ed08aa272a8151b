#pragma once
// The effective permitted alphabet of a known-multiplier character string
// and the aligned-PER form of its characters: the bits per character (a
// power of two) and whether a character is written as its code or as its
// index in the sorted alphabet (when the largest code does not fit).
#include "asn1per/Schema.h"

#include <cstdint>
#include <string_view>

namespace asn1per {

// Whether the type is a known-multiplier character string (General and
// UTF8 strings travel as plain octets).
inline bool KnownMultiplier(const TypeInfo& type)
{
    return type.kind == Kind::String && type.string != StringKind::General && type.string != StringKind::UTF8;
}

class Characters {
public:
    explicit Characters(const TypeInfo& type);

    unsigned BitsPerCharacter() const { return m_bits; }
    // The character's field value; false when it is outside the alphabet.
    bool Encode(char32_t c, uint32_t& field) const;
    bool Decode(uint32_t field, char32_t& c) const;

private:
    std::string_view m_alphabet; // sorted ASCII; empty for a whole range
    char32_t m_rangeLast = 0;  // the whole range 0..last (no alphabet)
    char32_t m_rangeFirst = 0;
    unsigned m_bits = 8;
    bool m_indexed = false;
};

} // namespace asn1per
