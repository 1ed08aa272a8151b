#include "manager/message/TimerManager.h"

#include "core/base/Logger.h"
#include "manager/message/IMessageManager.h"
#include "manager/message/TimerEvent.h"
#include "manager/message/TimerMessage.h"

#include <utility>
#include <vector>

CTimerManager::CTimerManager() = default;

CTimerManager::~CTimerManager()
{
    Stop();
    // A pass still running holds the run lock.
    ZH_LOCK_SCOPE(m_runLock);
}

bool CTimerManager::AddTimer(Msg::CTimerEvent* record)
{
    if (!record || !record->timerMessage)
        return false;
    ZH_LOCK_SCOPE(m_timersLock);
    m_timers.InsertAtFront(record);
    return true;
}

int CTimerManager::FindTimer(const Msg::CTimerEvent* record, uint64_t serial) const
{
    for (unsigned i = 0; i < m_timers.GetCount(); ++i) {
        const Msg::CTimerEvent* entry = *m_timers.GetAt(static_cast<int>(i));
        if (entry && (record ? entry == record : entry->serial == serial))
            return static_cast<int>(i);
    }
    return -1;
}

bool CTimerManager::RemoveTimer(Msg::CTimerEvent* record)
{
    if (!record || !record->timerMessage)
        return false;
    ZH_LOCK_SCOPE(m_timersLock);
    return m_timers.RemoveAt(FindTimer(record, 0));
}

bool CTimerManager::IsTimerActive(Msg::CTimerEvent* record)
{
    if (!record || !record->timerMessage)
        return false;
    ZH_LOCK_SCOPE(m_timersLock);
    return FindTimer(record, 0) >= 0;
}

bool CTimerManager::RemoveTimerSerial(uint64_t serial, int* remaining)
{
    ZH_LOCK_SCOPE(m_timersLock);
    const int index = FindTimer(nullptr, serial);
    if (index < 0)
        return false;
    if (remaining)
        *remaining = (*m_timers.GetAt(index))->remaining;
    return m_timers.RemoveAt(index);
}

bool CTimerManager::IsTimerSerialActive(uint64_t serial)
{
    ZH_LOCK_SCOPE(m_timersLock);
    return FindTimer(nullptr, serial) >= 0;
}

int CTimerManager::StartThread()
{
    if (!m_pMessageManager)
        return -1;
    m_bStop = false;
    m_wake.Reset();
    return Start(m_strName, RunMethod, this, THREAD_PRIORITY, THREAD_STACK);
}

void CTimerManager::Stop()
{
    m_bStop = true;
    m_wake.Set();
    End(STOP_WAIT_MS);
}

int CTimerManager::RunMethod(void* manager)
{
    return static_cast<CTimerManager*>(manager)->Run();
}

int CTimerManager::Run()
{
    Utils::CLogger* logger = Utils::CLogger::GetInstance();
    if (!m_pMessageManager) {
        logger->LogError(Utils::LOG_CAT_MSGMGR, L"%ls: There is no message manager set.\n",
                         m_strName.GetBuffer());
        return -1;
    }
    ZH_LOCK_SCOPE(m_runLock);
    while (!m_bStop) {
        RunPass();
        m_wake.Wait(PASS_MS);
    }
    logger->LogDebug(Utils::LOG_CAT_MSGMGR, L"%ls: Exiting the thread.\n", m_strName.GetBuffer());
    return 0;
}

void CTimerManager::RunPass()
{
    if (!m_pMessageManager)
        return;
    std::vector<std::pair<Msg::MessagePtr, int>> fired;
    {
        ZH_LOCK_SCOPE(m_timersLock);
        unsigned i = 0;
        while (i < m_timers.GetCount()) {
            Msg::CTimerEvent* record = *m_timers.GetAt(static_cast<int>(i));
            if (!record) {
                Utils::CLogger::GetInstance()->LogWarning(Utils::LOG_CAT_MSGMGR,
                    L"Timer events queue length is %d messages. But message %d is NULL so it's been ignored.\n",
                    static_cast<int>(m_timers.GetCount()), static_cast<int>(i));
                m_timers.RemoveAt(static_cast<int>(i));
                continue;
            }
            record->remaining -= PASS_MS;
            if (record->remaining > 0) {
                ++i;
                continue;
            }
            if (record->timerMessage) {
                // Not virtual: a derived timer being destroyed is copied as a timer.
                fired.emplace_back(Msg::MessagePtr(record->timerMessage->Msg::CTimerMessage::Clone()),
                                   record->listenerId);
            }
            if (record->periodic) {
                record->remaining = record->period;
                ++i;
            } else {
                m_timers.RemoveAt(static_cast<int>(i));
            }
        }
    }
    for (auto& timer : fired)
        m_pMessageManager->PutMessage(timer.first, timer.second);
}

void CTimerManager::AddCallbackOwner(uint64_t owner)
{
    std::lock_guard<std::mutex> lock(m_ownersLock);
    m_callbackOwners.insert(owner);
}

void CTimerManager::RemoveCallbackOwner(uint64_t owner)
{
    {
        std::lock_guard<std::mutex> lock(m_ownersLock);
        m_callbackOwners.erase(owner);
    }
    m_callbackCalls.WaitIdle(owner);
}

void CTimerManager::RunCallback(uint64_t owner, const std::function<void()>& callback)
{
    {
        std::lock_guard<std::mutex> lock(m_ownersLock);
        if (m_callbackOwners.count(owner) == 0)
            return;
        m_callbackCalls.Begin(owner);
    }
    callback();
    m_callbackCalls.End(owner);
}
