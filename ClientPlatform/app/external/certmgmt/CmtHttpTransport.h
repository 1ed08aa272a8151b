#pragma once
// The certificate tasks' HTTP exchanges over the core's HTTP client: one
// bounded GET, and on it the enrolment client's transport.
#include "adaptor/http/httpcurl/HTTPMessage.h"
#include "security/digcert/HttpTransport.h"

#include <cstdint>
#include <string>

// Bounds of one exchange, in seconds.
constexpr int CMT_HTTP_CONNECT_TIMEOUT = 30;
constexpr int CMT_HTTP_TRANSFER_TIMEOUT = 120;
// The largest body of one exchange, in bytes, as for the enrolment
// library's own transport: a certificate, a chain of them, a PKCS#12
// identity or an enrolment reply is a few KiB, so 1 MiB leaves ample room
// while a server that sends without end is cut off at once instead of at
// the time-out.
constexpr int32_t CMT_HTTP_MAX_BODY = DC_HTTP_MAX_REPLY;

// One GET of the URL with the bounds above, the body kept raw in the
// response; through the proxy unless it is null or empty. The HTTP client's
// result code; a body above CMT_HTTP_MAX_BODY is refused (logged under the
// caller's name) and fails the request.
int cmt_http_get(const std::string& url, const char* proxy, bool verifyServer, bool allowEmptyTrustStore,
                 CHTTPResponse& response, const char* caller);

// The enrolment client's transport: a GET of
// <base URL>?operation=<operation>&message=<message>, through the proxy
// when one is given. The server's certificate is checked against the
// trusted certificates (an empty trusted list fails the request) unless
// MyCertIgnoreSSLErrors is set. It has the dc_transport_fn form
// (security/digcert/Scep.h): on an HTTP 200 answer with a body, 0 with the
// body and its Content-Type (empty when absent) in new buffers
// (OPENSSL_malloc) that the caller frees; otherwise -1.
int HttpDownloadCBFunc(const char* baseUrl, const char* proxy, const char* operation, const char* message,
                       unsigned char** body, int* length, char** contentType);
