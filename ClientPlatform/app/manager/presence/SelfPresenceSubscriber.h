#pragma once
// Control::CSelfPresenceSubscriber: the user's own presence as the presence
// server computed it (what the user's other devices published included).
// It subscribes to "presence" at the user's own address, refreshes before
// the subscription expires (timer 545), and posts every NOTIFY as
// Msg::CLocalUserPresenceEvent. With instant messaging on, each NOTIFY's
// selected tuples make a new record; with it off, the phone, video,
// manual-disposition and note tuples fill fixed channel elements of one
// record kept across NOTIFYs. Runs on the owner's listener thread "tMSM";
// no lock.
#include "manager/presence/BasePresenceSubscriber.h"
#include "manager/presence/events/RichPresenceEvent.h"

namespace Msg {
class CGetCurrentLocalUserPresenceRequest;
}

namespace Control {

class CSelfPresenceSubscriber : public CBasePresenceSubscriber {
public:
    enum eTimerId : int { TIMER_RESUBSCRIPTION = 16, TIMER_REFRESH = 545 };

    CSelfPresenceSubscriber(int ownerId, IPresenceSubsystemObserver* observer);
    ~CSelfPresenceSubscriber() override;

    // The base's, then the refresh timer is set up and the fixed-slot record
    // gets its default channel elements (1 or 4 by parameter 283).
    bool Initialize(ISignalInterface* signalInterface, int listenerId) override;
    // SUBSCRIBE (or its refresh) to the user's own address; false without a
    // usable presence server or when the user agent refuses.
    bool StartPresenceSubscription() override;
    // Reports the data expired and un-SUBSCRIBEs.
    bool EndPresenceSubscription() override;
    bool OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event) override;
    bool OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event) override;
    // The base's timers and the refresh timer.
    void StopTimers() override;
    void InitializeResubscriptionTimer() override;

    // Keeps the record as the last reported one and posts it.
    void ReportSelfPresence(const CPresenceData& data);
    // Answers with the last reported presence.
    void AnswerCurrentPresence(const Msg::CGetCurrentLocalUserPresenceRequest& request);

    const Msg::CTimerMessage& GetRefreshTimer() const { return m_refreshTimer; }
    const CPresenceData& GetLastReported() const { return m_lastReported; }
    const CPresenceData& GetFixedSlotRecord() const { return m_fixedSlots; }
    const Utils::CStringW& GetTarget() const { return m_target; }

private:
    // The NOTIFY read with instant messaging on: the selected tuples.
    bool ReadSelectedTuples(const Msg::CSignalRemoteNotificationEvent& event);
    // With instant messaging off: the fixed slots.
    bool ReadFixedSlots(const Msg::CSignalRemoteNotificationEvent& event);
    // The NOTIFY's first body part, or a log line and none.
    const Utils::CStringW* FirstBody(const Msg::CSignalRemoteNotificationEvent& event) const;

    Msg::CTimerMessage m_refreshTimer;
    int32_t m_requestedDuration = 0;
    Utils::CStringW m_target;
    CPresenceData m_lastReported;
    SipEvents::CRichPresenceEvent m_slotBody;
    CPresenceData m_fixedSlots;
};

} // namespace Control
