#pragma once
// The contact cache and the two matchers that put a contact to a caller's
// handle or a dialled number. A cache index is a position in the cache, -1
// when nothing matches.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/ContactRecords.h"

#include <cstdint>

namespace Contacts {

// One cache entry: the cache identifier, the name of the source whose list
// holds the entry, and the contact (whose id equals the entry's).
struct CContactContainer {
    int32_t id = 0;
    Utils::CStringW source;
    CContact contact;
};

using CContactCacheList = Utils::CArray<CContactContainer>;

// The characters "0" to "9" of the text.
Utils::CStringW DigitsOnly(const Utils::CStringW& text);

// The entry whose URI is the handle's user part (alone or before "@"), or
// whose main number is the whole handle while its URI holds the user part
// later on; else the entry with a number equal to the user part; else, with
// matchType 0 and a numeric user part of at least 3 digits, the first entry
// with a number of which the shorter of the two digit strings is a suffix.
int FindContactFromHandle(const CContactCacheList& cache, const Utils::CStringW& handle, int32_t matchType);

// The first entry with a number equal to the dialled one, or, for a number
// of at least 3 digits, one whose digits end with it. The number loses its
// dashes and, when numeric, every other non-digit (the caller's text keeps
// that form).
int FindContactByNumber(const CContactCacheList& cache, Utils::CStringW& number);

} // namespace Contacts
