#pragma once
// The enrolment client's transport over the core's HTTP client: a GET of
// <base URL>?operation=<operation>&message=<message>, through the proxy
// when one is given. The server's certificate is checked against the
// trusted certificates (an empty trusted list fails the request) unless
// MyCertIgnoreSSLErrors is set. It has the dc_transport_fn form
// (security/digcert/Scep.h): on an HTTP 200 answer with a body, 0 with the
// body and its Content-Type (empty when absent) in new buffers
// (OPENSSL_malloc) that the caller frees; otherwise -1.
int HttpDownloadCBFunc(const char* baseUrl, const char* proxy, const char* operation, const char* message,
                       unsigned char** body, int* length, char** contentType);

// Bounds of one exchange, in seconds.
constexpr int CMT_HTTP_CONNECT_TIMEOUT = 30;
constexpr int CMT_HTTP_TRANSFER_TIMEOUT = 120;
