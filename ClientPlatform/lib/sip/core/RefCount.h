#pragma once
// A reference count with a lock of its own.
#include <cstdint>

namespace com { namespace qelto { namespace sip {

class ZHSyncLock;

class RefCount {
public:
    RefCount();
    ~RefCount();
    RefCount(const RefCount&) = delete;
    RefCount& operator=(const RefCount&) = delete;

    void Inc();
    // True when the count reached 0. Dropping a count that is already 0 is
    // reported and still done.
    bool Dec();
    int32_t getRefCount();

private:
    ZHSyncLock* mLock;
    int32_t mCount = 1;
};

}}} // namespace com::qelto::sip
