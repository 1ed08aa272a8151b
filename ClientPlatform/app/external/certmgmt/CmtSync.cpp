#include "external/certmgmt/CmtSync.h"

#include "core/base/File.h"
#include "external/certmgmt/CmtPaths.h"
#include "security/digcert/DcLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

struct NamedLock {
    explicit NamedLock(const char* name) : fileName(name) {}
    const char* fileName;
    std::recursive_mutex mutex;
    // Guarded by mutex.
    int fd = -1;
    int depth = 0;
    std::thread::id owner;
};

NamedLock g_myCert(".mycert.lock");
NamedLock g_trustCert(".trustcert.lock");

// With the lock's mutex held.
void TakeFileLock(NamedLock& lock, int number)
{
    if (lock.fd < 0) {
        std::string path;
        if (cmt_file_path(lock.fileName, path) == 0)
            lock.fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, Utils::kPrivateFileMode);
        if (lock.fd < 0) {
            dc_log(3, "cmt_sync:%d:Unable to open the lock file:%s", number, strerror(errno));
            return;
        }
    }
    int rc;
    while ((rc = flock(lock.fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (rc != 0)
        dc_log(3, "cmt_sync:%d:Unable to lock the lock file:%s", number, strerror(errno));
}

int Sync(int number, int operation, bool logged)
{
    NamedLock& lock = number == CMT_LOCK_TRUSTCERT ? g_trustCert : g_myCert;
    switch (operation) {
    case CMT_SYNC_LOCK:
        if (logged)
            dc_log(9, "cmt_sync:%d:Requesting Lock", number);
        lock.mutex.lock();
        if (lock.depth++ == 0) {
            lock.owner = std::this_thread::get_id();
            TakeFileLock(lock, number);
        }
        return 0;
    case CMT_SYNC_RELEASE:
        if (!lock.mutex.try_lock())
            return -1;
        if (lock.depth == 0 || lock.owner != std::this_thread::get_id()) {
            lock.mutex.unlock();
            return -1;
        }
        if (--lock.depth == 0) {
            if (lock.fd >= 0)
                flock(lock.fd, LOCK_UN);
            lock.owner = std::thread::id();
        }
        lock.mutex.unlock();
        lock.mutex.unlock();
        if (logged)
            dc_log(9, "cmt_sync:%d:Lock Released", number);
        return 0;
    default: {
        std::lock_guard<std::recursive_mutex> guard(lock.mutex);
        if (lock.depth == 0 && lock.fd >= 0) {
            close(lock.fd);
            lock.fd = -1;
        }
        if (logged)
            dc_log(9, "cmt_sync:%d:Lock Deleted", number);
        return 0;
    }
    }
}

} // namespace

int cmt_sync(int number, int operation)
{
    return Sync(number, operation, true);
}

int cmt_sync_quiet(int number, int operation)
{
    return Sync(number, operation, false);
}
