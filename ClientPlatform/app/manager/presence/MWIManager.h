#pragma once
// Control::CMWIManager: the station's message-waiting (voice-mail) state.
// It subscribes to "message-summary" at the station's own address, reads
// each NOTIFY with SipEvents::CMWIEvent, keeps one entry per voice-mail
// account heard of (the station's own first) and posts
// Msg::CMessageWaitingIndicationEvent for every entry that changed while
// the subscription is wanted (registration state 5). It answers
// Msg::CMessageWaitingIndicationStatusRequest and re-announces entries that
// a message-waiting button of a capabilities update names.
//
// One per signaling manager, which routes its NOTIFYs, SUBSCRIBE responses,
// timers (17 and 31) and the two application messages to it. Runs on the
// owner's listener thread "tMSM"; no lock.
#include "manager/presence/SubscriptionMgr.h"

#include <vector>

namespace Msg {
class CCapabilitiesUpdatedEvent;
class CMessageWaitingIndicationStatusRequest;
} // namespace Msg

namespace Control {

// One voice-mail account.
struct CMWIExtension {
    Utils::CStringW accountAddress;    // of the NOTIFY that made the entry; empty for the primary
    Utils::CStringW configuredAddress; // the subscription address (primary entry only)
    Utils::CStringW user;
    int32_t messagesWaiting = 0; // 1 waiting, 0 not
    bool primary = false;
    bool changed = false; // an event is still to be posted
};

class CMWIManager : public CSubscriptionMgrPort<IMWIManager> {
public:
    enum eTimerId : int { TIMER_RESUBSCRIPTION = 17, TIMER_SUBSCRIBE = 31 };

    explicit CMWIManager(int ownerId) : CSubscriptionMgrPort(ownerId) {}

    // Keeps the address, makes the primary entry, then the base's start.
    bool Initialize(const Utils::CStringW& userAddress, ISignalInterface* signalInterface, int listenerId) override;

    // --- ISubscriptionMgr and the subscription base ------------------------
    void StartSubscription() override;
    void EndSubscription() override;
    void OnSubscriptionEnded() override;
    void OnTimeoutResubscription() override { StartSubscription(); }
    // Capabilities updates and status requests; anything else is ignored.
    bool OnMessageReceived(const Msg::CBaseMessage& message) override;
    bool OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event) override;
    bool OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event) override;
    void InitializeResubscriptionTimer() override;
    using CSubscriptionMgr::Initialize;

    // The first entry whose configured or account address is the text.
    const CMWIExtension* FindExtension(const Utils::CStringW& text) const;
    // In state 5 posts an event per changed entry and clears its flag;
    // otherwise the flags stay for a later call.
    void PostChangedExtensions();

    const std::vector<CMWIExtension>& GetExtensions() const { return m_extensions; }
    // The SUBSCRIBE duration in seconds; 0 until the first start.
    int32_t GetDuration() const { return m_duration; }

private:
    CMWIExtension* FindExtensionEntry(const Utils::CStringW& text);
    CMWIExtension* FirstPrimary();
    // The entry the NOTIFY's body speaks of gets the waiting state.
    void ApplyNotification(const Utils::CStringW& accountAddress, const Utils::CStringW& account, bool waiting);
    void OnCapabilitiesUpdated(const Msg::CCapabilitiesUpdatedEvent& event);
    void AnswerStatusRequest(const Msg::CMessageWaitingIndicationStatusRequest& request);
    void PostEndedEvent();

    Utils::CStringW m_subscriptionAddress;
    int32_t m_duration = 0;
    std::vector<CMWIExtension> m_extensions;
};

} // namespace Control
