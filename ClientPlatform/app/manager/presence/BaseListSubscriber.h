#pragma once
// Control::CBaseListSubscriber: what the list subscribers (the server-held
// list and the dynamic list) share: the list dialog's record among the
// contacts' records, and the reading of a list NOTIFY's multipart body with
// instant messaging on: an RLMI part, one PIDF part per contact, and parts
// that only report a resource's subscription as terminated or unknown.
// Runs on the owner's listener thread "tMSM"; no lock.
#include "manager/presence/BasePresenceSubscriber.h"

namespace SipEvents {
class CRichPresenceEvent;
}

namespace Control {

class CBaseListSubscriber : public CBasePresenceSubscriber {
public:
    using CBasePresenceSubscriber::CBasePresenceSubscriber;

    // The far-end address and package of the list SUBSCRIBE.
    const Utils::CStringW& GetSubscriptionUri() const { return m_subscriptionUri; }
    const Utils::CStringW& GetEventPackage() const { return m_eventPackage; }

protected:
    // The index of the list dialog's record, or -1.
    int32_t FindListDialog() const { return FindOutboundSubscriptionInfo(m_subscriptionUri, m_eventPackage); }
    // Every body part of the NOTIFY in order, with one reader and one
    // current resource for the whole NOTIFY.
    void ReadListAttachments(const Msg::CSignalRemoteNotificationEvent& event);

    // --- what the two lists do differently ---------------------------------
    // The class name their log lines start with.
    virtual const wchar_t* LogName() const = 0;
    // Whether the leading RLMI part is read (and later ones are not).
    virtual bool ReadsLeadingRlmi() const = 0;
    // A resource whose subscription is terminated or unknown, reported with
    // the element (state 15 for the unknown form).
    virtual void OnResourceEnded(const Utils::CStringW& resourceUri, const CPresenceElement& element,
                                 const Utils::CStringW& package) = 0;
    // A partial list ended the resource; the rest of the NOTIFY is skipped.
    virtual void OnPartialListEnded(const Utils::CStringW&) {}

    Utils::CStringW m_subscriptionUri;
    Utils::CStringW m_eventPackage;

private:
    // One body part; false when the rest of the NOTIFY is to be skipped.
    bool ReadListAttachment(int index, const Utils::CStringW& part, const Utils::CStringW& package,
                            SipEvents::CRichPresenceEvent& reader, Utils::CStringW& resourceUri);
    // A PIDF part read into the contact's record.
    void ReadContactPresence(const Utils::CStringW& part, SipEvents::CRichPresenceEvent& reader,
                             const Utils::CStringW& resourceUri);
};

} // namespace Control
