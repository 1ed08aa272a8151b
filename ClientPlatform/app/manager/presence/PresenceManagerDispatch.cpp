// Control::CPresenceManager: the message table, the application's presence
// requests, the presence server's actions and the watchers' access list.
#include "manager/presence/PresenceManager.h"

#include "core/base/HostAddress.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/BaseRequest.h"
#include "manager/message/BaseResponse.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/presence/PresenceDynamicListSubscriber.h"
#include "manager/presence/PresenceListSubscriber.h"
#include "manager/presence/PresenceSubscriber.h"
#include "manager/presence/SelfPresenceSubscriber.h"
#include "manager/presence/WatcherInfoSubscriber.h"
#include "manager/signal/ISignalInterface.h"
#include "message/CallEventMessages.h"
#include "message/ContactCalendarMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/PresenceMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalRequestEvents.h"
#include "message/SignalSubscriptionEvents.h"

namespace Control {
namespace {

using RS = CSubscriptionMgr::eRegistrationState;

// The user part of a SIP URI: between the scheme and "@".
Utils::CStringW UserPartOf(const Utils::CStringW& uri)
{
    // "sip:alice@host:5060" gives "alice", and "tel:123", which has no "@", gives "123".
    Utils::CStringW user = uri;
    const int colon = user.Find(L':');
    // A colon after the "@" belongs to a port and not to a scheme. In "alice@host:5060" the text
    // left of the colon contains "@", so nothing is cut there and the result is still "alice".
    if (colon >= 0 && user.Left(colon).Find(L'@') < 0)
        user = user.Mid(colon + 1);
    const int at = user.Find(L'@');
    return at >= 0 ? user.Left(at) : user;
}

// The dotted IPv4 address a server text names (its host resolved).
Utils::CStringW ResolvedServer(const Utils::CStringW& text)
{
    // "sip:host:5060" becomes "host:5060". A plain "host:5060" keeps its colon, since there it
    // separates the port.
    Utils::CStringW host = text;
    const int colon = host.Find(L':');
    if (host.Find(L"sip") == 0 && colon >= 0)
        host = host.Mid(colon + 1);
    Utils::CHostAddress address(host);
    // Failure gives an empty string, which OnPresenceRedirect takes as a reason to stay with the
    // present server.
    if (!address.Resolve())
        return Utils::CStringW();
    return address.GetAddress();
}

} // namespace

// Login events first adjust the registration state, and the message then goes through the tables
// like any other. The result therefore tells whether a table took it, not whether the state
// changed.
bool CPresenceManager::DispatchMessage(const Msg::CBaseMessage& message)
{
    if (const auto* status = dynamic_cast<const Msg::CLoginStatusEvent*>(&message)) {
        if (status->registered && status->inactive) {
            // The old state decides whether there is anything to end, so it is tested before it is
            // overwritten.
            if (m_registrationState == RS::eRS_REGISTERED_ACTIVE)
                EndSubscription();
            m_registrationState = RS::eRS_REGISTERED_INACTIVE;
        } else if (!status->registered) {
            // When the registration is gone, the stage subscribers are reset directly instead of
            // being ended through EndSubscription, so no shutdown sequence is started here.
            if (m_registrationState == RS::eRS_REGISTERED_ACTIVE)
                ResetStageSubscribers();
            m_registrationState = RS::eRS_UNREGISTERED;
        }
    } else if (dynamic_cast<const Msg::CLoginStartedEvent*>(&message)) {
        // A login that starts while presence is active leaves the state alone; the running
        // subscriptions stay, and StartSubscription keeps returning early.
        if (m_registrationState != RS::eRS_REGISTERED_ACTIVE)
            m_registrationState = RS::eRS_REGISTERING;
    }
    // For this category typeId is a timer number and not a message type, so the category has to be
    // tested before typeId is looked up.
    if (message.category == Msg::MSG_CATEGORY_TIMER)
        return DispatchTimer(message.typeId);
    if (message.category == Msg::MSG_CATEGORY_SIGNALING_EVENT)
        return DispatchSignal(message);
    return DispatchApplication(message);
}

// A known timer is consumed even if its actor does not exist. False is returned only for a number
// that is not in the table.
bool CPresenceManager::DispatchTimer(int timerId)
{
    switch (timerId) {
    case CPresencePublisher::TIMER_NOTIFY:
        if (m_publisher)
            m_publisher->OnNotifyTimerExpired();
        return true;
    case CPresencePublisher::TIMER_PUBLISH_REFRESH:
        if (m_publisher)
            m_publisher->OnNotifyPublishRefreshTimerExpired();
        return true;
    case CPresencePublisher::TIMER_RETRY_AFTER:
        if (m_publisher)
            m_publisher->OnRetryAfterTimerExpired();
        return true;
    case CPresencePublisher::TIMER_PUBLISH_DELAY:
        if (m_publisher)
            m_publisher->OnPublishDelayTimerExpired();
        return true;
    case 6:
        if (m_contacts)
            m_contacts->OnOfflineContactQueryTimerExpired();
        return true;
    // This timer restarts the list subscriber whether or not it is the current contact source.
    case CBasePresenceSubscriber::TIMER_RESUBSCRIPTION:
        if (m_list)
            m_list->StartPresenceSubscription();
        return true;
    // Both timer numbers lead to the same restart of the self-presence subscription.
    case 16:
    case 545:
        if (m_self)
            m_self->StartPresenceSubscription();
        return true;
    case CWatcherInfoSubscriber::TIMER_RESUBSCRIPTION:
        if (m_watcherInfo)
            m_watcherInfo->StartSubscription();
        return true;
    case CPresencePublisher::TIMER_PERIODIC_PUBLISH:
        // The timer is consumed in the other protocol modes too, but does nothing there.
        if (m_publisher && Config::CConfigurationManager::GetInstance()->IsSignalProtocolMode2())
            m_publisher->OnPeriodicPresencePublishTimerExpired();
        return true;
    default:
        return false;
    }
}

// The return value depends on the case: answers and most notifications report whether an actor
// took them, while subscriber requests, redirects and server actions count as consumed in any
// event.
bool CPresenceManager::DispatchSignal(const Msg::CBaseMessage& message)
{
    switch (message.typeId) {
    case Msg::eMSG_SIGNAL_REMOTE_PRESENCE_SUBSCRIBE_EVENT:
        if (m_publisher)
            if (const auto* event = dynamic_cast<const Msg::CSignalRemoteSubscribeEvent*>(&message))
                m_publisher->OnSignalSubscriptionRequest(*event);
        return true;
    case Msg::eMSG_SIGNAL_SUBSCRIBER_TERMINATED_EVENT:
        if (m_publisher)
            if (const auto* event = dynamic_cast<const Msg::CSignalSubscriberTerminatedEvent*>(&message))
                m_publisher->OnSignalSubscriptionEndedEvent(*event);
        return true;
    case Msg::eMSG_SIGNAL_SUBSCRIBE_RESPONSE_EVENT: {
        // The type number alone is not relied on: if the object is not of the expected class, the
        // cast gives null and the message is reported as not consumed.
        const auto* event = dynamic_cast<const Msg::CSignalSubscribeResponseEvent*>(&message);
        return event && ProcessSubscriptionResponse(*event);
    }
    case Msg::eMSG_SIGNAL_SUBSCRIBE_REDIRECT_EVENT:
        // Self presence is shown the redirect when the current contact subscriber took it, and
        // also when neither that one nor watcher information did. It is left out only when watcher
        // information took it.
        if (m_current && m_current->OnSubscribeRedirectFilter(message)) {
            if (m_self)
                m_self->OnSubscribeRedirectFilter(message);
        } else if (!(m_watcherInfo && m_watcherInfo->OnSubscribeRedirectFilter(message)) && m_self) {
            m_self->OnSubscribeRedirectFilter(message);
        }
        return true;
    case Msg::eMSG_SIGNAL_PUBLISH_RESPONSE_EVENT: {
        const auto* event = dynamic_cast<const Msg::CSignalPublishResponseEvent*>(&message);
        return event && ProcessPublishResponse(*event);
    }
    case Msg::eMSG_SIGNAL_PRESENCE_NOTIFICATION_EVENT:
        // These go to the contact subscriber even while the list subscriber is the current one.
        return m_contacts && m_contacts->OnNotificationFilter(message);
    case Msg::eMSG_SIGNAL_PRESENCE_LIST_NOTIFICATION_EVENT:
        // Before a contact source has been chosen, the notification is consumed and dropped.
        if (!m_current)
            return true;
        // After OnListSubscriptionUnsupported the contact subscriber is current, so list
        // notifications go to it instead of to the list subscriber.
        return m_current == m_list.get() ? m_list->OnNotificationFilter(message)
                                         : m_contacts && m_contacts->OnNotificationFilter(message);
    case Msg::eMSG_SIGNAL_PRESENCE_DYNAMIC_LIST_NOTIFICATION_EVENT:
        return m_dynamicList && m_dynamicList->OnNotificationFilter(message);
    case Msg::eMSG_SIGNAL_SELF_PRESENCE_NOTIFICATION_EVENT:
        return m_self && m_self->OnNotificationFilter(message);
    case Msg::eMSG_SIGNAL_PRESENCE_WATCHER_INFO_NOTIFICATION_EVENT:
        return m_watcherInfo && m_watcherInfo->OnNotificationFilter(message);
    case Msg::eMSG_SIGNAL_PRESENCE_INITIATE_PUBLISH_EVENT:
        // Sends a new PUBLISH without resetting the subscribers or m_stage, so established
        // subscriptions stay. TakeServerAction runs before the publisher test, which means the
        // action id is recorded even if there is no publisher.
        if (const auto* event = dynamic_cast<const Msg::CSignalPresenceInitiatePublishEvent*>(&message))
            if (TakeServerAction(*event, m_lastPublishAction, L"OnSignalPresenceInitiatePublishEvent") && m_publisher) {
                PostConnectionStatusUpdate(CONN_PUBLISH, CONN_STARTED);
                m_publisher->InitPublication(m_qeltoEnvironment);
                m_publisher->SendPublish();
            }
        return true;
    case Msg::eMSG_SIGNAL_PRESENCE_INITIATE_SUBSCRIBE_EVENT:
        // RestartSubscriptions sets the registration state itself, unlike the restart used by the
        // next case.
        if (const auto* event = dynamic_cast<const Msg::CSignalPresenceInitiateSubscribeEvent*>(&message))
            if (TakeServerAction(*event, m_lastSubscribeAction, L"OnSignalPresenceInitiateSubscribeEvent"))
                RestartSubscriptions();
        return true;
    case Msg::eMSG_SIGNAL_PRESENCE_INITIATE_PUBLISH_THEN_SUBSCRIBE_EVENT:
        if (const auto* event = dynamic_cast<const Msg::CSignalPresenceInitiatePublishThenSubscribeEvent*>(&message))
            if (TakeServerAction(*event, m_lastPublishThenSubscribeAction,
                                 L"OnSignalPresenceInitiatePublishThenSubscribeEvent")) {
                // RestartPresence does not change the registration state. While it is set to
                // registering, StartSubscription does not take the manager for an active one.
                m_registrationState = RS::eRS_REGISTERING;
                RestartPresence();
            }
        return true;
    case Msg::eMSG_SIGNAL_PRESENCE_REDIRECT_EVENT:
        if (const auto* event = dynamic_cast<const Msg::CSignalPresenceRedirectEvent*>(&message))
            OnPresenceRedirect(*event);
        return true;
    default:
        return false;
    }
}

// Common entry check of the server actions. True means that the caller must carry the action out
// now, because its id has already been recorded and a repetition will be turned away.
template <class Event>
bool CPresenceManager::TakeServerAction(const Event& event, Utils::CStringW& lastActionId, const wchar_t* name)
{
    // A manager that has not been started, or has been terminated, does not even accept the
    // request.
    if (m_activeManagerId != m_ownerId)
        return false;
    // Acceptance comes before the checks, so it confirms receipt of the request and says nothing
    // about whether the action will run.
    if (m_signal)
        m_signal->AcceptControlRequest(event.lineNumber, 0, 0);
    if (!ValidatePAIURI(event.pais)) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE, L"CPresenceManager::%ls(): Invalid PAI-URI data received.",
                                 name);
        return false;
    }
    // Just the last id of each kind of action is remembered. Of the ids 7, 7, 8, 7 the second is
    // skipped and the last one runs again. Each caller passes its own member, so a publish and a
    // subscribe action may share an id.
    if (event.actionid == lastActionId) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresenceManager::%ls(): action id %ls already processed.",
                               name, event.actionid.GetString());
        return false;
    }
    // Recorded only after the identity check, so a refused request does not block a later valid
    // one with the same id.
    lastActionId = event.actionid;
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresenceManager::%ls(): processing action id %ls.", name,
                           event.actionid.GetString());
    return true;
}

