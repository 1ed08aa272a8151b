#include "manager/message/CallTracker.h"

void CCallTracker::Begin(uintptr_t target)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running.emplace(target, std::this_thread::get_id());
}

void CCallTracker::End(uintptr_t target)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto range = m_running.equal_range(target);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == std::this_thread::get_id()) {
                m_running.erase(it);
                break;
            }
        }
    }
    m_ended.notify_all();
}

void CCallTracker::WaitIdle(uintptr_t target)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ended.wait(lock, [&] { return !RunningElsewhere(target); });
}

bool CCallTracker::RunningElsewhere(uintptr_t target) const
{
    auto range = m_running.equal_range(target);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second != std::this_thread::get_id())
            return true;
    }
    return false;
}
