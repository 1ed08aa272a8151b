/*
 * Turns a Builder's chain of segments into an arena, either empty until first use or made as one
 * allocation whose tail is the first segment. The address of the buffer tells the two kinds apart,
 * and Free relies on that to decide whether the object's own block goes too. The string and
 * character calls append through the Builder, so they share its segments and used length.
 */
#include "sip/core/RStoreBase.h"

#include "sip/core/SipLog.h"
#include "sip/core/SipMemory.h"

#include <cstring>
#include <new>

namespace com { namespace qelto { namespace sip {

RStoreBase::RStoreBase(int32_t length, uint8_t step) {
    mMaxLength = length < 0 ? 0 : length;
    mInstMax = step;
}

RStoreBase* RStoreBase::Create(int32_t length, uint8_t step) {
    if (length < 0)
        length = 0;
    void* block = SipAlloc(sizeof(RStoreBase) + static_cast<size_t>(length));
    if (block == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "RStoreBase::Create", "Allocation failed");
        return nullptr;
    }
    // Starts with a length of 0 because the buffer is set by hand: store + 1 is the first byte
    // behind the object.
    RStoreBase* store = new (block) RStoreBase(0, step);
    store->mBuffer = reinterpret_cast<char*>(store + 1);
    store->mMaxLength = length;
    return store;
}

bool RStoreBase::inBlock() const { return mBuffer == reinterpret_cast<const char*>(this + 1) && !mOwnsBuffer; }

RStoreBase* RStoreBase::Clone() const {
    // The loop below writes straight into the new buffer without a capacity check, so this size
    // must cover the used bytes of every segment.
    RStoreBase* copy = Create(getTotalLength(), mInstMax);
    if (copy == nullptr)
        return nullptr;
    for (const Builder* segment = this; segment != nullptr; segment = segment->getNextBuilder()) {
        const int32_t used = segment->getSegmentLength();
        const char* bytes = segment->getSegmentBuffer();
        if (used > 0) {
            memcpy(copy->mBuffer + copy->mLength, bytes, static_cast<size_t>(used));
            copy->mLength += used;
        }
    }
    return copy;
}

void RStoreBase::Free() {
    // Tested before the segments are released, since the answer depends on the buffer members.
    const bool block = inBlock();
    Builder::Free();
    if (block) {
        // The object was built by placement new in SipAlloc memory, so it is destroyed by hand and
        // must not be touched after Free.
        this->~RStoreBase();
        SipFree(this);
    }
}

char* RStoreBase::AllocateString(const char* text) {
    if (text == nullptr)
        return nullptr;
    if (isInBuffer(text))
        return const_cast<char*>(text);
    return AllocateString(text, static_cast<int32_t>(strlen(text)));
}

char* RStoreBase::AllocateString(const SubStr& text) {
    // The place of the text, not the text: it may be a secret.
    if (isLogged(LOG_LEVEL_DEBUG))
        logFormat(LOG_LEVEL_DEBUG, "RStoreBase::AllocateString", "aSubStr.Start %p, aSubStr.Length %d",
                  static_cast<const void*>(text.Start), static_cast<int>(text.Length));
    return AllocateString(text.Start, text.Length);
}

int RStoreBase::AllocateChar(char c) {
    char* p = Allocate(1);
    if (p == nullptr)
        return 0;
    *p = c;
    return 1;
}

int RStoreBase::AllocateEnd() { return AllocateChar('\0'); }

char* RStoreBase::AllocateStart() {
    Builder* last = lastSegment();
    return last->getBuffer() != nullptr && last->getSpaceLeft() > 0 ? last->getCurrentPosition() : nullptr;
}

int32_t RStoreBase::getSizeof() const {
    if (mBuffer == nullptr)
        return static_cast<int32_t>(sizeof(*this));
    // With the buffer directly behind the object and 10 bytes used, this gives sizeof(RStoreBase)
    // + 10.
    return static_cast<int32_t>(mBuffer + mLength - reinterpret_cast<const char*>(this));
}

}}} // namespace com::qelto::sip
