#pragma once
// CQoSManager: the process-wide owner of QoS marking. It holds the QoS
// adaptor that the code opening media and signalling flows asks for, gates
// video marking on the VideoEnableQOS setting, installs the core's QoS gate
// (so sockets mark their packets only where the manager allows), and runs the
// audio-monitor tick: while at least one audio-monitor request is open, a
// VoIP statistics event goes out every 1,000 ms.
//
// No statistics source is attached to the manager yet (the media adaptor
// will be one), so every event reports validData false.
//
// The monitor count and the timer are touched only on "tDefaultListener";
// the adaptor is made once by Initialize, before the callers run.
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/TimerMessage.h"
#include "manager/network/NetworkSettings.h"
#include "manager/network/QoSAdaptor.h"

#include <memory>

namespace Network {

// Traffic kinds of IsQoSEnabled.
enum eQoSTrafficKind : int {
    QOS_KIND_AUDIO = 1,
    QOS_KIND_VIDEO = 2,
    QOS_KIND_SIGNALLING = 3,
};

class CQoSManager : public IMessageListenerObserver {
public:
    static constexpr unsigned kStatisticsIntervalMs = 1000;

    // The process-wide manager over the process's network settings.
    static CQoSManager& GetInstance();

    explicit CQoSManager(INetworkSettings& settings);
    ~CQoSManager() override;
    CQoSManager(const CQoSManager&) = delete;
    CQoSManager& operator=(const CQoSManager&) = delete;

    // Creates the adaptor (the service client at the registry's port),
    // observes the default listener for timers and audio messages and
    // installs the QoS gate. Always true.
    bool Initialize();
    // The same with the given adaptor.
    bool Initialize(std::unique_ptr<IBaseQoSAdaptor> adaptor);
    // No longer observes the default listener and removes the gate; the
    // adaptor stays until the manager goes.
    void Stop();

    // The adaptor for a traffic kind, or null: audio and signalling always
    // get it, video only while VideoEnableQOS is true (true when it cannot
    // be read), other kinds never.
    IBaseQoSAdaptor* IsQoSEnabled(int trafficKind);

    // Audio-monitor requests (type ids 472 and 474); other messages are ignored.
    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;

    int GetMonitorCount() const { return m_monitorCount; }
    bool IsStatisticsTimerActive() const { return m_statisticsTimer.IsActive(); }

private:
    void StartMonitor();
    void EndMonitor();
    // One tick: the statistics of the current call, which no source delivers
    // yet, so validData false.
    void SendStatistics();

    INetworkSettings& m_settings;
    std::unique_ptr<IBaseQoSAdaptor> m_adaptor;
    Msg::CTimerMessage m_statisticsTimer;
    int m_monitorCount = 0;
    bool m_observing = false;
};

} // namespace Network
