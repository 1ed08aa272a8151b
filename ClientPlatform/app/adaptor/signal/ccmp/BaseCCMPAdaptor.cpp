// The credentials and HTTP side of a CCMP adaptor.
#include "adaptor/signal/ccmp/BaseCCMPAdaptor.h"

#include "adaptor/http/httpcurl/HTTPInterface.h"

namespace CCMP {

CBaseCCMPAdaptor::~CBaseCCMPAdaptor()
{
    CBaseCCMPAdaptor::Terminate();
}

bool CBaseCCMPAdaptor::Initialize(CHTTPInterface* http, const Utils::CStringW& serviceUrl,
                                  const Utils::CStringW& server, uint32_t port)
{
    // Ports are 1-65535; the port is part of the Host header and the URL.
    if (http == nullptr || serviceUrl.IsEmpty() || server.IsEmpty() || port == 0 || port > 65535)
        return false;
    Terminate();
    m_http = http;
    m_ownsHttp = false;
    m_serviceUrl = serviceUrl;
    m_server = server;
    m_port = port;
    return true;
}

bool CBaseCCMPAdaptor::Terminate()
{
    if (m_ownsHttp) {
        CHTTPInterface::Destroy(m_http);
        m_http = nullptr;
        m_ownsHttp = false;
    }
    return true;
}

bool CBaseCCMPAdaptor::SetUserInfo(const Utils::CStringW& userName, const Utils::CStringW& password)
{
    if (userName.IsEmpty() || password.IsEmpty())
        return false;
    m_userName = userName;
    m_password = password;
    return true;
}

} // namespace CCMP
