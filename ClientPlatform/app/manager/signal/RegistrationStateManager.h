#pragma once
// Control::CRegistrationStateManager: follows the registrations of the
// station's own address of record on one SIP server. It subscribes to the
// "reg" event package of SipUserAccount and turns every reg-info
// notification into one Msg::CRegistrationStateChangeEvent per registered
// contact, for the registration manager and the master signaling manager.
//
// The server's signaling manager owns it, starts and ends its subscription
// (reported as "registration" in Msg::CSubscriptionActivityEvent) and hands
// it the reg notifications (type 879), the SUBSCRIBE responses and redirects
// and its timers: 22 resubscription, 36 initial subscribe, 30 re-registration.
// Everything runs on the master's listener thread "tMSM", so it takes no lock.
//
// The subscription-manager base that the other subscription managers will
// share does not exist yet. What this manager needs of it is kept here, in
// RegistrationStateSubscription.cpp: the one outbound subscription record,
// sending SUBSCRIBE and un-SUBSCRIBE, the response, redirect and notification
// filters, the two subscription timers and the activity reports.
//
// RegistrationStateManager.cpp: life cycle, subscription start and end,
// responses, time-outs and the message entry; RegistrationStateNotification.cpp:
// reg-info notifications into state-change events and the re-registration timer.
#include "core/base/StringW.h"
#include "manager/message/BaseMessage.h"
#include "manager/message/TimerMessage.h"
#include "manager/signal/ManagerPorts.h"

#include <cstdint>
#include <optional>

class ISignalInterface;

namespace Config {
class CConfigurationManager;
}

namespace Msg {
class CSignalRemoteNotificationEvent;
class CSignalSubscribeResponseEvent;
class CSignalSubscribeRedirectEvent;
} // namespace Msg

namespace SipEvents {
class CRegistrationContact;
}

namespace Control {

class CRegistrationStateManager : public ISubscriptionMgr {
public:
    // Timer ids (type ids of the timer messages), each posted to the
    // master's listener with the owner id as target.
    enum eTimerId : int {
        RESUBSCRIPTION_TIMER_ID = 22,
        RE_REGISTRATION_TIMER_ID = 30,
        SUBSCRIBE_TIMER_ID = 36,
    };
    static constexpr unsigned SUBSCRIBE_TIMEOUT_S = 32;
    // The name of its subscription in the activity reports, and its package.
    static constexpr const wchar_t* MANAGER_NAME = L"registration";
    static constexpr const wchar_t* PACKAGE = L"reg";
    // The retry delay after a temporary failure without retry-after:
    // 20,000 ms plus 0 to 19,999 ms.
    static constexpr unsigned RESUBSCRIBE_BASE_MS = 20000;
    static constexpr unsigned RESUBSCRIBE_SPREAD_MS = 20000;
    // SendUnsubscribe's answer while a failed un-SUBSCRIBE waits for its retry.
    static constexpr int32_t UNSUBSCRIBE_RETRYING = -1;

    // Subscription states.
    enum eSubscriptionState : int32_t {
        SUBSCRIPTION_NONE = 0,
        SUBSCRIPTION_REDIRECTED = 2,
        SUBSCRIPTION_UNSUBSCRIBING = 3,
        SUBSCRIPTION_ACTIVE = 5, // subscribing or subscribed
    };
    // The "state" of the activity reports.
    enum eActivity : int32_t {
        ACTIVITY_SUBSCRIBED = 0,
        ACTIVITY_ENDED = 2,
        ACTIVITY_UNSUBSCRIBE_FAILED = 3,
        ACTIVITY_TIMED_OUT = 4,
    };
    // The "state" of a state-change event.
    enum eContactState : int32_t {
        CONTACT_OTHER = -1,   // the event is about another station's contact
        CONTACT_ACTIVE = 0,   // this contact is registered and active
        CONTACT_INACTIVE = 1, // registered but inactive (q of 0)
        CONTACT_GONE = 2,     // no longer registered
    };
    // The "RegistrationContactEvent" of a state-change event.
    enum eContactEvent : int32_t {
        CONTACT_EVENT_NONE = -1,
        CONTACT_EVENT_EXPIRED = 4,
        CONTACT_EVENT_DEACTIVATED = 5,
        CONTACT_EVENT_PROBATION = 6,
    };

    // The owner's id: the server's signaling manager id, target of every
    // event and timer of this manager.
    explicit CRegistrationStateManager(int ownerId);
    // Disarms the timers.
    ~CRegistrationStateManager() override;
    CRegistrationStateManager(const CRegistrationStateManager&) = delete;
    CRegistrationStateManager& operator=(const CRegistrationStateManager&) = delete;

    // The configuration read and written: the process-wide manager unless one is set.
    void SetConfigurationManager(Config::CConfigurationManager* configuration) { m_configuration = configuration; }

    // Binds the signal interface and the listener that receives the timers;
    // subscription state 0; sets up the resubscription timer. Always true.
    bool Initialize(ISignalInterface* signalInterface, int listenerId);

