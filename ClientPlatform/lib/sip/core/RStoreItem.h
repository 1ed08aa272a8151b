#pragma once
// An item vector of an arena: one slot holding a pointer, a 16-bit count and
// a 16-bit maximum. While the maximum is 1 the pointer is the single item;
// from the second item on it points at a block of item pointers in the
// arena, which grows by the arena's growth step (3 when it is 0), or by half
// its size once that is more. Items are
// objects with the base VBase, living in the same arena. A new or cleared
// vector has all members zero (its maximum counts as 1), so that zeroed
// memory is a table of empty vectors.
#include "sip/core/VBase.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;
class RStoreBase;

class RStoreItem {
public:
    // Appends `item`; answers it, or null (null item, arena exhausted).
    VBase* AllocateItem(RStoreBase& store, VBase* item);
    // Makes `item` the single item of an empty vector: false (nothing done)
    // when the vector is not empty.
    bool takeFirst(VBase* item) {
        if (mCount != 0)
            return false;
        mItem = item;
        mCount = 1;
        mMax = 1;
        return true;
    }
    // Appends `size` zero-filled bytes of the arena as a new item.
    void* AllocateBytes(RStoreBase& store, int32_t size);

    VBase* ItemAt(int32_t i) const {
        if (i < 0 || i >= mCount)
            return nullptr;
        return mMax <= 1 ? static_cast<VBase*>(mItem) : block()[i];
    }
    int16_t getCount() const { return mCount; }
    int16_t getMax() const { return mMax == 0 ? 1 : mMax; }

    // i < 0 clears the vector; 0 when i is not below the count, else 1.
    int Remove(int32_t i);
    void Clear();
    // Moves `item` to position 0 keeping the order of the others: 1, or 0
    // when it is not in the vector.
    int makeFirst(const VBase* item);
    // 0 for an empty vector, else 1.
    int reverseOrder();

    // Byte form: ToWire converts every item, then the block entries, then
    // the slot's pointer; FromWire does the reverse in the reverse order.
    void ToWire();
    void FromWire();

protected:
    VBase** block() const { return static_cast<VBase**>(mItem); }

    void* mItem = nullptr;
    int16_t mCount = 0;
    int16_t mMax = 0; // 0 or 1 while the pointer is the single item
};

}}} // namespace com::qelto::sip
