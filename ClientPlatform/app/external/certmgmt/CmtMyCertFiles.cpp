#include "external/certmgmt/CmtMyCertFiles.h"

#include "external/certmgmt/CmtExpiry.h"
#include "external/certmgmt/CmtMyCertList.h"
#include "external/certmgmt/CmtPaths.h"
#include "external/certmgmt/CmtStationData.h"
#include "external/certmgmt/CmtSync.h"
#include "security/digcert/DcLog.h"

#include <memory>
#include <openssl/err.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* PasswordOrEmpty()
{
    const char* password = cmt_get_MyCertPassword();
    return password ? password : "";
}

PKCS12* P12FromBytes(const std::string& bytes)
{
    const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes.data());
    return d2i_PKCS12(nullptr, &at, static_cast<long>(bytes.size()));
}

} // namespace

void cleanup_mycert_files()
{
    for (int i = 0; i < kCmtCertTypeCount; ++i) {
        std::string path;
        if (cmt_mycert_fname(1, kCmtCertTypes[i], path) != 0) {
            dc_log(9, "cleanup_mycert_files:Unable to generate mycerts file name for type %d", kCmtCertTypes[i]);
            continue;
        }
        unlink(path.c_str());
    }
}

std::string cmt_mycert_to_p12(const CMT_MYCERT& record, const char* password)
{
    std::string friendly = record.url;
    if (!record.url.empty() && !record.caId.empty())
        friendly += "," + record.caId;
    PKCS12* p12 = PKCS12_create(password, friendly.empty() ? nullptr : friendly.c_str(), record.key, record.cert,
                                record.chain, NID_pbe_WithSHA1And3_Key_TripleDES_CBC,
                                NID_pbe_WithSHA1And3_Key_TripleDES_CBC, PKCS12_DEFAULT_ITER, PKCS12_DEFAULT_ITER, 0);
    if (!p12) {
        logOpenSSLErrors(1);
        dc_log(1, "store_mycerts:Unable to create PKCS#12 object");
        return std::string();
    }
    unsigned char* der = nullptr;
    const int length = i2d_PKCS12(p12, &der);
    PKCS12_free(p12);
    std::string bytes;
    if (length > 0)
        bytes.assign(reinterpret_cast<const char*>(der), static_cast<size_t>(length));
    OPENSSL_clear_free(der, length > 0 ? static_cast<size_t>(length) : 0);
    return bytes;
}

int store_mycerts()
{
    if (!lstExists_mycerts())
        return -1;
    cleanup_mycert_files();
    CCmtSyncGuard guard(CMT_LOCK_MYCERT);
    const int count = lstCount_mycerts();
    if (count == 0) {
        dc_log(9, "store_mycerts:MyCert list empty, ignoring...");
        return 0;
    }
    const CMT_MYCERT* record = lstGet_mycert(0);
    if (!record) {
        dc_log(1, "store_mycerts:Unable to find %dth object in mycert list", 0);
        return -1;
    }
    const std::string bytes = cmt_mycert_to_p12(*record, PasswordOrEmpty());
    if (bytes.empty())
        return -1;
    std::string path;
    if (cmt_mycert_fname(1, record->type, path) != 0) {
        dc_log(9, "store_mycerts:Unable to generate mycerts file name");
        return -1;
    }
    std::string failure;
    if (!cmt_replace_file(path, bytes, failure)) {
        dc_log(1, "store_mycerts:Unable to open/create mycertPKCS#12 file %s:%s", path.c_str(), failure.c_str());
        unlink(path.c_str());
        return -1;
    }
    if (count > 1) {
        dc_log(1, "store_mycerts:Too many mycerts - only %dcerts allowed", 1);
        return -1;
    }
    return 0;
}

