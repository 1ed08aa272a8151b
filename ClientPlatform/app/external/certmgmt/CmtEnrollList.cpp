#include "external/certmgmt/CmtEnrollList.h"

#include "external/certmgmt/CmtEnroll.h"
#include "external/certmgmt/CmtLibrary.h"
#include "external/certmgmt/CmtMyCertFiles.h"
#include "external/certmgmt/CmtMyCertList.h"
#include "external/certmgmt/CmtPendingList.h"
#include "external/certmgmt/CmtProxy.h"
#include "external/certmgmt/CmtStationData.h"
#include "external/certmgmt/CmtStatus.h"
#include "security/digcert/CertList.h"
#include "security/digcert/DcLog.h"
#include "security/digcert/PemConvert.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The list is written by the security manager and read by the certificate
// task; the lock keeps it whole.
std::recursive_mutex g_lock;
bool g_present = false;
std::vector<CMT_ENROLL_NODE> g_nodes;
int g_current = -1;

constexpr size_t kSubjectSize = 256;

std::string* SetOnceMember(CMT_ENROLL_NODE& node, int member)
{
    switch (member) {
    case CMT_EL_URL: return &node.url;
    case CMT_EL_DN: return &node.dn;
    case CMT_EL_EMAIL: return &node.email;
    case CMT_EL_ISSUER: return &node.issuer;
    case CMT_EL_CA_ID: return &node.caId;
    default: return nullptr;
    }
}

// True when both hold the same certificates, in any order.
bool SameChain(STACK_OF(X509) * chain, STACK_OF(X509) * other)
{
    const int count = chain ? sk_X509_num(chain) : 0;
    if (count != (other ? sk_X509_num(other) : 0))
        return false;
    for (int i = 0; i < count; ++i) {
        bool found = false;
        for (int j = 0; j < count && !found; ++j)
            found = X509_cmp(sk_X509_value(chain, i), sk_X509_value(other, j)) == 0;
        if (!found)
            return false;
    }
    return true;
}

STACK_OF(X509) * ToStack(const DC_CERT& list)
{
    STACK_OF(X509)* stack = sk_X509_new_null();
    for (uint32_t i = 0; stack && i < list.count; ++i) {
        X509* cert = nullptr;
        if (pemToCert(list.certs[i], -1, &cert) != 0 || sk_X509_push(stack, cert) <= 0) {
            X509_free(cert);
            sk_X509_pop_free(stack, X509_free);
            return nullptr;
        }
    }
    return stack;
}

// Ends the processing: clears the list and posts the status when given.
int Finish(int result, const char* status)
{
    if (status)
        cmt_post_status(status);
    cmt_cleanup_enroll_lst(1);
    return result;
}

struct CaListFree { void operator()(DC_CERT* list) const { freeDCCert(&list); } };

} // namespace

int init_enroll_lst()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (g_present) {
        dc_log(1, "init_enroll_lst:Enroll list already initialized");
        return -1;
    }
    g_present = true;
    g_current = -1;
    return 0;
}

int cmt_add_el_empty_node()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (!g_present)
        return -1;
    g_nodes.emplace_back();
    ++g_current;
    return 0;
}

int cmt_add_el_member(const char* text, int member)
{
    const char* const name = "cmt_add_el_member";
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (!g_present || g_nodes.empty() || g_current < 0)
        return -1;
    if (g_current >= static_cast<int>(g_nodes.size())) {
        dc_log(3, "%s:Node %d not found", name, g_current);
        return -1;
    }
    CMT_ENROLL_NODE& node = g_nodes[static_cast<size_t>(g_current)];
    switch (member) {
    case CMT_EL_TYPE:
        node.type = 255;
        if (text && strcmp(text, "IKE") == 0)
            node.type = 1;
        else if (text && strcmp(text, "SIP") == 0)
            node.type = 2;
        else if (text && strcmp(text, "8021X") == 0)
            node.type = 4;
        return 0;
    case CMT_EL_KEY_LENGTH: {
        const long bits = text ? strtol(text, nullptr, 10) : 0;
        node.keyLength = static_cast<int32_t>(bits < 1024 ? 1024 : bits > 2048 ? 2048 : bits);
        return 0;
    }
    case CMT_EL_CN:
        if (text && *text && (strstr(text, "$PASSWD") || strstr(text, "$MACADDR")))
            node.cn = text;
        return 0;
    default:
        break;
    }
    std::string* field = SetOnceMember(node, member);
    if (!field) {
        dc_log(3, "%s:Unknown enroll list member %d", name, member);
        return -1;
    }
    if (member == CMT_EL_URL && (!text || !*text))
        return -1;
    if (!field->empty()) {
        dc_log(3, "%s:Member %d already set", name, member);
        return -1;
    }
    *field = text ? text : "";
    return 0;
}

void cmt_free_el_node(int index)
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (index < 0 || index >= static_cast<int>(g_nodes.size())) {
        if (index < 0)
            dc_log(3, "cmt_free_el_node:Node %d not found", index);
        return;
    }
    g_nodes.erase(g_nodes.begin() + index);
    if (g_current >= 0)
        --g_current;
}

void cmt_free_current_el_node()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    cmt_free_el_node(g_current);
}

