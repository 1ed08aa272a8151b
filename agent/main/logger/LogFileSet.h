#pragma once
// trc::CLogFileSet: the files of one application log and their rotation.
//
// The start-up log ("InitLogs") is one file, InitLogs.txt, never rotated
// while it is open; one of 51,200 bytes or more is deleted before it is
// opened, so each run starts afresh once it has reached that size. Every
// other log keeps numbered files <stem>0.txt (the oldest) to
// <stem>N-1.txt: a write that finds its file above the size limit opens the
// next free index; once all are taken the oldest file is dropped and the
// others move down by one; and the oldest files are deleted while the files
// together reach count × size. A line is always written whole, so a file
// may pass its limit by one line.
//
// Files are open to the user alone (0600), in a folder made for the user
// alone (0700) when it is missing. A file that cannot be opened or written
// raises std::ios_base::failure; the next write tries again. Rename and
// delete failures of the rotation are reported on standard error.
//
// Not thread-safe: the logger calls it under its file lock.
#include <cstdint>
#include <cstdio>
#include <string>

namespace trc {

class CLogFileSet {
public:
    static constexpr int kDefaultFileCount = 4;
    static constexpr int64_t kDefaultFileSize = 1048576;
    static constexpr int64_t kStartupLogLimit = 51200;

    // The folder and the stem of the files; the start-up log's single file.
    CLogFileSet(std::string folder, std::string stem, bool startupLog);
    ~CLogFileSet();
    CLogFileSet(const CLogFileSet&) = delete;
    CLogFileSet& operator=(const CLogFileSet&) = delete;

    // A count of 0 or less becomes 4, a size of 0 or less 1,048,576 bytes;
    // the total limit becomes count × size and the total is counted afresh.
    void SetRotation(int count, int64_t size);
    int FileCount() const { return m_fileCount; }
    int64_t FileSize() const { return m_fileSize; }
    int64_t TotalLimit() const { return m_totalLimit; }
    int64_t TotalSize() const { return m_totalSize; }
    // The size past which the open file is left for the next one; below 1
    // the file size. The start-up log is never left while it is open.
    void SetRotateLimit(int64_t limit) { m_rotateLimit = limit; }

    // Moves the set to other files: numbered ones in the folder with the
    // stem. The open file is closed.
    void Relocate(std::string folder, std::string stem);
    const std::string& Folder() const { return m_folder; }
    bool IsOpen() const { return m_file != nullptr; }

    // Makes sure a file is open that may be written to; a file it opens
    // starts with the system facts (SystemInfoHeader) when asked.
    void OpenOrRotate(bool withHeader);
    // Writes the line and a line end, and flushes.
    void WriteLine(const std::string& line);
    // Appends the whole content of another file and flushes; false when it
    // cannot be read.
    bool AppendFileContent(const std::string& path);
    void Close();

    std::string FileName(int index) const;
    // The numbered file to open next.
    std::string NextFileName();
    // Drops file 0 and moves the others down, closing gaps; the number moved.
    uint16_t ShiftFiles();
    // Deletes the oldest files until the total is under the limit, then
    // shifts; the index for the new file.
    uint16_t TrimToTotalLimit();
    void RecountTotalSize();

private:
    std::string m_folder;
    std::string m_stem;
    bool m_startupLog;
    FILE* m_file = nullptr;
    int m_fileCount = kDefaultFileCount;
    int64_t m_fileSize = kDefaultFileSize;
    int64_t m_totalLimit = kDefaultFileCount * kDefaultFileSize;
    int64_t m_totalSize = 0;
    int64_t m_rotateLimit = 0;
};

} // namespace trc
