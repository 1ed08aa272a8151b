/*
 * Splits an address at its separators and joins the parts again, leaving out the separator of an
 * empty node or resource.
 */
#include "adaptor/xmpp/JID.h"

namespace Strophe {

CJID::CJID(const Utils::CStringA& node, const Utils::CStringA& domain, const Utils::CStringA& resource)
    : m_node(node), m_domain(domain), m_resource(resource)
{
}

void CJID::Parse(const Utils::CStringA& text)
{
    // Cleared first, because the early returns below would otherwise keep parts of an earlier
    // address.
    m_node = Utils::CStringA();
    m_resource = Utils::CStringA();
    const int at = text.Find('@');
    if (at < 0) {
        m_domain = text;
        return;
    }
    m_node = text.Left(at);
    const Utils::CStringA rest = text.Mid(at + 1);
    const int slash = rest.Find('/');
    if (slash < 0) {
        m_domain = rest;
        return;
    }
    m_domain = rest.Left(slash);
    m_resource = rest.Mid(slash + 1);
}

Utils::CStringA CJID::GetBareJID() const
{
    return m_node.IsEmpty() ? m_domain : m_node + "@" + m_domain;
}

Utils::CStringA CJID::GetFullJID() const
{
    return m_resource.IsEmpty() ? GetBareJID() : GetBareJID() + "/" + m_resource;
}

} // namespace Strophe
