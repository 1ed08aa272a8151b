/*
 * Keeps two stacks of reference-counted certificates, a live one for readers and a temporary one
 * in which the next list is gathered. Certificates enter through lstAdd_trustcert, which drops
 * duplicates and enforces the maximum, and become visible together when lstFinalize_trustcerts
 * swaps the stacks. Each stack has its own lock; where both are needed, the temporary one's is
 * taken first.
 */
#include "external/certmgmt/CmtTrustList.h"

#include "core/params/ParameterNumbers.h"
#include "external/certmgmt/CmtConfig.h"
#include "external/certmgmt/CmtExpiry.h"
#include "external/certmgmt/CmtRecords.h"
#include "external/certmgmt/CmtSync.h"
#include "security/digcert/DcLog.h"

#include <atomic>
#include <climits>
#include <mutex>

namespace {

// The live list is guarded by lock 2, the temporary one by its own lock.
STACK_OF(X509)* g_live = nullptr;
std::recursive_mutex g_tmpLock;
STACK_OF(X509)* g_tmp = nullptr;
// Atomic because the setter and the getter take no lock; lowering it does not shorten a list that
// is already longer.
std::atomic<int> g_max {CMT_MAX_TRUSTCERTS};

void Append(std::string& text, const std::string& entry)
{
    if (!text.empty())
        text += "\n";
    text += entry;
}

// The quoted common name of the certificate for the expiry texts.
std::string QuotedCommonName(X509* cert)
{
    const std::string subject = cmt_oneline(X509_get_subject_name(cert));
    // For "/CN=first" the match is at 1 and the name starts at 4, giving "first" in quotes; a
    // subject without "CN=" gives just the two quotes.
    const size_t at = subject.find("CN=");
    const std::string name = at == std::string::npos ? std::string() : subject.substr(at + 3, 47);
    return "\"" + name + "\"";
}

} // namespace

int lstInit_trustcerts()
{
    CCmtSyncGuard guard(CMT_LOCK_TRUSTCERT);
    if (g_live) {
        dc_log(1, "lstInit_trustcerts:Trust Certs list already initialized");
        return -1;
    }
    g_live = sk_X509_new_null();
    return g_live ? 0 : -1;
}

int lstInit_tmp_trustcerts()
{
    std::lock_guard<std::recursive_mutex> guard(g_tmpLock);
    if (g_tmp) {
        dc_log(1, "lstInit_trustcerts:Temporary Trust Certs list already initialized");
        return 0;
    }
    g_tmp = sk_X509_new_null();
    return g_tmp ? 0 : -1;
}

int lstAdd_trustcert(X509* cert)
{
    if (!cert)
        return -1;
    std::lock_guard<std::recursive_mutex> guard(g_tmpLock);
    if (!g_tmp)
        return -1;
    // A certificate given twice is kept once, also in a full list.
    for (int i = 0; i < sk_X509_num(g_tmp); ++i)
        if (X509_cmp(sk_X509_value(g_tmp, i), cert) == 0) {
            dc_log(7, "lstAdd_trustcert:Certificate already in store, returning Success");
            return 0;
        }
    if (sk_X509_num(g_tmp) >= g_max.load()) {
        dc_log(1, "lstAdd_trustcert:Trusted certs list full");
        return -1;
    }
    // The stack needs its own reference, since the caller keeps the one it holds and frees it
    // separately.
    if (!X509_up_ref(cert) || sk_X509_push(g_tmp, cert) <= 0) {
        dc_log(1, "lstAdd_trustcert:Unable to add certificate totrusted cert list");
        return -1;
    }
    return 0;
}

void lstCleanup_trustcert(int final)
{
    CCmtSyncGuard guard(CMT_LOCK_TRUSTCERT);
    if (!g_live)
        return;
    if (sk_X509_num(g_live) == 0)
        dc_log(5, "lstCleanup_trustcert:Pending list is empty");
    while (sk_X509_num(g_live) > 0)
        X509_free(sk_X509_pop(g_live));
    if (final) {
        sk_X509_free(g_live);
        g_live = nullptr;
    }
}

