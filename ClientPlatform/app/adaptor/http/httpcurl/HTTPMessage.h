#pragma once
// CHTTPMessage, CHTTPRequest, CHTTPResponse: one HTTP exchange. The caller
// fills a request (method, body, headers, cache and conditional fields) and
// hands it with a response to the HTTP client, which fills the response:
// status, reason and headers in the header info, the body as text in
// m_sData or, for a keep-raw request, as bytes in the raw body.
#include "adaptor/http/httpcurl/HTTPDataBuffer.h"
#include "adaptor/http/httpcurl/HTTPHeaderInfo.h"
#include "core/base/DateTime.h"
#include "core/base/StringW.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CHTTPTransferHooks;

class CHTTPMessage {
public:
    // The method of a request ("GET", "POST", "HEAD", "PROPFIND", ...);
    // empty in a response.
    Utils::CStringW m_sAction;
    // The body as text.
    Utils::CStringW m_sData;

    CHTTPHeaderInfo& GetHeaderInfo() { return m_headerInfo; }
    const CHTTPHeaderInfo& GetHeaderInfo() const { return m_headerInfo; }

protected:
    CHTTPMessage() = default;
    ~CHTTPMessage() = default;

    CHTTPHeaderInfo m_headerInfo;
};

class CHTTPRequest : public CHTTPMessage {
public:
    // keepRaw: the response body stays in the response's raw buffer and its
    // m_sData is not filled. useCache: RequestURLCached goes through the
    // object cache.
    explicit CHTTPRequest(bool keepRaw = false, bool useCache = false)
        : m_bKeepRaw(keepRaw), m_bUseCache(useCache) {}

    bool IsKeepRaw() const { return m_bKeepRaw; }
    // The object cache fetches raw bytes for every caller and restores the
    // caller's choice afterwards.
    void SetKeepRaw(bool keepRaw) { m_bKeepRaw = keepRaw; }
    bool IsUseCache() const { return m_bUseCache; }

    // Method and headers for a log line; credential header values masked.
    // The body is left out: it may hold secrets of its own.
    Utils::CStringW GetLogText() const;

    // The local file holding the cached body of this URL; empty: none.
    Utils::CStringW m_sCacheFilePath;
    // When set, the request is conditional (If-Modified-Since).
    Utils::CDateTime m_lastModified;
    // When not empty, the request carries "If-None-Match: <ETag>".
    Utils::CStringW m_sETag;

    // When not empty, the body sent: these bytes as they are, in place of
    // m_sData's text (which is then ignored).
    std::string m_sendBytes;
    // With own trust, the server's chain is checked against these
    // certificates (PEM) and the system's CA certificates, in place of the
    // settings' trusted certificates.
    bool m_bOwnTrust = false;
    std::vector<std::string> m_trustedCertsPEM;
    // When not empty, the SHA-256 digest (32 bytes) of the one server
    // certificate the request accepts: that one passes whatever its chain
    // and names, any other fails the handshake.
    std::string m_pinnedCertSha256;
    // False: no client certificate is presented, whatever the identity
    // certificate of the settings.
    bool m_bPresentIdentity = true;
    // What sees the response as it arrives; null: nothing.
    std::shared_ptr<CHTTPTransferHooks> m_hooks;

private:
    bool m_bKeepRaw;
    bool m_bUseCache;
};

class CHTTPResponse : public CHTTPMessage {
public:
    CHTTPResponse() = default;
    CHTTPResponse(const CHTTPResponse&) = delete;
    CHTTPResponse& operator=(const CHTTPResponse&) = delete;

    int32_t GetStatusCode() const { return m_headerInfo.GetStatusCode(); }
    int32_t GetRetryAfter() const { return m_headerInfo.GetRetryAfter(); }

    // Frees the raw body, empties m_sAction and m_sData, clears the header
    // info, the beyond-maximum flag and the server's certificate.
    void Reset();

    // The body bytes of a keep-raw request (and the raw bytes as received).
    CHTTPDataBuffer m_rawBody;
    // A sound bound for a reply that a client reads whole into memory and
    // then converts (16 MiB): its own setting's default.
    static constexpr int32_t kDefaultMaxReplySize = 16 * 1024 * 1024;

    // A declared Content-Length above this many bytes aborts the transfer,
    // and so does a body without one once it grows beyond them; 0: no limit.
    int32_t m_nMaxDownloadSize = 0;
    // Set by the client when it aborted the transfer for a body above the
    // maximum download size, so that the caller can tell why it failed.
    bool m_bBeyondMaxDownloadSize = false;

    // Over TLS, the certificate the server presented (DER), and the
    // OpenSSL verification error its chain failed with (X509_V_OK when it
    // passed, or was the pinned one). Filled also when the handshake fails.
    std::string m_peerCertificateDer;
    int m_nPeerVerifyError = 0;
};
