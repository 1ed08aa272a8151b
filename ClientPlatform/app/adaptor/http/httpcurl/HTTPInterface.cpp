#include "adaptor/http/httpcurl/HTTPInterface.h"

#include "adaptor/http/httpcurl/HTTPCache.h"
#include "adaptor/http/httpcurl/HTTPConnection.h"
#include "adaptor/http/httpcurl/HTTPSettings.h"

CHTTPInterface::CHTTPInterface() : m_connection(std::make_shared<CHTTPConnection>(m_flags))
{
    m_sUserAgent = L"Mozilla/4.0 (compatible; MSIE 6.0)";
}

CHTTPInterface::~CHTTPInterface()
{
    CloseConnection();
}

CHTTPInterface* CHTTPInterface::Create()
{
    return new CHTTPInterface();
}

void CHTTPInterface::Destroy(CHTTPInterface* client)
{
    delete client;
}

void CHTTPInterface::Cleanup()
{
    CHTTPConnection::EndLibrary();
}

int CHTTPInterface::CloseConnection()
{
    return m_connection->Close();
}

void CHTTPInterface::SetOwner(void* owner)
{
    m_pOwner = owner;
}

void CHTTPInterface::SetCloseWait(std::chrono::milliseconds wait)
{
    m_connection->SetCloseWait(wait);
}

int CHTTPInterface::RequestURL(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response,
                               bool verifyServer, bool allowEmptyTrustStore)
{
    CHTTPRequestSettings settings;
    settings.localInterface = m_sLocalInterface;
    settings.userAgent = m_sUserAgent;
    settings.connectTimeout = m_nConnectTimeout;
    settings.timeout = m_nTimeout;
    settings.authScheme = m_nAuthScheme;
    settings.authUserName = m_sAuthUserName;
    settings.authPassword = m_sAuthPassword;
    settings.authHA1Password = m_sAuthHA1Password;
    settings.useProxy = m_bUseProxy;
    settings.proxyAddress = m_sProxyAddress;
    settings.proxyAuthScheme = m_nProxyAuthScheme;
    settings.proxyUserName = m_sProxyUserName;
    settings.proxyPassword = m_sProxyPassword;
    settings.authMode = m_nAuthMode;
    settings.verifyServer = verifyServer;
    settings.allowEmptyTrustStore = allowEmptyTrustStore;
    // From here on the request uses only its own copies: the client may be
    // destroyed by another thread while the transfer runs.
    std::shared_ptr<CHTTPConnection> connection = m_connection;
    return connection->Request(url, request, response, settings);
}

int CHTTPInterface::RequestURLCached(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response,
                                     bool verifyServer, bool allowEmptyTrustStore)
{
    if (request.m_sAction.IsEmpty())
        request.m_sAction = L"GET";
    request.GetHeaderInfo().AddAcceptLanguage(GetHTTPSettings()->GetLanguageInUse());
    // A request that asks for no caching leaves the process cache alone, so
    // it does not fix the cache's place in the data folder before its time.
    if (!request.IsUseCache())
        return RequestURL(url, request, response, verifyServer, allowEmptyTrustStore);
    return CHTTPCache::GetInstance()->RequestURLCached(
        url, request, response, [&](const Utils::CStringW& target, CHTTPRequest& sent, CHTTPResponse& received) {
            return RequestURL(target, sent, received, verifyServer, allowEmptyTrustStore);
        });
}

int CHTTPInterface::RequestURLPost(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response)
{
    if (request.m_sAction.IsEmpty())
        request.m_sAction = L"POST";
    return RequestURLCached(url, request, response, true, true);
}
