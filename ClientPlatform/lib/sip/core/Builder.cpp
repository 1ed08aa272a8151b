// The memory side of Builder: segments, growth and lengths.
#include "sip/core/Builder.h"

#include "sip/core/SegmentCache.h"
#include "sip/core/SipLog.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace com { namespace qelto { namespace sip {

namespace {

// The live-builder count. Atomic, so that making a builder (every message
// is one) takes no lock.
std::atomic<int32_t> gObjectCount{0};

void countBuilder(int32_t delta) {
    int32_t count = gObjectCount.load(std::memory_order_relaxed);
    while (!gObjectCount.compare_exchange_weak(count, std::max<int32_t>(count + delta, 0), std::memory_order_relaxed)) {
    }
}

// Sizes grow in multiples of 64; larger requests than this cannot be met.
constexpr int64_t kMaxSegment = INT32_MAX - 64;

int64_t roundUp64(int64_t n) { return (n + 63) / 64 * 64; }

} // namespace

Builder::Builder() {
    countBuilder(1);
    logMessage(LOG_LEVEL_DEBUG, "Builder::Builder", "growable");
}

Builder::Builder(char* buffer, int32_t length) {
    countBuilder(1);
    mFixed = true;
    Init(buffer, length);
}

Builder::~Builder() { Free(); }

void Builder::Init(char* buffer, int32_t length) {
    releaseChain();
    if (mOwnsBuffer)
        SegmentCache::Give(mBuffer, mMaxLength);
    mBuffer = buffer;
    mLength = 0;
    mMaxLength = buffer == nullptr ? 0 : std::max<int32_t>(length, 0);
    mContentLengthPos = 0;
    mInstMax = 0;
    mOwnsBuffer = false;
    mInOptions = false;
    mOverflow = false;
}

