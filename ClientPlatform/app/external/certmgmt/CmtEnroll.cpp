#include "external/certmgmt/CmtEnroll.h"

#include "external/certmgmt/CmtHttpTransport.h"
#include "external/certmgmt/CmtMyCertFiles.h"
#include "external/certmgmt/CmtMyCertList.h"
#include "external/certmgmt/CmtPendingFile.h"
#include "external/certmgmt/CmtPendingList.h"
#include "external/certmgmt/CmtStationData.h"
#include "security/digcert/CertCompare.h"
#include "security/digcert/CertList.h"
#include "security/digcert/DcLog.h"
#include "security/digcert/EnrollResult.h"
#include "security/digcert/PemConvert.h"
#include "security/digcert/Scep.h"

#include <cstring>
#include <memory>
#include <openssl/pkcs12.h>

namespace {

struct KeyFree { void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); } };
struct CertFree { void operator()(X509* cert) const { X509_free(cert); } };
struct ResultFree { void operator()(DC_ENROLL_RESULT* result) const { freeEnrollResult(&result); } };
struct ListFree { void operator()(DC_CERT* list) const { freeDCCert(&list); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;
using Result = std::unique_ptr<DC_ENROLL_RESULT, ResultFree>;
using CaList = std::unique_ptr<DC_CERT, ListFree>;

Key ReadKey(const char* text)
{
    EVP_PKEY* key = nullptr;
    if (!text || pemToKey(text, -1, &key) != 0)
        return Key();
    return Key(key);
}

Cert ReadCert(const char* text)
{
    X509* cert = nullptr;
    if (!text || pemToCert(text, -1, &cert) != 0)
        return Cert();
    return Cert(cert);
}

// The first CA certificate with the key-usage bit; -1 when none.
int FindDesiredCert(const DC_CERT& list, int bit)
{
    for (uint32_t i = 0; i < list.count; ++i) {
        Cert cert = ReadCert(list.certs[i]);
        if (!cert) {
            dc_log(1, "%s:Unable to read certificate %d/%d", "findDesiredCert", static_cast<int>(i + 1),
                   static_cast<int>(list.count));
            continue;
        }
        if (hasKeyUsage(cert.get(), bit))
            return static_cast<int>(i);
    }
    return -1;
}

STACK_OF(X509) * DcCertToStack(const DC_CERT& list)
{
    STACK_OF(X509)* stack = sk_X509_new_null();
    if (!stack) {
        dc_log(3, "dccert2Stack:Unable to create X509 stack");
        return nullptr;
    }
    for (uint32_t i = 0; i < list.count; ++i) {
        Cert cert = ReadCert(list.certs[i]);
        if (!cert) {
            dc_log(3, "dccert2Stack:Unable to load cert");
            sk_X509_pop_free(stack, X509_free);
            return nullptr;
        }
        if (sk_X509_push(stack, cert.get()) <= 0) {
            dc_log(1, "dccert2Stack:Unable to add certificate to stack");
            sk_X509_pop_free(stack, X509_free);
            return nullptr;
        }
        static_cast<void>(cert.release()); // the stack owns the certificate now
    }
    return stack;
}

// The renewed certificate replaces the one of the record with the key.
int ModifyMyCert(const char* keyText, const char* certText)
{
    Key key = ReadKey(keyText);
    if (!key) {
        dc_log(3, "modify_my_cert:Unable to load private key");
        return -1;
    }
    CMT_MYCERT* record = nullptr;
    if (findMyCert(0, key.get(), nullptr, nullptr, nullptr, 0, &record) < 0) {
        dc_log(3, "modify_my_cert:MyCert not found for matching private key");
        return -1;
    }
    Cert cert = ReadCert(certText);
    if (!cert) {
        dc_log(3, "modify_my_cert:Unable to load mycert");
        return -1;
    }
    if (lstModify_mycert(record, nullptr, cert.release(), nullptr, 0, nullptr) != 0) {
        dc_log(3, "modify_my_cert:Unable to modify mycert in the list");
        return -1;
    }
    if (store_mycerts() != 0) {
        dc_log(3, "modify_my_cert:Unable to store mycerts to file");
        return -1;
    }
    return 0;
}

// Removes every pending request the answered poll was for.
void DeletePendingRequest(const char* url, const char* subject, uint32_t type, const char* keyText)
{
    Key key = ReadKey(keyText);
    if (!key) {
        dc_log(1, "%s:Unable to read private key", "del_pendreq");
        return;
    }
    CMT_PENDREQ* request = nullptr;
    while (findPendReq(0, url, subject, type, key.get(), &request) >= 0)
        lstDel_pendreq(request);
    if (store_pendreqs() != 0)
        dc_log(1, "%s:Unable to store pending requests to file", "s_del_pendreq");
}

} // namespace

DC_CERT* cmt_getca(const char* url, const char* proxy, const char* caId)
{
    if (!url)
        return nullptr;
    DC_CA_PARAMS params {url, proxy, caId, nullptr};
    DC_CERT* list = nullptr;
    if (getca(&params, &list, HttpDownloadCBFunc) != 0) {
        dc_log(3, "getca failed");
        return nullptr;
    }
    return list;
}

int add_my_cert(const char* certText, const char* keyText, const DC_CERT* caCerts, uint32_t type, const char* url,
                const char* caId)
{
    if (!certText || !keyText || !caCerts || !url)
        return -1;
    Cert cert = ReadCert(certText);
    if (!cert) {
        dc_log(3, "add_my_cert:Unable to load mycert");
        return -1;
    }
    Key key = ReadKey(keyText);
    if (!key) {
        dc_log(3, "add_my_cert:Unable to load private key");
        return -1;
    }
    STACK_OF(X509)* chain = DcCertToStack(*caCerts);
    if (!chain) {
        dc_log(3, "add_my_cert:Unable to convert DC_CERT to X509 Stack");
        return -1;
    }
    EVP_PKEY* keyRef = key.get();
    X509* certRef = cert.get();
    if (lstAdd_mycert(key.release(), cert.release(), chain, type, url, caId) != 0) {
        dc_log(3, "add_my_cert:Unable to add mycert to list");
        return -1;
    }
    if (store_mycerts() != 0) {
        CMT_MYCERT* record = nullptr;
        if (findMyCert(0, keyRef, certRef, nullptr, nullptr, 0, &record) >= 0)
            lstDel_mycert(record);
        dc_log(3, "add_my_cert:Unable to store mycerts to file");
        return -1;
    }
    return 0;
}

int s_add_pendreq(const char* url, const char* proxy, const char* subject, const char* caId, uint32_t type,
                  EVP_PKEY* key, int renew)
{
    if (!url || !key || !subject)
        return -1;
    if (!EVP_PKEY_up_ref(key))
        return -1;
    if (lstAdd_pendreq(url, proxy, subject, caId, type, key, renew) != 0) {
        dc_log(3, "%s:Unable to add pending request to list", "s_add_pendreq");
        return -1;
    }
    if (store_pendreqs() != 0) {
        dc_log(3, "%s:Unable to store pending requests to file", "s_add_pendreq");
        return -1;
    }
    return 0;
}

int store_identity_cert(const unsigned char* bytes, size_t length)
{
    if (!bytes || length == 0)
        return -1;
    const unsigned char* at = bytes;
    PKCS12* p12 = d2i_PKCS12(nullptr, &at, static_cast<long>(length));
    if (!p12)
        return -1;
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    std::string url;
    std::string caId;
    const char* password = cmt_get_MyCertPassword();
    const int rc = parse_mycert_p12(p12, password ? password : "", &key, &cert, &chain, url, caId);
    PKCS12_free(p12);
    if (rc != 0)
        return -1;
    lstCleanup_mycert(0);
    cleanup_mycert_files();
    if (lstAdd_mycert(key, cert, chain, CMT_TYPE_ANY, url.c_str(), caId.c_str()) != 0)
        return -1;
    if (store_mycerts() != 0) {
        CMT_MYCERT* record = nullptr;
        if (findMyCert(0, key, cert, nullptr, nullptr, 0, &record) >= 0)
            lstDel_mycert(record);
        dc_log(3, "store_identity_cert:Unable to store mycerts to file");
        return -1;
    }
    return 0;
}

int cmt_enroll(const char* privateKey, const char* url, const char* proxy, const char* subject, int keyLength,
               uint32_t type, const char* caId, const DC_CERT* caCerts, const char* oldCert, unsigned flags)
{
    const char* const name = "cmt_enroll";
    if (!url || !subject)
        return -1;
    const bool polling = flags & CMT_ENROLL_POLL;
    const bool renewing = flags & CMT_ENROLL_RENEW;
    if ((polling || renewing) && !privateKey) {
        dc_log(1, "%s:Pending/Renewal - private key must be specified", name);
        return -1;
    }
    if (!renewing && !(flags & CMT_ENROLL_REPLACE) && lstCount_mycerts() > 0) {
        dc_log(3, "%s:My Cert list is full", name);
        return -1;
    }
    char translated[256];
    snprintf(translated, sizeof translated, "%s", subject);
    if (cmt_translate_keywords(translated, sizeof translated) != 0) {
        dc_log(3, "%s:Unable to translate keyword", name);
        return -1;
    }
    CaList fetched;
    if (!caCerts) {
        fetched.reset(cmt_getca(url, proxy, caId));
        if (!fetched) {
            dc_log(3, "lcl_getca failed");
            return -1;
        }
        caCerts = fetched.get();
    }
    if (caCerts->count == 0) {
        dc_log(3, "NO CA certificates");
        return -1;
    }
    const char* signingCa = caCerts->certs[0];
    const char* encryptionCa = nullptr;
    if (caCerts->count > 1) {
        const int signing = FindDesiredCert(*caCerts, 0);
        if (signing < 0) {
            dc_log(3, "%s:No appropriate CA certificate for digital signature", name);
            return -1;
        }
        signingCa = caCerts->certs[signing];
        const int encryption = FindDesiredCert(*caCerts, 2);
        if (encryption < 0)
            dc_log(5, "%s:No appropriate CA certificate for data encipherment", name);
        else
            encryptionCa = caCerts->certs[encryption];
    }

    DC_ENROLL_PARAMS params {};
    params.url = url;
    params.proxy = proxy;
    params.privateKey = privateKey;
    params.subject = translated;
    params.challengePassword = cmt_get_ChallengePassword();
    params.caCert = signingCa;
    params.caEncryptionCert = encryptionCa;
    params.signerCert = oldCert;
    params.digest = "sha256";
    params.keyLength = privateKey ? 0 : keyLength;
    params.getCertInitial = polling ? 1 : 0;
    params.pendingRetries = 0;
    params.pollInterval = 0;
    DC_ENROLL_RESULT* rawResult = nullptr;
    const int rc = enroll(&params, &rawResult, HttpDownloadCBFunc);
    OPENSSL_cleanse(translated, sizeof translated);
    Result result(rawResult);

    if (rc == -2) {
        dc_log(3, "Request PENDING");
        if (!polling) {
            // A renewal is requested with the certificate's own key, which
            // the result does not repeat; a new enrolment's key is the one
            // the enrolment made.
            Key key = ReadKey(result && result->privateKey ? result->privateKey : privateKey);
            if (!key)
                dc_log(1, "%s:Unable to read private key", "add_pendreq");
            if (!key || s_add_pendreq(url, proxy, subject, caId, type, key.get(), renewing ? 1 : 0) != 0)
                dc_log(1, "%s:Unable to add pending request to list", name);
        }
        return -2;
    }
    if (rc != 0) {
        dc_log(3, "enroll failed");
        return -1;
    }
    if (renewing) {
        const char* keyText = privateKey ? privateKey : (result ? result->privateKey : nullptr);
        if (!result || !result->cert || !keyText || ModifyMyCert(keyText, result->cert) != 0) {
            dc_log(3, "Certificate Renewal:Unable to modify certificate in Flash");
            return -1;
        }
    } else {
        if (flags & CMT_ENROLL_REPLACE)
            lstCleanup_mycert(0);
        const char* keyText = polling && privateKey ? privateKey : (result ? result->privateKey : nullptr);
        if (!result || add_my_cert(result->cert, keyText, caCerts, type, url, caId) != 0) {
            dc_log(3, "Unable to add certificate to Flash");
            return -1;
        }
    }
    if (polling && privateKey)
        DeletePendingRequest(url, subject, type, privateKey);
    return 0;
}
