// CInstantMsgManager: life cycle, the dispatcher, the bus helpers and the
// hand-over of the adaptor's reports to the listener thread.
#include "adaptor/xmpp/manager/InstantMsgManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/history/HistoryManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/ContactCalendarMessages.h"
#include "message/InstantMessageMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypes.h"
#include "message/PresenceMessages.h"

#include <memory>

namespace InstantMsg {

using Utils::LOG_CAT_IM;

namespace {

// The single manager: GetInstance creates it, Terminate deletes it, and it is null before and
// after.
CInstantMsgManager* s_imManagerInstance = nullptr;

// An adaptor report's work, queued for the listener's thread.
class CIMListenerWork : public Msg::CBaseMessage {
public:
    // The base class gets no category or type id here; OnMessageReceived recognizes the work by
    // its C++ type instead.
    explicit CIMListenerWork(std::function<void()> work) : m_work(std::move(work)) {}
    void Run() const { m_work(); }

private:
    // Holds copies of the report's data, not references, because the adaptor's arguments may be
    // gone by the time the listener runs it.
    std::function<void()> m_work;
};

Utils::CLogger* ImManagerLog()
{
    return Utils::Log();
}

} // namespace

// Creates the manager on first use with default ports. It does not start the listener; that takes
// Initialize.
CInstantMsgManager* CInstantMsgManager::GetInstance()
{
    if (!s_imManagerInstance)
        s_imManagerInstance = new CInstantMsgManager();
    return s_imManagerInstance;
}

// For callers that must not bring the manager to life, as during shutdown: the result is null
// before the first GetInstance and after Terminate.
CInstantMsgManager* CInstantMsgManager::PeekInstance()
{
    return s_imManagerInstance;
}

// Deleting the manager stops its listener and detaches it from the adaptor. A call without an
// instance does no harm, since deleting null is allowed, and a later GetInstance builds a new one.
void CInstantMsgManager::Terminate()
{
    ImManagerLog()->LogInfo(LOG_CAT_IM, L"In CInstantMsgManager::Terminate..\n");
    delete s_imManagerInstance;
    s_imManagerInstance = nullptr;
    ImManagerLog()->LogInfo(LOG_CAT_IM, L"Exiting CInstantMsgManager::Terminate..\n");
}

// The ports can replace the configuration, the contacts and the way work reaches the listener. For
// each one left empty, the matching accessor or RunOnListener falls back to the client's own.
CInstantMsgManager::CInstantMsgManager(CInstantMsgManagerPorts ports)
    : m_ports(std::move(ports)), m_identityMap(kIdentityReportLimit, 10)
{
    // The listener's id is its own from the start, so the timer fires to it
    // once it runs.
    m_reloginTimer.Init(kReloginTimerId, m_listener.GetListenerId(), 0, L"InstantMsg Relogin Timer", 0);
}

// The listener is stopped first, so that no message is handled while the rest is taken down.
// Detaching from the adaptor ends its reports to this object; the adaptor itself is not deleted,
// because it belongs to whoever set it.
CInstantMsgManager::~CInstantMsgManager()
{
    m_listener.Stop();
    m_listener.RemoveObserver(this);
    m_reloginTimer.Stop();
    ZH_LOCK_SCOPE(m_adaptorLock);
    if (m_adaptor)
        m_adaptor->DetachObserver(this);
    m_adaptor = nullptr;
}

Config::IConfigurationManager& CInstantMsgManager::Configuration() const
{
    return m_ports.config ? *m_ports.config : *Config::CConfigurationManager::GetInstance();
}

IIMContacts& CInstantMsgManager::Contacts() const
{
    // One fallback shared by all calls, built the first time this line runs and kept until the
    // program ends.
    static CIMContactManagerContacts s_contactManager;
    return m_ports.contacts ? *m_ports.contacts : s_contactManager;
}

// Everything but the H.323 value counts as SIP, including a missing setting, which reads as 0. The
// setting is read afresh at each call, whereas m_sipSignaling keeps the value Initialize found.
bool CInstantMsgManager::IsSIPSignaling()
{
    constexpr int32_t kH323 = 1;
    return Configuration().GetIntValue(Config::Param::SignalingProtocolAllocation, 0) != kH323;
}

// Resets the sign-in state and starts the listener with the message categories the signaling calls
// for. The adaptor is not needed yet; it can be set before or after.
bool CInstantMsgManager::Initialize()
{
    Utils::CLogger* log = ImManagerLog();
    log->LogInfo(LOG_CAT_IM, L"In CInstantMsgManager::Initialize..\n");
    // Reserves only when the map is smaller than the limit, so a repeated Initialize leaves its
    // storage alone.
    if (m_identityMap.GetCapacity() < static_cast<unsigned>(kIdentityReportLimit))
        m_identityMap.Reserve(kIdentityReportLimit);
    m_userId.Empty();
    m_loginState = NotLoggedIn;
    m_imEnabled = Configuration().GetBoolValue(Config::Param::InstantMsgEnabled, false);
    m_sipSignaling = IsSIPSignaling();
    Utils::CArray<int> categories;
    for (int category : {Msg::MSG_CATEGORY_IM, Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_USER_SETTINGS})
        categories.Add(category);
    // Presence, contact and call messages are subscribed with SIP only. Under H.323 the call
    // events therefore do not arrive through the listener, and the phone channel is not driven by
    // them.
    if (m_sipSignaling)
        for (int category : {Msg::MSG_CATEGORY_PRESENCE, Msg::MSG_CATEGORY_CONTACTS, Msg::MSG_CATEGORY_CALL})
            categories.Add(category);
    // The retry after a lost connection arrives as a message of this category, whatever the
    // signaling.
    categories.Add(Msg::MSG_CATEGORY_TIMER);
    // A repeated call resets the user id, the login state and the settings above, but keeps the
    // running thread and the categories it was started with; the list just built is not used then.
    if (m_listener.IsRunning()) {
        log->LogInfo(LOG_CAT_IM, L"In CInstantMsgManager::Initialize listener thread is already running \n");
        return true;
    }
    log->LogInfo(LOG_CAT_IM, L"In CInstantMsgManager::Initialize starting listener thread ..\n");
    m_listener.SetName(L"tInstantMsgManager");
    m_listener.SetPriority(kListenerPriority);
    // The observer is registered before the thread starts, so the first message already finds its
    // handler.
    m_listener.AddObserverWithCategories(this, categories);
    m_listener.Start();
    log->LogInfo(LOG_CAT_IM, L"Exiting CInstantMsgManager::Initialize..\n");
    return true;
}

// Swaps the adaptor under the lock: the old one is detached before the new one is attached, so
// reports come from one at a time. Null is ignored, and so is the adaptor already in use, which
// would otherwise be attached twice.
void CInstantMsgManager::SetInstantMsgAdaptor(IInstantMsgAdaptor* adaptor)
{
    ZH_LOCK_SCOPE(m_adaptorLock);
    ImManagerLog()->LogInfo(LOG_CAT_IM, L"In CInstantMsgManager::OnLoginCompleted SetInstantMsgAdaptor ...\n");
    if (!adaptor || adaptor == m_adaptor)
        return;
    if (m_adaptor)
        m_adaptor->DetachObserver(this);
    m_adaptor = adaptor;
    m_adaptor->AttachObserver(this);
}

void CInstantMsgManager::ReleaseInstantMsgAdaptor(IInstantMsgAdaptor* adaptor)
{
    ZH_LOCK_SCOPE(m_adaptorLock);
    // Only the current adaptor can be released. If it has already been replaced by another, the
    // late release of the old one leaves the new one in place.
    if (!adaptor || adaptor != m_adaptor)
        return;
    m_adaptor->DetachObserver(this);
    m_adaptor = nullptr;
}

// Brings an adaptor report over to the listener's thread, where the bus messages are handled too,
// so the handlers of both run one after another. A port, when given, takes the work instead of the
// listener.
void CInstantMsgManager::RunOnListener(std::function<void()> work)
{
    if (m_ports.runOnListener)
        m_ports.runOnListener(std::move(work));
    else
        m_listener.Post(std::make_shared<CIMListenerWork>(std::move(work)));
}

void CInstantMsgManager::SendResponse(const Msg::CBaseRequest* request, Msg::CBaseResponse* response)
{
    if (!request || !response)
        return;
    // Ties the response to its request; it has to be done before SendToSender, which has nothing
    // but the response to find the receiver by.
    response->SetRequestInfo(request);
    GetMessageManager()->SendToSender(response);
}

void CInstantMsgManager::PostMessage(const Msg::CBaseMessage* message)
{
    if (message)
        GetMessageManager()->SendMessage(message, 0);
}

// Sorts what reaches the listener in three steps: queued adaptor work, timer messages, then bus
// messages by their type. The order matters, as the first two do not carry a message type the
// switch could use.
void CInstantMsgManager::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message)
        return;
    if (const auto* work = dynamic_cast<const CIMListenerWork*>(message)) {
        work->Run();
        return;
    }
    if (message->category == Msg::MSG_CATEGORY_TIMER) {
        // In a timer message the type id holds the timer's id. Returning here for every timer
        // keeps such an id from being taken for a message type with the same number.
        if (message->typeId == kReloginTimerId)
            OnReloginTimer();
        return;
    }
    // The casts below are unchecked, so each case must name the class that belongs to its type id;
    // a new message needs both changed together.
    switch (message->typeId) {
    case Msg::eMSG_LOGIN_STATUS_EVENT:
        ProcessLoginStatusEvent(static_cast<const Msg::CLoginStatusEvent&>(*message));
        break;
    case Msg::eMSG_CALL_STATE_ACTIVE_EVENT:
        ProcessCallStateActiveEvent();
        break;
    case Msg::eMSG_CALL_STATE_IDLE_EVENT:
        ProcessCallStateIdleEvent();
        break;
    case Msg::eMSG_SESSION_UPDATED_EVENT:
        ProcessSessionUpdatedEvent(static_cast<const Msg::CSessionUpdatedEvent&>(*message));
        break;
    // Known and left alone on purpose; the answers to contact searches need no work in this
    // dispatcher.
    case Msg::eMSG_SEARCH_CONTACTS_RESPONSE:
        break;
    case Msg::eMSG_CONTACT_LIST_UPDATED_EVENT:
        ProcessContactListUpdatedEvent(static_cast<const Msg::CContactListUpdatedEvent&>(*message));
        break;
    case Msg::eMSG_CONTACTS_ADDED_EVENT:
        ProcessContactsAddedEvent(static_cast<const Msg::CContactsAddedEvent&>(*message));
        break;
    case Msg::eMSG_SET_LOCAL_USER_PRESENCE_REQUEST:
        ProcessSetLocalUserPresenceRequest(static_cast<const Msg::CSetLocalUserPresenceRequest&>(*message));
        break;
    // Sent by this manager itself as well, through ImLoginPostStatus; this case is where the
    // sign-in moves on.
    case Msg::eMSG_INSTANT_MESSAGE_LOGIN_STATUS_EVENT:
        ProcessInstantMessageLoginStatusEvent(static_cast<const Msg::CInstantMessageLoginStatusEvent&>(*message));
        break;
    case Msg::eMSG_GET_INSTANT_MESSAGE_CONTACTS_REQUEST:
        ProcessGetContactListRequest(static_cast<const Msg::CGetInstantMessageContactsRequest&>(*message));
        break;
    case Msg::eMSG_ADD_INSTANT_MESSAGE_CONTACT_REQUEST:
        ProcessAddContactRequest(static_cast<const Msg::CAddInstantMessageContactRequest&>(*message));
        break;
    case Msg::eMSG_REMOVE_INSTANT_MESSAGE_CONTACT_REQUEST:
        ProcessRemoveContactRequest(static_cast<const Msg::CRemoveInstantMessageContactRequest&>(*message));
        break;
    case Msg::eMSG_CREATE_INSTANT_MESSAGE_SESSION_REQUEST:
        ProcessCreateSessionRequest(static_cast<const Msg::CCreateInstantMessageSessionRequest&>(*message));
        break;
    case Msg::eMSG_END_INSTANT_MESSAGE_SESSION_REQUEST:
        ProcessEndSessionRequest(static_cast<const Msg::CEndInstantMessageSessionRequest&>(*message));
        break;
    case Msg::eMSG_SEND_INSTANT_MESSAGE_REQUEST:
        ProcessSendInstantMsgRequest(static_cast<const Msg::CSendInstantMessageRequest&>(*message));
        break;
    case Msg::eMSG_INSTANT_MESSAGE_GET_STRINGS_RESPONSE:
        ProcessInstantMessageGetStringsResponse(static_cast<const Msg::CInstantMessageGetStringsResponse&>(*message));
        break;
    case Msg::eMSG_SET_INSTANT_MESSAGE_SESSION_STATE_REQUEST:
        ProcessSetInstantMessageStateRequest(static_cast<const Msg::CSetInstantMessageSessionStateRequest&>(*message));
        break;
    case Msg::eMSG_HANDLE_IM_USER_REPLY_REQUEST:
        ProcessInstantMessageUserResponseEvent(static_cast<const Msg::CHandleIMUserReplyRequest&>(*message));
        break;
    case Msg::eMSG_SET_INSTANT_MESSAGE_PASSWORD_REQUEST:
        ProcessSetInstantMessagePasswordRequest(static_cast<const Msg::CSetInstantMessagePasswordRequest&>(*message));
        break;
    case Msg::eMSG_ADD_INSTANT_MESSAGE_PARTICIPANTS_REQUEST:
        ProcessAddInstantMessageParticipantsRequest(
            static_cast<const Msg::CAddInstantMessageParticipantsRequest&>(*message));
        break;
    // Events for other parts of the client. The manager listens to the whole IM category and so
    // gets back its own, such as the state change OnSessionStateChanged posts; naming them here
    // keeps them from the warning below.
    case Msg::eMSG_INSTANT_MESSAGE_SESSION_CREATED_EVENT:
    case Msg::eMSG_INSTANT_MESSAGE_RECEIVED_EVENT:
    case Msg::eMSG_INSTANT_MESSAGE_SESSION_STATE_CHANGED_EVENT:
    case Msg::eMSG_INSTANT_MESSAGE_TOPLINE_IM_ALERT_EVENT:
    case Msg::eMSG_INSTANT_MESSAGE_SHOW_IM_SCREEN_EVENT:
    case Msg::eMSG_INSTANT_MESSAGE_IDENTITY_UPDATED_EVENT:
        break;
    default:
        // The other subscribed categories carry many types that do not concern this manager, so
        // only an IM message without a handler is worth a warning.
        if (message->category == Msg::MSG_CATEGORY_IM)
            ImManagerLog()->LogWarning(LOG_CAT_IM, L"IM manager provides no handler for %s \n",
                                       Msg::GetMessageTypeName(static_cast<unsigned>(message->typeId)).GetString());
        break;
    }
}

