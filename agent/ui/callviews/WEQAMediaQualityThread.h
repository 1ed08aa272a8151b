#pragma once
// The media quality monitor's thread: its event loop hosts the three timers
// (audio levels every 200 ms, statistics every 3,000 ms, the remote quality
// log every 20,000 ms while syslog forwarding is on). The timers are made
// and stopped inside the thread; the thread object itself lives on the GUI
// thread, so every tick arrives there as a queued call of its slots.
#include "media/wrtc/CallStatistics.h"

#include <QThread>

#include <atomic>

class QTimer;
class WEQAMediaQualityAdaptor;

class WEQAMediaQualityThread : public QThread {
    Q_OBJECT
public:
    static constexpr int kAudioLevelsMs = 200;
    static constexpr int kStatisticsMs = 3000;
    static constexpr int kRemoteLogMs = 20000;

    explicit WEQAMediaQualityThread(WEQAMediaQualityAdaptor* monitor);
    ~WEQAMediaQualityThread() override;

    void setRemoteLog(bool on) { m_remoteLog = on; }
    void setLocalLog(bool on) { m_localLog = on; }

    // The quality log entries: into the "AudioStat" log, and to syslog.
    void WriteAudioQualityLog(const WEQMedia::CCallStatistics& statistics, const std::string& separator);
    void SendAudioQualityLog(const WEQMedia::CCallStatistics& statistics, const std::string& separator);

private slots:
    void AudioMetricsTimeOut();
    void RTCPStatisticTimeOut();
    void RemoteAudioQualityLogTimeOut();

protected:
    void run() override;

private:
    WEQAMediaQualityAdaptor* m_monitor;
    std::atomic<bool> m_remoteLog{false};
    std::atomic<bool> m_localLog{false};
    QTimer* m_statisticsTimer = nullptr;
    QTimer* m_audioLevelsTimer = nullptr;
    QTimer* m_remoteLogTimer = nullptr;
};
