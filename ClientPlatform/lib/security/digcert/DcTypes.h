#pragma once
// The records the enrolment client and the certificate management pass
// around. Their texts are NUL-terminated and allocated with OpenSSL's
// allocator (OPENSSL_malloc); the functions that free the records free them.
#include <cstdint>

// A list of certificates as PEM texts, one certificate each. An entry may
// be null while the list is being filled.
struct DC_CERT {
    uint32_t count;
    char** certs;
};

// What an enrolment gives: the issued certificate, the private key and the
// certificate request, each a PEM text or null.
struct DC_ENROLL_RESULT {
    char* cert;
    char* privateKey;
    char* certRequest;
};
