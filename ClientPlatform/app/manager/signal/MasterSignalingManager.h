#pragma once
// Control::CMasterSignalingManager: the one SIP-mode signaling authority of
// the core. It owns one per-server signaling manager per configured SIP
// server (a manager's id is its index), chooses the active one and drives
// login, logoff, controller search, activation, failover and failback
// through a state machine of seven states. Every message of its categories
// arrives on its own listener "tMSM"; what concerns the choice of server is
// handled here, the rest goes to the per-server managers.
//
// Files: MasterSignalingManager.cpp (life cycle, accessors, state change,
// state dump), MasterSignalingManagerRouting.cpp (the message entry and the
// delivery to the per-server managers), MasterSignalingManagerStates.cpp
// (IDLE, INIT, CONTROLLER_SEARCH, ACTIVATING, FAILING_OVER,
// CONTROLLER_SHUTDOWN), MasterActiveState.cpp (ACTIVE), MasterControllerList.cpp
// (manager creation, windows, redirection), MasterMaintenance.cpp (maintenance
// tests and their triggers), MasterLogin.cpp and MasterStatus.cpp (login,
// configuration and reports).
//
// Concurrency: everything runs on "tMSM". The list of per-server managers is
// guarded by the core's global lock (re-entrant); the read operations that
// other threads call take it as well. "tMSM" handles each message under that
// lock, and Initialize holds it from the listener's start to its end, so the
// start-up on the caller's thread and the first messages never overlap.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"
#include "manager/signal/FeatureRegistry.h"
#include "manager/signal/ManagerPorts.h"
#include "manager/signal/MasterPorts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Config {
class CConfigurationManager;
class CSipConfigParameter;
} // namespace Config

namespace Msg {
class CActivateLoginRequest;
class CAvailableServersListEmptyEvent;
class CBaseRequest;
class CBaseResponse;
class CLoginActivatedEvent;
class CLoginCompleteRequest;
class CLoginRequest;
class CLogoffRequest;
class CMaintenanceTestCompletedEvent;
class CSMActivationCompleteEvent;
class CSMDeactivationCompleteEvent;
class CSMSubscriptionCompleteEvent;
class CSMUnsubscriptionCompleteEvent;
class CUnregistrationCompleteRequest;
} // namespace Msg

namespace Control {

class CSignalingManager;

class CMasterSignalingManager : public IMessageListenerObserver, public IMasterSignalingManager {
public:
    // Signaling service status (the status event's `status`).
    enum eServiceStatus : int {
        STATUS_UNAVAILABLE = 0,
        STATUS_ACQUIRING = 1,
        STATUS_PROBATION = 2,
        STATUS_MAINTENANCE_TEST = 3,
        STATUS_AVAILABLE = 4,
    };
    // State ids (GetStateId).
    enum eStateId : int {
        STATE_IDLE = 0,
        STATE_INIT = 1,
        STATE_CONTROLLER_SEARCH = 2,
        STATE_ACTIVATING = 3,
        STATE_ACTIVE = 4,
        STATE_FAILING_OVER = 5,
        STATE_CONTROLLER_SHUTDOWN = 6,
    };
    // Per-server registration states.
    enum eRegistrationState : int {
        REG_UNREGISTERED = 0,
        REG_CONNECTING = 1,
        REG_CONNECTED = 2,
        REG_UNREGISTERING = 3,
        REG_REGISTERING = 4,
        REG_REGISTERED_ACTIVE = 5,
        REG_REGISTERED_INACTIVE = 6,
    };
    // Maintenance-test steps.
    enum eMaintenanceStage : int {
        MAINTENANCE_NONE = 0,
        MAINTENANCE_ACTIVE_ONLY = 1,
        MAINTENANCE_ALL_CONTROLLERS = 2,
        MAINTENANCE_COMPLETE = 3,
    };
    static constexpr int NO_ACTIVE_ID = -3;
    static constexpr int LOGIN_TIMER_ID = 3;
    static constexpr int ACTIVATION_TIMER_ID = 29;
    static constexpr int FORCE_SEARCH_TIMER_ID = 30;
    static constexpr unsigned FORCE_SEARCH_TIMEOUT_MS = 100;
    static constexpr int LISTENER_PRIORITY = 121;

