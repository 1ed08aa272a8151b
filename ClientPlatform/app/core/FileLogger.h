#pragma once
// Log output into a file. Lines are queued by Write() and written by the
// output's own writer thread, so a caller never waits for the disk.
//
// With a file count of 3 or more the output rotates: when the next line would
// take the file past the size limit, "name.ext" becomes "name_1.ext", the
// older numbered files move up by one, and at most `count` files are kept.
// With fewer files the full file becomes the backup copy "name_bak.txt".
#include "core/LogAdaptor.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace Utils {

class CFileLogger : public ILogAdaptor {
public:
    CFileLogger() = default;
    ~CFileLogger() override;
    CFileLogger(const CFileLogger&) = delete;
    CFileLogger& operator=(const CFileLogger&) = delete;

    // The file, the size limit of one file in bytes (a limit of 0 or less
    // becomes kDefaultSizeLimit) and the number of files kept.
    void SetFile(const wchar_t* path, int64_t sizeLimit, int count);
    // Sets the previous log file aside: rotates in rotation mode, else renames
    // it to the backup copy. Nothing to do when there is no previous file.
    void MakeBackupCopy();

    bool Start() override;
    void Stop() override;  // writes out what is queued, then closes the file
    bool IsStarted() const override;
    void Write(const CLogEntry& entry) override;
    bool Flush(const std::atomic<bool>& stop) override;

    // Opens the file for appending: 0 on success, non-zero on failure.
    int OpenFile();
    void CloseFile();

    std::string GetPath() const;
    // Path of the numbered file `n` (1 = the newest set aside) and of the backup copy.
    std::string GetNumberedPath(int n) const;
    std::string GetBackupPath() const;

    static constexpr int64_t kDefaultSizeLimit = 1048576;
    static constexpr int kWriterPriority = 210;
    static constexpr int kMinRotationCount = 3;

private:
    void WriterLoop();
    void WriteLine(const std::string& line);  // file lock held
    void SetAside();                          // file lock held
    std::string PathWithSuffix(const std::string& suffix, const char* extension) const;

    mutable std::mutex m_fileLock;
    std::string m_path;
    int64_t m_sizeLimit = kDefaultSizeLimit;
    int m_count = 1;
    FILE* m_file = nullptr;
    int64_t m_size = 0;

    mutable std::mutex m_queueLock;
    std::condition_variable m_queueChanged;  // wakes the writer
    std::condition_variable m_drained;       // the writer finished a batch
    std::deque<std::string> m_queue;
    bool m_writing = false;  // the writer holds lines taken from the queue
    bool m_started = false;
    bool m_stopWriter = false;
    std::thread m_writer;
};

} // namespace Utils
