#pragma once
// A contiguous array of elements inside an arena, with a 16-bit count and a
// 16-bit maximum.
#include "sip/core/RStoreBase.h"
#include "sip/core/WireForm.h"

#include <cstdint>
#include <cstring>

namespace com { namespace qelto { namespace sip {

template <class T>
class RArray {
public:
    // The next element, or null when full.
    T* Alloc() {
        if (mArray == nullptr || mCount >= mMax)
            return nullptr;
        return &mArray[mCount++];
    }
    // A zeroed array of count + extra elements in `store` holding the
    // current ones: 1, or 0 when the store is exhausted.
    int Grow(int32_t extra, RStoreBase& store) {
        const int32_t size = mCount + (extra < 0 ? 0 : extra);
        if (size > INT16_MAX)
            return 0;
        // NOLINTNEXTLINE(bugprone-sizeof-expression): a list of pointers holds pointers
        T* array = reinterpret_cast<T*>(store.AllocateAligned(static_cast<int32_t>(sizeof(T)) * size, true));
        if (array == nullptr)
            return 0;
        if (mArray != nullptr && mCount > 0)
            // NOLINTNEXTLINE(bugprone-sizeof-expression): a list of pointers holds pointers
            memcpy(static_cast<void*>(array), static_cast<const void*>(mArray), sizeof(T) * static_cast<size_t>(mCount));
        mArray = array;
        mMax = static_cast<int16_t>(size);
        return 1;
    }
    bool isFull() const { return mCount >= mMax; }
    int16_t Count() const { return mCount; }
    int16_t getMaxCount() const { return mMax; }
    // Before the array exists: the size of the first one. Afterwards the
    // maximum can only come down (not below the count), never beyond the
    // array that is there.
    void setMaxCount(int16_t max) {
        if (max < mCount || (mArray != nullptr && max > mMax))
            return;
        mMax = max;
    }
    void Reset() {
        mArray = nullptr;
        mCount = 0;
    }
    T& operator[](int32_t i) { return mArray[i]; }
    const T& operator[](int32_t i) const { return mArray[i]; }
    T* getArray() const { return mArray; }

    void ToWire() { PointerToWire(mArray); }
    void FromWire() { PointerFromWire(mArray); }

private:
    T* mArray = nullptr;
    int16_t mCount = 0;
    int16_t mMax = 0;
};

}}} // namespace com::qelto::sip
