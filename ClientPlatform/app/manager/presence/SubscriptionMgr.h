#pragma once
// Control::CSubscriptionMgr: the base of the SIP event-subscription
// managers. It keeps the outbound subscriptions the manager placed (one SIP
// dialog, that is one user-agent line, each), sends SUBSCRIBE and
// un-SUBSCRIBE through the signal interface, filters the responses,
// redirects and NOTIFY events its owner offers it and hands them to the
// subclass, runs the resubscription and initial-subscribe timers and reports
// progress with Msg::CSubscriptionActivityEvent. It also keeps the inbound
// subscribers a manager accepted.
//
// Subclasses supply the package: StartSubscription, EndSubscription,
// OnSubscriptionEnded, OnSignalNotification, OnSignalSubscriptionResponse
// and InitializeResubscriptionTimer. Everything runs on the owner's listener
// thread "tMSM"; no lock is taken.
#include "core/base/StringW.h"
#include "manager/message/TimerMessage.h"
#include "manager/signal/ManagerPorts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ISignalInterface;

namespace Msg {
class CSignalRemoteNotificationEvent;
class CSignalSubscribeResponseEvent;
} // namespace Msg

namespace Control {

// One outbound subscription (or inbound subscriber). A manager may keep
// records of a derived kind among its outbound records: they are stored as
// copies made by Clone.
struct CSubscriptionInfo {
    virtual ~CSubscriptionInfo() = default;
    virtual std::unique_ptr<CSubscriptionInfo> Clone() const { return std::make_unique<CSubscriptionInfo>(*this); }

    Utils::CStringW remoteUser;
    Utils::CStringW localUser; // SipUserAccount when the SUBSCRIBE was sent
    int32_t line = -1;         // the user-agent line (dialog); -1 none
    int32_t status = -1;       // owned by the subclass
    int32_t data = -1;         // owned by the subclass
    Utils::CStringW eventPackage;
};

class CSubscriptionMgr : public ISubscriptionMgr {
public:
    // The registration (subscription) states.
    enum eRegistrationState : int32_t {
        eRS_UNREGISTERED = 0,
        eRS_REDIRECTED = 2,
        eRS_UNREGISTERING = 3,
        eRS_REGISTERING = 4,
        eRS_REGISTERED_ACTIVE = 5,
        eRS_REGISTERED_INACTIVE = 6,
    };
    // The "state" of the activity reports.
    enum eActivity : int32_t {
        ACTIVITY_SUBSCRIBED = 0,
        ACTIVITY_ENDED = 2,
        ACTIVITY_UNSUBSCRIBE_FAILED = 3,
        ACTIVITY_TIMED_OUT = 4,
    };

    // The owner's id is stamped into every message and timer posted.
    explicit CSubscriptionMgr(int ownerId);
    ~CSubscriptionMgr() override;
    CSubscriptionMgr(const CSubscriptionMgr&) = delete;
    CSubscriptionMgr& operator=(const CSubscriptionMgr&) = delete;

    // Binds the signal interface and the timer listener, state 0, sets up
    // the resubscription timer. Always true.
    virtual bool Initialize(ISignalInterface* signalInterface, int listenerId);

    // --- ISubscriptionMgr ---------------------------------------------------
    // The base subscribes to nothing.
    void StartSubscription() override {}
    // The base only stops the resubscription timer.
    void EndSubscription() override { m_resubscriptionTimer.Stop(); }
    void OnSubscriptionEnded() override {}
    void End() override;
    // The base does nothing; subclasses usually subscribe again.
    void OnTimeoutResubscription() override {}
    // Reports the time-out (activity 4) and ends the subscription.
    void OnTimeoutSubscribe(const Utils::CStringW& managerName) override;
    // A SUBSCRIBE response on one of this manager's lines: handed to
    // OnSignalSubscriptionResponse, then temporary failures re-arm the
    // resubscription timer and a 423 subscribes again for longer.
    bool OnSubscriptionResponseFilter(const Msg::CBaseMessage& event) override;
    // A redirect on one of this manager's lines: state 2 and a
    // Msg::CSMSubscribeRedirectRequest for the owner.
    bool OnSubscribeRedirectFilter(const Msg::CBaseMessage& event) override;
    // A NOTIFY: handed to OnSignalNotification; "active" stops the
    // resubscription timer, "terminated" of a wanted subscription arms it.
    bool OnNotificationFilter(const Msg::CBaseMessage& event) override;
    bool OnMessageReceived(const Msg::CBaseMessage&) override { return false; }
    void SetMaster(IFeatureMaster* master) override { m_pMaster = master; }