void lstCleanup_tmp_trustcerts(int final)
{
    std::lock_guard<std::recursive_mutex> guard(g_tmpLock);
    // sk_X509_pop_free accepts a null stack, so this also works before the list was made.
    sk_X509_pop_free(g_tmp, X509_free);
    g_tmp = final ? nullptr : sk_X509_new_null();
}

int lstFinalize_trustcerts(std::string* expired, std::string* soon)
{
    STACK_OF(X509)* previous = nullptr;
    {
        std::lock_guard<std::recursive_mutex> tmpGuard(g_tmpLock);
        // The temporary list's lock comes first; code that took the two the other way round could
        // deadlock with this.
        CCmtSyncGuard guard(CMT_LOCK_TRUSTCERT);
        if (!g_tmp || !g_live)
            return -1;
        previous = g_live;
        g_live = g_tmp;
        g_tmp = sk_X509_new_null();
    }
    // The getters can no longer reach the old list, so it is freed without holding up the locks. A
    // pointer taken from lstGet_trustcerts before the swap must not be used from here on.
    sk_X509_pop_free(previous, X509_free);

    std::string expiredText;
    std::string soonText;
    CCmtSyncGuard guard(CMT_LOCK_TRUSTCERT);
    // The locks were let go after the swap, so the list may have been emptied or released since;
    // g_live is tested again.
    for (int i = 0; g_live && i < sk_X509_num(g_live); ++i) {
        X509* cert = sk_X509_value(g_live, i);
        int32_t interval = -1;
        if (!cmt_config().GetInt(Config::Param::CertExpNotifInterval, interval))
            interval = -1;
        // Starts far off, so a certificate whose days the check does not fill in is not taken as
        // near its expiry.
        int days = INT_MAX;
        cmt_check_cert_expiration_date(cert, &days);
        // With an interval of 30, 12 days left goes to soon, 0 or -3 to expired, and 31 to
        // neither.
        if (expired && soon && days <= interval)
            Append(days > 0 ? soonText : expiredText, QuotedCommonName(cert));
    }
    if (expired && soon) {
        *expired = expiredText;
        *soon = soonText;
    }
    return 0;
}

int lstCount_trustcerts()
{
    CCmtSyncGuard guard(CMT_LOCK_TRUSTCERT);
    return g_live ? sk_X509_num(g_live) : 0;
}

int lstCount_tmp_trustcerts()
{
    std::lock_guard<std::recursive_mutex> guard(g_tmpLock);
    return g_tmp ? sk_X509_num(g_tmp) : 0;
}

X509* lstGet_trustcert(int index)
{
    CCmtSyncGuard guard(CMT_LOCK_TRUSTCERT);
    if (!g_live || index < 0 || index >= sk_X509_num(g_live))
        return nullptr;
    // A borrowed pointer without a new reference: count on it just until the live list is emptied
    // or swapped.
    return sk_X509_value(g_live, index);
}

STACK_OF(X509) * lstGet_trustcerts()
{
    CCmtSyncGuard guard(CMT_LOCK_TRUSTCERT);
    return g_live;
}

STACK_OF(X509) * lstCopy_trustcerts()
{
    CCmtSyncGuard guard(CMT_LOCK_TRUSTCERT);
    if (!g_live || sk_X509_num(g_live) == 0)
        return nullptr;
    STACK_OF(X509)* copy = X509_chain_up_ref(g_live);
    if (!copy)
        dc_log(3, "%s:Unable to duplicate trusted certificates list", "cmt_get_trustcerts_list");
    return copy;
}

int cmt_SetMaxTrustCerts(int count)
{
    if (count < 1 || count > CMT_MAX_TRUSTCERTS) {
        dc_log(1, "cmt_SetMaxTrustCerts:Invalid range");
        return -1;
    }
    g_max.store(count);
    return 0;
}

int cmt_GetMaxTrustCerts()
{
    return g_max.load();
}
