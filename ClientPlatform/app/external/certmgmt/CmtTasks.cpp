/*
 * Runs certificate management as two threads that talk through the shared flag word and the list
 * of pending requests. The main routine loads the library, reports the load, starts the polling
 * thread and then serves one request per pass of its loop. Serving an enrolment turns the pending
 * phase on, which wakes the polling thread; that thread clears the phase when the list is empty,
 * and renewals wait for that. On shutdown the polling thread has to end before the lists are
 * released.
 */
#include "external/certmgmt/CmtTasks.h"

#include "core/base/Thread.h"
#include "external/certmgmt/CmtDownloads.h"
#include "external/certmgmt/CmtEnroll.h"
#include "external/certmgmt/CmtEnrollList.h"
#include "external/certmgmt/CmtHttpTransport.h"
#include "external/certmgmt/CmtLibrary.h"
#include "external/certmgmt/CmtMyCertList.h"
#include "external/certmgmt/CmtPendingFile.h"
#include "external/certmgmt/CmtPendingList.h"
#include "external/certmgmt/CmtProxy.h"
#include "external/certmgmt/CmtRenew.h"
#include "external/certmgmt/CmtStatus.h"
#include "external/certmgmt/CmtTaskFlags.h"
#include "security/digcert/DcLog.h"
#include "security/digcert/PemConvert.h"

#include <string>

namespace {

constexpr int kTaskPriority = 210;
constexpr unsigned kIdleWait = 10;
// In seconds, so 300 is the 5 minutes that the log line in the polling task gives as fixed text;
// change both together.
constexpr unsigned kPollInterval = 300;

// One poll of every pending request.
void PollPendingRequests()
{
    const char* const name = "tsk_cmt_process_pending_lst";
    const int count = lstCount_pendreqs();
    for (int i = 0; i < count; ++i) {
        dc_log(9, "%s:Processing Pending request %d/%d", name, i, count);
        // A request answered with a certificate leaves the list, so the
        // next one moves down to the same index.
        const CMT_PENDREQ* request = lstGet_pendreq(i - (count - lstCount_pendreqs()));
        // With 3 requests, when the one at 0 is answered the next pass asks for 1 - (3 - 2) = 0,
        // where the second request now lies.
        if (!request) {
            dc_log(1, "%s:Unable to find %dth object in pendingrequests list", name, i);
            return;
        }
        char* keyText = nullptr;
        int keyLength = 0;
        if (keyToPEM(request->key, &keyText, &keyLength) != 0) {
            dc_log(1, "%s:Unable to extract private key from pending request", name);
            continue;
        }
        // The strings are copied because cmt_enroll can take the request off the list, after which
        // the record must not be read.
        const std::string url = request->url;
        const std::string subject = request->subject;
        const std::string caId = request->caId;
        const std::string proxy = cmt_proxy_for_url(url.c_str());
        unsigned flags = CMT_ENROLL_POLL;
        if (request->renew)
            flags |= CMT_ENROLL_RENEW;
        if (lstCount_mycerts() > 0)
            flags |= CMT_ENROLL_REPLACE;
        cmt_enroll(keyText, url.c_str(), proxy.empty() ? nullptr : proxy.c_str(), subject.c_str(), 0,
                   request->type, caId.empty() ? nullptr : caId.c_str(), nullptr, nullptr, flags);
        // The text holds the private key, so it is wiped before it is freed.
        OPENSSL_clear_free(keyText, static_cast<size_t>(keyLength));
    }
}

// Serves the first request of the flag word that is set; true when that was
// a renewal.
bool ServeOneRequest()
{
    if (cmt_test_task_flags(CMT_DNLOAD_TRUST)) {
        if (cmt_dnload_trustcerts() == 0)
            cmt_post_status(CMT_STATUS_TRUSTED_DONE);
        cmt_change_task_flags(CMT_DNLOAD_TRUST, 0);
    } else if (cmt_test_task_flags(CMT_DNLOAD_IDENTITY)) {
        cmt_post_status(cmt_dnload_identitycert() == 0 ? CMT_STATUS_IDENTITY_DONE : CMT_STATUS_MYCERT_FAILURE);
        cmt_change_task_flags(CMT_DNLOAD_IDENTITY, 0);
    } else if (cmt_test_task_flags(CMT_ENROLL)) {
        if (cmt_process_enroll_lst() != 0)
            cmt_post_status(CMT_STATUS_MYCERT_FAILURE);
        // Both bits change in one step, so no waiter sees the enrolment done while the pending
        // phase is still off.
        cmt_change_task_flags(CMT_ENROLL, CMT_PENDING);
    } else if (cmt_test_task_flags(CMT_RENEW) && !cmt_test_task_flags(CMT_PENDING)) {
        // The renewal bit is not cleared here; the caller tests it afterwards to learn whether the
        // try has to be repeated.
        RenewCerts(cmt_GetRenewAfter());
        return true;
    }
    return false;
}

} // namespace

