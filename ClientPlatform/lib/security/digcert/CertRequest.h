#pragma once
// Certificate requests (PKCS#10), their SCEP transaction fingerprint, the
// self-signed certificate of the SCEP signer, and X.509 v3 extensions.
#include <openssl/x509.h>

// Length of a fingerprint text: 32 upper-case hexadecimal digits.
constexpr int DC_FINGERPRINT_LENGTH = 32;

// The MD5 of the request's public key (DER SubjectPublicKeyInfo) as
// DC_FINGERPRINT_LENGTH hexadecimal digits and a NUL in text. 0 or -1.
int fingerprint(X509_REQ* request, char* text);

// A signed request for the key with the subject text (SubjectText.h), a
// challenge password when one is given and not empty, and an extension
// request holding the key usage (OpenSSL's text form, e.g.
// "digitalSignature,keyEncipherment") and the e-mail address as
// subjectAltName when given. 0 or -1.
int createCSR(EVP_PKEY* key, const char* subject, const char* challengePassword, const EVP_MD* digest,
              const char* keyUsage, const char* email, X509_REQ** request);

// Validity of the self-signed certificate around the time it is made.
constexpr long DC_SELF_SIGNED_BEFORE_SECONDS = 86400;
constexpr long DC_SELF_SIGNED_AFTER_SECONDS = 525600;

// An X.509 v3 certificate for the SCEP signer: the request's subject as
// subject and issuer, its public key, the transaction id (hexadecimal) as
// serial number, valid from DC_SELF_SIGNED_BEFORE_SECONDS before now to
// DC_SELF_SIGNED_AFTER_SECONDS after now, signed with the key. 0 or -1.
int createSelfSignedCert(X509_REQ* request, const char* transactionId, EVP_PKEY* key, const EVP_MD* digest,
                         X509** cert);

// Appends the extension made from the text (OpenSSL's configuration form)
// to the list. 0 or -1.
int addExtension(STACK_OF(X509_EXTENSION) * extensions, int nid, const char* text);
