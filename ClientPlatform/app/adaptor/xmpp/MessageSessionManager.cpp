#include "adaptor/xmpp/MessageSessionManager.h"

#include "adaptor/xmpp/ImLog.h"
#include "adaptor/xmpp/MessageStanza.h"
#include "adaptor/xmpp/XMLElement.h"
#include "core/base/Random.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace Strophe {

CMessageSessionManager::CMessageSessionManager(IManagerHost* host) : m_host(host)
{
    Utils::SetRandomSeed(static_cast<uint32_t>(time(nullptr)));
    if (m_host)
        m_host->AddStanzaListener(this);
}

CMessageSessionManager::~CMessageSessionManager()
{
    if (m_host)
        m_host->RemoveStanzaListener(this);
}

void CMessageSessionManager::OnStanzaReceived(CXMLElement* element)
{
    if (element && element->GetName() == "message")
        ProcessMessage(CMessageStanza(*element));
}

Utils::CStringA CMessageSessionManager::GenerateThreadId()
{
    unsigned char uuid[16] = {};
    Utils::GetRandomBytes(uuid, sizeof uuid);
    uuid[6] = static_cast<unsigned char>((uuid[6] & 0x0F) | 0x40);
    uuid[8] = static_cast<unsigned char>((uuid[8] & 0x3F) | 0x80);
    const uint32_t first = (uint32_t(uuid[0]) << 24) | (uint32_t(uuid[1]) << 16) | (uint32_t(uuid[2]) << 8) | uuid[3];
    const unsigned second = (unsigned(uuid[4]) << 8) | uuid[5];
    const unsigned third = (unsigned(uuid[6]) << 8) | uuid[7];
    // The last eight bytes folded into one 32-bit number.
    uint32_t last = 0;
    for (int i = 8; i < 16; ++i)
        last = (last << 8 | last >> 24) ^ uuid[i];
    Utils::CStringA id;
    id.Format("%X-%X-%X-%X", first, second, third, last);
    return id;
}

CXMPPMessageSession* CMessageSessionManager::CreateMessageSession(const CJID& jid)
{
    auto session = std::make_unique<CXMPPMessageSession>(m_host, jid);
    session->SetId(GenerateThreadId());
    ZH_LOCK_SCOPE(m_lock);
    m_sessions.push_back(std::move(session));
    return m_sessions.back().get();
}

bool CMessageSessionManager::RemoveSession(const Utils::CStringA& sessionId, const Utils::CStringA& remoteJid)
{
    ZH_LOCK_SCOPE(m_lock);
    CXMPPMessageSession* session = GetSessionWithId(sessionId);
    if (!session)
        session = GetSessionFrom(remoteJid, false);
    if (!session)
        return false;
    session->SendChatState(ChatStateGone, false);
    m_sessions.erase(std::find_if(m_sessions.begin(), m_sessions.end(),
                                  [session](const std::unique_ptr<CXMPPMessageSession>& one) {
                                      return one.get() == session;
                                  }));
    return true;
}

bool CMessageSessionManager::SendMessageToSession(const Utils::CStringA& body, const Utils::CStringA& xhtmlBody,
                                                  const Utils::CStringA& sessionId)
{
    if (body.IsEmpty() || sessionId.IsEmpty())
        return false;
    ZH_LOCK_SCOPE(m_lock);
    CXMPPMessageSession* session = GetSessionWithId(sessionId);
    if (!session)
        return false;
    session->SendMessage(body, xhtmlBody);
    return true;
}

bool CMessageSessionManager::SendMessageToUser(const Utils::CStringA& body, const Utils::CStringA& xhtmlBody,
                                               const Utils::CStringA& remoteJid)
{
    if (body.IsEmpty() || remoteJid.IsEmpty())
        return false;
    ZH_LOCK_SCOPE(m_lock);
    CXMPPMessageSession* session = GetSessionFrom(remoteJid, false);
    if (!session)
        return false;
    session->SendMessage(body, xhtmlBody);
    return true;
}

bool CMessageSessionManager::SendChatState(int state, const Utils::CStringA& sessionId,
                                           const Utils::CStringA& remoteJid)
{
    ZH_LOCK_SCOPE(m_lock);
    if (CXMPPMessageSession* session = FindSession(sessionId, remoteJid))
        session->SendChatState(state, false);
    return true;
}

