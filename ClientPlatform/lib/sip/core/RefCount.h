#pragma once
// A reference count that several threads may change at once. Atomic, so
// that making and dropping a message takes no lock.
#include <atomic>
#include <cstdint>

namespace com { namespace qelto { namespace sip {

class RefCount {
public:
    RefCount() = default;
    RefCount(const RefCount&) = delete;
    RefCount& operator=(const RefCount&) = delete;

    void Inc() { mCount.fetch_add(1, std::memory_order_relaxed); }
    // True when the count reached 0. Dropping a count that is already 0 is
    // reported and still done.
    bool Dec();
    int32_t getRefCount() const { return mCount.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> mCount{1};
};

}}} // namespace com::qelto::sip
