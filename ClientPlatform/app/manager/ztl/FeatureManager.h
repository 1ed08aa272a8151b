#pragma once
// Control::CFeatureManager: the station's feature layer toward the call
// server. One per signaling manager, which owns it and runs it on its
// listener thread "tMSM". It keeps the station's feature list, built from
// the button assignments or the home capabilities of a capabilities update
// and named by the personal labels, posts the station's line appearances,
// answers feature-list requests, invokes features through CBaseFeature and
// keeps the pending invocation requests, and defers contact-centre
// information notifications until the endpoint configuration is complete.
//
// FeatureManager.cpp: construction, Initialize, the dispatch, the deferred
// queue, the pending requests, the supervisor-assist record, the feature
// list's log and event; FeatureManagerAdd.cpp: AddFeature and the list
// updates; FeatureManagerCaps.cpp: the list build from a capabilities
// update; FeatureManagerButtons.cpp: line appearances, one-touch buttons,
// agent-login labels; FeatureManagerLabels.cpp: personalised labels;
// FeatureManagerInvoke.cpp: invocation requests, the FNU form and the
// signaling events of their sessions; FeatureManagerCalls.cpp: the
// features that place a call; FeatureManagerPublish.cpp: the publish form
// and supervisor assist; FeatureManagerOutcome.cpp: the
// outcomes and the answers to the requests; FeatureSubscription.cpp: the
// feature-status subscription; FeatureStatusBody.cpp: its NOTIFY bodies;
// FeatureManagerPorts.cpp: the invocations that wait for their call's
// result, which the session manager reports.
//
// Locks: m_Lock (re-entrant) around every public operation that touches the
// lists, m_DeferredLock around the deferred queue. They are taken in both
// orders, which is safe only because "tMSM" is the one caller.
#include "core/base/ZHSyncLock.h"
#include "core/data/AgentRecords.h"
#include "manager/message/TimerMessage.h"
#include "manager/presence/SubscriptionMgr.h"
#include "manager/ztl/FeatureInvocations.h"
#include "manager/ztl/FeatureList.h"
#include "manager/ztl/FeatureSessions.h"
#include "manager/ztl/IBaseFeatureObserver.h"

#include <memory>
#include <vector>

class CRingerOnOffData;

namespace Config {
class CConfigurationManager;
struct CResourceInfo;
} // namespace Config

namespace SipEvents {
class CCCInfoEvent;
struct CKivmetrInfo;
struct COverrideInfo;
struct CSOInfoNotify;
struct CAgentInfoCommon;
struct CAgentInfoNotify;
struct CAgentInfoPublish;
struct CQeltoFeature;
} // namespace SipEvents

namespace Msg {
class CAgentCCStatsEvent;
class CAgentStateEvent;
class CBaseRequest;
class CBaseResponse;
class CCapabilitiesUpdatedEvent;
class CFeatureActionRequest;
class CPlayAlertResponse;
class CFeatureInvocationRequest;
class CGetAllEndpointConfigurationStatusEvent;
class CGetFeatureListRequest;
class CMessageWaitingIndicationEvent;
class CRingerOnOffListUpdatedEvent;
class CSetOneTouchButtonListRequest;
} // namespace Msg

namespace Control {

class CFeatureRegistry;
struct SCapsEntry;

// The supervisor-assist request in progress.
struct CSupervisorAssistInfo {
    Utils::CStringW dialogId;
    Utils::CStringW reference; // the assist status's address
    Msg::CTimerMessage timer;  // timer 45
};

class CFeatureManager : public CSubscriptionMgrPort<IFeatureManager>, public IBaseFeatureObserver {
public:
    enum eTimerId : int {
        TIMER_FEATURE_CHECK = 13,
        TIMER_RESUBSCRIPTION = 18,
        TIMER_CCINFO_RESUBSCRIPTION = 19,
        TIMER_SUBSCRIBE = 32,
        TIMER_CONFIRMATION = 39,
        TIMER_CCINFO_DURATION = 44,
        TIMER_SUPERVISOR_ASSIST = 45,
        TIMER_DELAYED_TEAM_ALERT = 46,
        TIMER_INVOCATION_RESPONSE = 47,
    };
    // Button kinds that AddFeature tells apart.
    enum eAddMode : int32_t { MODE_NONE = -1, MODE_MESSAGE_WAITING = 2, MODE_AUTODIAL = 4, MODE_PUBLICATION = 5 };

