// Control::CSubscriptionMgr: outbound subscriptions, the filters that hand
// responses, redirects and notifications to the subclass, the two timers and
// the activity reports.
#include "manager/presence/SubscriptionMgr.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/signal/ISignalInterface.h"
#include "message/LoginMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <chrono>
#include <thread>

namespace Control {
namespace {

// With the pause below, three failed attempts take about three seconds.
constexpr int32_t kUnsubscribeAttempts = 3;
constexpr unsigned kUnsubscribePauseMs = 1000;
// A user-agent failure after which another un-SUBSCRIBE is pointless.
constexpr int32_t kUnsubscribeGiveUp = 64;
// In seconds, equal to 365 days. It limits only the doubled duration in RetryAfterResponse, not a
// minimum named by the server.
constexpr int32_t kMaxSubscriptionDuration = 31536000;
// The fixed part keeps a retry from coming too soon; the random part spreads the retries of many
// clients that lost their subscription together.
constexpr unsigned kResubscribeBaseMs = 20000;
constexpr int32_t kResubscribeSpreadMs = 20000;

// SIP failures that may pass by themselves. Others, such as 403 or 404, get no timed retry, and
// 423 is handled separately because it needs a new duration.
bool IsTemporarySubscribeFailure(int32_t code)
{
    return code == 408 || (code >= 480 && code <= 483) || code == 500 || code == 503 || code == 504;
}

// Whether NOTIFYs are reported to an external application: read from the
// configuration by the first NOTIFY of the process and kept from then on.
bool ExternalAppInterfaceOn()
{
    static const bool on = [] {
        const bool value = Config::CConfigurationManager::GetInstance()->GetBoolValue(
            Config::Param::ExternalAppInterfaceStatus, false);
        Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE,
                               L"CSubscriptionMgr::SignalNotificationFilter m_eExtAppStatus= %s",
                               value ? L"on" : L"off");
        return value;
    }();
    return on;
}

// Multiplies in 64 bits and caps the result at 0x7fffffff: 2147483 seconds give 2147483000 ms,
// while 2147484 would exceed the cap and give 2147483647. Expects a value that is not negative;
// its caller passes only values above 0.
unsigned SecondsToMs(int32_t seconds)
{
    const int64_t ms = static_cast<int64_t>(seconds) * 1000;
    return ms > 0x7fffffff ? 0x7fffffffu : static_cast<unsigned>(ms);
}

} // namespace

// The default pause really sleeps, so the calling thread is blocked between un-SUBSCRIBE attempts.
CSubscriptionMgr::CSubscriptionMgr(int ownerId)
    : m_ownerId(ownerId), m_pause([](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{
}

// Only stops the timers. No un-SUBSCRIBE is sent and no line is released here, so that has to
// happen before the object is destroyed.
CSubscriptionMgr::~CSubscriptionMgr()
{
    m_resubscriptionTimer.Stop();
    m_subscribeTimer.Stop();
}

bool CSubscriptionMgr::Initialize(ISignalInterface* signalInterface, int listenerId)
{
    m_pSignalInterface = signalInterface;
    // The interface and listener id must be stored before InitializeResubscriptionTimer, because
    // overrides pass the listener id to the timer's Init.
    m_listenerId = listenerId;
    m_registrationState = eRS_UNREGISTERED;
    InitializeResubscriptionTimer();
    m_bInitialized = true;
    return true;
}

// Changes nothing but the state: records, lines and timers stay. From here Subscribe fails and
// Unsubscribe returns 21 until the state is set to something else.
void CSubscriptionMgr::End()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"End().");
    m_registrationState = eRS_UNREGISTERED;
}

// The time-out is posted before the OnSubscriptionEnded hook runs, so it precedes whatever the
// subclass posts there. The state is not changed here.
void CSubscriptionMgr::OnTimeoutSubscribe(const Utils::CStringW& managerName)
{
    Utils::Log()->LogError(Utils::LOG_CAT_SUBSCRIBE, L"Timeout trying to subscribe for %ls.", managerName.GetString());
    PostSubscriptionActivityEvent(managerName, ACTIVITY_TIMED_OUT);
    OnSubscriptionEnded();
}

