/*
 * Turns configuration values and the adaptor's proxy list into the set-up data, request types and
 * proxy service types that the data manager works with. ProfileCredentials builds on
 * AccountUserPart to shorten the account. The two proxy lookups scan the same kind of list from
 * opposite ends, so their results can differ when an address is listed twice.
 */
#include "manager/qprdata/QPRDownloadRules.h"

namespace Control {

using Utils::CStringW;

const wchar_t kDesktopModelCode[] = L"QAGT";
const wchar_t kDesktopFamilyCode[] = L"47x1";
const wchar_t kProxyTypeCoreSM[] = L"CoreSM";
const wchar_t kProxyTypeOther[] = L"Other";

namespace {

constexpr int32_t kSecureAlways = 1;
constexpr int32_t kSecureWithTls = 2;
constexpr int32_t kTransportTls = 2;

bool AllDigits(const CStringW& text)
{
    // An empty text passes the loop untouched, so the return below has to reject it.
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text.GetAt(i) < L'0' || text.GetAt(i) > L'9')
            return false;
    }
    return !text.IsEmpty();
}

} // namespace

bool IsSecureProfileServer(int32_t secureMode, int32_t sipTransport)
{
    if (secureMode == kSecureWithTls)
        return sipTransport == kTransportTls;
    return secureMode == kSecureAlways;
}

CStringW ProfileModelCode(const CStringW& configured, const CStringW& modelText)
{
    CStringW code = configured.IsEmpty() || configured == L"n/a" ? modelText : configured;
    // "1234" becomes "12x1", while "12" is too short and stays as it is. The model text goes
    // through this rule and the next one too, so an empty setting with the text "QAGT" gives
    // "47x1".
    if (AllDigits(code) && code.GetLength() > 2)
        return code.Left(2) + L"x1";
    if (code == kDesktopModelCode)
        return kDesktopFamilyCode;
    return code;
}

CStringW AccountUserPart(const CStringW& account)
{
    const int at = account.Find(L'@');
    return at < 0 ? account : account.Left(at);
}

QPR::CQPRCredentials ProfileCredentials(const CStringW& account, const CStringW& password, const CStringW& ha1Password,
                                        const CStringW& sipDomain, const CStringW& firstController)
{
    QPR::CQPRCredentials credentials;
    credentials.account = account;
    credentials.password = password;
    credentials.userPart = AccountUserPart(account);
    credentials.ha1Password = ha1Password;
    const int at = account.Find(L'@');
    if (sipDomain.IsEmpty() && at >= 0 && !firstController.IsEmpty() && account.Mid(at + 1) == firstController)
        credentials.account = credentials.userPart;
    return credentials;
}

Utils::CArray<CStringW> DownloadTypes(bool includeHomeServer, bool presenceEnabled)
{
    Utils::CArray<CStringW> types;
    if (includeHomeServer)
        types.Add(L"HomeServer");
    types.Add(L"ServerCapabilities");
    types.Add(L"EndpointInfo");
    types.Add(L"DeviceData");
    if (presenceEnabled)
        types.Add(L"AccessControlList");
    return types;
}

CStringW ProxyTypeOfFirst(const Utils::CArray<QPR::ProxyServerInfo>& servers, const CStringW& address)
{
    for (unsigned i = 0; i < servers.GetCount(); ++i) {
        const QPR::ProxyServerInfo& server = *servers.GetAt(static_cast<int>(i));
        if (server.address == address)
            return server.serviceType;
    }
    return kProxyTypeOther;
}

const QPR::ProxyServerInfo* LastProxyWith(const Utils::CArray<QPR::ProxyServerInfo>& servers, const CStringW& address)
{
    // The unsigned counter stays one above the index, so an empty list ends the loop at once
    // instead of wrapping. The returned pointer refers into the caller's list.
    for (unsigned i = servers.GetCount(); i > 0; --i) {
        const QPR::ProxyServerInfo* server = servers.GetAt(static_cast<int>(i - 1));
        if (server->address == address)
            return server;
    }
    return nullptr;
}

} // namespace Control
