#pragma once
// Service discovery (XEP-0030): the requests and answers
// (Strophe::CDiscoveryRequest, Strophe::CDiscoveryResponse) and
// Strophe::CServiceDiscoveryManager, which, once the roster has arrived,
// lists the items of the user's domain, asks each for its features and
// remembers the one that offers multicast addressing (XEP-0033).
//
// The manager outlives the connections (what it found is kept); the client
// registers it with each connection's IQ manager.
//
// Threads: all of it runs on the loop thread; the multicast service JID is
// read under the manager's lock from the thread that sends.
#include "adaptor/xmpp/ManagerHost.h"

#include <mutex>
#include <vector>

namespace Strophe {

constexpr const char* kDiscoInfoNamespace = "http://jabber.org/protocol/disco#info";
constexpr const char* kDiscoItemsNamespace = "http://jabber.org/protocol/disco#items";

enum etDiscoveryKind { DiscoveryKindNone = -1, DiscoveryKindInformation, DiscoveryKindItems };

// "discov" and a process-wide number, 1 first.
Utils::CStringA GenerateDiscoveryId();

struct SDiscoveryIdentity {
    Utils::CStringA category;
    Utils::CStringA type;
    Utils::CStringA name;
};

struct SDiscoveryItem {
    Utils::CStringA jid;
    Utils::CStringA name;
};

class CDiscoveryRequest {
public:
    CDiscoveryRequest(int kind, const CJID& jid) : m_kind(kind), m_jid(jid) {}
    // A get to the JID with the query of the kind.
    void BuildIq(CContext* context, CIqStanza& iq) const;

private:
    int m_kind;
    CJID m_jid;
};

class CDiscoveryResponse {
public:
    explicit CDiscoveryResponse(const CIqStanza& iq);
    int GetKind() const { return m_kind; }
    const CJID& GetJID() const { return m_jid; }
    const std::vector<Utils::CStringA>& GetFeatures() const { return m_features; }
    const std::vector<SDiscoveryIdentity>& GetIdentities() const { return m_identities; }
    const std::vector<SDiscoveryItem>& GetItems() const { return m_items; }

private:
    int m_kind = DiscoveryKindNone;
    CJID m_jid;
    std::vector<Utils::CStringA> m_features;
    std::vector<SDiscoveryIdentity> m_identities;
    std::vector<SDiscoveryItem> m_items;
};

class CServiceDiscoveryManager : public IIqHandler {
public:
    explicit CServiceDiscoveryManager(IManagerHost* host);
    ~CServiceDiscoveryManager() override;
    CServiceDiscoveryManager(const CServiceDiscoveryManager&) = delete;
    CServiceDiscoveryManager& operator=(const CServiceDiscoveryManager&) = delete;

    // Takes discovery requests of other entities (they get no answer).
    bool HandleIq(CIqStanza* iq) override;
    void Discover(const Utils::CStringA& domain);
    Utils::CStringA GetMulticastService() const;
    std::vector<Utils::CStringA> GetFeatures() const;

    static int OnDiscoveryResponse(xmpp_conn_t* connection, xmpp_stanza_t* stanza, void* userData);

private:
    void Request(int kind, const CJID& jid);

    IManagerHost* m_host;
    mutable std::mutex m_lock;
    Utils::CStringA m_multicastService;
    std::vector<Utils::CStringA> m_features;
};

} // namespace Strophe
