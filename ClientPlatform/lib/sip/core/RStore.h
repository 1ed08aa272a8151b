#pragma once
// The arena of a message: one SipAlloc block holding the object, its table of
// item vectors (for a message, one per header type) and a text area that is
// the first segment of the store; further segments are chained when the text
// area is full. The block lives while references remain: the last Free
// destroys the object and releases everything.
#include "sip/core/RStoreBase.h"
#include "sip/core/RStoreItem.h"
#include "sip/core/RefCount.h"
#include "sip/core/VBase.h"

#include <cstddef>

namespace com { namespace qelto { namespace sip {

class RStore : public RStoreBase, public VBase {
public:
    // A block of `objectSize` bytes (the object of the derived class), the
    // zeroed table of `vectorCount` slots and a text area of `textLength`
    // bytes. Construct with the same three values.
    static void* operator new(size_t objectSize, int32_t textLength, int32_t vectorCount) noexcept;
    static void operator delete(void* block, int32_t textLength, int32_t vectorCount) noexcept;
    static void operator delete(void* block) noexcept;

    // `objectSize` is sizeof the most derived class, so that the table and
    // the text area are found behind it.
    RStore(int32_t vectorCount, int32_t textLength, uint8_t step, size_t objectSize = sizeof(RStore));
    ~RStore() override;

    static RStore* Create(int32_t textLength, int32_t vectorCount, uint8_t step = 0);

    // Zero-filled `size` bytes (a default size when 0 or less) appended as
    // the last item of vector `index`; null for an index outside the table
    // or an exhausted arena.
    void* AllocateItem(int32_t index, int32_t size);
    void* AllocateItem(int32_t index, int32_t size, const void* source);
    // Appends an existing item of the arena to vector `index`. The first
    // item of a vector is filed inline.
    VBase* AllocateItem(int32_t index, VBase* item) {
        RStoreItem* vector = Vector(index);
        if (vector == nullptr || item == nullptr || !vector->takeFirst(item))
            return appendItem(vector, index, item);
        if (mVectorsInUse < index + 1)
            mVectorsInUse = index + 1;
        return item;
    }
    VBase* Item(int32_t index, int32_t position) const;
    // One item, or all of them for a negative position; 0 for an index
    // outside the table.
    int RemoveItem(int32_t index, int32_t position);
    RStoreItem* Vector(int32_t index) const {
        return index < 0 || index >= mVectorCount ? nullptr : &mVectors[index];
    }

    // Forgets all items and texts, keeps the memory.
    void Clear();
    void AddRef() { mRefCount.Inc(); }
    int32_t getRefCount() { return mRefCount.getRefCount(); }
    // Drops one reference; the last one destroys the arena.
    void Free();

    // An independent arena with the same shape and a byte copy of this one's
    // table and text area, made through the byte form. Only an arena that
    // still fits its block can be copied this way: null otherwise. The copy
    // is a plain RStore laid out as this arena (table and text area at the
    // same offsets), so that the items' store pointers name the copy.
    RStore* Clone();

    int32_t getVectorCount() const { return mVectorCount; }
    int32_t getVectorsInUse() const { return mVectorsInUse; }
    int32_t getTextLength() const { return mTextLength; }

    void ToWire() override;
    void FromWire() override;

    static constexpr int32_t kDefaultItemSize = static_cast<int32_t>(3 * sizeof(void*));

private:
    // AllocateItem beyond the first item of a vector.
    VBase* appendItem(RStoreItem* vector, int32_t index, VBase* item);

    RefCount mRefCount;
    int32_t mVectorCount;
    int32_t mVectorsInUse = 0;
    int32_t mTextLength;
    RStoreItem* mVectors;
};

}}} // namespace com::qelto::sip
