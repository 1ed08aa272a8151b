#pragma once
// The byte form of objects in an arena: each pointer field that holds an
// address becomes the signed distance from the field itself to that address,
// and back. A null pointer stays null. Because the distances are relative to
// the fields that hold them, a block in byte form can be copied to another
// address and brought back there.
#include <cstdint>

namespace com { namespace qelto { namespace sip {

template <class T>
inline void PointerToWire(T*& field) {
    if (field != nullptr) {
        const uintptr_t target = reinterpret_cast<uintptr_t>(field);
        const uintptr_t here = reinterpret_cast<uintptr_t>(&field);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the byte form keeps distances in pointer fields
        field = reinterpret_cast<T*>(target - here);
    }
}

template <class T>
inline void PointerFromWire(T*& field) {
    if (field != nullptr) {
        const uintptr_t offset = reinterpret_cast<uintptr_t>(field);
        const uintptr_t here = reinterpret_cast<uintptr_t>(&field);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the byte form keeps distances in pointer fields
        field = reinterpret_cast<T*>(offset + here);
    }
}

}}} // namespace com::qelto::sip