    // With the owning signaling manager's index and the master's registry;
    // without a configuration manager the process-wide one is read.
    CFeatureManager(int ownerId, const CFeatureRegistry* registry,
                    Config::CConfigurationManager* configuration = nullptr);
    ~CFeatureManager() override;

    // --- IFeatureManager ------------------------------------------------------
    // False without a presence or a session manager.
    bool Initialize(IPresenceManager* presence, ISessionManager* sessions, ISignalInterface* signalInterface,
                    CSessionList* sessionList, int listenerId) override;
    // DispatchMessage; always false (nothing is consumed).
    bool OnMessageReceived(const Msg::CBaseMessage& message) override;
    bool OnPublishResponse(const Msg::CBaseMessage& event) override;
    void OnAgentStatusNotification(const Msg::CBaseMessage& event) override;
    int FindOutboundSubscriptionInfo(const Utils::CStringW& account, const Utils::CStringW& package) override
    {
        return CSubscriptionMgr::FindOutboundSubscriptionInfo(account, package);
    }
    void EnableAlerting(bool enable) override;
    void FeatureStatusUpdate(const Utils::CStringW& featureName, const Utils::CStringW& state) override;
    void RefreshAvailableFeatures(int32_t appearanceState, Utils::CArray<Utils::CStringW>& features) override;
    CFeatureInvocation* FindPendingInvocation(int32_t lineOrSessionId) override;
    void DeactivateAssistButton(const Utils::CStringW& featureName, int32_t value) override;
    void RefreshTeamButtons() override;
    bool HasPendingSupervisorAssist(const Utils::CStringW& dialog) override
    {
        return IsSupervisorAssistPending(dialog);
    }
    void ClearPendingSupervisorAssist(const Utils::CStringW& dialog) override;
    Utils::CStringW GetFeatureState(const Utils::CStringW& featureName) override;
    Utils::CStringW GetOQTAgentId() override;
    void OnSignalingEvent(const Msg::CSignalBaseEvent& event) override;
    void FeatureInvocationFailed(const Utils::CStringW& featureName, const Utils::CStringW& state,
                                 CFeatureInvocation* invocation, int32_t statusCode) override;
    void FeatureInvocationSuccessful(const Utils::CStringW& featureName, const Utils::CStringW& state,
                                     CFeatureInvocation* invocation) override;
    void StopTeamAlerting() override;
    Utils::CStringW GetPendingAssistTarget() override;
    void ActivateAssistButton(const Utils::CStringW& target) override;

