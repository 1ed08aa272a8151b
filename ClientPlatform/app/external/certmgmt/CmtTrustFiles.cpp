/*
 * Moves trusted certificates between PEM files and the lists in memory, and repairs the file from
 * its backup at start. Reading goes through the temporary list: each decoded certificate is added
 * there, and loading then swaps that list in as the live one. Writing builds the whole text in
 * memory and replaces the file in one call. The start-up check reads into the same temporary list
 * just to count, so it must not run while another caller is filling that list.
 */
#include "external/certmgmt/CmtTrustFiles.h"

#include "core/params/ParameterNumbers.h"
#include "external/certmgmt/CmtConfig.h"
#include "external/certmgmt/CmtPaths.h"
#include "external/certmgmt/CmtSync.h"
#include "external/certmgmt/CmtTrustList.h"
#include "security/digcert/DcLog.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

int store_trustcerts()
{
    std::string path;
    if (!lstGet_trustcerts())
        return -1;
    if (cmt_file_path(CMT_TRUSTCERTS_FILE, path) != 0) {
        dc_log(1, "store_trustcerts:Unable to generate trust certs file name");
        return -1;
    }
    // Held until the file is replaced, so a swap cannot change the list between the count and the
    // last certificate. lstCount_trustcerts and lstGet_trustcert take the same lock inside it, so
    // it has to stay one that a thread can take again.
    CCmtSyncGuard guard(CMT_LOCK_TRUSTCERT);
    const int count = lstCount_trustcerts();
    if (count == 0) {
        dc_log(3, "store_trustcerts:Trust certs list empty");
        return 0;
    }
    BIO* bio = BIO_new(BIO_s_mem());
    bool written = bio != nullptr;
    for (int i = 0; written && i < count; ++i)
        written = PEM_write_bio_X509(bio, lstGet_trustcert(i)) == 1;
    std::string text;
    if (written) {
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        // The bytes belong to the BIO, so they are copied before it is freed.
        text.assign(data, static_cast<size_t>(length));
    }
    BIO_free(bio);
    if (!written) {
        dc_log(1, "store_trustcerts:Unable to write certificate totrusted cert list file");
        return -1;
    }
    std::string failure;
    if (!cmt_replace_file(path, text, failure)) {
        dc_log(3, "%s:Unable to rename temporary trust certs file name:%s", "store_trustcerts", failure.c_str());
        return -1;
    }
    return 0;
}

int retrieve_trustcerts_to_temp(const char* name, bool* atEnd)
{
    std::string path;
    if (cmt_file_path(name, path) != 0) {
        dc_log(1, "%s:Unable to generate trust certs file name", "retrieve_trustcerts_to_temp");
        return -1;
    }
    dc_log(5, "%s: Trustcerts file: %s", "retrieve_trustcerts_to_temp", path.c_str());
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return 0;
    std::string bytes;
    if (!cmt_read_file(path, bytes)) {
        dc_log(1, "retrieve_trustcerts:Unable to open file \"%s\"", path.c_str());
        return -1;
    }
    // Runs after the file was read, so a failed read leaves the earlier temporary list as it was.
    // The 0 also makes a list where there was none, so the adds below have one to fill.
    lstCleanup_tmp_trustcerts(0);
    BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
    if (!bio)
        return -1;
    // Errors left by earlier calls could otherwise be mistaken for the reason this reading
    // stopped.
    ERR_clear_error();
    X509* cert;
    while ((cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) != nullptr) {
        const int rc = lstAdd_trustcert(cert);
        // lstAdd_trustcert takes its own reference, so this one is released whether the add worked
        // or not.
        X509_free(cert);
        if (rc != 0) {
            dc_log(1, "%s:Unable to add certificate totrusted cert list", "retrieve_trustcerts_to_temp");
            lstCleanup_tmp_trustcerts(0);
            BIO_free(bio);
            return -1;
        }
    }
    // Only a search for the next block that ran out of text is the end of
    // the file; a block that does not decode stops the reading before it.
    const unsigned long error = ERR_peek_last_error();
    const bool ended = ERR_GET_LIB(error) == ERR_LIB_PEM && ERR_GET_REASON(error) == PEM_R_NO_START_LINE;
    ERR_clear_error();
    BIO_free(bio);
    if (atEnd)
        *atEnd = ended;
    return 0;
}

