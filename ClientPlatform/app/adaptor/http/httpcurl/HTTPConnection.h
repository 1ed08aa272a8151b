#pragma once
// CHTTPConnection: the state of a client that its transfers use: the libcurl
// handle, the request lock and the shared flags. The client holds it
// through shared ownership, and so does every running request, so a
// transfer that outlives its client still finds it.
#include "adaptor/http/httpcurl/BaseHTTPInterface.h"
#include "adaptor/http/httpcurl/HTTPRequestSettings.h"

#include <atomic>
#include <chrono>
#include <curl/curl.h>
#include <memory>
#include <mutex>

class CHTTPConnection {
public:
    explicit CHTTPConnection(std::shared_ptr<CHTTPTransferFlags> flags) : m_flags(std::move(flags)) {}
    ~CHTTPConnection();
    CHTTPConnection(const CHTTPConnection&) = delete;
    CHTTPConnection& operator=(const CHTTPConnection&) = delete;

    int Request(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response,
                const CHTTPRequestSettings& settings);
    int Close();

    void SetCloseWait(std::chrono::milliseconds wait) { m_closeWaitMs = wait.count(); }

    // libcurl's process-wide state: set up once before the first handle,
    // ended by EndLibrary.
    static bool InitLibrary();
    static void EndLibrary();

private:
    void FreeHandle();

    std::shared_ptr<CHTTPTransferFlags> m_flags;
    // Held for a whole request and for the clean-up in Close.
    std::recursive_timed_mutex m_requestLock;
    CURL* m_handle = nullptr;
    std::atomic<long long> m_closeWaitMs{61 * 500};
};
