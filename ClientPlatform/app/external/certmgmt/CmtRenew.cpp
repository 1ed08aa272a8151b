#include "external/certmgmt/CmtRenew.h"

#include "external/certmgmt/CmtEnroll.h"
#include "external/certmgmt/CmtMyCertList.h"
#include "external/certmgmt/CmtProxy.h"
#include "external/certmgmt/CmtStatus.h"
#include "external/certmgmt/CmtTaskFlags.h"
#include "security/digcert/DcLog.h"
#include "security/digcert/PemConvert.h"

#include <atomic>
#include <cstring>
#include <openssl/asn1.h>
#include <openssl/x509.h>

namespace {

std::atomic<int> g_percent {CMT_DEFAULT_RENEW_PERCENT};
std::atomic<cmt_clock_fn> g_clock {nullptr};

// The ASN.1 time as seconds since 1970 (UTC); 0 when it cannot be read.
time_t ToSeconds(const ASN1_TIME* time)
{
    struct tm fields;
    memset(&fields, 0, sizeof fields);
    if (!time || ASN1_TIME_to_tm(time, &fields) != 1)
        return 0;
    return timegm(&fields);
}

const char* Text(time_t time, char* buffer, size_t size)
{
    struct tm fields;
    gmtime_r(&time, &fields);
    strftime(buffer, size, "%Y-%m-%d %H:%M:%S UTC", &fields);
    return buffer;
}

void LogTime(const char* caller, const char* what, time_t time)
{
    char buffer[64];
    dc_log(9, "%s:%s time %s", caller, what, Text(time, buffer, sizeof buffer));
}

} // namespace

int cmt_SetRenewAfter(int percent)
{
    if (percent < 1 || percent > 99) {
        dc_log(1, "cmt_SetRenewAfter:Invalid range");
        return -1;
    }
    g_percent.store(percent);
    return 0;
}

int cmt_GetRenewAfter()
{
    return g_percent.load();
}

void cmt_set_clock(cmt_clock_fn clock)
{
    g_clock.store(clock);
}

time_t cmt_now()
{
    cmt_clock_fn clock = g_clock.load();
    return clock ? clock() : time(nullptr);
}

int cmt_GetCertRenewInterval(uint32_t* seconds)
{
    const char* const name = "cmt_GetCertRenewInterval";
    int percent = cmt_GetRenewAfter();
    if (percent < 1 || percent > 99) {
        dc_log(9, "getcertrenewint:invalid range for renew percent");
        percent = CMT_DEFAULT_RENEW_PERCENT;
    }
    if (!seconds)
        return -1;
    if (!lstExists_mycerts()) {
        dc_log(9, "getcertrenewint:invalid cert store");
        return -1;
    }
    if (lstCount_mycerts() != 1) {
        dc_log(9, "getcertrenewint:invalid count of cert");
        return -1;
    }
    const CMT_MYCERT* record = lstGet_mycert(0);
    if (!record || !record->cert) {
        dc_log(9, "getcertrenewint:Error while accessing cert node");
        return -1;
    }
    const time_t notBefore = ToSeconds(X509_get0_notBefore(record->cert));
    if (notBefore == 0) {
        dc_log(9, "getcertrenewint:Error while calculating not before time");
        return -1;
    }
    const time_t notAfter = ToSeconds(X509_get0_notAfter(record->cert));
    if (notAfter == 0) {
        dc_log(9, "getcertrenewint:error while calc notafter time");
        return -1;
    }
    const time_t now = cmt_now();
    if (now == 0)
        return -1;
    if (now < notBefore) {
        dc_log(9, "not before time is greater than current time");
        return -1;
    }
    if (notAfter <= now) {
        dc_log(9, "getcertrenewint:not after time is less than current time");
        *seconds = 0;
        return 0;
    }
    LogTime(name, "Not Before", notBefore);
    LogTime(name, "Not After", notAfter);
    LogTime(name, "Current", now);
    const int64_t renew = static_cast<int64_t>(notBefore) +
                          (static_cast<int64_t>(notAfter - notBefore) / 100) * percent;
    LogTime(name, "Renew", static_cast<time_t>(renew));
    if (now >= renew) {
        dc_log(9, "getcertrenewint:current time is greater than mycertwait time");
        *seconds = 0;
        return 0;
    }
    *seconds = static_cast<uint32_t>(renew - now);
    return 0;
}