    // --- what subclasses override ---------------------------------------------
    virtual bool OnSignalNotification(const Msg::CSignalRemoteNotificationEvent&) { return false; }
    // True when the filter's retry handling shall run for the response.
    virtual bool OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent&) { return false; }
    virtual void InitializeResubscriptionTimer() {}

    // --- subscriptions ----------------------------------------------------------
    // True when the user agent took the SUBSCRIBE (first inside an existing
    // dialog of the address and package, then once on a new line).
    bool Subscribe(const Utils::CStringW& remoteUser, const Utils::CStringW& package, int32_t duration,
                   int32_t status = -1, int32_t data = -1, const Utils::CStringW& contentType = Utils::CStringW(),
                   const Utils::CStringW& contentId = Utils::CStringW(),
                   const Utils::CStringW& body = Utils::CStringW());
    // 0 done, 21 not registered, 25 invalid index, 14 empty address, else
    // the signal interface's last result (three attempts; 64 stops at once).
    // While the master switches the active signaling manager the record is
    // removed at once; otherwise it stays until the subclass learns that the
    // subscription is gone.
    int32_t Unsubscribe(const Utils::CStringW& remoteUser, const Utils::CStringW& package, int32_t index);
    // Deletes the record at an index inside the list; others do nothing.
    void RemoveOutboundSubscriptionAt(int32_t index);
    // The record at the index, or every record for -1.
    void RemoveOutboundSubscriptions(int32_t index);
    // Appends a copy of the record (its Clone), or, when one of its address
    // and package exists, takes its status and line. True.
    bool AddOutboundSubscriptionInfo(const CSubscriptionInfo& record);
    // The record on the line, or of the address and package; false if none.
    bool RemoveSubscription(int32_t line);
    bool RemoveSubscription(const Utils::CStringW& remoteUser, const Utils::CStringW& package);
    // Sets the record's status; false when there is none.
    bool UpdateOutboundSubscriptionInfo(const Utils::CStringW& remoteUser, const Utils::CStringW& package,
                                        int32_t status);
    // The record's status, or -1.
    int32_t GetStateFromSubscriptionInfo(const Utils::CStringW& remoteUser, const Utils::CStringW& package) const;
    int32_t FindOutboundSubscriptionInfo(const Utils::CStringW& remoteUser, const Utils::CStringW& package) const;
    int32_t FindOutboundSubscriptionInfo(int32_t line) const;
    // The record at the index, or none.
    const CSubscriptionInfo* GetOutboundSubscriptionInfo(int32_t index) const;
    CSubscriptionInfo* GetOutboundSubscriptionInfo(int32_t index);
    int32_t GetOutboundSubscriptionCount() const { return static_cast<int32_t>(m_outbound.size()); }

    // --- inbound subscribers ------------------------------------------------------
    // True when the signal interface accepted (or rejected) the inbound
    // subscription on the line.
    bool AcceptSubscription(int32_t line, int32_t duration, bool authorizationPending);
    bool DenySubscription(int32_t line);
    // Adds the subscriber on the line unless the line already has one.
    void AddSubscriber(const Utils::CStringW& text, const Utils::CStringW& user, int32_t line);
    void RemoveSubscriber(int32_t line);
    bool IsSubscriber(const Utils::CStringW& user) const;
    int32_t FindInboundSubscriptionInfo(int32_t line) const;
    // The record at the index, or every record for -1.
    void RemoveInboundSubscribers(int32_t index);
    int32_t GetInboundSubscriptionCount() const { return static_cast<int32_t>(m_inbound.size()); }
    const CSubscriptionInfo* GetInboundSubscriptionInfo(int32_t index) const;

    // --- user-agent lines ---------------------------------------------------------
    // Both release the line through the signal interface and log the result.
    void RemoveOutboundSubscriptionLine(int32_t line);
    void DestroyLine(int32_t line);
    // Releases the line of every outbound record that has one and sets the
    // record's line to -1.
    void DestroyAllLines();
    // Timers stopped, lines released, outbound records gone, state 0; the
    // inbound subscribers stay.
    virtual void ResetSubscriptions();

    // Debug listings of the two lists.
    void PrintSubscribers() const;
    void PrintOutboundSubscriptions() const;

