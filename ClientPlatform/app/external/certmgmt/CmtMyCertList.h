#pragma once
// The identity list: the station's own certificates with their private keys.
// It is absent until lstInit_mycerts and after a final clean-up. Changes
// take lock 1 (CmtSync.h); so do the searches, so that a change on another
// thread never moves the list under them. A record handed out stays owned
// by the list.
#include "external/certmgmt/CmtRecords.h"

int lstInit_mycerts();
// True between lstInit_mycerts and a final clean-up.
bool lstExists_mycerts();
// Appends a record; it takes over key, certificate and chain (also on
// failure). -1 without key or certificate, or without list. The expiry
// check (CmtExpiry.h) runs on the certificate.
int lstAdd_mycert(EVP_PKEY* key, X509* cert, STACK_OF(X509) * chain, uint32_t type, const char* url,
                  const char* caId);
// Replaces each given part (taking it over); a type of 0 and a null URL
// keep theirs. -1 for no record.
int lstModify_mycert(CMT_MYCERT* record, EVP_PKEY* key, X509* cert, STACK_OF(X509) * chain, uint32_t type,
                     const char* url);
// Replaces the record's URL. -1 for no record.
int lstSetUrl_mycert(CMT_MYCERT* record, const char* url);
// Removes and releases the record.
void lstDel_mycert(CMT_MYCERT* record);
// Removes every record; with final also the list.
void lstCleanup_mycert(int final);
int lstCount_mycerts();
CMT_MYCERT* lstGet_mycert(int index);
// The index of the first record from start on that meets every given
// criterion (certificate: same subject and issuer names; subject and issuer
// texts: equal to the certificate's one-line names; type not 0: equal; key:
// the same public key), or -1. The record goes to *record when given.
int findMyCert(int start, EVP_PKEY* key, X509* cert, const char* subject, const char* issuer, uint32_t type,
               CMT_MYCERT** record);
