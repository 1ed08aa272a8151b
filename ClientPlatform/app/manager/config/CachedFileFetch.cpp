#include "manager/config/CachedFileFetch.h"

#include "core/base/Dir.h"
#include "core/base/File.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Config {

bool FetchIntoFile(const CachedFileFetch& fetch, const CFileServer& from, const Utils::CStringW& file,
                   const Utils::CStringW& localPath, Utils::CStringW& text)
{
    if (!fetch(from, file, localPath, text))
        return false;
    if (!Utils::CFile::Exists(localPath)) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_SCRIPTDATA,
            L"FetchIntoFile: '%ls' was downloaded but not stored as '%ls'\n", file.GetString(), localPath.GetString());
        return false;
    }
    return true;
}

bool EnsureScriptFileFolder(const Utils::CStringW& folder)
{
    if (Utils::CFile::DirectoryExists(folder) || Utils::CDir::CreateDirectoryTree(folder))
        return true;
    Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_SCRIPTDATA, L"Unable to create the folder '%ls'\n",
                                            folder.GetString());
    return false;
}

} // namespace Config
