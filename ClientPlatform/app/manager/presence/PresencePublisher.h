#pragma once
// Control::CPresencePublisher: makes the user's own presence known. In
// PUBLISH mode it sends "presence" PUBLISH requests with a rich presence
// body to the presence server, refreshes them before they expire, queues
// publications while one awaits its answer and removes the publication when
// it ends. In NOTIFY mode it answers the presence SUBSCRIBEs of watchers
// itself and sends them NOTIFYs. It keeps the published state: the presence
// data the application sets, the manual availability, the note and the
// automatic on-the-phone state that follows the user's calls.
//
// PresencePublisher.cpp holds the publication cycle (what a publication
// carries, sending, answers, queue, timers, end); PresenceSources.cpp where
// the state comes from and NOTIFY mode. Runs on the presence manager's
// listener thread; no lock.
#include "core/data/PresenceRecords.h"
#include "manager/presence/PresenceSubsystemObserver.h"
#include "manager/presence/SubscriptionMgr.h"
#include "manager/presence/events/RichPresenceEvent.h"

#include <deque>
#include <vector>

namespace Msg {
class CBaseMessage;
class CChangePresenceStatusRequest;
class CConfigurationUpdatedEvent;
class CSetLocalUserPresenceRequest;
class CSetPresenceAvailabilityRequest;
class CSetPresenceNoteRequest;
class CSignalPublishResponseEvent;
class CSignalRemoteSubscribeEvent;
class CSignalSubscriberTerminatedEvent;
} // namespace Msg

namespace Control {

// What the publisher asks of the signaling manager that owns it.
class IPresencePublisherContext {
public:
    virtual ~IPresencePublisherContext() = default;
    // The owner is the master signaling manager's active manager.
    virtual bool IsOwnerActiveSignalingManager() const = 0;
    // An active signaling manager exists and its session manager has no
    // session in progress.
    virtual bool IsActiveManagerIdle() const = 0;
};

class CPresencePublisher : public CSubscriptionMgr {
public:
    enum eTimerId : int {
        TIMER_NOTIFY = 5,
        TIMER_PUBLISH_REFRESH = 8,
        TIMER_RETRY_AFTER = 9,
        TIMER_PUBLISH_DELAY = 10,
        TIMER_PERIODIC_PUBLISH = 40
    };
    // Publication kinds: the queue's entries and the last kind sent.
    enum ePublication : int {
        PUB_INITIAL = 0,
        PUB_FINAL = 1,
        PUB_REGULAR = 2,
        PUB_NOTE = 3,
        PUB_AVAILABILITY = 4,
        PUB_REMOVAL = 5
    };
    // Subscription states of a publication or notification.
    enum eSubscriptionState : int32_t { SUB_ACTIVE = 0, SUB_PENDING = 1, SUB_TERMINATED = 2 };
    // The self-subscription state the presence manager reports.
    enum eSelfSubscription : int32_t { SELF_SUBSCRIBED = 0, SELF_UNKNOWN = 1, SELF_UNSUBSCRIBED = 2, SELF_FAILED = 3 };
    static constexpr int32_t kNoInitialPublish = 99;

    // The context may be null: then the owner is never the active manager.
    CPresencePublisher(int ownerId, IPresenceSubsystemObserver* owner, IPresencePublisherContext* context = nullptr);

    // --- publication cycle (PresencePublisher.cpp) ----------------------------
    void InitPublication(bool environmentFlag);
    void SetActive() { m_active = true; }
    // The final and removal publications; true when a removal was sent.
    bool EndPublication();
    void End() override { EndPublication(); }
    bool SendPublish();
    bool PublishPresence(int kind);
    bool PublishPresence(int32_t subscriptionState, const Utils::CStringW& localUser, const Utils::CStringW& remoteUser,
                         int32_t line);
    bool PublishAvailability(bool automatic, int32_t availability);
    bool PublishNote(const Utils::CStringW& note);
    // True when the answer was this publisher's and is settled.
    bool OnSignalPublishResponseEvent(const Msg::CSignalPublishResponseEvent& event);
    void OnNotifyPublishRefreshTimerExpired();
    void OnRetryAfterTimerExpired();
    void OnPublishDelayTimerExpired();
    void OnPeriodicPresencePublishTimerExpired();
    void OnNotifyTimerExpired();
    void OnConfigurationUpdated(const Msg::CConfigurationUpdatedEvent& event);
    void ComputeProxyEnvironmentDependents();
    Utils::CStringW GetOwnPresentityUri() const;
    bool GetTupleId(const Utils::CStringW& classText, Utils::CStringW& id);
    void PostPresenceConnectionStatus(bool status) const;
    void PostPresenceSync() const;