// Moves presence to another server by a full shutdown followed by a restart. The restart is not
// made here: CheckForCompleteShutdown does it once the actors have ended.
void CPresenceManager::OnPresenceRedirect(const Msg::CSignalPresenceRedirectEvent& event)
{
    // The redirect moves every later PUBLISH to another host: it takes the
    // same identity check as the other server actions.
    if (!TakeServerAction(event, m_lastRedirectAction, L"OnSignalPresenceRedirectEvent"))
        return;
    const Utils::CStringW dotted = ResolvedServer(event.psaddress);
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    // An unresolved name or the address already in use ends the matter without disturbing the
    // subscriptions. The action id stays recorded, so repeating the same request right away does
    // not try again.
    if (dotted.IsEmpty() || dotted == config.GetStringValue(Config::Param::PresenceServerInUse, L"0.0.0.0"))
        return;
    // Has to be set before EndSubscription, since an actor that ends during that call can already
    // complete the shutdown, which would then find no restart pending.
    m_restartPending = true;
    EndSubscription();
    config.SetParameter(Config::Param::PresenceServerInUse, dotted, false, true);
}

// One match between any of the given URIs and any local identity is enough. The user part must
// equal the identity exactly: "sip:alice@host" matches a stored "alice". Until
// ProcessCapabilitiesUpdatedEvent has stored identities, the result is false.
bool CPresenceManager::ValidatePAIURI(const Utils::CArray<Msg::CURLData>& pais) const
{
    // A request without any identity is refused, not let through as unchecked.
    if (pais.GetCount() == 0) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE, L"CPresenceManager::ValidatePAIURI(): no PAI-URI");
        return false;
    }
    for (unsigned i = 0; i < pais.GetCount(); ++i) {
        const Utils::CStringW user = UserPartOf(pais.GetAt(static_cast<int>(i))->url);
        for (unsigned j = 0; j < m_localIdentities.GetCount(); ++j)
            if (*m_localIdentities.GetAt(static_cast<int>(j)) == user)
                return true;
    }
    // The message names the first URI, although all of them were compared.
    Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                             L"CPresenceManager::ValidatePAIURI(): PAI-URI:%s is not equal to a local-uri",
                             pais.GetAt(0)->url.GetString());
    return false;
}