    // Builds a per-server manager with its sub-managers for a server id; the
    // master initialises it. Empty when none can be built.
    using SignalingManagerFactory = std::function<std::shared_ptr<CSignalingManager>(int id)>;

    // The managers outside this library that the master drives; any may be
    // null (shared control then cannot be enabled, nothing is downloaded,
    // settings requests reach no dialing rules).
    struct CPorts {
        SignalingManagerFactory signalingManagerFactory;
        ISharedControlManager* sharedControl = nullptr;
        IQPRDataManager* dataManager = nullptr;
        IDialingRulesMgr* dialingRules = nullptr;
        CSessionList* sessions = nullptr;
        CPreservedSessionList* preservedSessions = nullptr;
        // Deletes every preserved session (at Terminate); may be empty.
        std::function<void()> deletePreservedSessions;
        // --- used by the failback (MasterActiveState.cpp) ---
        // Whether the shared session list holds a session; none when empty.
        std::function<bool()> hasSessions;
        // The listener that the "FailbackDelay" timer fires to; 0 for the
        // master's own (a test steps a clock of its own).
        int failbackTimerListenerId = 0;
        // --- end of the failback's block ---
    };

    // The single object, created on first call under the global lock.
    static CMasterSignalingManager* Instance();
    // Deletes the single object under the global lock (endpoint teardown).
    static void ReleaseInstance();

    CMasterSignalingManager();
    ~CMasterSignalingManager() override;
    CMasterSignalingManager(const CMasterSignalingManager&) = delete;
    CMasterSignalingManager& operator=(const CMasterSignalingManager&) = delete;

    // Set before Initialize.
    void SetPorts(CPorts ports);
    // The configuration manager the signaling managers read.
    // Test seam: the process-wide one unless set; manager_signal_tests
    // (MasterSignalingManagerTest, MasterControllerListTest) give their own.
    void SetConfigurationManager(Config::CConfigurationManager* configuration);

    bool Initialize(void* dataAdaptor, void* startupRecord, void* auxContext);
    // Always true.
    bool Terminate();

    // The message entry on "tMSM" (MasterSignalingManagerRouting.cpp).
    void OnMessageReceived(Msg::MessagePtr message) override;
    // Delivers to the per-server managers by the message's target id.
    void DispatchToSignalingManager(const Msg::MessagePtr& message);

    // --- accessors (any thread) -------------------------------------------
    std::shared_ptr<CSignalingManager> GetSignalingManager(int id);
    std::shared_ptr<CSignalingManager> GetActiveSignalingManager(bool skipMarked);
    int GetSignalingManagerCount();
    ISessionManager* GetSessionManager();
    // The feature registry, the pending requests and the armed timer
    // messages that every per-server manager shares (the master owns them);
    // only used on "tMSM".
    CFeatureRegistry* GetFeatureRegistry() { return &m_Features; }
    CPendingRequestList& GetPendingRequests() { return m_PendingRequests; }
    std::vector<std::unique_ptr<Msg::CTimerMessage>>& GetTimers() { return m_Timers; }
    bool IsAnyManagerRegistered();
    bool AreAllManagersCallIdle() override;
    bool IsFailoverInProgress() override;
    bool GetCCInfoSubscribed() const { return m_bCCInfoSubscribed; }
    void SetCCInfoSubscribed(bool subscribed) { m_bCCInfoSubscribed = subscribed; }
    // The feature managers' view of the CC-info record.
    bool IsCCInfoActive() override { return m_bCCInfoSubscribed; }
    void SetCCInfoActive(bool active) override { m_bCCInfoSubscribed = active; }
    bool GetCCInfoSaved() const { return m_bCCInfoSaved; }
    void SetCCInfoSaved(bool saved) override { m_bCCInfoSaved = saved; }
    int GetActiveId() const { return m_nActiveId; }
    int GetStateId() const;
    const wchar_t* GetStateName() const;
    int GetListenerId() const { return m_Listener.GetListenerId(); }

