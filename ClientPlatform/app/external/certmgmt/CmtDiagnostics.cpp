#include "external/certmgmt/CmtDiagnostics.h"

#include "external/certmgmt/CmtLibrary.h"
#include "external/certmgmt/CmtMyCertFiles.h"
#include "external/certmgmt/CmtMyCertList.h"
#include "external/certmgmt/CmtPaths.h"
#include "external/certmgmt/CmtPendingList.h"
#include "external/certmgmt/CmtTrustList.h"
#include "security/digcert/DcLog.h"

#include <cstdio>
#include <openssl/pem.h>
#include <string>

namespace {

void PrintCert(X509* cert, bool withPem)
{
    BIO* out = BIO_new_fp(stdout, BIO_NOCLOSE);
    if (!out)
        return;
    X509_print(out, cert);
    if (withPem)
        PEM_write_bio_X509(out, cert);
    BIO_free(out);
}

const char* OrNull(const std::string& text)
{
    return text.empty() ? "NULL" : text.c_str();
}

} // namespace

void print_mycerts()
{
    const int count = lstCount_mycerts();
    if (count == 0) {
        dc_log(1, "My Certs list is empty");
        return;
    }
    dc_log(1, "Number of My Certs: %d", count);
    for (int i = 0; i < count; ++i) {
        const CMT_MYCERT* record = lstGet_mycert(i);
        if (!record)
            continue;
        const int n = i + 1;
        const char* kind = cmt_type_name(record->type);
        printf("MYCERT-%d: Type %s\n", n, kind ? kind : "NULL");
        printf("MYCERT-%d: URL %s\n", n, OrNull(record->url));
        printf("MYCERT-%d: CAIdentifier %s\n", n, OrNull(record->caId));
        if (record->key)
            printf("MYCERT-%d: Private Key present\n", n);
        printf("MYCERT-%d: Enrolled Certificate\n", n);
        fflush(stdout);
        PrintCert(record->cert, true);
        const int chain = record->chain ? sk_X509_num(record->chain) : 0;
        if (chain == 0)
            printf("MYCERT-%d: No CA Certificates - Strange :-;\n", n);
        for (int c = 0; c < chain; ++c) {
            printf("MYCERT-%d: CA Certificate %d of %d\n", n, c + 1, chain);
            fflush(stdout);
            PrintCert(sk_X509_value(record->chain, c), false);
        }
    }
    fflush(stdout);
}

void print_trust_certs()
{
    const int count = lstCount_trustcerts();
    if (count == 0)
        printf("Trusted certificates list is empty\n");
    for (int i = 0; i < count; ++i) {
        printf("TRUSTCERT-%d of %d\n", i + 1, count);
        fflush(stdout);
        PrintCert(lstGet_trustcert(i), false);
    }
    fflush(stdout);
}

void gcat(const char* fileName)
{
    std::string text;
    if (!fileName || !cmt_read_file(fileName, text)) {
        printf("%s:Unable to open file %s\n", "gcat", fileName ? fileName : "");
        return;
    }
    fwrite(text.data(), 1, text.size(), stdout);
    fflush(stdout);
}

void cleanup_all_certs()
{
    lstCleanup_mycert(0);
    cleanup_mycert_files();
    lstCleanup_trustcert(0);
    cmt_remove_trustcerts_file();
    cmt_remove_tc_fnames_file();
    lstCleanup_pendreq(0);
    remove_cert_file(CMT_PENDING_FILE);
}
