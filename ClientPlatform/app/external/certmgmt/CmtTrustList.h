#pragma once
// The trusted certificates: the live list the station trusts, and the
// temporary list that a file or a download fills and that then replaces the
// live list in one swap (lstFinalize_trustcerts). Both hold at most the
// maximum number of trusted certificates. The swap and the emptying of the
// live list take lock 2 (CmtSync.h).
#include <openssl/x509.h>
#include <string>

constexpr int CMT_MAX_TRUSTCERTS = 20;

int lstInit_trustcerts();
// An existing temporary list is kept (0).
int lstInit_tmp_trustcerts();
// Appends a copy (a new reference) of the certificate to the temporary list.
// -1 without certificate or list, or when the list is full; a certificate
// already there is kept once (0).
int lstAdd_trustcert(X509* cert);
// Empties the live list; with final also releases it.
void lstCleanup_trustcert(int final);
// Releases the temporary list; without final a new empty one takes its
// place.
void lstCleanup_tmp_trustcerts(int final);
// The temporary list becomes the live list and a new temporary list is
// made. With both outputs given, each live certificate within the expiry
// notice interval adds its quoted common name (at most 47 characters) to
// *soon while it has days left, else to *expired, entries separated by
// "\n". -1 when either list is absent.
int lstFinalize_trustcerts(std::string* expired, std::string* soon);
int lstCount_trustcerts();
int lstCount_tmp_trustcerts();
X509* lstGet_trustcert(int index);
// The live list itself (null when absent); it stays owned here.
STACK_OF(X509) * lstGet_trustcerts();
// A new list holding a new reference to each live certificate, or null when
// the live list is absent or empty. The caller frees it with
// sk_X509_pop_free(list, X509_free), so a later swap never frees a
// certificate under it.
STACK_OF(X509) * lstCopy_trustcerts();

// The maximum number of trusted certificates: 1 to CMT_MAX_TRUSTCERTS,
// another value is refused (-1, logged) and the setting kept.
int cmt_SetMaxTrustCerts(int count);
int cmt_GetMaxTrustCerts();