    // --- ISubscriptionMgr: the feature-status subscription (FeatureSubscription.cpp)
    // SUBSCRIBE to the station's own user (parameter 474) unless discovery
    // is switched off (341); the outcome is announced with
    // Msg::CFeatureSetDiscovered and activity events named "ztl".
    void StartSubscription() override;
    // Logs the agent out when logged in (not during a failover or after an
    // address change), answers the pending invocations as timed out,
    // un-SUBSCRIBEs both packages and empties the lists; the server's answer
    // to the feature-status un-SUBSCRIBE reports the end.
    void EndSubscription() override;
    // Every outbound entry but the contact-centre one goes; state 0.
    void OnSubscriptionEnded() override;
    void OnTimeoutResubscription() override;
    // Timer 32: a failed attempt.
    void OnTimeoutSubscribe(const Utils::CStringW& managerName) override;
    bool OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event) override;
    bool OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event) override;
    void InitializeResubscriptionTimer() override;
    using CSubscriptionMgr::Initialize;

    // --- IBaseFeatureObserver --------------------------------------------------
    void FeatureInvocationFailed(const Utils::CStringW& name, const Utils::CStringW& state,
                                 const Utils::CStringW& address, int32_t error, int32_t location) override;
    void FeatureInvocationSuccessful(const Utils::CStringW& name, const Utils::CStringW& state,
                                     const Utils::CStringW& address, int32_t location) override;
    void FeatureInvocationInProgress(const Utils::CStringW& name, const Utils::CStringW& state,
                                     const Utils::CStringW& address) override;
    int32_t GetFeatureErrorFromReason(const Utils::CStringW& reason) override;
    int32_t GetFeatureErrorFromSIPCode(const CBaseFeature& feature, int32_t statusCode) override;

    // --- the feature-status subscription (FeatureSubscription.cpp) -----------
    static constexpr const wchar_t* kFeatureStatusPackage = L"qelto-zq-feature-status";
    static constexpr const wchar_t* kCCInfoPackage = L"qelto-zq-cc-info";
    // Timer 39: the server never confirmed the 202; resubscribe in 20-40 s.
    void OnTimeoutConfirmation();
    void OnSubscriptionAttemptError();
    // Drops the outbound entry at the index (line -1, status 0).
    void ProcessSubscriptionEnded(int32_t index);
    // The answer to the feature-status un-SUBSCRIBE: the subscription ended
    // (activity 2), never retried. False.
    bool OnUnsubscribeAnswered(int32_t responseCode);
    // Every outbound entry but the contact-centre one, and, when asked to,
    // the one whose un-SUBSCRIBE awaits its answer.
    void RemoveSubscriptionRecords(bool keepUnsubscribed);
    void SendFeatureSetDiscoveredEvent(bool discovered);
    void InitializeZTLConfirmationTimer();
    bool IsFeatureSetDiscovered() const { return m_bQeltoFeaturesetDiscovered; }
    const Msg::CTimerMessage& GetConfirmationTimer() const { return m_ZTLConfirmationTimer; }
    int32_t GetFeatureStatusSubscriptionDuration() const { return m_nFeatureStatusSubscriptionDuration; }
    int32_t GetAgentLoginState() const { return m_nAgentLoginState; }
    void SetLogoutReasonForced(bool forced) { m_bLogoutReasonForced = forced; }

    // --- contact-centre information (CCInfoSubscription.cpp, CCInfoAgentState.cpp)
    enum eCCInfoState : int32_t {
        CCINFO_NONE = 0,
        CCINFO_SUBSCRIBING = 1,
        CCINFO_ACCEPTED = 2,
        CCINFO_ACTIVE = 3,
        CCINFO_UNSUBSCRIBING = 5,
        CCINFO_ENDED_BY_SERVER = 6,
    };
    // SUBSCRIBE to the CC-info package unless discovery is switched off.
    void StartCCInfoSubscription();
    // A CC-info NOTIFY: kept back while deferring, else its agent state is
    // sent; true when kept back or an agent state was sent.
    bool OnSignalCCInfoEventNotification(const Msg::CSignalRemoteNotificationEvent& event);
    // Un-SUBSCRIBEs once the agent is logged out and the duration timer
    // stopped; true when the un-SUBSCRIBE went out.
    bool EndCCInfoSubscriptionIfIdle();
    void OnTimeoutCCInfoDurationTimer();
    void OnTimeoutCCInfoResubscription();
    // An agent-state event from the manager's own record of the agent.
    void SendOQTAgentStateEvent();
    // CCInfoStatistics.cpp: the statistics part of a body (false when its
    // agent statistics button is not listed), the lamp of an agent
    // statistics button, the service-observing part, the interrupt-aux
    // threshold and the logout override.
    bool ProcessCCStatsInfo(const SipEvents::CCCInfoEvent& body);
    // The statistics kept while the feature list was empty, taken again
    // once a rebuilt list can match their buttons.
    void ProcessKeptStatsInfo();
    void ChangeKivmetrFeatureState(CBaseFeature& feature, const SipEvents::CKivmetrInfo* info, bool refresh, bool off);
    bool ProcessSOInfo(const SipEvents::CSOInfoNotify& info);
    void OnAuxThresholdChanged();
    void ApplyOverrideInfo(Msg::CAgentStateEvent& event, const SipEvents::COverrideInfo& info);
    // Ends the agent and queue statistics displays with exit PUBLISHes and
    // tells the application to clear them.
    void TerminateCCStatsSessions();
    // The statistics request held until the CC-info subscription became
    // active (else the kept agent statistics display request) is invoked.
    void InvokeHeldStatsRequest();
    // The held statistics request and its pending entry go.
    void DropPendingStatsRequest();
    const Msg::CFeatureInvocationRequest* GetPendingStatsRequest() const { return m_pPendingStatsRequest.get(); }
    const Msg::CFeatureInvocationRequest* GetKivmetrRequest() const { return m_pKivmetrRequest.get(); }
    int32_t GetCCInfoState() const { return m_nCCInfoState; }
    int32_t GetCCInfoVersion() const { return m_nCCInfoVersion; }
    const Msg::CTimerMessage& GetCCInfoDurationTimer() const { return m_CCInfoDurationTimer; }
    const Msg::CTimerMessage& GetCCInfoResubscriptionTimer() const { return m_CCInfoResubscriptionTimer; }

    // --- feature-status bodies (FeatureStatusBody.cpp) -------------------------
    // One body of an "active" NOTIFY into the lists and the events; false
    // for an empty or unreadable body (nothing changes).
    bool ProcessFeatureStatusBody(const Utils::CStringW& body);
    // A team report's "idle", "rerouting", "delayedRinger" and "ringCount".
    static void ApplyTeamAttributes(const Utils::CArray<CFeatureAttribute>& attributes, CBaseFeature& team);
    // One presence element of the kind and state for the local user.
    void SetLocalPhonePresence(int32_t state, int32_t kind);
    // The team's alerting calls after a report; its ring state follows.
    void MergeTeamCallInfo(const Utils::CArray<CFeatureCallInfo>& reported, CBaseFeature& team);

    // --- the message handlers --------------------------------------------------
    void DispatchMessage(const Msg::CBaseMessage& message);
    void OnGetAllEndpointConfigStatusEvent(const Msg::CGetAllEndpointConfigurationStatusEvent& event);
    void OnGetFeatureListRequest(const Msg::CGetFeatureListRequest& request);
    void OnKivmetrDeactivationRequest();
    void OnRingerListUpdatedEvent(const Msg::CRingerOnOffListUpdatedEvent& event);
    // The lamps of the message-waiting buttons of the indication's address.
    void UpdateMessageWaitingLamps(const Msg::CMessageWaitingIndicationEvent& event);
    // Timer 13: answers every invocation that timed out, then checks again
    // later (FeatureManagerOutcome.cpp).
    void OnTimeoutForFeatureInvocation();
    // An invocation request of the application (FeatureManagerInvoke.cpp).
    void OnFeatureInvocationRequest(const Msg::CFeatureInvocationRequest& request);
    // Invokes the list entry the requested feature names, with the
    // request's data: a result code (2 while the answer is awaited).
    int32_t InvokeFeature(CBaseFeature& requested);
    // Screen closed (0), team call selected (1), forwarding invoked (2).
    void OnFeatureActionRequest(const Msg::CFeatureActionRequest& request);
    void RespondToFeatureAction(int32_t code, const Msg::CFeatureActionRequest& request);
    // A team button press (FeatureManagerTeam.cpp): a call to the member,
    // its ringing-call screen or the pick-up of the call chosen there.
    int32_t OnTeamButtonSelected(CBaseFeature& team, CBaseFeature& requested);
    static Utils::CStringW BuildTeamInvocationURI(const Utils::CStringW& base,
                                                  const Utils::CArray<CFeatureAttribute>& attributes);
    // Screens and session information (FeatureManagerScreens.cpp): a
    // "show-screen" feature asks the application to show its screen; only
    // one is shown at a time.
    void InvokeShowScreenFeatureMode(CBaseFeature& feature);
    CBaseFeature* FindShowScreenFeature();
    // The feature's state kept as a property of the active call session.
    void UpdateSessionInformation(const Utils::CStringW& name, const Utils::CStringW& state);
    void SetAssistButtonActive(const Utils::CStringW& address, bool active);
    // Timer 45: the call server never took the supervisor-assist request up.
    void OnSupervisorAssistTimeout();
    // Team and call-pickup alerting (FeatureManagerAlerting.cpp): the ring
    // mode and pattern of the ringer on/off list for a button (1 and 0 when
    // none is listed), the ring state of the team buttons (timer 46 ends a
    // delay), the play and stop requests to the media manager and its
    // answers. The callers of StartAlerting, StopAlerting and
    // UpdateCallPickupAlerting hold m_Lock.
    int32_t GetRingMode(const Utils::CStringW& name, const Utils::CStringW& address);
    int32_t GetFeatureRingerPattern(const Utils::CStringW& name, const Utils::CStringW& address);
    void UpdateTeamButtonRingState(bool delayExpired);
    void StartAlerting(const Utils::CStringW& name, int32_t mode, const Utils::CStringW& value);
    void StopAlerting(const Utils::CStringW& name);
    void SetAlertingFeature(const Utils::CStringW& name);
    void UpdateCallPickupAlerting();
    void EnableAlertingOff();
    void OnPlayAlertResponse(const Msg::CPlayAlertResponse& response);
    const Utils::CStringW& GetAlertingFeature() const { return m_sAlertingFeature; }
    unsigned GetAlertRequestId() const { return m_nAlertRequestId; }
    int32_t GetAlertToneId() const { return m_nAlertToneId; }
    const Msg::CTimerMessage& GetDelayedTeamAlertTimer() const { return m_DelayedTeamAlertTimer; }
    // Cancels the feature's outstanding invocation: 8 when it is not listed,
    // else the feature's result; the state reported for it is taken again.
    int32_t CancelInvokeFeature(const Utils::CStringW& name, const Utils::CStringW& address);
    // Answers the pending request of the feature (FeatureManagerOutcome.cpp).
    void RespondToFeatureInvocation(int32_t code, const Utils::CStringW& name, int32_t location);
    // Takes the request's ids, the code and its text (a 403's reason is
    // mapped to the call server's denial) and sends the response.
    void FillFeatureResponse(Msg::CBaseResponse& response, const Msg::CBaseRequest& request, int32_t code);

    // --- queries ---------------------------------------------------------------
    bool IsSupervisorAssistPending(const Utils::CStringW& dialogId) const;
    bool GetSupervisorAssistReference(Utils::CStringW& reference) const;
    // Takes the first pending request of the type and feature name (any name
    // when empty; for "pub" also the location unless it is -1) out of the
    // pending list; null when none.
    std::unique_ptr<Msg::CBaseMessage> FindPendingRequest(int typeId, const Utils::CStringW& name, int32_t location);
    void SendSupervisorAssistStatus(int32_t resultCode);
    void LogAvailableFeatures() const;
    static bool IsCCInfoPubType(const Utils::CStringW& pubType);
    static bool IsDestinationFeature(const Utils::CStringW& name);
    bool HasQueueStatsFeature() const;
    // Announces the whole list (no feature) or one changed feature.
    void FeatureStatusChanged(const CBaseFeature* feature = nullptr, bool serverDown = false);

    // --- the list (FeatureManagerAdd.cpp) --------------------------------------
    bool AddFeature(CBaseFeature& feature, int32_t mode);
    void AddOrUpdate(const CBaseFeature& feature, bool append);
    void AddOrUpdateStatus(const CBaseFeature& feature);
    CBaseFeature* FindFeatureByLocation(int32_t location);

    // --- the list build (FeatureManagerCaps.cpp, FeatureManagerButtons.cpp) ---
    void InitializeCapsData(const Msg::CCapabilitiesUpdatedEvent& event);
    void SyncTeamAddresses(const Utils::CStringW& name, Utils::CArray<Utils::CStringW>& addresses);
    void PrunePublicationList();
    void ApplyButtonAssignments(const Msg::CCapabilitiesUpdatedEvent& event);
    void SendLineAppearances();
    Utils::CStringW CompleteAddress(const Utils::CStringW& address) const;
    void ApplyOneTouchButtons(const Msg::CSetOneTouchButtonListRequest& request);
    void ApplyAgentLoginLabels(CBaseFeature& feature, int32_t location);
    // FeatureManagerLabels.cpp.
    void UpdatePersonalizeLabels(const Msg::CCapabilitiesUpdatedEvent& event);

    // --- accessors -------------------------------------------------------------
    CBaseFeatureList& GetFeatureList() { return m_FeatureList; }
    CBaseFeatureList& GetSavedFeatureList() { return m_SavedFeatureList; }
    CBaseFeatureList& GetPublicationList() { return m_PublicationList; }
    const std::vector<std::unique_ptr<Msg::CBaseMessage>>& GetPendingRequests() const { return m_PendingRequests; }
    void SetUserName(const Utils::CStringW& user) { m_sUserName = user; }
    // The session side of the call features.
    // Test seam: the session manager's, which Initialize sets; manager_ztl_tests
    // and manager_ztl_audio_tests give a fake.
    void SetFeatureSessions(IFeatureSessions* sessions) { m_pFeatureSessions = sessions; }
    void SetAgentAddress(const Utils::CStringW& address) { m_sAgentAddress = address; }
    void SetAgentLoginState(int32_t state) { m_nAgentLoginState = state; }
    const Msg::CFeatureInvocationRequest* GetHeldPubRequest() const { return m_pHeldPubRequest.get(); }
    bool IsAfterCallRequested() const { return m_bAfterCallRequested; }
    const Utils::CStringW& GetUserName() const { return m_sUserName; }
    int32_t GetMaxSessionAppearances() const { return m_nMaxSessionAppearances; }
    bool IsKBQSupported() const { return m_bKBQSupported; }
    bool IsDeferringNotifications() const;
    const Msg::CTimerMessage& GetFeatureCheckTimer() const { return m_FeatureCheckTimer; }
    const Msg::CTimerMessage& GetInvocationResponseTimer() const { return m_InvocationResponseTimer; }
    const Msg::CRingerOnOffListUpdatedEvent* GetRingerList() const { return m_pRingerList.get(); }

