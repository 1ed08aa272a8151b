/*
 * Keeps the contact list from the server's answers and pushes, and sends requests to change it.
 * RequestRoster and SendRosterSet share RosterResultHandler, which tells their answers apart by
 * the id. A roster answer replaces the list and goes to the host through GetRoster; a push reaches
 * HandleIq, which checks the sender before it reads the items. Adding or removing a contact only
 * sends a request and leaves the local list as it is.
 */
#include "adaptor/xmpp/RosterManager.h"

#include "adaptor/xmpp/ImLog.h"
#include "adaptor/xmpp/IqStanza.h"
#include "adaptor/xmpp/XMLElement.h"

#include <algorithm>

namespace Strophe {

namespace {

std::unique_ptr<CXMLElement> RosterQuery(CContext* context)
{
    auto query = std::make_unique<CXMLElement>(context, "query");
    query->SetNamespace(kRosterNamespace);
    return query;
}

} // namespace

CRosterManager::CRosterManager(IManagerHost* host) : m_host(host)
{
    if (m_host)
        m_host->AddIqHandler(this);
}

// The host holds a plain pointer to this handler from the constructor on, so it is withdrawn
// before the list is cleared.
CRosterManager::~CRosterManager()
{
    if (m_host)
        m_host->RemoveIqHandler(this);
    ClearRoster();
}

bool CRosterManager::RequestRoster()
{
    if (!m_host)
        return false;
    // RosterResultHandler looks for "roster" in the answer's id; change both together.
    CIqStanza iq(IqTypeGet, m_host->GenerateId("roster"));
    const std::unique_ptr<CXMLElement> query = RosterQuery(m_host->GetContext());
    iq.SetPayload(query.get());
    return m_host->SendIq(&iq, &CRosterManager::RosterResultHandler, this);
}

bool CRosterManager::AddRosterItem(const Utils::CStringA& jid, const Utils::CStringA& name)
{
    return SendRosterSet("name", name, jid, L"Adding of roster item is unsuccessful \n");
}

bool CRosterManager::RemoveRosterItem(const CJID& jid)
{
    return SendRosterSet("subscription", "remove", jid.GetFullJID(), L"Deleting of roster item is unsuccessful \n");
}

// Sends one item with its JID and a single further attribute: name for an added contact,
// subscription="remove" for a deleted one. True means that the request was sent, not that the
// server accepted it.
bool CRosterManager::SendRosterSet(const char* attribute, const Utils::CStringA& value, const Utils::CStringA& jid,
                                   const wchar_t* failure)
{
    if (!m_host)
        return false;
    // This prefix must not contain "roster", or the answer to a change would be taken for a whole
    // roster.
    CIqStanza iq(IqTypeSet, m_host->GenerateId("vyrn"));
    const std::unique_ptr<CXMLElement> query = RosterQuery(m_host->GetContext());
    CXMLElement item(m_host->GetContext(), "item");
    item.SetAttribute("jid", jid);
    item.SetAttribute(attribute, value);
    query->AddChild(&item);
    iq.SetPayload(query.get());
    const bool sent = m_host->SendIq(&iq, &CRosterManager::RosterResultHandler, this);
    if (!sent)
        ImLog()->LogError(LOG_CAT_IM, failure);
    return sent;
}

bool CRosterManager::FromOwnAccount(const CIqStanza& iq)
{
    const Utils::CStringA from = iq.GetFrom();
    const CJID own = m_host ? m_host->GetOwnJID() : CJID();
    return from.IsEmpty() || from == own.GetBareJID() || from == own.GetDomain();
}

bool CRosterManager::HandleIq(CIqStanza* iq)
{
    const CXMLElement* payload = iq ? iq->GetPayload() : nullptr;
    // False leaves the IQ to others; only a set with a roster query is handled here.
    if (!iq || iq->GetIqType() != IqTypeSet || !payload || payload->GetName() != "query" ||
        payload->GetNamespace() != kRosterNamespace)
        return false;
    // Must come before ParseRosterQuery, which changes the list without looking at the sender.
    if (!FromOwnAccount(*iq)) {
        ImLog()->LogError(LOG_CAT_IM, "Roster push from %s refused: not from the own account\n",
                          iq->GetFrom().GetString());
        return false;
    }
    ParseRosterQuery(*payload);
    CIqStanza result(IqTypeResult, iq->GetId());
    result.SetTo(iq->GetFrom());
    m_host->Send(&result);
    return true;
}

void CRosterManager::ParseRosterQuery(const CXMLElement& query)
{
    // Text nodes, such as white space between the items, are passed over.
    for (const std::unique_ptr<CXMLElement>& child : query.GetChildren())
        if (!child->IsTextNode() && child->GetName() == "item")
            AddRosterEntry(CJID(child->GetAttribute("jid")), child->GetAttribute("name"));
}

void CRosterManager::AddRosterEntry(const CJID& jid, const Utils::CStringA& name)
{
    m_items.emplace_back(jid, name);
}

void CRosterManager::RemoveRosterEntry(const CJID& jid)
{
    const Utils::CStringA bare = jid.GetBareJID();
    const auto found =
        std::find_if(m_items.begin(), m_items.end(), [&](const CRosterItem& item) { return item.GetJID() == bare; });
    if (found != m_items.end())
        m_items.erase(found);
}

std::vector<CRosterItem> CRosterManager::GetRoster() const
{
    std::vector<CRosterItem> roster;
    for (const CRosterItem& item : m_items) {
        // Stored items keep their resource; the copies are built from the bare JID, so even
        // GetFullJID on them has none.
        const CJID bare(item.GetJID());
        if (!bare.GetFullJID().IsEmpty())
            roster.emplace_back(bare, item.GetName());
    }
    return roster;
}

int CRosterManager::RosterResultHandler(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userData)
{
    auto* self = static_cast<CRosterManager*>(userData);
    if (!self || !stanza || !self->m_host)
        return 0;
    const CXMLElement element(stanza);
    const CIqStanza iq(element);
    if (!iq.GetId().Contains("roster"))
        return 0;
    if (const CXMLElement* payload = iq.GetPayload()) {
        // ParseRosterQuery only appends, so the old items must go first or each answer would list
        // the contacts again. An answer without a payload keeps the stored list, which is still
        // handed to the host below.
        self->ClearRoster();
        self->ParseRosterQuery(*payload);
    }
    self->m_host->OnRosterReceived(self->GetRoster());
    return 0;
}

} // namespace Strophe
