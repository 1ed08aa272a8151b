#include "adaptor/xmpp/ServiceDiscovery.h"

#include "adaptor/xmpp/IqStanza.h"
#include "adaptor/xmpp/Stanza.h"
#include "adaptor/xmpp/XMLElement.h"

#include <atomic>

namespace Strophe {

Utils::CStringA GenerateDiscoveryId()
{
    static std::atomic<int> counter{0};
    return Utils::CStringA("discov") + Utils::CStringA(++counter);
}

void CDiscoveryRequest::BuildIq(CContext* context, CIqStanza& iq) const
{
    iq.SetIqType(IqTypeGet);
    iq.SetId(GenerateDiscoveryId());
    iq.SetTo(m_jid.GetFullJID());
    if (!context)
        return;
    CXMLElement query(context, "query");
    query.SetNamespace(m_kind == DiscoveryKindInformation ? kDiscoInfoNamespace
                       : m_kind == DiscoveryKindItems     ? kDiscoItemsNamespace
                                                          : "");
    iq.SetPayload(&query);
}

CDiscoveryResponse::CDiscoveryResponse(const CIqStanza& iq) : m_jid(iq.GetFrom())
{
    const CXMLElement* payload = iq.GetPayload();
    if (!payload)
        return;
    const Utils::CStringA ns = payload->GetNamespace();
    m_kind = ns == kDiscoInfoNamespace ? DiscoveryKindInformation
             : ns == kDiscoItemsNamespace ? DiscoveryKindItems
                                          : DiscoveryKindNone;
    for (const std::unique_ptr<CXMLElement>& child : payload->GetChildren()) {
        if (child->IsTextNode())
            continue;
        const Utils::CStringA name = child->GetName();
        if (m_kind == DiscoveryKindInformation && name == "identity") {
            m_identities.push_back(
                {child->GetAttribute("category"), child->GetAttribute("type"), child->GetAttribute("name")});
        } else if (m_kind == DiscoveryKindInformation && name == "feature") {
            if (!child->GetAttribute("var").IsEmpty())
                m_features.push_back(child->GetAttribute("var"));
        } else if (m_kind == DiscoveryKindItems && name == "item") {
            m_items.push_back({child->GetAttribute("jid"), child->GetAttribute("name")});
        }
    }
}

CServiceDiscoveryManager::CServiceDiscoveryManager(IManagerHost* host) : m_host(host) {}

CServiceDiscoveryManager::~CServiceDiscoveryManager() = default;

bool CServiceDiscoveryManager::HandleIq(CIqStanza* iq)
{
    const CXMLElement* payload = iq ? iq->GetPayload() : nullptr;
    if (!payload)
        return false;
    const Utils::CStringA ns = payload->GetNamespace();
    return ns == kDiscoInfoNamespace || ns == kDiscoItemsNamespace;
}

void CServiceDiscoveryManager::Discover(const Utils::CStringA& domain)
{
    if (!domain.IsEmpty())
        Request(DiscoveryKindItems, CJID(Utils::CStringA(), domain, Utils::CStringA()));
}

void CServiceDiscoveryManager::Request(int kind, const CJID& jid)
{
    if (!m_host)
        return;
    CIqStanza iq(IqTypeGet, Utils::CStringA());
    CDiscoveryRequest(kind, jid).BuildIq(m_host->GetContext(), iq);
    m_host->SendIq(&iq, &CServiceDiscoveryManager::OnDiscoveryResponse, this);
}

Utils::CStringA CServiceDiscoveryManager::GetMulticastService() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_multicastService;
}

std::vector<Utils::CStringA> CServiceDiscoveryManager::GetFeatures() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_features;
}

int CServiceDiscoveryManager::OnDiscoveryResponse(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userData)
{
    auto* self = static_cast<CServiceDiscoveryManager*>(userData);
    if (!self || !stanza)
        return 0;
    const CIqStanza iq{CXMLElement(stanza)};
    const CDiscoveryResponse response(iq);
    if (response.GetKind() == DiscoveryKindItems) {
        for (const SDiscoveryItem& item : response.GetItems())
            self->Request(DiscoveryKindInformation, CJID(item.jid));
    } else if (response.GetKind() == DiscoveryKindInformation) {
        std::lock_guard<std::mutex> lock(self->m_lock);
        for (const Utils::CStringA& feature : response.GetFeatures()) {
            self->m_features.push_back(feature);
            if (feature == kAddressNamespace)
                self->m_multicastService = iq.GetFrom();
        }
    }
    return 0;
}

} // namespace Strophe
