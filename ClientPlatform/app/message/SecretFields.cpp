/*
 * Answers lookups in a table sorted by type id: a binary search narrows it to one id's entries,
 * and element names are compared only within those.
 */
#include "message/SecretFields.h"

#include "message/SecretFieldTable.h"

#include <algorithm>
#include <cwchar>

namespace Msg {

namespace {

// The table's entries of one type id.
std::pair<const SecretField*, const SecretField*> EntriesOf(int typeId)
{
    // The comparison reads typeId alone, so the null element in the search key is harmless. For
    // ids 5, 7, 7, 9, searching 7 yields two entries, 8 an empty range.
    return std::equal_range(kSecretFields, kSecretFields + kSecretFieldCount, SecretField{typeId, nullptr},
                            [](const SecretField& a, const SecretField& b) { return a.typeId < b.typeId; });
}

} // namespace

bool HasSecretFields(int typeId)
{
    const auto entries = EntriesOf(typeId);
    return entries.first != entries.second;
}

bool IsSecretField(int typeId, const wchar_t* element)
{
    if (!element)
        return false;
    const auto entries = EntriesOf(typeId);
    return std::any_of(entries.first, entries.second,
                       [element](const SecretField& f) { return std::wcscmp(f.element, element) == 0; });
}

} // namespace Msg
