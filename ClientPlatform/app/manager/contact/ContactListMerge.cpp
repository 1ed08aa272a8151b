#include "manager/contact/ContactListMerge.h"

#include "manager/contact/ContactLog.h"

#include <functional>
#include <string_view>
#include <vector>

namespace Contacts {

namespace {

std::wstring_view View(const Utils::CStringW& text)
{
    return {text.GetString(), static_cast<size_t>(text.GetLength())};
}

template <class Key>
size_t KeyHash(Key key)
{
    return std::hash<Key>{}(key);
}

// The first position given for each key, in one table sized once for the
// number of keys to come (open addressing, linear probing): no allocation
// per key and no rehashing. The caller hands in each key's hash (KeyHash),
// so that a key looked up more than once is hashed once.
template <class Key>
class CFirstPositions {
public:
    void Reserve(size_t keys)
    {
        m_bits = 3;
        while ((size_t{1} << m_bits) < 2 * keys)
            ++m_bits;
        m_table.assign(size_t{1} << m_bits, CCell{});
    }
    // Keeps the position unless the key has one; the key's first position.
    int Add(Key key, size_t hash, int position)
    {
        CCell& cell = m_table[At(key, hash)];
        if (cell.position < 0)
            cell = {key, position};
        return cell.position;
    }
    // -1 when the key has none.
    int Find(Key key, size_t hash) const { return m_table.empty() ? -1 : m_table[At(key, hash)].position; }

private:
    struct CCell {
        Key key{};
        int position = -1;
    };
    // The key's cell, or the empty cell where it goes.
    size_t At(Key key, size_t hash) const
    {
        const size_t mask = m_table.size() - 1;
        // The top bits of the product: close hashes (consecutive ids) land apart.
        size_t at = static_cast<size_t>(hash * 0x9E3779B97F4A7C15ull) >> (64 - m_bits);
        while (m_table[at].position >= 0 && !(m_table[at].key == key))
            at = (at + 1) & mask;
        return at;
    }

    std::vector<CCell> m_table;
    unsigned m_bits = 0;
};

void LogDeleting(const CContactContainer& entry)
{
    Utils::Log()->LogInfo(kContactLog, L"Deleting contact: %d (%ls, %ls [%ls]).", entry.id,
                          entry.contact.lastName.GetString(), entry.contact.firstName.GetString(),
                          entry.contact.URI.GetString());
}

// A downloaded contact as the cache is to hold it: with the ring tone and
// picture of `looks` (null: its own) and, when setKind (a new entry), the
// list's data source kind.
struct CIncoming {
    const CContact* given = nullptr;
    unsigned position = 0;
    const CContact* looks = nullptr;
    bool setKind = false;
};

// One entry of the merged cache: the cached entry as it was (kept), or a
// downloaded contact that took its place or was added.
struct CSlot {
    const CContactContainer* kept = nullptr;
    int32_t id = 0;
    CIncoming incoming;

    // The contact whose ring tone and picture the entry has.
    const CContact& Looks() const { return kept ? kept->contact : incoming.looks ? *incoming.looks : *incoming.given; }
};

class CMerger {
public:
    CMerger(const Utils::CStringW& source, EMergeKey key, int32_t kind, CListMerge& out)
        : m_source(source), m_key(key), m_kind(kind), m_out(out)
    {
    }

