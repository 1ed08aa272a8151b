#pragma once
// CClientPlatform: the core platform object the application's facade
// (IClientPlatform) drives. It owns the core thread "ClientPlatform", which
// starts the endpoint, waits for the shutdown decision and takes the core
// down. On the bus (the default listener) it decides when a shutdown may
// happen: it honours the allowed shutdown priority, waits for the station
// to be idle when asked, announces the shutdown and logs the station off
// before the core thread goes on.
//
// Shutdown cannot hang: the "Unregistration timeout" ends the wait for the
// logoff, and Stop waits a bounded time for the core thread; when its
// request was refused or is held back by a call, it then forces the
// shutdown and waits once more, and at last leaves the thread to finish on
// its own (logged).
//
// Threads: Initialize, Start, Stop and ReleaseInstance on the application's
// thread; OnMessageReceived and Shutdown on "tDefaultListener"; MainMethod
// on "ClientPlatform". The flags are atomics; the two events carry their
// own locks.
#include "core/base/Event.h"
#include "core/base/StringA.h"
#include "core/base/Thread.h"
#include "endpoint/StartupInfo.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/TimerMessage.h"

#include <atomic>
#include <functional>
#include <mutex>

class CConfigData;
namespace Msg {
class CShutdownRequest;
class CSetAllowedShutdownPriorityRequest;
} // namespace Msg

class CClientPlatform : public IMessageListenerObserver {
public:
    using ConfigDataCallback = std::function<void(CConfigData& data, bool parsed)>;
    static constexpr int kThreadPriority = 175;
    static constexpr uint32_t kThreadStackSize = 75000;
    static constexpr unsigned kUnregistrationTimeoutMs = 20000;
    static constexpr int32_t kMaxShutdownPriority = 100;
    // How long Stop waits for the core thread before it forces the
    // shutdown, and then once more.
    static constexpr uint32_t kStopWaitMs = 30000;

    // The process-wide object, created on first call.
    static CClientPlatform* GetInstance();
    // Deletes it under a process-wide lock.
    static void ReleaseInstance();

    CClientPlatform();
    ~CClientPlatform() override;
    CClientPlatform(const CClientPlatform&) = delete;
    CClientPlatform& operator=(const CClientPlatform&) = delete;

    bool Initialize(const CStartupInfo& info);
    // Starts the core thread unless it runs; true.
    bool Start();
    bool SetKORPConfigData(const Utils::CStringA& text, const ConfigDataCallback& callback);
    // Asks for the shutdown unless one is decided, and waits for the core
    // thread's end (bounded, see above); true.
    bool Stop();
    // Saves the configuration unless the core thread has begun to end its
    // managers (the configuration manager saves what is due at its end and
    // is deleted then): the core's end waits for a save under way. False
    // when it was not saved.
    bool SaveConfigurationUnlessEnding();

    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;
    bool Shutdown();

    // Whether the station is registered, asked when the shutdown starts.
    // Test seam: the SIP master signaling manager unless set; endpoint_tests
    // give their own answer.
    void SetRegistrationProbe(std::function<bool()> probe) { m_isRegistered = std::move(probe); }
    // The unregistration timeout (tests).
    void SetUnregistrationTimeout(unsigned milliseconds) { m_unregistrationTimer.SetTimeout(milliseconds); }
    // Waits up to the given milliseconds for the shutdown event (the core
    // thread's cue to go on); true when it is set.
    bool WaitForShutdownEvent(uint32_t milliseconds) { return m_shutdownEvent.Wait(milliseconds) == 0; }
    bool IsShuttingDown() const { return m_shuttingDown; }
    int32_t GetAllowedShutdownPriority() const { return m_allowedPriority; }

private:
    static int MainMethod(void* argument);
    int Run();
    void ProcessShutdownRequest(const Msg::CShutdownRequest& request);
    void ProcessAllowedPriority(const Msg::CSetAllowedShutdownPriorityRequest& request);
    void OnUnregistrationTimeout();

    Utils::CThread m_thread;
    Utils::CEvent m_shutdownEvent;
    Utils::CEvent m_endedEvent;
    std::atomic<bool> m_shuttingDown{false};
    std::atomic<bool> m_reboot{false};
    std::atomic<bool> m_clear{false};
    std::atomic<bool> m_waitForIdle{false};
    std::atomic<bool> m_idle{true};
    std::atomic<int32_t> m_allowedPriority{kMaxShutdownPriority};
    Msg::CTimerMessage m_unregistrationTimer;
    std::function<bool()> m_isRegistered;
    bool m_observing = false;
    // Held by a save from outside and by the core thread while it marks
    // its managers' end begun.
    std::mutex m_endingLock;
    bool m_ending = false;
    // Stop posted its request; the decision lets it through.
    std::atomic<bool> m_stopRequested{false};
    CStartupInfo m_info;
};
