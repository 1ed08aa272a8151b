#include "sip/core/SegmentCache.h"

#include "sip/core/SipMemory.h"

#include <cstddef>
#include <cstring>
#include <mutex>

namespace com { namespace qelto { namespace sip {

namespace {

#if SIP_SEGMENT_CACHE

// Room for the segments of a message of a few thousand headers; what the
// process keeps is bounded by both figures.
constexpr int kMaxBuffers = 128;
constexpr int64_t kMaxBytes = 4 * 1024 * 1024;

// Callers hold the store's lock (see store()).
class Store {
public:
    std::mutex mLock;

    // The most recently kept buffer of exactly `capacity` bytes, so that
    // segment sizes stay what the builder asked for, taken by the allocator
    // now in the hook: a program that points the hooks elsewhere gets its
    // memory from there.
    char* take(int64_t capacity, int32_t& size) {
        for (int i = mCount - 1; i >= 0; --i) {
            const Entry entry = mBuffers[i];
            if (entry.size == capacity && entry.alloc == xSipAlloc) {
                remove(i);
                size = entry.size;
                return entry.bytes;
            }
        }
        return nullptr;
    }

    // Kept in the order given (the oldest first), so that sizes no message
    // asks for any more leave room for the ones that follow.
    bool keep(char* buffer, int32_t size) {
        if (size > kMaxBytes)
            return false;
        while (mCount == kMaxBuffers || mBytes + size > kMaxBytes) {
            SipFree(mBuffers[0].bytes);
            remove(0);
        }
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

    void remove(int index) {
        mBytes -= mBuffers[index].size;
        --mCount;
        memmove(&mBuffers[index], &mBuffers[index + 1], sizeof(Entry) * static_cast<size_t>(mCount - index));
    }

    Entry mBuffers[kMaxBuffers];
    int mCount = 0;
    int64_t mBytes = 0;
};

// Never destroyed: messages that static objects of the program free while
// it exits still give their buffers back, and the memory goes with the
// process.
Store& store() {
    static Store* const kept = new Store;
    return *kept;
}

#endif

} // namespace

namespace SegmentCache {

char* Take(int64_t capacity, int32_t& size) {
#if SIP_SEGMENT_CACHE
    {
        Store& kept = store();
        std::lock_guard<std::mutex> lock(kept.mLock);
        if (char* buffer = kept.take(capacity, size))
            return buffer;
    }
#endif
    char* bytes = static_cast<char*>(SipAlloc(static_cast<size_t>(capacity)));
    size = bytes != nullptr ? static_cast<int32_t>(capacity) : 0;
    return bytes;
}

void Give(char* buffer, int32_t size) {
    if (buffer == nullptr)
        return;
#if SIP_SEGMENT_CACHE
    {
        Store& kept = store();
        std::lock_guard<std::mutex> lock(kept.mLock);
        if (kept.keep(buffer, size))
            return;
    }
#else
    (void)size;
#endif
    SipFree(buffer);
}

} // namespace SegmentCache

}}} // namespace com::qelto::sip
