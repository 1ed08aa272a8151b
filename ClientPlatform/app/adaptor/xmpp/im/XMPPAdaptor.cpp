/*
 * Translates between the IM manager and the XMPP client in both directions: manager calls are
 * checked, converted to UTF-8 and passed to m_client, and client reports are converted back and
 * handed to the observers through ForEachObserver. Two atomic flags carry the sign-in state: Login
 * sets m_loginPending, OnConnected replaces it with m_loggedIn, and OnDisconnected clears both.
 * CreateSession, SendMessage and the contact calls are refused until m_loggedIn is set. The
 * contact list is kept locally, changed by the contact calls and replaced by each roster.
 */
#include "adaptor/xmpp/im/XMPPAdaptor.h"

#include "adaptor/xmpp/ImLog.h"
#include "adaptor/xmpp/StanzaTexts.h"
#include "adaptor/xmpp/StropheClient.h"
#include "adaptor/xmpp/XMLElement.h"
#include "adaptor/xmpp/XMPPMessage.h"
#include "adaptor/xmpp/XMPPMessageSession.h"
#include "core/base/Dir.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

namespace InstantMsg {

namespace {

using Strophe::ImLog;
using Strophe::LOG_CAT_IM;
using Utils::CStringA;
using Utils::CStringW;

CStringA Utf8(const CStringW& text)
{
    return Strophe::ToUtf8(text);
}

CStringW Wide(const CStringA& text)
{
    return Utils::MultiByteToWideString(text);
}

// Turns the client's true into the manager's 0 and its false into 1, so the sense of the value is
// reversed here.
int Result(bool ok)
{
    return ok ? 0 : kIMResultFailed;
}

} // namespace

CXMPPAdaptor::CXMPPAdaptor() : CXMPPAdaptor(Strophe::CStropheClient::GetInstance())
{
    // The delegated constructor has already run and set the flag to false; setting it here makes
    // the destructor release the shared instance.
    m_ownsClient = true;
}

// Attaches at once, so reports can arrive before Initialize was called. A null client is accepted,
// which is why the methods test m_client before they use it.
CXMPPAdaptor::CXMPPAdaptor(XMPP::IXMPPClient* client) : m_contacts(10, 10), m_client(client), m_ownsClient(false)
{
    if (m_client)
        m_client->AttachObserver(this);
}

CXMPPAdaptor::~CXMPPAdaptor()
{
    // From here on Write finds the file not started and drops the traffic of the sign-out below.
    m_xmppLog.Stop();
    if (m_loggedIn) {
        ImLog()->LogDebug(LOG_CAT_IM, L"CXMPPAdaptor::Logout\n");
        std::lock_guard<std::mutex> login(m_loginLock);
        if (m_client && m_client->IsConnected())
            m_client->Disconnect();
        m_loginPending = false;
    }
    // Detached before the release below, because m_client must not be used once the instance has
    // been given back, and the client must not report to a destroyed adaptor.
    if (m_client)
        m_client->DetachObserver(this);
    if (m_ownsClient)
        Strophe::CStropheClient::ReleaseInstance();
}

// A failure concerns the traffic log alone: no other method asks for the result, and signing in
// works without the log.
bool CXMPPAdaptor::Initialize()
{
    ImLog()->LogInfo(LOG_CAT_IM, L"CXMPPAdaptor initializing..\n");
    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    const CStringW folder = config->GetLogDirectory();
    // The folder has to exist before the log file is opened in it.
    Utils::CDir::CreateDirectoryTree(folder);
    const bool started = m_xmppLog.Start(folder, config->GetIntValue(Config::Param::LogFileMaxSizeInMb, 100));
    if (!started)
        ImLog()->LogDebug(LOG_CAT_IM, L"Failed to initialized XMPP Logger\n");
    ImLog()->LogInfo(LOG_CAT_IM, L"CXMPPAdaptor initialization done \n");
    return started;
}

// Deletes the whole tree and makes the folder again. A separator is added only where one is
// missing: both "/data" and "/data/" lead to "/data/IM".
void CXMPPAdaptor::CleanIMFolder(const CStringW& applicationDataPath)
{
    CStringW folder = applicationDataPath;
    if (!folder.IsEmpty() && folder.GetAt(folder.GetLength() - 1) != L'/' && folder.GetAt(folder.GetLength() - 1) != L'\\')
        folder += L"/";
    folder += L"IM";
    if (Utils::PathExists(folder))
        Utils::CDir::DeleteDirectoryTree(folder);
    // The folder is still there if the deletion did not succeed; it is then left as it is.
    if (!Utils::PathExists(folder))
        Utils::CDir::CreateDirectoryTree(folder);
}

// Runs the call for each observer under the lock. The loop goes over a copy of the list, because a
// callback may attach or detach observers, which would invalidate iterators into m_observers. An
// observer attached from a callback is therefore first called in the next round.
template <class Call>
void CXMPPAdaptor::ForEachObserver(Call call)
{
    ZH_LOCK_SCOPE(m_observerLock);
    for (IInstantMsgClientObserver* observer : std::vector<IInstantMsgClientObserver*>(m_observers))
        call(observer);
}

// Null is ignored. Nothing checks for duplicates: an observer attached twice is called twice per
// report.
void CXMPPAdaptor::AttachObserver(IInstantMsgClientObserver* observer)
{
    if (!observer)
        return;
    ZH_LOCK_SCOPE(m_observerLock);
    m_observers.push_back(observer);
}

// Removes one entry, so an observer attached twice has to be detached twice. Called from another
// thread, it waits for a running round of callbacks to finish, because ForEachObserver holds the
// same lock throughout.
void CXMPPAdaptor::DetachObserver(IInstantMsgClientObserver* observer)
{
    if (!observer)
        return;
    ZH_LOCK_SCOPE(m_observerLock);
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
        if (*it == observer) {
            m_observers.erase(it);
            return;
        }
    }
}

