#pragma once
// Enrolment of the identity certificate by SCEP (new, poll of a pending
// request, renewal), its import from PKCS#12 bytes, and the CA's
// certificates. Results 0 success, -1 failure, -2 pending.
#include "external/certmgmt/CmtRecords.h"
#include "security/digcert/DcTypes.h"

#include <cstddef>

// Flags of cmt_enroll.
enum eCmtEnrollFlag : unsigned {
    CMT_ENROLL_POLL = 1,     // poll a pending request; its private key is given
    CMT_ENROLL_RENEW = 2,    // renew an identity certificate; its key and certificate are given
    CMT_ENROLL_REPLACE = 4,  // the new certificate replaces the identity list's record
};

// Enrols at the URL for the subject (keywords allowed): 0 when the
// certificate was issued and stored, -2 when the CA left it pending (the
// request and its key are kept in the pending list, unless polling), -1 on
// failure. Without CA certificates they are fetched first.
int cmt_enroll(const char* privateKey, const char* url, const char* proxy, const char* subject, int keyLength,
               uint32_t type, const char* caId, const DC_CERT* caCerts, const char* oldCert, unsigned flags);
// Adds the certificate with its key and CA chain to the identity list and
// stores it; a record that cannot be stored is taken out again.
int add_my_cert(const char* cert, const char* privateKey, const DC_CERT* caCerts, uint32_t type, const char* url,
                const char* caId);
// Adds a pending request (with a new reference to the key) and stores the
// pending list.
int s_add_pendreq(const char* url, const char* proxy, const char* subject, const char* caId, uint32_t type,
                  EVP_PKEY* key, int renew);
// Replaces the identity record and its files by the PKCS#12 bytes (kind
// ANY). Bytes that do not open leave the identity as it was.
int store_identity_cert(const unsigned char* bytes, size_t length);
// The CA's certificates (freeDCCert), or null.
DC_CERT* cmt_getca(const char* url, const char* proxy, const char* caId);
