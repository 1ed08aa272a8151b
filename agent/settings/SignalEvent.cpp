/*
 * Keeps a flag under one mutex; since the flag outlasts the notification, a set that comes before
 * wait is not lost.
 */
#include "agent/settings/SignalEvent.h"

namespace WEQUtils {

void SignalEvent::reset()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_signalled = false;
}

void SignalEvent::set()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_signalled = true;
    m_condition.notify_one();
}

void SignalEvent::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_signalled)
        m_condition.wait(lock);
}

} // namespace WEQUtils
