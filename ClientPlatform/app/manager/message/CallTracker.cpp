#include "manager/message/CallTracker.h"

void CCallTracker::Begin(uintptr_t target)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running.emplace_back(target, std::this_thread::get_id());
}

void CCallTracker::End(uintptr_t target)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto self = std::make_pair(target, std::this_thread::get_id());
        for (auto& entry : m_running) {
            if (entry == self) {
                entry = m_running.back();
                m_running.pop_back();
                break;
            }
        }
        wake = m_waiters > 0;
    }
    if (wake)
        m_ended.notify_all();
}

void CCallTracker::WaitIdle(uintptr_t target)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_waiters;
    m_ended.wait(lock, [&] { return !RunningElsewhere(target); });
    --m_waiters;
}

bool CCallTracker::RunningElsewhere(uintptr_t target) const
{
    for (const auto& entry : m_running) {
        if (entry.first == target && entry.second != std::this_thread::get_id())
            return true;
    }
    return false;
}
