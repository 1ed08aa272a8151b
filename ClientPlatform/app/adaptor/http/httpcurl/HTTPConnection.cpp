#include "adaptor/http/httpcurl/HTTPConnection.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPTls.h"
#include "adaptor/http/httpcurl/HTTPTransfer.h"
#include "core/base/Logger.h"
#include "core/data/LogRedaction.h"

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

CHTTPConnection::~CHTTPConnection()
{
    FreeHandle();
}

void CHTTPConnection::FreeHandle()
{
    if (!m_handle)
        return;
    CLogger::GetInstance()->LogInfo(LOG_CAT_HTTP, "CloseConnection(): Call curl_easy_cleanup().\n");
    curl_easy_cleanup(m_handle);
    m_handle = nullptr;
}

int CHTTPConnection::Request(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response,
                             const CHTTPRequestSettings& settings)
{
    CLogger* log = CLogger::GetInstance();
    // Cleared before the lock is taken: a close that finds the lock held
    // then always sets it after this point.
    m_flags->cancel = false;
    std::lock_guard<std::recursive_timed_mutex> lock(m_requestLock);
    log->LogDebug(LOG_CAT_HTTP, L"RequestURL(sURL= |%ls|, request.m_sAction= |%ls|\n", url.GetString(),
                  request.m_sAction.GetString());
    log->LogDebug(LOG_CAT_HTTP, L"request.m_sData= |%ls|).\n", Utils::RedactXmlForLog(request.m_sData).GetString());
    response.Reset();

    if (!InitLibrary()) {
        log->LogError(LOG_CAT_HTTP, "RequestURL():Could not initialize curl library!\n");
        return HTTP_ERROR_INTERFACE;
    }
    if (m_handle) {
        log->LogInfo(LOG_CAT_HTTP, " RequestURL():Handle non-NULL - Reset\n");
        curl_easy_reset(m_handle);
    } else {
        log->LogInfo(LOG_CAT_HTTP, " RequestURL():Handle NULL - create NEW\n");
        m_handle = curl_easy_init();
        if (!m_handle) {
            log->LogError(LOG_CAT_HTTP, "RequestURL():Could not allocate handle from curl library!\n");
            return HTTP_ERROR_INTERFACE;
        }
    }

    // Every request, whatever its end, leaves no handle behind: the next one
    // starts on a fresh handle and a fresh connection.
    CHTTPTlsOptions tls;
    tls.verifyServer = settings.verifyServer;
    tls.allowEmptyTrustStore = settings.allowEmptyTrustStore;
    tls.settings = GetHTTPSettings();
    int result = ApplyTlsSetup(m_handle, tls, settings.localInterface);
    if (result == 0) {
        CHTTPTransfer transfer(m_handle, settings, *m_flags);
        result = transfer.Run(url, request, response);
    }
    FreeHandle();
    return result;
}

int CHTTPConnection::Close()
{
    std::unique_lock<std::recursive_timed_mutex> lock(m_requestLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        CLogger* log = CLogger::GetInstance();
        log->LogError(LOG_CAT_HTTP, "CloseConnection(): Cancel an active CURL session.\n");
        m_flags->cancel = true;
        if (!lock.try_lock_for(std::chrono::milliseconds(m_closeWaitMs.load()))) {
            // The request frees its handle itself when it ends.
            log->LogError(LOG_CAT_HTTP, "CloseConnection(): Cannot terminate an active session.\n");
            return 0;
        }
        m_flags->cancel = false;
    }
    FreeHandle();
    return 0;
}
