#include "adaptor/xmpp/MessageSession.h"

#include "adaptor/xmpp/MessageStanza.h"

#include <algorithm>

namespace Strophe {

Utils::CStringA NormalisedBareJID(const Utils::CStringA& jid)
{
    Utils::CStringA text = jid;
    Utils::CStringA lower = text;
    if (lower.MakeLower().StartsWith("xmpp:"))
        text = text.Mid(5);
    Utils::CStringA bare = CJID(text).GetBareJID();
    return bare.MakeLower();
}

CXMPPMessageSession::CXMPPMessageSession(IManagerHost* host, const CJID& remote) : m_remote(remote), m_host(host) {}

void CXMPPMessageSession::AddParticipant(const Utils::CStringA& jid)
{
    if (jid.IsEmpty())
        return;
    const Utils::CStringA bare = CJID(jid).GetBareJID();
    const Utils::CStringA key = NormalisedBareJID(bare);
    const bool listed = std::any_of(m_participants.begin(), m_participants.end(),
                                    [&](const Utils::CStringA& one) { return NormalisedBareJID(one) == key; });
    if (!listed)
        m_participants.push_back(bare);
    if (m_participants.size() > 1)
        SetMultiUser(true);
}

void CXMPPMessageSession::HandleMessage(const CMessageStanza& message)
{
    if (message.GetBody().IsEmpty()) {
        HandleChatState(message);
        return;
    }
    const int state = message.GetChatState();
    CMessageStanza copy(message);
    if (copy.GetThread().IsEmpty())
        copy.SetThread(m_id);
    else
        m_id = copy.GetThread();
    m_chatStatesEnabled = state != ChatStateNone;
    m_xhtmlEnabled = !copy.GetHtmlBody().IsEmpty();
    if (!m_host)
        return;
    m_host->OnMessageReceived(&copy);
    if (m_chatStatesEnabled) {
        copy.SetChatState(ChatStateActive);
        m_remoteChatState = ChatStateActive;
        m_host->OnChatStateReceived(&copy);
    }
}

void CXMPPMessageSession::HandleChatState(const CMessageStanza& message)
{
    const int state = message.GetChatState();
    if (state == ChatStateNone)
        return;
    m_chatStatesEnabled = true;
    CMessageStanza copy(message);
    if (copy.GetThread().IsEmpty())
        copy.SetThread(m_id);
    m_remoteChatState = state;
    if (m_host)
        m_host->OnChatStateReceived(&copy);
    if (m_multiUser && state == ChatStateGone) {
        if (!message.GetFrom().IsEmpty()) {
            const Utils::CStringA gone = NormalisedBareJID(message.GetFrom());
            m_participants.erase(std::remove_if(m_participants.begin(), m_participants.end(),
                                                [&](const Utils::CStringA& one) {
                                                    return NormalisedBareJID(one) == gone;
                                                }),
                                 m_participants.end());
        }
        BecomeOneToOneWhenAlone();
        if (m_host)
            m_host->OnParticipantsChanged(this);
    }
}

void CXMPPMessageSession::UpdateParticipants(const CMessageStanza& message)
{
    m_participants.clear();
    const Utils::CStringA own = m_host ? NormalisedBareJID(m_host->GetOwnJID().GetBareJID()) : Utils::CStringA();
    for (const CMulticastRecipient& address : message.GetRecipients())
        if (NormalisedBareJID(address.GetJid()) != own)
            AddParticipant(address.GetJid());
    AddParticipant(message.GetFrom());
    BecomeOneToOneWhenAlone();
}

void CXMPPMessageSession::BecomeOneToOneWhenAlone()
{
    if (m_participants.size() != 1)
        return;
    SetMultiUser(false);
    m_remote = CJID(m_participants.front());
}

void CXMPPMessageSession::Address(CMessageStanza& stanza) const
{
    stanza.SetType("chat");
    stanza.SetFrom(m_host->GetOwnJID().GetFullJID());
    stanza.SetTo(m_remote.GetFullJID());
    stanza.SetThread(m_id);
    if (!m_multiUser)
        return;
    stanza.SetMulticast(true);
    stanza.SetTo(m_host->GetMulticastServiceJID());
    for (const Utils::CStringA& participant : m_participants)
        stanza.AddRecipient(CMulticastRecipient(AddressTypeTo, participant));
}

void CXMPPMessageSession::SendMessage(const Utils::CStringA& body, const Utils::CStringA& xhtmlBody)
{
    if (!m_host)
        return;
    CMessageStanza stanza(body);
    Address(stanza);
    if (m_chatStatesEnabled) {
        stanza.SetChatStatesEnabled(true);
        stanza.SetChatState(ChatStateActive);
    }
    if (m_xhtmlEnabled) {
        stanza.SetHtmlEnabled(true);
        stanza.SetHtmlBody(xhtmlBody);
    }
    m_host->Send(&stanza);
    SendChatState(ChatStateActive, false);
}

void CXMPPMessageSession::SendChatState(int state, bool force)
{
    if (!m_host || !m_chatStatesEnabled || state == ChatStateNone || (state == m_ownChatState && !force))
        return;
    CMessageStanza stanza;
    Address(stanza);
    stanza.SetChatState(state);
    stanza.SetChatStatesEnabled(true);
    m_host->Send(&stanza);
    m_ownChatState = state;
}

} // namespace Strophe
