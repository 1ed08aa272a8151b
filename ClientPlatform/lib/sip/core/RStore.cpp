#include "sip/core/RStore.h"

#include "sip/core/SegmentCache.h"
#include "sip/core/SipLog.h"
#include "sip/core/SipMemory.h"

#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace com { namespace qelto { namespace sip {

namespace {

// The slots live in the block's zeroed head: a vector of zero bytes is an
// empty one, and slots need no constructor or destructor run.
static_assert(std::is_trivially_copyable<RStoreItem>::value && std::is_trivially_destructible<RStoreItem>::value,
              "slots are plain bytes");

size_t tableBytes(int32_t vectorCount) {
    return sizeof(RStoreItem) * static_cast<size_t>(vectorCount < 0 ? 0 : vectorCount);
}

// Keeps the table behind the object aligned for its pointers.
size_t alignedObjectSize(size_t objectSize) {
    const size_t align = alignof(std::max_align_t);
    return (objectSize + align - 1) / align * align;
}

} // namespace

void* RStore::operator new(size_t objectSize, int32_t textLength, int32_t vectorCount) noexcept {
    if (textLength < 0 || vectorCount < 0)
        return nullptr;
    const size_t head = alignedObjectSize(objectSize) + tableBytes(vectorCount);
    // Blocks of one size follow each other (a message after a message): a
    // block given back on this thread is taken again (see SegmentCache).
    int32_t taken = 0;
    void* block = SegmentCache::Take(static_cast<int64_t>(head) + textLength, taken);
    if (block == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "RStore::operator new", "Allocation failed");
        return nullptr;
    }
    // The object and its table start zeroed, which makes every slot an
    // empty vector; the arena only needs the zero byte that an empty arena
    // starts with, since its users zero what they ask to be zeroed.
    memset(block, 0, head);
    if (textLength > 0)
        static_cast<char*>(block)[head] = '\0';
    return block;
}

void RStore::operator delete(void* block, int32_t, int32_t) noexcept { SipFree(block); }

void RStore::operator delete(void* block) noexcept { SipFree(block); }

RStore::RStore(int32_t vectorCount, int32_t textLength, uint8_t step, size_t objectSize)
    : RStoreBase(0, step), mVectorCount(vectorCount), mTextLength(textLength) {
    char* self = reinterpret_cast<char*>(this);
    mVectors = reinterpret_cast<RStoreItem*>(self + alignedObjectSize(objectSize));
    mBuffer = reinterpret_cast<char*>(mVectors) + tableBytes(vectorCount);
    mMaxLength = textLength;
}

RStore::~RStore() { Builder::Free(); }

RStore* RStore::Create(int32_t textLength, int32_t vectorCount, uint8_t step) {
    void* block = operator new(sizeof(RStore), textLength, vectorCount);
    if (block == nullptr)
        return nullptr;
    return ::new (block) RStore(vectorCount, textLength, step);
}

void* RStore::AllocateItem(int32_t index, int32_t size) {
    RStoreItem* vector = Vector(index);
    if (vector == nullptr)
        return nullptr;
    void* item = vector->AllocateBytes(*this, size > 0 ? size : kDefaultItemSize);
    if (item != nullptr && mVectorsInUse < index + 1)
        mVectorsInUse = index + 1;
    return item;
}

void* RStore::AllocateItem(int32_t index, int32_t size, const void* source) {
    void* item = AllocateItem(index, size);
    if (item != nullptr && source != nullptr)
        memcpy(item, source, static_cast<size_t>(size > 0 ? size : kDefaultItemSize));
    return item;
}

VBase* RStore::appendItem(RStoreItem* vector, int32_t index, VBase* item) {
    if (vector == nullptr)
        return nullptr;
    VBase* added = vector->AllocateItem(*this, item);
    if (added != nullptr && mVectorsInUse < index + 1)
        mVectorsInUse = index + 1;
    return added;
}

VBase* RStore::Item(int32_t index, int32_t position) const {
    RStoreItem* vector = Vector(index);
    return vector == nullptr ? nullptr : vector->ItemAt(position);
}

int RStore::RemoveItem(int32_t index, int32_t position) {
    RStoreItem* vector = Vector(index);
    return vector == nullptr ? 0 : vector->Remove(position);
}

void RStore::Clear() {
    Builder::Clear();
    mVectorsInUse = 0;
    for (int32_t i = 0; i < mVectorCount; ++i)
        mVectors[i].Clear();
}

void RStore::Free() {
    if (!mRefCount.Dec())
        return;
    if (isLogged(LOG_LEVEL_DEBUG))
        logFormat(LOG_LEVEL_DEBUG, "Rstore::Free", "%p", static_cast<void*>(this));
    // The destructor of the most derived class releases the segments and the
    // lock; then the block goes.
    RStore* self = this;
    const int64_t blockSize = reinterpret_cast<char*>(mVectors) - reinterpret_cast<char*>(self) +
                              static_cast<int64_t>(tableBytes(mVectorCount)) + mTextLength;
    self->~RStore();
    if (blockSize > std::numeric_limits<int32_t>::max())
        SipFree(self);
    else
        SegmentCache::Give(reinterpret_cast<char*>(self), static_cast<int32_t>(blockSize));
}

void RStore::ToWire() {
    for (int32_t i = 0; i < mVectorsInUse; ++i)
        mVectors[i].ToWire();
}

void RStore::FromWire() {
    for (int32_t i = 0; i < mVectorsInUse; ++i)
        mVectors[i].FromWire();
}

RStore* RStore::Clone() {
    if (mNextBuilder != nullptr) {
        logMessage(LOG_LEVEL_ERROR, "RStore::Clone", "arena has grown beyond its block");
        return nullptr;
    }
    // The copy's table and text area sit as far from its block's start as
    // this arena's do from its own, also when this is a larger object (a
    // message): the items' pointers to their store then land on the copy.
    const size_t objectSize = static_cast<size_t>(reinterpret_cast<char*>(mVectors) - reinterpret_cast<char*>(this));
    void* block = operator new(objectSize, mTextLength, mVectorCount);
    if (block == nullptr)
        return nullptr;
    RStore* copy = ::new (block) RStore(mVectorCount, mTextLength, mInstMax, objectSize);
    ToWire();
    memcpy(copy->mVectors, mVectors, tableBytes(mVectorCount));
    if (mLength > 0)
        memcpy(copy->mBuffer, mBuffer, static_cast<size_t>(mLength));
    copy->mLength = mLength;
    copy->mVectorsInUse = mVectorsInUse;
    FromWire();
    copy->FromWire();
    return copy;
}

}}} // namespace com::qelto::sip
