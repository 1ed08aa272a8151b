/*
 * Keeps one SIP subscription to the "reg" package alive and ends it in order. Subscribe sends the
 * request and arms a time-out; a response, the time-out or EndSubscription then moves
 * m_subscriptionState on, and the owner hears of it through activity reports. That state also
 * decides how an event is read: while unsubscribing, a response ends the subscription and the
 * resubscription timer repeats the un-SUBSCRIBE instead of subscribing. OnMessageReceived sorts
 * incoming messages into timers and the filters. Initialize has to come first, as it supplies the
 * signal interface and the listener.
 */
#include "manager/signal/RegistrationStateManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/MessageCategory.h"
#include "message/SignalSubscriptionEvents.h"

#include <cstdarg>
#include <limits>

namespace Control {

CRegistrationStateManager::CRegistrationStateManager(int ownerId) : m_ownerId(ownerId) {}

CRegistrationStateManager::~CRegistrationStateManager()
{
    // No timer may stay armed for a manager that no longer exists.
    m_resubscriptionTimer.Stop();
    m_subscribeTimer.Stop();
    m_reRegistrationTimer.Stop();
}

Config::CConfigurationManager& CRegistrationStateManager::Configuration() const
{
    return m_configuration ? *m_configuration : *Config::CConfigurationManager::GetInstance();
}

void CRegistrationStateManager::LogLine(int level, const wchar_t* format, ...) const
{
    Utils::CStringW prefixed;
    // The prefix is formatted on its own and the caller's format appended unexpanded, so the
    // placeholders left for VLog match exactly the arguments in args.
    prefixed.Format(L"SM[%d] ", m_ownerId);
    prefixed += format;
    va_list args;
    va_start(args, format);
    Utils::Log()->VLog(Utils::LOG_CAT_SUBSCRIBE, level, true, prefixed.GetString(), args);
    va_end(args);
}

unsigned CRegistrationStateManager::TimeoutMs(int32_t seconds)
{
    if (seconds <= 0)
        return 0;
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
    // The product is formed in 64 bits so it cannot overflow: 32 s gives 32,000 ms, while
    // 3,000,000 s would give 3,000,000,000 ms and is cut to 2,147,483,647.
    const int64_t ms = static_cast<int64_t>(seconds) * 1000;
    return static_cast<unsigned>(ms < kLargest ? ms : kLargest);
}

bool CRegistrationStateManager::Initialize(ISignalInterface* signalInterface, int listenerId)
{
    // Held as a plain pointer and not deleted here, so the interface must outlive its use by this
    // manager.
    m_signal = signalInterface;
    m_listenerId = listenerId;
    m_subscriptionState = SUBSCRIPTION_NONE;
    InitResubscriptionTimer();
    return true;
}

// Resets the state only; no un-SUBSCRIBE is sent, and the timers and the outbound record are left
// as they are.
void CRegistrationStateManager::End()
{
    LogLine(Utils::LOG_INFO, L"End().\n");
    m_subscriptionState = SUBSCRIPTION_NONE;
}

void CRegistrationStateManager::StartSubscription()
{
    // The state alone is not enough: Subscribe sets it before sending, so after a failed send
    // without an outbound record a new start must still get through.
    if (m_outbound && m_subscriptionState == SUBSCRIPTION_ACTIVE)
        return;
    Subscribe();
}

void CRegistrationStateManager::Subscribe()
{
    LogLine(Utils::LOG_INFO, L"StartSubscription().\n");
    m_subscriptionState = SUBSCRIPTION_ACTIVE;
    m_sUserName = Configuration().GetStringValue(Config::Param::SipUserAccount, L"");
    LogLine(Utils::LOG_INFO, L"CRegistrationStateManager::m_sUserName-> %ls\n", m_sUserName.GetString());
    // A duration left by a 423 response is kept and used again; 0 stands for "not known" and reads
    // the setting, one day (86400 s) by default.
    if (m_requestedDuration == 0)
        m_requestedDuration = Configuration().GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    // Stopped before sending, so the time-out of an earlier attempt cannot end this one. The timer
    // is armed again only if the request was taken.
    StopSubscribeTimer();
    if (m_signal && SendSubscribe(m_sUserName, PACKAGE, m_requestedDuration)) {
        InitSubscribeTimer(SUBSCRIBE_TIMER_ID, L"regstate-subscribe-timer", SUBSCRIBE_TIMEOUT_S);
        StartSubscribeTimer();
    } else {
        LogLine(Utils::LOG_ERROR, L"Unable to subscribe for registration event package.\n");
    }
    if (m_outbound)
        LogLine(Utils::LOG_INFO, L"StartSubscription(): Registration state session ID= %d.\n", m_outbound->line);
}

void CRegistrationStateManager::OnTimeoutResubscription()
{
    // The timer serves both directions. The return keeps a subscription that is being ended from
    // being started again, and without an outbound record there is nothing left to retry.
    if (m_subscriptionState == SUBSCRIPTION_UNSUBSCRIBING) {
        if (m_outbound)
            Unsubscribe();
        return;
    }
    StartSubscription();
}

void CRegistrationStateManager::EndSubscription()
{
    LogLine(Utils::LOG_INFO, L"EndSubscription(). Has active subscription= %d\n", m_outbound ? 1 : 0);
    // Both timers go first, so no planned resubscription or old time-out can fire into the ending.
    m_resubscriptionTimer.Stop();
    StopSubscribeTimer();
    // Unsubscribing from here on; a failed un-SUBSCRIBE ends the subscription
    // at once, a sent one when its response arrives.
    m_subscriptionState = SUBSCRIPTION_UNSUBSCRIBING;
    if (!m_outbound) {
        PostSubscriptionActivityEvent(ACTIVITY_ENDED);
    } else if (m_outbound->line >= 0 && m_signal) {
        // The count is reset here and not in Unsubscribe, because retries from the timer call
        // Unsubscribe directly and must add up to the limit.
        m_unsubscribeAttempts = 0;
        Unsubscribe();
    }
}

void CRegistrationStateManager::Unsubscribe()
{
    const int32_t result = SendUnsubscribe();
    // In both cases the end is still to come: 0 waits for the response, UNSUBSCRIBE_RETRYING for
    // the resubscription timer. Any other result is final and ends the subscription here.
    if (result == 0 || result == UNSUBSCRIBE_RETRYING)
        return;
    LogLine(Utils::LOG_ERROR, L"Unable to unsubscribe for regestration event package.\n");
    PostSubscriptionActivityEvent(ACTIVITY_UNSUBSCRIBE_FAILED);
    OnSubscriptionEnded();
}

// Outside of unsubscribing the resubscription timer is left alone. The state has to be tested
// before it is reset below.
void CRegistrationStateManager::OnSubscriptionEnded()
{
    LogLine(Utils::LOG_INFO, L"OnSubscriptionEnded().\n");
    // An un-SUBSCRIBE that waits for its retry has nothing left to end.
    if (m_subscriptionState == SUBSCRIPTION_UNSUBSCRIBING)
        m_resubscriptionTimer.Stop();
    m_outbound.reset();
    m_subscriptionState = SUBSCRIPTION_NONE;
}

void CRegistrationStateManager::OnTimeoutSubscribe(const Utils::CStringW& managerName)
{
    LogLine(Utils::LOG_ERROR, L"Timeout trying to subscribe for %ls.\n", managerName.GetString());
    PostSubscriptionActivityEvent(ACTIVITY_TIMED_OUT, managerName.GetString());
    OnSubscriptionEnded();
}

// The return value tells the filter whether to run its retry handling: false for success and for
// any answer to an un-SUBSCRIBE, true for a 423 and other failures.
bool CRegistrationStateManager::OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event)
{
    const int32_t code = event.responseCode;
    LogLine(Utils::LOG_INFO, L"OnSignalSubscriptionResponse(response code= %d).\n", code);
    StopSubscribeTimer();
    // Even an error code ends the subscription here; it is logged, but the un-SUBSCRIBE is not
    // repeated.
    if (m_subscriptionState == SUBSCRIPTION_UNSUBSCRIBING) {
        if (code > 299)
            LogLine(Utils::LOG_ERROR, L"OnSignalSubscriptionResponse: Unsubscribe has failed.\n");
        PostSubscriptionActivityEvent(ACTIVITY_ENDED);
        OnSubscriptionEnded();
        return false;
    }
    if (code == 200 || code == 202) {
        PostSubscriptionActivityEvent(ACTIVITY_SUBSCRIBED);
        return false;
    }
    if (code == 423) {
        // The server's minimum; without one the duration is read again from
        // the setting, which the retry doubles.
        m_requestedDuration = event.minExpires >= 1 ? event.minExpires : 0;
        return true;
    }
    LogLine(Utils::LOG_ERROR, L"Registration subscription failed. Error response code= %d.\n", code);
    // Another failure, such as 503, drops the record before the filter's retry handling runs.
    OnSubscriptionEnded();
    PostSubscriptionActivityEvent(ACTIVITY_ENDED);
    return true;
}

bool CRegistrationStateManager::OnMessageReceived(const Msg::CBaseMessage& message)
{
    if (message.category == Msg::MSG_CATEGORY_TIMER) {
        switch (message.typeId) {
        case RESUBSCRIPTION_TIMER_ID:
            OnTimeoutResubscription();
            return true;
        case SUBSCRIBE_TIMER_ID:
            OnTimeoutSubscribe(MANAGER_NAME);
            return true;
        case RE_REGISTRATION_TIMER_ID:
            StopReRegistrationTimer();
            return true;
        // A timer id of another manager is left unhandled, so the caller can offer the message
        // elsewhere.
        default:
            return false;
        }
    }
    // The filters are asked in this order and the first that takes the message ends the search;
    // false means none did.
    return OnNotificationFilter(message) || OnSubscriptionResponseFilter(message) || OnSubscribeRedirectFilter(message);
}

} // namespace Control
