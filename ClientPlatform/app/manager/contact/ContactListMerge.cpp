#include "manager/contact/ContactListMerge.h"

#include "manager/contact/ContactLog.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Contacts {

namespace {

std::wstring_view View(const Utils::CStringW& text)
{
    return {text.GetString(), static_cast<size_t>(text.GetLength())};
}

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

    // The cache without the entries of the list that the download no longer has.
    void Keep(const CContactCacheList& cache, const Utils::CArray<CContact>& downloaded)
    {
        std::unordered_set<std::wstring_view> uris;
        std::unordered_set<int32_t> ids;
        for (unsigned d = 0; d < downloaded.GetCount(); ++d) {
            const CContact& contact = *downloaded.GetAt(static_cast<int>(d));
            if (m_key == EMergeKey::Uri)
                uris.insert(View(contact.URI));
            else
                ids.insert(contact.id);
        }
        const int count = static_cast<int>(cache.GetCount());
        std::vector<bool> gone(static_cast<size_t>(count), false);
        for (int i = count - 1; i >= 0; --i) {
            const CContactContainer& entry = *cache.GetAt(i);
            if (entry.source != m_source)
                continue;
            if (m_key == EMergeKey::Uri ? uris.count(View(entry.contact.URI)) > 0 : ids.count(entry.contact.id) > 0)
                continue;
            LogDeleting(entry);
            if (m_key == EMergeKey::Uri)
                Utils::Log()->LogInfo(kContactLog, L"Deleting contact at Index : %d ", i);
            gone[static_cast<size_t>(i)] = true;
        }
        m_slots.reserve(static_cast<size_t>(count) + downloaded.GetCount());
        for (int i = 0; i < count; ++i) {
            const CContactContainer& entry = *cache.GetAt(i);
            if (gone[static_cast<size_t>(i)]) {
                m_out.removed.Add(entry.id);
                continue;
            }
            CSlot slot;
            slot.kept = &entry;
            slot.id = entry.id;
            Place(slot, entry.source == m_source, entry.contact.URI, entry.contact.id);
        }
    }

    void Merge(const CContact& given)
    {
        const int index = m_key == EMergeKey::Uri ? FindByUri(given.URI) : FindById(given.id);
        CIncoming incoming;
        incoming.given = &given;
        if (index < 0) {
            Utils::Log()->LogInfo(kContactLog, L"Adding contact: %ls.", given.URI.GetString());
            incoming.setKind = true;
            CSlot slot;
            slot.id = m_out.nextId++;
            slot.incoming = incoming;
            Place(slot, true, given.URI, slot.id);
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

    void Finish()
    {
        m_out.cache = std::make_shared<CContactCacheList>(static_cast<unsigned>(m_slots.size()));
        CContactCacheList& cache = *m_out.cache;
        for (const CSlot& slot : m_slots) {
            if (slot.kept) {
                cache.Add(*slot.kept);
                continue;
            }
            CContactContainer& entry = cache.GetAtGrow(static_cast<int>(cache.GetCount()));
            entry.id = slot.id;
            entry.source = m_source;
            Fill(slot, entry.contact);
        }
    }

private:
    // The contact of an entry that a downloaded contact took.
    void Fill(const CSlot& slot, CContact& contact) const
    {
        const CIncoming& incoming = slot.incoming;
        contact = *incoming.given;
        contact.id = slot.id;
        if (incoming.looks) {
            contact.ringToneFilePath = incoming.looks->ringToneFilePath;
            contact.imageFilePath = incoming.looks->imageFilePath;
        }
        if (incoming.setKind)
            contact.dataSource.Set(m_kind);
    }
    // Only for a contact that the same download already changed.
    CContact Contact(const CSlot& slot) const
    {
        CContact contact;
        Fill(slot, contact);
        return contact;
    }
    // A new slot; one of the list is found by its key unless an earlier
    // one has it.
    void Place(const CSlot& slot, bool ofList, const Utils::CStringW& uri, int32_t id)
    {
        const int index = static_cast<int>(m_slots.size());
        m_slots.push_back(slot);
        if (!ofList)
            return;
        if (m_key == EMergeKey::Uri)
            m_byUri.emplace(View(uri), index);
        else
            m_byId.emplace(id, index);
    }
    int FindByUri(const Utils::CStringW& uri) const
    {
        const auto found = m_byUri.find(View(uri));
        return found == m_byUri.end() ? -1 : found->second;
    }
    int FindById(int32_t id) const
    {
        if (m_source.IsEmpty() || id <= 0)
            return -1;
        const auto found = m_byId.find(id);
        return found == m_byId.end() ? -1 : found->second;
    }

    const Utils::CStringW& m_source;
    const EMergeKey m_key;
    const int32_t m_kind;
    CListMerge& m_out;
    std::vector<CSlot> m_slots;
    // The first slot of the list with a key (one map, by the key in use).
    std::unordered_map<std::wstring_view, int> m_byUri;
    std::unordered_map<int32_t, int> m_byId;
};

} // namespace

CListMerge MergeContactList(const CContactCacheList& cache, const Utils::CStringW& source, EMergeKey key,
                            int32_t dataSource, const Utils::CArray<CContact>& downloaded, int32_t nextId)
{
    CListMerge out;
    out.nextId = nextId;
    CMerger merger(source, key, dataSource, out);
    merger.Keep(cache, downloaded);
    for (unsigned d = 0; d < downloaded.GetCount(); ++d)
        merger.Merge(*downloaded.GetAt(static_cast<int>(d)));
    merger.Finish();
    return out;
}

} // namespace Contacts
