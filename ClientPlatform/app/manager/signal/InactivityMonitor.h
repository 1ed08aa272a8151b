#pragma once
// Control::CInactivityMonitor: logs a visiting user off after a period
// without user activity. It keeps two one-shot timers with the manager id as
// target: the "Inactivity Timer" (24), whose expiry the registration manager
// turns into a log-off, and the "Inactivity Warning Timer" (25), which fires
// earlier (one tenth of the time, at most 600 s, before the end) and posts a
// Msg::CInactivityWarningEvent so that the user can be warned. User activity
// restarts both; calls stop or pause them. Only a visiting user gets timers.
//
// It belongs to a per-server signaling manager, which starts it when the
// server is activated, stops it on deactivation and hands it the messages of
// the call, settings and activity categories and timer 25. Everything runs
// on the master's listener thread "tMSM".
#include "manager/message/TimerMessage.h"

#include <memory>
#include <vector>

namespace Config {
class IConfigurationManager;
}

namespace Msg {
class CBaseMessage;
}

namespace Control {

class CInactivityMonitor {
public:
    static constexpr int INACTIVITY_TIMER_ID = 24;
    static constexpr int WARNING_TIMER_ID = 25;

    explicit CInactivityMonitor(int managerId);
    ~CInactivityMonitor();
    CInactivityMonitor(const CInactivityMonitor&) = delete;
    CInactivityMonitor& operator=(const CInactivityMonitor&) = delete;

    // The configuration read: the process-wide manager unless one is set.
    void SetConfigurationManager(Config::IConfigurationManager* configuration) { m_configuration = configuration; }
    // The master's listener, destination of the timers; true.
    bool SetListener(int listenerId);

    // Activates the monitor, reads the times and arms both timers (none for
    // a user who is not visiting).
    void Start();
    // Removes both timers and deactivates.
    void Stop();
    // Deletes every timer and clears the in-call and active flags.
    void Clear();
    // Acts only while active.
    void OnMessage(const Msg::CBaseMessage& message);

    bool IsActive() const { return m_bActive; }
    bool IsInCall() const { return m_bInCall; }
    // Seconds; 0 until read for a visiting user.
    int GetInactivityTime() const { return m_inactivityTime; }
    int GetWarningTime() const { return m_warningTime; }

private:
    void ReadTimes();
    // Arms the timer with the id for the seconds (restarting it when it
    // exists); false for 0 seconds.
    bool AddOrRestart(int timerId, const wchar_t* name, int seconds);
    bool RemoveTimer(int timerId);
    int FullTime(int timerId) const;
    void RestartAll();
    void StopAll();
    void PauseAll();
    void ResumeAll();
    void OnCapabilitiesUpdated(const Msg::CBaseMessage& message);
    Config::IConfigurationManager& Configuration() const;

    struct CTimer {
        std::unique_ptr<Msg::CTimerMessage> message;
        // Paused since it was last armed: resuming continues with the time
        // that was left; otherwise it starts again with its full time.
        bool paused = false;
    };
    CTimer* FindTimer(int timerId);

    std::vector<CTimer> m_timers;
    bool m_bInCall = false;
    int m_inactivityTime = 0;
    int m_warningTime = 0;
    const int m_managerId;
    int m_listenerId = -1;
    bool m_bActive = false;
    Config::IConfigurationManager* m_configuration = nullptr;
};

} // namespace Control
