#pragma once
// CHTTPInterface: the core's HTTP(S) client over one libcurl easy handle per
// instance. Each user creates its own instance, configures it and calls
// RequestURL from its own thread; the call returns when the transfer is
// over, with a result code of HTTPErrors.h and the response filled.
//
// SetCancel and CloseConnection may be called from another thread during a
// transfer: the transfer stops at its next callback. CloseConnection (and
// the destructor) wait a bounded time for a running transfer to end; a
// transfer still running then keeps the state it uses alive on its own and
// frees it when it ends, so destroying the client never leaves it touching
// freed memory.
#include "adaptor/http/httpcurl/BaseHTTPInterface.h"

#include <chrono>
#include <memory>

class CHTTPConnection;

class CHTTPInterface : public IBaseHTTPInterface {
public:
    CHTTPInterface();
    ~CHTTPInterface() override;

    static CHTTPInterface* Create();
    // Closes the connection and deletes the client; null is allowed.
    static void Destroy(CHTTPInterface* client);
    // Ends libcurl's process-wide state when the endpoint goes, after every
    // request has ended; a later request sets it up again.
    static void Cleanup();

    // Cancels a transfer running on another thread and waits for it (at
    // most the close wait), then frees the handle. 0.
    int CloseConnection() override;
    // Interface kept: whoever makes a client may say whom it works for.
    void SetOwner(void* owner) override;
    void* GetOwner() const { return m_pOwner; }
    // Performs the request (GET, POST, HEAD or any other method) and fills
    // the response. 0 on success (also for an HTTP error status, which is in
    // the response), -1 when a completed transfer brought no body and the
    // request does not keep the raw body, otherwise a failure code.
    int RequestURL(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response,
                   bool verifyServer, bool allowEmptyTrustStore) override;

    // RequestURL through the object cache (HTTPCache.h): a GET unless the
    // request names its method, asking in the language in use; a request
    // with its use-cache flag set becomes conditional on what the cache
    // recorded for it, and a 304 is answered from its cache file.
    int RequestURLCached(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response,
                         bool verifyServer, bool allowEmptyTrustStore);
    // A POST (unless the request names its method) through RequestURLCached,
    // with the server checked and an empty trust list allowed.
    int RequestURLPost(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response);

    // How long CloseConnection waits for a transfer on another thread:
    // 61 polls of 500 ms by default. Tests shorten it.
    void SetCloseWait(std::chrono::milliseconds wait);

private:
    void* m_pOwner = nullptr;
    std::shared_ptr<CHTTPConnection> m_connection;
};