// The contact subscriber is told about the call regardless of settings. The publisher hears of it
// only when the automatic on-the-phone presence was enabled at construction.
void CPresenceManager::CallState(bool active)
{
    if (m_current)
        m_current->SetCallActive(active);
    if (!m_automaticOnThePhone || !m_publisher)
        return;
    if (active)
        m_publisher->OnCallStateActive();
    else
        m_publisher->OnCallStateIdle();
}

// Known messages are consumed even when the actor they need is missing or the manager is not
// started; false means that the type is not in this table.
bool CPresenceManager::DispatchApplication(const Msg::CBaseMessage& message)
{
    // True between a successful StartSubscription and Terminate. Requests that set or read the
    // local user's presence depend on it, whereas the note and status changes below do not.
    const bool forOwner = m_activeManagerId == m_ownerId;
    switch (message.typeId) {
    case Msg::eMSG_CALL_STATE_ACTIVE_EVENT:
    case Msg::eMSG_CALL_STATE_IDLE_EVENT:
        CallState(message.typeId == Msg::eMSG_CALL_STATE_ACTIVE_EVENT);
        return true;
    case Msg::eMSG_ESTABLISHED_EVENT:
    case Msg::eMSG_SESSION_CREATED_EVENT:
    case Msg::eMSG_SESSION_UPDATED_EVENT:
    case Msg::eMSG_SESSION_ENDED_EVENT:
        // Session events follow the same setting as the publisher's part of CallState.
        if (m_automaticOnThePhone && m_publisher)
            m_publisher->OnSessionEvent(message);
        return true;
    case Msg::eMSG_CAPABILITIES_UPDATED_EVENT:
        if (const auto* event = dynamic_cast<const Msg::CCapabilitiesUpdatedEvent*>(&message))
            ProcessCapabilitiesUpdatedEvent(*event);
        return true;
    case Msg::eMSG_CONFIGURATION_UPDATED_EVENT:
        if (const auto* event = dynamic_cast<const Msg::CConfigurationUpdatedEvent*>(&message); event && m_publisher)
            m_publisher->OnConfigurationUpdated(*event);
        return true;
    case Msg::eMSG_CONTACT_LIST_UPDATED_EVENT:
        // Contact changes reach only the current contact source.
        if (m_current)
            m_current->OnContactsUpdated(message);
        return true;
    case Msg::eMSG_SET_LOCAL_USER_PRESENCE_REQUEST:
        if (const auto* request = dynamic_cast<const Msg::CSetLocalUserPresenceRequest*>(&message);
            request && m_publisher && forOwner)
            m_publisher->OnSetLocalUserPresenceRequest(*request);
        return true;
    case Msg::eMSG_SET_PRESENCE_AVAILABILITY_REQUEST:
        if (const auto* request = dynamic_cast<const Msg::CSetPresenceAvailabilityRequest*>(&message);
            request && m_publisher && forOwner)
            m_publisher->OnSetPresenceAvailabilityRequest(*request);
        return true;
    case Msg::eMSG_SET_PRESENCE_NOTE_REQUEST:
        if (const auto* request = dynamic_cast<const Msg::CSetPresenceNoteRequest*>(&message); request && m_publisher)
            m_publisher->OnSetPresenceNoteRequest(*request);
        return true;
    case Msg::eMSG_GET_CURRENT_LOCAL_USER_PRESENCE_REQUEST:
        if (const auto* request = dynamic_cast<const Msg::CGetCurrentLocalUserPresenceRequest*>(&message);
            request && m_self && forOwner)
            m_self->AnswerCurrentPresence(*request);
        return true;
    case Msg::eMSG_CHANGE_PRESENCE_STATUS_EVENT:
        // The event and the request below make the same change; the event has no answer, so the
        // result is dropped here.
        if (const auto* event = dynamic_cast<const Msg::CChangePresenceStatusEvent*>(&message); event && m_publisher)
            m_publisher->ChangePresenceStatus(event->PresenceAction);
        return true;
    case Msg::eMSG_CHANGE_PRESENCE_STATUS_REQUEST:
        if (const auto* request = dynamic_cast<const Msg::CChangePresenceStatusRequest*>(&message);
            request && m_publisher) {
            Msg::CChangePresenceStatusResponse response;
            // Status 0 reports that the publisher made the change, 1 that it did not.
            response.statusCode = m_publisher->ChangePresenceStatus(request->PresenceAction) ? 0 : 1;
            SendResponse(request, &response);
        }
        return true;
    case Msg::eMSG_GET_PRESENCE_REQUEST:
        if (const auto* request = dynamic_cast<const Msg::CGetPresenceRequest*>(&message))
            GetPresence(*request);
        return true;
    case Msg::eMSG_GET_PRESENCE_LIST_REQUEST:
        if (const auto* request = dynamic_cast<const Msg::CGetPresenceListRequest*>(&message))
            GetPresenceList(*request);
        return true;
    case Msg::eMSG_LOCAL_USER_PRESENCE_EVENT:
        // The second argument makes ProcessLocalUserPresence also send the state on to the
        // application.
        if (const auto* event = dynamic_cast<const Msg::CLocalUserPresenceEvent*>(&message))
            ProcessLocalUserPresence(event->presence, true);
        return true;
    case Msg::eMSG_CONTINUE_PRESENCE_SUBSCRIPTIONS_EVENT:
        // Resumes a chain that is waiting. With a presence server it waits at STAGE_PUBLISH,
        // without one at STAGE_SELF. If the chain has already moved on, the event changes nothing.
        if (m_presenceServerAvailable)
            ContinueSubscription(STAGE_PUBLISH);
        else if (m_stage == STAGE_SELF)
            ContinueSubscription(STAGE_SELF);
        return true;
    default:
        return false;
    }
}