int tsk_cmt_process_pending_lst(void*)
{
    const char* const name = "tsk_cmt_process_pending_lst";
    if (!cmt_wait_for_flags(CMT_PENDING, 0)) {
        dc_log(1, "Shutting down task cmt_pending");
        return 1;
    }
    while (lstCount_pendreqs() > 0) {
        if (cmt_test_task_flags(CMT_SHUTDOWN)) {
            dc_log(1, "Task cmt_pending is shutting down");
            return 1;
        }
        PollPendingRequests();
        if (lstCount_pendreqs() == 0)
            break;
        dc_log(9, "%s:Waiting for 5 minutes...", name);
        if (!cmt_wait_seconds(kPollInterval))
            return 1;
    }
    dc_log(4, "%s:Pending Task Exiting, number of entries == %d", name, 0);
    cmt_change_task_flags(CMT_PENDING, 0);
    return 1;
}

int tsk_cmt_init(void* argument)
{
    std::string expired;
    std::string soon;
    if (init_certmgmt(0, &expired, &soon) != 0) {
        dc_log(1, "%s:init_certmgmt FAILURE", "tsk_cmt_init");
        return 0;
    }
    cmt_post_expiry_list(expired.c_str(), soon.c_str());
    cmt_post_status(CMT_STATUS_LOAD_CERTS_DONE);
    dc_set_log_callback(cmt_log_hook);
    if (retrieve_pendreqs() != 0)
        dc_log(1, "%s:retrieve_pendreqs FAILURE", "tsk_cmt_init");
    // The result can be ignored: after a shutdown here the thread is not started, the loop is not
    // entered and control goes straight to the cleanup.
    cmt_wait_while_flags(CMT_HOLD);

    Utils::CThread pending;
    if (!cmt_test_task_flags(CMT_SHUTDOWN) &&
        pending.Start(L"cmt_pending", tsk_cmt_process_pending_lst, argument, kTaskPriority, 0) != 0)
        dc_log(1, "%s:Unable to start cmt_pending", "tsk_cmt_init");
    const uint32_t requests = CMT_DNLOAD_TRUST | CMT_ENROLL | CMT_DNLOAD_IDENTITY;
    // A renewal that is still requested after its try is tried again after
    // the idle wait; otherwise the task sleeps until there is work (a
    // request, or a renewal while no request is pending).
    bool retryRenewal = false;
    while (!cmt_test_task_flags(CMT_SHUTDOWN)) {
        if (!cmt_test_task_flags(requests)) {
            // After a renewal try that left CMT_RENEW set, a wait for that bit would end at once
            // and the loop would spin, so this wait names just the other requests and gives up
            // after 10 seconds.
            if (retryRenewal)
                cmt_wait_for_flags(requests, kIdleWait);
            else
                cmt_wait_for_request(requests, CMT_RENEW, CMT_PENDING);
        }
        if (cmt_test_task_flags(CMT_SHUTDOWN))
            break;
        retryRenewal = ServeOneRequest() && cmt_test_task_flags(CMT_RENEW);
    }
    // "cmt_pending" uses the lists: it ends before they go. An exchange it
    // is in the middle of ends within the HTTP client's bounds.
    if (!pending.End(CMT_PENDING_END_WAIT_MS)) {
        // The first wait is 5000 ms; the second adds the HTTP connect and transfer limits, which
        // are in seconds, hence the factor 1000.
        dc_log(1, "%s:cmt_pending did not end in time", "tsk_cmt_init");
        pending.End((CMT_HTTP_CONNECT_TIMEOUT + CMT_HTTP_TRANSFER_TIMEOUT) * 1000);
    }
    // The log hook stays set until the cleanup is over, so messages logged during it still reach
    // the hook.
    cmt_cleanup();
    dc_set_log_callback(nullptr);
    return 1;
}

void cmt_cleanup()
{
    cmt_cleanup_enroll_lst(1);
    cleanup_certmgmt();
}