    // --- MasterMaintenance.cpp --------------------------------------------
    bool PerformSingleShotMaintenanceTest(int id) override;

    // The force-search timer (also the "forceMSM" debug hook); true when it
    // started.
    bool ForceControllerSearch();
    // The state dump ("msmShow" debug hook), to standard output.
    void ShowState();

private:
    // --- test access (controller list and maintenance tests) ----------------
    friend class CMasterSignalingManagerTestAccess;
    // --- end of the test access block ----------------------------------------

    // The state interface (27 slots). States hold no data; every operation
    // receives the manager. The defaults are the base behaviour.
    class CMasterSignalingManagerState {
    public:
        virtual ~CMasterSignalingManagerState() = default;
        virtual void OnEntry(CMasterSignalingManager&) {}
        virtual void Login(CMasterSignalingManager&) {}
        virtual void StartRegistration(CMasterSignalingManager&) {}
        virtual void ProcessLoginRequest(CMasterSignalingManager&, const Msg::CLoginRequest&) {}
        virtual void ProcessActivateLoginRequest(CMasterSignalingManager&, const Msg::CActivateLoginRequest&) {}
        virtual void OnLoginActivatedEvent(CMasterSignalingManager&, const Msg::CLoginActivatedEvent&) {}
        virtual void ProcessUnregistrationCompleteRequest(CMasterSignalingManager&,
                                                          const Msg::CUnregistrationCompleteRequest&)
        {
        }
        // `request` may be null.
        virtual bool SelectActiveSignalingManager(CMasterSignalingManager&, Msg::CLoginCompleteRequest* /*request*/,
                                                  int /*id*/, bool /*connectionError*/)
        {
            return true;
        }
        virtual void OnActivationCompleteEvent(CMasterSignalingManager&, const Msg::CSMActivationCompleteEvent&) {}
        virtual void ProcessLogoffRequest(CMasterSignalingManager&, const Msg::CLogoffRequest&) {}
        virtual void OnConnectError(CMasterSignalingManager&, int /*id*/, bool /*flag*/) {}
        virtual void OnActivationTimeout(CMasterSignalingManager&) {}
        virtual void OnFastResponseError(CMasterSignalingManager&, int /*id*/) {}
        virtual void OnRegistrationTimeout(CMasterSignalingManager&) {}
        virtual void OnSipConfigChange(CMasterSignalingManager&) {}
        virtual void OnDeActivationCompleteEvent(CMasterSignalingManager&, const Msg::CSMDeactivationCompleteEvent&) {}
        virtual void OnIncomingCall(CMasterSignalingManager&, int /*id*/) {}
        virtual void DeActivate(CMasterSignalingManager&) {}
        // `request` may be null.
        virtual void CompleteLogin(CMasterSignalingManager&, int /*id*/, int32_t /*rc*/, bool /*fatal*/,
                                   Msg::CLoginCompleteRequest* /*request*/)
        {
        }
        virtual void OnExit(CMasterSignalingManager&) {}
        virtual int GetStateId() const = 0;
        virtual const wchar_t* GetStateName() const = 0;
        virtual void OnSubscriptionCompleteEvent(CMasterSignalingManager&, const Msg::CSMSubscriptionCompleteEvent&) {}
        virtual void OnUnsubscriptionCompleteEvent(CMasterSignalingManager&, const Msg::CSMUnsubscriptionCompleteEvent&)
        {
        }
        virtual void OnAvailableServersListEmptyEvent(CMasterSignalingManager&,
                                                      const Msg::CAvailableServersListEmptyEvent&)
        {
        }
        virtual void PerformMaintenanceTest(CMasterSignalingManager&, int /*step*/) {}
    };