// Starts the sign-in and returns without waiting for its outcome. The lock keeps two callers from
// both passing the check and starting two loops. The connection callbacks do not take this lock;
// if they did, a Disconnect that waits for the loop could wait forever.
int CXMPPAdaptor::Login(const CStringW& server, const CStringW& user, const CStringW& password)
{
    std::lock_guard<std::mutex> login(m_loginLock);
    if (m_loggedIn || m_loginPending) {
        ImLog()->LogWarning(LOG_CAT_IM, L"CXMPPAdaptor::Login Already logged in to IM server\n");
        // A repeated sign-in counts as success, and its server, user and password are not used.
        return 0;
    }
    ImLog()->LogDebug(LOG_CAT_IM, L"CXMPPAdaptor::Login to %ls as %ls\n", server.GetString(), user.GetString());
    if (!m_client)
        return kIMResultFailed;
    // An old connection may still be open although both flags are clear; it is ended before the
    // new one starts.
    if (m_client->IsConnected())
        m_client->Disconnect();
    // Set after the Disconnect, since OnDisconnected clears this flag, and before the start, since
    // the loop thread may report before StartXMPPLoop returns. Set after the start, it could
    // overwrite the state OnConnected had just left and stay set for the whole connection.
    m_loginPending = true;
    if (m_client->StartXMPPLoop(Utf8(user) + "/" + kResource, Utf8(password), Utf8(server)))
        return 0;
    // A refused start brings no report that would clear the flag, and every later Login would be
    // taken for a repetition.
    m_loginPending = false;
    return kIMResultFailed;
}

// Succeeds also when there is no connection. It leaves m_loggedIn alone: that flag falls in
// OnDisconnected, when the client reports the end.
int CXMPPAdaptor::Logout()
{
    ImLog()->LogDebug(LOG_CAT_IM, L"CXMPPAdaptor::Logout\n");
    std::lock_guard<std::mutex> login(m_loginLock);
    if (m_client && m_client->IsConnected())
        m_client->Disconnect();
    m_loginPending = false;
    return 0;
}

int CXMPPAdaptor::AddContact(const CInstantMessageContact& contact)
{
    ImLog()->LogInfo(LOG_CAT_IM, L"CXMPPAdaptor::AddContact %ls \n", contact.id.GetString());
    // The two contact calls answer 19 here, while session and message calls answer 1 in the same
    // state.
    if (!m_loggedIn)
        return kIMResultNotRegistered;
    {
        // The inner block gives the lock back before the client is called, so that callbacks on
        // the loop thread need not wait for that call. Within a callback the lock stays held by
        // the surrounding round.
        ZH_LOCK_SCOPE(m_observerLock);
        m_contacts.Add(contact);
    }
    return Result(m_client && m_client->AddContact(Utf8(contact.id), Utf8(contact.name)));
}

