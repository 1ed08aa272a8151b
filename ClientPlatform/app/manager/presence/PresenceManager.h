#pragma once
// Control::CPresenceManager: the presence subsystem of one signaling
// manager. It owns the six presence actors (contact, dynamic list, list,
// watcher-information and self-presence subscribers, and the publisher)
// and decides when each starts and stops: after registration presence
// comes up in stages (publish, self presence, watcher information, contact
// list), each reported as a connection-status event. It follows the
// registration state and the capability data, takes the presence server's
// actions (initiate publish or subscribe, redirect), answers the
// application's presence requests and keeps the watchers' access list.
//
// PresenceManager.cpp holds the staged start, the actors' answers and the
// shutdown; PresenceManagerDispatch.cpp the message table, the requests and
// the server's actions. Runs on the owner's listener thread ("tMSM" for
// SIP); no lock.
#include "core/data/PresenceRecords.h"
#include "core/data/ServerRecords.h"
#include "manager/presence/PresencePublisher.h"
#include "manager/presence/PresenceSubsystemObserver.h"
#include "manager/signal/ManagerPorts.h"

#include <memory>

namespace Msg {
class CCapabilitiesUpdatedEvent;
class CGetPresenceRequest;
class CGetPresenceListRequest;
class CLocalUserPresenceEvent;
class CSignalPresenceRedirectEvent;
class CSignalPublishResponseEvent;
class CSignalSubscribeResponseEvent;
class CURLData;
} // namespace Msg
namespace Msg {
class CBaseRequest;
class CBaseResponse;
} // namespace Msg

namespace Control {

class CPresenceSubscriber;
class CPresenceListSubscriber;
class CPresenceDynamicListSubscriber;
class CWatcherInfoSubscriber;
class CSelfPresenceSubscriber;
class CBasePresenceSubscriber;

// What the presence manager asks of the signaling manager that owns it.
class IPresenceManagerContext : public IPresencePublisherContext {
public:
    // The active signaling manager has a call or a conference session.
    virtual bool HasCallOrConferenceSession() const = 0;
};

class CPresenceManager : public IPresenceManager, public IPresenceSubsystemObserver {
public:
    // The stages of the start and the stage counter's value when done.
    enum eStage : int { STAGE_PUBLISH = 0, STAGE_SELF = 1, STAGE_WATCHER_INFO = 2, STAGE_LIST = 3, STAGE_DONE = 4 };
    // The connection stages and statuses the events report.
    enum eConnectionStage : int32_t { CONN_PUBLISH = 0, CONN_SELF = 1, CONN_LIST = 2, CONN_WATCHER_INFO = 3 };
    enum eConnectionStatus : int32_t { CONN_STARTED = 0, CONN_COMPLETED = 1, CONN_FAILED = 2 };

    // The context may be null: the owner is then never the active manager.
    explicit CPresenceManager(int ownerId, IPresenceManagerContext* context = nullptr);
    ~CPresenceManager() override;

    // --- IPresenceManager -----------------------------------------------------
    bool Initialize(ISignalInterface* signalInterface, int listenerId, void* auxContext) override;
    void Start(bool featureSet) override { StartSubscription(featureSet); }
    void StartSubscription() override { StartSubscription(m_qeltoEnvironment); }
    void EndSubscription() override;
    void OnSubscriptionEnded() override {}
    void OnTimeoutResubscription() override {}
    void OnTimeoutSubscribe(const Utils::CStringW&) override {}
    bool OnSubscriptionResponseFilter(const Msg::CBaseMessage& event) override { return DispatchMessage(event); }
    bool OnSubscribeRedirectFilter(const Msg::CBaseMessage& event) override { return DispatchMessage(event); }
    bool OnNotificationFilter(const Msg::CBaseMessage& event) override { return DispatchMessage(event); }
    bool OnMessageReceived(const Msg::CBaseMessage& message) override { return DispatchMessage(message); }
    // The owner deactivates: the subscriptions end.
    void End() override { Terminate(); }
    // Given to every actor, now and when Initialize makes them.
    void SetMaster(IFeatureMaster* master) override;

    // --- IPresenceSubsystemObserver ----------------------------------------------
    void OnSubscriberEnded(int kind) override;
    void OnListSubscriptionUnsupported() override;
    void OnSubscriberActive(int kind) override;

    // --- the staged start (PresenceManager.cpp) ------------------------------------
    void StartSubscription(bool qeltoEnvironment);
    void ContinueSubscription(int stage);
    void RestartPresence();
    void RestartSubscriptions();
    void Terminate();
    void CheckForCompleteShutdown();
    void ProcessCapabilitiesUpdatedEvent(const Msg::CCapabilitiesUpdatedEvent& event);
    bool ProcessSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event);
    bool ProcessPublishResponse(const Msg::CSignalPublishResponseEvent& event);
    void ProcessLocalUserPresence(const CPresenceData& data, bool report);
    void PublishInitialState();
    void SetPresenceServerInUse(const Utils::CArray<CProxyServer>* servers);
    // Reports a connection stage's progress (error code -1: none).
    void PostConnectionStatusUpdate(int32_t stage, int32_t status, int32_t errorCode = -1);
    // Forgets the stages reported as started (tests).
    static void ResetConnectionStages();