// --- the adaptor's reports ----------------------------------------------------

void CInstantMsgManager::OnSessionStateChanged(const Utils::CStringW& user, const Utils::CStringW& sessionId,
                                               int state)
{
    // The strings are captured by value: the references are good for the length of the adaptor's
    // call only, and the work may run after it has returned.
    RunOnListener([this, user, sessionId, state] {
        ImManagerLog()->LogDebug(LOG_CAT_IM, L"CInstantMsgManager::OnSessionStateChanged.state %d sesionId %s user %s\n",
                                 state, sessionId.GetString(), user.GetString());
        Msg::CInstantMessageSessionStateChangedEvent changed;
        changed.userId = user;
        changed.from = user;
        changed.sessionId = sessionId;
        changed.state = state;
        PostMessage(&changed);
    });
}

void CInstantMsgManager::OnInstantMessage(bool incoming, const CInstantMessage& message)
{
    RunOnListener([this, incoming, message] { HandleInstantMessage(incoming, message); });
}

// Runs directly in the adaptor's call, without the listener, because it only logs and touches no
// state of the manager.
void CInstantMsgManager::OnError(int /*code*/, const Utils::CStringW& text)
{
    ImManagerLog()->LogError(LOG_CAT_IM, L"InstantMsgManager Error : %s...\n", text.GetString());
}

