#include "core/data/EnumTable.h"

#include <cwchar>

namespace Data {

Utils::CStringW CEnumTable::ToText(int32_t value) const
{
    for (const SEnumText& entry : *this) {
        if (entry.value == value)
            return Utils::CStringW(entry.text);
    }
    return Utils::CStringW();
}

int32_t CEnumTable::FromText(const Utils::CStringW& text) const
{
    for (const SEnumText& entry : *this) {
        const std::size_t length = std::wcslen(entry.text);
        if (static_cast<std::size_t>(text.GetLength()) == length &&
            std::wmemcmp(entry.text, text.GetString(), length) == 0)
            return entry.value;
    }
    return -1;
}

} // namespace Data
