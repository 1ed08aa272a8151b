#pragma once
// Log output into a file. Lines are queued by Write() and written by the
// output's own writer thread, so a caller never waits for the disk.
//
// With a file count of 3 or more the output rotates: when the next line would
// take the file past the size limit, "name.ext" becomes "name_1.ext", the
// older numbered files move up by one, and at most `count` files are kept.
// With fewer files the full file becomes the backup copy "name_bak.txt".
//
// The queue holds at most kQueueLimitBytes: while a stuck disk keeps it full,
// further lines are dropped and counted, and once the writer takes the queue
// again it writes a warning line with the number of lines dropped. The writer
// is woken when it sleeps on an empty queue, when the queue reaches
// kBatchBytes, or by Flush and Stop; otherwise it gathers lines for up to
// kGatherMs before writing them in one go.
#include "core/base/LogAdaptor.h"
#include "core/base/Thread.h"

#include <cstddef>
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

    // A start after a stop that timed out leaves the stuck writer with the
    // file it had open and gives the new writer a file of its own; the old
    // writer takes no further lines.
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
    static constexpr size_t kQueueLimitBytes = 8u << 20;
    static constexpr size_t kBatchBytes = 64u << 10;
    static constexpr uint32_t kGatherMs = 5;

private:
    // The file's settings and the paths derived from them.
    struct SSettings {
        std::string path;
        int64_t sizeLimit = kDefaultSizeLimit;
        int count = 1;

        std::string NumberedPath(int n) const;
        std::string BackupPath() const;
    };
    struct SOutput;
    struct SQueue;
    struct SWriterRun;

    // The queue, shared with every writer thread this output started, so that
    // a writer that does not end in time never touches a destroyed object.
    const std::shared_ptr<SQueue> m_queue;

    mutable std::mutex m_outputLock;  // the settings and the current file
    SSettings m_settings;
    // Null after a stop that timed out: the stuck writer keeps that one.
    std::shared_ptr<SOutput> m_output;

    std::mutex m_controlLock;  // serialises Start and Stop
    CThread m_writer;
};

} // namespace Utils
