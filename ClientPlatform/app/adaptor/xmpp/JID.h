#pragma once
// Strophe::CJID: an XMPP address split into node, domain and resource (UTF-8).
#include "core/base/StringA.h"

namespace Strophe {

class CJID {
public:
    CJID() = default;
    CJID(const Utils::CStringA& node, const Utils::CStringA& domain, const Utils::CStringA& resource);
    explicit CJID(const Utils::CStringA& text) { Parse(text); }
    virtual ~CJID() = default;
    CJID(const CJID&) = default;
    CJID& operator=(const CJID&) = default;

    // Node before the first "@" (none without one: the whole text is then
    // the domain, "/" included); resource after the first "/" that follows it.
    void Parse(const Utils::CStringA& text);
    // node@domain, or the domain alone when there is no node.
    Utils::CStringA GetBareJID() const;
    // The bare JID and "/resource" when there is a resource.
    Utils::CStringA GetFullJID() const;

    const Utils::CStringA& GetNode() const { return m_node; }
    const Utils::CStringA& GetDomain() const { return m_domain; }
    const Utils::CStringA& GetResource() const { return m_resource; }
    void SetNode(const Utils::CStringA& node) { m_node = node; }
    void SetDomain(const Utils::CStringA& domain) { m_domain = domain; }
    void SetResource(const Utils::CStringA& resource) { m_resource = resource; }

private:
    Utils::CStringA m_node;
    Utils::CStringA m_domain;
    Utils::CStringA m_resource;
};

} // namespace Strophe