    // MasterSignalingManagerStates.cpp
    class CIdleState : public CMasterSignalingManagerState {
    public:
        void ProcessLoginRequest(CMasterSignalingManager& msm, const Msg::CLoginRequest& request) override;
        void OnSipConfigChange(CMasterSignalingManager& msm) override;
        int GetStateId() const override { return STATE_IDLE; }
        const wchar_t* GetStateName() const override { return L"IDLE"; }
    };
    class CInitState : public CMasterSignalingManagerState {
    public:
        void OnEntry(CMasterSignalingManager& msm) override;
        void Login(CMasterSignalingManager& msm) override;
        int GetStateId() const override { return STATE_INIT; }
        const wchar_t* GetStateName() const override { return L"INIT"; }
    };
    class CControllerSearchState : public CMasterSignalingManagerState {
    public:
        void OnEntry(CMasterSignalingManager& msm) override;
        void StartRegistration(CMasterSignalingManager& msm) override;
        void ProcessLoginRequest(CMasterSignalingManager& msm, const Msg::CLoginRequest& request) override;
        void ProcessLogoffRequest(CMasterSignalingManager& msm, const Msg::CLogoffRequest& request) override;
        void CompleteLogin(CMasterSignalingManager& msm, int id, int32_t rc, bool fatal,
                           Msg::CLoginCompleteRequest* request) override;
        bool SelectActiveSignalingManager(CMasterSignalingManager& msm, Msg::CLoginCompleteRequest* request, int id,
                                          bool connectionError) override;
        void OnActivationTimeout(CMasterSignalingManager& msm) override;
        void OnSipConfigChange(CMasterSignalingManager& msm) override;
        void OnExit(CMasterSignalingManager& msm) override;
        int GetStateId() const override { return STATE_CONTROLLER_SEARCH; }
        const wchar_t* GetStateName() const override { return L"CONTROLLER_SEARCH"; }
    };
    class CControllerShutdownState : public CMasterSignalingManagerState {
    public:
        void OnEntry(CMasterSignalingManager& msm) override;
        void ProcessLoginRequest(CMasterSignalingManager& msm, const Msg::CLoginRequest& request) override;
        void ProcessLogoffRequest(CMasterSignalingManager& msm, const Msg::CLogoffRequest& request) override;
        void OnActivationCompleteEvent(CMasterSignalingManager& msm,
                                       const Msg::CSMActivationCompleteEvent& event) override;
        void OnDeActivationCompleteEvent(CMasterSignalingManager& msm,
                                         const Msg::CSMDeactivationCompleteEvent& event) override;
        void CompleteLogin(CMasterSignalingManager& msm, int id, int32_t rc, bool fatal,
                           Msg::CLoginCompleteRequest* request) override;
        void ProcessUnregistrationCompleteRequest(CMasterSignalingManager& msm,
                                                  const Msg::CUnregistrationCompleteRequest& request) override;
        int GetStateId() const override { return STATE_CONTROLLER_SHUTDOWN; }
        const wchar_t* GetStateName() const override { return L"CONTROLLER_SHUTDOWN"; }
    };
    class CActivatingState : public CMasterSignalingManagerState {
    public:
        void ProcessLoginRequest(CMasterSignalingManager& msm, const Msg::CLoginRequest& request) override;
        void ProcessLogoffRequest(CMasterSignalingManager& msm, const Msg::CLogoffRequest& request) override;
        void OnActivationCompleteEvent(CMasterSignalingManager& msm,
                                       const Msg::CSMActivationCompleteEvent& event) override;
        bool SelectActiveSignalingManager(CMasterSignalingManager& msm, Msg::CLoginCompleteRequest* request, int id,
                                          bool connectionError) override;
        void OnConnectError(CMasterSignalingManager& msm, int id, bool flag) override;
        void OnRegistrationTimeout(CMasterSignalingManager& msm) override;
        void OnSipConfigChange(CMasterSignalingManager& msm) override;
        void OnIncomingCall(CMasterSignalingManager& msm, int id) override;
        void CompleteLogin(CMasterSignalingManager& msm, int id, int32_t rc, bool fatal,
                           Msg::CLoginCompleteRequest* request) override;
        void OnExit(CMasterSignalingManager& msm) override;
        int GetStateId() const override { return STATE_ACTIVATING; }
        const wchar_t* GetStateName() const override { return L"ACTIVATING"; }
    };
    // MasterActiveState.cpp
    class CActiveState : public CMasterSignalingManagerState {
    public:
        void OnEntry(CMasterSignalingManager& msm) override;
        void ProcessLoginRequest(CMasterSignalingManager& msm, const Msg::CLoginRequest& request) override;
        void ProcessActivateLoginRequest(CMasterSignalingManager& msm,
                                         const Msg::CActivateLoginRequest& request) override;
        void OnLoginActivatedEvent(CMasterSignalingManager& msm, const Msg::CLoginActivatedEvent& event) override;
        void ProcessLogoffRequest(CMasterSignalingManager& msm, const Msg::CLogoffRequest& request) override;
        void DeActivate(CMasterSignalingManager& msm) override;
        void OnConnectError(CMasterSignalingManager& msm, int id, bool flag) override;
        void OnFastResponseError(CMasterSignalingManager& msm, int id) override;
        void OnRegistrationTimeout(CMasterSignalingManager& msm) override;
        void OnIncomingCall(CMasterSignalingManager& msm, int id) override;
        void OnSipConfigChange(CMasterSignalingManager& msm) override;
        void OnAvailableServersListEmptyEvent(CMasterSignalingManager& msm,
                                              const Msg::CAvailableServersListEmptyEvent& event) override;
        void PerformMaintenanceTest(CMasterSignalingManager& msm, int step) override;
        void OnExit(CMasterSignalingManager& msm) override;
        void CompleteLogin(CMasterSignalingManager& msm, int id, int32_t rc, bool fatal,
                           Msg::CLoginCompleteRequest* request) override;
        bool SelectActiveSignalingManager(CMasterSignalingManager& msm, Msg::CLoginCompleteRequest* request, int id,
                                          bool connectionError) override;
        void OnActivationCompleteEvent(CMasterSignalingManager& msm,
                                       const Msg::CSMActivationCompleteEvent& event) override;
        void OnDeActivationCompleteEvent(CMasterSignalingManager& msm,
                                         const Msg::CSMDeactivationCompleteEvent& event) override;
        void OnSubscriptionCompleteEvent(CMasterSignalingManager& msm,
                                         const Msg::CSMSubscriptionCompleteEvent& event) override;
        void OnUnsubscriptionCompleteEvent(CMasterSignalingManager& msm,
                                           const Msg::CSMUnsubscriptionCompleteEvent& event) override;
        // The delayed failback: a postponed login completion waits for a
        // single-shot maintenance test of its server (MasterMaintenance.cpp).
        void ProcessPostponedLoginCompleteEvent(CMasterSignalingManager& msm, Msg::CLoginCompleteRequest* request);
        int GetStateId() const override { return STATE_ACTIVE; }
        const wchar_t* GetStateName() const override { return L"ACTIVE"; }

