#pragma once
// Control::CPresenceListSubscriber: the contacts' presence through one
// subscription to a contact list the presence server holds: a SUBSCRIBE to
// the list URI ("presence.list" in the ZTL environment, "presence" in the
// VZR one), and multipart NOTIFYs with an RLMI part and a PIDF part per
// contact. Each contact is kept as a record and posted as
// Msg::CPresenceEvent when its presence changes. A 489 hands the contacts
// to the contact subscriber (through the observer). Runs on the owner's
// listener thread "tMSM"; no lock.
#include "manager/presence/BaseListSubscriber.h"
#include "manager/presence/events/RichPresenceEvent.h"

namespace Control {

class CPresenceListSubscriber : public CBaseListSubscriber {
public:
    enum eTimerId : int { TIMER_RESUBSCRIPTION = 15 };

    CPresenceListSubscriber(int ownerId, IPresenceSubsystemObserver* observer);

    // The base's, with the resubscription timer set up once more.
    bool Initialize(ISignalInterface* signalInterface, int listenerId) override;
    // Empties the template's channels and ends the subscription.
    void End() override;
    // The list SUBSCRIBE for the environment (parameter 283); false in an
    // environment without list subscriptions or without a presence server.
    bool StartPresenceSubscription() override;
    // Reports every contact Unknown and removes them (unless the endpoint
    // is a Trellium), then un-SUBSCRIBEs the list.
    bool EndPresenceSubscription() override;
    bool OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event) override;
    bool OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event) override;
    void InitializeResubscriptionTimer() override;
    void OnTimeoutResubscription() override {}
    // A profile-manager contact list update posts an empty presence event.
    void OnContactsUpdated(const Msg::CBaseMessage& event) override;

    // With instant messaging off: the fixed slots, into one template record.
    bool OnSignalNotificationModified(const Msg::CSignalRemoteNotificationEvent& event);
    // True when an RLMI part lists only the user's own address.
    bool IsNotificationForSelf(const Utils::CStringW& part, SipEvents::CRichPresenceEvent& reader) const;

    // Appends the presence of every listed contact: the answer to a request
    // for the presence list carries what the list holds, never an empty list
    // that reads as "no contacts".
    void FillPresenceList(Utils::CArray<CPresenceData>& data) const;
    const CPresenceData& GetTemplate() const { return m_template; }

protected:
    const wchar_t* LogName() const override { return L"CPresenceListSubscriber"; }
    bool ReadsLeadingRlmi() const override { return false; }
    // Kept as the contact's record, and posted when it changed.
    void OnResourceEnded(const Utils::CStringW& resourceUri, const CPresenceElement& element,
                         const Utils::CStringW& package) override;

private:
    enum eScreen { SCREEN_READ, SCREEN_DONE, SCREEN_REFUSED };
    // What both NOTIFY paths do before reading the parts: the summary log
    // line, the refusals, the end of the list (reported by `ended`) and the
    // NOTIFY without a part.
    eScreen Screen(const Msg::CSignalRemoteNotificationEvent& event, const wchar_t* name,
                   void (CPresenceListSubscriber::*ended)());
    void ReportListExpired();
    void ReportContactsUnknown();
    // A PIDF part read into the fixed slots of the template.
    void ReadSlotPart(const Utils::CStringW& part, const Utils::CStringW& resourceUri);

    int32_t m_duration = 0;
    SipEvents::CRichPresenceEvent m_slotReader;
    CPresenceData m_template;
};

} // namespace Control
