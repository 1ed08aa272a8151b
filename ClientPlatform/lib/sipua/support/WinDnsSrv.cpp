/*
 * Looks up a host's IPv4 addresses by asking one DNS server after another and copying the first
 * answer that holds records. Refused arguments and failed look-ups return the initial result, so a
 * count of 0 covers both and only the log tells them apart.
 */
#include "sipua/support/WinDnsSrv.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/DnsUtils.h"

#include <cstring>

// The result points into the given name and is valid only as long as that name is.
const char* WinDnsSrv::HostPart(const char* name)
{
    const char* at = strrchr(name, '@');
    return at ? at + 1 : name;
}

WinDnsSrv::QueryResult WinDnsSrv::ResolveDNS_win2k(const char* name, const char* const* dnsServers, int serverCount,
                                                   int recordType)
{
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    QueryResult result;
    if (!name) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "<WinDnsSrv::ResolveDNS_win2k> no name to resolve\n");
        return result;
    }
    if (recordType != DNS_TYPE_A) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "<WinDnsSrv::ResolveDNS_win2k> record type %d is not supported\n",
                      recordType);
        return result;
    }
    const char* host = HostPart(name);
    char addresses[CDnsUtils::MAX_A_RECORDS][16];
    int found = 0;
    auto ask = [&](const char* server) {
        // A failed query resets the count, which lets the loop below go on to the next server.
        if (!CDnsUtils::QueryARecords(host, server, addresses, CDnsUtils::MAX_A_RECORDS, &found))
            found = 0;
    };
    if (!dnsServers || serverCount < 1)
        ask("");
    // Stops at the first server that gave records. A list with only empty entries sends no query
    // and ends with count 0.
    for (int i = 0; dnsServers && i < serverCount && found == 0; ++i) {
        // An empty entry of a list names no server.
        if (!dnsServers[i] || !*dnsServers[i])
            continue;
        log->LogDebug(Utils::LOG_CAT_ZHSIP, "<WindDnsSrv::ResolveDNS_win2k> : DnsServer Addr : %s \n", dnsServers[i]);
        ask(dnsServers[i]);
    }
    log->LogDebug(Utils::LOG_CAT_ZHSIP, "<WinDnsSrv::ResolveDNS_win2k> DNS_QUERY_STATUS : %d\n", found > 0 ? 0 : -1);
    if (found == 0)
        return result;
    result.count = found;
    log->LogDebug(Utils::LOG_CAT_ZHSIP, "<WinDnsSrv::ResolveDNS_win2k> Rec Type : %d, and total Rec found %d \n",
                  recordType, found);
    for (int i = 0; i < found; ++i) {
        log->LogDebug(Utils::LOG_CAT_ZHSIP, "<WinDnsSrv::ResolveDNS_win2k> : recType : A \n");
        result.addresses.emplace_back(addresses[i]);
    }
    return result;
}
