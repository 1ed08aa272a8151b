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
//
// The merged cache takes the contents of the downloaded contacts it holds
// by move; until the cache is dropped, GiveBack puts them back into the
// download as they came, for a merge of the same download again.
#include "manager/contact/ContactMatching.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Contacts {

enum class EMergeKey {
    // By URI, compared exactly (an empty URI matches an empty one).
    Uri,
    // By the source's contact id against the cache id (above 0, and only in
    // a list with a name).
    SourceId,
};

struct CListMerge {
    // A downloaded contact that the merged cache took: its position in the
    // download, its entry's index in the cache, and whether the entry's ring
    // tone and picture are another's (the contact's own then stayed in the
    // download).
    struct CTaken {
        unsigned position = 0;
        unsigned entry = 0;
        bool otherLooks = false;
    };

    // The merged cache; null when the merge changes nothing.
    std::shared_ptr<CContactCacheList> cache;
    // In cache order.
    std::vector<CTaken> taken;
    // Cache ids, in cache order (removed) and in download order.
    Utils::CArray<int> removed, added, updated;
    // The cache id the next new entry takes.
    int32_t nextId = 1;

    bool Changed() const { return removed.GetCount() + added.GetCount() + updated.GetCount() > 0; }
};

// Merges `downloaded` into the entries of `source`; a new contact gets the
// data source kind `dataSource`.
CListMerge MergeContactList(const CContactCacheList& cache, const Utils::CStringW& source, EMergeKey key,
                            int32_t dataSource, Utils::CArray<CContact>& downloaded, int32_t nextId);

// Puts the contacts that the merge's cache took back into `downloaded` (the
// download it merged) and drops the cache.
void GiveBack(CListMerge& merge, Utils::CArray<CContact>& downloaded);

} // namespace Contacts
