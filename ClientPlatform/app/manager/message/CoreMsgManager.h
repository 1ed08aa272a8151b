#pragma once
// CCoreMsgManager: the one message manager of the process. It owns the timer
// manager and the shared default listener "tDefaultListener", which
// components without a listener of their own observe and send through.
//
// The bus is created on first use of GetMessageManager or GetDefaultListener
// and lives to the end of the process; it is never torn down in static
// destruction. The core's main routine ends it with ShutdownMessageBus once
// its components have stopped.
#include "manager/message/MessageListener.h"
#include "manager/message/MessageManager.h"
#include "manager/message/TimerManager.h"

class CCoreMsgManager : public CMessageManager {
public:
    static constexpr int DEFAULT_LISTENER_PRIORITY = 140;

    CTimerManager& GetTimerManager() { return m_timerManager; }
    CMessageListener& GetDefaultListener() { return m_defaultListener; }

    // Names the default listener "tDefaultListener" and starts it: 0 on
    // success, non-zero (logged) when it cannot start.
    int StartDefaultListener();
    void StopDefaultListener();
    // Stops the timer thread and the default listener.
    void Shutdown();

private:
    friend CCoreMsgManager* GetMessageManager();
    CCoreMsgManager() = default;
    ~CCoreMsgManager() = default;

    CTimerManager m_timerManager;
    CMessageListener m_defaultListener;
};

// The process-wide manager; the first call creates the bus and starts the
// timer thread, safely also when several threads call it at once.
CCoreMsgManager* GetMessageManager();
CMessageListener* GetDefaultListener();
void ShutdownMessageBus();
