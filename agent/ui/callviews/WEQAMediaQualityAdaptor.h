#pragma once
// The media quality monitor: while a call is up it samples the speech
// levels (200 ms) and the call's RTCP statistics, crypto suite and QoS
// marking (3,000 ms), keeps an ICMP echo of the far end's media address
// running through the core's network manager, derives a quality level from
// loss and delay, and publishes everything as one MediaQualityReport
// (UpdateUI); BadQuality when the level drops to 1 from 2 or more.
//
// A process-wide instance and a core observer (the ping events). The core
// adaptor deletes it during its own teardown through the release it
// registers there. Threads: Instance, Init, Start, Stop and the ticks on the
// GUI thread; the ping observer operations on the bridge's listener. The
// mutex guards the report and the ping and RTT bookkeeping; it is never held
// while the media engine is queried or a request is sent.
#include "agent/bridge/ClientPlatformObserverAdaptor.h"
#include "agent/ui/callviews/MediaQualityReport.h"
#include "agent/ui/callviews/MediaQualitySource.h"

#include <QMutex>
#include <QObject>
#include <QThread>

#include <memory>

class CClientPlatformAdaptor;
class WEQAMediaQualityThread;

class WEQAMediaQualityAdaptor : public QObject, public CClientPlatformObserverAdaptor {
    Q_OBJECT
public:
    static constexpr int kPingAttempts = 600;
    // How long Start waits for a thread that is still finishing.
    static constexpr unsigned long kFinishWaitMs = 5000;

    static WEQAMediaQualityAdaptor* Instance();
    // Deletes the instance when there is one.
    static void Destroy();

    void Init();
    void Start();
    void Stop();

    void SetRTCPReport(const WEQMedia::CCallStatistics& statistics);
    void StartPing(const QString& address);
    void StopPing();

    void OnNetworkPingEvent(Msg::CNetworkPingEvent* message) override;
    void OnNetworkPingResponse(Msg::CNetworkPingResponse* message) override;

    // The ticks' work, run on the GUI thread (WEQAMediaQualityThread).
    void sampleAudioLevels();
    WEQMedia::CCallStatistics sampleStatistics();
    WEQMedia::CCallStatistics readStatistics();

    // Replaces where the figures come from.
    // Test seam: the media engine unless set; agent_callviews_tests
    // (MediaQualityMonitorTest) and agent_callviews_monitor_core_tests
    // (MediaQualityCoreTest) give their own.
    void setSource(std::unique_ptr<IMediaQualitySource> source);
    MediaQualityReport report() const;
    QString pingTarget() const;
    // An echo has been answered since the target was set.
    bool pingAnswered() const;
    bool isRunning() const;
    // Running and not asked to stop: the ticks still queued after a Stop
    // are dropped.
    bool isMonitoring() const;
    // The thread object (null before Init).
    QThread* qualityThread() const;

signals:
    void UpdateUI(MediaQualityReport report);
    void BadQuality();

private:
    WEQAMediaQualityAdaptor();
    ~WEQAMediaQualityAdaptor() override;

    void resetReport();
    void sendPing(const QString& address, int attempts);

    static WEQAMediaQualityAdaptor* s_instance;

    CClientPlatformAdaptor* m_bridge;
    std::unique_ptr<IMediaQualitySource> m_source;
    MediaQualityReport m_report;
    QString m_pingTarget;
    bool m_pingAnswered = false;
    int m_pingFailures = 0;
    int m_previousBytesReceived = 0;
    int m_stalls = 0;
    int m_lastRtt = 0;
    int m_suspectRtt = -1;
    bool m_stopRequested = false;
    std::unique_ptr<WEQAMediaQualityThread> m_thread;
    mutable QMutex m_mutex;
};
