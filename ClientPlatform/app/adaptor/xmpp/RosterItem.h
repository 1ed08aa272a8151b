#pragma once
// Strophe::CRosterItem: one contact of the roster, its JID (a resource, when
// the server listed one, is kept), its name and its groups (never filled).
#include "adaptor/xmpp/JID.h"

#include <vector>

namespace Strophe {

class CRosterItem {
public:
    CRosterItem(const CJID& jid, const Utils::CStringA& name) : m_jid(jid), m_name(name) {}

    Utils::CStringA GetJID() const { return m_jid.GetBareJID(); }
    const CJID& GetFullJID() const { return m_jid; }
    Utils::CStringA GetName() const { return m_name; }
    std::vector<Utils::CStringA> GetGroups() const { return m_groups; }

private:
    CJID m_jid;
    std::vector<Utils::CStringA> m_groups;
    Utils::CStringA m_name;
};

} // namespace Strophe