    // --- ISubscriptionMgr -----------------------------------------------------
    // Subscribes to "reg" for SipUserAccount, unless a subscription exists in
    // state 5.
    void StartSubscription() override;
    // Unsubscribes; the final report comes with the response.
    void EndSubscription() override;
    // Forgets the outbound subscription; state 0.
    void OnSubscriptionEnded() override;
    // Timer 22: subscribes again; while unsubscribing, retries the un-SUBSCRIBE.
    void OnTimeoutResubscription() override;
    // Timer 36: reports state 4 and ends the subscription.
    void OnTimeoutSubscribe(const Utils::CStringW& managerName) override;
    // A Msg::CSignalSubscribeResponseEvent on this manager's line.
    bool OnSubscriptionResponseFilter(const Msg::CBaseMessage& event) override;
    // A Msg::CSignalSubscribeRedirectEvent on this manager's line.
    bool OnSubscribeRedirectFilter(const Msg::CBaseMessage& event) override;
    // A Msg::CSignalRegistrationStateNotificationEvent (879); other types
    // are not handled.
    bool OnNotificationFilter(const Msg::CBaseMessage& event) override;
    // Takes its timers (22, 36, 30) and reg notifications.
    bool OnMessageReceived(const Msg::CBaseMessage& message) override;
    // Subscription state 0.
    void End() override;
    // Its un-SUBSCRIBE keeps its record until the answer, also while the
    // master switches signaling managers: it asks the master nothing.
    void SetMaster(IFeatureMaster*) override {}

    // --- what the filters hand on -------------------------------------------
    // True when the notification was turned into state-change events.
    bool OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event);
    // True when the filter's retry handling shall run for the code.
    bool OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event);

    // Timer 30 expired: stops the re-registration timer.
    void StopReRegistrationTimer();

    // --- accessors ------------------------------------------------------------
    int GetOwnerId() const { return m_ownerId; }
    int32_t GetSubscriptionState() const { return m_subscriptionState; }
    bool HasOutboundSubscription() const { return m_outbound.has_value(); }
    // The user-agent line of the outbound subscription; -1 without one.
    int32_t GetSessionId() const { return m_outbound ? m_outbound->line : -1; }
    const Msg::CTimerMessage& GetResubscriptionTimer() const { return m_resubscriptionTimer; }
    const Msg::CTimerMessage& GetSubscribeTimer() const { return m_subscribeTimer; }
    const Msg::CTimerMessage& GetReRegistrationTimer() const { return m_reRegistrationTimer; }

private:
    // The outbound subscription: one SIP dialog (user-agent line).
    struct COutboundSubscription {
        Utils::CStringW remoteUser;
        Utils::CStringW package;
        int32_t line = -1;
    };

    // --- RegistrationStateManager.cpp -----------------------------------------
    Config::CConfigurationManager& Configuration() const;
    // One log line of category SUBSCRIBE, prefixed "SM[<owner id>] ".
    void LogLine(int level, const wchar_t* format, ...) const;
    // Seconds as a timer's milliseconds, at most the timer's largest time-out;
    // 0 for seconds of 0 or less.
    static unsigned TimeoutMs(int32_t seconds);
    // StartSubscription without its guard.
    void Subscribe();
    // Sends the un-SUBSCRIBE, or ends the subscription when that failed for good.
    void Unsubscribe();

    // --- RegistrationStateNotification.cpp ------------------------------------
    // Posts the state-change event of one contact of a document with `count` contacts.
    void PostContactEvent(const SipEvents::CRegistrationContact& contact, int count, const Utils::CStringW& ownContact);
    void StartReRegistrationTimer(int32_t retryAfter);

    // --- RegistrationStateSubscription.cpp: the subscription base's part ------
    // True when the user agent took the SUBSCRIBE (first in the existing
    // dialog, then once on a new line).
    bool SendSubscribe(const Utils::CStringW& remoteUser, const Utils::CStringW& package, int32_t duration);
    // One un-SUBSCRIBE attempt of at most three. 0 done, 21 not subscribed,
    // 25 no outbound subscription, 14 empty address, UNSUBSCRIBE_RETRYING
    // when a failed attempt is tried again on the resubscription timer, else
    // the signal interface's result of the last attempt.
    int32_t SendUnsubscribe();
    void InitResubscriptionTimer();
    // Seconds above 0, else 20 to 40 seconds.
    void StartResubscriptionTimer(int32_t seconds);
    void InitSubscribeTimer(int timerId, const wchar_t* name, unsigned seconds);
    void StartSubscribeTimer();
    void StopSubscribeTimer();
    // After OnSignalSubscriptionResponse asked for it: retries temporary
    // failures on the resubscription timer, subscribes again after a 423.
    void RetryAfterResponse(const Msg::CSignalSubscribeResponseEvent& event);
    void PostSubscriptionActivityEvent(int32_t state, const wchar_t* managerName = MANAGER_NAME);

    Msg::CTimerMessage m_resubscriptionTimer;
    Msg::CTimerMessage m_subscribeTimer;
    Msg::CTimerMessage m_reRegistrationTimer;
    const int m_ownerId;
    ISignalInterface* m_signal = nullptr;
    Config::CConfigurationManager* m_configuration = nullptr;
    int m_listenerId = -1;
    int32_t m_subscriptionState = SUBSCRIPTION_NONE;
    std::optional<COutboundSubscription> m_outbound;
    Utils::CStringW m_sUserName;     // SipUserAccount, read at every StartSubscription
    int32_t m_requestedDuration = 0; // SUBSCRIBE seconds; 0 reads the setting
    int32_t m_unsubscribeAttempts = 0; // of the un-SUBSCRIBE under way
};

} // namespace Control
