#include "sipua/support/GenericManager.h"

#include "sipua/support/ModuleRegistry.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

// One caller waiting for the token: whoever takes the record out of the list
// sets the result (0: the token is handed over, -1: turned away) and then
// the event.
struct CGenericManager::SWaiter {
    Utils::CEvent event;
    int32_t result = 0;
};

CGenericManager::CGenericManager()
{
    m_free.Set();
    // Only the first manager's registration takes; the others find it done.
    ZHSIP::RegisterModule(ZHSIP::kGenericManagerTexts);
}

void CGenericManager::SetRunning()
{
    ZH_LOCK_SCOPE(m_lock);
    m_running = '1';
}

bool CGenericManager::IsRunning()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_running == '1';
}

uint32_t CGenericManager::StartProcessing(bool queueAtEnd)
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_running == '0')
        return kNotRunning;
    if (m_busy == '0') {
        m_busy = '1';
        m_free.Reset();
        return ZHSIP::kSuccessCode;
    }
    SWaiter waiter;
    m_waiters.Insert(&waiter, queueAtEnd ? -1 : 0);
    m_lock.Unlock();
    waiter.event.Wait(0);
    m_lock.Lock(__func__, __FILE__, __LINE__);
    // On 0 the token was handed over and the busy flag stayed set.
    return waiter.result == 0 ? ZHSIP::kSuccessCode : kTurnedAway;
}

void CGenericManager::EndProcessing()
{
    SWaiter* next = nullptr;
    {
        ZH_LOCK_SCOPE(m_lock);
        next = static_cast<SWaiter*>(m_waiters.RemoveAt(0));
        if (next == nullptr) {
            m_busy = '0';
            m_free.Set();
            return;
        }
        next->result = 0;
    }
    // Handed over once the lock is free, so the next holder takes it at once
    // instead of waking only to wait for it. Out of the list, the waiter is
    // set by no one else, and its caller stays until it is set.
    next->event.Set();
}

void CGenericManager::StopProcessing()
{
    Utils::CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_ZHSIP, "CGenericManager::StopProcessing\n");
    {
        ZH_LOCK_SCOPE(m_lock);
        if (m_running == '0')
            return;
        m_running = '0';
        if (m_busy == '0')
            return;
        while (auto* waiter = static_cast<SWaiter*>(m_waiters.RemoveAt(0))) {
            waiter->result = -1;
            waiter->event.Set();
        }
    }
    m_free.Wait(0);
}

int32_t CGenericManager::GetWaiterCount()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_waiters.GetCount();
}
