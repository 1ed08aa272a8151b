#pragma once
// Control::CSignalingManager: the signaling manager of one SIP server. It
// owns what is bound to that server (registration, registration state,
// signal interface, session, feature and subscription managers, inactivity
// monitor, maintenance test) and is a small state machine:
//   Idle -> Trying (registering) -> Established (registered)
//   Established -> Activating (waiting for the sub-managers' subscriptions)
//               -> Active; Active -> Deactivating -> Established.
// The master signaling manager calls it and hands it every message whose
// target is this server; everything runs on the master's listener thread
// "tMSM", so it takes no lock. Its id is the server's index in the master's
// list: the target id of every message, timer and event about the server.
//
// SignalingManager.cpp: life cycle, operations, accessors and posts;
// SignalingManagerStates.cpp: the six states; SignalingManagerSubscriptions.cpp:
// the sub-managers' subscriptions; SignalingManagerMessages.cpp: the
// message entry.
#include "core/base/StringW.h"
#include "manager/message/BaseMessage.h"
#include "manager/message/TimerMessage.h"
#include "manager/signal/ManagerPorts.h"
#include "manager/signal/RegistrationManager.h"
#include "manager/signal/SIPMaintenanceTest.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CBaseMessageListener;
class ISignalInterface;

namespace Config {
class CConfigurationManager;
}

namespace Msg {
class CLoginCompleteRequest;
class CSubscriptionActivityEvent;
} // namespace Msg

