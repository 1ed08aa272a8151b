/*
 * Keeps names in bucket chains whose links are entry indices rather than pointers. Create lays out
 * the single block and Init threads the entries onto a free list; Add moves an entry from that
 * list into a chain and Remove puts it back. Find, Add and Remove all search through locate, which
 * relies on each chain being in ascending order of hash. Nothing here locks, so adding and
 * removing must not overlap with other use of the table.
 */
#include "sip/core/FastHashTable.h"

#include "sip/core/SipMemory.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace com { namespace qelto { namespace sip {

void FastMap::ChainTable(FastMap* entries, uint32_t count) {
    if (entries == nullptr || count == 0)
        return;
    // With count 4 the links become 1 to 2, 2 to 3 and 3 to 0; entry 0 stays out of the list.
    for (uint32_t i = 1; i + 1 < count; ++i)
        entries[i].setNext(static_cast<uint16_t>(i + 1));
    if (count > 1)
        entries[count - 1].setNext(0);
}

// The result is one less than a power of two, so that `hash & mask` picks a bucket: capacity 100
// gives mask 31, hence 32 buckets.
uint32_t FastHashTable::ComputeHeadSize(uint32_t capacity) {
    if (capacity <= 64)
        return 15;
    if (capacity <= 256)
        return 31;
    if (capacity <= 1024)
        return 63;
    if (capacity <= 4096)
        return 127;
    return 255;
}

size_t FastHashTable::headsOffset() {
    const size_t align = alignof(uint16_t);
    return (sizeof(FastHashTable) + align - 1) / align * align;
}

size_t FastHashTable::entriesOffset(uint32_t mask) {
    const size_t end = headsOffset() + sizeof(uint16_t) * (static_cast<size_t>(mask) + 1);
    const size_t align = alignof(FastMap);
    // Rounds up to the alignment of FastMap: an end of 74 with alignment 8 gives 81 / 8 * 8 = 80.
    return (end + align - 1) / align * align;
}

uint16_t* FastHashTable::heads() const {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(const_cast<FastHashTable*>(this)) + headsOffset());
}

FastMap* FastHashTable::entries() const { return mEntries; }

FastHashTable* FastHashTable::Create(uint32_t capacity) {
    // The highest index, capacity - 1, has to fit a 16-bit link, hence the upper limit of 65536.
    if (capacity == 0 || capacity > kMaxCapacity)
        return nullptr;
    const uint32_t mask = ComputeHeadSize(capacity);
    const size_t size = entriesOffset(mask) + sizeof(FastMap) * capacity;
    void* block = SipAlloc(size);
    if (block == nullptr)
        return nullptr;
    // This is what empties the buckets: Init sets up the entries but never writes the heads, and a
    // head of 0 means an empty chain.
    memset(block, 0, size);
    FastHashTable* table = new (block) FastHashTable();
    table->Init(capacity, mask);
    return table;
}

FastHashTable* FastHashTable::Create(uint32_t capacity, const char* const* names, int32_t count) {
    FastHashTable* table = Create(capacity);
    if (table == nullptr)
        return nullptr;
    // Names that Add refuses are skipped without failing the creation. To hold `count` distinct
    // names the capacity must be at least count + 1. The last test keeps the position within the
    // 16-bit value.
    for (int32_t i = 0; names != nullptr && i < count && i <= UINT16_MAX; ++i)
        table->Add(names[i], static_cast<uint16_t>(i));
    return table;
}

FastHashTable* FastHashTable::Create(uint32_t capacity, const HeaderName* rows, int32_t count) {
    FastHashTable* table = Create(capacity);
    if (table == nullptr)
        return nullptr;
    for (int32_t i = 0; rows != nullptr && i < count; ++i) {
        const uint16_t type = static_cast<uint16_t>(rows[i].type);
        // The name goes in before the compact form, and earlier rows before later ones, so the
        // first use of a text decides its type.
        if (rows[i].name != nullptr && rows[i].name[0] != '\0' && table->Find(rows[i].name) == 0)
            table->Add(rows[i].name, type);
        if (rows[i].compact != nullptr && rows[i].compact[0] != '\0' && table->Find(rows[i].compact) == 0)
            table->Add(rows[i].compact, type);
    }
    return table;
}

void FastHashTable::Destroy(FastHashTable* table) {
    if (table == nullptr)
        return;
    // The table was built by placement new, so its destructor is called by hand; the heads and
    // entries go with the one block.
    table->~FastHashTable();
    SipFree(table);
}