// Answers from the records the current contact subscriber already holds. Found records are added
// in request order and missing ones are left out: of three contacts with the second unknown, the
// answer has two records, so positions in request and answer need not agree.
void CPresenceManager::GetPresence(const Msg::CGetPresenceRequest& request)
{
    Msg::CGetPresenceResponse response;
    response.statusCode = 1;
    bool missing = false;
    if (m_current) {
        for (unsigned i = 0; i < request.contactsForPresence.GetCount(); ++i) {
            const CContactInfo& contact = *request.contactsForPresence.GetAt(static_cast<int>(i));
            // A negative contact id counts as no id, and the lookup then goes by user id.
            const bool byId = contact.contactId.IsSet() && contact.contactId.Get() >= 0;
            const int32_t index =
                byId ? m_current->FindByContactId(contact.contactId.Get())
                     : m_current->FindPendingByUser(contact.userId.IsSet() ? contact.userId.Get() : Utils::CStringW());
            if (const CPresenceInfo* record = m_current->GetPresenceInfo(index))
                response.data.Add(record->presence);
            else
                missing = true;
        }
        if (!request.subscribe)
            response.statusCode = 0;
        else if (missing && m_dynamicList)
            response.statusCode = m_dynamicList->StartSubscription(request.contactsForPresence) ? 1 : 0;
    }
    SendResponse(&request, &response);
}

