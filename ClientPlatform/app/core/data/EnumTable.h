#pragma once
// An enumeration held as a 32-bit value, with its texts as a table of
// {value, text} pairs and the one converter pair every enumeration uses:
// a value that is not in the table (-1 included) gives the empty text, and
// a text gives its value only on an exact, case-sensitive match (else -1).
#include "core/base/StringW.h"

#include <cstddef>
#include <cstdint>

namespace Data {

struct SEnumText {
    int32_t value;
    const wchar_t* text;
};

class CEnumTable {
public:
    template <std::size_t N>
    constexpr CEnumTable(const SEnumText (&entries)[N]) : m_entries(entries), m_count(N)
    {
    }

    Utils::CStringW ToText(int32_t value) const;
    int32_t FromText(const Utils::CStringW& text) const;

    const SEnumText* begin() const { return m_entries; }
    const SEnumText* end() const { return m_entries + m_count; }
    std::size_t size() const { return m_count; }

private:
    const SEnumText* m_entries;
    std::size_t m_count;
};

} // namespace Data
