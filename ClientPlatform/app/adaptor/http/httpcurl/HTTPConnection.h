#pragma once
// CHTTPConnection: the state of a client that its transfers use: the request
// lock and the shared flags. The client holds it through shared ownership,
// and so does every running request, so a transfer that outlives its client
// still finds it. Each request runs on a libcurl handle of its own, made
// when it starts and freed when it ends, whatever the end: the next request
// starts on a fresh handle and a fresh connection.
#include "adaptor/http/httpcurl/BaseHTTPInterface.h"
#include "adaptor/http/httpcurl/HTTPRequestSettings.h"
#include "core/base/ZHSyncLock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class CHTTPConnection {
public:
    explicit CHTTPConnection(std::shared_ptr<CHTTPTransferFlags> flags) : m_flags(std::move(flags)) {}
    CHTTPConnection(const CHTTPConnection&) = delete;
    CHTTPConnection& operator=(const CHTTPConnection&) = delete;

    // The request under the request lock; the client's result code.
    int Request(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response,
                const CHTTPRequestSettings& settings);
    // Cancels a request running on another thread and waits for it to end,
    // at most the close wait; 0.
    int Close();

    void SetCloseWait(std::chrono::milliseconds wait) { m_closeWaitMs = wait.count(); }

    // libcurl's process-wide state: set up once before the first handle,
    // ended by EndLibrary.
    static bool InitLibrary();
    static void EndLibrary();

private:
    // Marks the request of the calling thread as running until it goes.
    class CActiveRequest;

    std::shared_ptr<CHTTPTransferFlags> m_flags;
    // Held for a whole request: one request at a time.
    com::qelto::sip::ZHSyncLock m_requestLock;
    // Whether a request runs and on which thread; Close waits for its end.
    std::mutex m_stateLock;
    std::condition_variable m_ended;
    bool m_active = false;
    std::thread::id m_activeThread;
    std::atomic<long long> m_closeWaitMs{61 * 500};
};