    // --- presence sources and NOTIFY mode (PresenceSources.cpp) -----------------
    bool MergePresenceData(const CPresenceData& data, bool publish);
    void SetPresence(int32_t state, int32_t channel, bool publish);
    void SetIMAddress(const Utils::CStringW& address);
    bool ChangePresenceStatus(int32_t action);
    void ApplyPresenceAction(int32_t action);
    bool SetAutoUpdatePresenceState(int32_t state, bool publish);
    void OnCallStateActive();
    void OnCallStateIdle();
    void OnSessionEvent(const Msg::CBaseMessage& event);
    void OnSetLocalUserPresenceRequest(const Msg::CSetLocalUserPresenceRequest& request);
    void OnSetPresenceAvailabilityRequest(const Msg::CSetPresenceAvailabilityRequest& request);
    void OnSetPresenceNoteRequest(const Msg::CSetPresenceNoteRequest& request);
    void OnSignalSubscriptionRequest(const Msg::CSignalRemoteSubscribeEvent& event);
    void OnSignalSubscriptionEndedEvent(const Msg::CSignalSubscriberTerminatedEvent& event);
    // OnPhoneCall while on a call, Away while a presence action holds, else
    // Online.
    static int32_t GetAutomaticPresenceState();
    // Clears the process-wide call and presence-action flags (tests).
    static void ResetSharedFlags();

    // --- state the presence manager reads and sets ------------------------------
    int32_t GetVoicePresenceState() const;
    bool IsManualAvailabilityNotOffline() const { return m_manualAvailability != 1; }
    void SetSelfSubscriptionState(int32_t state) { m_selfSubscriptionState = state; }
    int32_t GetSelfSubscriptionState() const { return m_selfSubscriptionState; }
    void SetPresenceServerComponentAvailable(bool available) { m_presenceServerComponent = available; }
    bool IsActive() const { return m_active; }
    bool UsesPublishMethod() const { return m_usePublishMethod; }
    const CPresenceData& GetPresenceData() const { return m_presenceData; }
    int32_t GetManualAvailability() const { return m_manualAvailability; }
    const std::deque<int>& GetPendingQueue() const { return m_queue; }
    bool IsPublishPending() const { return m_publishPending; }
    int32_t GetEstablishedLine() const { return m_establishedLine; }
    int32_t GetPendingLine() const { return m_pendingLine; }
    int32_t GetPublicationExpiry() const { return m_expiry; }
    int GetLastPublicationKind() const { return m_lastKind; }
    const Utils::CStringW& GetIMAddress() const { return m_imAddress; }
    const Utils::CStringW& GetAccountAddress() const { return m_accountAddress; }
    const Msg::CTimerMessage& GetRefreshTimer() const { return m_refreshTimer; }
    const Msg::CTimerMessage& GetRetryAfterTimer() const { return m_retryAfterTimer; }
    const Msg::CTimerMessage& GetPeriodicTimer() const { return m_periodicTimer; }
    // (connection id, video) of the calls, the most recent first.
    const std::vector<std::pair<int32_t, bool>>& GetCallList() const { return m_calls; }

private:
    bool PublishInitialPresence();
    bool GeneratePresencePublication(int32_t subscriptionState);
    bool PublishFinalPresence();
    void RefreshPublication();
    bool SendPublish(int32_t expires, const Utils::CStringW& body);
    void SendNextPendingPublish();
    // Unregistered, nothing queued, the owner told; true.
    bool OnPublicationEnded();
    // Appends the kind unless one of that kind is queued.
    void QueueOnce(int kind);
    bool GetPresenceTuples(const CPresenceData& data, SipEvents::CRichPresenceEvent& body);
    // The fixed tuple of a channel in the final publication: closed,
    // offline, retained.
    bool AddFinalChannelTuple(SipEvents::CRichPresenceEvent& body, const wchar_t* classText,
                              const Utils::CStringW& contact, const wchar_t* failure);
    bool IsAnonymousAccount() const;
    void ReleasePublishLines();
    bool IsOwnerActive() const { return m_context && m_context->IsOwnerActiveSignalingManager(); }
    void ReportConnectionLost() const;

    bool GeneratePresenceNotification(int32_t subscriptionState, const Utils::CStringW& localUser,
                                      const Utils::CStringW& remoteUser, int32_t line);
    void TrackCall(int32_t connectionId, bool video);
    // Merges one element of each channel with the state, without the rest.
    bool MergeChannels(std::initializer_list<int32_t> channels, int32_t state, bool publish);
    int FindCall(int32_t connectionId) const;

    CPresenceData m_presenceData;
    Utils::CStringW m_note;
    int32_t m_manualAvailability = -1;
    IPresenceSubsystemObserver* const m_owner;
    IPresencePublisherContext* const m_context;
    Msg::CTimerMessage m_periodicTimer;
    Msg::CTimerMessage m_retryAfterTimer;
    Msg::CTimerMessage m_refreshTimer;
    Msg::CTimerMessage m_delayTimer;
    int32_t m_delayedState = 15;
    bool m_usePublishMethod = false;
    Utils::CStringW m_accountAddress;
    int32_t m_establishedLine = -1;
    int32_t m_pendingLine = -1;
    bool m_publishPending = false;
    bool m_publishingAllowed = true;
    std::deque<int> m_queue;
    int32_t m_initialPublishState = kNoInitialPublish;
    int32_t m_expiry = 0;
    bool m_automaticOnThePhone = false;
    int32_t m_selfSubscriptionState = SELF_UNKNOWN;
    Utils::CStringW m_imAddress = L"Undefined";
    bool m_presenceServerComponent = false;
    int m_lastKind = PUB_REGULAR;
    Utils::CStringW m_instanceUuid;
    bool m_active = false;
    bool m_forceNextAutomaticUpdate = false;
    bool m_videoSupported = false;
    std::vector<std::pair<int32_t, bool>> m_calls;
};

} // namespace Control