        // --- helpers of MasterActiveState.cpp ---
    private:
        // Records whether the cc-info subscription is held as a switch begins.
        static void RecordCCInfo(CMasterSignalingManager& msm);
        // The connection-error decision about the active server; false when
        // there is no active manager.
        bool SelectOnActiveConnectionError(CMasterSignalingManager& msm);
        // The failback decision for a login completion of a server of higher
        // priority; false when the switch waits for the calls to end.
        bool SelectOnFailbackCandidate(CMasterSignalingManager& msm, const Msg::CLoginCompleteRequest& request);
        // Makes the server the active one, noting whether it carries a call.
        static void MakeActive(CMasterSignalingManager& msm, int id, CSignalingManager& manager);
        // --- end of MasterActiveState.cpp's helpers ---
    };
    // MasterSignalingManagerStates.cpp
    class CFailingOverState : public CMasterSignalingManagerState {
    public:
        void OnEntry(CMasterSignalingManager& msm) override;
        void OnActivationCompleteEvent(CMasterSignalingManager& msm,
                                       const Msg::CSMActivationCompleteEvent& event) override;
        void DeActivate(CMasterSignalingManager& msm) override;
        void OnDeActivationCompleteEvent(CMasterSignalingManager& msm,
                                         const Msg::CSMDeactivationCompleteEvent& event) override;
        void ProcessLogoffRequest(CMasterSignalingManager& msm, const Msg::CLogoffRequest& request) override;
        int GetStateId() const override { return STATE_FAILING_OVER; }
        const wchar_t* GetStateName() const override { return L"FAILING_OVER"; }
    };

