#include "endpoint/resource/LocalFile.h"

#include "core/base/File.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"

#include <sys/stat.h>

namespace Control {

bool ReadLocalFile(const Utils::CStringW& path, int32_t maxBytes, std::unique_ptr<char[]>& bytes, int32_t& count)
{
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    struct stat status {};
    if (stat(Utils::ToNativePath(path).GetString(), &status) != 0) {
        log->LogInfo(Utils::LOG_CAT_CORE, L"ReadLocalFile: no file %s", path.GetString());
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        log->LogError(Utils::LOG_CAT_CORE, L"ReadLocalFile: %s is not a regular file", path.GetString());
        return false;
    }
    Utils::CFile file;
    if (file.Open(path, Utils::CFile::MODE_READ) != 0)
        return false;
    const int64_t size = file.GetSize();
    if (size < 1) {
        log->LogInfo(Utils::LOG_CAT_CORE, L"ReadLocalFile: %s is empty", path.GetString());
        return false;
    }
    if (size > maxBytes) {
        log->LogError(Utils::LOG_CAT_CORE, L"ReadLocalFile: %s is larger than %d bytes", path.GetString(), maxBytes);
        return false;
    }
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(size)]);
    int32_t done = 0;
    while (done < size) {
        const int read = file.Read(buffer.get() + done, static_cast<int>(size - done));
        if (read <= 0)
            break;
        done += read;
    }
    if (done == 0) {
        log->LogError(Utils::LOG_CAT_CORE, L"ReadLocalFile: nothing read from %s", path.GetString());
        return false;
    }
    if (done < size)
        log->LogWarning(Utils::LOG_CAT_CORE, L"ReadLocalFile: %s shrank while it was read, %d bytes kept",
                        path.GetString(), done);
    bytes = std::move(buffer);
    count = done;
    return true;
}

} // namespace Control
