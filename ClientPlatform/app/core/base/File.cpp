#include "core/base/File.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Utils {

namespace {

const wchar_t* const kModes[] = {L"r", L"w", L"a", L"r+", L"w+"};

// OpenPrivateFile that refuses folders: here a folder opens for reading like
// a file, which no caller means.
FILE* OpenFile(const CStringW& path, const char* mode)
{
    FILE* file = OpenPrivateFile(ToNativePath(path).GetString(), mode);
    struct stat info;
    if (file && (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode))) {
        fclose(file);
        return nullptr;
    }
    return file;
}

// Deletes every entry of the open directory, depth first, without following
// symbolic links. Takes ownership of the descriptor.
bool RemoveContents(int directory)
{
    DIR* dir = fdopendir(directory);
    if (!dir) {
        close(directory);
        return false;
    }
    bool removed = true;
    int fd = dirfd(dir);
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        struct stat info;
        if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            removed = false;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            int sub = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0 || !RemoveContents(sub) || unlinkat(fd, name, AT_REMOVEDIR) != 0)
                removed = false;
        } else if (unlinkat(fd, name, 0) != 0) {
            removed = false;
        }
    }
    closedir(dir);
    return removed;
}

bool RemovePath(const char* path)
{
    struct stat info;
    if (lstat(path, &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return unlink(path) == 0;
    int directory = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return directory >= 0 && RemoveContents(directory) && rmdir(path) == 0;
}

} // namespace

FILE* OpenPrivateFile(const char* nativePath, const char* mode)
{
    int flags = 0;
    switch (mode[0]) {
    case 'r': flags = 0; break;
    case 'w': flags = O_CREAT | O_TRUNC; break;
    case 'a': flags = O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
    }
    const bool update = strchr(mode, '+') != nullptr;
    flags |= update ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
    if (strchr(mode, 'e'))
        flags |= O_CLOEXEC;
    const int fd = open(nativePath, flags, kPrivateFileMode);
    if (fd < 0)
        return nullptr;
    // fdopen takes the same letters but for the creation ones, which open() did.
    const char* streamMode = mode[0] == 'r' ? (update ? "r+" : "r") : mode[0] == 'w' ? (update ? "w+" : "w")
                                                                                      : (update ? "a+" : "a");
    FILE* file = fdopen(fd, streamMode);
    if (!file) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

CFile::~CFile()
{
    Close();
}

bool CFile::Exists(const CStringW& path)
{
    FILE* file = OpenFile(path, "rbe");
    if (!file)
        return false;
    fclose(file);
    return true;
}

int CFile::Open(const CStringW& path, int mode, bool text)
{
    ZH_LOCK_SCOPE(m_lock);
    Close();
    CStringW permission;
    if (mode >= MODE_READ && mode <= MODE_CREATE_UPDATE) {
        permission = kModes[mode];
        if (!text)
            permission += L'b';
        // The descriptor is not handed to child processes.
        std::string flags = WideToUtf8(permission).GetString();
        m_file = OpenFile(path, (flags + "e").c_str());
    }
    if (!m_file) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, L"Unable to open file '%ls' with permission '%ls'.",
                                         path.GetString(), permission.GetString());
        return -1;
    }
    m_path = path;
    return 0;
}

bool CFile::IsOpen()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_file != nullptr;
}

void CFile::Close()
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_file) {
        fclose(m_file);
        m_file = nullptr;
    }
}

CStringW CFile::ToString()
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_file || GetSize() < 0 || fseeko(m_file, 0, SEEK_SET) != 0)
        return CStringW();
    CStringA bytes;
    char buffer[8192];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, m_file)) > 0)
        bytes += CStringA(buffer, static_cast<int>(count));
    return MultiByteToWideString(bytes.GetString(), bytes.GetLength());
}

int CFile::Write(const CStringW& text)
{
    CStringA bytes = WideToUtf8(text);
    return Write(bytes.GetString(), bytes.GetLength());
}

int CFile::Write(const void* bytes, int count)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_file || count < 0 || (count > 0 && !bytes))
        return -1;
    size_t size = static_cast<size_t>(count);
    return fwrite(bytes, 1, size, m_file) == size ? 0 : -1;
}

int CFile::Read(void* buffer, int count)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_file)
        return -1;
    if (count <= 0 || !buffer)
        return 0;
    return static_cast<int>(fread(buffer, 1, static_cast<size_t>(count), m_file));
}

int64_t CFile::GetSize()
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_path.IsEmpty())
        return -1;
    // What is still buffered counts as written.
    if (m_file)
        fflush(m_file);
    struct stat info;
    if (stat(ToNativePath(m_path).GetString(), &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

bool CFile::SeekToEnd()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_file && fseeko(m_file, 0, SEEK_END) == 0;
}

bool CFile::Seek(int64_t offset)
{
    ZH_LOCK_SCOPE(m_lock);
    return m_file && offset >= 0 && fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

int64_t CFile::GetPosition()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_file ? static_cast<int64_t>(ftello(m_file)) : -1;
}

bool CFile::GetFileTimes(const CStringW& path, CDateTime& created, CDateTime& accessed,
                         CDateTime& written, int64_t& size)
{
    struct statx info;
    if (statx(AT_FDCWD, ToNativePath(path).GetString(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        created.Clear();
        accessed.Clear();
        written.Clear();
        size = 0;
        return false;
    }
    created.SetTime((info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec);
    accessed.SetTime(info.stx_atime.tv_sec);
    written.SetTime(info.stx_mtime.tv_sec);
    size = static_cast<int64_t>(info.stx_size);
    return true;
}

bool CFile::Remove(const CStringW& path)
{
    if (RemovePath(ToNativePath(path).GetString()))
        return true;
    CLogger::GetInstance()->LogError(LOG_CAT_CORE, L"CFile::Remove(%s) FAILED.", path.GetString());
    return false;
}

bool CFile::DirectoryExists(const CStringW& path)
{
    struct stat info;
    return stat(ToNativePath(path).GetString(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CFile::CreateDirectory(const CStringW& path)
{
    return mkdir(ToNativePath(path).GetString(), kPrivateFolderMode) == 0 ||
           (errno == EEXIST && DirectoryExists(path));
}

} // namespace Utils