// The whole contact array is copied into the work, so the adaptor may change or free its own list
// as soon as this returns.
void CInstantMsgManager::OnContactListReceived(const Utils::CArray<CInstantMessageContact>& contacts)
{
    RunOnListener([this, contacts] { HandleContactListReceived(contacts); });
}

void CInstantMsgManager::OnSessionCreated(bool incoming, const CInstantMessageSession& session)
{
    RunOnListener([this, incoming, session] { HandleSessionCreated(incoming, session); });
}

void CInstantMsgManager::OnParticipantsUpdated(const Utils::CStringW& sessionId,
                                               const Utils::CArray<Utils::CStringW>& participants)
{
    RunOnListener([this, sessionId, participants] { HandleParticipantsUpdated(sessionId, participants); });
}

void CInstantMsgManager::OnSessionEnded(const CInstantMessageSession& session)
{
    RunOnListener([this, session] { HandleSessionEnded(session); });
}

// The event is copied once and shared by pointer. A std::function copies its captures whenever it
// is copied itself, and this way that costs a pointer and not the event with its tuples.
void CInstantMsgManager::OnPresenceUpdated(const SipEvents::CRichPresenceEvent& event)
{
    auto copy = std::make_shared<SipEvents::CRichPresenceEvent>(event);
    RunOnListener([this, copy] { HandlePresenceUpdated(*copy); });
}