bool CMessageSessionManager::AddParticipants(const Utils::CStringA& sessionId, const std::vector<Utils::CStringA>& jids,
                                             std::vector<Utils::CStringA>& participants)
{
    ZH_LOCK_SCOPE(m_lock);
    CXMPPMessageSession* session = FindSession(sessionId, Utils::CStringA());
    if (!session)
        return false;
    session->SetMultiUser(true);
    for (const Utils::CStringA& jid : jids)
        session->AddParticipant(jid);
    session->SendChatState(ChatStateActive, true);
    participants = session->GetParticipants();
    return true;
}

bool CMessageSessionManager::IsMessageAcceptable(const CMessageStanza& message) const
{
    if (message.GetType() == "0" && (message.GetBody().IsEmpty() || message.GetChatState() == ChatStateNone))
        return false;
    if (message.GetRecipients().empty())
        return true;
    if (message.GetThread().IsEmpty()) {
        ImLog()->LogError(LOG_CAT_IM, "MUC Session with empty thread received from %s. Ignoring message.\n",
                          message.GetFrom().GetString());
        return false;
    }
    if (message.IsDelayed()) {
        ImLog()->LogError(LOG_CAT_IM,
                          "Offline Multicast message are not supported (Remote User = %s).  Ignoring message.\n",
                          message.GetFrom().GetString());
        return false;
    }
    return true;
}

void CMessageSessionManager::ProcessMessage(const CMessageStanza& message)
{
    if (!m_host || !IsMessageAcceptable(message))
        return;
    m_host->NotifyLogEvent(Utils::CStringA("In MessageSessionManager::ProcessMessage from = ") + message.GetFrom() +
                               "thread = " + message.GetThread() + "body = " + message.GetBody(),
                           6);
    const bool multicast = !message.GetRecipients().empty();
    ZH_LOCK_SCOPE(m_lock);
    CXMPPMessageSession* session =
        multicast ? FindSessionById(message.GetThread()) : FindSession(message.GetThread(), message.GetFrom());
    if (!session) {
        if (message.GetBody().IsEmpty() && !(multicast && message.GetChatState() == ChatStateActive))
            return;
        auto created = std::make_unique<CXMPPMessageSession>(m_host, CJID(message.GetFrom()));
        created->SetMultiUser(multicast);
        if (multicast)
            created->UpdateParticipants(message);
        created->SetId(message.GetThread().IsEmpty() ? GenerateThreadId() : message.GetThread());
        m_sessions.push_back(std::move(created));
        session = m_sessions.back().get();
        m_host->OnSessionCreated(session);
        session->HandleMessage(message);
        return;
    }
    if (multicast && (!session->IsMultiUser() || session->GetParticipants().size() != message.GetRecipients().size())) {
        session->SetMultiUser(true);
        session->UpdateParticipants(message);
        m_host->OnParticipantsChanged(session);
    }
    session->HandleMessage(message);
}

CXMPPMessageSession* CMessageSessionManager::FindSession(const Utils::CStringA& thread,
                                                         const Utils::CStringA& sender) const
{
    if (!sender.IsEmpty())
        return GetSessionFrom(sender, false);
    return FindSessionById(thread);
}

CXMPPMessageSession* CMessageSessionManager::FindSessionById(const Utils::CStringA& thread) const
{
    return thread.IsEmpty() ? nullptr : GetSessionWithId(thread);
}

CXMPPMessageSession* CMessageSessionManager::GetSessionWithId(const Utils::CStringA& id) const
{
    if (id.IsEmpty())
        return nullptr;
    ZH_LOCK_SCOPE(m_lock);
    for (const std::unique_ptr<CXMPPMessageSession>& session : m_sessions)
        if (session->GetId() == id)
            return session.get();
    return nullptr;
}

CXMPPMessageSession* CMessageSessionManager::GetSessionFrom(const Utils::CStringA& jid, bool multiUser) const
{
    if (jid.IsEmpty())
        return nullptr;
    const Utils::CStringA bare = NormalisedBareJID(jid);
    ZH_LOCK_SCOPE(m_lock);
    for (const std::unique_ptr<CXMPPMessageSession>& session : m_sessions)
        if (session->IsMultiUser() == multiUser && NormalisedBareJID(session->GetRemote().GetBareJID()) == bare)
            return session.get();
    return nullptr;
}

size_t CMessageSessionManager::GetSessionCount() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_sessions.size();
}

} // namespace Strophe
