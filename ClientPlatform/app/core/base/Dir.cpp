#include "core/base/Dir.h"

#include "core/base/File.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace Utils {

bool CDir::CreateDirectoryTree(const CStringW& path)
{
    CStringW native(path);
    native.Replace(L'\\', L'/');
    // Each prefix ending before a "/", then the whole path.
    bool created = !native.IsEmpty();
    for (int slash = native.Find(L'/', 1); created; slash = native.Find(L'/', slash + 1)) {
        created = CFile::CreateDirectory(slash < 0 ? native : native.Left(slash));
        if (slash < 0)
            break;
    }
    if (!created)
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, L"Failed to create directory '%ls'.", path.GetString());
    return created;
}

bool CDir::DeleteDirectoryTree(const CStringW& path)
{
    struct stat info;
    if (path.IsEmpty() || lstat(ToNativePath(path).GetString(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return CFile::Remove(path);
}

bool CDir::GetContentList(const CStringW& folder, CArray<CStringW>& list, int kind)
{
    DIR* dir = opendir(ToNativePath(folder).GetString());
    if (!dir)
        return false;
    int fd = dirfd(dir);
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        struct stat info;
        bool known = fstatat(fd, name, &info, 0) == 0;
        bool isFolder = known && S_ISDIR(info.st_mode);
        bool isFile = known && S_ISREG(info.st_mode);
        if (kind == CONTENT_ALL || (kind == CONTENT_FILES && isFile) || (kind == CONTENT_FOLDERS && isFolder))
            list.Add(MultiByteToWideString(name));
    }
    closedir(dir);
    return true;
}

bool PathExists(const CStringW& path)
{
    struct stat info;
    return stat(ToNativePath(path).GetString(), &info) == 0;
}

} // namespace Utils
