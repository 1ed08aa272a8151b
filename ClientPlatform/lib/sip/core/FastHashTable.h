#pragma once
// A fixed-size open hash table from names to 16-bit values, in one SipAlloc
// block: the table, its bucket heads and its entries, linked by 16-bit
// indices. Entry 0 is reserved, so a link of 0 means none and a lookup of 0
// means not found; a table holds at most capacity - 1 names. Names are
// referenced, not copied: they must outlive the table. Once filled, a table
// may be read from several threads at once.
#include "sip/core/FastHash.h"

#include <cstddef>
#include <cstdint>

namespace com { namespace qelto { namespace sip {

// One row of the header-name registry: the name in lower case, its compact
// form (null when there is none) and the header type.
struct HeaderName {
    const char* name;
    const char* compact;
    int32_t type;
};

class FastMap : public FastHash {
public:
    uint16_t getId() const { return mId; }
    void setId(uint16_t id) { mId = id; }
    uint16_t getNext() const { return mNext; }
    void setNext(uint16_t next) { mNext = next; }
    uint16_t& nextLink() { return mNext; }
    void setName(const char* name) {
        setHash(name);
    }
    void clearName() {
        mText = nullptr;
        mHash = 0;
    }

    // Links entries 1 to count - 1 into a free list ended by 0.
    static void ChainTable(FastMap* entries, uint32_t count);

private:
    uint16_t mId = 0;
    uint16_t mNext = 0;
};

class FastHashTable {
public:
    static constexpr uint32_t kMaxCapacity = 65536;

    // Null for a capacity of 0 or above kMaxCapacity, or without memory.
    static FastHashTable* Create(uint32_t capacity);
    // Filled with names[i] -> i (position 0 being the reserved "unknown").
    static FastHashTable* Create(uint32_t capacity, const char* const* names, int32_t count);
    // Filled with every row's name and compact form -> its type; empty texts
    // are skipped and a name already present keeps its first value.
    static FastHashTable* Create(uint32_t capacity, const HeaderName* rows, int32_t count);
    static void Destroy(FastHashTable* table);
    // The bucket mask for a capacity: 15, 31, 63, 127 or 255.
    static uint32_t ComputeHeadSize(uint32_t capacity);

    // 1 when added; 0 for a null or empty name, a full table or a name that
    // is already there.
    int Add(const char* name, uint16_t value);
    // The value of the name, 0 when absent.
    uint16_t Find(const FastHash& name) const;
    uint16_t Find(const char* name) const;
    // Matches only names that were added in lower case.
    uint16_t FindNoCase(const char* name) const;
    // Takes the name out and answers its value, 0 when absent.
    uint16_t Remove(const char* name);
    // "entry,value,name" of the index-th name in use, cut to fit `length`
    // bytes with its zero; 0 when index is not below the used count.
    int Dump(char* buffer, int32_t length, uint32_t index) const;

    uint32_t getCapacity() const { return mCapacity; }
    uint32_t getCount() const { return mCount; }

private:
    FastHashTable() = default;
    void Init(uint32_t capacity, uint32_t mask);
    // The entry holding `name`, or 0; `previous` gets the entry before it in
    // its bucket chain (0 at the head).
    uint16_t locate(const FastHash& name, uint16_t* previous) const;
    uint16_t* heads() const;
    FastMap* entries() const;
    static size_t headsOffset();
    static size_t entriesOffset(uint32_t mask);

    uint32_t mMask = 0;
    uint32_t mCapacity = 0;
    uint32_t mCount = 0;
    FastMap* mEntries = nullptr;
    uint16_t mFreeHead = 0;
};

}}} // namespace com::qelto::sip
