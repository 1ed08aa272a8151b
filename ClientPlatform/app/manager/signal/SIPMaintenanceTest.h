#pragma once
// Control::CSIPMaintenanceTest: checks that one SIP server answers. It sends
// OPTIONS on a session of its own through the server's signal interface,
// retries on a failure answer or when no answer comes within the response
// interval, and reports the outcome with a Msg::CMaintenanceTestCompletedEvent
// (target id = manager id) to every interested listener. A 403 "Unregistered"
// answer means the server wants this client registered: the test starts the
// registration instead of reporting.
//
// One test belongs to each per-server signaling manager, which starts it,
// hands it its messages (OPTIONS answers and its response timer, id 57) and
// is reached through a weak reference only, so the test never keeps its
// manager alive. Everything runs on the master's listener thread "tMSM".
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/TimerMessage.h"

#include <cstdint>
#include <memory>

class ISignalInterface;

namespace Config {
class IConfigurationManager;
}

namespace Msg {
class CSignalOptionsResponseEvent;
}

namespace Control {

// What the maintenance test uses of its per-server signaling manager.
class ISIPMaintenanceTestOwner {
public:
    virtual ~ISIPMaintenanceTestOwner() = default;

    // The server's signal interface; never null while the manager exists.
    virtual ISignalInterface* GetSignalInterface() = 0;
    // Runs the registration manager's StartRegistration and gives its result
    // (0: nothing to do or REGISTER sent).
    virtual int32_t StartRegistrationForServerRequest() = 0;
};

class CSIPMaintenanceTest : public IMessageListenerObserver {
public:
    static constexpr int RESPONSE_TIMER_ID = 57;

    enum eState : int {
        STATE_IDLE = 0,
        STATE_STARTED = 1,
        STATE_OPTIONS_SENT = 2,
        STATE_REGISTRATION_REQUESTED = 3,
    };

    // Reads the response interval and the maximum attempts from the
    // configuration (the process-wide manager unless one is given).
    explicit CSIPMaintenanceTest(int managerId, Config::IConfigurationManager* configuration = nullptr);
    ~CSIPMaintenanceTest() override;
    CSIPMaintenanceTest(const CSIPMaintenanceTest&) = delete;
    CSIPMaintenanceTest& operator=(const CSIPMaintenanceTest&) = delete;

    // Keeps the manager reference and sets the response timer up for the
    // listener; true.
    bool Initialize(std::weak_ptr<ISIPMaintenanceTestOwner> manager, int listenerId);
    // Starts a run; refused with a log line while one is under way. A
    // single-attempt run reports after its first failure.
    void Start(bool singleAttempt);
    // The transport state; returns the previous flag. Regaining the
    // connection while started retries at once.
    bool SetConnectedToServer(bool connected);

    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;

    int GetState() const { return m_eCurrentState; }
    bool IsConnectedToServer() const { return m_bConnectedToServer; }

private:
    void ChangeState(int newState);
    void SendOptions();
    void RetryOptions();
    void StartFastResponseTimer();
    void ProcessOptionsResponseEvent(const Msg::CSignalOptionsResponseEvent& response);
    void OnResponseTimeout();
    void ReportTestResult();
    void Stop();

    std::weak_ptr<ISIPMaintenanceTestOwner> m_manager;
    int m_listenerId = -1;
    Msg::CTimerMessage m_responseTimer;
    int m_nOptionsRetryAttempts = 0;
    int32_t m_nSessionId = -1;
    const int m_managerId;
    int m_eCurrentState = STATE_IDLE;
    int32_t m_nLastResponseCode = -1;
    bool m_bConnectedToServer = true;
    bool m_bSingleAttempt = false;
    int m_responseIntervalMs;
    int m_maxAttempts;
};

} // namespace Control
