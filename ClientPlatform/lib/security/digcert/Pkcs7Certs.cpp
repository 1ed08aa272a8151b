#include "security/digcert/Pkcs7Certs.h"

#include "security/digcert/CertList.h"
#include "security/digcert/DcLog.h"
#include "security/digcert/PemConvert.h"

#include <algorithm>
#include <cstdio>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <vector>

namespace {

// The certificate's digest as a log line of details.
bool LogDigest(X509* cert, const EVP_MD* digest, int index)
{
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (X509_digest(cert, digest, bytes, &size) != 1)
        return false;
    char hex[2 * EVP_MAX_MD_SIZE + 1] = {};
    for (unsigned int i = 0; i < size; ++i)
        snprintf(hex + 2 * i, 3, "%02X", bytes[i]);
    dc_log(9, "extractCertsFromPKCS7:Certificate %d %s digest %s", index, EVP_MD_get0_name(digest), hex);
    return true;
}

// A list of the certificates as PEM texts; null after logging a failure.
DC_CERT* ToList(STACK_OF(X509) * certs, const EVP_MD* digest)
{
    const int count = sk_X509_num(certs);
    DC_CERT* list = allocDCCert(static_cast<uint32_t>(count), 0);
    if (!list)
        return nullptr;
    for (int i = 0; i < count; ++i) {
        X509* cert = sk_X509_value(certs, i);
        int length = 0;
        if (certToPEM(cert, &list->certs[i], &length) != 0) {
            dc_log(3, "Unable to extract certificate");
            dc_log(3, "error while extracting CA/RA certificate");
            freeDCCert(&list);
            return nullptr;
        }
        if (digest && !LogDigest(cert, digest, i)) {
            dc_log(3, "Unable to digest X509 CA certificate");
            logOpenSSLErrors(3);
            freeDCCert(&list);
            return nullptr;
        }
    }
    return list;
}

// Prepends a SEQUENCE header to the content; the new buffer replaces it.
bool WrapInSequence(const std::vector<unsigned char>& content, unsigned char** der, int* length)
{
    const int total = ASN1_object_size(1, static_cast<int>(content.size()), V_ASN1_SEQUENCE);
    if (total <= 0)
        return false;
    unsigned char* buffer = static_cast<unsigned char*>(OPENSSL_malloc(static_cast<size_t>(total)));
    if (!buffer)
        return false;
    unsigned char* p = buffer;
    ASN1_put_object(&p, 1, static_cast<int>(content.size()), V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL);
    std::copy(content.begin(), content.end(), p);
    *der = buffer;
    *length = total;
    return true;
}

// Appends the DER form of the name.
bool AppendName(const X509_NAME* name, std::vector<unsigned char>& out)
{
    unsigned char* der = nullptr;
    int length = i2d_X509_NAME(name, &der);
    if (length <= 0)
        return false;
    out.insert(out.end(), der, der + length);
    OPENSSL_free(der);
    return true;
}

} // namespace

int extractCertsFromPKCS7(const unsigned char* der, int length, DC_CERT** list, const EVP_MD* digest)
{
    if (!der || length <= 0 || !list) {
        dc_log(3, "extractCertsFromPKCS7:No PKCS#7 data");
        return -1;
    }
    BIO* bio = BIO_new_mem_buf(der, length);
    if (!bio) {
        dc_log(1, "Memory allocation failure for BIO");
        return -1;
    }
    PKCS7* message = d2i_PKCS7_bio(bio, nullptr);
    BIO_free(bio);
    if (!message) {
        dc_log(3, "d2i_PKCS7_bio failed");
        logOpenSSLErrors(3);
        return -1;
    }
    int result = -1;
    if (!PKCS7_type_is_signed(message) || !message->d.sign) {
        dc_log(3, "wrong PKCS#7 type");
    } else if (!message->d.sign->cert) {
        dc_log(3, "cannot find certificates");
    } else if (sk_X509_num(message->d.sign->cert) <= 0) {
        dc_log(3, "no certificates found");
    } else if (DC_CERT* made = ToList(message->d.sign->cert, digest)) {
        *list = made;
        result = 0;
    }
    PKCS7_free(message);
    return result;
}

int extractCACert(const unsigned char* der, int length, DC_CERT** list)
{
    if (!der || length <= 0 || !list) {
        dc_log(3, "extractCACert:No certificate data");
        return -1;
    }
    BIO* bio = BIO_new_mem_buf(der, length);
    if (!bio) {
        dc_log(1, "BIO:Memory allocation failure");
        return -1;
    }
    X509* cert = d2i_X509_bio(bio, nullptr);
    BIO_free(bio);
    if (!cert) {
        dc_log(3, "Unable to read payload as X.509 object");
        logOpenSSLErrors(3);
        return -1;
    }
    STACK_OF(X509)* one = sk_X509_new_null();
    DC_CERT* made = nullptr;
    if (one && sk_X509_push(one, cert) > 0)
        made = ToList(one, nullptr);
    sk_X509_free(one);
    X509_free(cert);
    if (!made) {
        dc_log(3, "error while extracting CA certificate");
        return -1;
    }
    *list = made;
    return 0;
}

int encodeIssuerAndSubject(const X509_NAME* issuer, const X509_NAME* subject, unsigned char** der, int* length)
{
    std::vector<unsigned char> content;
    if (!issuer || !subject || !der || !length || !AppendName(issuer, content) || !AppendName(subject, content) ||
        !WrapInSequence(content, der, length)) {
        dc_log(3, "encodeIssuerAndSubject:Unable to encode");
        logOpenSSLErrors(3);
        return -1;
    }
    return 0;
}

int encodeIssuerAndSerial(X509* cert, unsigned char** der, int* length)
{
    if (!cert || !der || !length) {
        dc_log(3, "encodeIssuerAndSerial:Invalid arguments");
        return -1;
    }
    PKCS7_ISSUER_AND_SERIAL* value = PKCS7_ISSUER_AND_SERIAL_new();
    unsigned char* encoded = nullptr;
    int size = -1;
    if (value && X509_NAME_set(&value->issuer, X509_get_issuer_name(cert)) == 1) {
        ASN1_INTEGER_free(value->serial);
        value->serial = ASN1_INTEGER_dup(X509_get0_serialNumber(cert));
        if (value->serial)
            size = i2d_PKCS7_ISSUER_AND_SERIAL(value, &encoded);
    }
    PKCS7_ISSUER_AND_SERIAL_free(value);
    if (size <= 0) {
        dc_log(3, "encodeIssuerAndSerial:Unable to encode");
        logOpenSSLErrors(3);
        OPENSSL_free(encoded);
        return -1;
    }
    *der = encoded;
    *length = size;
    return 0;
}
