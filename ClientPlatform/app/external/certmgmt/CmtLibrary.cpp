#include "external/certmgmt/CmtLibrary.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "external/certmgmt/CmtConfig.h"
#include "external/certmgmt/CmtExpiry.h"
#include "external/certmgmt/CmtMyCertFiles.h"
#include "external/certmgmt/CmtMyCertList.h"
#include "external/certmgmt/CmtPaths.h"
#include "external/certmgmt/CmtPendingList.h"
#include "external/certmgmt/CmtSync.h"
#include "external/certmgmt/CmtTrustFiles.h"
#include "external/certmgmt/CmtTrustList.h"
#include "security/digcert/DcLog.h"
#include "security/digcert/Scep.h"

#include <atomic>
#include <memory>
#include <openssl/pem.h>

namespace {

std::atomic<int> g_initCount {0};

// One step of the start; false (logged) when it failed.
bool Step(int rc, const char* failure)
{
    if (rc == 0)
        return true;
    dc_log(3, "%s", failure);
    return false;
}

} // namespace

int init_certmgmt(int force, std::string* expired, std::string* soon)
{
    if (g_initCount.load() > 0 && !force)
        return 0;
    bool ok = Step(init_digcert(), "init_certmgmt:init_digcert failed") &&
              Step(lstInit_mycerts(), "init_certmgmt:lstInit_mycerts failed") &&
              Step(lstInit_trustcerts() == 0 && lstInit_pendreq() == 0 ? 0 : -1,
                   "init_certmgmt:lstInit_trustcerts failed") &&
              Step(lstInit_tmp_trustcerts(), "init_certmgmt:lstInit_tmp_trustcerts failed") &&
              Step(retrieve_mycerts(), "init_certmgmt:retrieve_mycerts failed");
    if (ok) {
        recover_trustcerts_if_needed();
        ok = Step(retrieve_trustcerts(expired, soon), "init_certmgmt:retrieve_trustcerts failed");
    }
    if (!ok) {
        cleanup_digcert();
        return -1;
    }
    ++g_initCount;
    return 0;
}

int cleanup_certmgmt()
{
    lstCleanup_mycert(1);
    lstCleanup_trustcert(1);
    lstCleanup_pendreq(1);
    lstCleanup_tmp_trustcerts(1);
    cmt_free_expiry_list(1);
    cmt_sync(CMT_LOCK_MYCERT, CMT_SYNC_DELETE);
    cmt_sync(CMT_LOCK_TRUSTCERT, CMT_SYNC_DELETE);
    cleanup_digcert();
    g_initCount.store(0);
    return 0;
}

bool cmt_is_initialized()
{
    return g_initCount.load() > 0;
}

int add_trust_certs(const char* text)
{
    if (!text)
        return -1;
    BIO* bio = BIO_new_mem_buf(text, -1);
    if (!bio) {
        dc_log(1, "add_trust_certs:BIO - Memory allocation failure");
        return -1;
    }
    int added = 0;
    int rc = 0;
    X509* cert;
    while ((cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) != nullptr) {
        ++added;
        dc_log(9, "%s:Adding certificate %d ==> %s", "add_trust_certs", added,
               cmt_oneline(X509_get_issuer_name(cert)).c_str());
        rc = lstAdd_trustcert(cert);
        X509_free(cert);
        if (rc != 0) {
            dc_log(5, "add_trust_certs:lstAdd_trustcert failed");
            break;
        }
    }
    BIO_free(bio);
    return rc == 0 && added > 0 ? 0 : -1;
}

void cleanup_trust_certs()
{
    lstCleanup_trustcert(0);
    cmt_remove_trustcerts_file();
    cmt_remove_tc_fnames_file();
}

STACK_OF(X509) * cmt_get_trustcerts_list(int copy)
{
    if (copy)
        return lstCopy_trustcerts();
    STACK_OF(X509)* live = lstGet_trustcerts();
    return live && sk_X509_num(live) > 0 ? live : nullptr;
}

CMT_MYCERT* cmt_get_mycert_by_type(uint32_t type)
{
    CMT_MYCERT* record = nullptr;
    if (findMyCert(0, nullptr, nullptr, nullptr, nullptr, type, &record) >= 0)
        return record;
    if (type != CMT_TYPE_ANY && findMyCert(0, nullptr, nullptr, nullptr, nullptr, CMT_TYPE_ANY, &record) >= 0)
        return record;
    return nullptr;
}

CMT_MYCERT* cmt_load_mycert_file(const char* path)
{
    CMT_MYCERT* record = nullptr;
    return cmt_load_identity_file(path, &record) == 0 ? record : nullptr;
}

bool cmt_get_IgnoreSSLErrors()
{
    int32_t value = 0;
    return cmt_config().GetInt(Config::Param::MyCertIgnoreSSLErrors, value) && value != 0;
}

void cmt_log_hook(int level, const char* text)
{
    if (level == 0 || !text)
        return;
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    if (level <= 3)
        log->LogError(Utils::LOG_CAT_CERTMGMT, "CertMgmt:%s\n", text);
    else
        log->LogInfo(Utils::LOG_CAT_CERTMGMT, "CertMgmt:%s\n", text);
}
