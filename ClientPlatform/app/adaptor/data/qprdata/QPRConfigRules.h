#pragma once
// The rules by which the profile-manager answers become configuration
// values: the emergency-number merge, the choice of the SIP proxy's
// transport, the identities, the endpoint and maintenance parameters, the
// device-data cache's age, and the per-user cache folder.
#include "adaptor/data/qpr/QPRConfigRecords.h"
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/ConfigRecords.h"

#include <cstdint>
#include <vector>

namespace QPR {

// The emergency numbers after a fresh initial configuration: the settings
// file's EmergencyNumber and MoreEmergencyNumbers (comma-separated) against
// the answer's numbers in answer order.
struct CEmergencyNumbers {
    Utils::CStringW number;
    Utils::CStringW more; // joined with ","
};
CEmergencyNumbers MergeEmergencyNumbers(const Utils::CStringW& settingsNumber, const Utils::CStringW& settingsMore,
                                        const Utils::CArray<CQPREmergencyNumber>& answer);

// A transport entry of the service: "tls" 2, "tcp" 1, "udp" 0, anything
// else 3 (auto), in any letter case.
int32_t TransportTypeFromName(const Utils::CStringW& name);

struct CProxyTransportChoice {
    int32_t transport = -1; // -1: unknown
    int32_t port = 0;       // 0: unknown
};
// The best transport of the entries (TLS over TCP over UDP, auto counted as
// TLS) and its port, preferring 5061 for TLS and 5060 otherwise at an equal
// rank. A configured controller of the same host (configuredPort > 0)
// replaces the port once one entry carries that port and the best transport
// is the configured one.
CProxyTransportChoice ChooseProxyTransport(const Utils::CArray<CQPRTransportData>& transports, int32_t configuredPort,
                                           int32_t configuredTransport);

struct CUserIdentities {
    Utils::CStringW shortForm;
    Utils::CStringW longForm;
    Utils::CStringW e164;
    Utils::CStringW instantMessaging;
    // name = type, value = address
    std::vector<std::pair<Utils::CStringW, Utils::CStringW>> others;
};
CUserIdentities SplitIdentities(const Utils::CArray<CQPRIdentity>& identities);

// What the endpoint parameters depend on besides the answer.
struct CEndpointParameterContext {
    Utils::CStringW serverVersion;
    Utils::CStringW userName;           // read as a URI for its host part
    bool ringPatternAllowed = false;    // the adaptor went through Initialize
    bool proxyServiceTypeKnown = false; // and ProxyServiceType is "BranchSM"
    bool branchProxy = false;
};
// The endpoint parameters of a getAllEndpointConfiguration answer, in the
// order they are handed over.
Utils::CArray<CStringParameter> MapEndpointParameters(const CQPRAllConfigInfo& answer,
                                                      const CEndpointParameterContext& context);
// One parameter per maintenance record; with applyFailbackRule the value of
// FAILBACK_POLICY is lower-cased, or "admin" behind a known branch proxy.
Utils::CArray<CStringParameter> MapMaintenanceParameters(const Utils::CArray<CQPRMaintenanceData>& records,
                                                         bool applyFailbackRule,
                                                         const CEndpointParameterContext& context);

// Whether the local device-data cache (fileVersion) is newer than the
// downloaded device data (currentVersion); versions are seconds as text.
bool IsConfigDataCacheNewer(const Utils::CStringW& currentVersion, const Utils::CStringW& fileVersion);

// The user's cache folder: the cache path with the user name as one more
// component. False (and a log line) when the name cannot be one component:
// empty, ".", "..", or holding "/", "\" or NUL.
bool UserCacheDirectory(const Utils::CStringW& cachePath, const Utils::CStringW& userName, Utils::CStringW& directory);

} // namespace QPR
