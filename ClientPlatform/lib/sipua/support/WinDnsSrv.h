#pragma once
// One DNS query of the user agent's own name resolution: the address
// records of a name asked of a given DNS server, without the SRV or NAPTR
// steps of a SIP server look-up. Texts are 8-bit.
#include <string>
#include <vector>

class WinDnsSrv {
public:
    // The record type of an IPv4 address query, the one type asked for.
    static constexpr int DNS_TYPE_A = 1;

    // What a query found: the number of answer records of the asked type and
    // their dotted address texts, in the order of the answer.
    struct QueryResult {
        int count = 0;
        std::vector<std::string> addresses;
    };

    // Asks the DNS servers (dotted text, "address:port" also taken; the
    // system's servers when no list is given) in turn for the records of the
    // type of a name, until one answers with records; the name's user part
    // (HostPart) is dropped. Count 0 when nothing was found, for a missing
    // name or a type other than DNS_TYPE_A.
    static QueryResult ResolveDNS_win2k(const char* name, const char* const* dnsServers, int serverCount,
                                        int recordType);

    // A name without its user part: what follows its last '@', or the whole
    // name.
    static const char* HostPart(const char* name);
};
