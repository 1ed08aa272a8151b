#pragma once
// The look-up of the local lists' records by their text id.
#include "core/base/Array.h"
#include "core/base/StringW.h"

namespace LocalData {

// The first record with that id; null when none has it.
template <class Record>
Record* FindById(Utils::CArray<Record>& list, const Utils::CStringW& id)
{
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        if (list.GetAt(static_cast<int>(i))->id == id)
            return list.GetAt(static_cast<int>(i));
    }
    return nullptr;
}

} // namespace LocalData