void cmt_cleanup_enroll_lst(int final)
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (!g_present)
        return;
    if (g_nodes.empty())
        dc_log(5, "cmt_cleanup_enroll_lst:Enroll list is empty");
    g_nodes.clear();
    g_current = -1;
    if (final)
        g_present = false;
}

bool cmt_get_el_node(int index, CMT_ENROLL_NODE& node)
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (index < 0 || index >= static_cast<int>(g_nodes.size()))
        return false;
    node = g_nodes[static_cast<size_t>(index)];
    return true;
}

int cmt_count_el_nodes()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return static_cast<int>(g_nodes.size());
}

int cmt_create_subject(const CMT_ENROLL_NODE& node, std::string& subject)
{
    const char* const name = "cmt_create_subject";
    if (node.cn.empty()) {
        dc_log(1, "%s:CN part of Subject Name must be specified", name);
        return -1;
    }
    if (node.cn.size() + node.dn.size() > kSubjectSize) {
        dc_log(1, "%s:Subject Name too long - max %d characters", name, static_cast<int>(kSubjectSize));
        return -1;
    }
    std::string text = "/";
    if (!node.dn.empty()) {
        text += node.dn[0] == '/' ? node.dn.substr(1) : node.dn;
        if (text.back() != '/')
            text += "/";
    }
    text += "CN=" + node.cn;
    text = text.substr(0, kSubjectSize - 1);
    char buffer[kSubjectSize];
    memcpy(buffer, text.c_str(), text.size() + 1);
    const int rc = cmt_translate_keywords(buffer, sizeof buffer);
    if (rc != 0)
        dc_log(3, "%s:Unable to translate keyword", name);
    else
        subject = buffer;
    OPENSSL_cleanse(buffer, sizeof buffer);
    return rc;
}

int cmt_process_enroll_lst()
{
    const char* const name = "cmt_process_enroll_lst";
    CMT_ENROLL_NODE node;
    if (!cmt_get_el_node(0, node)) {
        dc_log(5, "%s:Enroll list is empty", name);
        return Finish(0, CMT_STATUS_MYCERT_SUCCESS);
    }
    std::string subject;
    if (cmt_create_subject(node, subject) != 0) {
        dc_log(5, "%s:Error in enroll request subject", name);
        return Finish(-1, nullptr);
    }
    const char* url = node.url.empty() ? nullptr : node.url.c_str();
    const char* caId = node.caId.empty() ? nullptr : node.caId.c_str();
    const std::string proxyText = cmt_proxy_for_url(url);
    const char* proxy = proxyText.empty() ? nullptr : proxyText.c_str();
    if (url && findPendReq(0, url, subject.c_str(), node.type, nullptr, nullptr) >= 0) {
        dc_log(3, "%s:Certificate request already pending, skipping entry...", name);
        return Finish(0, CMT_STATUS_MYCERT_PENDING);
    }
    std::unique_ptr<DC_CERT, CaListFree> caCerts;
    const bool haveIdentity = lstCount_mycerts() > 0;
    if (haveIdentity) {
        CMT_MYCERT* record = cmt_get_mycert_by_type(node.type);
        if (!record) {
            dc_log(4, "%s:MyCert already in the device, but unable to locate...", name);
            return Finish(-1, CMT_STATUS_MYCERT_FAILURE);
        }
        if (cmt_oneline(X509_get_subject_name(record->cert)) == subject) {
            if (!url || record->url.empty())
                return Finish(-1, CMT_STATUS_MYCERT_FAILURE);
            if (record->url == node.url)
                return Finish(0, CMT_STATUS_MYCERT_SUCCESS);
            caCerts.reset(cmt_getca(url, proxy, caId));
            if (!caCerts) {
                dc_log(1, "%s:Unable to get CA certs", name);
                return Finish(-1, CMT_STATUS_MYCERT_FAILURE);
            }
            STACK_OF(X509)* stack = ToStack(*caCerts);
            if (!stack) {
                dc_log(1, "%s:Unable to convert CA certs", name);
                return Finish(-1, CMT_STATUS_MYCERT_FAILURE);
            }
            const bool same = SameChain(record->chain, stack);
            sk_X509_pop_free(stack, X509_free);
            if (same) {
                // The same CA under a new URL: only the URL changes.
                lstSetUrl_mycert(record, url);
                if (store_mycerts() != 0) {
                    dc_log(1, "%s:Unable to update URL in databse", name);
                    return Finish(-1, CMT_STATUS_MYCERT_FAILURE);
                }
                return Finish(0, CMT_STATUS_MYCERT_SUCCESS);
            }
        }
    }
    const int rc = cmt_enroll(nullptr, url, proxy, subject.c_str(), node.keyLength, node.type, caId, caCerts.get(),
                              nullptr, haveIdentity ? static_cast<unsigned>(CMT_ENROLL_REPLACE) : 0u);
    if (rc == -2) {
        cmt_post_status(CMT_STATUS_MYCERT_PENDING);
        dc_log(3, "Request is PENDING");
    } else if (rc == 0) {
        cmt_post_status(CMT_STATUS_MYCERT_SUCCESS);
    } else {
        dc_log(3, "%s:cmt_enroll failed", name);
        return Finish(-1, CMT_STATUS_MYCERT_FAILURE);
    }
    return Finish(0, nullptr);
}
