#pragma once
// Control::CPresenceSubscriber: the contact subscriber. One "presence"
// SUBSCRIBE per contact (SubscribeTo), each NOTIFY posted as
// Msg::CPresenceEvent, failures reported with
// Msg::CIndividualPresenceSubscriptionFailedEvent, fresh SUBSCRIBEs blocked
// after ten internal errors of the user agent, and a periodic query that
// subscribes again to the contacts whose subscription ended (timer 6).
// Runs on the owner's listener thread "tMSM"; no lock.
#include "manager/presence/BasePresenceSubscriber.h"

namespace Control {

class CPresenceSubscriber : public CBasePresenceSubscriber {
public:
    enum eTimerId : int { TIMER_OFFLINE_QUERY = 6 };

    CPresenceSubscriber(int ownerId, IPresenceSubsystemObserver* observer);
    ~CPresenceSubscriber() override;

    // The base's, then the offline query timer is set up (not started).
    bool Initialize(ISignalInterface* signalInterface, int listenerId) override;
    // The base's end, then EndPresenceSubscription.
    void End() override;
    // Sends nothing: true while registered active, when it also starts the
    // offline query timer unless it runs.
    bool StartPresenceSubscription() override;
    // Every contact is posted Offline on all channels in one event; live
    // subscriptions are un-SUBSCRIBEd, the others' records deleted.
    bool EndPresenceSubscription() override;
    bool OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event) override;
    bool OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event) override;
    // A profile-manager contact list update starts the subscriber.
    void OnContactsUpdated(const Msg::CBaseMessage& event) override;

    // A SUBSCRIBE to the contact (a refresh inside its dialog when it has
    // one); `data` is the caller's contact value kept in the record, a
    // negative duration the configured one. True when the user agent took it.
    bool SubscribeTo(const Utils::CStringW& address, int32_t data, int32_t duration);
    // Timer 6: subscribes again to contacts whose subscription ended, as
    // many records at most as parameter 497 allows, then re-arms.
    void OnOfflineContactQueryTimerExpired();

    const Msg::CTimerMessage& GetOfflineQueryTimer() const { return m_offlineQueryTimer; }

private:
    // The interval of the next offline query.
    unsigned OfflineQueryInterval() const;

    int32_t m_offlineQueryPosition = 0;
    int32_t m_duration = 0;
    Msg::CTimerMessage m_offlineQueryTimer;
};

} // namespace Control