char* Builder::allocateString(const char* text, int32_t length) {
    if (text == nullptr || length < 0)
        return nullptr;
    char* copy = Allocate(length + 1);
    // Copied texts may be passwords, digest responses or key material: the
    // trace names the length and the place, never the text.
    if (isLogged(LOG_LEVEL_DEBUG))
        traceString(copy, length);
    if (copy == nullptr)
        return nullptr;
    copyText(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* Builder::allocateGrowing(int32_t size, bool zero) {
    if (size < 0 || mOverflow)
        return nullptr;
    // Constant time: the last segment is kept, and the log is asked only
    // when a segment has to be added.
    Builder* segment = lastSegment();
    if (segment->mBuffer == nullptr || static_cast<int64_t>(segment->mLength) + size > segment->mMaxLength) {
        if (isLogged(LOG_LEVEL_DEBUG))
            logFormat(LOG_LEVEL_DEBUG, "Builder::Allocate", "mMaxLength %x aSize %x mLength %x, grow",
                      static_cast<unsigned>(segment->mMaxLength), static_cast<unsigned>(size),
                      static_cast<unsigned>(segment->mLength));
        if (!Grow(std::max<int32_t>(size, 256))) {
            mOverflow = mFixed;
            return nullptr;
        }
        segment = lastSegment();
        if (segment->mBuffer == nullptr || static_cast<int64_t>(segment->mLength) + size > segment->mMaxLength) {
            logFormat(LOG_LEVEL_ERROR, "Builder::Allocate", "insufficient space. aSize=%d mMaxLength=%d mLength=%d",
                      size, segment->mMaxLength, segment->mLength);
            return nullptr;
        }
    }
    char* bytes = segment->mBuffer + segment->mLength;
    segment->mLength += size;
    if (zero)
        memset(bytes, 0, static_cast<size_t>(size));
    return bytes;
}

char* Builder::allocateAlignedGrowing(int32_t size, bool zero) {
    if (size < 0 || size > INT32_MAX - kObjectAlign)
        return nullptr;
    const Builder* last = lastSegment();
    int32_t pad = kObjectAlign - 1;
    if (last->mBuffer != nullptr) {
        const uintptr_t next = reinterpret_cast<uintptr_t>(last->mBuffer + last->mLength);
        const int32_t needed = static_cast<int32_t>((kObjectAlign - next % kObjectAlign) % kObjectAlign);
        if (static_cast<int64_t>(last->mLength) + needed + size <= last->mMaxLength)
            pad = needed;
    }
    char* bytes = Allocate(pad + size, zero);
    if (bytes == nullptr)
        return nullptr;
    const uintptr_t address = reinterpret_cast<uintptr_t>(bytes);
    return bytes + (kObjectAlign - address % kObjectAlign) % kObjectAlign;
}

bool Builder::Grow(int32_t size) {
    if (size == 0)
        return true;
    if (mFixed || size < 0) {
        logMessage(LOG_LEVEL_DEBUG, "Builder::Grow", "Not allowed to grow.");
        return false;
    }
    // Segments never shrink along the chain, so the last one is the largest.
    Builder* last = lastSegment();
    const int64_t wanted = roundUp64(size);
    const int64_t current = roundUp64(last->mMaxLength);
    const int64_t capacity = wanted > current ? wanted : current;
    if (capacity > kMaxSegment) {
        logFormat(LOG_LEVEL_ERROR, "Builder::Grow", "excessive size %d", size);
        return false;
    }
    if (isLogged(LOG_LEVEL_DEBUG))
        logFormat(LOG_LEVEL_DEBUG, "Builder::Grow", "grow=%x min=%x req=%x new=%x", static_cast<unsigned>(size),
                  static_cast<unsigned>(current), static_cast<unsigned>(wanted), static_cast<unsigned>(capacity));
    if (last->mBuffer == nullptr)
        return last->takeBuffer(capacity);
    logMessage(LOG_LEVEL_DEBUG, "Builder::Grow", "Allocating new builder");
    Builder* segment = new (std::nothrow) Builder();
    if (segment == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "Builder::Grow", "Unable to allocate new builder");
        return false;
    }
    segment->mInstMax = mInstMax;
    if (!segment->takeBuffer(capacity)) {
        delete segment;
        return false;
    }
    last->mNextBuilder = segment;
    mLastSegment = segment;
    return true;
}

bool Builder::takeBuffer(int64_t capacity) {
    mBuffer = SegmentCache::Take(capacity, mMaxLength);
    mOwnsBuffer = mBuffer != nullptr;
    mLength = 0;
    if (isLogged(LOG_LEVEL_DEBUG))
        logFormat(LOG_LEVEL_DEBUG, "Builder::Grow", "Allocate buffer %p of size %d", static_cast<void*>(mBuffer),
                  mMaxLength);
    return mBuffer != nullptr;
}

bool Builder::CheckSpace(int32_t n) {
    if (mBuffer != nullptr && static_cast<int64_t>(mLength) + n <= mMaxLength)
        return true;
    return Grow(std::max<int32_t>(n, 256));
}

void Builder::Clear() {
    mOverflow = false;
    for (Builder* segment = this; segment != nullptr; segment = segment->mNextBuilder) {
        segment->mLength = 0;
        segment->mContentLengthPos = 0;
        if (segment->mBuffer != nullptr && segment->mMaxLength > 0)
            segment->mBuffer[0] = '\0';
    }
}

void Builder::releaseChain() {
    // Walk the chain instead of recursing, so a long chain cannot exhaust
    // the stack.
    Builder* next = mNextBuilder;
    mNextBuilder = nullptr;
    mLastSegment = nullptr;
    while (next != nullptr) {
        Builder* after = next->mNextBuilder;
        next->mNextBuilder = nullptr;
        delete next;
        next = after;
    }
}

void Builder::Free() {
    releaseChain();
    if (mOwnsBuffer)
        SegmentCache::Give(mBuffer, mMaxLength);
    if (mOwnsBuffer || !mFixed) {
        mBuffer = nullptr;
        mMaxLength = 0;
    }
    mOwnsBuffer = false;
    mLength = 0;
    mContentLengthPos = 0;
    if (mCounted) {
        mCounted = false;
        countBuilder(-1);
    }
}

Builder* Builder::lastSegment() const {
    // The kept last segment; a segment that was grown on its own (not
    // through this builder) may have chained further ones behind it.
    const Builder* segment = mLastSegment != nullptr ? mLastSegment : this;
    while (segment->mNextBuilder != nullptr)
        segment = segment->mNextBuilder;
    return const_cast<Builder*>(segment);
}

int32_t Builder::getLength() const { return lastSegment()->mLength; }

int32_t Builder::getTotalLength() const {
    int64_t total = 0;
    for (const Builder* segment = this; segment != nullptr; segment = segment->mNextBuilder)
        total += segment->mLength;
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

char* Builder::getBuffer() const { return lastSegment()->mBuffer; }

char* Builder::getCurrentPosition() const {
    const Builder* last = lastSegment();
    return last->mBuffer == nullptr ? nullptr : last->mBuffer + last->mLength;
}

bool Builder::isInBuffer(const void* p) const {
    const char* c = static_cast<const char*>(p);
    for (const Builder* segment = this; segment != nullptr; segment = segment->mNextBuilder) {
        if (segment->mBuffer != nullptr && c >= segment->mBuffer && c < segment->mBuffer + segment->mLength)
            return true;
    }
    return false;
}

int32_t Builder::getObjectCount() { return gObjectCount.load(std::memory_order_relaxed); }

void Builder::Initialize() { gObjectCount.store(0, std::memory_order_relaxed); }

}}} // namespace com::qelto::sip