    // --- MasterSignalingManager.cpp ---------------------------------------
    Config::CConfigurationManager& Configuration() const;
    void SetActiveId(int id);
    void ChangeState(CMasterSignalingManagerState& next);
    // Posts to every interested listener.
    void Post(Msg::CBaseMessage& message);
    // Registered: registration state 5 or 6.
    bool IsManagerRegistered(CSignalingManager& manager);
    void StoreLoginRequest(const Msg::CLoginRequest& request);
    void DropLoginRequest();
    void StoreLogoffRequest(const Msg::CLogoffRequest& request);
    void PostLoginStarted();
    void PostLogoffStarted(bool userLogoff);
    void SetLastLoginStatus(bool success);

    // --- MasterSignalingManagerRouting.cpp --------------------------------
    // Each returns true when it consumed the message.
    bool OnLoginCategory(const Msg::MessagePtr& message);
    bool OnSignalEvent(const Msg::MessagePtr& message);
    bool OnCallEvent(const Msg::CBaseMessage& message);
    void OnApplicationRequest(const Msg::CBaseMessage& message);
    void OnSettingsMessage(const Msg::CBaseMessage& message);
    void OnTimerEvent(const Msg::CBaseMessage& message);
    void OnFeatureRequest(const Msg::CBaseMessage& message);
    // After an activation completion: the incoming call that a non-active
    // server's call triggered the search with.
    void RehandleBufferedIncomingCall();
    // Delivery to one manager under the global lock.
    void DeliverTo(CSignalingManager& manager, const Msg::MessagePtr& message);

    // --- MasterSignalingManagerStates.cpp ---------------------------------
    // The first id at or after `start` whose manager exists and is
    // registered (in `state` when `checkState`; not the active id and with
    // a passed maintenance test when `maintenance`); -1 when none.
    int SearchControllers(int start, int state, bool checkState, bool maintenance);
    // Activate fully (with subscriptions) and as secondary.
    void ActivateFully(CSignalingManager& manager);
    void ActivateAsSecondary(CSignalingManager& manager);

    // --- MasterControllerList.cpp -----------------------------------------
    bool CreateSignalingManagers(int firstIndex);
    void DestroySignalingManagers();
    void RemoveDuplicateControllers(Utils::CArray<Config::CSipConfigParameter>& servers);
    int GetWindowNumber(int id);
    int GetNextWindowStart(int id);
    void ProcessRedirectContacts(const Utils::CArray<Utils::CStringW>& contacts);
    void RestoreControllerList();

    // --- MasterMaintenance.cpp --------------------------------------------
    // Each returns true when it consumed the event.
    bool OnNetworkEvent(const Msg::MessagePtr& message);
    bool OnMaintenanceTrigger(const Msg::MessagePtr& message);
    void OnMaintenanceTestCompletedEvent(const Msg::CMaintenanceTestCompletedEvent& event);
    void OnMaintenanceTestCompletedForActiveController(int status);
    int ReportResultToSignalingManager(const Msg::CMaintenanceTestCompletedEvent& event);
    // Reports the service available again when the last status reported was
    // the maintenance test and the active server is registered.
    void ReportActiveAvailableAfterTest();

    // --- MasterActiveState.cpp -------------------------------------------------
    // Whether a manager in state active with initiated subscriptions holds
    // the configured user's outbound "qelto-zq-cc-info" subscription.
    bool HasCCInfoSubscription();
    // Delivers a postponed copy of the login completion after the delay
    // ("FailbackDelay" timer).
    void ArmFailbackDelay(const Msg::CLoginCompleteRequest& request);

