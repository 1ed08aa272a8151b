/*
 * Sends the user's presence and subscription stanzas through the host and passes received presence
 * on. Each send builds a CPresenceStanza, fills it and gives it to the host, whose result is
 * returned; without a host it returns false. In the other direction OnStanzaReceived picks out
 * presence stanzas and ProcessPresence sorts them by type, to the host for requests and to the
 * listeners for presence.
 */
#include "adaptor/xmpp/PresenceManager.h"

#include "adaptor/xmpp/ListenerList.h"
#include "adaptor/xmpp/PresenceStanza.h"
#include "adaptor/xmpp/XMLElement.h"

namespace Strophe {

CXMPPPresenceManager::CXMPPPresenceManager(IManagerHost* host) : m_host(host)
{
    if (m_host)
        m_host->AddStanzaListener(this);
}

// The host was given a plain pointer to this object, so it must be taken back before the object
// goes.
CXMPPPresenceManager::~CXMPPPresenceManager()
{
    if (m_host)
        m_host->RemoveStanzaListener(this);
}

void CXMPPPresenceManager::OnStanzaReceived(CXMLElement* element)
{
    if (element && element->GetName() == "presence")
        ProcessPresence(CPresenceStanza(*element));
}

void CXMPPPresenceManager::AddPresenceListener(IPresenceListener* listener)
{
    AppendListener(m_listeners, listener);
}

void CXMPPPresenceManager::RemovePresenceListener(IPresenceListener* listener)
{
    if (listener)
        RemoveFirstListener(m_listeners, listener);
}

bool CXMPPPresenceManager::SendPresence(int show, const Utils::CStringA& status, int presenceType, int priority)
{
    if (!m_host)
        return false;
    CPresenceStanza presence;
    // CreateXMLElement writes show, status and priority only for an available presence, so with
    // another presenceType these values stay out of the stanza.
    presence.SetShow(show);
    presence.SetStatus(status);
    presence.SetPresenceType(presenceType);
    presence.SetPriority(priority);
    return m_host->Send(&presence);
}

bool CXMPPPresenceManager::PublishRichPresence(const SipEvents::CRichPresenceEvent& event)
{
    if (!m_host)
        return false;
    CPresenceStanza presence;
    // The flag and the event are both needed: CreateXMLElement writes the PIDF body only when the
    // flag is set.
    presence.SetHasRichPresence(true);
    presence.SetRichPresence(event);
    // Tuples are applied in order, so of several IM tuples the last one decides show and status.
    // The unavailable type stays once set, whatever the order. An open IM tuple with a closed
    // phone tuple of retention 1 thus goes out as unavailable, without show, status or priority
    // but still with the PIDF body.
    for (int i = 0; i < event.GetTupleCount(); ++i) {
        const SipEvents::CPresenceTuple tuple = event.GetTuple(i);
        if (tuple.classText == L"Enterprise IM") {
            presence.SetShow(tuple.basicStatus == 1 ? ShowChat : ShowXa);
            presence.SetPriority(MaxPresencePriority);
            presence.SetStatus(ToUtf8(tuple.note));
        } else if ((tuple.classText == L"Phone" || tuple.classText == L"phone") && tuple.retention == 1 &&
                   tuple.basicStatus != 1) {
            presence.SetPresenceType(PresenceTypeUnavailable);
        }
    }
    return m_host->Send(&presence);
}

bool CXMPPPresenceManager::Subscribe(const CJID& jid)
{
    if (!m_host)
        return false;
    CPresenceStanza presence;
    presence.SetTo(jid.GetFullJID());
    presence.SetPresenceType(PresenceTypeSubscribe);
    presence.SetPriority(MaxPresencePriority);
    return m_host->Send(&presence);
}

bool CXMPPPresenceManager::Unsubscribe(const CJID& jid)
{
    return m_host && SendTyped(jid.GetFullJID(), Utils::CStringA(), PresenceTypeUnsubscribe);
}

bool CXMPPPresenceManager::AnswerSubscriptionRequest(const CJID& jid, bool accept)
{
    return m_host && SendTyped(jid.GetBareJID(), m_host->GetOwnJID().GetBareJID(),
                               accept ? PresenceTypeSubscribed : PresenceTypeUnsubscribed);
}

bool CXMPPPresenceManager::CancelSubscription(const CJID& jid, int)
{
    return m_host && SendTyped(jid.GetBareJID(), m_host->GetOwnJID().GetBareJID(), PresenceTypeUnsubscribed);
}

// Uses m_host unchecked; callers test it first, and their && keeps this call from running without
// a host.
bool CXMPPPresenceManager::SendTyped(const Utils::CStringA& to, const Utils::CStringA& from, int presenceType)
{
    CPresenceStanza presence;
    presence.SetTo(to);
    presence.SetFrom(from);
    presence.SetPresenceType(presenceType);
    return m_host->Send(&presence);
}

void CXMPPPresenceManager::ProcessPresence(const CPresenceStanza& presence)
{
    const CJID sender(presence.GetFrom());
    switch (presence.GetPresenceType()) {
    case PresenceTypeSubscribe:
        if (m_host)
            m_host->OnSubscribeRequest(sender);
        return;
    case PresenceTypeUnsubscribe:
        if (m_host)
            m_host->OnUnsubscribeRequest(sender);
        return;
    case PresenceTypeAvailable:
    case PresenceTypeVisible:
    case PresenceTypeInvisible:
        // The loop runs over a copy, so a listener may add or remove listeners from its callback
        // without breaking the iteration. One removed meanwhile is still called if its turn comes
        // later in the copy.
        for (IPresenceListener* listener : std::vector<IPresenceListener*>(m_listeners)) {
            // A listener gets one callback per stanza: with a PIDF body the rich event takes the
            // place of the plain values.
            if (presence.HasRichPresence())
                listener->OnRichPresence(presence.GetRichPresence());
            else
                listener->OnPresence(sender, presence.GetShow(), presence.GetStatus(), presence.GetPriority());
        }
        return;
    default:
        return;
    }
}

} // namespace Strophe
