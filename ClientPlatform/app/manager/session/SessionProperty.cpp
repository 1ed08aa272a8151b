/*
 * Finds a property by its value in a linear scan; names play no part.
 */
#include "manager/session/SessionProperty.h"

namespace Control {

int IndexOfValue(const CSessionPropertyList& list, const Utils::CStringW& value)
{
    // Without this test an empty text would match a pair whose value is empty.
    if (value.IsEmpty())
        return -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].GetValue() == value)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace Control
