#pragma once
// Stable sorting of a Utils::CArray by a strict "less" comparison: elements
// that compare equal keep their order.
#include "core/base/Array.h"

#include <algorithm>
#include <vector>

namespace Calendar {

template <class T, class Less>
void StableSort(Utils::CArray<T>& items, Less less)
{
    std::vector<T> values;
    values.reserve(items.GetCount());
    for (unsigned i = 0; i < items.GetCount(); ++i)
        values.push_back(*items.GetAt(static_cast<int>(i)));
    std::stable_sort(values.begin(), values.end(), less);
    for (unsigned i = 0; i < items.GetCount(); ++i)
        *items.GetAt(static_cast<int>(i)) = values[i];
}

} // namespace Calendar