void FastHashTable::Init(uint32_t capacity, uint32_t mask) {
    mMask = mask;
    mCapacity = capacity;
    mCount = 0;
    mEntries = reinterpret_cast<FastMap*>(reinterpret_cast<char*>(this) + entriesOffset(mask));
    for (uint32_t i = 0; i < capacity; ++i)
        new (&mEntries[i]) FastMap();
    // Has to come after the entries are constructed, because construction sets every link to 0.
    FastMap::ChainTable(mEntries, capacity);
    mFreeHead = capacity > 1 ? 1 : 0;
}

uint16_t FastHashTable::locate(const FastHash& name, uint16_t* previous) const {
    uint16_t before = 0;
    uint16_t index = heads()[name.getHash() & mMask];
    // With hashes 16 and 48 in a chain, a search for 32 passes 16 and stops at 48 without
    // comparing any text.
    while (index != 0 && entries()[index].getHash() < name.getHash()) {
        before = index;
        index = entries()[index].getNext();
    }
    // Names with the same hash stand together: any of them may be the one.
    while (index != 0 && entries()[index].getHash() == name.getHash()) {
        if (entries()[index].isEqual(name)) {
            // Written only on success, so the caller's variable keeps its value when the name is
            // absent.
            if (previous != nullptr)
                *previous = before;
            return index;
        }
        before = index;
        index = entries()[index].getNext();
    }
    return 0;
}

int FastHashTable::Add(const char* name, uint16_t value) {
    if (name == nullptr || name[0] == '\0' || mFreeHead == 0)
        return 0;
    FastHash hash(name);
    if (locate(hash, nullptr) != 0)
        return 0;
    const uint16_t index = mFreeHead;
    FastMap& entry = entries()[index];
    // The free list's next entry must be taken before setNext below overwrites the link.
    mFreeHead = entry.getNext();
    entry.setName(name);
    entry.setId(value);
    // Before the first entry whose hash is not smaller: the chain stays in
    // ascending order, and a later name of an equal hash stands first.
    uint16_t* link = &heads()[hash.getHash() & mMask];
    // `link` is the address of the link to change, either the bucket head or an entry's mNext, so
    // inserting at the front needs no separate case.
    while (*link != 0 && entries()[*link].getHash() < hash.getHash())
        link = &entries()[*link].nextLink();
    entry.setNext(*link);
    *link = index;
    ++mCount;
    return 1;
}

uint16_t FastHashTable::Find(const FastHash& name) const {
    const uint16_t index = locate(name, nullptr);
    // A name stored with the value 0 gives the same answer as an absent one.
    return index == 0 ? 0 : entries()[index].getId();
}

uint16_t FastHashTable::Find(const char* name) const {
    FastHashBuffer buffer;
    // A name of more than 53 characters does not fit the buffer and answers 0; the overload taking
    // a FastHash has no such limit.
    if (name == nullptr || !buffer.setText(name))
        return 0;
    return Find(buffer);
}

uint16_t FastHashTable::FindNoCase(const char* name) const {
    FastHashBuffer buffer;
    if (name == nullptr || !buffer.setTextNoCase(name))
        return 0;
    return Find(buffer);
}

uint16_t FastHashTable::Remove(const char* name) {
    FastHashBuffer buffer;
    if (name == nullptr || !buffer.setText(name))
        return 0;
    uint16_t previous = 0;
    const uint16_t index = locate(buffer, &previous);
    if (index == 0)
        return 0;
    FastMap& entry = entries()[index];
    // Entry 0 is never in a chain, so a previous of 0 means the head. The bucket comes from the
    // entry's hash, so this must run before clearName resets it.
    if (previous == 0)
        heads()[entry.getHash() & mMask] = entry.getNext();
    else
        entries()[previous].setNext(entry.getNext());
    const uint16_t value = entry.getId();
    entry.clearName();
    entry.setId(0);
    // The entry goes to the front of the free list, and the next Add reuses it.
    entry.setNext(mFreeHead);
    mFreeHead = index;
    --mCount;
    return value;
}

int FastHashTable::Dump(char* buffer, int32_t length, uint32_t index) const {
    if (index >= mCount || buffer == nullptr || length <= 0)
        return 0;
    uint32_t seen = 0;
    for (uint32_t i = 1; i < mCapacity; ++i) {
        const FastMap& entry = entries()[i];
        // A null text marks a free entry. With entries 1 and 3 in use and 2 free, index 1 gives
        // entry 3.
        if (entry.getText() == nullptr)
            continue;
        if (seen++ == index) {
            snprintf(buffer, static_cast<size_t>(length), "%u,%u,%s", i, entry.getId(), entry.getText());
            return 1;
        }
    }
    return 0;
}

}}} // namespace com::qelto::sip
