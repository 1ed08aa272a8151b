#include "core/net/DnsUtils.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/base/TransportAddress.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <udns.h>
#include <vector>

namespace {

// Each query waits this long for an answer and is sent this many times to
// each server, so that one lost datagram does not fail a look-up; the
// resolver doubles the wait for the second try (2 s, then 4 s per server).
const int kQueryTimeoutSeconds = 2;
const int kQueryTries = 2;

// The system's resolver configuration.
const char* const kResolverConfig = "/etc/resolv.conf";

const int kSipPort = 5060;
const int kSipsPort = 5061;

// Outcome of one query.
enum class eQuery {
    Answered,   // records came back
    NoRecords,  // the name exists but holds no record of the type
    Unknown,    // the name does not exist
    NoAnswer,   // the server did not answer in time or refused
    Malformed,  // the answer could not be read
};

eQuery QueryOutcome(dns_ctx* ctx)
{
    switch (dns_status(ctx)) {
    case DNS_E_NODATA:
        return eQuery::NoRecords;
    case DNS_E_NXDOMAIN:
        return eQuery::Unknown;
    case DNS_E_PROTOCOL:
        return eQuery::Malformed;
    default:
        return eQuery::NoAnswer;
    }
}

// Why a query gave no records, for the log.
const char* OutcomeText(eQuery outcome)
{
    switch (outcome) {
    case eQuery::NoRecords:
        return "no record of the type";
    case eQuery::Unknown:
        return "unknown name";
    case eQuery::Malformed:
        return "malformed answer";
    default:
        return "no answer";
    }
}

// A host or service name as a DNS answer may carry it: labels of 1 to 63
// letters, digits, '-' or '_', 253 characters at most. Anything else in an
// answer is refused rather than looked up or handed on.
bool IsValidDomainName(const char* name)
{
    if (!name)
        return false;
    size_t length = strlen(name);
    if (length == 0 || length > 253)
        return false;
    size_t label = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = name[i];
        if (c == '.') {
            if (label == 0)
                return false;
            label = 0;
            continue;
        }
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
        if (!ok || ++label > 63)
            return false;
    }
    return true;
}

bool IsDottedIPv4(const char* text)
{
    in_addr addr;
    return text && inet_pton(AF_INET, text, &addr) == 1;
}

// The resolver library's default context holds the system's configuration;
// it is read again whenever the configuration file has changed since the
// last reading (a new network, a VPN coming up), and every resolution copies
// it under the same lock.
class CSystemConfiguration {
public:
    // A new context with the system's servers; null when the configuration
    // cannot be read.
    static dns_ctx* NewContext()
    {
        static std::mutex lock;
        static bool ready = false;
        static bool seenFile = false;
        static struct stat seen {};
        std::lock_guard<std::mutex> guard(lock);
        struct stat st {};
        bool exists = stat(kResolverConfig, &st) == 0;
        if (!ready || exists != seenFile || (exists && !SameFile(st, seen))) {
            ready = dns_init(nullptr, 0) >= 0;
            seenFile = exists;
            seen = st;
            Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_CORE,
                                                    "CDnsUtils: read the system's DNS configuration (%s).\n",
                                                    ready ? "usable" : "unusable");
        }
        return ready ? dns_new(&dns_defctx) : nullptr;
    }

private:
    static bool SameFile(const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
    }
};

// One resolver context per resolution, so concurrent look-ups share nothing.
class CResolver {
public:
    CResolver() = default;
    ~CResolver()
    {
        if (m_ctx)
            dns_free(m_ctx);
    }
    CResolver(const CResolver&) = delete;
    CResolver& operator=(const CResolver&) = delete;

