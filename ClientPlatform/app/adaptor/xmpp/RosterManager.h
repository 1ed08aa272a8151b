#pragma once
// Strophe::CRosterManager: the user's roster ("jabber:iq:roster"). It asks
// for the roster after the sign-in and hands each answer, which replaces
// the list, to the host (resources dropped, items without a JID left out);
// it adds and removes single contacts with requests whose ids ("vyrn...")
// are never taken for a roster answer.
//
// A roster push from the own account or its server is read and answered
// with an empty result; one from anyone else is not taken, so the IQ
// manager refuses it and nothing changes.
//
// Threads: the item list is touched on the loop thread alone.
#include "adaptor/xmpp/ManagerHost.h"

#include <vector>

namespace Strophe {

class CXMLElement;

constexpr const char* kRosterNamespace = "jabber:iq:roster";

class CRosterManager : public IIqHandler {
public:
    explicit CRosterManager(IManagerHost* host);
    ~CRosterManager() override;
    CRosterManager(const CRosterManager&) = delete;
    CRosterManager& operator=(const CRosterManager&) = delete;

    bool HandleIq(CIqStanza* iq) override;
    bool RequestRoster();
    bool AddRosterItem(const Utils::CStringA& jid, const Utils::CStringA& name);
    bool RemoveRosterItem(const CJID& jid);
    void ParseRosterQuery(const CXMLElement& query);
    void AddRosterEntry(const CJID& jid, const Utils::CStringA& name);
    void RemoveRosterEntry(const CJID& jid);
    void ClearRoster() { m_items.clear(); }
    // The items with a JID, as bare JIDs.
    std::vector<CRosterItem> GetRoster() const;
    const std::vector<CRosterItem>& GetStoredItems() const { return m_items; }

    static int RosterResultHandler(xmpp_conn_t* connection, xmpp_stanza_t* stanza, void* userData);

private:
    bool SendRosterSet(const char* attribute, const Utils::CStringA& value, const Utils::CStringA& jid,
                       const wchar_t* failure);
    bool FromOwnAccount(const CIqStanza& iq);

    IManagerHost* m_host;
    std::vector<CRosterItem> m_items;
};

} // namespace Strophe
