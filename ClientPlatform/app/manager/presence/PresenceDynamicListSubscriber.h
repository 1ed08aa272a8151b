#pragma once
// Control::CPresenceDynamicListSubscriber: the presence of contacts the
// application asks for on demand, through one "presence" SUBSCRIBE whose
// resource-lists body names them and whose Request-URI names that body
// (";list=cid:" and its content id). The server answers with list NOTIFYs
// of the form the server-held list uses. More contacts are added with a
// SUBSCRIBE in the same dialog listing every watched contact. Runs on the
// owner's listener thread "tMSM"; no lock.
#include "core/data/PresenceRecords.h"
#include "manager/presence/BaseListSubscriber.h"

namespace Control {

class CPresenceDynamicListSubscriber : public CBaseListSubscriber {
public:
    CPresenceDynamicListSubscriber(int ownerId, IPresenceSubsystemObserver* observer);

    using CBaseListSubscriber::StartSubscription;
    // Watches the contacts: those already reported are posted again at
    // once, the others are added to the list. With none, the end.
    bool StartSubscription(const Utils::CArray<CContactInfo>& contacts);
    // The whole watched list, with a fresh content id and Request-URI; true
    // without sending anything while the list is empty.
    bool StartPresenceSubscription() override;
    // The list SUBSCRIBE again (inside its dialog when it has one) for the
    // user ids, which join the watched list.
    bool StartPartialSubscription(const Utils::CArray<Utils::CStringW>& userIds);
    // Every contact reported Unknown and removed, the data expired, the
    // list un-SUBSCRIBEd.
    bool EndPresenceSubscription() override;
    bool OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event) override;

    // Drops the contact's record and posts it with its person Unknown.
    void RemoveOutboundSubscription(const Utils::CStringW& resource);

    const Utils::CArray<Utils::CStringW>& GetWatched() const { return m_watched; }
    const Utils::CStringW& GetContentId() const { return m_contentId; }

protected:
    const wchar_t* LogName() const override { return L"CPresenceDynamicListSubscriber"; }
    bool ReadsLeadingRlmi() const override { return true; }
    // Posted at once; no record is kept.
    void OnResourceEnded(const Utils::CStringW& resourceUri, const CPresenceElement& element,
                         const Utils::CStringW& package) override;
    void OnPartialListEnded(const Utils::CStringW& resourceUri) override { RemoveOutboundSubscription(resourceUri); }

private:
    // The resource-lists body of the user ids (those without an address
    // are logged with `operation` and left out); `listed` gets the ids
    // that have an entry. False when none has.
    bool BuildBody(const Utils::CArray<Utils::CStringW>& userIds, const wchar_t* operation, Utils::CStringW& body,
                   Utils::CArray<Utils::CStringW>& listed) const;
    void Watch(const Utils::CStringW& userId);
    // The list SUBSCRIBE with the body; false (logged) when refused.
    bool SubscribeList(const Utils::CStringW& body);

    Utils::CStringW m_contentId;
    Utils::CArray<Utils::CStringW> m_watched;
};

} // namespace Control
