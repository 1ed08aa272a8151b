#include "external/certmgmt/CmtExpiry.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "external/certmgmt/CmtConfig.h"
#include "security/digcert/DcLog.h"

#include <mutex>
#include <openssl/x509.h>
#include <set>

namespace {

std::mutex g_lock;
// The issuer-and-serial hashes of the certificates noticed in this run.
std::set<unsigned long> g_noticed;

// True the first time the certificate is seen here.
bool FirstNotice(X509* cert)
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_noticed.insert(X509_issuer_and_serial_hash(cert)).second;
}

} // namespace

void cmt_check_cert_expiration_date(X509* cert, int* days)
{
    if (!cert)
        return;
    int32_t interval = 0;
    if (!cmt_config().GetInt(Config::Param::CertExpNotifInterval, interval)) {
        dc_log(3, "cmt_check_cert_expiration_date: Unable to get certificate expiry notification interval");
        return;
    }
    int remaining = 0;
    int seconds = 0;
    if (!ASN1_TIME_diff(&remaining, &seconds, nullptr, X509_get0_notAfter(cert))) {
        dc_log(3, "cmt_check_cert_expiration_date: Unable to read the certificate's expiry date");
        return;
    }
    if (remaining <= interval && FirstNotice(cert)) {
        char subject[256];
        X509_NAME_oneline(X509_get_subject_name(cert), subject, sizeof subject);
        Utils::CLogger::GetInstance()->LogNotice(
            Utils::LOG_CAT_SECURITY,
            "The certificate is about to expire: %d day(s) before the certificate expires! Subject: [%s]\n",
            remaining, subject);
    }
    if (days)
        *days = remaining;
}

void cmt_free_expiry_list(int final)
{
    if (!final)
        return;
    std::lock_guard<std::mutex> lock(g_lock);
    g_noticed.clear();
}
