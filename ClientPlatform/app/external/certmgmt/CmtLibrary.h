#pragma once
// Starting and ending the certificate management library, its getters for
// the security code, the trusted list's filling from PEM text, and the log
// hook through which its lines reach the core logger. Results 0 success,
// -1 failure.
#include "external/certmgmt/CmtRecords.h"

#include <string>

// Creates the lists, loads the identity files, checks "trustcerts.txt"
// against its backup and loads it; the expiry texts of the trusted list go
// to the outputs when both are given. Once started, a call without force
// returns 0 at once. A failure cleans the enrolment library up and leaves
// the lists made so far.
int init_certmgmt(int force, std::string* expired, std::string* soon);
// Releases every list and the locks' files; the library is not started
// afterwards. 0.
int cleanup_certmgmt();
bool cmt_is_initialized();

// Adds the PEM certificates of the text to the temporary trusted list. 0
// when at least one was read and each was added; -1 otherwise (the first
// that cannot be added stops the reading).
int add_trust_certs(const char* text);
// Empties the live trusted list and deletes "trustcerts.txt" and
// "tcfname.txt".
void cleanup_trust_certs();

// The live trusted list (copy 0; it stays owned here), or a copy holding a
// new reference to each certificate (copy 1; free it with
// sk_X509_pop_free(list, X509_free)); null when the list is absent or empty.
STACK_OF(X509) * cmt_get_trustcerts_list(int copy);
// The first identity record of the kind, else (for another kind than ANY)
// the first of kind ANY; it stays owned by the list. Null when none.
CMT_MYCERT* cmt_get_mycert_by_type(uint32_t type);
// A new identity record from a PKCS#12 file, owned by the caller (delete).
CMT_MYCERT* cmt_load_mycert_file(const char* path);
// MyCertIgnoreSSLErrors (false when it cannot be read).
bool cmt_get_IgnoreSSLErrors();

// The enrolment library's log sink: "CertMgmt:<text>" in the core logger's
// "CERTMGMT" category, levels 1 to 3 as errors, higher ones as information.
// Level 0 or no text: nothing.
void cmt_log_hook(int level, const char* text);
