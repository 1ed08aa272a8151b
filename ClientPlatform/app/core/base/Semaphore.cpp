#include "core/base/Semaphore.h"

namespace Utils {

int CSemaphore::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_available.wait(lock, [this] { return m_closed || m_count > 0; });
    if (m_closed)
        return WAIT_FAILED;
    --m_count;
    return WAIT_SIGNALLED;
}

bool CSemaphore::Release()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_closed || m_count >= kMaximumCount)
        return false;
    ++m_count;
    m_available.notify_one();
    return true;
}

void CSemaphore::Close()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_closed = true;
    m_count = 0;
    m_available.notify_all();
}

} // namespace Utils
