#pragma once
// Control::CWatcherInfoSubscriber: who watches the user's presence. It
// subscribes to "presence.winfo" at the user's own address, merges the
// watcher lists of each NOTIFY (a full document replaces them, a partial one
// adds and updates lists and watchers), and authorises every watcher newly
// pending with a PUBLISH of "presence.wauth" carrying a partial
// watcher-information document. Each watcher is authorised once while the
// subscription lives; a PUBLISH that fails lets the next report try again.
// Runs on the owner's listener thread "tMSM"; no lock.
#include "manager/presence/BasePresenceSubscriber.h"
#include "manager/presence/events/WatcherInfoEvent.h"

#include <vector>

namespace Msg {
class CSignalPublishResponseEvent;
}

namespace Control {

// A watcher whose authorisation was sent (line of its PUBLISH) or is being
// sent (-1).
struct WAuthRequest {
    Utils::CStringW watcherUri;
    int32_t line = -1;
};

class CWatcherInfoSubscriber : public CSubscriptionMgr {
public:
    enum eTimerId : int { TIMER_RESUBSCRIPTION = 38 };

    CWatcherInfoSubscriber(int ownerId, IPresenceSubsystemObserver* observer);

    void StartSubscription() override;
    void EndSubscription() override;
    void End() override { EndSubscription(); }
    void OnTimeoutResubscription() override { StartSubscription(); }
    bool OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event) override;
    bool OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event) override;
    // The base's reset, then the observer hears that it ended.
    void ResetSubscriptions() override;
    void InitializeResubscriptionTimer() override;

    // The answer to an authorisation PUBLISH; posts
    // Msg::CPresenceAuthorizationResponse with its outcome.
    void OnSignalPublishResponseEvent(const Msg::CSignalPublishResponseEvent& event);
    // Authorises the newly pending watchers of every "presence" list.
    void OnWatcherListUpdated();
    // One PUBLISH approving the pending watchers at the indexes of the list.
    void SendWatcherAuthorization(int listIndex, const std::vector<int>& watcherIndexes);

    int FindWAuthRequest(const Utils::CStringW& watcherUri) const;
    int FindWatcher(int listIndex, const Utils::CStringW& watcherUri) const;
    int FindWatcherList(const Utils::CStringW& resource, const Utils::CStringW& package) const;

    void SetPresenceServerAvailable(bool available) { m_presenceServerAvailable = available; }
    const Utils::CArray<SipEvents::CWatcherList>& GetWatcherLists() const { return m_lists; }
    const std::vector<WAuthRequest>& GetPendingAuthorizations() const { return m_pending; }
    int32_t GetListVersion() const { return m_version; }

private:
    // The document's lists merged into the stored ones.
    void Merge(const SipEvents::CWatcherInfoEvent& document);

    IPresenceSubsystemObserver* const m_observer;
    std::vector<WAuthRequest> m_pending;
    int32_t m_duration = 0;
    Utils::CStringW m_target;
    int32_t m_version = -1;
    bool m_presenceServerAvailable = false;
    Utils::CArray<SipEvents::CWatcherList> m_lists;
    Utils::CStringW m_schema;
};

} // namespace Control