// Takes the contact out of the local list first and then asks the client to remove it from the
// roster.
int CXMPPAdaptor::RemoveContact(const CInstantMessageContact& contact)
{
    ImLog()->LogInfo(LOG_CAT_IM, L"CXMPPAdaptor::RemoveContact %ls \n", contact.id.GetString());
    if (!m_loggedIn)
        return kIMResultNotRegistered;
    {
        ZH_LOCK_SCOPE(m_observerLock);
        for (unsigned i = 0; i < m_contacts.GetCount(); ++i) {
            // Compared by id alone, so an entry is found even if the caller's record has another
            // name.
            if (m_contacts.GetAt(static_cast<int>(i))->id == contact.id) {
                m_contacts.RemoveAt(static_cast<int>(i));
                // The removal shifts the entries behind it, so the loop must not go on with the
                // old index.
                break;
            }
        }
        m_contacts.RemoveValue(contact);
    }
    return Result(m_client && m_client->RemoveContact(Utf8(contact.id)));
}

// The copy is made under the lock, so a roster arriving on the loop thread cannot replace the list
// halfway through.
Utils::CArray<CInstantMessageContact> CXMPPAdaptor::GetContactList()
{
    ZH_LOCK_SCOPE(m_observerLock);
    return m_contacts;
}

// The observers get OnSessionCreated on the caller's thread, before this method returns; the new
// session's id reaches the manager that way and not through the result.
int CXMPPAdaptor::CreateSession(const CStringW& peer)
{
    ImLog()->LogDebug(LOG_CAT_IM, L"CXMPPAdaptor::CreateSession with user %ls\n", peer.GetString());
    if (!m_client || !m_loggedIn)
        return kIMResultFailed;
    XMPP::IXMPPMessageSession* session = m_client->CreateMessageSession(Utf8(peer));
    if (!session)
        return kIMResultFailed;
    NotifySessionCreated(false, session);
    return 0;
}

// The result says that the request was passed on. The end itself is reported through
// OnSessionEnded.
int CXMPPAdaptor::EndSession(const CStringW& sessionId, const CStringW& peer)
{
    ImLog()->LogDebug(LOG_CAT_IM, L"CXMPPAdaptor::EndSession id %ls with user %ls\n", sessionId.GetString(),
                      peer.GetString());
    if (!m_client || !m_loggedIn)
        return kIMResultFailed;
    m_client->EndMessageSession(Utf8(sessionId), Utf8(peer));
    return 0;
}

// Asks the client for its connection instead of reading m_loggedIn, and refuses an empty list, so
// the client is not called without anyone to add.
int CXMPPAdaptor::AddParticipants(const CStringW& sessionId, const Utils::CArray<CStringW>& ids)
{
    if (!m_client || !m_client->IsConnected() || sessionId.IsEmpty() || ids.GetCount() == 0)
        return kIMResultFailed;
    std::vector<CStringA> list;
    for (unsigned i = 0; i < ids.GetCount(); ++i)
        list.push_back(Utf8(*ids.GetAt(static_cast<int>(i))));
    return Result(m_client->AddParticipants(Utf8(sessionId), list));
}

int CXMPPAdaptor::SendMessage(const CStringW& sessionId, const CStringW& body, const CStringW& formattedBody)
{
    ImLog()->LogDebug(LOG_CAT_IM, L"CXMPPAdaptor::SendMessage called session Id %ls, message : %ls\n",
                      sessionId.GetString(), body.GetString());
    if (!m_client || !m_loggedIn || sessionId.IsEmpty())
        return kIMResultFailed;
    return Result(m_client->SendMessageToSession(Utf8(body), Utf8(formattedBody), Utf8(sessionId)));
}

// Values outside the four session states become ChatStateNone.
int CXMPPAdaptor::ToChatState(int sessionState)
{
    switch (sessionState) {
    case IMSessionStateActive:
        return Strophe::ChatStateActive;
    case IMSessionStateComposing:
        return Strophe::ChatStateComposing;
    case IMSessionStatePaused:
        return Strophe::ChatStatePaused;
    case IMSessionStateGone:
        return Strophe::ChatStateGone;
    }
    return Strophe::ChatStateNone;
}

// Searches ToChatState for the matching value, so the mapping is written down once. For
// ChatStateComposing the loop passes 1 and returns 2; for ChatStateInactive nothing matches and
// the result is 0. The loop relies on the session states being consecutive, with Active first and
// Gone last.
int CXMPPAdaptor::ToSessionState(int chatState)
{
    for (int state = IMSessionStateActive; state <= IMSessionStateGone; ++state)
        if (ToChatState(state) == chatState)
            return state;
    return 0;
}

// Every code other than the two named ones counts as a failed connection, including
// StreamErrorNone, the end without an error.
int CXMPPAdaptor::LogoutStatus(int code)
{
    if (code == Strophe::StreamErrorConflict)
        return IMLogoutConflict;
    if (code == Strophe::StreamErrorNotAuthorized)
        return IMLogoutAuthorizationFailed;
    return IMLogoutConnectionFailed;
}

