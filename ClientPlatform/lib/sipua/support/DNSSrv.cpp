#include "sipua/support/DNSSrv.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/DnsUtils.h"
#include "sipua/support/WinDnsSrv.h"

#include <cstdio>

namespace {

// Writes the address into the caller's output; false (output empty) when it
// does not fit.
bool WriteAddress(const char* address, char* output, int outputSize)
{
    if (snprintf(output, static_cast<size_t>(outputSize), "%s", address) < outputSize)
        return true;
    Utils::CLogger::GetInstance()->LogError(
        Utils::LOG_CAT_ZHSIP, "<DNSSrv> the address %s does not fit an output of %d bytes\n", address, outputSize);
    output[0] = '\0';
    return false;
}

// The address query through one server: its first address into the output.
bool QueryServer(const char* name, const char* dnsServer, char* output, int outputSize, const char* caller)
{
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    const WinDnsSrv::QueryResult result = WinDnsSrv::ResolveDNS_win2k(name, &dnsServer, 1, WinDnsSrv::DNS_TYPE_A);
    if (result.addresses.empty()) {
        log->LogWarning(Utils::LOG_CAT_ZHSIP, "<DNSSrv::convertToDotNotation> Trying with DNS_TYPE_A Failed ...  \n");
        return false;
    }
    log->LogDebug(Utils::LOG_CAT_ZHSIP, "<%s> Trying with DNS_TYPE_A succeeded \n", caller);
    log->LogDebug(Utils::LOG_CAT_ZHSIP, "<%s> Total No Records : %d \n", caller, result.count);
    const char* first = result.addresses.front().c_str();
    log->LogDebug(Utils::LOG_CAT_ZHSIP, "<DNSSrv::convertToDotNotation> : host Name : %s \n", first);
    if (!WriteAddress(first, output, outputSize))
        return false;
    log->LogDebug(Utils::LOG_CAT_ZHSIP, "<DNSSrv::convertToDotNotation> : dotAddr(using SRV) : %s\n", output);
    return true;
}

bool HasServer(const char* dnsServer)
{
    return dnsServer && *dnsServer;
}

} // namespace

int DNSSrv::convertToDotNotation(const char* name, char* output, int outputSize, const char* dnsServer)
{
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    log->LogDebug(Utils::LOG_CAT_ZHSIP, "convertToDotNotation  dnsServer = |%s|\n", dnsServer ? dnsServer : "");
    log->LogDebug(Utils::LOG_CAT_ZHSIP, "<DNSSrv::convertToDotNotation> : ipAddr : %s\n", name ? name : "");
    if (!output || outputSize <= 0)
        return 0;
    output[0] = '\0';
    if (!name || !*name)
        return 0;
    const char* host = WinDnsSrv::HostPart(name);

    log->LogDebug(Utils::LOG_CAT_ZHSIP, "<DNSSrv::convertToDotNotation> calls gethostbyname \n");
    char address[1][16];
    int count = 0;
    if (CDnsUtils::GetDNSARec(host, address, 1, &count)) {
        log->LogDebug(Utils::LOG_CAT_ZHSIP, "<DNSSrv::convertToDotNotation> gethostbyname succeeded \n");
        log->LogDebug(Utils::LOG_CAT_ZHSIP, "<DNSSrv::convertToDotNotation> Dot Addr : %s \n", address[0]);
        return WriteAddress(address[0], output, outputSize) ? 1 : 0;
    }
    if (!HasServer(dnsServer))
        return 0;
    log->LogDebug(Utils::LOG_CAT_ZHSIP,
                  "<DNSSrv::convertToDotNotation> gethostbyname Failed. Trying with DNS_TYPE_A  \n");
    return QueryServer(host, dnsServer, output, outputSize, "DNSSrv::convertToDotNotation") ? 1 : 0;
}

int DNSSrv::convertToDotNotation_Using_Win2k(const char* name, char* output, int outputSize, const char* dnsServer)
{
    if (!output || outputSize <= 0)
        return 0;
    output[0] = '\0';
    if (!name || !*name || !HasServer(dnsServer))
        return 0;
    Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_ZHSIP, "<DNSSrv::convertToDotNotation_Using_Win2k> \n");
    return QueryServer(name, dnsServer, output, outputSize, "DNSSrv::convertToDotNotation_Using_Win2k") ? 1 : 0;
}
