#pragma once
// CHTTPTransferContext: what the header and write callbacks of one transfer
// work on: the response being filled, the raw header bytes collected so far,
// the cancel flag of the client that runs the transfer and the request's
// hooks (HTTPTransferHooks.h), if any. One lives on the
// stack of each request and is handed to libcurl as the data pointer of
// both callbacks.
//
// The callbacks follow libcurl's calling conventions: they return the number
// of bytes taken, and anything else (CallbackAbort on cancel or when the
// body exceeds the response's maximum download size, 0 when the bytes
// cannot be stored) makes libcurl end the transfer with a write error. A
// hook that ends the transfer is remembered (StoppedByHook).
#include "adaptor/http/httpcurl/HTTPDataBuffer.h"
#include "adaptor/http/httpcurl/HTTPMessage.h"
#include "adaptor/http/httpcurl/HTTPTransferHooks.h"

#include <atomic>
#include <cstddef>

class CHTTPTransferContext {
public:
    CHTTPTransferContext(CHTTPResponse& response, const std::atomic<bool>& cancel,
                         const CHTTPTransferHooks* hooks = nullptr)
        : m_response(response), m_cancel(cancel), m_hooks(hooks)
    {
    }
    CHTTPTransferContext(const CHTTPTransferContext&) = delete;
    CHTTPTransferContext& operator=(const CHTTPTransferContext&) = delete;

    static constexpr size_t CallbackAbort = static_cast<size_t>(-1);
    // The most room a declared Content-Length gets before its bytes arrive.
    static constexpr int32_t kFirstBodyRoom = 1 << 20;

    static size_t HeaderCallback(char* data, size_t size, size_t count, void* context);
    static size_t WriteCallback(char* data, size_t size, size_t count, void* context);

    // Parses the collected header bytes (UTF-8 up to the first NUL) into the
    // response, unless it already has headers or no bytes were collected.
    void ParseCollectedHeaders();

    const CHTTPDataBuffer& GetHeaderBytes() const { return m_headerBytes; }
    bool StoppedByHook() const { return m_stoppedByHook; }

private:
    size_t TakeHeader(const char* data, size_t bytes);
    size_t TakeBody(const char* data, size_t bytes);
    // At the blank line that ends a header block: the block's response
    // parsed and handed to the headers hook.
    bool HeadersComplete();
    // On the first body data: checks the declared Content-Length against the
    // maximum download size and reserves room for the whole body.
    bool PrepareBody();
    // Room for incoming bytes of the body, grown geometrically within the
    // declared length and the maximum download size.
    void MakeRoom(int32_t incoming);

    CHTTPResponse& m_response;
    const std::atomic<bool>& m_cancel;
    const CHTTPTransferHooks* m_hooks;
    CHTTPDataBuffer m_headerBytes;
    int32_t m_declaredLength = -1;
    bool m_stoppedByHook = false;
};
