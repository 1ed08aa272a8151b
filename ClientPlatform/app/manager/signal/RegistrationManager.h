#pragma once
// Control::CRegistrationManager: the REGISTER cycle of one SIP server, owned
// by that server's signaling manager. It asks the signal interface to
// discover the server, connect, register and unregister, reads the signal
// events that follow (REGISTER and un-REGISTER responses, redirects, socket
// and network errors, registration-state changes), schedules refreshes and
// retries with its own timers and reports each outcome to the master
// signaling manager as login messages. It has no listener: its owner calls
// OnMessageReceived on the master's listener thread "tMSM", so it takes no
// lock.
//
// RegistrationManager.cpp: life cycle, timers, posts and the message entry;
// RegistrationManagerRegister.cpp: discovery, REGISTER and its responses;
// RegistrationManagerFailure.cpp: time-outs, link failures, socket events;
// RegistrationManagerUnregister.cpp: StopRegistration and un-REGISTER;
// RegistrationManagerStatus.cpp: registration-state changes, calls and
// log-off, the login status and the status in the registry.
#include "core/base/StringW.h"
#include "manager/message/BaseMessage.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/TimerMessage.h"

#include <cstdint>

class CBaseMessageListener;
class ISignalInterface;

namespace Config {
class CConfigurationManager;
}

namespace Msg {
class CSignalRegisterResponseEvent;
class CSignalUnregisterResponseEvent;
class CSignalRegisterRedirectEvent;
class CSignalValidationErrorEvent;
class CSocketConnectionEvent;
class CMaintenanceTestCompletedEvent;
class CRegistrationStateChangeEvent;
class CLoginStatusRequest;
} // namespace Msg

namespace Control {

// What the registration manager needs from the managers around it: the
// master signaling manager and this server's maintenance test. The owning
// signaling manager provides it.
class IRegistrationManagerHost {
public:
    virtual ~IRegistrationManagerHost() = default;

    // Whether every per-server signaling manager has idle calls.
    virtual bool AreAllManagersCallIdle() = 0;
    // Asks the master for one maintenance test of the server with this id;
    // false when none can be started.
    virtual bool PerformSingleShotMaintenanceTest(int id) = 0;
    // Tells this server's maintenance test whether the server is connected.
    virtual void SetConnectedToServer(bool connected) = 0;
};

class CRegistrationManager : public IMessageListenerObserver {
public:
    // Registration states.
    enum eRegistrationState : int32_t {
        STATE_UNREGISTERED = 0,
        STATE_CONNECTING = 1,
        STATE_CONNECTED = 2,
        STATE_UNREGISTERING = 3,
        STATE_REGISTERING = 4,
        STATE_REGISTERED_ACTIVE = 5,
        STATE_REGISTERED_INACTIVE = 6,
    };
    // Timer ids (type ids of the timer messages, category 18).
    enum eTimerId : int {
        NEXT_REGISTRATION_ATTEMPT_TIMER_ID = 1,
        REGISTRATION_RESPONSE_TIMER_ID = 2,
        UPDATE_REGISTRATION_TIMER_ID = 4,
        INACTIVITY_TIMER_ID = 24,
    };
    // Result codes of this manager besides the mapped SIP statuses.
    enum eResult : int32_t {
        RESULT_SUCCESS = 0,
        RESULT_FAILED = 1,
        RESULT_REGISTER_WHILE_REGISTERING = 21,
        RESULT_NOT_INITIALIZED = 25,
        RESULT_REGISTRATION_IN_PROGRESS = 29,
        RESULT_REDIRECTED = 30,
        RESULT_FOREIGN_DOMAIN = 36,
        RESULT_SC_LOCAL_NOT_TLS = 21000,
        RESULT_SC_NO_CONTACT = 21001,
        RESULT_SC_REMOTE_NOT_TLS = 21002,
        RESULT_SC_SEVERAL_CONTACTS = 21003,
    };

    // State 0, calls idle, no timer armed, unregistration result -1.
    explicit CRegistrationManager(int id);
    // Disarms the timers.
    ~CRegistrationManager() override;
    CRegistrationManager(const CRegistrationManager&) = delete;
    CRegistrationManager& operator=(const CRegistrationManager&) = delete;

    // The configuration read and written: the process-wide manager unless one is set.
    void SetConfigurationManager(Config::CConfigurationManager* configuration) { m_configuration = configuration; }
    // The master and the maintenance test; may stay null (no maintenance
    // test can then be started, and only this server's calls count).
    void SetHost(IRegistrationManagerHost* host) { m_host = host; }

    // Stores the user's SIP address, the signal interface and the master's
    // listener, sets up the three timers and starts the update timer.
    bool Initialize(const Utils::CStringW& userName, ISignalInterface* signalInterface, CBaseMessageListener* listener);
    // Stops the timers and forgets the signal interface and the listener.
    bool Terminate();

    // 0 when nothing had to be done or the REGISTER went out, 1 on failure,
    // otherwise the result of Register.
    int32_t StartRegistration();
    // 0, 25 when not initialised, or the signal interface's un-REGISTER result.
    int32_t StopRegistration();
    // Registers again once the current registration is removed.
    int32_t BeginActivateLogin();
    void PostUnregistration();
    void SetCallStateIdle(bool idle) { m_bCallsIdle = idle; }
    bool IsRegistered() const;
    // Posts the login status event with the status code when send is set.
    void SendLoginStatusMessage(bool send, int32_t statusCode);
    // The transport to the server was lost: exponential back-off.
    void ProcessLinkFailure();

