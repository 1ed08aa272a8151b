#pragma once
// Msg::CTimerMessage: a timer on the bus. Its owner sets the timer id, the
// destination listener, the time-out and the name and starts it; when it
// expires, the timer manager puts a copy of it to that listener. A timer with
// a callback has the callback run on the listener's thread instead.
//
// A callback runs only while the object that set it exists; its destruction
// waits for a run in progress on another thread, so it must not happen under
// a lock that the callback takes.
//
// Copies (every clone, and so every fired timer) never own the timer: only
// the owner's destruction disarms it. A copy names its timer by serial, so
// stopping a copy after its owner re-armed or went away touches nothing
// freed and leaves the new timer alone.
#include "manager/message/BaseMessage.h"

#include <cstdint>
#include <functional>

namespace Msg {

class CTimerEvent;

class CTimerMessage : public CBaseMessage {
public:
    static constexpr int TYPE_ID = 838;
    static constexpr unsigned MINIMUM_TIMEOUT_MS = 100;
    using Callback = std::function<void()>;

    CTimerMessage();
    // A copy is never the timer's owner.
    CTimerMessage(const CTimerMessage& other);
    CTimerMessage& operator=(const CTimerMessage&) = delete;
    ~CTimerMessage() override;

    // Neither arms the timer. InitCallback keeps type id 838, so the fired
    // copy runs the callback; Init makes the timer id the type id.
    virtual void InitCallback(Callback callback, int listenerId, unsigned timeout,
                              const Utils::CStringW& name, int targetId);
    virtual void Init(int timerId, int listenerId, unsigned timeout,
                      const Utils::CStringW& name, int targetId);
    virtual unsigned GetTimeout() const { return m_timeout; }
    virtual void SetTimeout(unsigned timeout);
    virtual void SetPeriodic(bool periodic);
    virtual bool Stop();
    // Disarms and keeps the remaining time for Resume.
    virtual bool Pause();
    virtual bool Resume();
    // False without a destination listener or below the minimum time-out.
    virtual bool Start();
    virtual bool Restart();
    // Whether the timer is armed (false once a one-shot timer has fired).
    virtual bool IsActive() const;
    // Whether the last start armed it; stays true after a one-shot fired.
    virtual bool IsStarted() const { return m_started; }
    virtual int GetTimerId() const { return typeId; }
    virtual unsigned GetMinimumTimeout() const { return MINIMUM_TIMEOUT_MS; }
    virtual CTimerEvent* GetTimerEvent() const { return m_timerEvent; }
    virtual Utils::CStringW GetName() const { return m_name; }

    CBaseMessage* Clone() const override;

    // The message as a fired callback timer, or null.
    static const CTimerMessage* AsCallbackTimer(const CBaseMessage& message);
    // Runs the callback, unless the timer's owner is gone; returns after the
    // call, and an owner being destroyed on another thread waits for it.
    void InvokeCallback() const;

private:
    bool Arm(int timeout);
    // Takes the armed record out of the timer list (and frees it when this
    // object owns it); gives the time that was left.
    int Disarm();

    CTimerEvent* m_timerEvent = nullptr;
    int m_listenerId = -1;
    unsigned m_timeout = 0;
    Utils::CStringW m_name;
    bool m_periodic = false;
    bool m_started = false;
    int m_pausedRemaining = 0;
    Callback m_callback;
    bool m_ownsTimer = true;
    uint64_t m_recordSerial = 0;    // serial of m_timerEvent
    uint64_t m_callbackOwner = 0;   // serial of the object that set the callback
    bool m_isCallbackOwner = false;
};

} // namespace Msg
