#pragma once
// The root of every polymorphic object that can live in an arena. Its byte
// form keeps the object's virtual-table word as it is: objects are only ever
// copied within the process, so the word stays valid at the new address.
#include <cstddef>
#include <cstdint>

namespace com { namespace qelto { namespace sip {

class VBase {
public:
    virtual int32_t ClassId() const { return 0; }
    // Turns the object's offsets back into pointers.
    virtual void FromWire() {}
    // Turns the object's pointers into offsets from their fields.
    virtual void ToWire() {}
    virtual ~VBase() = default;

protected:
    VBase() = default;
    VBase(const VBase&) = default;
    VBase& operator=(const VBase&) = default;
};

// Base of objects constructed in place inside an arena: they are never
// released one by one.
class RStoreData {
public:
    static void* operator new(size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}
    static void operator delete(void*) noexcept {}
};

}}} // namespace com::qelto::sip
