/*
 * Works through a queue of locations on a repeating timer, taking one from the front at each
 * timeout until a timeout finds the queue empty.
 */
#include "agent/ui/callviews/H323StatsDisplayPool.h"

H323StatsDisplayPool::H323StatsDisplayPool(QObject* parent) : QObject(parent), m_timer(this)
{
    connect(&m_timer, &QTimer::timeout, this, &H323StatsDisplayPool::onTimeout);
}

void H323StatsDisplayPool::start(const QList<int>& locations)
{
    m_pending = locations;
    // The first request goes out one full interval after this call, and a changed interval applies
    // from the next start.
    m_timer.start(m_interval);
}

void H323StatsDisplayPool::stop()
{
    m_timer.stop();
    m_current = -1;
    m_pending.clear();
}

void H323StatsDisplayPool::onTimeout()
{
    if (m_pending.isEmpty()) {
        m_current = -1;
        m_timer.stop();
        emit finished();
        return;
    }
    m_current = m_pending.takeFirst();
    emit refreshStatsButtons({m_current});
}