// Status 0 needs an active registration and a chosen contact source. The records come from the
// list subscriber; if there is none, the answer still has status 0 but no data.
void CPresenceManager::GetPresenceList(const Msg::CGetPresenceListRequest& request)
{
    Msg::CGetPresenceListResponse response;
    response.statusCode = 1;
    if (m_registrationState == RS::eRS_REGISTERED_ACTIVE && m_current) {
        response.statusCode = 0;
        if (m_list)
            m_list->FillPresenceList(response.data);
    }
    SendResponse(&request, &response);
}

void CPresenceManager::SubscriptionEnded()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresenceManager::SubscriptionEnded().");
}

// Only tells the application; the access list is not changed.
void CPresenceManager::PresenceBlocked(const Utils::CStringW& userId)
{
    Msg::CPresenceBlockedEvent event;
    event.targetId = m_ownerId;
    event.userId = userId;
    GetMessageManager()->SendMessage(&event, 0);
}

// Adds entries whose id is new. A repeated id leaves the stored entry as it is, even if other
// fields differ; changes to a stored entry come through UserACLPending.
void CPresenceManager::UserACLList(const CUserACLEntry& entry)
{
    for (unsigned i = 0; i < m_acl.GetCount(); ++i)
        if (m_acl.GetAt(static_cast<int>(i))->id == entry.id) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"UserACLList: ACL id (%ls) is already listed.",
                                   entry.id.GetString());
            return;
        }
    m_acl.Add(entry);
}

