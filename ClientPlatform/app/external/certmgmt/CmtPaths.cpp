/*
 * Builds the paths of the certificate files and creates the folders on the way, then reads,
 * replaces or deletes files there. The path functions all go through cmt_certs_dir, so even a
 * request for a path, or a deletion, can create the folder.
 */
#include "external/certmgmt/CmtPaths.h"

#include "core/base/Dir.h"
#include "core/base/FileReplace.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"
#include "external/certmgmt/CmtRecords.h"
#include "security/digcert/DcLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

int cmt_mkdir(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) == 0)
        return 0;
    struct stat info;
    // EEXIST is also reported when a plain file has the name, so stat has to confirm a folder.
    if (errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return 0;
    dc_log(1, "cmt_mkdir:Unable to create folder %s:%s", path.c_str(), strerror(errno));
    return -1;
}

bool cmt_certs_dir(std::string& dir)
{
    const Utils::CStringW root = Utils::GetDataRoot();
    // The data root may be missing on a first start.
    if (!Utils::CDir::CreateDirectoryTree(root))
        return false;
    dir = std::string(Utils::ToNativePath(root).GetString()) + "/certs";
    if (cmt_mkdir(dir) != 0)
        return false;
    // The folder holds private keys: never open to others, whatever made it.
    chmod(dir.c_str(), 0700);
    return true;
}

int cmt_file_path(const char* name, std::string& path)
{
    std::string dir;
    if (!name || !cmt_certs_dir(dir))
        return -1;
    path = dir + "/" + name;
    return 0;
}

int cmt_mycert_fname(unsigned number, uint32_t type, std::string& path)
{
    const char* kind = cmt_type_name(type);
    if (number == 0 || !kind) {
        if (!kind)
            dc_log(1, "%s:Unable to get certificate type string for type 0x%x", "cmt_mycert_fname", type);
        return -1;
    }
    std::string dir;
    if (!cmt_certs_dir(dir))
        return -1;
    if (type != CMT_TYPE_ANY) {
        dir += "/";
        dir += kind;
        if (cmt_mkdir(dir) != 0)
            return -1;
    }
    char name[32];
    // Two digits are a minimum: 7 gives "mycert-07.p12" and 100 gives "mycert-100.p12". The
    // longest 32-bit number has ten digits, which makes 21 characters and the terminator, within
    // the 32 bytes.
    snprintf(name, sizeof name, "mycert-%02u.p12", number);
    path = dir + "/" + name;
    return 0;
}

void remove_cert_file(const char* name)
{
    std::string path;
    // The result of unlink is ignored, so a file that is already gone is no error.
    if (cmt_file_path(name, path) == 0)
        unlink(path.c_str());
}

void cmt_remove_trustcerts_file()
{
    remove_cert_file(CMT_TRUSTCERTS_FILE);
}

void cmt_remove_tc_fnames_file()
{
    remove_cert_file(CMT_TC_FNAMES_FILE);
}

bool cmt_read_file(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // An empty file gives true with empty bytes. When the file cannot be opened, the caller's
    // string keeps its old content.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool cmt_replace_file(const std::string& path, const std::string& bytes, std::string& failure)
{
    Utils::CStringW reason;
    if (Utils::ReplaceFileContent(Utils::MultiByteToWideString(path.c_str()), bytes.data(), bytes.size(), reason))
        return true;
    // The reason is set only on failure; after success the caller's string is unchanged.
    failure = Utils::WideToUtf8(reason).GetString();
    return false;
}
