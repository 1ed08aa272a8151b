/*
 * Maps characters to PER field values and back. The constructor settles on either a sorted
 * alphabet or a plain code range and derives the field width from its size; Encode and Decode then
 * follow that choice.
 */
#include "asn1per/Characters.h"

#include <algorithm>

namespace asn1per {

namespace {

const char kNumeric[] = " 0123456789";
const char kPrintable[] = " '()+,-./0123456789:=?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Bits to tell count values apart, rounded up to a power of two: 11 values need 4 and stay at 4,
// 74 need 7 and get 8, a single value needs none.
unsigned AlignedBits(uint64_t count)
{
    unsigned bits = 0;
    while ((uint64_t{1} << bits) < count)
        ++bits;
    unsigned aligned = 1;
    while (aligned < bits)
        aligned *= 2;
    return bits == 0 ? 0 : aligned;
}

} // namespace

Characters::Characters(const TypeInfo& type)
{
    const char* listed = type.alphabet;
    if (listed == nullptr && type.string == StringKind::Numeric)
        listed = kNumeric;
    if (listed == nullptr && type.string == StringKind::Printable)
        listed = kPrintable;
    if (listed != nullptr) { // the tables' and the standard alphabets are sorted
        // This is a view, so the type's alphabet text must outlive the object.
        m_alphabet = listed;
        m_bits = AlignedBits(m_alphabet.size());
        // Numeric has 4-bit fields, which hold at most 15, but '9' is code 57, so indexes are
        // written. Printable's 'z' is 122 and fits 8 bits, so codes are written.
        m_indexed = m_bits < 32 && static_cast<unsigned char>(m_alphabet.back()) > (char32_t{1} << m_bits) - 1;
        return;
    }
    switch (type.string) {
    case StringKind::BMP:
        m_rangeLast = 0xFFFF;
        break;
    case StringKind::Visible:
        m_rangeFirst = 0x20;
        m_rangeLast = 0x7E;
        break;
    case StringKind::IA5:
        m_rangeLast = 0x7F;
        break;
    default:
        m_rangeLast = 0xFF;
        break;
    }
    m_bits = AlignedBits(uint64_t{m_rangeLast} - m_rangeFirst + 1);
}

bool Characters::Encode(char32_t c, uint32_t& field) const
{
    if (m_alphabet.empty()) {
        if (c < m_rangeFirst || c > m_rangeLast)
            return false;
        field = c;
        return true;
    }
    // Checked before the narrowing to char, which could turn 0x141 into 'A'.
    if (c > 0x7F)
        return false;
    const auto at = std::lower_bound(m_alphabet.begin(), m_alphabet.end(), static_cast<char>(c));
    if (at == m_alphabet.end() || *at != static_cast<char>(c))
        return false;
    field = m_indexed ? static_cast<uint32_t>(at - m_alphabet.begin()) : c;
    return true;
}

bool Characters::Decode(uint32_t field, char32_t& c) const
{
    if (m_alphabet.empty()) {
        c = field;
        return field >= m_rangeFirst && field <= m_rangeLast;
    }
    if (m_indexed) {
        // A field can hold more than there are characters: 11 to 15 are invalid for Numeric.
        if (field >= m_alphabet.size())
            return false;
        c = static_cast<unsigned char>(m_alphabet[field]);
        return true;
    }
    c = field;
    return field <= 0x7F && std::binary_search(m_alphabet.begin(), m_alphabet.end(), static_cast<char>(field));
}

} // namespace asn1per