    // --- messages, requests and actions (PresenceManagerDispatch.cpp) --------------
    // True when the message was consumed.
    bool DispatchMessage(const Msg::CBaseMessage& message);
    void GetPresence(const Msg::CGetPresenceRequest& request);
    bool ValidatePAIURI(const Utils::CArray<Msg::CURLData>& pais) const;

    // --- access list of the watchers ---------------------------------------------
    void SubscriptionEnded();
    void PresenceBlocked(const Utils::CStringW& userId);
    void UserACLList(const CUserACLEntry& entry);
    void UserACLUpdate(const CUserACLEntry& entry, const Utils::CStringW& action);
    void UserACLPending(const CUserACLEntry& entry);
    void SendResponse(const Msg::CBaseRequest* request, Msg::CBaseResponse* response);

    // --- state -------------------------------------------------------------------
    int GetStage() const { return m_stage; }
    int32_t GetRegistrationState() const { return m_registrationState; }
    bool IsPresenceServerAvailable() const { return m_presenceServerAvailable; }
    int GetActiveSignalingManagerId() const { return m_activeManagerId; }
    const Utils::CArray<CUserACLEntry>& GetACL() const { return m_acl; }
    CPresencePublisher* GetPublisher() const { return m_publisher.get(); }
    CPresenceSubscriber* GetContactSubscriber() const { return m_contacts.get(); }
    CPresenceListSubscriber* GetListSubscriber() const { return m_list.get(); }
    CPresenceDynamicListSubscriber* GetDynamicListSubscriber() const { return m_dynamicList.get(); }
    CWatcherInfoSubscriber* GetWatcherInfoSubscriber() const { return m_watcherInfo.get(); }
    CSelfPresenceSubscriber* GetSelfSubscriber() const { return m_self.get(); }
    CBasePresenceSubscriber* GetCurrentContactSubscriber() const { return m_current; }

private:
    bool IsOwnerActive() const { return m_context && m_context->IsOwnerActiveSignalingManager(); }
    void PostSubscriptionActivity(int32_t state);
    // The four subscribers a restart resets.
    void ResetStageSubscribers();
    void ProcessSelfSubscriptionResult(const Msg::CSignalSubscribeResponseEvent& event);
    // A stage's SUBSCRIBE answer: completed and continue, or failed.
    void StageAnswered(int32_t connectionStage, int32_t code, int continueWith);
    void RestartAfter481();
    // 924 to 926: accept the REFER, check the identity and the action id.
    template <class Event>
    bool TakeServerAction(const Event& event, Utils::CStringW& lastActionId, const wchar_t* name);
    void OnPresenceRedirect(const Msg::CSignalPresenceRedirectEvent& event);
    bool DispatchTimer(int timerId);
    bool DispatchSignal(const Msg::CBaseMessage& message);
    bool DispatchApplication(const Msg::CBaseMessage& message);
    void GetPresenceList(const Msg::CGetPresenceListRequest& request);
    void CallState(bool active);

    std::unique_ptr<CPresenceSubscriber> m_contacts;
    std::unique_ptr<CPresenceListSubscriber> m_list;
    std::unique_ptr<CWatcherInfoSubscriber> m_watcherInfo;
    std::unique_ptr<CPresencePublisher> m_publisher;
    std::unique_ptr<CSelfPresenceSubscriber> m_self;
    std::unique_ptr<CPresenceDynamicListSubscriber> m_dynamicList;
    CBasePresenceSubscriber* m_current = nullptr;
    const int m_ownerId;
    IPresenceManagerContext* const m_context;
    ISignalInterface* m_signal = nullptr;
    IFeatureMaster* m_master = nullptr;
    int m_activeManagerId = -1;
    bool m_qeltoEnvironment = false;
    int32_t m_registrationState = 0;
    bool m_environmentDetermined = false;
    Utils::CArray<CUserACLEntry> m_acl;
    bool m_automaticOnThePhone = false;
    bool m_presenceServerAvailable = false;
    int m_stage = STAGE_DONE;
    Utils::CStringW m_lastPublishAction;
    Utils::CStringW m_lastSubscribeAction;
    Utils::CStringW m_lastPublishThenSubscribeAction;
    Utils::CStringW m_lastRedirectAction;
    int m_listenerId = -1;
    bool m_restartPending = false;
    bool m_started = false;
    bool m_identityDataAllowsPresence = false;
    bool m_serversDataAllowsPresence = false;
    bool m_syncPosted = false;
    Utils::CArray<Utils::CStringW> m_localIdentities;
};

} // namespace Control