    // The message entry: categories 1, 3, 6, 7 and the timers 1, 2, 4 and 24.
    void OnMessageReceived(const Msg::CBaseMessage& message);
    void OnMessageReceived(Msg::MessagePtr message) override;
    using IMessageListenerObserver::OnMessageReceived;

    // --- accessors ----------------------------------------------------------------
    int GetId() const { return m_id; }
    int32_t GetRegistrationState() const { return m_nRegistrationState; }
    // Set by the master when a subscription redirect sends the server back to
    // connected.
    void SetRegistrationState(int32_t state) { m_nRegistrationState = state; }
    const Utils::CStringW& GetCurrentContact() const { return m_currentContact; }
    const Utils::CStringW& GetSCLocalContact() const { return m_scLocalContact; }
    const Utils::CStringW& GetSCRemoteContact() const { return m_scRemoteContact; }
    const Msg::CTimerMessage& GetNextAttemptTimer() const { return m_nextAttemptTimer; }
    const Msg::CTimerMessage& GetResponseTimer() const { return m_responseTimer; }
    const Msg::CTimerMessage& GetUpdateTimer() const { return m_updateTimer; }

private:
    // --- RegistrationManager.cpp ----------------------------------------------------
    Config::CConfigurationManager& Configuration() const;
    int32_t ReadInt(int32_t number, int32_t defaultValue) const;
    bool IsAnonymousUser() const;
    // Arms the timer for the seconds, randomised to 50..90 % (50..100 % with
    // fullRange) when asked; nothing below 1 second.
    void PostTimerMessage(Msg::CTimerMessage& timer, int32_t seconds, bool randomize, bool fullRange = false);
    // Broadcasts a clone with this manager as target.
    void Post(Msg::CBaseMessage& message);
    void RequestLoginCompletion(int32_t result, bool fatal);
    void PostLogoff();
    void PostContactsRegistered(const Utils::CStringW& userName);
    void PostLoginStatusEvent(int32_t statusCode);
    void PostLoginActivated();
    void DispatchSignalingEvent(const Msg::CBaseMessage& message);
    void OnTimer(int timerId);

    // --- RegistrationManagerRegister.cpp --------------------------------------------
    int32_t Register();
    void OnRegistered();
    bool IsTlsInUse();
    void OnSignalRegistrationUpdate(const Msg::CSignalRegisterResponseEvent& event);
    // False when the response is done with (a re-registration after
    // BeginActivateLogin): the adaptor is then not told of it.
    bool OnRegistrationSuccess(const Msg::CSignalRegisterResponseEvent& event);
    // False when the shared-control check failed and the 200 handling ends.
    bool CheckSharedControlContacts(const Msg::CSignalRegisterResponseEvent& event);
    void OnSignalRegistrationRedirect(const Msg::CSignalRegisterRedirectEvent& event);
    void OnSignalValidationErrorEvent(const Msg::CSignalValidationErrorEvent& event);

    // --- RegistrationManagerFailure.cpp ---------------------------------------------
    void OnRegistrationResponseTimeout();
    void PostTransactionTimeout();
    void StopOutboundNetworkServices();
    void OnConnectEvent(const Msg::CSocketConnectionEvent& event);
    void OnMaintenanceTestCompleted(const Msg::CMaintenanceTestCompletedEvent& event);

    // --- RegistrationManagerUnregister.cpp ------------------------------------------
    void IsUnregistrationComplete();
    void CompleteUnregister(int32_t result);
    void OnSignalUnregistrationUpdate(const Msg::CSignalUnregisterResponseEvent& event);

    // --- RegistrationManagerStatus.cpp ----------------------------------------------
    void OnRegistrationStateChange(const Msg::CRegistrationStateChangeEvent& event);
    void OnRegisteredActive(const Msg::CRegistrationStateChangeEvent& event);
    void OnRegisteredInactive(const Msg::CRegistrationStateChangeEvent& event);
    void OnUnregistered(const Msg::CRegistrationStateChangeEvent& event);
    bool IsVisitingUser() const;
    void OnCallStateIdle();
    void OnInActivityTimeout();
    void OnLoginStatusRequest(const Msg::CLoginStatusRequest& request);
    void OnTimeoutUpdateRegistration();

    const int m_id;
    int m_nLinkFailureCount = 0;
    ISignalInterface* m_pSignalInterface = nullptr;
    int32_t m_nRegistrationState = STATE_UNREGISTERED;
    bool m_bLogoffPending = false;
    bool m_bUnregistered = false;
    bool m_bInitialized = false;
    int32_t m_nUnregistrationResult = -1;
    Utils::CStringW m_currentContact;
    Utils::CStringW m_userName;
    CBaseMessageListener* m_listener = nullptr;
    Msg::CTimerMessage m_nextAttemptTimer;
    Msg::CTimerMessage m_responseTimer;
    Msg::CTimerMessage m_updateTimer;
    bool m_bCallsIdle = true;
    bool m_bMultipleContactsRegistered = false;
    int32_t m_nContactCount = 0;
    bool m_bReRegister = false;
    Utils::CStringW m_scLocalContact;
    Utils::CStringW m_scRemoteContact;
    bool m_bLinkFailureSeen = false;
    bool m_bAwaitingMaintenance = false;

    Config::CConfigurationManager* m_configuration = nullptr;
    IRegistrationManagerHost* m_host = nullptr;
};

} // namespace Control