int CXMPPAdaptor::SendSessionStateChange(const CStringW& sessionId, int state)
{
    ImLog()->LogDebug(LOG_CAT_IM, L"CXMPPAdaptor::SendSessionStateChange, id : %ls, state : %d\n",
                      sessionId.GetString(), state);
    if (!m_client || !m_loggedIn)
        return kIMResultFailed;
    return Result(m_client->SendChatState(ToChatState(state), Utf8(sessionId), CStringA()));
}

// Does not look at m_loggedIn: whether presence can be sent now is left to the client. The two
// answers below and ChangePassword work the same way.
int CXMPPAdaptor::PublishPresence(const SipEvents::CRichPresenceEvent& event)
{
    return Result(m_client && m_client->PublishRichPresence(event));
}

int CXMPPAdaptor::AnswerSubscriptionRequest(const CStringW& id, int accept)
{
    // Any value other than 0 accepts the request.
    return Result(m_client && m_client->AnswerSubscriptionRequest(Utf8(id), accept != 0));
}

int CXMPPAdaptor::AnswerUnsubscriptionRequest(const CStringW& id, int flag)
{
    return Result(m_client && m_client->CancelSubscription(Utf8(id), flag));
}

int CXMPPAdaptor::ChangePassword(const CStringW& oldPassword, const CStringW& newPassword)
{
    ImLog()->LogDebug(LOG_CAT_IM, L"In CXMPPAdaptor::ChangePassword ...\n");
    return Result(m_client && m_client->ChangePassword(Utf8(oldPassword), Utf8(newPassword)));
}

void CXMPPAdaptor::OnConnected()
{
    // The flags first: an observer may add contacts or sign in again from its callback.
    m_loggedIn = true;
    m_loginPending = false;
    // Read and converted once, before the observer lock is taken.
    const CStringW own = m_client ? Wide(m_client->GetJID()) : CStringW();
    ForEachObserver([&](IInstantMsgClientObserver* observer) { observer->OnLoginCompleted(true, own); });
}

// Handles the end of a connection and a sign-in that failed alike. Both flags are cleared before
// the observers are told, so a Login from within OnLogout is not mistaken for a repeated one.
void CXMPPAdaptor::OnDisconnected(int code)
{
    m_loggedIn = false;
    m_loginPending = false;
    const int status = LogoutStatus(code);
    const CStringW text = Strophe::StreamErrorToText(code);
    ForEachObserver([&](IInstantMsgClientObserver* observer) {
        ImLog()->LogError(LOG_CAT_IM, L"GetInstantMessageErrorFrom: XMPP Error Code : = %d. Error message=%ls.\n", code,
                          text.GetString());
        observer->OnLogout(status);
    });
}

void CXMPPAdaptor::OnMessageReceived(XMPP::IXMPPMessage* message)
{
    ImLog()->LogDebug(LOG_CAT_IM, L"CXMPPAdaptor::OnInstantMessageReceived\n");
    if (!message || !m_client)
        return;
    CInstantMessage record;
    record.sessionId = Wide(message->GetThread());
    record.from = Wide(message->GetFrom());
    record.to = Wide(message->GetTo());
    record.body = Wide(message->GetBody());
    record.formattedBody = Wide(message->GetHtmlBody());
    record.isOffline = message->IsDelayed();
    record.timestamp = Wide(message->GetStamp());
    // The record always gets the active state; composing and paused arrive separately through
    // OnSessionStateChanged.
    record.sessionState = IMSessionStateActive;
    // The sender is compared as a bare JID: the own messages carry a resource.
    const bool incoming = Strophe::CJID(message->GetFrom()).GetBareJID() != m_client->GetJID();
    record.incoming = incoming;
    ForEachObserver([&](IInstantMsgClientObserver* observer) { observer->OnInstantMessage(incoming, record); });
}

void CXMPPAdaptor::OnSessionStateChanged(int chatState, const CStringA& peer, const CStringA& sessionId)
{
    const int state = ToSessionState(chatState);
    // Chat states without a counterpart, such as inactive, end here and no observer hears of them.
    if (state == 0)
        return;
    const CStringW user = Wide(peer);
    const CStringW id = Wide(sessionId);
    ForEachObserver([&](IInstantMsgClientObserver* observer) { observer->OnSessionStateChanged(user, id, state); });
}

void CXMPPAdaptor::OnSessionReceived(XMPP::IXMPPMessageSession* session)
{
    NotifySessionCreated(true, session);
}

