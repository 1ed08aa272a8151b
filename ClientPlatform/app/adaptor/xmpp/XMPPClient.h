#pragma once
// XMPP::IXMPPClient, the XMPP client as the IM adaptor uses it, and
// XMPP::IXMPPClientObserver, through which the client reports back (on the
// client's loop thread, except the session end and participant updates
// that the caller's own EndMessageSession and AddParticipants cause).
// Texts are UTF-8.
#include "adaptor/xmpp/JID.h"
#include "adaptor/xmpp/RosterItem.h"
#include "core/base/StringA.h"

#include <strophe.h>
#include <vector>

namespace SipEvents {
class CRichPresenceEvent;
}

namespace Strophe {
class CContext;
class CIqStanza;
class CStanza;
class IStanzaListener;
} // namespace Strophe

namespace XMPP {

class IXMPPMessage;
class IXMPPMessageSession;

class IXMPPClientObserver {
public:
    virtual ~IXMPPClientObserver() = default;
    // Signed in; the client's own JID is the one the server bound.
    virtual void OnConnected() = 0;
    // The connection ended: a code of Strophe::etStreamError (-1 none).
    virtual void OnDisconnected(int code) = 0;
    virtual void OnError(int) {}
    // A received message with a body, in its session.
    virtual void OnMessageReceived(IXMPPMessage*) {}
    // A chat state (Strophe::etChatState) of the peer in the session (thread).
    virtual void OnSessionStateChanged(int, const Utils::CStringA&, const Utils::CStringA&) {}
    // A session a received message opened.
    virtual void OnSessionReceived(IXMPPMessageSession*) {}
    virtual void OnSessionEnded(const Utils::CStringA&, const Utils::CStringA&) {}
    virtual void OnParticipantsUpdated(const Utils::CStringA&, const std::vector<Utils::CStringA>&) {}
    // The library's trace of each text sent (credentials masked) and received.
    virtual void OnXMLSent(const Utils::CStringA& text) = 0;
    virtual void OnXMLReceived(const Utils::CStringA& text) = 0;
    // The library's other log lines, at the core logger's level.
    virtual void OnLogEvent(const Utils::CStringA& text, int level) = 0;
    // The rich presence of a contact.
    virtual void OnPresenceUpdated(const SipEvents::CRichPresenceEvent&) {}
    // A subscription request or its withdrawal: the sender's bare JID, flag 0.
    virtual void OnPresenceSubscribeRequestReceived(const Utils::CStringA&, int) {}
    virtual void OnPresenceUnsubscribeRequestReceived(const Utils::CStringA&, int) {}
    virtual void OnSubscribed(const Utils::CStringA&) {}
    virtual void OnUnsubscribed(const Utils::CStringA&) {}
    // Each roster answer: the contacts as bare JIDs.
    virtual void OnRosterReceived(const std::vector<Strophe::CRosterItem>&) {}
};

class IXMPPClient {
public:
    virtual ~IXMPPClient() = default;
    // Ends any earlier connection, then signs in as the JID, to the server
    // when one is given (else to the JID's domain's service).
    virtual bool StartXMPPLoop(const Utils::CStringA& jid, const Utils::CStringA& password,
                               const Utils::CStringA& connectServer) = 0;
    virtual void Disconnect() = 0;
    virtual bool IsConnected() = 0;
    // The bare JID while connected, else empty.
    virtual Utils::CStringA GetJID() = 0;
    virtual Strophe::CJID GetOwnJID() = 0;
    // Queues the stanza (true does not mean it went out); false when not connected.
    virtual bool Send(const Strophe::CStanza* stanza) = 0;
    // Sends the IQ; the handler gets the reply with the IQ's id.
    virtual bool SendIq(const Strophe::CIqStanza* iq, xmpp_handler handler, void* userData) = 0;
    virtual void AttachObserver(IXMPPClientObserver* observer) = 0;
    virtual void DetachObserver(IXMPPClientObserver* observer) = 0;
    virtual void AddStanzaListener(Strophe::IStanzaListener* listener) = 0;
    virtual void RemoveStanzaListener(Strophe::IStanzaListener* listener) = 0;
    // The counter's value, then advanced.
    virtual int GetNextId() = 0;
    // The prefix and the counter's next value ("roster2").
    virtual Utils::CStringA GenerateId(const Utils::CStringA& prefix) = 0;
    virtual Strophe::CContext* GetContext() = 0;

    // Chat (all refused while not connected).
    virtual bool SendMessageToSession(const Utils::CStringA& body, const Utils::CStringA& xhtmlBody,
                                      const Utils::CStringA& sessionId) = 0;
    virtual bool SendMessageToUser(const Utils::CStringA& body, const Utils::CStringA& xhtmlBody,
                                   const Utils::CStringA& remoteJid) = 0;
    // A new outgoing session; null when refused. The adaptor reads it at once.
    virtual IXMPPMessageSession* CreateMessageSession(const Utils::CStringA& jid) = 0;
    virtual void EndMessageSession(const Utils::CStringA& sessionId, const Utils::CStringA& remoteJid) = 0;
    virtual bool AddParticipants(const Utils::CStringA& sessionId, const std::vector<Utils::CStringA>& jids) = 0;
    virtual bool SendChatState(int state, const Utils::CStringA& sessionId, const Utils::CStringA& remoteJid) = 0;
    // Presence, subscriptions and the roster.
    virtual bool PublishRichPresence(const SipEvents::CRichPresenceEvent& event) = 0;
    virtual bool Subscribe(const Utils::CStringA& jid) = 0;
    virtual bool Unsubscribe(const Utils::CStringA& jid) = 0;
    virtual bool AnswerSubscriptionRequest(const Utils::CStringA& jid, bool accept) = 0;
    virtual bool CancelSubscription(const Utils::CStringA& jid, int flag) = 0;
    // Adds the roster item, then subscribes to the contact.
    virtual bool AddContact(const Utils::CStringA& jid, const Utils::CStringA& name) = 0;
    virtual bool RemoveContact(const Utils::CStringA& jid) = 0;
    // Waits for the server's answer (never on the loop thread).
    virtual bool ChangePassword(const Utils::CStringA& oldPassword, const Utils::CStringA& newPassword) = 0;
    virtual Utils::CStringA GetMulticastServiceJID() = 0;
};

} // namespace XMPP
