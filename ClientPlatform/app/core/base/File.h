#pragma once
// Utils::CFile: a file through the C runtime, guarded by its own lock. Paths
// are wide texts; "\" separators are taken as "/" and the path is given to
// the file system as UTF-8.
//
// What the application writes (logs, certificates, configuration, directory
// settings, caches) may hold secrets or personal data: files it creates are
// readable and writable by the user alone (0600), folders it creates open to
// the user alone (0700), whatever the process's umask allows.
#include "core/base/DateTime.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"

#include <cstdint>
#include <cstdio>

namespace Utils {

constexpr unsigned kPrivateFileMode = 0600;
constexpr unsigned kPrivateFolderMode = 0700;

// fopen for a file-system path with the C library's mode letters ("r", "w",
// "a", "+", "b", "e"); a file it creates gets kPrivateFileMode. Null with
// errno set on failure.
FILE* OpenPrivateFile(const char* nativePath, const char* mode);

class CFile {
public:
    // Open modes.
    enum {
        MODE_READ = 0,          // "r"
        MODE_WRITE = 1,         // "w": created or truncated
        MODE_APPEND = 2,        // "a"
        MODE_READ_UPDATE = 3,   // "r+"
        MODE_CREATE_UPDATE = 4, // "w+": created or truncated, read and write
    };

    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // True when the path is a file that can be opened for reading.
    static bool Exists(const CStringW& path);

    // Opens the file in one of the modes above, binary unless text is set
    // (the same on this platform); a file already open is closed first. A
    // folder is not opened.
    // 0 on success, -1 on failure (logged).
    int Open(const CStringW& path, int mode, bool text = false);
    bool IsOpen();
    void Close();

    // The whole file, decoded from UTF-8; empty when the file is not open or
    // its size cannot be had.
    CStringW ToString();
    // Writes the text as UTF-8 without a byte-order mark, respectively the
    // bytes unchanged. 0 on success, -1 when the file is not open or the
    // write fails.
    int Write(const CStringW& text);
    int Write(const void* bytes, int count);
    // Reads up to count bytes: the number read, 0 at the end of the file,
    // -1 when the file is not open.
    int Read(void* buffer, int count);
    // The size of the opened path in bytes, -1 when no path was opened or
    // the size cannot be had.
    int64_t GetSize();
    // Positioning: false when the file is not open or the position is
    // refused; the position is -1 when the file is not open.
    bool SeekToEnd();
    bool Seek(int64_t offset);
    int64_t GetPosition();

    // The path's creation (its birth time where the file system keeps one,
    // else its last status change), last-access and last-write times and its
    // size; all unset and 0 with false when the path cannot be queried.
    static bool GetFileTimes(const CStringW& path, CDateTime& created, CDateTime& accessed,
                             CDateTime& written, int64_t& size);

    // Deletes a file, or a directory with everything below it. Symbolic links
    // are deleted themselves and never followed. Logs and gives false when
    // anything could not be deleted.
    static bool Remove(const CStringW& path);
    static bool DirectoryExists(const CStringW& path);
    // Creates one directory (kPrivateFolderMode); true when it exists afterwards.
    static bool CreateDirectory(const CStringW& path);

private:
    com::qelto::sip::ZHSyncLock m_lock;
    FILE* m_file = nullptr;
    CStringW m_path;
};

} // namespace Utils