int retrieve_trustcerts(std::string* expired, std::string* soon)
{
    if (!lstGet_trustcerts())
        return -1;
    bool atEnd = false;
    // The result is not used: whatever the temporary list holds goes live, so a file whose second
    // block is bad still gives its first certificate.
    retrieve_trustcerts_to_temp(CMT_TRUSTCERTS_FILE, &atEnd);
    if (lstFinalize_trustcerts(expired, soon) != 0) {
        dc_log(1, "%s:Unable to finalize Trust Certs", "retrieve_trustcerts");
        return -1;
    }
    dc_log(9, "retrieve_trustcerts:We have %d trusted certs", lstCount_trustcerts());
    return 0;
}

bool check_trustcerts_file(const char* name, int expected)
{
    bool atEnd = false;
    // A missing file returns 0 but leaves atEnd false, so it counts as incomplete. Repeated
    // certificates are kept once, so a file with the same one twice counts 1 and fails an expected
    // 2.
    const bool complete = retrieve_trustcerts_to_temp(name, &atEnd) == 0 && atEnd &&
                          lstCount_tmp_trustcerts() >= expected;
    lstCleanup_tmp_trustcerts(0);
    return complete;
}

int copy_cert_file(const char* source, const char* destination)
{
    std::string from;
    std::string to;
    if (cmt_file_path(source, from) != 0) {
        dc_log(1, "%s:Unable to generate original file name", "copy_cert_file");
        return -1;
    }
    if (cmt_file_path(destination, to) != 0) {
        dc_log(1, "%s:Unable to generate destination file name", "copy_cert_file");
        return -1;
    }
    std::string bytes;
    if (!cmt_read_file(from, bytes)) {
        dc_log(1, "%s:Unable to open file %s", "copy_cert_file", from.c_str());
        return -1;
    }
    std::string failure;
    if (!cmt_replace_file(to, bytes, failure)) {
        dc_log(1, "%s:Unable to open file %s", "copy_cert_file", to.c_str());
        return -1;
    }
    dc_log(1, "%s: Successfully copied %s to %s", "copy_cert_file", from.c_str(), to.c_str());
    return 0;
}

void recover_trustcerts_if_needed()
{
    int32_t type = -1;
    if (!cmt_config().GetInt(Config::Param::TrustCertType, type) || type != 1)
        return;
    const int expected = cmt_config().GetTrustCertCount();
    if (expected == 0)
        return;
    if (check_trustcerts_file(CMT_TRUSTCERTS_FILE, expected)) {
        dc_log(1, "%s: Loaded certs from %s file.", "recover_trustcerts_if_needed", CMT_TRUSTCERTS_FILE);
        copy_cert_file(CMT_TRUSTCERTS_FILE, CMT_TRUSTCERTS_BAK_FILE);
    } else if (check_trustcerts_file(CMT_TRUSTCERTS_BAK_FILE, expected)) {
        dc_log(1, "%s: Loaded certs from %s file.", "recover_trustcerts_if_needed", CMT_TRUSTCERTS_BAK_FILE);
        copy_cert_file(CMT_TRUSTCERTS_BAK_FILE, CMT_TRUSTCERTS_FILE);
    } else {
        dc_log(1, "%s: Couldn't load certs from original nor bakcup files.", "recover_trustcerts_if_needed");
        // With both gone, the next retrieve_trustcerts finds no file and, as the checks emptied
        // the temporary list, gives an empty live list.
        remove_cert_file(CMT_TRUSTCERTS_FILE);
        remove_cert_file(CMT_TRUSTCERTS_BAK_FILE);
        cmt_config().SetConfigurationLost();
    }
}
