#pragma once
// Small certificate comparisons.
#include <openssl/types.h>

// True when bit n of the key-usage extension is set (bit 0 is the most
// significant bit of the first byte: 0 digitalSignature, 2
// keyEncipherment); no extension, or a bit beyond it, is clear.
bool hasKeyUsage(X509* cert, int bit);
// True when both subject names and both issuer names are equal.
bool sameSubjectAndIssuer(X509* first, X509* second);
// True when the certificates are equal.
bool sameCert(X509* first, X509* second);
