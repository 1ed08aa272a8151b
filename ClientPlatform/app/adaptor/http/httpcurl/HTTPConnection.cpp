#include "adaptor/http/httpcurl/HTTPConnection.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPTls.h"
#include "adaptor/http/httpcurl/HTTPTransfer.h"
#include "adaptor/http/httpcurl/HTTPUrlLog.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/LogRedaction.h"

#include <curl/curl.h>

using Utils::CLogger;
using Utils::LOG_CAT_HTTP;

namespace {

std::mutex g_libraryLock;
bool g_libraryReady = false;

} // namespace

bool CHTTPConnection::InitLibrary()
{
    std::lock_guard<std::mutex> lock(g_libraryLock);
    if (!g_libraryReady)
        g_libraryReady = curl_global_init(CURL_GLOBAL_NOTHING) == CURLE_OK;
    return g_libraryReady;
}

void CHTTPConnection::EndLibrary()
{
    std::lock_guard<std::mutex> lock(g_libraryLock);
    if (g_libraryReady)
        curl_global_cleanup();
    g_libraryReady = false;
}

// Frees a request's handle.
struct CHandleRelease {
    void operator()(CURL* handle) const
    {
        CLogger::GetInstance()->LogInfo(LOG_CAT_HTTP, "CloseConnection(): Call curl_easy_cleanup().\n");
        curl_easy_cleanup(handle);
    }
};

class CHTTPConnection::CActiveRequest {
public:
    explicit CActiveRequest(CHTTPConnection& connection) : m_connection(connection)
    {
        std::lock_guard<std::mutex> lock(m_connection.m_stateLock);
        m_wasActive = m_connection.m_active;
        m_connection.m_active = true;
        m_connection.m_activeThread = std::this_thread::get_id();
    }
    ~CActiveRequest()
    {
        {
            std::lock_guard<std::mutex> lock(m_connection.m_stateLock);
            m_connection.m_active = m_wasActive;
        }
        m_connection.m_ended.notify_all();
    }
    CActiveRequest(const CActiveRequest&) = delete;
    CActiveRequest& operator=(const CActiveRequest&) = delete;

private:
    CHTTPConnection& m_connection;
    bool m_wasActive = false;  // a request of this thread around this one
};

int CHTTPConnection::Request(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response,
                             const CHTTPRequestSettings& settings)
{
    CLogger* log = CLogger::GetInstance();
    // Cleared before the lock is taken: a close that finds the lock held
    // then always sets it after this point.
    m_flags->cancel = false;
    ZH_LOCK_SCOPE(m_requestLock);
    CActiveRequest active(*this);
    log->LogDebug(LOG_CAT_HTTP, L"RequestURL(sURL= |%ls|, request.m_sAction= |%ls|\n", MaskUrlForLog(url).GetString(),
                  request.m_sAction.GetString());
    log->LogDebug(LOG_CAT_HTTP, L"request.m_sData= |%ls|).\n", Utils::RedactXmlForLog(request.m_sData).GetString());
    response.Reset();

    if (!InitLibrary()) {
        log->LogError(LOG_CAT_HTTP, "RequestURL():Could not initialize curl library!\n");
        return HTTP_ERROR_INTERFACE;
    }
    log->LogInfo(LOG_CAT_HTTP, " RequestURL():Handle NULL - create NEW\n");
    std::unique_ptr<CURL, CHandleRelease> handle(curl_easy_init());
    if (!handle) {
        log->LogError(LOG_CAT_HTTP, "RequestURL():Could not allocate handle from curl library!\n");
        return HTTP_ERROR_INTERFACE;
    }

    CHTTPTlsOptions tls;
    tls.verifyServer = settings.verifyServer;
    tls.allowEmptyTrustStore = settings.allowEmptyTrustStore;
    tls.settings = GetHTTPSettings();
    tls.ownTrust = request.m_bOwnTrust ? &request.m_trustedCertsPEM : nullptr;
    tls.pinnedSha256 = request.m_pinnedCertSha256;
    tls.presentIdentity = request.m_bPresentIdentity;
    int result = ApplyTlsSetup(handle.get(), tls, settings.localInterface);
    if (result == 0) {
        CHTTPTransfer transfer(handle.get(), settings, *m_flags);
        result = transfer.Run(url, request, response);
    }
    response.m_peerCertificateDer = std::move(tls.presentedDer);
    response.m_nPeerVerifyError = tls.verifyError;
    return result;
}

int CHTTPConnection::Close()
{
    std::unique_lock<std::mutex> lock(m_stateLock);
    // Nothing runs, or the request is this thread's own.
    if (!m_active || m_activeThread == std::this_thread::get_id())
        return 0;
    CLogger* log = CLogger::GetInstance();
    log->LogError(LOG_CAT_HTTP, "CloseConnection(): Cancel an active CURL session.\n");
    m_flags->cancel = true;
    if (!m_ended.wait_for(lock, std::chrono::milliseconds(m_closeWaitMs.load()), [this] { return !m_active; })) {
        // The request frees what it uses itself when it ends.
        log->LogError(LOG_CAT_HTTP, "CloseConnection(): Cannot terminate an active session.\n");
        return 0;
    }
    m_flags->cancel = false;
    return 0;
}
