/*
 * Holds a pointer and a length for bytes that live elsewhere, and compares or copies them. Nothing
 * here frees memory, so the storage must outlive the block.
 */
#include "sip/core/RMem.h"

#include "sip/core/RStoreBase.h"
#include "sip/core/WireForm.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

void RMem::setStorage(char* place, int32_t length, const char* source) {
    mData = place;
    mLength = length < 0 ? 0 : length;
    if (place != nullptr && source != nullptr && mLength > 0)
        memcpy(place, source, static_cast<size_t>(mLength));
}

int RMem::equals(const char* p) const {
    if (isNull() || p == nullptr)
        return 0;
    // Reads the whole stored length from p without looking for a terminator, so p must have that
    // many readable bytes.
    return memcmp(mData, p, static_cast<size_t>(mLength)) == 0 ? 1 : 0;
}

char* RMem::Copy(RStoreBase& store) const {
    if (isNull())
        return nullptr;
    char* copy = store.Allocate(mLength);
    if (copy != nullptr)
        memcpy(copy, mData, static_cast<size_t>(mLength));
    return copy;
}

void RMem::ToWire() { PointerToWire(mData); }

void RMem::FromWire() { PointerFromWire(mData); }

}}} // namespace com::qelto::sip