    // Opens the context for a server text ("address" or "address:port"), or
    // for the system's servers when the text is empty.
    bool Open(const char* server)
    {
        bool own = server && *server;
        sockaddr_in sa {};
        if (own && !ParseServer(server, sa)) {
            Utils::CLogger::GetInstance()->LogError(
                Utils::LOG_CAT_CORE, "CDnsUtils: invalid DNS server address '%s'.\n", server);
            return false;
        }
        // A given server still takes the other settings from the system.
        m_ctx = CSystemConfiguration::NewContext();
        if (!m_ctx) {
            Utils::CLogger::GetInstance()->LogError(
                Utils::LOG_CAT_CORE, "CDnsUtils: the system's DNS configuration cannot be read.\n");
            return false;
        }
        if (own) {
            dns_add_serv(m_ctx, nullptr);
            if (dns_add_serv_s(m_ctx, reinterpret_cast<sockaddr*>(&sa)) < 0)
                return false;
        }
        dns_set_opt(m_ctx, DNS_OPT_TIMEOUT, kQueryTimeoutSeconds);
        dns_set_opt(m_ctx, DNS_OPT_NTRIES, kQueryTries);
        if (dns_open(m_ctx) < 0) {
            Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_CORE,
                                                    "CDnsUtils: cannot open the DNS socket.\n");
            return false;
        }
        return true;
    }

    // Resolves one query of a type; the result is freed with free().
    template <typename T>
    T* Query(const char* name, int type, dns_parse_fn* parse, eQuery& outcome)
    {
        void* answer = dns_resolve_p(m_ctx, name, DNS_C_IN, type, DNS_NOSRCH, parse);
        outcome = answer ? eQuery::Answered : QueryOutcome(m_ctx);
        return static_cast<T*>(answer);
    }

private:
    static bool ParseServer(const char* server, sockaddr_in& sa)
    {
        std::string text(server);
        std::string host = text;
        int port = 53;
        size_t colon = text.find(':');
        if (colon != std::string::npos) {
            host = text.substr(0, colon);
            std::string digits = text.substr(colon + 1);
            if (digits.empty() || digits.size() > 5 ||
                digits.find_first_not_of("0123456789") != std::string::npos)
                return false;
            port = atoi(digits.c_str());
            if (port < 1 || port > 65535)
                return false;
        }
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        return inet_pton(AF_INET, host.c_str(), &sa.sin_addr) == 1;
    }

    dns_ctx* m_ctx = nullptr;
};

// Collects results up to the caller's capacity, without repeating one.
class CCollector {
public:
    CCollector(CDnsResult* out, int capacity) : m_out(out), m_capacity(capacity) {}

    bool Full() const { return m_count >= m_capacity; }
    int Count() const { return m_count; }

    void Add(const in_addr& addr, int port, int transport)
    {
        if (Full())
            return;
        char text[INET_ADDRSTRLEN];
        if (!inet_ntop(AF_INET, &addr, text, sizeof text))
            return;
        for (int i = 0; i < m_count; ++i) {
            if (m_out[i].port == port && m_out[i].transport == transport &&
                strcmp(m_out[i].address, text) == 0)
                return;
        }
        CDnsResult& result = m_out[m_count++];
        result = CDnsResult();
        result.port = static_cast<uint16_t>(port);
        result.transport = transport;
        snprintf(result.address, sizeof result.address, "%s", text);
    }

private:
    CDnsResult* m_out;
    int m_capacity;
    int m_count = 0;
};

// One resolution: the resolver, the results and the first hard failure.
class CSipLookup {
public:
    CSipLookup(CResolver& resolver, CCollector& results, const char* host)
        : m_resolver(resolver), m_results(results), m_host(host) {}

    // The failure that ended the look-up, eQuery::Answered when none did.
    eQuery Failure() const { return m_failure; }