// Sends the SUBSCRIBE and records it. The caller must first move the state away from
// eRS_UNREGISTERED, usually to eRS_REGISTERING. False means nothing was recorded, though a stale
// record may have been removed.
bool CSubscriptionMgr::Subscribe(const Utils::CStringW& remoteUser, const Utils::CStringW& package, int32_t duration,
                                 int32_t status, int32_t data, const Utils::CStringW& contentType,
                                 const Utils::CStringW& contentId, const Utils::CStringW& body)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE,
                           L"Subscribe(far-end address= %ls, package= %ls, duration= %d seconds).",
                           remoteUser.GetString(), package.GetString(), duration);
    if (m_registrationState == eRS_UNREGISTERED) {
        Utils::Log()->LogError(Utils::LOG_CAT_SUBSCRIBE, L"Subscription to %ls failed. Local user is not registered.",
                               remoteUser.GetString());
        return false;
    }
    if (remoteUser.IsEmpty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SUBSCRIBE, L"Far-end address is empty. Subscription failed.");
        return false;
    }
    if (!m_pSignalInterface)
        return false;
    // A subscription that has its dialog is refreshed in it first.
    int32_t index = FindOutboundSubscriptionInfo(remoteUser, package);
    bool refresh = index >= 0 && m_outbound[static_cast<size_t>(index)]->line >= 1;
    int32_t line = refresh ? m_outbound[static_cast<size_t>(index)]->line : 0;
    while (m_pSignalInterface->StartSubscription(remoteUser, package, duration, line, contentType, contentId, body) !=
           0) {
        if (!refresh)
            return false;
        // The old record must go before the second try, or the new subscription would be merged
        // into the record of the dead dialog.
        RemoveOutboundSubscriptionAt(index);
        refresh = false;
        line = 0;
    }
    CSubscriptionInfo record;
    record.remoteUser = remoteUser;
    record.localUser = Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::SipUserAccount, L"");
    // Takes the value the variable holds after the accepted call. Responses and redirects are
    // later matched to this manager by the recorded line.
    record.line = line;
    record.status = status;
    record.data = data;
    record.eventPackage = package;
    // If a record of this address and package exists, only its status and line are updated, so a
    // refresh does not create a duplicate.
    AddOutboundSubscriptionInfo(record);
    return true;
}

// The line comes from the record at the index, but address and package come from the caller, and
// the two are not compared: the caller must pass values that belong together. The state is left to
// the caller.
int32_t CSubscriptionMgr::Unsubscribe(const Utils::CStringW& remoteUser, const Utils::CStringW& package, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SUBSCRIBE,
                          L"Unsubscribe(far-end address= %ls, package= %ls, subscription index= %d).",
                          remoteUser.GetString(), package.GetString(), index);
    // Stopped before the checks, so a pending retry cannot subscribe again even when this call
    // returns an error.
    m_resubscriptionTimer.Stop();
    if (m_registrationState == eRS_UNREGISTERED) {
        Utils::Log()->LogError(Utils::LOG_CAT_SUBSCRIBE, L"Unsubscription to %ls failed. Local user is not registered.",
                               remoteUser.GetString());
        return 21;
    }
    if (index < 0 || index >= GetOutboundSubscriptionCount()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SUBSCRIBE, L"Outbound subscription is not valid. Index= %d.", index);
        return 25;
    }
    if (remoteUser.IsEmpty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SUBSCRIBE, L"Far-end address is empty. Unsubscription failed.");
        return 14;
    }
    if (!m_pSignalInterface)
        return 1;
    // Read now, because the record may be removed before the line is used.
    const int32_t line = m_outbound[static_cast<size_t>(index)]->line;
    // The texts may be the record's own, which may go now: the copies
    // outlive it.
    // NOLINTBEGIN(performance-unnecessary-copy-initialization)
    const Utils::CStringW address = remoteUser;
    const Utils::CStringW eventPackage = package;
    // NOLINTEND(performance-unnecessary-copy-initialization)
    // While the master moves to another signaling manager, this manager's
    // subscriptions are over for it: their records go now. Otherwise the
    // record stays until the subclass learns the subscription is gone.
    if (m_pMaster && m_pMaster->IsFailoverInProgress())
        RemoveOutboundSubscriptionAt(index);
    int32_t result = 1;
    // A failed attempt is followed by a pause, the last one included: three failures mean three
    // pauses and the third result is returned. Success and the give-up code leave the loop without
    // a pause.
    for (int32_t attempt = 0; attempt < kUnsubscribeAttempts; ++attempt) {
        result = m_pSignalInterface->StartUnsubscription(address, eventPackage, line);
        if (result == 0 || result == kUnsubscribeGiveUp)
            break;
        m_pause(kUnsubscribePauseMs);
    }
    return result;
}

