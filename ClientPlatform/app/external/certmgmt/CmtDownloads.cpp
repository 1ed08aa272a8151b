#include "external/certmgmt/CmtDownloads.h"

#include "core/base/TextConversion.h"
#include "external/certmgmt/CmtConfig.h"
#include "external/certmgmt/CmtEnroll.h"
#include "external/certmgmt/CmtHttpTransport.h"
#include "external/certmgmt/CmtLibrary.h"
#include "external/certmgmt/CmtPaths.h"
#include "external/certmgmt/CmtTaskFlags.h"
#include "external/certmgmt/CmtTrustFiles.h"
#include "external/certmgmt/CmtTrustList.h"
#include "manager/config/ServerFileName.h"
#include "security/digcert/DcLog.h"

#include <mutex>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <strings.h>

namespace {

// Guards the download list and the identity-certificate URL, which the
// security manager sets on its thread and the certificate task reads.
std::mutex g_lock;
std::vector<std::string> g_names;
std::string g_identityUrl;

// Seconds between the files of a download.
constexpr unsigned kDownloadPause = 5;

bool IsUrl(const std::string& name)
{
    return strncasecmp(name.c_str(), "http://", 7) == 0 || strncasecmp(name.c_str(), "https://", 8) == 0;
}

// The safe file name of a name that is not a URL; false (logged) when it
// has none.
bool SafeName(const std::string& name, std::string& safe)
{
    Utils::CStringW local;
    if (!Config::LocalNameOfServerFile(Utils::MultiByteToWideString(name.c_str()), local))
        return false;
    safe = Utils::WideToUtf8(local).GetString();
    return true;
}

// The URL of a name: the name itself when it is one, else its safe file
// name appended to the URL in use. False when there is no URL in use or no
// safe name.
bool UrlOf(const std::string& name, const char* caller, std::string& url)
{
    if (IsUrl(name)) {
        url = name;
        return true;
    }
    std::string safe;
    if (!SafeName(name, safe)) {
        dc_log(3, "%s:Unusable file name %s", caller, name.c_str());
        return false;
    }
    url = cmt_config().GetUrlInUse();
    if (url.empty()) {
        dc_log(3, "%s:Unable to retrieve URL in use", caller);
        return false;
    }
    if (url.back() != '/')
        url += '/';
    url += safe;
    return true;
}

// The body of an HTTP 200 answer to a GET (at most CMT_HTTP_MAX_BODY
// bytes); false otherwise.
bool Fetch(const std::string& url, std::string& body, const char* caller)
{
    CHTTPResponse response;
    if (cmt_http_get(url, nullptr, true, true, response, caller) != 0 || response.GetStatusCode() != 200)
        return false;
    body.assign(response.m_rawBody.GetData() ? response.m_rawBody.GetData() : "",
                static_cast<size_t>(response.m_rawBody.GetLength()));
    return true;
}

void ClearNames()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_names.clear();
}

} // namespace

bool tc_fname_str2list(const char* text, std::vector<std::string>& names)
{
    const char* const name = "tc_fname_str2list";
    names.clear();
    const std::string copy = std::string(text ? text : "").substr(0, 255);
    size_t start = 0;
    while (start < copy.size()) {
        size_t end = copy.find_first_of(",\r\n", start);
        if (end == std::string::npos)
            end = copy.size();
        std::string piece = copy.substr(start, end - start);
        start = end + 1;
        if (piece.empty())
            continue;
        std::string safe = piece;
        if (!IsUrl(piece) && !SafeName(piece, safe)) {
            dc_log(1, "%s:Unable to add entry \"%s\" to list", name, piece.c_str());
            names.clear();
            return false;
        }
        piece = safe;
        names.push_back(piece);
    }
    if (names.empty()) {
        dc_log(1, "%s:Invalid format of trusted cert file names", name);
        return false;
    }
    return true;
}

int cmt_process_trust_certs(const char* text)
{
    if (!text)
        return -1;
    if (!*text) {
        dc_log(1, "cmt_process_trust_certs:Cleaning up trusted certificates");
        cleanup_trust_certs();
        return 0;
    }
    std::vector<std::string> names;
    if (!tc_fname_str2list(text, names)) {
        dc_log(3, "cmt_process_trust_certs:Unable to read tc_fnames:%s", text);
        return -1;
    }
    if (names.size() > CMT_MAX_TC_FNAMES) {
        dc_log(3, "%s:Too many cert files specified in TRUSTCERTS (max = %d), aborting...", "cmt_process_trust_certs",
               static_cast<int>(CMT_MAX_TC_FNAMES));
        return 0;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    g_names = names;
    return 0;
}

std::vector<std::string> cmt_get_tc_fnames()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_names;
}

std::string frolt_dnload_file(const char* name)
{
    const char* const caller = "frolt_dnload_file";
    dc_log(5, "%s: File: %s", caller, name ? name : "");
    std::string url;
    if (!name || !UrlOf(name, caller, url))
        return std::string();
    dc_log(5, "frolt_dnload_file:Fetching URL %s", url.c_str());
    std::string text;
    if (!Fetch(url, text, caller) || text.empty()) {
        dc_log(3, "frolt_dnload_file:Unable to download file %s", name);
        return std::string();
    }
    BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
    X509* cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!cert) {
        dc_log(1, "%s:Certificate file %s does not contain any certs, aborting...", caller, name);
        return std::string();
    }
    X509_free(cert);
    dc_log(5, "%s: Certificate %s loaded!", caller, name);
    return text;
}

