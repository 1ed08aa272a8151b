#pragma once
// Strophe::CXMPPMessageSession: one chat (one-to-one, or multi-user through
// the server's multicast service, XEP-0033). Its id is the conversation's
// thread id; it tracks the chat states (XEP-0085) sent and received and
// whether the peer uses chat states and XHTML-IM, and reports received
// messages and states to the host's message handler.
//
// Participants are bare JIDs compared as addresses (case and an "xmpp:"
// scheme ignored), never as substrings of one another.
//
// Threads: the session manager serialises all use of a session under its
// session lock.
#include "adaptor/xmpp/ManagerHost.h"
#include "adaptor/xmpp/XMPPMessageSession.h"

#include <vector>

namespace Strophe {

class CMessageStanza;

// The bare JID of the text, lower-cased and without an "xmpp:" scheme.
Utils::CStringA NormalisedBareJID(const Utils::CStringA& jid);

class CXMPPMessageSession : public XMPP::IXMPPMessageSession {
public:
    CXMPPMessageSession(IManagerHost* host, const CJID& remote);
    virtual ~CXMPPMessageSession() = default;

    Utils::CStringA GetRemoteJID() const override { return m_remote.GetFullJID(); }
    const CJID& GetRemote() const { return m_remote; }
    Utils::CStringA GetId() const override { return m_id; }
    void SetId(const Utils::CStringA& id) { m_id = id; }
    bool IsMultiUser() const override { return m_multiUser; }
    const std::vector<Utils::CStringA>& GetParticipants() const override { return m_participants; }
    void SetMultiUser(bool multiUser) { m_multiUser = multiUser; }
    int GetOwnChatState() const { return m_ownChatState; }

    void AddParticipant(const Utils::CStringA& jid);
    void HandleMessage(const CMessageStanza& message);
    void HandleChatState(const CMessageStanza& message);
    void SendMessage(const Utils::CStringA& body, const Utils::CStringA& xhtmlBody);
    void SendChatState(int state, bool force);
    // Rebuilds the participants from a multicast message's addresses and sender.
    void UpdateParticipants(const CMessageStanza& message);

private:
    // A chat stanza from the user into the session (to the multicast
    // service, one address per participant, when multi-user).
    void Address(CMessageStanza& stanza) const;
    void BecomeOneToOneWhenAlone();

    Utils::CStringA m_id;
    CJID m_remote;
    IManagerHost* m_host;
    int m_ownChatState = ChatStateActive;
    int m_remoteChatState = ChatStateActive;
    bool m_chatStatesEnabled = true;
    bool m_xhtmlEnabled = true;
    bool m_multiUser = false;
    std::vector<Utils::CStringA> m_participants;
};

} // namespace Strophe
