#include "core/base/FileReplace.h"

#include "core/base/Paths.h"
#include "core/base/TextConversion.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace Utils {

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
    // A unique name, so that two threads replacing the same file never
    // write into one temporary file.
    std::string temporary = target + ".XXXXXX";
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