int store_tc_fnames(const std::vector<std::string>& names)
{
    std::string path;
    if (cmt_file_path(CMT_TC_FNAMES_FILE, path) != 0)
        return -1;
    std::string text;
    for (const std::string& name : names)
        text += name + "\n";
    std::string failure;
    if (!cmt_replace_file(path, text, failure)) {
        dc_log(1, "%s:Unable to open file \"%s\"", "store_tc_fnames", path.c_str());
        return -1;
    }
    return 0;
}

int cmt_dnload_trustcerts()
{
    const char* const name = "cmt_dnload_trustcerts";
    const std::vector<std::string> names = cmt_get_tc_fnames();
    if (names.empty()) {
        dc_log(4, "cmt_dnload_trustcerts:tc_fname list is empty");
        return -1;
    }
    lstCleanup_tmp_trustcerts(0);
    for (const std::string& file : names) {
        if (!cmt_wait_seconds(kDownloadPause)) {
            dc_log(1, "cmt_dnload_trustcerts:System Shutting Down - exiting");
            ClearNames();
            lstCleanup_tmp_trustcerts(0);
            return -1;
        }
        const std::string text = frolt_dnload_file(file.c_str());
        if (text.empty()) {
            dc_log(1, "cmt_dnload_trustcerts:Unable to download file %s", file.c_str());
            ClearNames();
            lstCleanup_tmp_trustcerts(0);
            return -1;
        }
        if (add_trust_certs(text.c_str()) != 0) {
            dc_log(3, "%s:add_trust_certs failed for file %s", name, file.c_str());
            ClearNames();
            lstCleanup_tmp_trustcerts(0);
            return -1;
        }
    }
    if (lstFinalize_trustcerts(nullptr, nullptr) != 0) {
        dc_log(1, "%s:Unable to finalize Trust Certs", name);
        return -1;
    }
    const bool empty = lstCount_trustcerts() == 0;
    if (empty || store_trustcerts() != 0) {
        dc_log(1, empty ? "%s:Trusted Certs Download failure" : "%s:Unable to store trusted certs in file", name);
        lstCleanup_trustcert(0);
        retrieve_trustcerts(nullptr, nullptr);
        return -1;
    }
    store_tc_fnames(names);
    ClearNames();
    return 0;
}

void cmt_set_IdentityCertURL(const char* url)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_identityUrl = url ? url : "";
}

std::string cmt_get_IdentityCertURL()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_identityUrl;
}

int frolt_dnload_ic_file(std::string& bytes)
{
    const char* const caller = "frolt_dnload_ic_file";
    const std::string name = cmt_get_IdentityCertURL();
    dc_log(5, "%s: File: %s", caller, name.c_str());
    if (name.empty())
        return 0;
    std::string url;
    if (!UrlOf(name, caller, url))
        return -1;
    dc_log(5, "frolt_dnload_ic_file:Fetching URL %s", url.c_str());
    std::string body;
    if (!Fetch(url, body, caller)) {
        dc_log(3, "frolt_dnload_ic_file:Unable to download file %s", url.c_str());
        return -1;
    }
    if (body.empty()) {
        dc_log(3, "frolt_dnload_ic_file:File is empty %s", url.c_str());
        return -1;
    }
    const unsigned char* at = reinterpret_cast<const unsigned char*>(body.data());
    PKCS12* p12 = d2i_PKCS12(nullptr, &at, static_cast<long>(body.size()));
    if (!p12) {
        dc_log(1, "%s:Certificate file %s does not contain any certs, aborting...", caller, url.c_str());
        return -1;
    }
    PKCS12_free(p12);
    dc_log(5, "%s: Certificate %s loaded!", caller, url.c_str());
    bytes = body;
    return static_cast<int>(bytes.size());
}

int cmt_dnload_identitycert()
{
    const std::string url = cmt_get_IdentityCertURL();
    if (url.empty()) {
        dc_log(4, "cmt_dnload_identitycert:ic_url is empty");
        return -1;
    }
    if (!cmt_wait_seconds(kDownloadPause)) {
        dc_log(1, "cmt_dnload_identitycert:System Shutting Down - exiting");
        cmt_set_IdentityCertURL(nullptr);
        return -1;
    }
    std::string bytes;
    if (frolt_dnload_ic_file(bytes) <= 0) {
        dc_log(1, "store_identity_cert:Unable to download file %s", url.c_str());
        cmt_set_IdentityCertURL(nullptr);
        return -1;
    }
    const int rc = store_identity_cert(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    OPENSSL_cleanse(&bytes[0], bytes.size());
    if (rc != 0) {
        dc_log(3, "%s:store_identity_cert failed for url %s", "cmt_dnload_identitycert", url.c_str());
        cmt_set_IdentityCertURL(nullptr);
        return -1;
    }
    return 0;
}
