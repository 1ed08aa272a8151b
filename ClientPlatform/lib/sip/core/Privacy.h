#pragma once
// The privacy values of a Privacy header as a set of bits.
#include "sip/core/String8.h"
#include "sip/core/SubStr.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;

class Privacy {
public:
    enum Type : uint32_t { NONE = 0, SESSION = 1, USER = 2, HEADER = 4, CRITICAL = 8, ID = 16, UNKNOWN = 32 };

    Privacy() = default;
    explicit Privacy(const char* name) { *this = name; }
    explicit Privacy(const SubStr& name) { *this = name; }
    // The bit of that one name: NONE for "none", UNKNOWN for a name not in
    // the table.
    Privacy& operator=(const char* name);
    Privacy& operator=(const SubStr& name);
    // Adds the bits.
    Privacy& operator=(Type bits) {
        mBits |= bits;
        return *this;
    }

    // The two share a bit, or both are empty.
    bool operator==(const Privacy& other) const {
        return (mBits & other.mBits) != 0 || (mBits == 0 && other.mBits == 0);
    }
    // Every bit of `bits` is set.
    bool operator==(Type bits) const { return (mBits & bits) == bits; }

    void clear() { mBits = 0; }
    uint32_t getBits() const { return mBits; }
    // The name of the lowest set bit, "none" when empty.
    const char* getName() const;
    operator string8() const { return string8(getName()); }
    // The name of that bit when it is set, else null.
    const char* toString(Type bit) const;
    // "none", or the names of the set bits in bit order joined by
    // `separator`.
    int Build(Builder& builder, char separator) const;

private:
    uint32_t mBits = 0;
};

}}} // namespace com::qelto::sip