    // NAPTR records of the host that lead to SIP servers: flag "S" and one
    // of the SIP services, ordered by order, then preference. False when the
    // look-up must stop.
    bool FromNaptr(int transport)
    {
        eQuery outcome;
        dns_rr_naptr* rr = m_resolver.Query<dns_rr_naptr>(m_host, DNS_T_NAPTR, dns_parse_naptr, outcome);
        if (!Check(outcome))
            return false;
        if (!rr)
            return true;
        struct Entry {
            int order;
            int preference;
            int transport;
            std::string replacement;
        };
        std::vector<Entry> entries;
        for (int i = 0; i < rr->dnsnaptr_nrr; ++i) {
            const dns_naptr& n = rr->dnsnaptr_naptr[i];
            int code = ServiceTransport(n.service);
            if (code < 0 || !n.flags || strcasecmp(n.flags, "s") != 0)
                continue;
            if (transport != DNS_TRANSPORT_ANY && code != transport)
                continue;
            if (n.order < 0 || n.preference < 0 || !IsValidDomainName(n.replacement)) {
                Utils::CLogger::GetInstance()->LogWarning(
                    Utils::LOG_CAT_CORE, "CDnsUtils: NAPTR record of '%s' refused.\n", m_host);
                continue;
            }
            entries.push_back({n.order, n.preference, code, n.replacement});
        }
        free(rr);
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.order != b.order ? a.order < b.order : a.preference < b.preference;
        });
        for (const Entry& e : entries) {
            if (m_results.Full() || !FromSrv(e.replacement.c_str(), e.transport))
                break;
        }
        return m_failure == eQuery::Answered;
    }

    // SRV records under the SIP service names of the host, most secure
    // transport first, for the transports asked.
    bool FromServiceNames(int transport)
    {
        static const struct {
            const char* prefix;
            int transport;
        } services[] = {
            {"_sips._tcp.", DNS_TRANSPORT_TLS},
            {"_sip._tcp.", DNS_TRANSPORT_TCP},
            {"_sip._udp.", DNS_TRANSPORT_UDP},
        };
        for (const auto& s : services) {
            if (transport != DNS_TRANSPORT_ANY && s.transport != transport)
                continue;
            std::string name = std::string(s.prefix) + m_host;
            if (m_results.Full() || !FromSrv(name.c_str(), s.transport))
                break;
        }
        return m_failure == eQuery::Answered;
    }

    bool FoundSrv() const { return m_foundSrv; }
    // True when the server said that a name asked for does not exist.
    bool MetUnknownName() const { return m_unknown; }

    // A records of a name, each with the given port and transport.
    bool FromA(const char* name, int port, int transport)
    {
        eQuery outcome;
        dns_rr_a4* rr = m_resolver.Query<dns_rr_a4>(name, DNS_T_A, dns_parse_a4, outcome);
        if (!Check(outcome))
            return false;
        if (rr) {
            for (int i = 0; i < rr->dnsa4_nrr && !m_results.Full(); ++i)
                m_results.Add(rr->dnsa4_addr[i], port, transport);
            free(rr);
        }
        return true;
    }

private:
    static int ServiceTransport(const char* service)
    {
        if (!service)
            return -1;
        if (strcasecmp(service, "SIP+D2U") == 0)
            return DNS_TRANSPORT_UDP;
        if (strcasecmp(service, "SIP+D2T") == 0)
            return DNS_TRANSPORT_TCP;
        if (strcasecmp(service, "SIPS+D2T") == 0)
            return DNS_TRANSPORT_TLS;
        return -1;
    }

    // SRV records of a name: priority ascending, the heavier weight first
    // among equal priorities; each target's addresses with the record's port.
    bool FromSrv(const char* name, int transport)
    {
        eQuery outcome;
        dns_rr_srv* rr = m_resolver.Query<dns_rr_srv>(name, DNS_T_SRV, dns_parse_srv, outcome);
        if (!Check(outcome))
            return false;
        if (!rr)
            return true;
        struct Entry {
            int priority;
            int weight;
            int port;
            std::string target;
        };
        std::vector<Entry> entries;
        for (int i = 0; i < rr->dnssrv_nrr; ++i) {
            const dns_srv& s = rr->dnssrv_srv[i];
            if (s.port < 1 || s.port > 65535 || s.priority < 0 || s.weight < 0 ||
                !IsValidDomainName(s.name)) {
                Utils::CLogger::GetInstance()->LogWarning(
                    Utils::LOG_CAT_CORE, "CDnsUtils: SRV record of '%s' refused.\n", name);
                continue;
            }
            entries.push_back({s.priority, s.weight, s.port, s.name});
        }
        free(rr);
        if (!entries.empty())
            m_foundSrv = true;
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.weight > b.weight;
        });
        for (const Entry& e : entries) {
            if (m_results.Full() || !FromA(e.target.c_str(), e.port, transport))
                return false;
        }
        return true;
    }

    // Records the first failure that must stop the look-up: a server that
    // does not answer or an answer that cannot be read. A name without
    // records of one type only ends that branch.
    bool Check(eQuery outcome)
    {
        if (outcome == eQuery::NoAnswer || outcome == eQuery::Malformed) {
            m_failure = outcome;
            return false;
        }
        if (outcome == eQuery::Unknown)
            m_unknown = true;
        return true;
    }

    CResolver& m_resolver;
    CCollector& m_results;
    const char* m_host;
    eQuery m_failure = eQuery::Answered;
    bool m_foundSrv = false;
    bool m_unknown = false;
};

} // namespace

