#include "sipua/support/WinDnsSrv.h"

#include "core/base/Logger.h"
#include "core/net/DnsUtils.h"

#include <cstring>

namespace {

// The name without a user part: what follows the last '@'.
const char* HostPart(const char* name)
{
    const char* at = strrchr(name, '@');
    return at ? at + 1 : name;
}

} // namespace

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
    // Without servers the system's servers are asked, once.
    const char* const systemServers[] = {""};
    if (!dnsServers || serverCount < 1) {
        dnsServers = systemServers;
        serverCount = 1;
    }
    char addresses[CDnsUtils::MAX_A_RECORDS][16];
    int found = 0;
    for (int i = 0; i < serverCount && found == 0; ++i) {
        const char* server = dnsServers[i] ? dnsServers[i] : "";
        if (*server)
            log->LogDebug(Utils::LOG_CAT_ZHSIP, "<WindDnsSrv::ResolveDNS_win2k> : DnsServer Addr : %s \n", server);
        if (!CDnsUtils::QueryARecords(host, server, addresses, CDnsUtils::MAX_A_RECORDS, &found))
            found = 0;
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
