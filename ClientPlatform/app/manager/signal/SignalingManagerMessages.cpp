// Control::CSignalingManager: the message entry. A message goes to the
// owned managers by its category, timers by their id, signaling events by
// their type id; the order of the receivers is fixed (the feature manager
// sees a login message before the registration manager, the registration
// manager sees every signaling event last).
#include "manager/signal/SignalingManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/signal/InactivityMonitor.h"
#include "manager/signal/RegistrationManager.h"
#include "manager/signal/RegistrationStateManager.h"
#include "manager/signal/SIPMaintenanceTest.h"
#include "manager/signal/SignalInterface.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SignalEvents.h"

#include <algorithm>
#include <iterator>

namespace Control {

namespace {

constexpr int kMsgLog = Utils::LOG_CAT_SM;

// The call messages taken under LoginMode 2: conference control and the
// shared-control device's address change.
constexpr int kReducedModeCallTypes[] = {
    Msg::eMSG_END_CONFERENCE_REQUEST,     Msg::eMSG_CONFERENCE_HOLD_REQUEST,  Msg::eMSG_CONFERENCE_RESUME_REQUEST,
    Msg::eMSG_ADD_PARTICIPANT_REQUEST,    Msg::eMSG_MUTE_PARTICIPANT_REQUEST, Msg::eMSG_HOLD_PARTICIPANT_REQUEST,
    Msg::eMSG_RENAME_CONFERENCE_REQUEST,  Msg::eMSG_MUTE_CONFERENCE_REQUEST,  Msg::eMSG_SECURE_CONFERENCE_REQUEST,
    Msg::eMSG_SC_DEVICE_CHANGED_IP_EVENT,
};

// Exact match against the table above. OnCallMessage asks this when LoginMode() is 2, so adding a
// type to the table is enough to let it through the gate; it then still runs through that method's
// switch and its common receivers.
bool IsReducedModeCallType(int typeId)
{
    return std::find(std::begin(kReducedModeCallTypes), std::end(kReducedModeCallTypes), typeId) !=
           std::end(kReducedModeCallTypes);
}

// Matches one single id and two ranges with both ends included. The ranges lean on the numeric
// order of the ids: one newly placed between two ends counts as presence-only, and
// DispatchSignalingEvent then returns before its switch, so a case written there for that id would
// not run.
bool IsPresenceOnlySignal(int typeId)
{
    return typeId == Msg::eMSG_SIGNAL_SUBSCRIBER_TERMINATED_EVENT ||
           (typeId >= Msg::eMSG_SIGNAL_PRESENCE_NOTIFICATION_EVENT &&
            typeId <= Msg::eMSG_SIGNAL_PRESENCE_WATCHER_INFO_NOTIFICATION_EVENT) ||
           (typeId >= Msg::eMSG_SIGNAL_PRESENCE_INITIATE_PUBLISH_EVENT &&
            typeId <= Msg::eMSG_SIGNAL_PRESENCE_REDIRECT_EVENT);
}

// Timer ids by receiver.
enum eTimerId : int {
    // These ids each need a call of their own and are handled in OnTimer's inner switch. They must
    // stay out of the tables below, since OnTimer searches the tables first and a tabled id never
    // reaches the switch.
    TIMER_MWI_RESUBSCRIBE = 17,
    TIMER_REMOTESESSION_RESUBSCRIBE = 20,
    TIMER_PROFILE_RESUBSCRIBE = 21,
    TIMER_REGSTATE_RESUBSCRIBE = 22,
    TIMER_INACTIVITY_WARNING = 25,
    TIMER_REREGISTRATION = 30,
    TIMER_MWI_SUBSCRIBE = 31,
    TIMER_FEATURE_SUBSCRIBE = 32,
    TIMER_PROFILE_SUBSCRIBE = 34,
    TIMER_REMOTESESSION_SUBSCRIBE = 35,
    TIMER_REGSTATE_SUBSCRIBE = 36,
    TIMER_OPTIONS_RESPONSE = 57,
};

// The array is taken by reference so that N is deduced and the search covers the whole table; a
// table can grow or shrink without a length to update.
template <size_t N>
bool IsTimerOf(int id, const int (&ids)[N])
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The four tables share no id. OnTimer tests them in the order registration, presence, session,
// feature, so an id entered in two of them would reach the earlier receiver alone.
constexpr int kRegistrationTimers[] = {1, 2, 4, 24};
// The presence publisher's retry-after (9), publish-delay (10) and periodic
// publish (40) timers and the self-presence refresh (545) go to presence as
// well: without them a PUBLISH answered 500 or 503 would never be retried.
constexpr int kPresenceTimers[] = {5, 6, 7, 8, 9, 10, 15, 16, 38, 40, 545};
constexpr int kSessionTimers[] = {11, 12, 14, 26, 27, 48, 49, 56, 59, 60};
constexpr int kFeatureTimers[] = {13, 18, 19, 39, 44, 45, 46};

} // namespace

// A null pointer is dropped before anything is read from it. The receivers of a category are
// called directly, one after another, on the same message object, so each runs with whatever the
// earlier ones have already changed in the manager.
void CSignalingManager::OnMessageReceived(const Msg::MessagePtr& pointer)
{
    if (!pointer)
        return;
    Msg::CBaseMessage& message = *pointer;
    Utils::Log()->LogDebug(kMsgLog, L"CSignalingManager::OnMessageReceived %ls - Proxy[%ls] MsgID=%d CategoryID=%d.\n",
                           message.GetElementName().GetString(), m_proxyServer.GetString(), message.typeId,
                           message.category);
    switch (message.category) {
    // OnRegistrationEvent runs before the registration and session managers so that they see the
    // new state. For example, a contacts-registered event met in Trying has already moved the
    // manager to Established when ToRegistrationManager is called.
    case Msg::MSG_CATEGORY_LOGIN:
        m_features->OnMessageReceived(message);
        OnRegistrationEvent(message);
        ToRegistrationManager(message);
        m_sessions->OnMessageReceived(message);
        m_signal->ProcessFastResponseEvent(message);
        ToPresence(message);
        break;
    case Msg::MSG_CATEGORY_DEVICE_UI:
    case Msg::MSG_CATEGORY_BUTTON:
        m_sessions->OnMessageReceived(message);
        break;
    case Msg::MSG_CATEGORY_NETWORK:
        ToRegistrationManager(message);
        m_sessions->OnMessageReceived(message);
        break;
    // The early returns inside DispatchSignalingEvent end only the dispatch. The registration
    // manager is still called afterwards, even for an event that another manager has consumed or
    // that presence ignored because it is disabled.
    case Msg::MSG_CATEGORY_SIGNALING_EVENT:
        DispatchSignalingEvent(message);
        ToRegistrationManager(message);
        break;
    case Msg::MSG_CATEGORY_CALL:
        OnCallMessage(message);
        break;
    case Msg::MSG_CATEGORY_USER_SETTINGS:
        m_features->OnMessageReceived(message);
        m_remoteSessions->OnMessageReceived(message);
        ToPresence(message);
        ToInactivityMonitor(message);
        m_sessions->OnMessageReceived(message);
        m_signal->ProcessFastResponseEvent(message);
        m_mwi->OnMessageReceived(message);
        break;
    // ToPresence does nothing while presence is disabled, but the profile and feature managers get
    // the message either way.
    case Msg::MSG_CATEGORY_PRESENCE:
        ToPresence(message);
        m_profile->OnMessageReceived(message);
        m_features->OnMessageReceived(message);
        break;
    case Msg::MSG_CATEGORY_CONTACTS:
        ToPresence(message);
        break;
    case Msg::MSG_CATEGORY_AUDIO:
    case Msg::MSG_CATEGORY_MEDIA_SESSION:
        ToPresence(message);
        m_sessions->OnMessageReceived(message);
        break;
    case Msg::MSG_CATEGORY_MESSAGE_WAITING:
        m_mwi->OnMessageReceived(message);
        m_features->OnMessageReceived(message);
        break;
    case Msg::MSG_CATEGORY_TIMER:
        OnTimer(message);
        break;
    case Msg::MSG_CATEGORY_FEATURE:
    case Msg::MSG_CATEGORY_ONE_TOUCH_DIAL:
        m_features->OnMessageReceived(message);
        break;
    case Msg::MSG_CATEGORY_ACTIVITY:
        ToInactivityMonitor(message);
        break;
    // A category without a case is ignored; the debug line above is its only trace.
    default:
        break;
    }
}

// The flag is tested first, so m_presence is not touched while presence is disabled. The result is
// then false, the same answer as a message that presence did not take; OnPublishResponse relies on
// this to move on to the feature manager, while the other callers ignore the result.
bool CSignalingManager::ToPresence(const Msg::CBaseMessage& message)
{
    return m_bPresenceEnabled && m_presence->OnMessageReceived(message);
}

void CSignalingManager::ToRegistrationManager(const Msg::CBaseMessage& message)
{
    m_registration->OnMessageReceived(message);
}

void CSignalingManager::ToInactivityMonitor(const Msg::CBaseMessage& message)
{
    m_inactivity->OnMessage(message);
}

// Turns login messages into calls on the current state. The states keep no data, so each call
// hands over *this, and the same event can have a different effect, or just the default one,
// depending on which state m_state points to.
void CSignalingManager::OnRegistrationEvent(const Msg::CBaseMessage& message)
{
    Utils::Log()->LogDebug(kMsgLog, L"OnRegistrationEvent(%d): type = %ls.\n", m_id,
                           message.GetElementName().GetString());
    switch (message.typeId) {
    case Msg::eMSG_SUBSCRIPTION_ACTIVITY_EVENT:
        // The cast guards the field access: a message that carries this id but is of another class
        // is ignored.
        if (const auto* event = dynamic_cast<const Msg::CSubscriptionActivityEvent*>(&message))
            OnSubscriptionActivityEvent(*event);
        break;
    case Msg::eMSG_CONTACTS_REGISTERED_EVENT:
        m_state->OnContactsRegisteredEvent(*this);
        break;
    // Ends the wait begun by ActiveState::ActivateLogin. If the flag stayed set, a later
    // EstablishedState::StartRegistration could still take the login activation for unfinished.
    case Msg::eMSG_LOGIN_ACTIVATED_EVENT:
        m_bActivateLoginPending = false;
        break;
    // Established answers this by going to Idle, which completes a StopRegistration requested
    // there.
    case Msg::eMSG_UNREGISTRATION_COMPLETE_REQUEST:
        m_state->OnRegistrationStateChangeEvent(*this, message);
        break;
    default:
        break;
    }
}

// Records one sub-manager's answer and lets the current state decide whether the set is now
// complete. With five answers in and only "mwi" open, an event named "mwi" fills the last slot,
// and the call at the end can finish the activation or deactivation.
void CSignalingManager::OnSubscriptionActivityEvent(const Msg::CSubscriptionActivityEvent& event)
{
    Utils::Log()->LogInfo(kMsgLog, L"CSignalingManager::OnSubscriptionActivityEvent at state %ls of SM[%d] (): ENTER\n",
                          GetStateName(), m_id);
    Utils::Log()->LogInfo(kMsgLog, L"CSignalingManager::OnSubscriptionActivityEvent for manager(%ls)\n",
                          event.ManagerName.GetString());
    // Maps the reported name to its slot in m_subStatus. Five of these names are also passed to
    // OnTimeoutSubscribe in OnTimer, so a renamed entry has to be changed in both places;
    // otherwise its reports end in the warning below and its slot keeps the old status.
    static const struct {
        const wchar_t* name;
        eSubManager index;
    } names[] = {
        {L"ztl", SUB_FEATURE},           {L"mwi", SUB_MWI},
        {L"presence", SUB_PRESENCE},     {L"kfwprofile", SUB_PROFILE},
        {L"registration", SUB_REGSTATE}, {L"remotesession", SUB_REMOTESESSION},
    };
    const auto* named = std::find_if(std::begin(names), std::end(names),
                                     [&](const auto& entry) { return event.ManagerName == entry.name; });
    // The status is stored before the state is called, because DeactivatingState reads m_subStatus
    // itself and the completion checks should count this answer. An unknown name changes no slot.
    if (named != std::end(names))
        m_subStatus[named->index] = event.state;
    else
        Utils::Log()->LogWarning(kMsgLog, L"OnSubscriptionActivityEvent(): UNKNOWN managerName (%ls).\n",
                                 event.ManagerName.GetString());
    // Runs after an unknown name as well; the state then judges the unchanged statuses again.
    m_state->OnSubscriptionActivityEvent(*this);
}

void CSignalingManager::OnCallMessage(const Msg::CBaseMessage& message)
{
    // Under mode 2 everything outside the table stops here, before the switch and the common
    // receivers. An idle event, for instance, then sends no session event and does not reach the
    // inactivity monitor, while an end-conference request passes.
    if (LoginMode() == 2 && !IsReducedModeCallType(message.typeId))
        return;
    switch (message.typeId) {
    case Msg::eMSG_CALL_STATE_IDLE_EVENT:
        // Sent only while no subscriptions have been initiated. The value is m_bCallsIdle as it
        // stands now, before the session manager handles this message further down, and not
        // something read from the message.
        if (!m_bSubscriptionsInitiated) {
            Msg::CSignalManagerSessionEvent event;
            event.signalingManagerId = m_id;
            event.callStateIdle = m_bCallsIdle;
            GetMessageManager()->SendMessage(&event, 0);
        }
        break;
    case Msg::eMSG_FAILED_EVENT:
        // A failure during a pending device check belongs to that check. Returning instead of
        // breaking keeps it from the four receivers at the end, which would otherwise handle it as
        // an ordinary call failure.
        if (m_sessions->IsDeviceCheckPending()) {
            m_sessions->EndDeviceCheck();
            return;
        }
        break;
    // The feature manager gets these two types in addition to the common receivers, and ahead of
    // them.
    case Msg::eMSG_CREATE_SESSION_RESPONSE:
    case Msg::eMSG_SC_DEVICE_CHANGED_IP_EVENT:
        m_features->OnMessageReceived(message);
        break;
    case Msg::eMSG_CONFERENCE_RESOURCES_AVAILABLE_EVENT: {
        // m_conferenceResources may be unset, and calling it then would be an error, so null
        // stands for "no resources". The null is passed on as it is, which means
        // OnConferenceResourcesAvailable has to accept it.
        CConferenceResources* resources = m_conferenceResources ? m_conferenceResources() : nullptr;
        Utils::Log()->LogDebug(kMsgLog,
                               L"CSignalingManager::OnMessageReceived():Msg::eMSG_CONFERENCE_RESOURCES_AVAILABLE_"
                               L"EVENT:pConferenceResourceHelper[%p]\n",
                               static_cast<void*>(resources));
        m_sessions->OnConferenceResourcesAvailable(resources);
        break;
    }
    default:
        break;
    }
    // Common tail for each case that breaks, and for types without a case: inactivity monitor,
    // registration, sessions, then presence if enabled. A new case that should keep its message to
    // itself has to return.
    ToInactivityMonitor(message);
    ToRegistrationManager(message);
    m_sessions->OnMessageReceived(message);
    ToPresence(message);
}

// For a timer message, typeId holds the timer id. Id 24 is found in the first table and goes to
// registration, 9 goes to presence, and 17 is in no table, so the switch calls the MWI manager's
// OnTimeoutResubscription. An id known to neither the tables nor the switch is dropped.
void CSignalingManager::OnTimer(Msg::CBaseMessage& timer)
{
    const int id = timer.typeId;
    if (IsTimerOf(id, kRegistrationTimers)) {
        ToRegistrationManager(timer);
    } else if (IsTimerOf(id, kPresenceTimers)) {
        ToPresence(timer);
    } else if (IsTimerOf(id, kSessionTimers)) {
        m_sessions->OnMessageReceived(timer);
    } else if (IsTimerOf(id, kFeatureTimers)) {
        m_features->OnMessageReceived(timer);
    } else {
        switch (id) {
        case TIMER_MWI_RESUBSCRIBE:
            m_mwi->OnTimeoutResubscription();
            break;
        case TIMER_REMOTESESSION_RESUBSCRIBE:
            m_remoteSessions->OnTimeoutResubscription();
            break;
        case TIMER_PROFILE_RESUBSCRIBE:
            m_profile->OnTimeoutResubscription();
            break;
        case TIMER_REGSTATE_RESUBSCRIBE:
            m_registrationState->OnTimeoutResubscription();
            break;
        // The manager handles this one itself. The id is declared outside eTimerId but shares the
        // same number space, so a new timer id must not collide with it.
        case UNSUBSCRIBE_TIMER_ID:
            OnUnsubscribeTimeout();
            break;
        case TIMER_INACTIVITY_WARNING:
            ToInactivityMonitor(timer);
            break;
        case TIMER_REREGISTRATION:
            m_registrationState->StopReRegistrationTimer();
            break;
        // The names given to OnTimeoutSubscribe are the ones OnSubscriptionActivityEvent looks up.
        // Presence has no case here because its timers all go through kPresenceTimers.
        case TIMER_MWI_SUBSCRIBE:
            m_mwi->OnTimeoutSubscribe(L"mwi");
            break;
        case TIMER_FEATURE_SUBSCRIBE:
            m_features->OnTimeoutSubscribe(L"ztl");
            break;
        case TIMER_PROFILE_SUBSCRIBE:
            m_profile->OnTimeoutSubscribe(L"kfwprofile");
            break;
        case TIMER_REMOTESESSION_SUBSCRIBE:
            m_remoteSessions->OnTimeoutSubscribe(L"remotesession");
            break;
        case TIMER_REGSTATE_SUBSCRIBE:
            m_registrationState->OnTimeoutSubscribe(L"registration");
            break;
        case TIMER_OPTIONS_RESPONSE:
            m_maintenance->OnMessageReceived(&timer);
            break;
        default:
            break;
        }
    }
}

void CSignalingManager::DispatchSignalingEvent(Msg::CBaseMessage& message)
{
    Utils::Log()->LogDebug(kMsgLog, L"CSignalingManager::DispatchSignalingEvent Message %ls - MsgID=%d.\n",
                           message.GetElementName().GetString(), message.typeId);
    const int type = message.typeId;
    // Tested before the switch, so these ids need no case. While presence is disabled they end
    // here and do not fall through to the session manager as other unlisted events do.
    if (IsPresenceOnlySignal(type)) {
        ToPresence(message);
        return;
    }
    switch (type) {
    case Msg::eMSG_SIGNAL_REGISTER_RESPONSE_EVENT:
    case Msg::eMSG_SIGNAL_OPTIONS_RESPONSE_EVENT:
        m_maintenance->OnMessageReceived(&message);
        m_sessions->OnMessageReceived(message);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_SUBSCRIBE_EVENT:
        DenySubscription(message);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_PRESENCE_SUBSCRIBE_EVENT:
        // The flag is tested here and not through ToPresence because the disabled case needs an
        // answer of its own: the remote subscriber is denied instead of the request being ignored.
        if (m_bPresenceEnabled)
            m_presence->OnMessageReceived(message);
        else
            DenySubscription(message);
        break;
    case Msg::eMSG_SIGNAL_SUBSCRIBE_RESPONSE_EVENT:
        OnSubscribeResponse(message);
        break;
    case Msg::eMSG_SIGNAL_SUBSCRIBE_REDIRECT_EVENT:
        OnSubscribeRedirect(message);
        break;
    case Msg::eMSG_SIGNAL_PUBLISH_RESPONSE_EVENT:
        OnPublishResponse(message);
        break;
    case Msg::eMSG_SIGNAL_MWI_NOTIFICATION_EVENT:
        m_mwi->OnNotificationFilter(message);
        break;
    case Msg::eMSG_FEATURE_SET_DISCOVERED:
        // The state goes first: Activating and Active start the sub-managers from here, so this
        // has happened before the feature and session managers see the event. If the cast fails
        // the state is skipped, but both managers still get the message.
        if (const auto* event = dynamic_cast<const Msg::CFeatureSetDiscovered*>(&message))
            m_state->OnFeatureSetDiscovered(*this, event->qeltoEnvironment);
        m_features->OnMessageReceived(message);
        m_sessions->OnMessageReceived(message);
        break;
    case Msg::eMSG_SIGNAL_FEATURE_STATUS_NOTIFICATION_EVENT:
        m_features->OnNotificationFilter(message);
        break;
    case Msg::eMSG_SIGNAL_CC_INFO_EVENT_NOTIFICATION_EVENT:
        m_features->OnAgentStatusNotification(message);
        break;
    case Msg::eMSG_SIGNAL_KFW_PROFILE_UPDATE_EVENT:
        m_profile->OnNotificationFilter(message);
        break;
    case Msg::eMSG_SIGNAL_DIALOG_STATE_NOTIFICATION_EVENT:
        m_remoteSessions->OnNotificationFilter(message);
        break;
    case Msg::eMSG_SIGNAL_REGISTRATION_STATE_NOTIFICATION_EVENT:
        m_registrationState->OnNotificationFilter(message);
        break;
    case Msg::eMSG_SIGNAL_FAST_RESPONSE_EVENT:
        ToRegistrationManager(message);
        m_signal->ProcessFastResponseEvent(message);
        m_sessions->OnMessageReceived(message);
        break;
    // Only remembers the timeout. EstablishedState::StartRegistration reads the flag later, and
    // the next successful registration in Trying clears it.
    case Msg::eMSG_SIGNAL_TRANSACTION_TIMEOUT_EVENT:
        m_bTransactionTimedOut = true;
        break;
    default:
        m_sessions->OnMessageReceived(message);
        break;
    }
}

// The line number exists only in CSignalLineEvent, hence the cast. An event of another class is
// not denied at all, and nothing is logged.
void CSignalingManager::DenySubscription(const Msg::CBaseMessage& message)
{
    if (const auto* event = dynamic_cast<const Msg::CSignalLineEvent*>(&message))
        m_signal->DenySubscription(event->lineNumber);
}

// Offers the response to one subscription manager after another until one claims it by returning
// true. If the MWI manager claims it, the feature manager has already been asked and the remaining
// three are not. An unclaimed response goes to both presence and the session manager.
void CSignalingManager::OnSubscribeResponse(const Msg::CBaseMessage& message)
{
    // Plain pointers borrowed from the owning members for the length of this call. They are used
    // without a null check, so all five managers must exist before a subscribe response can
    // arrive.
    ISubscriptionMgr* const filters[] = {m_features.get(), m_mwi.get(), m_profile.get(), m_registrationState.get(),
                                         m_remoteSessions.get()};
    for (ISubscriptionMgr* manager : filters)
        if (manager->OnSubscriptionResponseFilter(message))
            return;
    ToPresence(message);
    m_sessions->OnMessageReceived(message);
}

// The same claim chain, but remote sessions come last as the final receiver and their result is
// not used. Presence and the session manager are not offered redirects.
void CSignalingManager::OnSubscribeRedirect(const Msg::CBaseMessage& message)
{
    ISubscriptionMgr* const filters[] = {m_features.get(), m_mwi.get(), m_profile.get(), m_registrationState.get()};
    for (ISubscriptionMgr* manager : filters)
        if (manager->OnSubscribeRedirectFilter(message))
            return;
    m_remoteSessions->OnSubscribeRedirectFilter(message);
}

// A three-step fallback: presence, then the feature manager's own publish check, then its general
// handler. With presence disabled, ToPresence returns false and the chain starts in effect at the
// second step.
void CSignalingManager::OnPublishResponse(const Msg::CBaseMessage& message)
{
    if (ToPresence(message))
        return;
    if (m_features->OnPublishResponse(message))
        return;
    m_features->OnMessageReceived(message);
}

} // namespace Control