// Each request is answered with true, without asking the user. The adaptor is looked up when the
// work runs, so the answer goes to the one set at that moment.
void CInstantMsgManager::OnSubscriptionRequest(const Utils::CStringW& id)
{
    RunOnListener([this, id] { WithAdaptor([&](IInstantMsgAdaptor& adaptor) { return adaptor.AnswerSubscriptionRequest(id, true); }); });
}

void CInstantMsgManager::OnUnsubscriptionRequest(const Utils::CStringW& id)
{
    RunOnListener([this, id] { WithAdaptor([&](IInstantMsgAdaptor& adaptor) { return adaptor.AnswerUnsubscriptionRequest(id, true); }); });
}

// Queued like the other reports, so the login state is read and changed on the listener's thread,
// in turn with the bus messages.
void CInstantMsgManager::OnLoginCompleted(bool ok, const Utils::CStringW& ownId)
{
    RunOnListener([this, ok, ownId] { HandleLoginCompleted(ok, ownId); });
}

void CInstantMsgManager::OnLogout(int status)
{
    // HandleLogout clears the presence record and the sign-in flags that the message handlers use,
    // so it has to take its turn among them and not run inside the adaptor's call.
    RunOnListener([this, status] { HandleLogout(status); });
}

} // namespace InstantMsg
