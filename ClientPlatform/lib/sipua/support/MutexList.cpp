#include "sipua/support/MutexList.h"

namespace ZHSIP {

CMutexList::~CMutexList()
{
    ZH_LOCK_SCOPE(m_lock);
    FreeNodes();
}

int32_t CMutexList::Insert(void* element, int32_t position)
{
    ZH_LOCK_SCOPE(m_lock);
    return CLinkedList::Insert(element, position);
}

int32_t CMutexList::Remove(void* element)
{
    ZH_LOCK_SCOPE(m_lock);
    return CLinkedList::Remove(element);
}

void* CMutexList::RemoveAt(int32_t position)
{
    ZH_LOCK_SCOPE(m_lock);
    return CLinkedList::RemoveAt(position);
}

void* CMutexList::GetFirst()
{
    m_lock.Lock(__func__, __FILE__, __LINE__);
    ++m_walkLocks;
    return CLinkedList::GetFirst();
}

void CMutexList::EndIteration()
{
    // Taken first: a thread that holds no walk's lock waits here until the
    // walking thread has let go, and then finds nothing to release.
    ZH_LOCK_SCOPE(m_lock);
    CLinkedList::EndIteration();
    if (m_walkLocks > 0) {
        --m_walkLocks;
        m_lock.Unlock();
    }
}

} // namespace ZHSIP