    // --- timers -------------------------------------------------------------------
    // Seconds above 0, else 20 to 40 seconds.
    void StartResubscriptionTimer(int32_t seconds);
    // 20,000 ms plus a random part below 20,000 ms.
    static unsigned GetResubscriptionTimerValueMs();
    void InitSubscribeTimer(int timerId, const Utils::CStringW& name, unsigned seconds);
    void StartSubscribeTimer() { m_subscribeTimer.Start(); }
    void StopSubscribeTimer() { m_subscribeTimer.Stop(); }
    virtual void StopTimers();

    void PostSubscriptionActivityEvent(const Utils::CStringW& managerName, int32_t state);

    // Test seam: the pause between failed un-SUBSCRIBE attempts is a real
    // sleep unless set; manager_presence_tests record the pauses instead.
    void SetPause(std::function<void(unsigned ms)> pause) { m_pause = std::move(pause); }

    // --- accessors ----------------------------------------------------------------
    int32_t GetRegistrationState() const { return m_registrationState; }
    virtual void SetRegistrationState(int32_t state) { m_registrationState = state; }
    int GetOwnerId() const { return m_ownerId; }
    int GetListenerId() const { return m_listenerId; }
    ISignalInterface* GetSignalInterface() const { return m_pSignalInterface; }
    IFeatureMaster* GetMaster() const { return m_pMaster; }
    const Msg::CTimerMessage& GetResubscriptionTimer() const { return m_resubscriptionTimer; }
    const Msg::CTimerMessage& GetSubscribeTimer() const { return m_subscribeTimer; }

protected:
    Msg::CTimerMessage m_resubscriptionTimer;
    Msg::CTimerMessage m_subscribeTimer;

protected:
    // The log lines of a SUBSCRIBE answer and of a NOTIFY (`name` the
    // class and operation that took it), as the subclasses write them.
    static void LogSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event);
    static void LogNotification(const wchar_t* name, const Msg::CSignalRemoteNotificationEvent& event);

private:
    // After OnSignalSubscriptionResponse asked for it.
    void RetryAfterResponse(const Msg::CSignalSubscribeResponseEvent& event);

    // The release of a line by either interface operation, logged.
    void ReleaseLine(int32_t line);

    std::vector<std::unique_ptr<CSubscriptionInfo>> m_outbound;
    std::vector<CSubscriptionInfo> m_inbound;
    bool m_bInitialized = false;
    int32_t m_registrationState = eRS_UNREGISTERED;
    int m_listenerId = -1;
    ISignalInterface* m_pSignalInterface = nullptr;
    IFeatureMaster* m_pMaster = nullptr;
    const int m_ownerId;
    std::function<void(unsigned ms)> m_pause;
};

// A subscription manager that also serves one of the signaling managers'
// ports (IMWIManager, IFeatureManager, ...). The port repeats
// ISubscriptionMgr, so each of its operations is answered here by the
// subscription base's own; the manager overrides those it handles itself.
template <class Port>
class CSubscriptionMgrPort : public CSubscriptionMgr, public Port {
public:
    using CSubscriptionMgr::CSubscriptionMgr;

    void StartSubscription() override { CSubscriptionMgr::StartSubscription(); }
    void EndSubscription() override { CSubscriptionMgr::EndSubscription(); }
    void OnSubscriptionEnded() override { CSubscriptionMgr::OnSubscriptionEnded(); }
    void OnTimeoutResubscription() override { CSubscriptionMgr::OnTimeoutResubscription(); }
    void OnTimeoutSubscribe(const Utils::CStringW& managerName) override
    {
        CSubscriptionMgr::OnTimeoutSubscribe(managerName);
    }
    bool OnSubscriptionResponseFilter(const Msg::CBaseMessage& event) override
    {
        return CSubscriptionMgr::OnSubscriptionResponseFilter(event);
    }
    bool OnSubscribeRedirectFilter(const Msg::CBaseMessage& event) override
    {
        return CSubscriptionMgr::OnSubscribeRedirectFilter(event);
    }
    bool OnNotificationFilter(const Msg::CBaseMessage& event) override
    {
        return CSubscriptionMgr::OnNotificationFilter(event);
    }
    bool OnMessageReceived(const Msg::CBaseMessage& message) override
    {
        return CSubscriptionMgr::OnMessageReceived(message);
    }
    void End() override { CSubscriptionMgr::End(); }
    void SetMaster(IFeatureMaster* master) override { CSubscriptionMgr::SetMaster(master); }
    using CSubscriptionMgr::Initialize;
};

} // namespace Control
