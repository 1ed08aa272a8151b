#pragma once
// An arena of bytes: a Builder used through allocation. Texts and objects
// taken from it are never released one by one; the arena releases them all
// at once.
#include "sip/core/Builder.h"
#include "sip/core/SubStr.h"

namespace com { namespace qelto { namespace sip {

class RStoreBase : public Builder {
public:
    // No memory until the first allocation, which takes a segment of at
    // least `length` bytes.
    explicit RStoreBase(int32_t length, uint8_t step = 0);

    // One SipAlloc block: the arena followed by a text area of `length`
    // bytes, its first segment. Release it with Free().
    static RStoreBase* Create(int32_t length, uint8_t step = 0);
    // A new arena (from Create) holding a copy of all used bytes of all
    // segments, in order.
    RStoreBase* Clone() const;
    // Releases the chain and, for an arena from Create or Clone, its block.
    void Free();

    using Builder::AllocateString;
    // A zero-terminated copy of `text`; `text` itself when it already lies
    // in the arena; null for null.
    char* AllocateString(const char* text);
    char* AllocateString(const SubStr& text);

    // One character, or one zero byte: 1, or 0 when out of space.
    int AllocateChar(char c);
    int AllocateEnd();
    // Where the next byte will go, or null when the segment is full.
    char* AllocateStart();

    // Bytes from the object's start to the end of the used part of its
    // first segment.
    int32_t getSizeof() const;

protected:
    bool inBlock() const;
};

}}} // namespace com::qelto::sip