bool CDnsUtils::PerformDNSResolution(const char* hostName, const char* dnsServer, int transport,
                                     CDnsResult* results, int capacity, int* count, int defaultPort)
{
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    if (count)
        *count = 0;
    if (!hostName || !*hostName || !results || capacity <= 0 || !count) {
        log->LogError(Utils::LOG_CAT_CORE, "CDnsUtils::PerformDNSResolution: missing argument.\n");
        return false;
    }
    if (transport < DNS_TRANSPORT_UDP || transport > DNS_TRANSPORT_TLS)
        transport = DNS_TRANSPORT_ANY;
    int fallbackTransport = transport == DNS_TRANSPORT_ANY ? DNS_TRANSPORT_UDP : transport;
    if (defaultPort <= 0 || defaultPort > 65535)
        defaultPort = fallbackTransport == DNS_TRANSPORT_TLS ? kSipsPort : kSipPort;

    CCollector collector(results, std::min(capacity, MAX_RESULTS));
    if (IsDottedIPv4(hostName)) {
        in_addr addr;
        inet_pton(AF_INET, hostName, &addr);
        collector.Add(addr, defaultPort, fallbackTransport);
        *count = collector.Count();
        return true;
    }
    if (!IsValidDomainName(hostName)) {
        log->LogError(Utils::LOG_CAT_CORE,
                      "CDnsUtils::PerformDNSResolution: '%s' is not a host name.\n", hostName);
        return false;
    }
    const char* server = dnsServer && *dnsServer ? dnsServer : "the system's DNS server";
    log->LogDebug(Utils::LOG_CAT_CORE, "CDnsUtils::PerformDNSResolution(%s, %s, %d)\n", hostName,
                  server, transport);

    CResolver resolver;
    if (!resolver.Open(dnsServer))
        return false;
    CSipLookup lookup(resolver, collector, hostName);
    if (lookup.FromNaptr(transport) && collector.Count() == 0 &&
        lookup.FromServiceNames(transport) && collector.Count() == 0 && !lookup.FoundSrv())
        lookup.FromA(hostName, defaultPort, fallbackTransport);

    *count = collector.Count();
    if (*count > 0) {
        for (int i = 0; i < *count; ++i)
            log->LogDebug(Utils::LOG_CAT_CORE, "CDnsUtils: '%s' -> %s:%d (transport %d)\n", hostName,
                          results[i].address, results[i].port, results[i].transport);
        return true;
    }
    switch (lookup.Failure()) {
    case eQuery::NoAnswer:
        log->LogError(Utils::LOG_CAT_CORE,
                      "CDnsUtils::PerformDNSResolution: %s did not answer for '%s'.\n", server,
                      hostName);
        break;
    case eQuery::Malformed:
        log->LogError(Utils::LOG_CAT_CORE,
                      "CDnsUtils::PerformDNSResolution: malformed DNS answer for '%s'.\n", hostName);
        break;
    default:
        if (lookup.MetUnknownName())
            log->LogError(Utils::LOG_CAT_CORE,
                          "CDnsUtils::PerformDNSResolution: '%s' is unknown to %s.\n", hostName,
                          server);
        else
            log->LogError(Utils::LOG_CAT_CORE,
                          "CDnsUtils::PerformDNSResolution: no server found for '%s'.\n", hostName);
        break;
    }
    return false;
}

