#include "sipua/support/BlockingQueue.h"

#include "core/base/Event.h"

namespace ZHSIP {

// One getter waiting for an item: whoever takes the record out of the list
// sets the result (0: an item was put, -1: aborted) and then the event.
struct CBlockingQueue::SWaiter {
    Utils::CEvent event;
    int32_t result = 0;
};

CBlockingQueue::CBlockingQueue() : m_items(128, true) {}

CBlockingQueue::CBlockingQueue(int32_t capacity) : m_items(capacity, false) {}

CBlockingQueue::~CBlockingQueue()
{
    ZH_LOCK_SCOPE(m_lock);
    AbortWaiters();
}

void CBlockingQueue::SetState(int32_t mode)
{
    ZH_LOCK_SCOPE(m_lock);
    m_putEnabled = mode == 1 || mode >= 3;
    m_getEnabled = mode >= 2;
}

int32_t CBlockingQueue::Put(void* item)
{
    SWaiter* waiter = nullptr;
    {
        ZH_LOCK_SCOPE(m_lock);
        // A null item could not be told from an empty queue by the getter.
        if (item == nullptr || !m_putEnabled || m_items.Put(item) < 0)
            return -1;
        waiter = static_cast<SWaiter*>(m_waiters.RemoveAt(0));
        if (waiter != nullptr)
            waiter->result = 0;
    }
    // Woken once the lock is free, so the getter takes it at once instead of
    // waking only to wait for it. Out of the list, the waiter is set by no
    // one else, and its getter stays until it is set.
    if (waiter != nullptr)
        waiter->event.Set();
    return 0;
}

void* CBlockingQueue::Get(bool wait)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_getEnabled)
        return nullptr;
    if (m_items.GetCount() > 0 && m_waiters.GetCount() == 0)
        return m_items.Get();
    if (!wait)
        return nullptr;
    SWaiter waiter;
    m_waiters.Insert(&waiter, -1);
    for (;;) {
        m_lock.Unlock();
        waiter.event.Wait(0);
        m_lock.Lock(__func__, __FILE__, __LINE__);
        if (waiter.result != 0)
            return nullptr;
        if (void* item = m_items.Get())
            return item;
        // Another getter took the item between the Put and this wake-up. A
        // queue closed meanwhile gets nothing more, and its WakeAll came
        // while this getter was not listed: it returns.
        if (!m_putEnabled && !m_getEnabled)
            return nullptr;
        // Else it waits again, ahead of the getters that came later.
        waiter.event.Reset();
        m_waiters.Insert(&waiter, 0);
    }
}

void CBlockingQueue::WakeAll()
{
    ZH_LOCK_SCOPE(m_lock);
    AbortWaiters();
}

int32_t CBlockingQueue::GetWaiterCount()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_waiters.GetCount();
}

void CBlockingQueue::AbortWaiters()
{
    while (auto* waiter = static_cast<SWaiter*>(m_waiters.RemoveAt(0))) {
        waiter->result = -1;
        waiter->event.Set();
    }
}

} // namespace ZHSIP
