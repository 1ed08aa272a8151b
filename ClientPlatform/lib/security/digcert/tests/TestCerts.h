#pragma once
// Test helper: keys, certificates and PKCS#7 messages made in memory with
// OpenSSL, owned by smart pointers.
#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <string>
#include <utility>
#include <vector>

namespace TestCerts {

struct KeyFree { void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); } };
struct CertFree { void operator()(X509* p) const { X509_free(p); } };
struct ReqFree { void operator()(X509_REQ* p) const { X509_REQ_free(p); } };
struct NameFree { void operator()(X509_NAME* p) const { X509_NAME_free(p); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;
using Req = std::unique_ptr<X509_REQ, ReqFree>;
using Name = std::unique_ptr<X509_NAME, NameFree>;

// A P-256 key: quick to make.
inline Key NewKey()
{
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
}

struct CertFields {
    std::vector<std::pair<std::string, std::string>> subject;  // type, value
    std::string altNames;                                      // "DNS:a,IP:1.2.3.4", or empty
    std::string keyUsage;                                      // "digitalSignature,...", or empty
    bool ca = false;
    long notBeforeSeconds = -3600;        // from now
    long notAfterSeconds = 30L * 86400;   // from now
    X509* issuer = nullptr;               // self-signed when null
    EVP_PKEY* issuerKey = nullptr;
    long serial = 1;
};

inline void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (extension)
        X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

inline Cert MakeCert(EVP_PKEY* key, const CertFields& fields)
{
    Cert cert(X509_new());
    X509_set_version(cert.get(), X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), fields.serial);
    X509_NAME* name = X509_get_subject_name(cert.get());
    for (const auto& entry : fields.subject)
        X509_NAME_add_entry_by_txt(name, entry.first.c_str(), MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(entry.second.c_str()), -1, -1, 0);
    X509* issuer = fields.issuer ? fields.issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer));
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), fields.notBeforeSeconds);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), fields.notAfterSeconds);
    X509_set_pubkey(cert.get(), key);
    if (fields.ca)
        AddExtension(cert.get(), issuer, NID_basic_constraints, "critical,CA:TRUE");
    if (!fields.keyUsage.empty())
        AddExtension(cert.get(), issuer, NID_key_usage, fields.keyUsage);
    if (!fields.altNames.empty())
        AddExtension(cert.get(), issuer, NID_subject_alt_name, fields.altNames);
    X509_sign(cert.get(), fields.issuerKey ? fields.issuerKey : key, EVP_sha256());
    return cert;
}

// A self-signed certificate with only the given subjectAltName entries
// (taken raw, so a DNS name may hold a NUL).
inline Cert MakeCertWithRawAltNames(EVP_PKEY* key, const std::vector<std::pair<int, std::string>>& entries)
{
    CertFields fields;
    fields.subject = {{"CN", "raw.test"}};
    Cert cert = MakeCert(key, fields);
    GENERAL_NAMES* names = GENERAL_NAMES_new();
    for (const auto& entry : entries) {
        ASN1_STRING* value = entry.first == GEN_IPADD ? ASN1_OCTET_STRING_new() : ASN1_IA5STRING_new();
        ASN1_STRING_set(value, entry.second.data(), static_cast<int>(entry.second.size()));
        GENERAL_NAME* name = GENERAL_NAME_new();
        GENERAL_NAME_set0_value(name, entry.first, value);
        sk_GENERAL_NAME_push(names, name);
    }
    X509_add1_ext_i2d(cert.get(), NID_subject_alt_name, names, 0, X509V3_ADD_DEFAULT);
    GENERAL_NAMES_free(names);
    X509_sign(cert.get(), key, EVP_sha256());
    return cert;
}

inline std::string ToPem(X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<size_t>(length));
    BIO_free(bio);
    return text;
}

inline std::vector<unsigned char> ToDer(X509* cert)
{
    unsigned char* der = nullptr;
    int length = i2d_X509(cert, &der);
    std::vector<unsigned char> bytes(der, der + length);
    OPENSSL_free(der);
    return bytes;
}

// A degenerate PKCS#7 signed message carrying the certificates (as SCEP's
// GetCACert answer does), or a message of the given other type.
inline std::vector<unsigned char> Pkcs7Der(const std::vector<X509*>& certs, int type = NID_pkcs7_signed)
{
    PKCS7* message = PKCS7_new();
    PKCS7_set_type(message, type);
    if (type == NID_pkcs7_signed) {
        PKCS7_content_new(message, NID_pkcs7_data);
        for (X509* cert : certs)
            PKCS7_add_certificate(message, cert);
    }
    unsigned char* der = nullptr;
    int length = i2d_PKCS7(message, &der);
    std::vector<unsigned char> bytes(der, der + length);
    OPENSSL_free(der);
    PKCS7_free(message);
    return bytes;
}

} // namespace TestCerts