// Overwrites a listed entry with the new values and sends no event. An unknown id is logged and
// not added, so UserACLList has to have listed the entry first.
void CPresenceManager::UserACLPending(const CUserACLEntry& entry)
{
    bool found = false;
    for (unsigned i = 0; i < m_acl.GetCount(); ++i) {
        // A reference into m_acl, so the assignments below change the stored entry itself.
        CUserACLEntry& listed = *m_acl.GetAt(static_cast<int>(i));
        if (listed.id != entry.id)
            continue;
        listed.watcherUserId = entry.watcherUserId;
        listed.watcherUserURI = entry.watcherUserURI;
        listed.watcherDisplayName = entry.watcherDisplayName;
        listed.accessLevel = entry.accessLevel;
        listed.accessName = entry.accessName;
        listed.rowVersion = entry.rowVersion;
        found = true;
    }
    if (!found)
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE, L"UserACLPending: failed to find ACL id (%ls)!",
                                 entry.id.GetString());
}

// Forwards the change to the application if the id is listed. The event carries the entry that was
// passed in, not the stored one, and m_acl stays unchanged here.
void CPresenceManager::UserACLUpdate(const CUserACLEntry& entry, const Utils::CStringW& action)
{
    for (unsigned i = 0; i < m_acl.GetCount(); ++i)
        if (m_acl.GetAt(static_cast<int>(i))->id == entry.id) {
            Msg::CUserACLUpdatedEvent event;
            event.targetId = m_ownerId;
            event.acl = entry;
            event.action = action;
            GetMessageManager()->SendMessage(&event, 0);
            return;
        }
    Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE, L"UserACLUpdate: Failed to find ACL id (%ls) for action (%ls)",
                             entry.id.GetString(), action.GetString());
}

void CPresenceManager::SendResponse(const Msg::CBaseRequest* request, Msg::CBaseResponse* response)
{
    if (!request || !response)
        return;
    // SendToSender receives nothing but the response, so the request's details have to be put into
    // it first.
    response->SetRequestInfo(request);
    GetMessageManager()->SendToSender(response);
}

} // namespace Control
