#include "credentials/KeyFile.h"

#include "core/base/Dir.h"
#include "core/base/FileReplace.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Credentials {
namespace {

using Utils::Log;

// The folder part of a path ("" when it has no "/").
Utils::CStringW FolderOf(const Utils::CStringW& path)
{
    const int slash = path.ReverseFind(L'/');
    return slash > 0 ? path.Left(slash) : Utils::CStringW();
}

bool ReadAll(int fd, uint8_t* key, size_t length)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t n = read(fd, key + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    uint8_t extra;
    ssize_t n;
    while ((n = read(fd, &extra, 1)) < 0 && errno == EINTR) {
    }
    return n == 0; // exactly the key, nothing after it
}

// Writes a new key under a temporary name and links it to path, which fails
// when another caller's key got there first.
bool CreateKeyFile(const Utils::CStringW& path, const std::string& native, uint8_t* key, size_t length)
{
    const Utils::CStringW folder = FolderOf(path);
    if (!folder.IsEmpty() && !Utils::CDir::CreateDirectoryTree(folder))
        return false;
    if (Utils::GetRandomBytes(key, length) != 0) {
        Log()->LogError(Utils::LOG_CAT_SECURITY, L"Cannot draw random bytes for the key file %s.", path.GetString());
        return false;
    }
    std::string temp = native + ".XXXXXX";
    const int fd = mkstemp(&temp[0]); // mode 0600
    if (fd < 0) {
        Log()->LogError(Utils::LOG_CAT_SECURITY, L"Cannot create the key file %s: %s.", path.GetString(),
                        Utils::FormatSystemErrorText(errno).GetString());
        return false;
    }
    const bool linked = Utils::WriteAll(fd, key, length) && fsync(fd) == 0 && link(temp.c_str(), native.c_str()) == 0;
    const int error = errno;
    close(fd);
    unlink(temp.c_str());
    if (linked) {
        Log()->LogInfo(Utils::LOG_CAT_SECURITY, L"Created the key file %s.", path.GetString());
        return true;
    }
    if (error == EEXIST) // another caller's key came first: use that one
        return ReadKeyFile(path, key, length) == KEY_FILE_OK;
    Log()->LogError(Utils::LOG_CAT_SECURITY, L"Cannot write the key file %s: %s.", path.GetString(),
                    Utils::FormatSystemErrorText(error).GetString());
    OPENSSL_cleanse(key, length);
    return false;
}

} // namespace

eKeyFileResult ReadKeyFile(const Utils::CStringW& path, uint8_t* key, size_t length)
{
    const Utils::CStringA native = Utils::ToNativePath(path);
    const int fd = open(native.GetString(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return KEY_FILE_MISSING;
        Log()->LogError(Utils::LOG_CAT_SECURITY, L"Cannot open the key file %s: %s.", path.GetString(),
                        Utils::FormatSystemErrorText(error).GetString());
        return error == ELOOP ? KEY_FILE_UNSAFE : KEY_FILE_INVALID;
    }
    struct stat info {};
    eKeyFileResult result = KEY_FILE_OK;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        Log()->LogError(Utils::LOG_CAT_SECURITY, L"Refusing the key file %s: not a regular file of this user.",
                        path.GetString());
        result = KEY_FILE_UNSAFE;
    } else if ((info.st_mode & 077) != 0) {
        Log()->LogError(Utils::LOG_CAT_SECURITY,
                        L"Refusing the key file %s: other users may access it (mode %03o); it must be 0600.",
                        path.GetString(), static_cast<unsigned>(info.st_mode & 0777));
        result = KEY_FILE_UNSAFE;
    } else if (!ReadAll(fd, key, length)) {
        Log()->LogError(Utils::LOG_CAT_SECURITY, L"Refusing the key file %s: it must hold exactly %d bytes.",
                        path.GetString(), static_cast<int>(length));
        OPENSSL_cleanse(key, length);
        result = KEY_FILE_INVALID;
    }
    close(fd);
    return result;
}

bool ReadOrCreateKeyFile(const Utils::CStringW& path, uint8_t* key, size_t length)
{
    const eKeyFileResult result = ReadKeyFile(path, key, length);
    if (result == KEY_FILE_MISSING)
        return CreateKeyFile(path, Utils::ToNativePath(path).GetString(), key, length);
    return result == KEY_FILE_OK;
}

} // namespace Credentials
