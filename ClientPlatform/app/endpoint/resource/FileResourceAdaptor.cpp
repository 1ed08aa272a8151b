#include "endpoint/resource/FileResourceAdaptor.h"

#include "core/base/File.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"
#include "endpoint/resource/LocalFile.h"

#include <filesystem>

namespace Control {

namespace {

// The file's last-write time; unset when the path cannot be queried.
Utils::CDateTime LastWriteTime(const Utils::CStringW& path)
{
    Utils::CDateTime created, accessed, written;
    int64_t size = 0;
    Utils::CFile::GetFileTimes(path, created, accessed, written, size);
    return written;
}

// Logs a path that is not plainly absolute, with what it resolves to.
void LogUnusualPath(const Utils::CStringW& path)
{
    const std::filesystem::path native(Utils::ToNativePath(path).GetString());
    bool upward = false;
    for (const std::filesystem::path& part : native)
        upward = upward || part == "..";
    if (native.is_absolute() && !upward)
        return;
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::absolute(native, error).lexically_normal();
    Utils::CLogger::GetInstance()->LogWarning(Utils::LOG_CAT_CORE, L"CFileResourceAdaptor: %s path %s read as %s",
                                              native.is_absolute() ? L"upward" : L"relative", path.GetString(),
                                              Utils::MultiByteToWideString(resolved.c_str()).GetString());
}

} // namespace

int CFileResourceAdaptor::FindCachedFile(const Utils::CStringW& path)
{
    ZH_LOCK_SCOPE(m_lock);
    for (size_t i = 0; i < m_cache.size(); ++i) {
        if (m_cache[i]->path == path)
            return static_cast<int>(i);
    }
    return -1;
}

CResource* CFileResourceAdaptor::GetResource(Utils::CStringW url, bool /*refresh*/)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!url.StartsWith(m_sScheme))
        return nullptr;
    const Utils::CStringW path = url.Mid(m_sScheme.GetLength());
    const int cached = FindCachedFile(path);
    if (cached >= 0) {
        if (LastWriteTime(path) == m_cache[static_cast<size_t>(cached)]->modifiedTime)
            return m_cache[static_cast<size_t>(cached)].get();
        m_cache.erase(m_cache.begin() + cached);
    }
    LogUnusualPath(path);
    // Taken before the read: a file changed while it is read shows a newer
    // time at the next request and is read again.
    const Utils::CDateTime modified = LastWriteTime(path);
    std::unique_ptr<char[]> bytes;
    int32_t count = 0;
    if (!ReadLocalFile(path, kMaxFileBytes, bytes, count))
        return nullptr;
    m_cache.push_back(std::make_unique<CFileResource>(path, std::move(bytes), count, modified));
    return m_cache.back().get();
}

void CFileResourceAdaptor::ClearCache()
{
    ZH_LOCK_SCOPE(m_lock);
    m_cache.clear();
}

bool CFileResourceAdaptor::Terminate()
{
    ClearCache();
    return true;
}

} // namespace Control