bool CDnsUtils::PerformDNSResolution(const char* dnsServer, const char* hostName, int port,
                                     Utils::CTransportAddress& address)
{
    CDnsResult result;
    int count = 0;
    if (!PerformDNSResolution(hostName, dnsServer, DNS_TRANSPORT_ANY, &result, 1, &count, port))
        return false;
    address.Set(Utils::NarrowToWide(result.address), result.port);
    address.SetTransport(result.transport);
    return true;
}

bool CDnsUtils::GetDNSARec(const char* hostName, char (*addresses)[16], int capacity, int* count)
{
    if (!hostName || !*hostName || !addresses || capacity <= 0 || !count)
        return false;
    capacity = std::min(capacity, MAX_A_RECORDS);
    if (IsDottedIPv4(hostName)) {
        snprintf(addresses[0], sizeof addresses[0], "%s", hostName);
        *count = 1;
        return true;
    }
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    int rc = getaddrinfo(hostName, nullptr, &hints, &list);
    if (rc != 0) {
        Utils::CLogger::GetInstance()->LogError(
            Utils::LOG_CAT_CORE, "CDnsUtils::GetDNSARec: '%s' does not resolve (%s).\n", hostName,
            gai_strerror(rc));
        return false;
    }
    int written = 0;
    for (addrinfo* ai = list; ai && written < capacity; ai = ai->ai_next) {
        const in_addr& addr = reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &addr, text, sizeof text))
            snprintf(addresses[written++], sizeof addresses[0], "%s", text);
    }
    freeaddrinfo(list);
    if (written == 0)
        return false;
    *count = written;
    return true;
}

bool CDnsUtils::QueryARecords(const char* hostName, const char* dnsServer, char (*addresses)[16], int capacity,
                              int* count)
{
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    if (count)
        *count = 0;
    if (!hostName || !*hostName || !addresses || capacity <= 0 || !count) {
        log->LogError(Utils::LOG_CAT_CORE, "CDnsUtils::QueryARecords: missing argument.\n");
        return false;
    }
    capacity = std::min(capacity, MAX_A_RECORDS);
    if (IsDottedIPv4(hostName)) {
        snprintf(addresses[0], sizeof addresses[0], "%s", hostName);
        *count = 1;
        return true;
    }
    if (!IsValidDomainName(hostName)) {
        log->LogError(Utils::LOG_CAT_CORE, "CDnsUtils::QueryARecords: '%s' is not a host name.\n", hostName);
        return false;
    }
    const char* server = dnsServer && *dnsServer ? dnsServer : "the system's DNS server";
    CResolver resolver;
    if (!resolver.Open(dnsServer))
        return false;
    eQuery outcome;
    dns_rr_a4* rr = resolver.Query<dns_rr_a4>(hostName, DNS_T_A, dns_parse_a4, outcome);
    if (!rr) {
        log->LogError(Utils::LOG_CAT_CORE, "CDnsUtils::QueryARecords: %s gave no address of '%s' (%s).\n", server,
                      hostName, OutcomeText(outcome));
        return false;
    }
    int written = 0;
    for (int i = 0; i < rr->dnsa4_nrr && written < capacity; ++i) {
        if (inet_ntop(AF_INET, &rr->dnsa4_addr[i], addresses[written], sizeof addresses[0]))
            ++written;
    }
    free(rr);
    *count = written;
    return written > 0;
}

dns_ctx* CDnsUtils::NewSystemContext()
{
    return CSystemConfiguration::NewContext();
}
