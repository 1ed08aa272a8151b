// The settings-script adaptor's downloads: the base URL of a file server,
// one file fetched over HTTP(S), and the URL in use.
#include "manager/config/ScriptDataAdaptor.h"

#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ScriptList.h"

namespace Config {
namespace {

using Utils::Log;

constexpr int32_t kTextConnectTimeoutSeconds = 60;
constexpr int32_t kRawConnectTimeoutSeconds = 180;
constexpr int32_t kTransferTimeoutSeconds = 900;

// Guards g_urlInUse, which is one value for the whole process and not one per adaptor. GetUrlInUse
// builds its returned copy before the lock is released, so callers never hold a reference into the
// shared text.
std::mutex g_urlInUseMutex;
Utils::CStringW g_urlInUse;

} // namespace

Utils::CStringW CScriptDataAdaptor::GetUrlInUse()
{
    std::lock_guard<std::mutex> lock(g_urlInUseMutex);
    return g_urlInUse;
}

void CScriptDataAdaptor::SetUrlInUse(const Utils::CStringW& url)
{
    std::lock_guard<std::mutex> lock(g_urlInUseMutex);
    // The first URL stays until ResetUrlInUse empties it; a later download from another server or
    // directory does not replace it.
    if (!g_urlInUse.IsEmpty())
        return;
    g_urlInUse = url;
    Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"Found URL \"%ls\"\n", url.GetString());
}

void CScriptDataAdaptor::ResetUrlInUse()
{
    std::lock_guard<std::mutex> lock(g_urlInUseMutex);
    g_urlInUse.Empty();
}

void CScriptDataAdaptor::SplitList(const Utils::CStringW& text, Utils::CArray<Utils::CStringW>& list,
                                   bool removeDuplicates)
{
    SplitScriptList(text, list, removeDuplicates);
}

bool CScriptDataAdaptor::MakeUrl(Utils::CStringW& url, const Utils::CStringW& server, bool secure)
{
    if (server.IsEmpty() || server == L"0.0.0.0") {
        Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, "Server address zero.\n");
        return false;
    }
    const Utils::CStringW scheme = secure ? L"https://" : L"http://";
    Utils::CStringW port;
    const int32_t portParameter = secure ? Param::PortForTlsDownload : Param::PortForHttpDownload;
    if (m_manager.GetParameter(portParameter, port, false) != CONFIG_SUCCESS) {
        Log()->LogError(Utils::LOG_CAT_SCRIPTDATA,
                        secure ? "CScriptDataAdaptor::MakeUrl. Could not get eCONFIG_PORT_FOR_TLS_DOWNLOAD from config\n"
                               : "CScriptDataAdaptor::MakeUrl. Could not get eCONFIG_PORT_FOR_HTTP_DOWNLOAD from config\n");
        // A port that cannot be read is not fatal: the empty text counts as the usual port below,
        // so the URL is built without one.
        port.Empty();
    }
    const bool usualPort = port.IsEmpty() || port == L"0" || port == (secure ? L"443" : L"80");
    const int slash = server.Find(L'/');
    const Utils::CStringW host = slash > 0 ? server.Left(slash) : server;
    if (usualPort || host.Find(L':') >= 0) {
        url = scheme + server + L"/";
    } else {
        url = scheme + host + L":" + port;
        if (slash > 0)
            url += server.Mid(slash);
        url += L"/";
    }
    return true;
}

