#pragma once
// The typed form of an item vector (see RStoreItem): the items are objects
// of class T (with the base VBase) living in the same arena.
#include "sip/core/Builder.h"
#include "sip/core/RStoreBase.h"
#include "sip/core/RStoreItem.h"
#include "sip/core/SipLog.h"

namespace com { namespace qelto { namespace sip {

template <class T>
class RStoreVector : public RStoreItem {
public:
    T* Allocate(RStoreBase& store, T* item) { return toItem(AllocateItem(store, toBase(item))); }
    // `size` zero-filled bytes (sizeof(T) when size is 0 or less) appended
    // as a new item, to be constructed in place by the caller.
    T* Allocate(RStoreBase& store, int32_t size) {
        return static_cast<T*>(AllocateBytes(store, size > 0 ? size : static_cast<int32_t>(sizeof(T))));
    }
    T* Item(int32_t i) const { return toItem(ItemAt(i)); }
    int makeFirst(const T* item) { return RStoreItem::makeFirst(toBase(item)); }

    // Each item's Build in order; 0 at the first failure.
    int Build(Builder& builder) const {
        for (int32_t i = 0; i < mCount; ++i) {
            if (!Item(i)->Build(builder))
                return 0;
        }
        return 1;
    }
    // The same with `separator` between items and `trailer` after the last.
    int Build(Builder& builder, const char* separator, const char* trailer) const {
        for (int32_t i = 0; i < mCount; ++i) {
            if (i > 0)
                builder.Append(separator);
            if (!Item(i)->Build(builder))
                return 0;
        }
        if (mCount > 0)
            builder.Append(trailer);
        return 1;
    }

    // Replaces every item by its copy in `store` (the item's CopyTo) in a
    // new pointer block there: 1, or 0 with a level-0 line.
    int CopyTo(RStoreBase* store) {
        if (store == nullptr) {
            logMessage(LOG_LEVEL_ERROR, "RStoreVector::CopyTo", "aStore is NULL");
            return 0;
        }
        if (mCount == 0)
            return 1;
        if (mMax <= 1) {
            T* copy = Item(0)->CopyTo(store);
            if (copy == nullptr) {
                logMessage(LOG_LEVEL_ERROR, "RStoreVector::CopyTo", "Failed to copy 1 item");
                return 0;
            }
            mItem = toBase(copy);
            return 1;
        }
        VBase** entries = reinterpret_cast<VBase**>(
            // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of pointers
            store->AllocateAligned(static_cast<int32_t>(sizeof(VBase*)) * mMax, true));
        if (entries == nullptr) {
            logMessage(LOG_LEVEL_ERROR, "RStoreVector::CopyTo", "Failed to copy items");
            return 0;
        }
        for (int32_t i = 0; i < mCount; ++i) {
            T* copy = Item(i)->CopyTo(store);
            if (copy == nullptr) {
                logMessage(LOG_LEVEL_ERROR, "RStoreVector::CopyTo", "Failed to copy items");
                return 0;
            }
            entries[i] = toBase(copy);
        }
        mItem = entries;
        return 1;
    }

private:
    static VBase* toBase(const T* item) { return const_cast<VBase*>(static_cast<const VBase*>(item)); }
    static T* toItem(VBase* item) { return static_cast<T*>(item); }
};

}}} // namespace com::qelto::sip
