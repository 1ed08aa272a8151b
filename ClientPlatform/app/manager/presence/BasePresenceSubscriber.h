#pragma once
// Control::CBasePresenceSubscriber: the subscription base of every presence
// subscriber (contact, list, dynamic list and self presence). It reports
// its subscription's life to the presence manager through
// IPresenceSubsystemObserver, reads a presence NOTIFY body into a
// CPresenceData record and keeps one outbound CPresenceInfo record per
// watched contact. Runs on the owner's listener thread "tMSM"; no lock.
#include "core/data/PresenceRecords.h"
#include "manager/presence/PresenceSubsystemObserver.h"
#include "manager/presence/SubscriptionMgr.h"

namespace Control {

// An outbound presence subscription with the contact's presence record.
// Its line is -1 once the subscription ended; `data` carries the caller's
// contact value.
struct CPresenceInfo : CSubscriptionInfo {
    CPresenceInfo() { eventPackage = L"presence"; }
    std::unique_ptr<CSubscriptionInfo> Clone() const override { return std::make_unique<CPresenceInfo>(*this); }

    CPresenceData presence;
};

// Posts Msg::CPresenceDataExpiredEvent of the type (0 self presence, 1 the
// list, 2 watcher information, 3 a dynamic list) for the owner.
void PostPresenceDataExpired(int ownerId, int32_t type);

class CBasePresenceSubscriber : public CSubscriptionMgr {
public:
    enum eTimerId : int { TIMER_RESUBSCRIPTION = 15 };

    CBasePresenceSubscriber(int ownerId, IPresenceSubsystemObserver* observer, int kind);

    // --- ISubscriptionMgr: the presence subscribers answer with a result ----
    void StartSubscription() final { StartPresenceSubscription(); }
    void EndSubscription() final { EndPresenceSubscription(); }
    virtual bool StartPresenceSubscription() = 0;
    virtual bool EndPresenceSubscription() = 0;
    void OnTimeoutResubscription() override { StartPresenceSubscription(); }

    // The base's reset, then the observer hears that the subscription ended.
    void ResetSubscriptions() override;
    void InitializeResubscriptionTimer() override;
    // Stores the state; a change from unregistered to registered active
    // clears the failed-attempt count.
    void SetRegistrationState(int32_t state) override;

    // A contact-list update; the base ignores it.
    virtual void OnContactsUpdated(const Msg::CBaseMessage&) {}
    // A NOTIFY body part into the record: presentity (without the text up
    // to "pres:"), one channel element per channel tuple, the first person
    // as the person element. One working element serves all tuples, so a
    // field one tuple leaves unset keeps the previous tuple's value. False
    // when the body does not read.
    virtual bool ParseNotificationAttachment(const Utils::CStringW& body, CPresenceData& data);

    // Registered active, with the observer told, unless it already was.
    void MarkActive();
    // Registered active or unregistering become registered inactive; the
    // observer hears of the end in every case.
    void MarkEnded();
    // Index of the first record of the contact id; -1 for a negative id or
    // no match.
    int32_t FindByContactId(int32_t contactId) const;
    // Index of the first record of the user whose line is 0 or less.
    int32_t FindPendingByUser(const Utils::CStringW& user) const;
    // Posts Msg::CPresenceEvent with the record's presence.
    void PostPresenceEvent(const CPresenceInfo& record) const;
    // The subscription of the record at the index (-1: the record on the
    // line) ended: its channels are reported Unknown, its line becomes -1;
    // with `remove` the record goes and the subscription counts as ended.
    void OnOutboundSubscriptionEnded(const Utils::CStringW& lineSetName, int32_t line, int32_t index, bool remove);

    // Posts every contact record (line 0 or less) with one element of the
    // state on all channels, in one event; with `remove` the records go.
    void SetPresenceStateAll(int32_t state, bool remove);
    // Stores the contact's presence (a new record for a new contact) and
    // posts it; false when it equals what is stored.
    bool UpdateContactPresence(const CPresenceData& data);

    // The presence record kept at the index, or none.
    CPresenceInfo* GetPresenceInfo(int32_t index);
    const CPresenceInfo* GetPresenceInfo(int32_t index) const;

    void SetCallActive(bool active) { m_callActive = active; }
    void SetPresenceServerAvailable(bool available) { m_presenceServerAvailable = available; }
    int GetKind() const { return m_kind; }
    int32_t GetFailedAttempts() const { return m_failedAttempts; }

protected:
    // The registration state's text for log lines.
    static const wchar_t* StateText(int32_t state);
    // The address in the signal interface's normal form; empty when it is
    // not a valid one.
    Utils::CStringW Normalized(const Utils::CStringW& address) const;
    // Posts Msg::CPresenceConnectionStatusEvent (connected).
    void PostConnectionStatus() const;

    IPresenceSubsystemObserver* Observer() const { return m_observer; }
    bool IsCallActive() const { return m_callActive; }
    bool IsPresenceServerAvailable() const { return m_presenceServerAvailable; }

    // Fresh SUBSCRIBEs that the user agent refused with result 25.
    int32_t m_failedAttempts = 0;

private:
    IPresenceSubsystemObserver* const m_observer;
    const int m_kind;
    bool m_callActive = false;
    bool m_presenceServerAvailable = false;
};

} // namespace Control
