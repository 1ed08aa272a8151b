// CSIPServer: host names of the line sets turned into dotted IPv4 addresses
// before anything is sent to them.
#include "sipua/transport/SIPServer.h"

#include "sipua/support/DNSSrv.h"
#include "sipua/support/UAHostNameToIPAddress.h"
#include "sipua/support/UriText.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <mutex>
#include <vector>

namespace ZHSIP {

namespace {
constexpr int32_t kMaxHostLength = 256;
constexpr int kResolveResultSize = 2048;
} // namespace

bool CSIPServer::ResolveDNSName(CStr& host, int32_t& port)
{
    Utils::CLogger* log = Utils::Log();
    if (host.IsEmpty()) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::ResolveDNSName: Unable to resolve DNS address '%s'.\n",
                      "No hostname");
        return false;
    }
    if (host.GetLength() >= kMaxHostLength)
        return false;
    if (IsIPv4Address(host.GetText()))
        return true;

    CStr dnsServer;
    {
        std::lock_guard<std::mutex> guard(m_dnsServerLock);
        dnsServer = m_dnsServer;
    }
    std::vector<char> result(kResolveResultSize, '\0');
    int resolvedPort = 0;
    UAHostNameToIPAddress(host.GetText(), "sip", "", result.data(), kResolveResultSize, &resolvedPort,
                          dnsServer.GetText());
    // What the system resolver does not know is asked of the DNS server.
    if (!IsIPv4Address(result.data()) &&
        DNSSrv::convertToDotNotation(host.GetText(), result.data(), kResolveResultSize, dnsServer.GetText()) != 1) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::ResolveDNSName: Unable to resolve DNS address '%s'.\n",
                      host.GetText());
        return false;
    }
    host.Assign(result.data());
    if (port == kDefaultSipPort && resolvedPort > 0 && resolvedPort != kDefaultSipPort)
        port = resolvedPort;
    return true;
}

} // namespace ZHSIP
