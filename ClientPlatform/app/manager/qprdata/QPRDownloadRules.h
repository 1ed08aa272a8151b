#pragma once
// The rules by which the profile-manager data manager sets up its adaptor
// and asks for downloads, each a function of its inputs.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "manager/qprdata/QPRDataAdaptorPort.h"

#include <cstdint>

namespace Control {

// The desktop client's own model code, and the desk-phone family code it is
// sent as.
extern const wchar_t kDesktopModelCode[];
extern const wchar_t kDesktopFamilyCode[];
// The proxy service type of a core session manager; the type of an address
// the adaptor does not list.
extern const wchar_t kProxyTypeCoreSM[];
extern const wchar_t kProxyTypeOther[];

// Whether the profile-manager server is reached over HTTPS: secure mode 1
// always, 2 only when the SIP transport is TLS (2), anything else never.
bool IsSecureProfileServer(int32_t secureMode, int32_t sipTransport);

// The model code sent: the configured one, or the configuration's model text
// when that is empty or "n/a"; a code of more than two digits becomes its
// first two digits and "x1"; the desktop client's code becomes its family
// code.
Utils::CStringW ProfileModelCode(const Utils::CStringW& configured, const Utils::CStringW& modelText);

// The text before the account's "@" (the whole account without one).
Utils::CStringW AccountUserPart(const Utils::CStringW& account);
// The credentials for the adaptor: the account is reduced to its user part
// when no SIP domain is set and its host part is the first SIP controller.
QPR::CQPRCredentials ProfileCredentials(const Utils::CStringW& account, const Utils::CStringW& password,
                                        const Utils::CStringW& ha1Password, const Utils::CStringW& sipDomain,
                                        const Utils::CStringW& firstController);

// The data types of a download request, in order: "HomeServer" (when asked
// for), "ServerCapabilities", "EndpointInfo", "DeviceData", and
// "AccessControlList" with presence enabled.
Utils::CArray<Utils::CStringW> DownloadTypes(bool includeHomeServer, bool presenceEnabled);

// The service type of the first server with the address; "Other" when none.
Utils::CStringW ProxyTypeOfFirst(const Utils::CArray<QPR::ProxyServerInfo>& servers, const Utils::CStringW& address);
// The last server with the address, or null.
const QPR::ProxyServerInfo* LastProxyWith(const Utils::CArray<QPR::ProxyServerInfo>& servers,
                                          const Utils::CStringW& address);

} // namespace Control
