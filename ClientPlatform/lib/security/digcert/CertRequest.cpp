/*
 * Builds certificate requests, fingerprints their public keys and makes self-signed certificates
 * from them. createCSR fills a new request, with its extensions gathered on a temporary stack, and
 * signs it last; the result can then be passed to fingerprint or createSelfSignedCert. The int
 * functions return 0 on success and -1 after logging, and createCSR and createSelfSignedCert write
 * their output pointer only on success. Much of the care goes into OpenSSL's ownership rules: set0
 * and push calls take an object over, get0 calls only lend one.
 */
#include "security/digcert/CertRequest.h"

#include "security/digcert/DcLog.h"
#include "security/digcert/SubjectText.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// A subjectAltName holding the one e-mail address: printable, without
// blanks or commas, with an "@". It is taken as a value, never parsed as a
// configuration text, so it cannot add names of other kinds.
X509_EXTENSION* EmailAltName(const char* email)
{
    // All three objects are made up front and freed together at the end. Each pointer is set to
    // null once its object has a new owner, so the frees, which accept null, release only what is
    // still held here.
    GENERAL_NAMES* names = GENERAL_NAMES_new();
    GENERAL_NAME* name = GENERAL_NAME_new();
    ASN1_IA5STRING* address = ASN1_IA5STRING_new();
    X509_EXTENSION* extension = nullptr;
    bool printable = true;
    // Bytes from 0x80 upward fail as well: they are negative where char is signed and above 0x7f
    // where it is not.
    for (const char* c = email; *c; ++c)
        printable = printable && *c > ' ' && *c < 0x7f && *c != ',';
    if (names && name && address && printable && strchr(email, '@') &&
        ASN1_STRING_set(address, email, static_cast<int>(strlen(email))) == 1) {
        GENERAL_NAME_set0_value(name, GEN_EMAIL, address);
        address = nullptr;
        if (sk_GENERAL_NAME_push(names, name) > 0) {
            name = nullptr;
            // The names are encoded into the new extension, so the stack is still freed below. The
            // 0 marks the extension as not critical.
            extension = X509V3_EXT_i2d(NID_subject_alt_name, 0, names);
        }
    }
    ASN1_IA5STRING_free(address);
    GENERAL_NAME_free(name);
    GENERAL_NAMES_free(names);
    return extension;
}

// The extension request of createCSR; false after logging what failed.
bool AddExtensionRequest(X509_REQ* request, const char* keyUsage, const char* email)
{
    STACK_OF(X509_EXTENSION)* extensions = sk_X509_EXTENSION_new_null();
    if (!extensions) {
        dc_log(3, "Unable to create V3 extension object");
        return false;
    }
    bool done = true;
    if (keyUsage && *keyUsage && addExtension(extensions, NID_key_usage, keyUsage) != 0) {
        dc_log(3, "Key Usage: Invalid format");
        done = false;
    }
    if (done && email && *email) {
        X509_EXTENSION* altName = EmailAltName(email);
        // A successful push hands altName to the stack. On failure it is still owned here and is
        // freed, and may be null then.
        if (!altName || !sk_X509_EXTENSION_push(extensions, altName)) {
            dc_log(3, "Email format invalid:%s", email);
            X509_EXTENSION_free(altName);
            done = false;
        }
    }
    if (done && sk_X509_EXTENSION_num(extensions) > 0 && X509_REQ_add_extensions(request, extensions) != 1) {
        dc_log(3, "Unable to create V3 extension object");
        done = false;
    }
    // The request holds its own encoding of the extensions, so the stack and its items are freed
    // on success and failure alike.
    sk_X509_EXTENSION_pop_free(extensions, X509_EXTENSION_free);
    return done;
}

