#pragma once
// How the message places a new header of a class in its arena and files it
// in the slot of its type; used by the generated create functions and the
// extension header's.
#include "sip/msg/Message.h"

#include <new>

namespace com { namespace qelto { namespace sip {

template <class T>
T* _Message::create(Header::Type type) {
    // Not zeroed first: every member of a header class has its initializer,
    // so the constructor alone sets the header's bytes.
    void* place = AllocateAligned(static_cast<int32_t>(sizeof(T)), false);
    if (place == nullptr)
        return nullptr;
    T* header = ::new (place) T(this);
    if (AllocateItem(type, static_cast<VBase*>(static_cast<Header*>(header))) == nullptr)
        return nullptr;
    return header;
}

template <class T>
T* _Message::firstOrCreate(Header::Type type) {
    Header* existing = getHeader(type, 0);
    return existing != nullptr ? static_cast<T*>(existing) : create<T>(type);
}

}}} // namespace com::qelto::sip
