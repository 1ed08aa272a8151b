#pragma once
// The enrolment client's own minimal HTTP/1.0 transport, used when the
// caller supplies none: one GET over TCP to an "http://" URL, directly or
// through a proxy, IPv4 only. It has the dc_transport_fn form (Scep.h): the
// reply it gives is the body, and the content type that of its header.

int dc_http_transport(const char* url, const char* proxy, const char* operation, const char* message,
                      unsigned char** reply, int* replyLength, char** contentType);

// The largest reply it accepts, in bytes.
constexpr int DC_HTTP_MAX_REPLY = 1 << 20;