// Builds the request's fields; false after logging what failed.
bool FillRequest(X509_REQ* request, EVP_PKEY* key, const char* subject, const char* challengePassword,
                 const char* keyUsage, const char* email)
{
    // The field counts from zero, so 0 stands for version 1 of the request format.
    if (X509_REQ_set_version(request, 0) != 1) {
        dc_log(3, "Unable to set X509 REQ version");
        return false;
    }
    if (X509_REQ_set_pubkey(request, key) != 1) {
        dc_log(3, "Unable to set the public key of the X509 REQ");
        return false;
    }
    X509_NAME* name = extractSubject(subject, MBSTRING_ASC);
    // The request copies the name, which is why it can be freed on the next line whatever the
    // outcome.
    bool named = name && X509_REQ_set_subject_name(request, name) == 1;
    X509_NAME_free(name);
    if (!named) {
        dc_log(3, "Unable to extract Subject");
        return false;
    }
    if (challengePassword && *challengePassword &&
        X509_REQ_add1_attr_by_NID(request, NID_pkcs9_challengePassword, V_ASN1_PRINTABLESTRING,
                                  reinterpret_cast<const unsigned char*>(challengePassword),
                                  static_cast<int>(strlen(challengePassword))) != 1) {
        // The password itself is never logged.
        dc_log(3, "Unable to add the challenge password");
        return false;
    }
    // With neither text given, the request gets no extension attribute at all, not an empty one.
    if (((keyUsage && *keyUsage) || (email && *email)) && !AddExtensionRequest(request, keyUsage, email))
        return false;
    return true;
}

} // namespace

