/*
 * Picks the IQ elements out of what the connection receives, wraps each in a CIqStanza and hands
 * it to HandleIq. There the first handler that returns true ends the walk, and without one an
 * error reply goes out through the host.
 */
#include "adaptor/xmpp/IqManager.h"

#include "adaptor/xmpp/IqStanza.h"
#include "adaptor/xmpp/ListenerList.h"
#include "adaptor/xmpp/XMLElement.h"

namespace Strophe {

CIqManager::CIqManager(IManagerHost* host) : m_host(host) {}

CIqManager::~CIqManager() = default;

void CIqManager::OnStanzaReceived(CXMLElement* element)
{
    if (!m_host || !element || !m_host->IsConnected() || element->GetName() != "iq")
        return;
    CIqStanza iq(*element);
    HandleIq(&iq);
}

void CIqManager::AddIqHandler(IIqHandler* handler)
{
    AppendListener(m_handlers, handler);
}

void CIqManager::RemoveIqHandler(IIqHandler* handler)
{
    if (handler)
        RemoveFirstListener(m_handlers, handler);
}

void CIqManager::HandleIq(CIqStanza* iq)
{
    // Answering an error with an error could go back and forth between two peers without end.
    if (!iq || iq->GetIqType() == IqTypeResult || iq->GetIqType() == IqTypeError)
        return;
    for (IIqHandler* handler : std::vector<IIqHandler*>(m_handlers))
        if (handler->HandleIq(iq))
            return;
    if (!m_host)
        return;
    // The reply carries the request's id, by which the sender matches it to its request.
    CIqStanza reply(IqTypeError, iq->GetId());
    // Addressed back to the sender, so a request from another entity is answered there.
    reply.SetTo(iq->GetFrom());
    reply.SetPayload(iq->GetPayload());
    CErrorElement error;
    error.SetErrorType(ErrorTypeCancel);
    error.SetCondition(ErrorConditionServiceUnavailable);
    error.SetErrorText("Feature not implemented");
    reply.SetError(error);
    m_host->Send(&reply);
}

} // namespace Strophe
