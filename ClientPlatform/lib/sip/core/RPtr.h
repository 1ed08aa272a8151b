#pragma once
// A pointer member that can be in byte form: a value between -0xFFFFF and
// 0xFFFFF is an offset from the member itself.
#include "sip/core/WireForm.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

template <class T>
class RPtr {
public:
    RPtr() = default;
    RPtr(T* p) : mPtr(p) {}
    RPtr(const RPtr&) = delete;  // an offset means nothing at another address
    RPtr& operator=(T* p) {
        mPtr = p;
        return *this;
    }

    bool IsWireMode() const {
        const intptr_t value = reinterpret_cast<intptr_t>(mPtr);
        return value >= -kMaxOffset && value <= kMaxOffset;
    }
    // The stored value minus the member's own address.
    intptr_t Offset() const { return reinterpret_cast<intptr_t>(mPtr) - reinterpret_cast<intptr_t>(this); }
    // Points at the member's own address plus n.
    void Offset(intptr_t n) { mPtr = reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + n); }
    bool isNull() const { return mPtr == nullptr; }
    RPtr& operator+=(intptr_t n) {
        mPtr += n;
        return *this;
    }
    bool operator==(const T* p) const { return mPtr == p; }
    bool operator!=(const T* p) const { return mPtr != p; }
    operator T*() const { return mPtr; }
    T* operator->() const { return mPtr; }

    void ToWire() { PointerToWire(mPtr); }
    void FromWire() { PointerFromWire(mPtr); }

    static constexpr intptr_t kMaxOffset = 0xFFFFF;

private:
    T* mPtr = nullptr;
};

}}} // namespace com::qelto::sip