bool CScriptDataAdaptor::FetchURL(const Utils::CStringW& server, bool secure, const Utils::CStringW& directory,
                                  const Utils::CStringW& name, Utils::CStringW& text, eFetchMode mode, bool cache,
                                  const Utils::CStringW& cacheFile, int32_t maxBytes)
{
    Utils::CStringW base;
    if (!MakeUrl(base, server, secure))
        return false;
    const Utils::CStringW url = base + directory + name;
    // The pointer is loaded once, so the null test and the call below use the same observer even
    // if the member is changed meanwhile.
    if (IUpgradeObserver* observer = m_upgradeObserver.load()) {
        CUpgradeStatusInfo status;
        status.kind = CUpgradeStatusInfo::KIND_FILE_DOWNLOAD;
        status.state = L"filename";
        status.file = url;
        observer->OnUpgradeStatus(status);
    }
    Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"Beginning file download from %ls\n", url.GetString());

    const bool raw = mode == FETCH_RAW;
    CHTTPInterface* http = CHTTPInterface::Create();
    http->SetConnectTimeout(raw ? kRawConnectTimeoutSeconds : kTextConnectTimeoutSeconds);
    http->SetTimeout(kTransferTimeoutSeconds);
    {
        std::lock_guard<std::mutex> lock(m_transferMutex);
        m_transfer = http;
    }
    // This test has to follow the assignment of m_transfer: a stop requested earlier is seen here,
    // and one requested later finds the transfer already published.
    if (m_reader.IsStopRequested()) {
        std::lock_guard<std::mutex> lock(m_transferMutex);
        m_transfer = nullptr;
        CHTTPInterface::Destroy(http);
        return false;
    }
    // The cache serves text files only; a raw download ignores the caller's cache flag and goes
    // through RequestURL.
    CHTTPRequest request(raw, cache && !raw);
    request.m_sCacheFilePath = cacheFile;
    CHTTPResponse response;
    response.m_nMaxDownloadSize = maxBytes;
    // The server is checked against the trusted certificates, or the
    // system's CA certificates while none are loaded.
    if (request.IsUseCache())
        m_lastResult = http->RequestURLCached(url, request, response, true, true);
    else
        m_lastResult = http->RequestURL(url, request, response, true, true);
    {
        // The shared pointer is cleared under the lock before the object is destroyed, so a thread
        // that holds m_transferMutex never finds a destroyed transfer in it.
        std::lock_guard<std::mutex> lock(m_transferMutex);
        m_transfer = nullptr;
    }
    CHTTPInterface::Destroy(http);
    m_lastStatus = response.GetStatusCode();
    if (response.m_bBeyondMaxDownloadSize)
        Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, L"File %ls refused: larger than %d bytes\n", url.GetString(),
                        maxBytes);

    bool ok = false;
    if (raw) {
        // A null data pointer is replaced by an empty literal, so assign is not handed null for a
        // response without a body.
        m_rawBody.assign(response.m_rawBody.GetData() ? response.m_rawBody.GetData() : "",
                         static_cast<size_t>(response.m_rawBody.GetLength()));
        ok = m_lastResult == 0 && !m_rawBody.empty() && (m_lastStatus == 200 || m_lastStatus == 503);
        if (!ok)
            Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, L"Code = %d Result = %d. Unable to download file: \n\n%ls\n\n",
                            m_lastStatus, m_lastResult, url.GetString());
    } else {
        text = response.m_sData;
        // Text also accepts 304, which a raw download does not. The status alone is not enough: a
        // 200 or 304 with empty text still counts as a failure.
        ok = m_lastResult == 0 && !text.IsEmpty() &&
             (m_lastStatus == 200 || m_lastStatus == 304 || m_lastStatus == 503);
        if (!ok)
            Log()->LogError(Utils::LOG_CAT_SCRIPTDATA,
                            L"CScriptDataAdaptor::FetchURL failed: Code = %d Result = %d. Unable to download script file: %ls\n",
                            m_lastStatus, m_lastResult, url.GetString());
    }
    if (!ok)
        return false;
    // A 503 that carries a body returns true as well, so the caller has to look at m_lastStatus to
    // tell it from a finished download. It returns before SetUrlInUse, so a busy server is not
    // recorded as the URL in use.
    if (m_lastStatus == 503) {
        Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, "Retry\n");
        return true;
    }
    if (!raw)
        SetUrlInUse(base + directory);
    Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, "file downloaded successfully\n");
    return true;
}

} // namespace Config
