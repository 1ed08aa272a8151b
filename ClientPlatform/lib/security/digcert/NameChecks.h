#pragma once
// Checks that a server's certificate belongs to the server the client
// wanted: to the host name or address it connected to, and to the station's
// SIP domain. Names match by whole labels: equal, or the host ends with "."
// and the certificate's name ("sip.example.com" matches a certificate for
// "example.com", "evilexample.com" does not). Letters compare without
// regard to case, as DNS names do; there is no wildcard matching. Addresses
// (dotted IPv4, or IPv6) compare as addresses. A missing certificate, name
// or extension is a mismatch (0), never an error.
#include <openssl/types.h>

// 1 when the host is the certificate name, or (tail set) ends with "." and
// the name; else 0, also for a missing or empty text.
int cmt_name_matches(const char* host, const char* name, int tail);

// 1 when an entry of the subjectAltName names the host: a DNS entry by
// cmt_name_matches, or for an address host a DNS entry reading as the same
// address; an IP entry holding the host's address. Else 0.
int cmt_san_matches_host(X509* cert, const char* host, int tail);
// 1 when a common name of the subject (read from the name's entries, never
// from its text) names the host as cmt_san_matches_host's DNS entries do.
int cmt_cn_matches_host(X509* cert, const char* host, int tail);
// The subjectAltName check, and when it fails the common-name check.
int cmt_cert_matches_host(X509* cert, const char* host);

// The SIP domain in the subjectAltName: 1 when a "sip:" URI is "sip:" and
// the domain, or when no "sip:" URI is listed and a DNS entry names the
// domain; 0 no match; -3 no subjectAltName; -1 no certificate or domain.
int isSipDomainMatchingSubjectAltName(X509* cert, const char* domain);
// 1 when the certificate belongs to the SIP domain: by its subjectAltName,
// or without one by its common names. Else 0.
int cmt_cert_matches_sip_domain(X509* cert, const char* domain);

// The older server-identity check: 1 when server identity is not required
// (cmt_get_TlsServerIdRequired), or when the connection's server
// certificate names `name` by a common name or its subjectAltName; else 0.
int cmt_check_server_identity(SSL* connection, const char* name, int tail);
