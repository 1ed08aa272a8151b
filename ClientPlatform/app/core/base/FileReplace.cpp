#include "core/base/FileReplace.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Utils {

namespace {

// A temporary file is named "<target>.tmp-<process id>-XXXXXX": six
// characters that mkstemp chooses from letters and digits.
constexpr char kTemporaryMark[] = ".tmp-";
constexpr size_t kUniqueLength = 6;
// A temporary file of a process that still runs is taken as abandoned once
// it has not been written to for this long (its process id may belong to
// another program by now).
constexpr time_t kAbandonedAfterSeconds = 10 * 60;

// The process id in the name of a temporary file that this function made
// for the target (the target's file name given), or -1 for any other name.
pid_t TemporaryFileOwner(const char* name, const std::string& targetName)
{
    const std::string prefix = targetName + kTemporaryMark;
    if (strncmp(name, prefix.c_str(), prefix.size()) != 0)
        return -1;
    const char* digits = name + prefix.size();
    const char* end = digits;
    while (*end >= '0' && *end <= '9' && end - digits < 10)
        ++end;
    if (end == digits || *end != '-' || strlen(end + 1) != kUniqueLength)
        return -1;
    for (const char* c = end + 1; *c; ++c) {
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return -1;
    }
    const long pid = strtol(digits, nullptr, 10);
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : -1;
}

// Whether no save is writing the temporary file any more: its process has
// ended, or it has been left alone for long. A file of this process that
// is still young belongs to a save on another thread.
bool IsAbandoned(pid_t owner, const struct stat& info)
{
    if (owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH)
        return true;
    return time(nullptr) - info.st_mtime > kAbandonedAfterSeconds;
}

// Removes the temporary files that earlier saves of the target left behind
// when they were interrupted (a crash, a kill): only regular files of this
// user, named as this function names them for this very target.
void RemoveAbandonedTemporaryFiles(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string targetName = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const pid_t owner = TemporaryFileOwner(entry->d_name, targetName);
        if (owner < 0)
            continue;
        struct stat info {};
        if (fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != geteuid() || !IsAbandoned(owner, info))
            continue;
        if (unlinkat(dirFd, entry->d_name, 0) == 0) {
            CLogger::GetInstance()->LogInfo(LOG_CAT_CORE,
                L"ReplaceFileContent: removed %hs/%hs, left behind by an interrupted save\n", folder.c_str(),
                entry->d_name);
        }
    }
    closedir(dir);
}

} // namespace

bool WriteAll(int fd, const void* data, size_t count)
{
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < count) {
        const ssize_t written = write(fd, bytes + done, count - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

bool ReplaceFileContent(const Utils::CStringW& path, const void* bytes, size_t count, Utils::CStringW& failure)
{
    const std::string target = Utils::ToNativePath(path).GetString();
    RemoveAbandonedTemporaryFiles(target);
    // A unique name, so that two threads replacing the same file never
    // write into one temporary file; the process id tells whether the save
    // that wrote it may still be running.
    std::string temporary = target + kTemporaryMark + std::to_string(getpid()) + "-XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        failure = L"no temporary file: " + Utils::FormatSystemErrorText(errno);
        return false;
    }
    bool replaced = WriteAll(fd, bytes, count) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && replaced) {
        replaced = false;
        error = errno;
    }
    if (replaced && std::rename(temporary.c_str(), target.c_str()) != 0) {
        replaced = false;
        error = errno;
    }
    if (!replaced) {
        unlink(temporary.c_str());
        failure = Utils::FormatSystemErrorText(error);
    }
    return replaced;
}

} // namespace Utils
