#pragma once
// CHTTPTransferHooks: what a caller that takes a response as it arrives
// hands to a request (CHTTPRequest::m_hooks), each hook optional. They run
// on the thread that performs the transfer, inside libcurl's callbacks.
#include <cstddef>
#include <cstdint>
#include <functional>

class CHTTPResponse;

struct CHTTPTransferHooks {
    // Each header block as it completes (interim and intermediate responses
    // too: a 100, a login challenge libcurl answers itself), with its status,
    // reason and headers parsed into the response. False ends the transfer:
    // the request gives HTTP_ERROR_CANCELED and the body is never read.
    std::function<bool(const CHTTPResponse& response)> headers;
    // The body bytes as they arrive, in place of the response's raw body
    // (which stays empty); the bodies libcurl skips of the challenges it
    // answers never come here. False ends the transfer (HTTP_ERROR_CANCELED).
    std::function<bool(const char* bytes, size_t count)> body;
    // The bytes received and expected, sent and to send so far (0 while
    // unknown), as libcurl counts them; called also while nothing moves
    // (connecting, waiting), so false ends the transfer at any stage
    // (HTTP_ERROR_CANCELED).
    std::function<bool(int64_t received, int64_t expected, int64_t sent, int64_t toSend)> progress;
    // The transfer's libcurl handle (a CURL*) once the request's options
    // are set, before it starts: for options of the caller's own (a share
    // of connections and cookies). False fails the request
    // (HTTP_ERROR_INTERFACE) before anything is sent.
    std::function<bool(void* handle)> prepare;
};