// A random part of 7500, for instance, gives 27500 ms.
unsigned CSubscriptionMgr::GetResubscriptionTimerValueMs()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"GetResubscriptionTimerValueMs() ENTER.");
    return kResubscribeBaseMs + static_cast<unsigned>(Utils::GetRandomInRange(0, kResubscribeSpreadMs));
}

// A Retry-After of 30 gives 30000 ms; 0 or a negative value means the server named no time, and
// the random delay is used. Starting again replaces a retry that is already pending.
void CSubscriptionMgr::StartResubscriptionTimer(int32_t seconds)
{
    unsigned timeout = seconds > 0 ? SecondsToMs(seconds) : 0;
    if (timeout == 0)
        timeout = GetResubscriptionTimerValueMs();
    m_resubscriptionTimer.Stop();
    m_resubscriptionTimer.SetTimeout(timeout);
    m_resubscriptionTimer.Start();
}

// Only sets the timer up, stopping a running one first; StartSubscribeTimer has to be called
// afterwards.
void CSubscriptionMgr::InitSubscribeTimer(int timerId, const Utils::CStringW& name, unsigned seconds)
{
    m_subscribeTimer.Stop();
    m_subscribeTimer.Init(timerId, m_listenerId, seconds * 1000u, name, m_ownerId);
}

void CSubscriptionMgr::StopTimers()
{
    m_resubscriptionTimer.Stop();
    m_subscribeTimer.Stop();
}

void CSubscriptionMgr::PostSubscriptionActivityEvent(const Utils::CStringW& managerName, int32_t state)
{
    Msg::CSubscriptionActivityEvent event;
    event.targetId = m_ownerId;
    event.ManagerName = managerName;
    event.state = state;
    GetMessageManager()->SendMessage(&event, 0);
}

// False means the event is not for this manager, because of its type or because no outbound record
// has its line, so the owner can offer it elsewhere. True means it was taken, whether or not a
// retry followed.
bool CSubscriptionMgr::OnSubscriptionResponseFilter(const Msg::CBaseMessage& event)
{
    if (event.typeId != Msg::eMSG_SIGNAL_SUBSCRIBE_RESPONSE_EVENT)
        return false;
    const auto* response = dynamic_cast<const Msg::CSignalSubscribeResponseEvent*>(&event);
    if (!response)
        return false;
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"SignalSubscriptionResponseFilter().");
    if (FindOutboundSubscriptionInfo(response->lineNumber) < 0)
        return false;
    // The subclass sees the response first and decides by its return value whether the common
    // retry rules apply. A subclass that has already subscribed again must return false, or a
    // second SUBSCRIBE could follow.
    if (OnSignalSubscriptionResponse(*response))
        RetryAfterResponse(*response);
    return true;
}

void CSubscriptionMgr::RetryAfterResponse(const Msg::CSignalSubscribeResponseEvent& event)
{
    // The server's Retry-After is used when it is above 0, otherwise the random delay.
    if (IsTemporarySubscribeFailure(event.responseCode)) {
        StartResubscriptionTimer(event.retryAfter);
        return;
    }
    if (event.responseCode != 423)
        return;
    // The server wants a longer subscription: its minimum, or else twice the
    // configured duration; every manager that reads the setting takes it.
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    int32_t duration = event.minExpires;
    // With no usable minimum, a configured 86400 becomes 172800. Doubling in 64 bits keeps a large
    // setting from overflowing: 2000000000 gives 4000000000, which is then capped at 31536000.
    if (duration < 1) {
        const int64_t doubled =
            2 * static_cast<int64_t>(config.GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400));
        duration = static_cast<int32_t>(doubled < kMaxSubscriptionDuration ? doubled : kMaxSubscriptionDuration);
    }
    // Must be stored before StartSubscription, so that a subclass reading the setting there asks
    // for the new duration.
    config.SetIntParameter(Config::Param::OutboundSubscriptionRequestDuration, duration);
    StartSubscription();
}

