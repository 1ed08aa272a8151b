#pragma once
// CThreadWdog: the thread watchdog. It runs its own listener "tWatchdog"
// with a periodic 1,000 ms heartbeat timer; each heartbeat (any
// timer-category message) advances its tick (modulo 10). It watches no
// queue and sends nothing.
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/TimerMessage.h"

#include <atomic>

class CMessageListener;

class CThreadWdog : public IMessageListenerObserver {
public:
    static constexpr unsigned HEARTBEAT_MS = 1000;
    static constexpr int LISTENER_PRIORITY = 69;
    static constexpr int TICK_MODULO = 10;

    // The one watchdog, made on first use; safe from several threads at once.
    static CThreadWdog* GetInstance();

    // Starts the listener and the heartbeat; false on a second call.
    bool Initialize();
    // Stops the watchdog and frees it; a later GetInstance makes a new one.
    bool Terminate();

    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;
    void OnTimer(Msg::CBaseMessage* message);

    int GetTick() const { return m_nTick.load(); }

private:
    CThreadWdog() = default;
    ~CThreadWdog() override;

    CMessageListener* m_pListener = nullptr;
    Msg::CTimerMessage m_heartbeatTimer;
    std::atomic<int> m_nTick{0};
    int m_nListenerId = 0;
};
