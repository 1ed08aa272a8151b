// The part of the subscription-manager base that the registration-state
// manager uses: its one outbound subscription, SUBSCRIBE and un-SUBSCRIBE
// through the signal interface, the filters that hand responses, redirects
// and notifications on, the two subscription timers and the activity reports.
#include "manager/signal/RegistrationStateManager.h"

#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/signal/ISignalInterface.h"
#include "message/LoginMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

namespace Control {

namespace {

constexpr int32_t kRegStateUnsubscribeAttempts = 3;
constexpr unsigned kRegStateUnsubscribePauseMs = 1000;
// A user-agent failure after which another un-SUBSCRIBE is pointless.
constexpr int32_t kRegStateUnsubscribeGiveUp = 64;
constexpr int32_t kRegStateMaxDuration = 31536000;

bool IsRetriedRegStateFailure(int32_t code)
{
    return code == 408 || (code >= 480 && code <= 483) || code == 500 || code == 503 || code == 504;
}

} // namespace

bool CRegistrationStateManager::SendSubscribe(const Utils::CStringW& remoteUser, const Utils::CStringW& package,
                                              int32_t duration)
{
    LogLine(Utils::LOG_DEBUG, L"Subscribe(far-end address= %ls, package= %ls, duration= %d seconds).\n",
            remoteUser.GetString(), package.GetString(), duration);
    if (m_subscriptionState == SUBSCRIPTION_NONE) {
        LogLine(Utils::LOG_ERROR, L"Subscription to %ls failed. Local user is not registered.\n",
                remoteUser.GetString());
        return false;
    }
    if (remoteUser.IsEmpty()) {
        LogLine(Utils::LOG_ERROR, L"Far-end address is empty. Subscription failed.\n");
        return false;
    }
    // A subscription that has its dialog is refreshed in it first.
    bool refresh =
        m_outbound && m_outbound->remoteUser == remoteUser && m_outbound->package == package && m_outbound->line >= 1;
    int32_t line = refresh ? m_outbound->line : 0;
    for (;;) {
        if (m_signal->StartSubscription(remoteUser, package, duration, line, L"", L"", L"") == 0)
            break;
        if (!refresh)
            return false;
        m_outbound.reset();
        refresh = false;
        line = 0;
    }
    COutboundSubscription record;
    record.remoteUser = remoteUser;
    record.package = package;
    record.line = line;
    m_outbound = record;
    return true;
}

int32_t CRegistrationStateManager::SendUnsubscribe()
{
    const Utils::CStringW remoteUser = m_outbound ? m_outbound->remoteUser : Utils::CStringW();
    const Utils::CStringW package = m_outbound ? m_outbound->package : Utils::CStringW(PACKAGE);
    LogLine(Utils::LOG_INFO, L"Unsubscribe(far-end address= %ls, package= %ls, subscription index= %d).\n",
            remoteUser.GetString(), package.GetString(), 0);
    m_resubscriptionTimer.Stop();
    if (m_subscriptionState == SUBSCRIPTION_NONE) {
        LogLine(Utils::LOG_ERROR, L"Unsubscription to %ls failed. Local user is not registered.\n",
                remoteUser.GetString());
        return 21;
    }
    if (!m_outbound) {
        LogLine(Utils::LOG_ERROR, L"Outbound subscription is not valid. Index= %d.\n", 0);
        return 25;
    }
    if (remoteUser.IsEmpty()) {
        LogLine(Utils::LOG_ERROR, L"Far-end address is empty. Unsubscription failed.\n");
        return 14;
    }
    const int32_t result = m_signal->StartUnsubscription(remoteUser, package, m_outbound->line);
    ++m_unsubscribeAttempts;
    if (result == 0 || result == kRegStateUnsubscribeGiveUp || m_unsubscribeAttempts >= kRegStateUnsubscribeAttempts)
        return result;
    // The next attempt comes from the bus a second later, so that the
    // listener's thread goes on with other work meanwhile.
    m_resubscriptionTimer.SetTimeout(kRegStateUnsubscribePauseMs);
    m_resubscriptionTimer.Start();
    return UNSUBSCRIBE_RETRYING;
}

void CRegistrationStateManager::InitResubscriptionTimer()
{
    m_resubscriptionTimer.Init(RESUBSCRIPTION_TIMER_ID, m_listenerId, 0, L"Registration State Resubscription Timer",
                               m_ownerId);
}

void CRegistrationStateManager::StartResubscriptionTimer(int32_t seconds)
{
    unsigned timeout = TimeoutMs(seconds);
    if (timeout == 0) {
        LogLine(Utils::LOG_DEBUG, L"GetResubscriptionTimerValueMs() ENTER.\n");
        timeout = RESUBSCRIBE_BASE_MS +
                  static_cast<unsigned>(Utils::GetRandomInRange(0, static_cast<int32_t>(RESUBSCRIBE_SPREAD_MS)));
    }
    m_resubscriptionTimer.Stop();
    m_resubscriptionTimer.SetTimeout(timeout);
    m_resubscriptionTimer.Start();
}

void CRegistrationStateManager::InitSubscribeTimer(int timerId, const wchar_t* name, unsigned seconds)
{
    m_subscribeTimer.Init(timerId, m_listenerId, seconds * 1000u, name, m_ownerId);
}

void CRegistrationStateManager::StartSubscribeTimer()
{
    m_subscribeTimer.Start();
}

void CRegistrationStateManager::StopSubscribeTimer()
{
    m_subscribeTimer.Stop();
}

bool CRegistrationStateManager::OnSubscriptionResponseFilter(const Msg::CBaseMessage& event)
{
    if (event.typeId != Msg::eMSG_SIGNAL_SUBSCRIBE_RESPONSE_EVENT)
        return false;
    const auto& response = static_cast<const Msg::CSignalSubscribeResponseEvent&>(event);
    LogLine(Utils::LOG_DEBUG, L"SignalSubscriptionResponseFilter().\n");
    if (!m_outbound || m_outbound->line != response.lineNumber)
        return false;
    if (OnSignalSubscriptionResponse(response))
        RetryAfterResponse(response);
    return true;
}

void CRegistrationStateManager::RetryAfterResponse(const Msg::CSignalSubscribeResponseEvent& event)
{
    if (IsRetriedRegStateFailure(event.responseCode)) {
        StartResubscriptionTimer(event.retryAfter);
        return;
    }
    if (event.responseCode != 423)
        return;
    // The server wants a longer subscription: its minimum, or else twice the
    // configured duration; every manager that reads the setting takes it.
    int32_t duration = event.minExpires;
    if (duration < 1) {
        const int64_t doubled = 2 * static_cast<int64_t>(Configuration().GetIntValue(
                                        Config::Param::OutboundSubscriptionRequestDuration, 86400));
        duration = static_cast<int32_t>(doubled < kRegStateMaxDuration ? doubled : kRegStateMaxDuration);
    }
    Configuration().SetIntParameter(Config::Param::OutboundSubscriptionRequestDuration, duration);
    Subscribe();
}

bool CRegistrationStateManager::OnSubscribeRedirectFilter(const Msg::CBaseMessage& event)
{
    if (event.typeId != Msg::eMSG_SIGNAL_SUBSCRIBE_REDIRECT_EVENT)
        return false;
    const auto& redirect = static_cast<const Msg::CSignalSubscribeRedirectEvent&>(event);
    LogLine(Utils::LOG_INFO, L"OnSignalSubscribeRedirectEvent(%d, response code= %d): ENTER.\n", m_ownerId,
            redirect.responseCode);
    if (!m_outbound || m_outbound->line != redirect.lineNumber)
        return false;
    StopSubscribeTimer();
    m_subscriptionState = SUBSCRIPTION_REDIRECTED;
    Msg::CSMSubscribeRedirectRequest request;
    request.targetId = m_ownerId;
    request.returnCode = redirect.responseCode;
    request.contacts = redirect.contacts;
    GetMessageManager()->SendMessage(&request, 0);
    return true;
}

bool CRegistrationStateManager::OnNotificationFilter(const Msg::CBaseMessage& event)
{
    if (event.typeId != Msg::eMSG_SIGNAL_REGISTRATION_STATE_NOTIFICATION_EVENT)
        return false;
    const auto& notification = static_cast<const Msg::CSignalRemoteNotificationEvent&>(event);
    LogLine(Utils::LOG_DEBUG, L"OnSignalNotificationFilter().\n");
    const int32_t stateBefore = m_subscriptionState;
    const bool handled = OnSignalNotification(notification);
    // An active NOTIFY ends a pending retry; a subscription that the server
    // ended while it was wanted is tried again.
    if (notification.state == L"active")
        m_resubscriptionTimer.Stop();
    else if (stateBefore == SUBSCRIPTION_ACTIVE && notification.state == L"terminated")
        StartResubscriptionTimer(notification.retryAfter);
    return handled;
}

void CRegistrationStateManager::PostSubscriptionActivityEvent(int32_t state, const wchar_t* managerName)
{
    Msg::CSubscriptionActivityEvent event;
    event.targetId = m_ownerId;
    event.ManagerName = managerName;
    event.state = state;
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace Control
