#include "endpoint/resource/HttpResourceAdaptor.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPUrlLog.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"

namespace Control {

namespace {

constexpr int32_t kStatusOk = 200;
constexpr int kSignalingManagerNone = -2;
const wchar_t kCleanTimerName[] = L"Cache Clean Timer";

using Utils::Log;

} // namespace

CHttpBaseResourceAdaptor::CHttpBaseResourceAdaptor(const Utils::CStringW& scheme)
    : IResourceAdaptor(scheme), m_pHttp(CHTTPInterface::Create(), CHTTPInterface::Destroy)
{
}

CHttpBaseResourceAdaptor::~CHttpBaseResourceAdaptor()
{
    Terminate();
}

bool CHttpBaseResourceAdaptor::Initialize()
{
    if (m_nCacheLifetime == 0 || m_nCleanSetting == 0)
        return false;
    m_cleanTimer.InitCallback([this] { CleanCache(); }, GetDefaultListener()->GetListenerId(), m_nCleanTimerMs,
                              kCleanTimerName, kSignalingManagerNone);
    return m_cleanTimer.Start();
}

bool CHttpBaseResourceAdaptor::Terminate()
{
    ZH_LOCK_SCOPE(m_lock);
    m_cache.clear();
    return true;
}

CResource* CHttpBaseResourceAdaptor::GetResource(Utils::CStringW url, bool refresh)
{
    return Request(url, L"GET", Utils::CStringW(), refresh);
}

int CHttpBaseResourceAdaptor::FindCached(const Utils::CStringW& url)
{
    ZH_LOCK_SCOPE(m_lock);
    for (size_t i = 0; i < m_cache.size(); ++i) {
        if (m_cache[i]->path == url)
            return static_cast<int>(i);
    }
    return -1;
}

CResource* CHttpBaseResourceAdaptor::Request(Utils::CStringW url, const Utils::CStringW& method,
                                             const Utils::CStringW& text, bool refresh)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!url.StartsWith(m_sScheme))
        return nullptr;
    const bool get = method == L"GET";
    if (!get && method != L"POST") {
        Log()->LogError(Utils::LOG_CAT_HTTP, L"CHttpBaseResourceAdaptor::Request: method '%s' refused",
                        method.GetString());
        return nullptr;
    }
    if (get && !text.IsEmpty())
        url += L"?" + text;
    const int cached = FindCached(url);
    if (cached >= 0) {
        const CHttpResource& resource = *m_cache[static_cast<size_t>(cached)];
        if (get && !refresh && Utils::CDateTime::CurrentTime() <= resource.expiryTime)
            return m_cache[static_cast<size_t>(cached)].get();
        m_cache.erase(m_cache.begin() + cached);
    }
    return Download(url, method, text, refresh);
}

CResource* CHttpBaseResourceAdaptor::Download(const Utils::CStringW& url, const Utils::CStringW& method,
                                              const Utils::CStringW& text, bool refresh)
{
    // The body comes back as bytes; the HTTP client's own file cache is not
    // used.
    CHTTPRequest request(true, false);
    CHTTPResponse response;
    request.m_sAction = method;
    if (method == L"POST")
        request.m_sData = text;
    response.m_nMaxDownloadSize = m_nMaxDownloadSize;
    if (m_nRequestTimeout > 0)
        m_pHttp->SetTimeout(m_nRequestTimeout);
    m_pHttp->SetConnectTimeout(kConnectTimeoutSeconds);
    const int result = m_pHttp->RequestURLCached(url, request, response, true, true);
    const int32_t status = response.GetStatusCode();
    const int32_t length = response.m_rawBody.GetLength();
    if (result != HTTP_ERROR_NONE || status != kStatusOk || length < 1 || length > m_nMaxDownloadSize) {
        Log()->LogInfo(Utils::LOG_CAT_HTTP, L"CHttpBaseResourceAdaptor: %s not kept: %s, status %d, %d bytes",
                       MaskUrlForLog(url).GetString(), GetHTTPErrorText(result).GetString(), status, length);
        return nullptr;
    }
    Utils::CDateTime expires = Utils::CDateTime::CurrentTime();
    if (!refresh)
        expires = expires + Utils::CTimeSpan(static_cast<int64_t>(m_nCacheLifetime) * 60);
    m_cache.push_back(std::make_unique<CHttpResource>(url, response.m_rawBody.GetData(), length, expires));
    return m_cache.back().get();
}

// NOLINTNEXTLINE(bugprone-virtual-near-miss): not ClearCache, which leaves downloads alone
void CHttpBaseResourceAdaptor::CleanCache()
{
    ZH_LOCK_SCOPE(m_lock);
    const Utils::CDateTime now = Utils::CDateTime::CurrentTime();
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if ((*it)->expiryTime < now)
            it = m_cache.erase(it);
        else
            ++it;
    }
}

} // namespace Control
