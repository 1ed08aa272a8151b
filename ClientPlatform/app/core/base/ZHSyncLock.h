#pragma once
// The core's one re-entrant lock. Lock() takes the caller's method, file and
// line for tracing; a thread that holds the lock may take it again and must
// release it as often as it took it.
#include <cstdint>
#include <mutex>

namespace com { namespace qelto { namespace sip {

class ZHSyncLock {
public:
    ZHSyncLock() = default;
    explicit ZHSyncLock(int32_t value) : m_value(value) {}
    ZHSyncLock(const ZHSyncLock&) = delete;
    ZHSyncLock& operator=(const ZHSyncLock&) = delete;

    void Lock(const char* method = nullptr, const char* file = nullptr, int line = 0);
    void Unlock();
    // The mutex itself, for parts that lock with the standard guards.
    std::recursive_mutex& Mutex() { return m_mutex; }

private:
    std::recursive_mutex m_mutex;
    // Kept as given; the lock itself never reads it.
    [[maybe_unused]] int32_t m_value = 0;
};

// The core's one global lock: the process-wide guard of shared lists such as
// the master signaling manager's per-server managers. Made on first use.
ZHSyncLock& GetGlobalLock();

// Holds a ZHSyncLock for the lifetime of a scope.
class ZHSyncLockGuard {
public:
    ZHSyncLockGuard(ZHSyncLock& lock, const char* method = nullptr,
                    const char* file = nullptr, int line = 0)
        : m_lock(lock) { m_lock.Lock(method, file, line); }
    ~ZHSyncLockGuard() { m_lock.Unlock(); }
    ZHSyncLockGuard(const ZHSyncLockGuard&) = delete;
    ZHSyncLockGuard& operator=(const ZHSyncLockGuard&) = delete;

private:
    ZHSyncLock& m_lock;
};

}}} // namespace com::qelto::sip

// The guard's name carries the line number, so two guards fit in one scope.
#define ZH_LOCK_SCOPE_NAME2(line) zhLockGuard_##line
#define ZH_LOCK_SCOPE_NAME(line) ZH_LOCK_SCOPE_NAME2(line)
#define ZH_LOCK_SCOPE(lock) \
    ::com::qelto::sip::ZHSyncLockGuard ZH_LOCK_SCOPE_NAME(__LINE__)((lock), __func__, __FILE__, __LINE__)
