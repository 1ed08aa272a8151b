#include "sip/core/SegmentCache.h"

#include "sip/core/SipMemory.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define SIP_SEGMENT_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIP_SEGMENT_CACHE 0
#endif
#endif
#ifndef SIP_SEGMENT_CACHE
#define SIP_SEGMENT_CACHE 1
#endif

namespace com { namespace qelto { namespace sip {

namespace {

#if SIP_SEGMENT_CACHE

// Room for the segments of a message of a few thousand headers; what a
// thread keeps is bounded by both figures.
constexpr int kMaxBuffers = 128;
constexpr int64_t kMaxBytes = 4 * 1024 * 1024;

class Store {
public:
    ~Store() {
        for (int i = 0; i < mCount; ++i)
            SipFree(mBuffers[i].bytes);
    }

    // A kept buffer of exactly `capacity` bytes, so that segment sizes stay
    // what the builder asked for, taken by the allocator now in the hook: a
    // program that points the hooks elsewhere gets its memory from there.
    char* take(int64_t capacity, int32_t& size) {
        for (int i = mCount - 1; i >= 0; --i) {
            const Entry entry = mBuffers[i];
            if (entry.size == capacity && entry.alloc == xSipAlloc) {
                mBuffers[i] = mBuffers[--mCount];
                mBytes -= entry.size;
                size = entry.size;
                return entry.bytes;
            }
        }
        return nullptr;
    }

    bool keep(char* buffer, int32_t size) {
        if (mCount == kMaxBuffers || mBytes + size > kMaxBytes)
            return false;
        mBuffers[mCount++] = Entry{buffer, size, xSipAlloc};
        mBytes += size;
        return true;
    }

private:
    struct Entry {
        char* bytes;
        int32_t size;
        SipAllocFunction alloc;
    };
    Entry mBuffers[kMaxBuffers];
    int mCount = 0;
    int64_t mBytes = 0;
};

Store& store() {
    thread_local Store kept;
    return kept;
}

#endif

} // namespace

namespace SegmentCache {

char* Take(int64_t capacity, int32_t& size) {
#if SIP_SEGMENT_CACHE
    if (char* kept = store().take(capacity, size))
        return kept;
#endif
    char* bytes = static_cast<char*>(SipAlloc(static_cast<size_t>(capacity)));
    size = bytes != nullptr ? static_cast<int32_t>(capacity) : 0;
    return bytes;
}

void Give(char* buffer, int32_t size) {
    if (buffer == nullptr)
        return;
#if SIP_SEGMENT_CACHE
    if (store().keep(buffer, size))
        return;
#else
    (void)size;
#endif
    SipFree(buffer);
}

} // namespace SegmentCache

}}} // namespace com::qelto::sip
