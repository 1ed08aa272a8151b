#include "adaptor/data/qprdata/QPRResponseCache.h"

#include "adaptor/data/qprdata/QPRConfigRules.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace QPR {

namespace {

using Utils::CStringW;
using Utils::Log;

std::filesystem::path Native(const CStringW& path)
{
    return std::filesystem::path(Utils::ToNativePath(path).GetString());
}

} // namespace

bool CQPRResponseCache::UserFolder(const CStringW& userName, CStringW& folder) const
{
    return UserCacheDirectory(m_cachePath, userName, folder);
}

bool CQPRResponseCache::EnsureUserFolder(const CStringW& userName) const
{
    CStringW folder;
    if (!UserFolder(userName, folder))
        return false;
    std::error_code error;
    std::filesystem::create_directories(Native(folder), error);
    if (error) {
        Log()->LogError(Utils::LOG_CAT_QPRDATA, L"Unable to create the cache folder %ls.\n", folder.GetString());
        return false;
    }
    ::chmod(Native(folder).c_str(), 0700);
    return true;
}

bool CQPRResponseCache::FilePath(const CStringW* userName, const CStringW& file, CStringW& path) const
{
    CStringW folder = m_cachePath;
    if (userName && !UserFolder(*userName, folder))
        return false;
    path = folder + L"/" + file;
    return true;
}

bool CQPRResponseCache::Write(const CStringW& userName, const CStringW& file, const CStringW& text) const
{
    CStringW path;
    return FilePath(&userName, file, path) && EnsureUserFolder(userName) && WriteFile(path, text);
}

bool CQPRResponseCache::Read(const CStringW& userName, const CStringW& file, CStringW& text) const
{
    CStringW path;
    return FilePath(&userName, file, path) && ReadFile(path, text);
}

bool CQPRResponseCache::Remove(const CStringW& userName, const CStringW& file) const
{
    CStringW path;
    if (!FilePath(&userName, file, path))
        return false;
    std::error_code error;
    std::filesystem::remove(Native(path), error);
    return !error;
}

bool CQPRResponseCache::Exists(const CStringW& userName, const CStringW& file) const
{
    CStringW path;
    std::error_code error;
    return FilePath(&userName, file, path) && std::filesystem::exists(Native(path), error);
}

bool CQPRResponseCache::SetAside(const CStringW& userName, const CStringW& file, CStringW& keptAs) const
{
    CStringW path;
    if (!FilePath(&userName, file, path))
        return false;
    keptAs = path + L".damaged";
    std::error_code error;
    std::filesystem::rename(Native(path), Native(keptAs), error);
    if (error) {
        Log()->LogError(Utils::LOG_CAT_QPRDATA, L"Unable to keep %ls aside as %ls.\n", path.GetString(),
                        keptAs.GetString());
        return false;
    }
    return true;
}

bool CQPRResponseCache::WriteShared(const CStringW& file, const CStringW& text) const
{
    CStringW path;
    return FilePath(nullptr, file, path) && WriteFile(path, text);
}

bool CQPRResponseCache::ReadShared(const CStringW& file, CStringW& text) const
{
    CStringW path;
    return FilePath(nullptr, file, path) && ReadFile(path, text);
}

bool CQPRResponseCache::WriteFile(const CStringW& path, const CStringW& text) const
{
    const std::filesystem::path target = Native(path);
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const Utils::CStringA bytes = Utils::WideToUtf8(text);
    bool written = fd >= 0;
    if (written) {
        const char* data = bytes.GetString();
        size_t left = static_cast<size_t>(bytes.GetLength());
        while (left > 0 && written) {
            const ssize_t n = ::write(fd, data, left);
            written = n > 0;
            if (written) {
                data += n;
                left -= static_cast<size_t>(n);
            }
        }
        written = ::fsync(fd) == 0 && written;
        written = ::close(fd) == 0 && written;
        written = written && ::rename(temporary.c_str(), target.c_str()) == 0;
        if (!written)
            ::unlink(temporary.c_str());
    }
    if (!written)
        Log()->LogError(Utils::LOG_CAT_QPRDATA, L"CacheResponse(): Unable to cache to %ls.\n", path.GetString());
    return written;
}

bool CQPRResponseCache::ReadFile(const CStringW& path, CStringW& text) const
{
    std::error_code error;
    if (!std::filesystem::exists(Native(path), error))
        return false;
    std::ifstream in(Native(path), std::ios::binary);
    std::ostringstream content;
    if (!in || !(content << in.rdbuf())) {
        Log()->LogError(Utils::LOG_CAT_QPRDATA, L"GetCacheResponse(): Unable to retrieve from %ls.\n",
                        path.GetString());
        return false;
    }
    const std::string bytes = content.str();
    text = Utils::MultiByteToWideString(bytes.data(), static_cast<int>(bytes.size()));
    return true;
}

bool CQPRResponseCache::RemoveUser(const CStringW& userName) const
{
    CStringW folder;
    if (!UserFolder(userName, folder))
        return false;
    std::error_code error;
    std::filesystem::remove_all(Native(folder), error);
    return !error;
}

} // namespace QPR
