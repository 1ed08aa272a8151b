/*
 * Manages lists of certificates kept as PEM texts. The list, its array and its texts all come from
 * OpenSSL's allocator, so freeDCCert can release them in one way, and a text put into a list must
 * come from there too. Searching decodes one entry at a time and keeps no certificate between
 * steps.
 */
#include "security/digcert/CertList.h"

#include "security/digcert/DcLog.h"
#include "security/digcert/PemConvert.h"

#include <cstdio>
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

// The name in OpenSSL's one-line form equals the text.
bool NameIs(const X509_NAME* name, const char* text)
{
    // Given no buffer, OpenSSL allocates the line itself, hence the free below, which also accepts
    // null. The comparison is exact, including case and the order of the name's parts.
    char* oneLine = X509_NAME_oneline(name, nullptr, 0);
    bool equal = oneLine && strcmp(oneLine, text) == 0;
    OPENSSL_free(oneLine);
    return equal;
}

bool Matches(X509* cert, const char* issuer, const char* subject, EVP_PKEY* key)
{
    return (!key || EVP_PKEY_eq(X509_get0_pubkey(cert), key) == 1) &&
           (!subject || NameIs(X509_get_subject_name(cert), subject)) &&
           (!issuer || NameIs(X509_get_issuer_name(cert), issuer));
}

} // namespace

DC_CERT* allocDCCert(uint32_t count, int prefill)
{
    DC_CERT* list = static_cast<DC_CERT*>(OPENSSL_zalloc(sizeof(DC_CERT)));
    if (!list) {
        dc_log(1, "allocDCCert:Memory allocation failure");
        return nullptr;
    }
    if (count == 0)
        return list;
    list->certs = static_cast<char**>(OPENSSL_zalloc(sizeof(char*) * count));
    if (!list->certs) {
        dc_log(1, "allocDCCert:Memory allocation failure");
        OPENSSL_free(list);
        return nullptr;
    }
    // The count is set only once the array exists. If a prefill fails midway, freeDCCert walks all
    // entries, and those not yet reached are still null.
    list->count = count;
    for (uint32_t i = 0; prefill && i < count; ++i) {
        list->certs[i] = static_cast<char*>(OPENSSL_zalloc(DC_CERT_TEXT_SIZE));
        if (!list->certs[i]) {
            dc_log(1, "allocDCCert:Memory allocation failure");
            freeDCCert(&list);
            return nullptr;
        }
    }
    return list;
}

void freeDCCert(DC_CERT** list)
{
    if (!list || !*list)
        return;
    for (uint32_t i = 0; i < (*list)->count; ++i)
        OPENSSL_free((*list)->certs[i]);
    OPENSSL_free((*list)->certs);
    OPENSSL_free(*list);
    *list = nullptr;
}

int retrieveDCCert(const DC_CERT* list, const char* issuer, const char* subject, EVP_PKEY* key, char** text)
{
    if (!list || list->count == 0 || !list->certs) {
        dc_log(3, "retrieveDCCert:Empty certificate list");
        return -1;
    }
    if (!issuer && !subject && !key) {
        dc_log(3, "retrieveDCCert:No issuer, subject or key to search for");
        return -1;
    }
    for (uint32_t i = 0; i < list->count; ++i) {
        X509* cert = nullptr;
        // A null or unreadable entry ends the search at once, so a match further down the list is
        // not reached.
        if (!list->certs[i] || pemToCert(list->certs[i], -1, &cert) != 0) {
            dc_log(3, "findDCCert:Unable to load certificate %u", i);
            return -1;
        }
        bool match = Matches(cert, issuer, subject, key);
        X509_free(cert);
        if (!match)
            continue;
        if (text) {
            // The caller owns this copy and releases it with OPENSSL_free; *text is left untouched
            // unless the copy succeeded.
            char* copy = OPENSSL_strdup(list->certs[i]);
            if (!copy) {
                dc_log(1, "retrieveDCCert:Memory allocation failure");
                return -1;
            }
            *text = copy;
        }
        dc_log(9, "retrieveDCCert:Certificate %u matches", i);
        return 0;
    }
    dc_log(5, "retrieveDCCert:No matching certificate");
    return -1;
}

void printDCCert(const DC_CERT* list)
{
    if (!list)
        return;
    for (uint32_t i = 0; i < list->count; ++i)
        printf("===== CERT %u/%u =====\n%s\n", i + 1, list->count, list->certs[i] ? list->certs[i] : "(none)");
    fflush(stdout);
}