    // The cache without the entries of the list that the download no longer
    // has, in one pass over the cache.
    void Keep(const CContactCacheList& cache, const Utils::CArray<CContact>& downloaded)
    {
        const unsigned incoming = downloaded.GetCount();
        CFirstPositions<std::wstring_view> uris;
        CFirstPositions<int32_t> ids;
        if (m_key == EMergeKey::Uri) {
            uris.Reserve(incoming);
            m_firstWithUri.reserve(incoming);
            m_slotOfUri.assign(incoming, -1);
        } else {
            ids.Reserve(incoming);
        }
        for (unsigned d = 0; d < incoming; ++d) {
            const CContact& contact = *downloaded.GetAt(static_cast<int>(d));
            if (m_key == EMergeKey::Uri)
                m_firstWithUri.push_back(uris.Add(View(contact.URI), KeyHash(View(contact.URI)), static_cast<int>(d)));
            else
                ids.Add(contact.id, KeyHash(contact.id), static_cast<int>(d));
        }
        const int count = static_cast<int>(cache.GetCount());
        // The id lists in a block each, at most as long as the cache or the download.
        m_out.removed.Reserve(static_cast<unsigned>(count));
        m_out.added.Reserve(incoming);
        m_out.updated.Reserve(incoming);
        m_slots.reserve(static_cast<size_t>(count) + incoming);
        // Ids of new entries are new keys besides the kept entries' ids.
        if (m_key == EMergeKey::SourceId)
            m_byId.Reserve(m_slots.capacity());
        std::vector<int> gone;
        for (int i = 0; i < count; ++i) {
            const CContactContainer& entry = *cache.GetAt(i);
            CSlot slot;
            slot.kept = &entry;
            slot.id = entry.id;
            if (entry.source != m_source) {
                m_slots.push_back(slot);
                continue;
            }
            // Only an entry of the list is looked up and placed by its key:
            // by URI, the entry goes to the first downloaded contact with its
            // URI, which the first such entry is linked to.
            if (m_key == EMergeKey::Uri) {
                const std::wstring_view uri = View(entry.contact.URI);
                const int first = uris.Find(uri, KeyHash(uri));
                if (first >= 0) {
                    Link(m_slotOfUri[static_cast<size_t>(first)], slot);
                    continue;
                }
            } else {
                const size_t hash = KeyHash(entry.contact.id);
                if (ids.Find(entry.contact.id, hash) >= 0) {
                    m_byId.Add(entry.contact.id, hash, Place(slot));
                    continue;
                }
            }
            gone.push_back(i);
            m_out.removed.Add(entry.id);
        }
        // Told from the end of the cache to its start.
        for (auto at = gone.rbegin(); at != gone.rend(); ++at) {
            LogDeleting(*cache.GetAt(*at));
            if (m_key == EMergeKey::Uri)
                Utils::Log()->LogInfo(kContactLog, L"Deleting contact at Index : %d ", *at);
        }
    }

    // The downloaded contact at the position.
    void Merge(const CContact& given, unsigned position)
    {
        int* uriSlot = m_key == EMergeKey::Uri ? &m_slotOfUri[static_cast<size_t>(m_firstWithUri[position])] : nullptr;
        const int index = uriSlot ? *uriSlot : FindById(given.id, KeyHash(given.id));
        CIncoming incoming;
        incoming.given = &given;
        incoming.position = position;
        if (index < 0) {
            Utils::Log()->LogInfo(kContactLog, L"Adding contact: %ls.", given.URI.GetString());
            incoming.setKind = true;
            CSlot slot;
            slot.id = m_out.nextId++;
            slot.incoming = incoming;
            if (uriSlot)
                Link(*uriSlot, slot);
            else
                m_byId.Add(slot.id, KeyHash(slot.id), Place(slot));
            m_out.added.Add(slot.id);
            return;
        }
        CSlot& slot = m_slots[static_cast<size_t>(index)];
        if (slot.kept ? slot.kept->contact == given : Contact(slot) == given)
            return;
        Utils::Log()->LogInfo(kContactLog, L"Updating contact: %ls.", given.URI.GetString());
        incoming.looks = &slot.Looks();
        slot.kept = nullptr;
        slot.incoming = incoming;
        m_out.updated.Add(slot.id);
    }

