#include "adaptor/xmpp/Stanza.h"

#include "adaptor/xmpp/XMLElement.h"

#include <algorithm>

namespace Strophe {

void CMulticastRecipient::SetDelivered(const Utils::CStringA& text)
{
    Utils::CStringA lower = text;
    lower.MakeLower();
    m_delivered = lower == "true";
}

CStanza::CStanza(const Utils::CStringA& name, const Utils::CStringA& to, const Utils::CStringA& from,
                 const Utils::CStringA& id, const Utils::CStringA& type, const Utils::CStringA& language,
                 bool multicast)
    : m_name(name), m_to(to), m_from(from), m_id(id), m_type(type), m_language(language), m_multicast(multicast)
{
}

CStanza::CStanza(const CXMLElement& received)
    : m_name(received.GetName()), m_to(received.GetAttribute("to")), m_from(received.GetAttribute("from")),
      m_id(received.GetId()), m_type(received.GetType()), m_language(received.GetAttribute("xml:lang"))
{
    std::unique_ptr<CXMLElement> addresses = received.GetChild("addresses");
    if (!addresses || addresses->GetNamespace() != kAddressNamespace)
        return;
    m_multicast = true;
    for (const std::unique_ptr<CXMLElement>& child : addresses->GetChildren()) {
        if (child->GetName() != "address")
            continue;
        CMulticastRecipient recipient(AddressTypeTo, child->GetAttribute("jid"));
        recipient.SetType(child->GetAttribute("type"));
        recipient.SetNode(child->GetAttribute("node"));
        recipient.SetDelivered(child->GetAttribute("delivered"));
        recipient.SetDesc(child->GetAttribute("desc"));
        m_delivered = m_delivered || recipient.IsDelivered();
        m_recipients.push_back(recipient);
    }
}

CStanza::CStanza(const CStanza& other)
    : m_name(other.m_name), m_to(other.m_to), m_from(other.m_from), m_id(other.m_id), m_type(other.m_type),
      m_language(other.m_language), m_multicast(other.m_multicast), m_delivered(other.m_delivered)
{
}

CStanza& CStanza::operator=(const CStanza& other)
{
    m_name = other.m_name;
    m_to = other.m_to;
    m_from = other.m_from;
    m_id = other.m_id;
    m_type = other.m_type;
    m_language = other.m_language;
    m_multicast = other.m_multicast;
    m_delivered = other.m_delivered;
    return *this;
}

CStanza::~CStanza() = default;

void CStanza::RemoveRecipient(const CMulticastRecipient& recipient)
{
    auto found = std::find_if(m_recipients.begin(), m_recipients.end(),
                              [&](const CMulticastRecipient& own) { return own.GetJid() == recipient.GetJid(); });
    if (found != m_recipients.end())
        m_recipients.erase(found);
}

bool CStanza::HasRecipient(const Utils::CStringA& jid) const
{
    return std::any_of(m_recipients.begin(), m_recipients.end(),
                       [&](const CMulticastRecipient& own) { return own.GetJid() == jid; });
}

std::unique_ptr<CXMLElement> CStanza::CreateXMLElement(const CContext* context) const
{
    if (!context)
        return nullptr;
    auto element = std::make_unique<CXMLElement>(context, m_name);
    const std::pair<const char*, const Utils::CStringA*> attributes[] = {
        {"to", &m_to}, {"from", &m_from}, {"id", &m_id}, {"type", &m_type}, {"xml:lang", &m_language}};
    for (const auto& attribute : attributes)
        if (!attribute.second->IsEmpty())
            element->SetAttribute(attribute.first, *attribute.second);
    if (!m_multicast || m_recipients.empty())
        return element;
    CXMLElement addresses(context, "addresses");
    addresses.SetNamespace(kAddressNamespace);
    for (const CMulticastRecipient& recipient : m_recipients) {
        if (recipient.GetJid().IsEmpty())
            continue;
        CXMLElement address(context, "address");
        address.SetAttribute("jid", recipient.GetJid());
        address.SetAttribute("type", AddressTypeToText(recipient.GetType()));
        addresses.AddChild(&address);
    }
    element->AddChild(&addresses);
    return element;
}

} // namespace Strophe