    // --- MasterLogin.cpp ----------------------------------------------------
    void CancelLogin();
    void OnTimeoutLogin();
    void InitializeLogin(Msg::CLoginRequest& request);
    void SetUserAccount(const Utils::CStringW& userName);
    void ReadRegistrationPolicy();
    bool HasSipConfigChanged();
    void StartQPRDataDownload(const Utils::CStringW& server);
    void StartQPRDataDownload(const Utils::CStringW& server, bool withLoginTimer);
    // The profile-manager server for the download; `port` (may be null)
    // takes the configuration server's port, 80 by default.
    Utils::CStringW ChooseQPRServerAddress(const Utils::CStringW& server, int* port);

    // --- MasterStatus.cpp ---------------------------------------------------
    void UpdateSignalingServiceStatus(int status, bool primary, bool touchSharedControl = true);
    void SendSignalingServiceStatusMessage(int status, bool primary);
    void AnswerSignalingServiceStatusRequest(const Msg::CBaseMessage& request);
    void SendLoginStatusMessage(bool registered, bool inactive, bool multipleContacts);
    void SendLoginStatusMessage(int id, int32_t resultCode);
    void GenerateResponse(Msg::CBaseResponse& response, const Msg::CBaseRequest* request, int32_t code);

    CMasterSignalingManagerState* m_pState;
    CIdleState m_IdleState;
    CInitState m_InitState;
    CControllerSearchState m_ControllerSearchState;
    CControllerShutdownState m_ControllerShutdownState;
    CActivatingState m_ActivatingState;
    CActiveState m_ActiveState;
    CFailingOverState m_FailingOverState;
    CMessageListener m_Listener;
    Utils::CArray<std::shared_ptr<CSignalingManager>> m_SignalingManagers;
    IQPRDataManager* m_pDataManager = nullptr;
    void* m_pAuxContext = nullptr;
    void* m_pDataAdaptor = nullptr;
    void* m_pStartupRecord = nullptr;
    Msg::CTimerMessage m_LoginTimer;
    CFeatureRegistry m_Features;
    std::vector<std::unique_ptr<Msg::CTimerMessage>> m_Timers;
    CPendingRequestList m_PendingRequests;
    Msg::CTimerMessage m_ActivationTimer;
    int m_nResponses = 0;
    int m_nActivationTimeoutMs = 0;
    bool m_bLoginCanceled = false;
    bool m_bAutoRetry = false;
    bool m_bCallStateActive = false;
    bool m_bAnonymous = false;
    bool m_bControllerSwitchPending = false;
    int m_nCachedLoginResult = 0;
    int m_nCachedLoginId = 0;
    bool m_bFailoverInProgress = false;
    bool m_bFailbackInProgress = false;
    bool m_bFailover = false;
    int m_nLastStatus = -1;
    bool m_bLastPrimary = false;
    bool m_bCCInfoSubscribed = false;
    bool m_bCCInfoSaved = false;
    int m_nActiveId = NO_ACTIVE_ID;
    bool m_bAdminFailback = false;
    std::shared_ptr<Msg::CLoginRequest> m_pLoginRequest;
    std::unique_ptr<Msg::CLogoffRequest> m_pLogoffRequest;
    bool m_bFastResponseError = false;
    Msg::MessagePtr m_pBufferedIncomingCall;
    Utils::CStringW m_sRegistrationPolicy;
    Utils::CStringW m_sFailbackPolicy;
    int m_nWindow = 1;
    int m_nWindowSize = 2;
    bool m_bZTLCapable = false;
    bool m_bControllerListSaved = false;
    int m_nMaintenanceTestStage = MAINTENANCE_NONE;
    bool m_bNeedUpdateSessions = true;
    // The force-search timer, made on first use.
    std::unique_ptr<Msg::CTimerMessage> m_pForceSearchTimer;
    // The delayed failback's "FailbackDelay" timer.
    Msg::CTimerMessage m_FailbackDelayTimer;
    CPorts m_Ports;
    Config::CConfigurationManager* m_pConfiguration = nullptr;
};

} // namespace Control