// Shared by sessions opened here and by those the other side opened; the flag decides which side
// goes into "from" and which into "to", while remoteUser is the other side in both cases.
void CXMPPAdaptor::NotifySessionCreated(bool incoming, XMPP::IXMPPMessageSession* session)
{
    if (!session)
        return;
    // ForEachObserver takes this lock a second time below, which works because it is re-entrant.
    ZH_LOCK_SCOPE(m_observerLock);
    ImLog()->LogDebug(LOG_CAT_IM, L"CXMPPAdaptor::OnSessionCreated\n");
    const CStringW remote = Wide(session->GetRemoteJID());
    const CStringW own = m_client ? Wide(m_client->GetJID()) : CStringW();
    CInstantMessageSession record;
    record.from = incoming ? remote : own;
    record.to = incoming ? own : remote;
    record.remoteUser = remote;
    record.sessionId = Wide(session->GetId());
    record.isMultiUser = session->IsMultiUser();
    for (const CStringA& participant : session->GetParticipants()) {
        CInstantMessageContactIdentity identity;
        identity.identity = Wide(participant);
        // Set to -1 for every participant: the contact list is not searched for a match.
        identity.contactId = -1;
        record.participants.Add(identity);
    }
    ImLog()->LogInfo(LOG_CAT_IM, L"Session created : RemoteUser : %ls sessionId : %ls\n", record.to.GetString(),
                     record.sessionId.GetString());
    ForEachObserver([&](IInstantMsgClientObserver* observer) { observer->OnSessionCreated(incoming, record); });
}

// Fills only the id and the addresses. The peer is entered as "from" whoever opened the session,
// and the participants stay empty.
void CXMPPAdaptor::OnSessionEnded(const CStringA& sessionId, const CStringA& peer)
{
    if (!m_client)
        return;
    CInstantMessageSession record;
    record.sessionId = Wide(sessionId);
    record.from = record.remoteUser = Wide(peer);
    record.to = Wide(m_client->GetJID());
    ForEachObserver([&](IInstantMsgClientObserver* observer) { observer->OnSessionEnded(record); });
}

void CXMPPAdaptor::OnParticipantsUpdated(const CStringA& sessionId, const std::vector<CStringA>& list)
{
    const CStringW id = Wide(sessionId);
    Utils::CArray<CStringW> participants;
    for (const CStringA& one : list)
        participants.Add(Wide(one));
    ForEachObserver([&](IInstantMsgClientObserver* observer) { observer->OnParticipantsUpdated(id, participants); });
}

void CXMPPAdaptor::OnLogEvent(const CStringA& text, int level)
{
    // The text is passed as an argument and not as the format, so percent signs in it are not
    // interpreted.
    ImLog()->Log(LOG_CAT_IM, level, L"%ls \n", Wide(text).GetString());
}

void CXMPPAdaptor::OnPresenceUpdated(const SipEvents::CRichPresenceEvent& event)
{
    ForEachObserver([&](IInstantMsgClientObserver* observer) { observer->OnPresenceUpdated(event); });
}

// The second argument is not passed on; the manager replies through AnswerSubscriptionRequest with
// the same id.
void CXMPPAdaptor::OnPresenceSubscribeRequestReceived(const CStringA& jid, int)
{
    const CStringW id = Wide(jid);
    ForEachObserver([&](IInstantMsgClientObserver* observer) { observer->OnSubscriptionRequest(id); });
}

void CXMPPAdaptor::OnPresenceUnsubscribeRequestReceived(const CStringA& jid, int)
{
    const CStringW id = Wide(jid);
    ForEachObserver([&](IInstantMsgClientObserver* observer) { observer->OnUnsubscriptionRequest(id); });
}

// The roster replaces the local list as a whole, so an entry that AddContact made and the roster
// lacks is gone afterwards.
void CXMPPAdaptor::OnRosterReceived(const std::vector<Strophe::CRosterItem>& roster)
{
    Utils::CArray<CInstantMessageContact> contacts(10, 10);
    for (const Strophe::CRosterItem& item : roster) {
        CInstantMessageContact contact;
        contact.id = Wide(item.GetJID());
        contact.name = Wide(item.GetName());
        contacts.Add(contact);
    }
    // Held over both the replacement and the callbacks, so an observer that asks for the contact
    // list meanwhile gets the one it is being told about.
    ZH_LOCK_SCOPE(m_observerLock);
    m_contacts = contacts;
    ForEachObserver([&](IInstantMsgClientObserver* observer) { observer->OnContactListReceived(contacts); });
}

} // namespace InstantMsg
