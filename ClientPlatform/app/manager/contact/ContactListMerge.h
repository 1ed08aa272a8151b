#pragma once
// The merge of one downloaded list into the cache's entries of that list,
// in time linear in the sizes of the cache and the download. The cache is
// only read: the merge yields a new cache for the manager to swap in, or
// none when nothing changes.
//
// A list's entries are told by their source name. An entry of the list goes
// when no downloaded contact has its key (the URI, or for a list keyed by
// the source's ids the entry's id). Each downloaded contact, in order, then
// updates the first entry of the list with its key (when it differs from it;
// the entry keeps its id, ring tone and picture, the rest is the download's)
// or is appended as a new entry with the next cache id and the list's data
// source kind. Every other entry keeps its place.
#include "manager/contact/ContactMatching.h"

#include <cstdint>
#include <memory>

namespace Contacts {

enum class EMergeKey {
    // By URI, compared exactly (an empty URI matches an empty one).
    Uri,
    // By the source's contact id against the cache id (above 0, and only in
    // a list with a name).
    SourceId,
};

struct CListMerge {
    // The merged cache; null when the merge changes nothing.
    std::shared_ptr<CContactCacheList> cache;
    // Cache ids, in cache order (removed) and in download order.
    Utils::CArray<int> removed, added, updated;
    // The cache id the next new entry takes.
    int32_t nextId = 1;

    bool Changed() const { return removed.GetCount() + added.GetCount() + updated.GetCount() > 0; }
};

// Merges `downloaded` into the entries of `source`; a new contact gets the
// data source kind `dataSource`.
CListMerge MergeContactList(const CContactCacheList& cache, const Utils::CStringW& source, EMergeKey key,
                            int32_t dataSource, const Utils::CArray<CContact>& downloaded, int32_t nextId);

} // namespace Contacts
