#pragma once
// XMPP::IXMPPClient, the XMPP client as the IM adaptor uses it, and
// XMPP::IXMPPClientObserver, through which the client reports back (always
// on the client's loop thread). Texts are UTF-8.
#include "adaptor/xmpp/JID.h"
#include "core/base/StringA.h"

#include <strophe.h>

namespace Strophe {
class CContext;
class CIqStanza;
class CStanza;
class IStanzaListener;
} // namespace Strophe

namespace XMPP {

class IXMPPClientObserver {
public:
    virtual ~IXMPPClientObserver() = default;
    // Signed in; the client's own JID is the one the server bound.
    virtual void OnConnected() = 0;
    // The connection ended: a code of Strophe::etStreamError (-1 none).
    virtual void OnDisconnected(int code) = 0;
    // The library's trace of each text sent (credentials masked) and received.
    virtual void OnXMLSent(const Utils::CStringA& text) = 0;
    virtual void OnXMLReceived(const Utils::CStringA& text) = 0;
    // The library's other log lines, at the core logger's level.
    virtual void OnLogEvent(const Utils::CStringA& text, int level) = 0;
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
};

} // namespace XMPP