namespace Control {

class CRegistrationStateManager;
class CInactivityMonitor;

class CSignalingManager : public std::enable_shared_from_this<CSignalingManager>,
                          public ISIPMaintenanceTestOwner,
                          private IRegistrationManagerHost {
public:
    // Result codes of the registration operations.
    enum eResult : int32_t {
        RESULT_SUCCESS = 0,
        RESULT_FAILED = 1,
        RESULT_ALREADY_ACTIVE = 20,
        RESULT_NOT_REGISTERING = 21,
        RESULT_ACTIVATE_LOGIN_STARTED = 34,
        RESULT_DEACTIVATING = 37,
        RESULT_ACTIVATING = 38,
    };
    // State ids (GetStateId).
    enum eState : int32_t {
        STATE_IDLE = 0,
        STATE_TRYING = 1,
        STATE_ESTABLISHED = 2,
        STATE_DEACTIVATING = 3,
        STATE_ACTIVATING = 4,
        STATE_ACTIVE = 5,
    };
    // The sub-managers in the order of their subscription statuses.
    enum eSubManager : int {
        SUB_FEATURE,       // "ztl"
        SUB_MWI,           // "mwi"
        SUB_PRESENCE,      // "presence"
        SUB_PROFILE,       // "kfwprofile"
        SUB_REGSTATE,      // "registration"
        SUB_REMOTESESSION, // "remotesession"
        SUB_COUNT
    };
    // Subscription statuses of a sub-manager. FAILED and NO_ANSWER count as
    // answered.
    enum eSubStatus : int32_t {
        SUB_SUBSCRIBED = 0,
        SUB_WAITING = 1,
        SUB_FINISHED = 2,
        SUB_FAILED = 3,
        SUB_NO_ANSWER = 4,
    };
    static constexpr int UNSUBSCRIBE_TIMER_ID = 23;
    static constexpr unsigned UNSUBSCRIBE_TIMEOUT_MS = 5000;

    // The managers the master builds for this server (with the lists it
    // shares among its servers). Every one is required; a missing signal
    // interface becomes a CSignalInterface.
    struct CSubManagers {
        std::unique_ptr<ISignalInterface> signalInterface;
        std::unique_ptr<ISessionManager> sessions;
        std::unique_ptr<IFeatureManager> features;
        std::unique_ptr<IPresenceManager> presence;
        std::unique_ptr<IMWIManager> mwi;
        std::unique_ptr<IKFWProfileManager> profile;
        std::unique_ptr<IRemoteSessionManager> remoteSessions;
        // The master, told when the cc-info record is dropped; may be null.
        IMasterSignalingManager* master = nullptr;
        // Gives the conference-resource object handed to the session manager
        // when conference resources become available; may be empty.
        std::function<CConferenceResources*()> conferenceResources;
    };

    // What Initialize receives from the master, in its order. The start-up
    // record, the auxiliary context and the lists are only passed on.
    struct CInitArgs {
        void* startupRecord = nullptr;
        CBaseMessageListener* listener = nullptr; // the master's listener
        void* auxContext = nullptr;
        CSessionList* sessions = nullptr;
        CPreservedSessionList* preservedSessions = nullptr;
        Utils::CStringW userName; // the SIP user address
        Utils::CStringW password; // never logged
        Utils::CStringW proxyServer;
        Utils::CStringW userId;
        int32_t transportType = -1; // 0 UDP, 1 TCP, 2 TLS
        int32_t transportPort = 0;
        Utils::CStringW ha1Password; // never logged
    };

    // Builds the registration, registration-state, inactivity and
    // maintenance parts with the id and ends in Idle.
    CSignalingManager(int id, CSubManagers parts);
    ~CSignalingManager() override;
    CSignalingManager(const CSignalingManager&) = delete;
    CSignalingManager& operator=(const CSignalingManager&) = delete;

    // The configuration read by this manager, its sub-managers and its
    // signal interface (which hands it to its adaptor): the process-wide
    // manager unless one is set. Set before Initialize.
    void SetConfigurationManager(Config::CConfigurationManager* configuration);

    // Must run while the manager is owned by a shared pointer.
    bool Initialize(const CInitArgs& args);
    // Ends every part and changes to Idle; always true.
    bool Terminate();

    // Forwarded to the current state.
    void Activate(bool subscribe, bool featureSet);
    void DeActivate();
    int32_t ActivateLogin();
    int32_t StartRegistration();
    int32_t StopRegistration();
    bool IsRegistered();
    void SetCallStateIdle(bool idle);
    void StopOutboundNetworkServices();

    bool InitiateSubscriptions();
    bool TerminateSubscriptions();
    bool PerformMaintenanceTest(bool singleAttempt);
    void HandlePostponedEvents();
    void SendLoginStatusMessage(int32_t statusCode);
    void UpdateFeatureSet(bool featureSet);
    void DenySession(int32_t sessionId, int32_t sipCode, const Utils::CStringW& reason);

    // The message entry (SignalingManagerMessages.cpp).
    void OnMessageReceived(const Msg::MessagePtr& message);

    // --- accessors ------------------------------------------------------------
    int GetId() const { return m_id; }
    int32_t GetStateId() const;
    const wchar_t* GetStateName() const;
    bool GetCallsIdle() const { return m_bCallsIdle; }
    void SetCallsIdle(bool idle) { m_bCallsIdle = idle; }
    bool GetSubscriptionsDeferred() const { return m_bSubscriptionsDeferred; }
    void SetSubscriptionsDeferred(bool deferred) { m_bSubscriptionsDeferred = deferred; }
    bool GetSubscriptionsInitiated() const { return m_bSubscriptionsInitiated; }
    void SetSubscriptionsInitiated(bool initiated) { m_bSubscriptionsInitiated = initiated; }
    void SetMaintenanceStatus(int status) { m_maintenanceStatus = status; }
    void SetPostponedLoginComplete(std::shared_ptr<Msg::CLoginCompleteRequest> request);
    int32_t GetSubscriptionStatus(eSubManager manager) const { return m_subStatus[manager]; }
    ISignalInterface* GetSignalInterface() override { return m_signal.get(); }
    // The maintenance test's registration at the server's request: 0 once
    // the REGISTER is sent or under way.
    int32_t StartRegistrationForServerRequest() override;
    // Copies of the registration manager's shared-control contacts.
    Utils::CStringW GetSCLocalContact() const { return m_registration->GetSCLocalContact(); }
    Utils::CStringW GetSCRemoteContact() const { return m_registration->GetSCRemoteContact(); }

    // --- used by the master signaling manager -------------------------------
    int32_t GetRegistrationState() const { return m_registration->GetRegistrationState(); }
    void SetRegistrationState(int32_t state) { m_registration->SetRegistrationState(state); }
    int GetMaintenanceStatus() const { return m_maintenanceStatus; }
    int32_t GetTransportType() const { return m_transportType; }
    int32_t GetTransportPort() const { return m_transportPort; }
    const Utils::CStringW& GetProxyServer() const { return m_proxyServer; }
    ISessionManager* GetSessionManager() const { return m_sessions.get(); }
    IFeatureManager* GetFeatureManager() const { return m_features.get(); }
    // --- end of the master's block -------------------------------------------
    // --- used by the master's maintenance tests ------------------------------
    // The maintenance test's connected-to-server flag.
    bool IsConnectedToServer() const { return m_maintenance->IsConnectedToServer(); }
    void ClearConnectedToServer() { m_maintenance->SetConnectedToServer(false); }
    // --- end of the maintenance block ----------------------------------------

private:
    // The state interface; every operation takes the manager. The defaults
    // are the ones states that do not override an operation share.
    class CSignalingManagerState {
    public:
        virtual ~CSignalingManagerState() = default;
        virtual void Activate(CSignalingManager&, bool /*subscribe*/, bool /*featureSet*/) {}
        virtual void Deactivate(CSignalingManager&) {}
        virtual int32_t StartRegistration(CSignalingManager& manager) = 0;
        virtual int32_t ActivateLogin(CSignalingManager&) { return RESULT_ALREADY_ACTIVE; }
        virtual int32_t StopRegistration(CSignalingManager& manager) = 0;
        virtual void OnContactsRegisteredEvent(CSignalingManager&) {}
        virtual void OnFeatureSetDiscovered(CSignalingManager&, bool /*featureSet*/) {}
        virtual bool IsRegistered(CSignalingManager& manager) = 0;
        virtual int32_t GetStateId() const = 0;
        virtual const wchar_t* GetStateName() const = 0;
        virtual void SetCallStateIdle(CSignalingManager&, bool /*idle*/) {}
        virtual void OnRegistrationStateChangeEvent(CSignalingManager&, const Msg::CBaseMessage&) {}
        virtual void StopOutboundNetworkServices(CSignalingManager&) {}
        virtual void OnSubscriptionActivityEvent(CSignalingManager&) {}
    };
    class IdleState : public CSignalingManagerState {
    public:
        int32_t StartRegistration(CSignalingManager& manager) override;
        int32_t StopRegistration(CSignalingManager& manager) override;
        bool IsRegistered(CSignalingManager& manager) override;
        int32_t GetStateId() const override { return STATE_IDLE; }
        const wchar_t* GetStateName() const override { return L"IDLE"; }
    };
    class TryingState : public CSignalingManagerState {
    public:
        int32_t StartRegistration(CSignalingManager& manager) override;
        int32_t StopRegistration(CSignalingManager& manager) override;
        void OnContactsRegisteredEvent(CSignalingManager& manager) override;
        bool IsRegistered(CSignalingManager& manager) override;
        int32_t GetStateId() const override { return STATE_TRYING; }
        const wchar_t* GetStateName() const override { return L"TRYING"; }
    };
    class EstablishedState : public CSignalingManagerState {
    public:
        void Activate(CSignalingManager& manager, bool subscribe, bool featureSet) override;
        int32_t StartRegistration(CSignalingManager& manager) override;
        int32_t StopRegistration(CSignalingManager& manager) override;
        bool IsRegistered(CSignalingManager& manager) override;
        int32_t GetStateId() const override { return STATE_ESTABLISHED; }
        const wchar_t* GetStateName() const override { return L"ESTABLISHED"; }
        void OnRegistrationStateChangeEvent(CSignalingManager& manager, const Msg::CBaseMessage& message) override;
        void StopOutboundNetworkServices(CSignalingManager& manager) override;
    };
    class ActivatingState : public CSignalingManagerState {
    public:
        int32_t StartRegistration(CSignalingManager& manager) override;
        int32_t StopRegistration(CSignalingManager& manager) override;
        void OnFeatureSetDiscovered(CSignalingManager& manager, bool featureSet) override;
        bool IsRegistered(CSignalingManager& manager) override;
        int32_t GetStateId() const override { return STATE_ACTIVATING; }
        const wchar_t* GetStateName() const override { return L"ACTIVATING"; }
        void OnSubscriptionActivityEvent(CSignalingManager& manager) override;
    };
    class DeactivatingState : public CSignalingManagerState {
    public:
        int32_t StartRegistration(CSignalingManager& manager) override;
        int32_t StopRegistration(CSignalingManager& manager) override;
        bool IsRegistered(CSignalingManager& manager) override;
        int32_t GetStateId() const override { return STATE_DEACTIVATING; }
        const wchar_t* GetStateName() const override { return L"DEACTIVATING"; }
        void OnSubscriptionActivityEvent(CSignalingManager& manager) override;
    };
    class ActiveState : public CSignalingManagerState {
    public:
        void Deactivate(CSignalingManager& manager) override;
        int32_t StartRegistration(CSignalingManager& manager) override;
        int32_t ActivateLogin(CSignalingManager& manager) override;
        int32_t StopRegistration(CSignalingManager& manager) override;
        void OnFeatureSetDiscovered(CSignalingManager& manager, bool featureSet) override;
        bool IsRegistered(CSignalingManager& manager) override;
        int32_t GetStateId() const override { return STATE_ACTIVE; }
        const wchar_t* GetStateName() const override { return L"ACTIVE"; }
        void SetCallStateIdle(CSignalingManager& manager, bool idle) override;
        void StopOutboundNetworkServices(CSignalingManager& manager) override;
        void OnSubscriptionActivityEvent(CSignalingManager& manager) override;
    };

    // --- SignalingManager.cpp ---------------------------------------------------
    // IRegistrationManagerHost: the master's answers and the maintenance test.
    bool AreAllManagersCallIdle() override;
    bool PerformSingleShotMaintenanceTest(int id) override;
    void SetConnectedToServer(bool connected) override;
    void ChangeState(CSignalingManagerState& next);
    Config::CConfigurationManager& Configuration() const;
    int32_t LoginMode() const;
    bool IsAnonymousUser() const;
    // The adaptor the signal interface holds; these do nothing without one.
    void AdaptorActivate();
    void AdaptorDeActivate();
    void AdaptorClearDialogs();
    // Posts to every interested listener with this manager as target.
    void Post(Msg::CBaseMessage& message);
    void PostActivationComplete();
    void PostDeactivationComplete();
    void SetProxyServerInUse();
    void SetProxyServerInUseFlag();

    // --- SignalingManagerSubscriptions.cpp --------------------------------------
    // FeatureSetDiscovered in Activating (`active` false) or Active.
    void StartSubManagers(bool featureSet, bool active);
    void SetAllStatuses(int32_t status);
    bool AllAnsweredForActivation() const;
    bool AllAnsweredForDeactivation() const;
    bool AnyFailed() const;
    void OnUnsubscribeTimeout();
    void PostSubscriptionActivity(const wchar_t* managerName, int32_t state);

    // --- SignalingManagerMessages.cpp -------------------------------------------
    void OnRegistrationEvent(const Msg::CBaseMessage& message);
    void OnSubscriptionActivityEvent(const Msg::CSubscriptionActivityEvent& event);
    void OnCallMessage(const Msg::CBaseMessage& message);
    void OnTimer(Msg::CBaseMessage& timer);
    void DispatchSignalingEvent(Msg::CBaseMessage& message);
    void OnSubscribeResponse(const Msg::CBaseMessage& message);
    void OnSubscribeRedirect(const Msg::CBaseMessage& message);
    void OnPublishResponse(const Msg::CBaseMessage& message);
    void DenySubscription(const Msg::CBaseMessage& message);
    // The presence manager's message entry, when presence is enabled.
    bool ToPresence(const Msg::CBaseMessage& message);
    void ToRegistrationManager(const Msg::CBaseMessage& message);
    void ToInactivityMonitor(const Msg::CBaseMessage& message);

    Msg::CTimerMessage m_unsubscribeTimer;
    const int m_id;
    CSignalingManagerState* m_state = nullptr;
    IdleState m_idle;
    TryingState m_trying;
    EstablishedState m_established;
    ActivatingState m_activating;
    DeactivatingState m_deactivating;
    ActiveState m_active;
    std::unique_ptr<CRegistrationManager> m_registration;
    std::unique_ptr<CRegistrationStateManager> m_registrationState;
    std::unique_ptr<ISignalInterface> m_signal;
    std::unique_ptr<ISessionManager> m_sessions;
    std::unique_ptr<IFeatureManager> m_features;
    std::unique_ptr<IPresenceManager> m_presence;
    std::unique_ptr<IMWIManager> m_mwi;
    std::unique_ptr<IKFWProfileManager> m_profile;
    std::unique_ptr<CInactivityMonitor> m_inactivity;
    std::unique_ptr<IRemoteSessionManager> m_remoteSessions;
    std::unique_ptr<CSIPMaintenanceTest> m_maintenance;
    IMasterSignalingManager* m_master;
    std::function<CConferenceResources*()> m_conferenceResources;
    Config::CConfigurationManager* m_configuration = nullptr;
    CBaseMessageListener* m_listener = nullptr;
    int m_listenerId = -1;
    int m_maintenanceStatus = 2;
    Utils::CStringW m_proxyServer;
    Utils::CStringW m_userAddress;
    std::array<int32_t, SUB_COUNT> m_subStatus{SUB_FINISHED, SUB_FINISHED, SUB_FINISHED,
                                               SUB_FINISHED, SUB_FINISHED, SUB_FINISHED};
    int32_t m_transportType = -1;
    int32_t m_transportPort = 0;
    bool m_bTransactionTimedOut = false;
    bool m_bActivateLoginPending = false;
    bool m_bSubscriptionsDeferred = false;
    bool m_bCallsIdle = true;
    bool m_bSubscriptionsInitiated = false;
    // Whether the dialog subscription belongs to the subscriptions made:
    // they were initiated outside login mode 2, or it was started since.
    // Their end ends it whatever the login mode has become meanwhile.
    bool m_bDialogSubscription = false;
    bool m_bPresenceEnabled = false;
    std::shared_ptr<Msg::CLoginCompleteRequest> m_postponedLoginComplete;
};

} // namespace Control
