/*
 * Holds the settings of an HTTP client and gives the default answers a derived client overrides.
 * Most accessors copy a value in or out with no check and no lock, so a new value is there for
 * whatever reads the member next. GetURLText and the two credential setters call virtual
 * operations, so a derived class's RequestURL and CloseConnection run in them. The stored
 * passwords are wiped before they are replaced and again at destruction.
 */
#include "adaptor/http/httpcurl/BaseHTTPInterface.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPSettings.h"

using Utils::CStringW;

IBaseHTTPInterface::~IBaseHTTPInterface()
{
    m_sAuthPassword.SecureWipe();
    m_sAuthHA1Password.SecureWipe();
    m_sProxyPassword.SecureWipe();
}

CStringW IBaseHTTPInterface::GetURLText(const CStringW& url)
{
    // The result code is dropped: a caller sees only the body text, so a failed request and an
    // empty body look the same.
    CHTTPRequest request;
    request.m_sAction = L"GET";
    request.GetHeaderInfo().AddAcceptLanguage(GetHTTPSettings()->GetLanguageInUse());
    CHTTPResponse response;
    RequestURL(url, request, response, true, true);
    return response.m_sData;
}

void IBaseHTTPInterface::SetCancel(bool cancel)
{
    // Only raises or lowers the shared atomic flag; it does not wait for a running transfer to
    // notice.
    m_flags->cancel = cancel;
}

CStringW IBaseHTTPInterface::GetUserAgent()
{
    return m_sUserAgent;
}

void IBaseHTTPInterface::SetUserAgent(const CStringW& userAgent)
{
    m_sUserAgent = userAgent;
}

void IBaseHTTPInterface::GetAuthentication(CStringW& userName, CStringW& password, CStringW& ha1Password)
{
    // The passwords go out as stored, the server password still scrambled; wiping those copies is
    // up to the caller.
    userName = m_sAuthUserName;
    password = m_sAuthPassword;
    ha1Password = m_sAuthHA1Password;
}

void IBaseHTTPInterface::SetAuthentication(const CStringW& userName, const CStringW& password,
                                           const CStringW& ha1Password)
{
    CloseConnection();
    m_sAuthUserName = userName;
    // The old secret is wiped before the new one is copied, so the arguments must not refer to the
    // members themselves.
    m_sAuthPassword.SecureWipe();
    m_sAuthPassword = password;
    m_sAuthHA1Password.SecureWipe();
    m_sAuthHA1Password = ha1Password;
}

void IBaseHTTPInterface::SetProxyCredentials(const CStringW& userName, const CStringW& password)
{
    CloseConnection();
    m_sProxyUserName = userName;
    m_sProxyPassword.SecureWipe();
    m_sProxyPassword = password;
}

void IBaseHTTPInterface::GetProxyCredentials(CStringW& userName, CStringW& password)
{
    userName = m_sProxyUserName;
    password = m_sProxyPassword;
}

void IBaseHTTPInterface::SetProxy(bool useProxy, const CStringW& address)
{
    m_bUseProxy = useProxy;
    m_sProxyAddress = address;
}

void IBaseHTTPInterface::SetConnectTimeout(int32_t seconds)
{
    m_nConnectTimeout = seconds;
}

void IBaseHTTPInterface::SetTimeout(int32_t seconds)
{
    m_nTimeout = seconds;
}

int32_t IBaseHTTPInterface::GetAuthScheme()
{
    return m_nAuthScheme;
}

void IBaseHTTPInterface::SetAuthScheme(int32_t scheme)
{
    m_nAuthScheme = scheme;
}

int32_t IBaseHTTPInterface::GetProxyAuthScheme()
{
    return m_nProxyAuthScheme;
}

void IBaseHTTPInterface::SetProxyAuthScheme(int32_t scheme)
{
    m_nProxyAuthScheme = scheme;
}

void IBaseHTTPInterface::SetAuthMode(int32_t mode)
{
    m_nAuthMode = mode;
}

int32_t IBaseHTTPInterface::GetAuthMode()
{
    return m_nAuthMode;
}

int IBaseHTTPInterface::CloseConnection()
{
    return 0;
}

void IBaseHTTPInterface::SetLocalInterface(const CStringW& localInterface)
{
    m_sLocalInterface = localInterface;
}

void IBaseHTTPInterface::SetOwner(void*)
{
}

CStringW IBaseHTTPInterface::GetErrorText(int code)
{
    return GetHTTPErrorText(code);
}

int IBaseHTTPInterface::ReservedOperation(int, int)
{
    return 0;
}

int IBaseHTTPInterface::RequestURL(const CStringW&, CHTTPRequest&, CHTTPResponse& response, bool, bool)
{
    // Clears what an earlier request left in a reused response, so none of it passes for this
    // answer.
    response.Reset();
    return HTTP_ERROR_NOT_IMPLEMENTED;
}
