#include "agent/settings/SignalEvent.h"

#include <QMutexLocker>

namespace WEQUtils {

void SignalEvent::reset()
{
    QMutexLocker lock(&m_mutex);
    m_signalled = false;
}

void SignalEvent::set()
{
    QMutexLocker lock(&m_mutex);
    m_signalled = true;
    m_condition.wakeOne();
}

void SignalEvent::wait()
{
    QMutexLocker lock(&m_mutex);
    if (!m_signalled)
        m_condition.wait(&m_mutex);
}

} // namespace WEQUtils
