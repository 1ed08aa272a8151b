#include "voiceengine/audio/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qvoe {

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string& error)
{
    // Non-blocking, so that a FIFO or device node named as a sound file is
    // refused instead of waiting for a writer; reads of a regular file do
    // not block either way.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = false;
    if (fstat(fd, &info) != 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
    } else if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
        error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        // A file that shrank while being read is taken as far as it went.
        bytes.resize(done);
        // One that grew (a WAV device's file, whose header counts what was
        // written before it) is read on to its end, within the bound.
        uint8_t more[16384];
        const bool whole = done == static_cast<size_t>(info.st_size);
        while (whole && bytes.size() < maxBytes) {
            const ssize_t got = read(fd, more, std::min(sizeof more, maxBytes - bytes.size()));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            bytes.insert(bytes.end(), more, more + got);
        }
        ok = true;
    }
    close(fd);
    return ok;
}

FILE* CreateFileForWriting(const std::string& path, std::string& error)
{
    // As for reading: a FIFO or device node is refused, never waited on.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
        close(fd);
        return nullptr;
    }
    if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        close(fd);
    }
    return file;
}

} // namespace qvoe
