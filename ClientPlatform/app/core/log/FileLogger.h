#pragma once
// Log output into a file. Lines are queued by Write() and written by the
// output's own writer thread, so a caller never waits for the disk.
//
// With a file count of 3 or more the output rotates: when the next line would
// take the file past the size limit, "name.ext" becomes "name_1.ext", the
// older numbered files move up by one, and at most `count` files are kept.
// With fewer files the full file becomes the backup copy "name_bak.txt".
#include "core/base/LogAdaptor.h"
#include "core/base/Thread.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Utils {

class CFileLogger : public ILogAdaptor {
public:
    CFileLogger();
    ~CFileLogger() override;
    CFileLogger(const CFileLogger&) = delete;
    CFileLogger& operator=(const CFileLogger&) = delete;

    // The file (a "\" separator counts as "/"), the size limit of one file in
    // bytes (a limit of 0 or less becomes kDefaultSizeLimit) and the number of
    // files kept.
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
    static constexpr uint32_t kStopWaitMs = 5000;

private:
    // What the writer thread uses. Shared with the thread, so that a writer
    // that does not end in time never touches a destroyed object.
    struct SState;

    const std::shared_ptr<SState> m_state;
    std::mutex m_controlLock;  // serialises Start and Stop
    CThread m_writer;
};

} // namespace Utils
