#include "core/base/Event.h"

#include <chrono>

namespace Utils {

void CEvent::Set()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_set = true;
    m_signal.notify_all();
}

void CEvent::Reset()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_set = false;
}

int CEvent::Wait(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (milliseconds == 0) {
        m_signal.wait(lock, [this] { return m_set; });
        return WAIT_SIGNALLED;
    }
    const bool set = m_signal.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                       [this] { return m_set; });
    return set ? WAIT_SIGNALLED : WAIT_TIMEOUT;
}

} // namespace Utils