// Does not follow the redirect itself: it passes the contacts to the owner and marks the state.
// The outbound records stay as they are.
bool CSubscriptionMgr::OnSubscribeRedirectFilter(const Msg::CBaseMessage& event)
{
    if (event.typeId != Msg::eMSG_SIGNAL_SUBSCRIBE_REDIRECT_EVENT)
        return false;
    const auto* redirect = dynamic_cast<const Msg::CSignalSubscribeRedirectEvent*>(&event);
    if (!redirect)
        return false;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SUBSCRIBE, L"OnSignalSubscribeRedirectEvent(%d, response code= %d): ENTER.",
                          m_ownerId, redirect->responseCode);
    if (FindOutboundSubscriptionInfo(redirect->lineNumber) < 0)
        return false;
    // The initial attempt has been answered, so its time-out must not fire and report a failure
    // while the owner deals with the redirect.
    StopSubscribeTimer();
    m_registrationState = eRS_REDIRECTED;
    Msg::CSMSubscribeRedirectRequest request;
    request.targetId = m_ownerId;
    request.returnCode = redirect->responseCode;
    request.contacts = redirect->contacts;
    GetMessageManager()->SendMessage(&request, 0);
    return true;
}

// Texts are passed as GetString() pointers because the format arguments are variadic and %ls needs
// a plain wide-character pointer, not a string object.
void CSubscriptionMgr::LogSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE,
                           L"OnSignalSubscriptionResponse(line set name= %ls, line number= %d, response code= %d, "
                           L"expires= %d, reason= %ls).",
                           event.lineSetName.GetString(), event.lineNumber, event.responseCode, event.expires,
                           event.reason.GetString());
}

void CSubscriptionMgr::LogNotification(const wchar_t* name, const Msg::CSignalRemoteNotificationEvent& event)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE,
                           L"%ls(\n\t line set name= %ls,\n\t line number= %d,\t\t\n\t from= %ls,\n\t to= %ls,\n\t "
                           L"state= %ls,\n\t package= %ls,\n\t Number of attachments= %d).\n",
                           name, event.lineSetName.GetString(), event.lineNumber, event.from.GetString(),
                           event.to.GetString(), event.state.GetString(), event.package.GetString(),
                           static_cast<int>(event.bodies.GetCount()));
}

// Unlike the response and redirect filters, this one does not compare the line with the records;
// the subclass must decide whether the NOTIFY is its own. The timer rules at the end run whatever
// it answers.
bool CSubscriptionMgr::OnNotificationFilter(const Msg::CBaseMessage& event)
{
    const auto* notification = dynamic_cast<const Msg::CSignalRemoteNotificationEvent*>(&event);
    if (!notification)
        return false;
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"OnSignalNotificationFilter().");
    if (ExternalAppInterfaceOn()) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE,
                               L"CSubscriptionMgr::SignalNotificationFilter sending COutboundSubscribeStatusEvent");
        // Sent before the subclass sees the NOTIFY, so the external application is told even about
        // one that the subclass then ignores.
        Msg::COutboundSubscribeStatusEvent status;
        status.targetId = m_ownerId;
        status.event = notification->package;
        status.status = notification->state;
        status.expires = 0;
        GetMessageManager()->SendMessage(&status, 0);
    }
    // Saved first because the handler may reset the state, as CSelfPresenceSubscriber does on
    // "terminated". Testing the state afterwards would miss that the subscription had been active,
    // and no retry would be armed. An un-SUBSCRIBE in progress has state eRS_UNREGISTERING, so its
    // final NOTIFY starts no retry.
    const int32_t stateBefore = m_registrationState;
    const bool handled = OnSignalNotification(*notification);
    // An active NOTIFY ends a pending retry; a subscription that the server
    // ended while it was wanted is tried again.
    if (notification->state == L"active")
        m_resubscriptionTimer.Stop();
    else if (stateBefore == eRS_REGISTERED_ACTIVE && notification->state == L"terminated")
        StartResubscriptionTimer(notification->retryAfter);
    return handled;
}

} // namespace Control
