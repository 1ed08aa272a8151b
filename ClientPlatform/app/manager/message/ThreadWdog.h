#pragma once
// CThreadWdog: the thread watchdog. It runs its own listener "tWatchdog";
// each heartbeat (a timer-category message) advances its tick (modulo 10).
// It watches no queue and sends nothing, so it arms no heartbeat timer of
// its own: a beat every second would wake an idle process for nothing.
#include "manager/message/IMessageListenerObserver.h"

#include <atomic>

class CMessageListener;

class CThreadWdog : public IMessageListenerObserver {
public:
    static constexpr int LISTENER_PRIORITY = 69;
    static constexpr int TICK_MODULO = 10;

    // The one watchdog, made on first use; safe from several threads at once.
    static CThreadWdog* GetInstance();

    // Starts the listener; false on a second call.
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
    std::atomic<int> m_nTick{0};
    int m_nListenerId = 0;
};
