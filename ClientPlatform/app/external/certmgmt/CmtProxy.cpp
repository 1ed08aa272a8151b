#include "external/certmgmt/CmtProxy.h"

#include <mutex>

namespace {

std::mutex g_lock;
std::string g_proxy;
std::string g_domains;

// The URL's host, with its port; false when there is none to read.
bool HostOf(const std::string& url, std::string& host)
{
    size_t at = url.find(':');
    if (at == std::string::npos)
        return false;
    ++at;
    for (int slashes = 0; slashes < 2 && at < url.size() && url[at] == '/'; ++slashes)
        ++at;
    const size_t end = url.find('/', at);
    host = url.substr(at, end == std::string::npos ? std::string::npos : end - at);
    return host.size() <= 255;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return tail.size() <= text.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

int cmt_SetHTTPProxy(const char* proxy)
{
    if (!proxy || !*proxy)
        return -1;
    std::lock_guard<std::mutex> lock(g_lock);
    g_proxy = proxy;
    return 0;
}

std::string cmt_GetHTTPProxy()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_proxy;
}

int cmt_SetHTTPExceptionDomains(const char* domains)
{
    if (!domains || !*domains)
        return -1;
    std::lock_guard<std::mutex> lock(g_lock);
    g_domains = domains;
    return 0;
}

std::string cmt_GetHTTPExceptionDomains()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_domains;
}

void cmt_clear_http_proxy()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_proxy.clear();
    g_domains.clear();
}

std::string cmt_proxy_for_url(const char* url)
{
    std::string proxy = cmt_GetHTTPProxy();
    const std::string domains = cmt_GetHTTPExceptionDomains();
    std::string host;
    if (!url || proxy.empty() || !HostOf(url, host) || domains.empty())
        return proxy;
    size_t start = 0;
    while (start <= domains.size()) {
        size_t end = domains.find(',', start);
        if (end == std::string::npos)
            end = domains.size();
        const std::string domain = domains.substr(start, end - start);
        if (!domain.empty() && EndsWith(host, domain))
            return std::string();
        start = end + 1;
    }
    return proxy;
}
