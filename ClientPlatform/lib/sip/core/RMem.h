#pragma once
// A counted block of bytes in an arena.
#include <cstdint>

namespace com { namespace qelto { namespace sip {

class RStoreBase;

class RMem {
public:
    // Points the block at `place` with `length`, copying `length` bytes from
    // `source` when both are given.
    void setStorage(char* place, int32_t length, const char* source = nullptr);
    // The block's bytes equal those at p; 0 when either is missing or empty.
    int equals(const char* p) const;
    // A copy of the bytes in `store`; null for an empty block.
    char* Copy(RStoreBase& store) const;
    bool isNull() const { return mData == nullptr || mLength == 0; }
    void Clear() {
        mData = nullptr;
        mLength = 0;
    }
    char* getData() const { return mData; }
    int32_t getLength() const { return mLength; }

    void ToWire();
    void FromWire();

private:
    char* mData = nullptr;
    int32_t mLength = 0;
};

}}} // namespace com::qelto::sip
