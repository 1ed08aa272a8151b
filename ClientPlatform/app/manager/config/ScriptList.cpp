#include "manager/config/ScriptList.h"

#include "core/base/StringTokenizer.h"

namespace Config {

void SplitScriptList(const Utils::CStringW& text, Utils::CArray<Utils::CStringW>& items, bool removeDuplicates)
{
    Utils::CStringW list(text);
    list.Replace(L';', L',');
    Utils::CStringTokenizer tokens(list, L",");
    items.DeleteAll();
    for (int i = 0; i < tokens.GetCount(); ++i) {
        Utils::CStringW item = tokens.GetToken(i);
        bool seen = false;
        for (unsigned j = 0; removeDuplicates && j < items.GetCount() && !seen; ++j)
            seen = *items.GetAt(static_cast<int>(j)) == item;
        if (!seen)
            items.Add(item);
    }
}

} // namespace Config
