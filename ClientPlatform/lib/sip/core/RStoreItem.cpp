/*
 * Keeps an ordered list of item pointers in one small slot, taking memory from the arena passed in
 * and never giving it back. The first item sits in the slot itself; a second one moves the list
 * into a pointer block, and mMax tells every method which of the two forms to read. The wire
 * conversions follow the same split.
 */
#include "sip/core/RStoreItem.h"

#include "sip/core/RStoreBase.h"
#include "sip/core/SipLog.h"
#include "sip/core/WireForm.h"

#include <algorithm>
#include <cstring>

namespace com { namespace qelto { namespace sip {

VBase* RStoreItem::AllocateItem(RStoreBase& store, VBase* item) {
    if (item == nullptr)
        return nullptr;
    if (takeFirst(item))
        return item;
    if (mCount < mMax) {
        block()[mCount++] = item;
        return item;
    }
    // By the arena's step, and by half the size once that is more, so that
    // a slot filled with thousands of items (a hostile list header) costs
    // linear, not quadratic, time and arena.
    const int32_t step = std::max<int32_t>(store.getInstMax() == 0 ? 3 : store.getInstMax(), mMax / 2);
    // With a step of 0 the maximum runs 1, 4, 7, 10, 15, 22. The cap keeps it inside the 16-bit
    // field, and a vector already at the cap refuses the item.
    const int32_t newMax = std::min<int32_t>(mMax + step, INT16_MAX);
    if (newMax <= mMax) {
        logMessage(LOG_LEVEL_ERROR, "Out of memory for RStoreVector", "Allocation failed");
        return nullptr;
    }
    VBase** entries = reinterpret_cast<VBase**>(
        // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of pointers
        store.AllocateAligned(static_cast<int32_t>(sizeof(VBase*)) * newMax, true));
    if (entries == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "Out of memory for RStoreVector", "Allocation failed");
        return nullptr;
    }
    // In the single form mItem is the item itself, not an array, so it is stored as an entry and
    // not copied from.
    if (mMax <= 1)
        entries[0] = static_cast<VBase*>(mItem);
    else
        // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of pointers
        memcpy(entries, mItem, sizeof(VBase*) * static_cast<size_t>(mCount));
    entries[mCount++] = item;
    mItem = entries;
    mMax = static_cast<int16_t>(newMax);
    return item;
}

void* RStoreItem::AllocateBytes(RStoreBase& store, int32_t size) {
    void* bytes = store.AllocateAligned(size, true);
    if (bytes == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "Out of memory for RStoreVector", "Allocation failed");
        return nullptr;
    }
    // The bytes are only zeroed, with no constructor run, so the caller must construct the object
    // before a virtual call such as ToWire reaches it.
    return AllocateItem(store, static_cast<VBase*>(bytes)) == nullptr ? nullptr : bytes;
}

int RStoreItem::Remove(int32_t i) {
    if (i < 0) {
        Clear();
        return 1;
    }
    if (i >= mCount)
        return 0;
    if (mMax <= 1) {
        Clear();
        return 1;
    }
    VBase** entries = block();
    // Closes the gap and keeps the order: removing 1 from A, B, C leaves A, C. The maximum stays,
    // so even one remaining item is still read through the block.
    std::copy(entries + i + 1, entries + mCount, entries + i);
    entries[--mCount] = nullptr;
    return 1;
}

void RStoreItem::Clear() {
    mItem = nullptr;
    mCount = 0;
    mMax = 0;
}

int RStoreItem::makeFirst(const VBase* item) {
    if (mCount == 0)
        return 0;
    if (mMax <= 1)
        return mItem == item ? 1 : 0;
    VBase** entries = block();
    for (int32_t i = 0; i < mCount; ++i) {
        if (entries[i] == item) {
            // Only the entries up to the found one shift: making C first in A, B, C, D gives C, A,
            // B, D.
            std::rotate(entries, entries + i, entries + i + 1);
            return 1;
        }
    }
    return 0;
}

int RStoreItem::reverseOrder() {
    if (mCount == 0)
        return 0;
    if (mMax > 1)
        std::reverse(block(), block() + mCount);
    return 1;
}

void RStoreItem::ToWire() {
    if (mCount == 0)
        return;
    if (mMax <= 1) {
        static_cast<VBase*>(mItem)->ToWire();
    } else {
        VBase** entries = block();
        // Items go first, while the entries are still real pointers that can be called through; a
        // converted entry can't be followed.
        for (int32_t i = 0; i < mCount; ++i)
            entries[i]->ToWire();
        for (int32_t i = 0; i < mCount; ++i)
            PointerToWire(entries[i]);
    }
    PointerToWire(mItem);
}

void RStoreItem::FromWire() {
    if (mCount == 0)
        return;
    // The slot's pointer must be real again before the block or the single item behind it can be
    // reached.
    PointerFromWire(mItem);
    if (mMax <= 1) {
        static_cast<VBase*>(mItem)->FromWire();
        return;
    }
    VBase** entries = block();
    for (int32_t i = 0; i < mCount; ++i)
        PointerFromWire(entries[i]);
    for (int32_t i = 0; i < mCount; ++i)
        entries[i]->FromWire();
}

}}} // namespace com::qelto::sip
