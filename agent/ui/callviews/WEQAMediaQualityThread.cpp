/*
 * Supplies the monitor's clock: run hosts the timers in its event loop, and their slots ask the
 * monitor for samples and pass statistics on to the logs. The slots check isMonitoring first,
 * because a tick may still be queued when Stop is called. The log flags must be set before the
 * thread starts to cover the whole run.
 */
#include "agent/ui/callviews/WEQAMediaQualityThread.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/callviews/WEQAMediaQualityAdaptor.h"

#include <QTimer>

WEQAMediaQualityThread::WEQAMediaQualityThread(WEQAMediaQualityAdaptor* monitor) : m_monitor(monitor)
{
    WEQ_TRACE() << "Constructor";
}

WEQAMediaQualityThread::~WEQAMediaQualityThread()
{
    WEQ_TRACE() << "Destructor";
    // The loop must have ended before the timers are deleted, since run still stops them after
    // exec returns.
    quit();
    wait();
    // Stopped inside the thread at the end of each run.
    delete m_statisticsTimer;
    delete m_audioLevelsTimer;
    delete m_remoteLogTimer;
}

void WEQAMediaQualityThread::run()
{
    // Made on the first run and kept for later ones. A QTimer must be started and stopped in the
    // thread it belongs to, so the constructor, which runs elsewhere, cannot make them.
    if (m_statisticsTimer == nullptr) {
        m_statisticsTimer = new QTimer;
        m_audioLevelsTimer = new QTimer;
        m_remoteLogTimer = new QTimer;
        connect(m_statisticsTimer, &QTimer::timeout, this, &WEQAMediaQualityThread::RTCPStatisticTimeOut);
        connect(m_audioLevelsTimer, &QTimer::timeout, this, &WEQAMediaQualityThread::AudioMetricsTimeOut);
        connect(m_remoteLogTimer, &QTimer::timeout, this, &WEQAMediaQualityThread::RemoteAudioQualityLogTimeOut);
    }
    m_statisticsTimer->start(kStatisticsMs);
    m_audioLevelsTimer->start(kAudioLevelsMs);
    // Read once per run, whereas the local log flag is checked at each statistics tick.
    if (m_remoteLog)
        m_remoteLogTimer->start(kRemoteLogMs);
    exec();
    m_statisticsTimer->stop();
    m_audioLevelsTimer->stop();
    m_remoteLogTimer->stop();
}

void WEQAMediaQualityThread::AudioMetricsTimeOut()
{
    if (!m_monitor->isMonitoring())
        return;
    m_monitor->sampleAudioLevels();
}

void WEQAMediaQualityThread::RTCPStatisticTimeOut()
{
    if (!m_monitor->isMonitoring())
        return;
    // Sampling keeps the report current even with the local log off; the log reuses this reading
    // instead of querying the engine again.
    const WEQMedia::CCallStatistics statistics = m_monitor->sampleStatistics();
    if (m_localLog)
        WriteAudioQualityLog(statistics, "\t");
}

void WEQAMediaQualityThread::RemoteAudioQualityLogTimeOut()
{
    if (!m_monitor->isMonitoring())
        return;
    // Reads without touching the report, so this extra query does not disturb the RTT and stall
    // checks, which compare successive statistics readings.
    SendAudioQualityLog(m_monitor->readStatistics(), "\n");
}

void WEQAMediaQualityThread::WriteAudioQualityLog(const WEQMedia::CCallStatistics& statistics,
                                                  const std::string& separator)
{
    const std::string text = WEQMedia::FormatCallStatistics(statistics, separator) + separator;
    trc::CWEQLogger::Instance("AudioStat")->WriteAudioMetrics(text.c_str());
}

void WEQAMediaQualityThread::SendAudioQualityLog(const WEQMedia::CCallStatistics& statistics,
                                                 const std::string& separator)
{
    const std::string text = WEQMedia::FormatCallStatistics(statistics, separator) + separator;
    trc::CWEQLogger::Instance()->SendAudioMetrics(text.c_str());
}
