#pragma once
// The HTTP proxy of the certificate requests and the domains that bypass
// it.
#include <string>

// Keep a copy; -1 for no or an empty text.
int cmt_SetHTTPProxy(const char* proxy);
std::string cmt_GetHTTPProxy();
// Comma-separated domain suffixes; -1 for no or an empty text.
int cmt_SetHTTPExceptionDomains(const char* domains);
std::string cmt_GetHTTPExceptionDomains();
// Forgets both.
void cmt_clear_http_proxy();

// The proxy for the URL: none (empty) when no proxy is set or when the
// URL's host (the text after the first ":" and up to two "/", to the next
// "/"; a port stays part of it) ends with one of the exception domains
// (case-sensitive). A URL whose host cannot be read gets the proxy.
std::string cmt_proxy_for_url(const char* url);
