/*
 * Produces one IPv4 text from a name, by copying a dotted address or by asking CDnsUtils for an A
 * record. Both routes fill the same local buffer, and only a result that fits is left in the
 * caller's output.
 */
#include "sipua/support/UAHostNameToIPAddress.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/DnsUtils.h"

#include <arpa/inet.h>
#include <cstdio>

int UAHostNameToIPAddress(const char* name, const char*, const char*, char* output, int outputSize, int*,
                          const char* dnsServer)
{
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    // Passing null to "%s" is undefined, so a missing server is logged as an empty text.
    log->LogDebug(Utils::LOG_CAT_ZHSIP, "getFirstDNSSrvRec  dnsServer = '%s'.\n", dnsServer ? dnsServer : "");
    if (!output || outputSize <= 0)
        return 0;
    // Clearing the output before the name is checked means that later failures leave an empty text
    // there.
    output[0] = '\0';
    if (!name || !*name)
        return 0;

    in_addr dotted;
    // One row of 16 bytes holds the longest dotted address, 15 characters, and its terminator.
    char address[1][16];
    int count = 0;
    if (inet_pton(AF_INET, name, &dotted) == 1) {
        log->LogDebug(Utils::LOG_CAT_ZHSIP,
                      "UAHostNameToIPAddress: Input address '%s' is already an IP address. No hostname translation "
                      "is needed.\n",
                      name);
        snprintf(address[0], sizeof address[0], "%s", name);
    } else if (CDnsUtils::GetDNSARec(name, address, 1, &count)) {
        log->LogDebug(Utils::LOG_CAT_ZHSIP, "UAHostNameToIPAddress: Hostname '%s' has been resolved to '%s'.\n", name,
                      address[0]);
    } else {
        log->LogError(Utils::LOG_CAT_ZHSIP, "UAHostNameToIPAddress: Unable to resolve %s.\n", name);
        return 0;
    }
    if (snprintf(output, static_cast<size_t>(outputSize), "%s", address[0]) >= outputSize) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "UAHostNameToIPAddress: the address %s does not fit %d bytes.\n",
                      address[0], outputSize);
        output[0] = '\0';
        return 0;
    }
    return 1;
}
