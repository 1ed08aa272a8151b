#pragma once
// The SCEP enrolment client: GetCACert and PKIOperation (PKCSReq, and
// GetCertInitial polls while a request is pending) over HTTP GET. Texts are
// NUL-terminated 8-bit strings; results 0 success, -1 failure, -2 pending.
// Every failure is logged through dc_log and frees everything of the call.
#include "security/digcert/DcTypes.h"

#include <cstdint>

// How a request travels: GET url?operation=<operation>&message=<message>.
// On success (HTTP 200) returns 0 with the reply bytes and, when known, the
// reply's Content-Type text, both from OPENSSL_malloc; the caller frees
// them. Non-zero on failure.
typedef int (*dc_transport_fn)(const char* url, const char* proxy, const char* operation, const char* message,
                               unsigned char** reply, int* replyLength, char** contentType);

struct DC_CA_PARAMS {
    const char* url;           // the enrolment server
    const char* proxy;         // "host" or "host:port", or null
    const char* caIdentifier;  // null: "CAIdentifier"
    const char* digest;        // unused so far
};

struct DC_ENROLL_PARAMS {
    const char* url;
    const char* proxy;
    const char* privateKey;         // PEM; null: a new key is generated
    const char* subject;            // "/type=value/...", needed without a request
    const char* certRequest;        // PEM; null: one is built
    const char* challengePassword;  // only ever sent inside the request
    const char* email;              // subjectAltName of a built request, or null
    const char* keyUsage;           // key usage of a built request, or null
    const char* caCert;             // PEM, required: verifies replies
    const char* caEncryptionCert;   // PEM recipient of the request, or null (the CA)
    const char* signerCert;         // PEM; null: a self-signed one is made
    const char* digest;             // "sha1", "sha256", else MD5
    const char* cipher;             // "blowfish" (when a provider has it), else DES-EDE3-CBC
    int32_t keyLength;              // bits of a generated key; 0: the default
    uint32_t getCertInitial;        // non-zero: poll a pending request
    int32_t pendingRetries;         // polls while PENDING; -1: 20
    uint32_t pollInterval;          // seconds between polls; 0: 300
};

// Registers the SCEP attribute object ids, once per process ("Already
// initialized" on a second call). 0 or -1.
int init_digcert();
// Clears the initialised state so that init_digcert runs again.
void cleanup_digcert();

// The CA's certificates, in the reply's order, as a new list. 0 or -1.
int getca(const DC_CA_PARAMS* params, DC_CERT** list, dc_transport_fn transport);

// Enrols: 0 with the issued certificate; -2 while the server holds the
// request pending (the result then carries the generated key and request,
// for a later poll); -1 on failure. The result also carries the key and
// the request when this call made them.
int enroll(const DC_ENROLL_PARAMS* params, DC_ENROLL_RESULT** result, dc_transport_fn transport);

// How a PENDING poll waits; null restores the real sleep. For tests.
typedef void (*dc_sleep_fn)(uint32_t seconds);
void dc_set_poll_sleep(dc_sleep_fn sleep);
