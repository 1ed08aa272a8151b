#include "core/base/ZHSyncLock.h"

namespace com { namespace qelto { namespace sip {

void ZHSyncLock::Lock(const char*, const char*, int)
{
    m_mutex.lock();
}

void ZHSyncLock::Unlock()
{
    m_mutex.unlock();
}

ZHSyncLock& GetGlobalLock()
{
    static ZHSyncLock lock;
    return lock;
}
}}} // namespace com::qelto::sip
