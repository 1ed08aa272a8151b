#pragma once
// CHTTPTransfer: one transfer on a prepared handle: the request's options
// (method, conditional time, header lines, body, callbacks, user agent,
// time-outs, cancel polling, protocols, credentials, proxy), the perform,
// a Digest answer from a stored HA1 when the server asks for one, and the
// response's status, headers and body text; or, for a request with hooks,
// the response as it arrives (HTTPTransferHooks.h).
//
// Options go to libcurl only for http and https; a proxy is used only when
// the settings ask for one (never one from the environment); libcurl never
// raises signals. No password, HA1 or proxy password reaches a log line.
#include "adaptor/http/httpcurl/BaseHTTPInterface.h"
#include "adaptor/http/httpcurl/HTTPRequestSettings.h"
#include "adaptor/http/httpcurl/HTTPTransferContext.h"
#include "core/base/StringA.h"

#include <curl/curl.h>
#include <memory>
#include <string>

class CHTTPTransfer {
public:
    CHTTPTransfer(CURL* handle, const CHTTPRequestSettings& settings, CHTTPTransferFlags& flags)
        : m_handle(handle), m_settings(settings), m_flags(flags) {}
    ~CHTTPTransfer();
    CHTTPTransfer(const CHTTPTransfer&) = delete;
    CHTTPTransfer& operator=(const CHTTPTransfer&) = delete;

    // The client's result code.
    int Run(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response);

private:
    int SetOptions(const Utils::CStringW& url, const CHTTPRequest& request, CHTTPResponse& response);
    int SetMethod(const CHTTPRequest& request);
    int SetHeaders(const CHTTPRequest& request, const char* extraLine);
    int SetCallbacks(const CHTTPRequest& request, CHTTPResponse& response);
    int SetServerCredentials();
    int SetProxy();
    // Performs, answering one Digest challenge (and one more when the server
    // calls the first nonce stale) from the stored HA1.
    CURLcode Perform(const Utils::CStringW& url, const CHTTPRequest& request, CHTTPResponse& response);
    bool AnswerDigest(const Utils::CStringW& url, const CHTTPRequest& request, CHTTPResponse& response,
                      bool afterAnswer);
    int Finish(const CHTTPRequest& request, CHTTPResponse& response);

    // Logs an option failure and gives its result code.
    int OptionFailed(CURLcode rc, const Utils::CStringW& text);

    static int ProgressCallback(void* transfer, curl_off_t expected, curl_off_t received, curl_off_t toSend,
                                curl_off_t sent);

    CURL* m_handle;
    const CHTTPRequestSettings& m_settings;
    CHTTPTransferFlags& m_flags;
    std::unique_ptr<CHTTPTransferContext> m_context;
    const CHTTPTransferHooks* m_hooks = nullptr;
    curl_slist* m_headers = nullptr;
    std::string m_body;
    Utils::CStringA m_method;
    bool m_digestFromHA1 = false;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};
