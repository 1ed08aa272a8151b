/*
 * Answers yes-or-no questions about OpenSSL certificates, giving false for a null certificate and
 * leaving ownership with the caller.
 */
#include "security/digcert/CertCompare.h"

#include <openssl/asn1.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

bool hasKeyUsage(X509* cert, int bit)
{
    if (!cert || bit < 0)
        return false;
    // This returns a decoded copy that must be freed here, or null when the extension is absent,
    // repeated or undecodable.
    auto* usage = static_cast<ASN1_BIT_STRING*>(X509_get_ext_d2i(cert, NID_key_usage, nullptr, nullptr));
    if (!usage)
        return false;
    bool set = ASN1_BIT_STRING_get_bit(usage, bit) == 1;
    ASN1_BIT_STRING_free(usage);
    return set;
}

bool sameSubjectAndIssuer(X509* first, X509* second)
{
    return first && second && X509_NAME_cmp(X509_get_subject_name(first), X509_get_subject_name(second)) == 0 &&
           X509_NAME_cmp(X509_get_issuer_name(first), X509_get_issuer_name(second)) == 0;
}

bool sameCert(X509* first, X509* second)
{
    return first && second && X509_cmp(first, second) == 0;
}