    // Builds the merged cache; a downloaded contact that an entry takes is
    // moved into it.
    void Finish(Utils::CArray<CContact>& downloaded)
    {
        m_out.cache = std::make_shared<CContactCacheList>(static_cast<unsigned>(m_slots.size()));
        CContactCacheList& cache = *m_out.cache;
        // The entries side by side, in cache order.
        cache.Reserve(static_cast<unsigned>(m_slots.size()));
        m_out.taken.reserve(m_out.added.GetCount() + m_out.updated.GetCount());
        // An entry that a downloaded contact took starts as a copy of an
        // empty one and is filled in place.
        CContactContainer empty;
        empty.source = m_source;
        for (const CSlot& slot : m_slots) {
            if (slot.kept) {
                cache.Add(*slot.kept);
                continue;
            }
            int index = 0;
            CContactContainer& entry = *cache.Add(empty, &index);
            entry.id = slot.id;
            const CIncoming& incoming = slot.incoming;
            CContact& given = *downloaded.GetAt(static_cast<int>(incoming.position));
            entry.contact = std::move(given);
            entry.contact.id = slot.id;
            if (incoming.looks) {
                // The contact's own stay with the download.
                std::swap(entry.contact.ringToneFilePath, given.ringToneFilePath);
                std::swap(entry.contact.imageFilePath, given.imageFilePath);
                entry.contact.ringToneFilePath = incoming.looks->ringToneFilePath;
                entry.contact.imageFilePath = incoming.looks->imageFilePath;
            }
            if (incoming.setKind)
                entry.contact.dataSource.Set(m_kind);
            m_out.taken.push_back({incoming.position, static_cast<unsigned>(index), incoming.looks != nullptr});
        }
    }

private:
    // The contact of an entry that a downloaded contact took, as Finish
    // makes it; only for a contact that the same download already changed.
    CContact Contact(const CSlot& slot) const
    {
        const CIncoming& incoming = slot.incoming;
        CContact contact = *incoming.given;
        contact.id = slot.id;
        if (incoming.looks) {
            contact.ringToneFilePath = incoming.looks->ringToneFilePath;
            contact.imageFilePath = incoming.looks->imageFilePath;
        }
        if (incoming.setKind)
            contact.dataSource.Set(m_kind);
        return contact;
    }
    // A new slot, by its index.
    int Place(const CSlot& slot)
    {
        m_slots.push_back(slot);
        return static_cast<int>(m_slots.size()) - 1;
    }
    // A new slot of the list by URI; the URI's first downloaded contact
    // finds it unless an earlier slot has that URI.
    void Link(int& slotOfUri, const CSlot& slot)
    {
        const int index = Place(slot);
        if (slotOfUri < 0)
            slotOfUri = index;
    }
    int FindById(int32_t id, size_t hash) const
    {
        if (m_source.IsEmpty() || id <= 0)
            return -1;
        return m_byId.Find(id, hash);
    }

    const Utils::CStringW& m_source;
    const EMergeKey m_key;
    const int32_t m_kind;
    CListMerge& m_out;
    std::vector<CSlot> m_slots;
    // By URI: for each downloaded contact, the position of the first with
    // its URI, and for that first one, the first slot with the URI (-1: none
    // yet). By id: the first slot of the list with an id.
    std::vector<int> m_firstWithUri;
    std::vector<int> m_slotOfUri;
    CFirstPositions<int32_t> m_byId;
};

} // namespace

CListMerge MergeContactList(const CContactCacheList& cache, const Utils::CStringW& source, EMergeKey key,
                            int32_t dataSource, Utils::CArray<CContact>& downloaded, int32_t nextId)
{
    CListMerge out;
    out.nextId = nextId;
    CMerger merger(source, key, dataSource, out);
    merger.Keep(cache, downloaded);
    for (unsigned d = 0; d < downloaded.GetCount(); ++d)
        merger.Merge(*downloaded.GetAt(static_cast<int>(d)), d);
    if (out.Changed())
        merger.Finish(downloaded);
    return out;
}

void GiveBack(CListMerge& merge, Utils::CArray<CContact>& downloaded)
{
    for (const CListMerge::CTaken& taken : merge.taken) {
        CContact& entry = merge.cache->GetAt(static_cast<int>(taken.entry))->contact;
        CContact& given = *downloaded.GetAt(static_cast<int>(taken.position));
        // The move left the id and the data source kind in the download.
        const int32_t id = given.id;
        const Utils::COptional<int32_t> kind = given.dataSource;
        if (taken.otherLooks) {
            std::swap(entry.ringToneFilePath, given.ringToneFilePath);
            std::swap(entry.imageFilePath, given.imageFilePath);
        }
        given = std::move(entry);
        given.id = id;
        given.dataSource = kind;
    }
    merge.taken.clear();
    merge.cache.reset();
}

} // namespace Contacts