int parse_mycert_p12(PKCS12* p12, const char* password, EVP_PKEY** key, X509** cert, STACK_OF(X509) * *chain,
                     std::string& url, std::string& caId)
{
    if (!p12)
        return -1;
    EVP_PKEY* parsedKey = nullptr;
    X509* parsedCert = nullptr;
    STACK_OF(X509)* parsedChain = nullptr;
    if (!PKCS12_parse(p12, password ? password : "", &parsedKey, &parsedCert, &parsedChain) || !parsedKey ||
        !parsedCert) {
        dc_log(1, "retrieve_mycerts:Unable to parse PKCS#12 \"\"");
        logOpenSSLErrors(1);
        EVP_PKEY_free(parsedKey);
        X509_free(parsedCert);
        sk_X509_pop_free(parsedChain, X509_free);
        return -1;
    }
    // PKCS12_parse keeps the certificate bag's friendly name as its alias.
    int length = 0;
    const unsigned char* alias = X509_alias_get0(parsedCert, &length);
    url.clear();
    caId.clear();
    if (!alias || length <= 0) {
        dc_log(5, "retrieve_mycerts: friendlyName is NULL");
    } else {
        const std::string friendly(reinterpret_cast<const char*>(alias), static_cast<size_t>(length));
        const size_t comma = friendly.find(',');
        url = friendly.substr(0, comma);
        if (comma != std::string::npos)
            caId = friendly.substr(comma + 1);
    }
    *key = parsedKey;
    *cert = parsedCert;
    *chain = parsedChain;
    return 0;
}

int retrieve_mycerts()
{
    if (!lstExists_mycerts())
        return -1;
    const char* password = PasswordOrEmpty();
    int retrieved = 0;
    for (int i = 0; i < kCmtCertTypeCount; ++i) {
        std::string path;
        if (cmt_mycert_fname(1, kCmtCertTypes[i], path) != 0) {
            dc_log(9, "retrieve_mycerts:Unable to generate mycerts file name");
            continue;
        }
        struct stat info;
        if (stat(path.c_str(), &info) != 0)
            continue;
        std::string bytes;
        if (!cmt_read_file(path, bytes)) {
            dc_log(1, "retrieve_mycerts:Unable to open file \"%s\"", path.c_str());
            continue;
        }
        PKCS12* p12 = P12FromBytes(bytes);
        if (!p12) {
            dc_log(1, "retrieve_mycerts:Unable to read file \"%s\"", path.c_str());
            logOpenSSLErrors(1);
            continue;
        }
        EVP_PKEY* key = nullptr;
        X509* cert = nullptr;
        STACK_OF(X509)* chain = nullptr;
        std::string url;
        std::string caId;
        const int rc = parse_mycert_p12(p12, password, &key, &cert, &chain, url, caId);
        PKCS12_free(p12);
        if (rc != 0) {
            dc_log(1, "retrieve_mycerts:Unable to parse PKCS#12 file \"%s\"", path.c_str());
            continue;
        }
        if (lstAdd_mycert(key, cert, chain, kCmtCertTypes[i], url.c_str(), caId.c_str()) != 0) {
            dc_log(5, "retrieve_mycerts:Unable to add mycert to list");
            continue;
        }
        ++retrieved;
    }
    dc_log(9, "retrieve_mycerts:Retrieved %d mycerts", retrieved);
    return 0;
}

int cmt_load_identity_file(const char* path, CMT_MYCERT** record)
{
    std::string bytes;
    if (!path || !record || !cmt_read_file(path, bytes))
        return -1;
    PKCS12* p12 = P12FromBytes(bytes);
    if (!p12)
        return -1;
    auto loaded = std::make_unique<CMT_MYCERT>();
    const int rc = parse_mycert_p12(p12, PasswordOrEmpty(), &loaded->key, &loaded->cert, &loaded->chain,
                                    loaded->url, loaded->caId);
    PKCS12_free(p12);
    if (rc != 0)
        return -1;
    loaded->type = CMT_TYPE_ANY;
    cmt_check_cert_expiration_date(loaded->cert, nullptr);
    *record = loaded.release();
    return 0;
}
