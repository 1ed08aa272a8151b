#pragma once
// Look-ups of SIP servers (NAPTR, then SRV, then A records) and of plain A
// records. Queries go to a given DNS server ("address" or "address:port") or,
// for an empty server text, to the servers of the system's resolver
// configuration, read again whenever /etc/resolv.conf has changed. A query
// that gets no answer is sent once more (waiting 2 s, then 4 s, per server),
// so every look-up is bounded; answers are checked before anything of them
// is used, and results are written only within the capacity the caller
// gives.
#include <cstdint>

struct dns_ctx;

namespace Utils {
class CTransportAddress;
}

// Transport codes of a resolved SIP server.
enum eDnsTransport : int {
    DNS_TRANSPORT_ANY = -1,
    DNS_TRANSPORT_UDP = 0,
    DNS_TRANSPORT_TCP = 1,
    DNS_TRANSPORT_TLS = 2,
};

// One resolved SIP server.
struct CDnsResult {
    uint16_t port = 0;
    char address[16] = {};  // dotted IPv4 text
    int transport = DNS_TRANSPORT_UDP;
};

class CDnsUtils {
public:
    // Most results one resolution gives, whatever the caller's room.
    static constexpr int MAX_RESULTS = 16;
    // Most slots GetDNSARec fills.
    static constexpr int MAX_A_RECORDS = 16;

    // Resolves a SIP server name into up to `capacity` results, in the order
    // in which they are to be tried. `transport` restricts the look-up to one
    // transport code (DNS_TRANSPORT_ANY for all). `defaultPort` is used when
    // the name has no SRV records (0 gives 5060, or 5061 for TLS). False when
    // nothing was resolved.
    static bool PerformDNSResolution(const char* hostName, const char* dnsServer, int transport,
                                     CDnsResult* results, int capacity, int* count,
                                     int defaultPort = 0);

    // Resolves a SIP server name into its first result: its address text,
    // port and transport code are written to `address`. `port` is used when
    // the name has no SRV records.
    static bool PerformDNSResolution(const char* dnsServer, const char* hostName, int port,
                                     Utils::CTransportAddress& address);

    // A records of a host through the system resolver. A dotted IPv4 text is
    // copied as it is. Writes at most `capacity` (clamped to MAX_A_RECORDS)
    // 16-byte slots; false with nothing written when the name does not
    // resolve or an argument is missing.
    static bool GetDNSARec(const char* hostName, char (*addresses)[16], int capacity, int* count);

    // A records of a host through the given DNS server (as above; empty for
    // the system's servers) in one A query without search domains: the
    // addresses in the order of the answer, an alias in the answer followed
    // to the records of its target. A dotted IPv4 text is copied as it is.
    // Writes at most `capacity` (clamped to MAX_A_RECORDS) 16-byte slots;
    // false with nothing written when the name has no A record, the server
    // does not answer or an argument is missing.
    static bool QueryARecords(const char* hostName, const char* dnsServer, char (*addresses)[16], int capacity,
                              int* count);

    // A new, unopened resolver context with the system's configuration,
    // copied under the lock that every resolution of the process takes;
    // null when the configuration cannot be read. Free it with dns_free.
    static dns_ctx* NewSystemContext();
};
