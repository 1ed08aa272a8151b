/*
 * Holds the station's identities in one process-wide vector, with a flag that tells whether the
 * list exists. lstInit_mycerts has to run first: without it, and again after a final clean-up,
 * adding and searching give -1. Each function that touches the vector holds lock 1, but only for
 * the length of its call. A record obtained by index or search is therefore borrowed, and deleting
 * it or clearing the list ends its life.
 */
#include "external/certmgmt/CmtMyCertList.h"

#include "external/certmgmt/CmtExpiry.h"
#include "external/certmgmt/CmtSync.h"
#include "security/digcert/CertCompare.h"
#include "security/digcert/DcLog.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

bool g_present = false;
// The elements are pointers, so growth or the removal of a neighbour moves no record, and an
// address from lstGet_mycert stays valid. The vector is empty whenever g_present is false, so
// lstCount_mycerts needs no test of the flag.
std::vector<std::unique_ptr<CMT_MYCERT>> g_list;  // guarded by lock 1

} // namespace

int lstInit_mycerts()
{
    CCmtSyncGuard guard(CMT_LOCK_MYCERT);
    if (g_present) {
        dc_log(1, "lstInit_mycerts:MyCerts list already initialized");
        return -1;
    }
    g_present = true;
    return 0;
}

bool lstExists_mycerts()
{
    CCmtSyncGuard guard(CMT_LOCK_MYCERT);
    return g_present;
}

int lstAdd_mycert(EVP_PKEY* key, X509* cert, STACK_OF(X509) * chain, uint32_t type, const char* url,
                  const char* caId)
{
    auto record = std::make_unique<CMT_MYCERT>();
    // The record takes the parts before the checks below, so an early return releases them with
    // it; the caller must not free them after -1.
    record->key = key;
    record->cert = cert;
    record->chain = chain;
    record->type = type;
    record->url = url ? url : "";
    record->caId = caId ? caId : "";
    if (!key || !cert)
        return -1;
    {
        CCmtSyncGuard guard(CMT_LOCK_MYCERT);
        if (!g_present)
            return -1;
        g_list.push_back(std::move(record));
    }
    cmt_check_cert_expiration_date(cert, nullptr);
    return 0;
}

// A part passed in needs a reference of its own, because the old part is released before the new
// one is stored. With a null record nothing is taken over and the caller still owns the parts. The
// record is not looked up in the list.
int lstModify_mycert(CMT_MYCERT* record, EVP_PKEY* key, X509* cert, STACK_OF(X509) * chain, uint32_t type,
                     const char* url)
{
    if (!record)
        return -1;
    {
        CCmtSyncGuard guard(CMT_LOCK_MYCERT);
        if (key) {
            EVP_PKEY_free(record->key);
            record->key = key;
        }
        if (cert) {
            X509_free(record->cert);
            record->cert = cert;
        }
        if (chain) {
            sk_X509_pop_free(record->chain, X509_free);
            record->chain = chain;
        }
        if (type != 0)
            record->type = type;
        if (url)
            record->url = url;
    }
    if (cert)
        cmt_check_cert_expiration_date(cert, nullptr);
    return 0;
}

int lstSetUrl_mycert(CMT_MYCERT* record, const char* url)
{
    if (!record)
        return -1;
    CCmtSyncGuard guard(CMT_LOCK_MYCERT);
    // A null URL clears the text here, whereas lstModify_mycert leaves it as it was.
    record->url = url ? url : "";
    return 0;
}

void lstDel_mycert(CMT_MYCERT* record)
{
    if (!record)
        return;
    CCmtSyncGuard guard(CMT_LOCK_MYCERT);
    // Only addresses are compared, so a pointer that is not in the list changes nothing. Later
    // records move down one index: after removing index 1 of three, the former index 2 is 1.
    auto at = std::find_if(g_list.begin(), g_list.end(), [record](const auto& r) { return r.get() == record; });
    if (at != g_list.end())
        g_list.erase(at);
}

void lstCleanup_mycert(int final)
{
    CCmtSyncGuard guard(CMT_LOCK_MYCERT);
    if (!g_present)
        return;
    if (g_list.empty())
        dc_log(5, "%s:My Certs list is empty", "lstCleanup_mycert");
    g_list.clear();
    if (final)
        g_present = false;
}

int lstCount_mycerts()
{
    CCmtSyncGuard guard(CMT_LOCK_MYCERT);
    return static_cast<int>(g_list.size());
}

CMT_MYCERT* lstGet_mycert(int index)
{
    CCmtSyncGuard guard(CMT_LOCK_MYCERT);
    if (index < 0 || index >= static_cast<int>(g_list.size()))
        return nullptr;
    return g_list[static_cast<size_t>(index)].get();
}

int findMyCert(int start, EVP_PKEY* key, X509* cert, const char* subject, const char* issuer, uint32_t type,
               CMT_MYCERT** record)
{
    CCmtSyncGuard guard(CMT_LOCK_MYCERT);
    // At least one criterion is required; otherwise the first record would match by default.
    if ((!key && !cert && !subject && !issuer && type == 0) || !g_present)
        return -1;
    const int count = static_cast<int>(g_list.size());
    if (count == 0) {
        dc_log(5, "%s:My Certs list is empty", "findMyCert");
        return -1;
    }
    if (start < 0 || start >= count) {
        dc_log(3, "%s:%d certs in list, requested %d", "findMyCert", count, start);
        return -1;
    }
    for (int i = start; i < count; ++i) {
        CMT_MYCERT* candidate = g_list[static_cast<size_t>(i)].get();
        const std::string candidateSubject = cmt_oneline(X509_get_subject_name(candidate->cert));
        if (cert && !sameSubjectAndIssuer(cert, candidate->cert))
            continue;
        if (subject && candidateSubject != subject)
            continue;
        if (issuer && cmt_oneline(X509_get_issuer_name(candidate->cert)) != issuer)
            continue;
        if (type != 0 && candidate->type != type)
            continue;
        if (key && !cmt_keys_match(key, candidate->key))
            continue;
        dc_log(9, "%s:Certificate match found for cert %s", "findMyCert", candidateSubject.c_str());
        if (record)
            *record = candidate;
        // A caller can go on from the returned index plus 1. After a match at 2 in a list of
        // three, start 3 fails the range check and gives -1.
        return i;
    }
    return -1;
}