bool isTime2RenewCert(X509* cert, int percent)
{
    const char* const name = "isTime2RenewCert";
    if (!cert || percent <= 0 || percent >= 100)
        return false;
    const time_t notBefore = ToSeconds(X509_get0_notBefore(cert));
    const time_t notAfter = ToSeconds(X509_get0_notAfter(cert));
    const time_t now = cmt_now();
    if (notBefore == 0 || notAfter == 0 || now == 0)
        return false;
    const int64_t renew = static_cast<int64_t>(notBefore) +
                          (static_cast<int64_t>(notAfter - notBefore) * percent) / 100;
    LogTime(name, "Not Before", notBefore);
    LogTime(name, "Not After", notAfter);
    LogTime(name, "Current", now);
    LogTime(name, "Renew", static_cast<time_t>(renew));
    return now > renew;
}

void RenewCerts(int percent)
{
    if (percent < 1 || percent > 99)
        return;
    const int count = lstCount_mycerts();
    if (count == 0) {
        dc_log(9, "RenewCerts:My certs list is empty");
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (!cmt_wait_seconds(10)) {
            dc_log(1, "RenewCerts:System Shutting down - exiting");
            return;
        }
        const CMT_MYCERT* record = lstGet_mycert(i);
        if (!record) {
            dc_log(7, "RenewCerts:MyCert[%d/%d]: no reference exists.", i, count);
            continue;
        }
        dc_log(7, "RenewCerts:MyCert[%d/%d]:START", i, count);
        if (!isTime2RenewCert(record->cert, percent)) {
            dc_log(7, "RenewCerts:MyCert[%d/%d]:Not yet time to renew", i, count);
            continue;
        }
        dc_log(7, "RenewCerts:MyCert[%d/%d]:About to RENEW", i, count);
        char* keyText = nullptr;
        int keyLength = 0;
        if (keyToPEM(record->key, &keyText, &keyLength) != 0) {
            dc_log(3, "RenewCerts:Unable to extract private key from MyCert[%d/%d]", i, count);
            continue;
        }
        char* certText = nullptr;
        int certLength = 0;
        if (certToPEM(record->cert, &certText, &certLength) != 0) {
            dc_log(3, "RenewCerts:Unable to extract X509 certificate from MyCert[%d/%d]", i, count);
            OPENSSL_clear_free(keyText, static_cast<size_t>(keyLength));
            continue;
        }
        const std::string subject = cmt_oneline(X509_get_subject_name(record->cert));
        dc_log(7, "RenewCerts:MyCert[%d/%d]:Renewing Subject:%s", i, count, subject.c_str());
        const std::string url = record->url;
        const std::string proxy = cmt_proxy_for_url(url.c_str());
        const std::string caId = record->caId;
        const int rc = cmt_enroll(keyText, url.empty() ? nullptr : url.c_str(), proxy.empty() ? nullptr : proxy.c_str(), subject.c_str(), 0,
                                  record->type, caId.empty() ? nullptr : caId.c_str(), nullptr, certText,
                                  CMT_ENROLL_RENEW);
        if (rc == 0) {
            cmt_post_status(CMT_STATUS_MYCERT_SUCCESS);
            cmt_change_task_flags(CMT_RENEW, 0);
        }
        OPENSSL_clear_free(keyText, static_cast<size_t>(keyLength));
        OPENSSL_free(certText);
    }
}
