#pragma once
// The enrolment result (DC_ENROLL_RESULT): making and freeing.
#include "security/digcert/DcTypes.h"

#include <openssl/types.h>

// A new result holding a copy of the certificate text and the PEM texts of
// the key and the request, each when given; null on failure.
DC_ENROLL_RESULT* s_newEnrollResult(const char* cert, EVP_PKEY* key, X509_REQ* request);
// Frees its texts (the key wiped) and the result, and clears the pointer.
void freeEnrollResult(DC_ENROLL_RESULT** result);