private:
    // FeatureStatusBody.cpp: the entries of one body.
    struct SStatusBody;
    CBaseFeature BuildStatusFeature(const SStatusBody& body, const SipEvents::CQeltoFeature& entry) const;
    void ProcessStatusEntry(SStatusBody& body, const SipEvents::CQeltoFeature& entry);
    static void SkipStatusEntry(SStatusBody& body);
    // False when the entry is skipped.
    bool ApplyGroupPickup(SStatusBody& body, const CBaseFeature& reported, CBaseFeature* listed);
    void ApplyTeamReport(const CBaseFeature& reported, CBaseFeature& team);
    static void ApplyEnhancedForwarding(const CBaseFeature& reported, CBaseFeature& forwarding);
    // False when the entry is skipped.
    bool UpdateListedFeature(SStatusBody& body, const CBaseFeature& reported, CBaseFeature& listed);
    // The reported state of a feature kept per call onto its call session;
    // false when the report is to be passed over.
    bool TrackFeatureSession(const CBaseFeature& reported);
    void AddUnlistedFeature(const CBaseFeature& reported);
    void ApplyAgentAssociation(SStatusBody& body, const CBaseFeature& reported);
    // The station's own send-all-calls state as its phone presence.
    void ReflectSendAllCalls(const Utils::CStringW& state);

    // CC-info: the answer to its SUBSCRIBE (the entry's index), the agent
    // state of a body.
    bool OnCCInfoSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event, int32_t index);
    void FillAgentState(const SipEvents::CAgentInfoCommon& info, Msg::CAgentStateEvent& event);
    void FinishAgentState(Msg::CAgentStateEvent& event, int32_t directCalls);
    bool ApplyNotifiedAgentState(const SipEvents::CAgentInfoNotify& info);
    bool ApplyPublishedAgentState(const SipEvents::CAgentInfoPublish& info);
    // The agent part of a body: its service-observing and statistics
    // parts, then the agent state; false when it has none of them.
    bool ApplyCCInfoBody(const SipEvents::CCCInfoEvent& body);
    // A single audible alert at the personal ring pattern.
    void PlayAgentAlert(const wchar_t* alertName) const;
    // A statistics event held back until the list held its buttons.
    void SendHeldStatsEvent();
    // The publication request held while the agent was unknown goes again.
    void ResendHeldPubRequest();

    // A "terminated" NOTIFY of the feature-status dialog on the line.
    void OnFeatureStatusTerminated(int32_t line);
    void InvokeAgentLogout();
    // Ends both subscriptions; true when the server was found down.
    bool UnsubscribeAll();
    void OnFeatureSetDiscovered(const Msg::CBaseMessage& message);
    void OnRegisterFeatureRequest(const Msg::CBaseMessage& message);
    void OnCancelFeatureInvocationRequest(const Msg::CBaseMessage& message);
    void OnCapabilitiesUpdated(const Msg::CCapabilitiesUpdatedEvent& event);
    // A copy of the list as records that may leave the manager.
    ::CFeatureList ListRecord(const char* kind) const;
    // The station's own user part (482, else 474).
    Utils::CStringW OwnUser() const;
    // The feature-status entry a feature takes its state from, or null.
    CBaseFeature* FindStatusEntry(CBaseFeature& feature);
    void InheritStatus(CBaseFeature& feature, const CBaseFeature* entry);
    // A button or home-capabilities entry made into a feature; false to skip.
    bool BuildFeature(const SCapsEntry& entry, CBaseFeature& feature, int32_t& mode);
    // The personal labels (label, key), and the label of a key or empty.
    Utils::CArray<Config::CResourceInfo> PersonalLabels() const;
    Utils::CStringW PersonalLabel(const Utils::CStringW& key) const;
    Config::CConfigurationManager& Configuration() const { return *m_pConfiguration; }
    // The list entry an outcome is for (logged when none) and its
    // feature-status entry, or null.
    CBaseFeature* FindOutcomeEntry(const wchar_t* operation, const Utils::CStringW& name,
                                   const Utils::CStringW& address, int32_t location, const CBaseFeature*& status);
    // Once the request went out: the agent password leaves the list entry
    // and the pending request.
    void ForgetAgentPassword(CBaseFeature& feature, Msg::CFeatureInvocationRequest* pending);
    // A feature bound to the signaling interface with the name, location,
    // attributes and address of a requested feature record.
    CBaseFeature RequestedFeature(const CFeature& requested) const;
    // The FNU path of InvokeFeature (FeatureManagerInvoke.cpp).
    int32_t InvokeFnuFeature(CBaseFeature& entry, CBaseFeature& requested);
    // The call forms (FeatureManagerCalls.cpp); false when the name has none.
    bool InvokeCallFeature(CBaseFeature& entry, const CBaseFeature& requested, int32_t& result);
    int32_t InvokeParkRetrieval(const CBaseFeature& requested);
    int32_t InvokePerSession(CBaseFeature& entry);
    // The publish path (FeatureManagerPublish.cpp).
    int32_t InvokePublication(CBaseFeature& entry, const CBaseFeature& requested);
    int32_t InvokeSupervisorAssist(CBaseFeature& entry, const CBaseFeature& requested);
    int32_t Publish(CBaseFeature& entry, const Utils::CStringW& element, const Utils::CStringW& value);
    // A supervisor-assist status for the address to all listeners.
    void PostAssistStatus(int32_t status, const Utils::CStringW& address);
    // The session side reports a call in progress.
    bool IsBusy();
    // The last ringer record of the feature's button for the address.
    const CRingerOnOffData* FindRinger(const Utils::CStringW& name, const Utils::CStringW& address);
    void PostAlertingState(bool idle);

    Config::CConfigurationManager* const m_pConfiguration;
    std::unique_ptr<CSupervisorAssistInfo> m_pSupervisorAssist;
    // The features' calls whose result is still to come.
    CFeatureInvocations m_PendingInvocations;
    Msg::CTimerMessage m_FeatureCheckTimer;
    std::vector<std::unique_ptr<Msg::CBaseMessage>> m_PendingRequests;
    CBaseFeatureList m_FeatureList;
    CBaseFeatureList m_SavedFeatureList;
    CBaseFeatureList m_PublicationList;
    Utils::CArray<Utils::CStringW> m_TeamAddresses;
    Utils::CStringW m_sUserName;
    const CFeatureRegistry* m_pFeatureRegistry;
    IPresenceManager* m_pPresenceManager = nullptr;
    ISessionManager* m_pSessionManager = nullptr;
    int32_t m_nMaxSessionAppearances = -1;
    mutable com::qelto::sip::ZHSyncLock m_Lock;
    bool m_bKBQSupported = true;
    CSessionList* m_pSessionList = nullptr;
    std::unique_ptr<Msg::CRingerOnOffListUpdatedEvent> m_pRingerList;
    Msg::CTimerMessage m_InvocationResponseTimer;
    Msg::CTimerMessage m_DelayedTeamAlertTimer;
    Msg::CTimerMessage m_CCInfoDurationTimer;
    Msg::CTimerMessage m_CCInfoResubscriptionTimer;
    std::unique_ptr<Msg::CFeatureInvocationRequest> m_pKivmetrRequest;
    std::unique_ptr<Msg::CFeatureInvocationRequest> m_pPendingStatsRequest;
    bool m_bStatsFeaturesListed = false;
    bool m_bKivmetrDisplayActive = false;
    std::unique_ptr<std::vector<Msg::MessagePtr>> m_pDeferredNotifyArray;
    mutable com::qelto::sip::ZHSyncLock m_DeferredLock;
    bool m_bDeviceChangedIP = false;
    int32_t m_nFeatureStatusSubscriptionDuration = 0;
    bool m_bInitiateFeatureSetDiscovery = false;
    bool m_bQeltoFeaturesetDiscovered = false;
    Msg::CTimerMessage m_ZTLConfirmationTimer;
    int32_t m_nAgentLoginState = -1; // -1 unknown, 0 logged out, 1 logged in, 2 logout pending
    bool m_bLogoutReasonForced = false;
    int32_t m_nCCInfoState = 0;
    int32_t m_nCCInfoVersion = -1;
    Utils::CStringW m_sAgentId; // the contact-centre agent the station is associated with
    Utils::CStringW m_sAgentAddress;
    int32_t m_nCCInfoSubscriptionDuration = 0;
    bool m_bInitialCCInfoSub = false;
    int32_t m_nWorkMode = -1;
    int32_t m_nAgentState = -1;
    int32_t m_nPendingWorkMode = -1;
    bool m_bAuxThresholdExceeded = false;
    int32_t m_nDirectAgentCallsQueued = 0;
    Utils::CStringW m_sAuxReasonCode;
    std::unique_ptr<Msg::CAgentCCStatsEvent> m_pLastStatsEvent;
    // The state and statistics part of the last body that came while the
    // feature list was empty.
    std::unique_ptr<SipEvents::CCCInfoEvent> m_pLastStatsInfo;
    bool m_bStatsEventPending = false;
    int32_t m_nKivmetrDisplayLocation = -1;
    CAgentOverrideInfo m_OverrideInfo;
    bool m_bStatsDisplayActive = false;
    bool m_bTerminatingStatsSessions = false;
    int32_t m_nStatsTerminateSessionId = -1;
    int32_t m_nPublishSequence = 0;
    std::unique_ptr<IFeatureSessions> m_pOwnedSessions;
    IFeatureSessions* m_pFeatureSessions = nullptr;
    bool m_bAfterCallRequested = false;
    std::unique_ptr<Msg::CFeatureInvocationRequest> m_pHeldPubRequest;
    bool m_bTeamButtonRinging = false;
    bool m_bCallPickupRinging = false;
    Utils::CStringW m_sAlertingFeature;
    Utils::CStringW m_sAlertValue;
    unsigned m_nAlertRequestId = 0;
    bool m_bAlertingEnabled = false;
    int32_t m_nAlertToneId = 0;
    bool m_bContinuousAlert = true;
};

} // namespace Control