// The digest covers the DER form of the public key alone, so two requests with the same key give
// the same text whatever their subjects.
int fingerprint(X509_REQ* request, char* text)
{
    EVP_PKEY* key = request ? X509_REQ_get0_pubkey(request) : nullptr;
    if (!key || !text) {
        dc_log(3, "fingerprint:Error getting public key from request");
        return -1;
    }
    unsigned char* der = nullptr;
    // A null der makes OpenSSL allocate the buffer, which has to be released on every path after a
    // successful encoding.
    int length = i2d_PUBKEY(key, &der);
    if (length < 0) {
        dc_log(3, "Error encoding public key from request");
        return -1;
    }
    if (length == 0) {
        dc_log(3, "fingerprint:Error extracting data");
        OPENSSL_free(der);
        return -1;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    int done = EVP_Digest(der, static_cast<size_t>(length), digest, &size, EVP_md5(), nullptr);
    OPENSSL_free(der);
    // MD5 gives 16 bytes and so 32 hex digits. The check ties that to DC_FINGERPRINT_LENGTH, so a
    // different digest is refused before anything is written to text.
    if (done != 1 || size * 2 != DC_FINGERPRINT_LENGTH) {
        dc_log(3, "fingerprint:Unable to digest the public key");
        logOpenSSLErrors(3);
        return -1;
    }
    // Each round writes two digits and a terminator that the next round overwrites: bytes 0x0A and
    // 0xFF become "0AFF". The caller's buffer therefore needs DC_FINGERPRINT_LENGTH + 1 bytes.
    for (unsigned int i = 0; i < size; ++i)
        snprintf(text + 2 * i, 3, "%02X", digest[i]);
    return 0;
}

int createCSR(EVP_PKEY* key, const char* subject, const char* challengePassword, const EVP_MD* digest,
              const char* keyUsage, const char* email, X509_REQ** request)
{
    if (!key || !digest || !request) {
        dc_log(3, "createCSR:Invalid arguments");
        return -1;
    }
    X509_REQ* made = X509_REQ_new();
    if (!made) {
        dc_log(1, "X509 REQ Memory allocation failure");
        return -1;
    }
    if (!FillRequest(made, key, subject, challengePassword, keyUsage, email)) {
        X509_REQ_free(made);
        return -1;
    }
    // The signature covers the fields set before, so nothing in the request may change after this
    // step.
    if (X509_REQ_sign(made, key, digest) <= 0) {
        dc_log(3, "X509 certificate signing failure");
        logOpenSSLErrors(3);
        X509_REQ_free(made);
        return -1;
    }
    *request = made;
    return 0;
}

int createSelfSignedCert(X509_REQ* request, const char* transactionId, EVP_PKEY* key, const EVP_MD* digest,
                         X509** cert)
{
    if (!request || !transactionId || !key || !digest || !cert) {
        dc_log(3, "createSelfSignedCert:Invalid arguments");
        return -1;
    }
    X509* made = X509_new();
    if (!made) {
        dc_log(1, "createSelfSignedCert:Memory allocation failure");
        return -1;
    }
    // The chain below stops at the first step that fails and keeps its message, so all outcomes
    // share one cleanup.
    const char* failure = nullptr;
    BIGNUM* serial = nullptr;
    ASN1_INTEGER* serialNumber = nullptr;
    EVP_PKEY* publicKey = X509_REQ_get0_pubkey(request);
    const X509_NAME* subject = X509_REQ_get_subject_name(request);
    // Both ends of the validity are offsets from this single reading of the clock, so the span
    // between them is exact.
    time_t now = time(nullptr);
    size_t idLength = strlen(transactionId);
    // The transaction identifier is read as the hexadecimal serial: "1A2B" gives 6699, and
    // BN_hex2bn returns 4, the digits it used. The strspn test also refuses a leading minus, which
    // BN_hex2bn would accept. Subject and issuer get the same name. The public key comes from the
    // request but the signature from key, so key must be its private half for the certificate to
    // verify against itself. Signing stays last because it covers all the other fields.
    if (X509_set_version(made, X509_VERSION_3) != 1)
        failure = "Unable to set version in certificate";
    else if (idLength == 0 || strspn(transactionId, "0123456789abcdefABCDEF") != idLength ||
             BN_hex2bn(&serial, transactionId) != static_cast<int>(idLength))
        failure = "Unable to get serial number (BIGNUM issue)";
    else if (!(serialNumber = BN_to_ASN1_INTEGER(serial, nullptr)))
        failure = "Unable to get serial number";
    else if (X509_set_serialNumber(made, serialNumber) != 1)
        failure = "Unable to set serial number";
    else if (!subject)
        failure = "Error getting subject from request";
    else if (X509_set_subject_name(made, subject) != 1 || X509_set_issuer_name(made, subject) != 1)
        failure = "Unable to set subject name";
    else if (!publicKey || X509_set_pubkey(made, publicKey) != 1)
        failure = "Error getting public key from request";
    else if (!X509_time_adj_ex(X509_getm_notBefore(made), 0, -DC_SELF_SIGNED_BEFORE_SECONDS, &now))
        failure = "Unable to set Cert start time";
    else if (!X509_time_adj_ex(X509_getm_notAfter(made), 0, DC_SELF_SIGNED_AFTER_SECONDS, &now))
        failure = "Unable to set Cert end time";
    else if (X509_sign(made, key, digest) <= 0)
        failure = "Unable to self sign certificate";
    // The certificate keeps its own copy of the serial number, and both frees accept null when the
    // chain ended early.
    BN_free(serial);
    ASN1_INTEGER_free(serialNumber);
    if (failure) {
        dc_log(3, "%s", failure);
        logOpenSSLErrors(3);
        X509_free(made);
        return -1;
    }
    *cert = made;
    return 0;
}

int addExtension(STACK_OF(X509_EXTENSION) * extensions, int nid, const char* text)
{
    if (!extensions || !text) {
        dc_log(3, "addExtension:Invalid arguments");
        return -1;
    }
    // Without a configuration or context, the text has to be complete in itself, such as
    // "digitalSignature,keyEncipherment"; it cannot refer to sections elsewhere.
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, nullptr, nid, text);
    if (!extension) {
        dc_log(3, "addExtension:Unable to make extension %d from \"%s\"", nid, text);
        logOpenSSLErrors(3);
        return -1;
    }
    // On success the stack owns the extension and the caller frees it along with the stack.
    if (!sk_X509_EXTENSION_push(extensions, extension)) {
        dc_log(1, "addExtension:Memory allocation failure");
        X509_EXTENSION_free(extension);
        return -1;
    }
    return 0;
}
