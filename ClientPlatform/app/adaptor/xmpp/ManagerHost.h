#pragma once
// What the protocol managers (roster, presence, IQ, message sessions,
// registration, discovery) need of the client that owns them: sending,
// stanza ids, the own JID, and the reports they hand back to it. The client
// implements it; tests give the managers a host of their own.
#include "adaptor/xmpp/JID.h"
#include "adaptor/xmpp/RosterItem.h"
#include "core/base/StringA.h"

#include <strophe.h>
#include <vector>

namespace SipEvents {
class CRichPresenceEvent;
}

namespace XMPP {
class IXMPPMessageSession;
}

namespace Strophe {

class CContext;
class CIqStanza;
class CMessageStanza;
class CStanza;
class IStanzaListener;

// Reports of the message sessions: a received message with a body, and a
// chat state (also the "active" that follows a received message).
class IMessageHandler {
public:
    virtual void OnMessageReceived(CMessageStanza* message) = 0;
    virtual void OnChatStateReceived(CMessageStanza* message) = 0;

protected:
    ~IMessageHandler() = default;
};

// Subscription requests of other users (the sender's JID as received).
class IPresenceHandler {
public:
    virtual void OnSubscribeRequest(const CJID& jid) = 0;
    virtual void OnUnsubscribeRequest(const CJID& jid) = 0;

protected:
    ~IPresenceHandler() = default;
};

// Presence of other users: plain, or with a rich-presence body.
class IPresenceListener {
public:
    virtual void OnPresence(const CJID& jid, int show, const Utils::CStringA& status, int priority) = 0;
    virtual void OnRichPresence(const SipEvents::CRichPresenceEvent& event) = 0;

protected:
    ~IPresenceListener() = default;
};

// A handler of received IQ requests (get and set): true when it took the IQ.
class IIqHandler {
public:
    virtual ~IIqHandler() = default;
    virtual bool HandleIq(CIqStanza* iq) = 0;
};

class IManagerHost : public IMessageHandler, public IPresenceHandler {
public:
    virtual bool IsConnected() = 0;
    virtual CJID GetOwnJID() = 0;
    virtual bool Send(const CStanza* stanza) = 0;
    virtual bool SendIq(const CIqStanza* iq, xmpp_handler handler, void* userData) = 0;
    virtual Utils::CStringA GenerateId(const Utils::CStringA& prefix) = 0;
    virtual CContext* GetContext() = 0;
    virtual Utils::CStringA GetMulticastServiceJID() = 0;
    virtual void AddStanzaListener(IStanzaListener* listener) = 0;
    virtual void RemoveStanzaListener(IStanzaListener* listener) = 0;
    virtual void AddIqHandler(IIqHandler* handler) = 0;
    virtual void RemoveIqHandler(IIqHandler* handler) = 0;

    // The roster answer (the client tells its observers, then sends the
    // initial presence and starts the service discovery).
    virtual void OnRosterReceived(const std::vector<CRosterItem>& roster) = 0;
    // A session a received message opened; a session whose participants changed.
    virtual void OnSessionCreated(XMPP::IXMPPMessageSession* session) = 0;
    virtual void OnParticipantsChanged(XMPP::IXMPPMessageSession* session) = 0;
    virtual void NotifyLogEvent(const Utils::CStringA& text, int level) = 0;

protected:
    ~IManagerHost() = default;
};

} // namespace Strophe
