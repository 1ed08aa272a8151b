#include "core/log/FileLogger.h"

#include "core/base/File.h"
#include "core/base/Paths.h"
#include "core/base/SharedThreadState.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Utils {

namespace {

bool FileExists(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0;
}

// Renames, replacing the target; a missing source is not an error.
void MoveFile(const std::string& from, const std::string& to)
{
    if (rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT)
        fprintf(stderr, "CFileLogger: cannot rename '%s' to '%s': %s\n", from.c_str(), to.c_str(),
                strerror(errno));
}

std::string PathWithSuffix(const std::string& path, const std::string& suffix, const char* extension)
{
    const size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        dot = path.size();
    return path.substr(0, dot) + suffix + (extension ? std::string(extension) : path.substr(dot));
}

// A buffer that keeps a burst's capacity no longer than this once written out.
constexpr size_t kKeptCapacity = 1u << 20;

} // namespace

std::string CFileLogger::SSettings::NumberedPath(int n) const
{
    return PathWithSuffix(path, "_" + std::to_string(n), nullptr);
}

std::string CFileLogger::SSettings::BackupPath() const
{
    return PathWithSuffix(path, "_bak", ".txt");
}

// The log file and its settings. The writer that writes into it holds its
// own reference, so a stuck writer keeps its file while a restarted output
// opens another.
struct CFileLogger::SOutput {
    explicit SOutput(const SSettings& settings) : settings(settings) {}
    ~SOutput()
    {
        if (file)
            fclose(file);
    }

    std::mutex lock;  // the members below
    SSettings settings;
    FILE* file = nullptr;
    int64_t size = 0;

    // lock held: 0 or the error.
    int Open()
    {
        if (settings.path.empty())
            return EINVAL;
        file = OpenPrivateFile(settings.path.c_str(), "abe");
        if (!file)
            return errno ? errno : EIO;
        struct stat info{};
        size = fstat(fileno(file), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
        return 0;
    }

    // lock held: moves the current file aside and, when it was open, opens a
    // new one.
    void SetAside()
    {
        const bool wasOpen = file != nullptr;
        if (wasOpen) {
            fclose(file);
            file = nullptr;
        }
        const int count = settings.count;
        if (count >= kMinRotationCount) {
            remove(settings.NumberedPath(count - 1).c_str());
            for (int n = count - 2; n >= 1; --n)
                MoveFile(settings.NumberedPath(n), settings.NumberedPath(n + 1));
            MoveFile(settings.path, settings.NumberedPath(1));
        } else {
            MoveFile(settings.path, settings.BackupPath());
        }
        size = 0;
        if (wasOpen && Open() != 0)
            fprintf(stderr, "CFileLogger: cannot open '%s': %s\n", settings.path.c_str(), strerror(errno));
    }

    // lock held: writes `bytes`, lines of the given lengths back to back,
    // setting the file aside before a line that would take it past the limit.
    // Lines that fit go out in one write.
    void WriteLines(const std::string& bytes, const std::vector<uint32_t>& lengths)
    {
        size_t start = 0;    // first byte not yet written
        size_t pending = 0;  // bytes from start that fit into the current file
        for (const uint32_t length : lengths) {
            if (size + static_cast<int64_t>(pending) > 0 &&
                size + static_cast<int64_t>(pending + length) > settings.sizeLimit) {
                WriteOut(bytes.data() + start, pending);
                start += pending;
                pending = 0;
                SetAside();
            }
            pending += length;
        }
        WriteOut(bytes.data() + start, pending);
        if (file)
            fflush(file);
    }

    void WriteOut(const char* data, size_t length)
    {
        if (file && length > 0)
            size += static_cast<int64_t>(fwrite(data, 1, length, file));
    }
};

// The lines waiting for the writer. The current run's number tells a writer
// whether it may still take lines: a start after a stop that timed out begins
// a new run, and the stuck writer of the old one ends once it is free.
struct CFileLogger::SQueue {
    std::mutex lock;
    std::condition_variable wake;     // to the writer
    std::condition_variable drained;  // from the writer: a batch is written
    std::string bytes;                // queued lines back to back
    std::vector<uint32_t> lengths;    // the length of each queued line
    uint64_t run = 0;
    bool started = false;
    bool stop = false;
    bool sleeping = false;  // the writer waits for a first line
    bool writing = false;   // the writer holds lines taken from the queue
    int flushWaiters = 0;
    uint64_t dropped = 0;  // lines refused since the writer last took the queue
    char firstDropTime[32] = {};

    // lock held: takes a line, or counts it as dropped when the queue is full.
    // True when the writer needs waking.
    bool Add(const CLogEntry& entry)
    {
        const size_t length = entry.line.size();
        if (!bytes.empty() && bytes.size() + length > kQueueLimitBytes) {
            if (dropped++ == 0) {
                const size_t n = std::min(entry.time.size(), sizeof firstDropTime - 1);
                memcpy(firstDropTime, entry.time.data(), n);
                firstDropTime[n] = '\0';
            }
            return false;
        }
        bytes.append(entry.line);
        lengths.push_back(static_cast<uint32_t>(length));
        const bool reachedBatch = bytes.size() >= kBatchBytes && bytes.size() - length < kBatchBytes;
        if (!sleeping && !reachedBatch)
            return false;
        sleeping = false;
        return true;
    }

    // lock held: moves the queued lines into the writer's buffers, with a
    // warning line after them when lines were dropped.
    void TakeInto(std::string& batch, std::vector<uint32_t>& batchLengths)
    {
        batch.swap(bytes);
        batchLengths.swap(lengths);
        if (dropped == 0)
            return;
        char notice[160];
        const int n = snprintf(notice, sizeof notice,
                               "%s WRN [%lld] NO CATEGORY | CFileLogger: dropped %llu lines: the log file did "
                               "not keep up.\n",
                               firstDropTime, static_cast<long long>(gettid()),
                               static_cast<unsigned long long>(dropped));
        if (n > 0) {
            const size_t length = std::min(static_cast<size_t>(n), sizeof notice - 1);
            batch.append(notice, length);
            batchLengths.push_back(static_cast<uint32_t>(length));
        }
        dropped = 0;
    }
};

struct CFileLogger::SWriterRun {
    std::shared_ptr<SQueue> queue;
    std::shared_ptr<SOutput> output;
    uint64_t run = 0;

    // Writes what is queued until asked to stop, and everything still queued
    // before it returns; returns at once when a newer run has begun.
    void Run()
    {
        SQueue& q = *queue;
        std::string batch;
        std::vector<uint32_t> batchLengths;
        std::unique_lock<std::mutex> lock(q.lock);
        auto superseded = [&] { return q.run != run; };
        for (;;) {
            if (superseded())
                return;
            if (q.bytes.empty()) {
                if (q.stop)
                    return;
                q.sleeping = true;
                q.wake.wait(lock, [&] { return !q.bytes.empty() || q.stop || superseded(); });
                q.sleeping = false;
                continue;
            }
            // Gather a batch unless one is full or somebody waits for it.
            if (!q.stop && q.flushWaiters == 0 && q.bytes.size() < kBatchBytes) {
                q.wake.wait_for(lock, std::chrono::milliseconds(kGatherMs), [&] {
                    return q.bytes.size() >= kBatchBytes || q.stop || q.flushWaiters > 0 || superseded();
                });
                if (superseded())
                    return;
            }
            q.TakeInto(batch, batchLengths);
            q.writing = true;
            lock.unlock();
            {
                std::lock_guard<std::mutex> guard(output->lock);
                output->WriteLines(batch, batchLengths);
            }
            batch.clear();
            batchLengths.clear();
            if (batch.capacity() > kKeptCapacity) {
                batch.shrink_to_fit();
                batchLengths.shrink_to_fit();
            }
            lock.lock();
            if (superseded())
                return;
            q.writing = false;
            q.drained.notify_all();
        }
    }

    static int Routine(const std::shared_ptr<SWriterRun>& run)
    {
        run->Run();
        return 0;
    }
};

CFileLogger::CFileLogger() : m_queue(std::make_shared<SQueue>())
{
}

CFileLogger::~CFileLogger()
{
    Stop();
}

void CFileLogger::SetFile(const wchar_t* path, int64_t sizeLimit, int count)
{
    std::string utf8 = path ? ToNativePath(CStringW(path)).GetString() : "";
    std::lock_guard<std::mutex> guard(m_outputLock);
    m_settings.path = std::move(utf8);
    m_settings.sizeLimit = sizeLimit > 0 ? sizeLimit : kDefaultSizeLimit;
    m_settings.count = count;
    if (m_output) {
        std::lock_guard<std::mutex> fileGuard(m_output->lock);
        m_output->settings = m_settings;
    }
}

std::string CFileLogger::GetPath() const
{
    std::lock_guard<std::mutex> guard(m_outputLock);
    return m_settings.path;
}

std::string CFileLogger::GetNumberedPath(int n) const
{
    std::lock_guard<std::mutex> guard(m_outputLock);
    return m_settings.NumberedPath(n);
}

std::string CFileLogger::GetBackupPath() const
{
    std::lock_guard<std::mutex> guard(m_outputLock);
    return m_settings.BackupPath();
}

void CFileLogger::MakeBackupCopy()
{
    std::lock_guard<std::mutex> guard(m_outputLock);
    if (m_settings.path.empty() || !FileExists(m_settings.path))
        return;
    // Without a current file, a closed one to move aside.
    std::shared_ptr<SOutput> output = m_output ? m_output : std::make_shared<SOutput>(m_settings);
    std::lock_guard<std::mutex> fileGuard(output->lock);
    if (output->file)
        fflush(output->file);
    output->SetAside();
}

int CFileLogger::OpenFile()
{
    std::lock_guard<std::mutex> guard(m_outputLock);
    if (!m_output)
        m_output = std::make_shared<SOutput>(m_settings);
    std::lock_guard<std::mutex> fileGuard(m_output->lock);
    return m_output->file ? 0 : m_output->Open();
}

void CFileLogger::CloseFile()
{
    std::lock_guard<std::mutex> guard(m_outputLock);
    if (!m_output)
        return;
    std::lock_guard<std::mutex> fileGuard(m_output->lock);
    if (m_output->file) {
        fclose(m_output->file);
        m_output->file = nullptr;
    }
}

bool CFileLogger::Start()
{
    std::lock_guard<std::mutex> control(m_controlLock);
    if (IsStarted())
        return true;
    if (OpenFile() != 0) {
        fputs("Can't open log file for writing.\n", stderr);
        return false;
    }
    auto run = std::make_shared<SWriterRun>();
    run->queue = m_queue;
    {
        std::lock_guard<std::mutex> guard(m_outputLock);
        run->output = m_output;
    }
    {
        // A new run: a writer of an earlier one that is still busy ends as
        // soon as it looks at the queue again.
        std::lock_guard<std::mutex> guard(m_queue->lock);
        run->run = ++m_queue->run;
        m_queue->stop = false;
        m_queue->writing = false;
        m_queue->sleeping = false;
    }
    m_queue->wake.notify_all();
    // The writer holds its own references to the queue and the file.
    if (StartWithSharedState<SWriterRun, &SWriterRun::Routine>(m_writer, L"tFileLogger", run, kWriterPriority, 0) !=
        0) {
        CloseFile();
        fputs("CFileLogger: the writer thread cannot be started.\n", stderr);
        return false;
    }
    std::lock_guard<std::mutex> guard(m_queue->lock);
    m_queue->started = true;
    return true;
}

void CFileLogger::Stop()
{
    std::lock_guard<std::mutex> control(m_controlLock);
    {
        std::lock_guard<std::mutex> guard(m_queue->lock);
        if (!m_queue->started)
            return;
        m_queue->started = false;
        m_queue->stop = true;
    }
    m_queue->wake.notify_all();
    if (m_writer.End(kStopWaitMs)) {
        CloseFile();
        return;
    }
    // The writer is stuck on the disk. It keeps its own reference to the file,
    // which closes once it ends; a later start opens the file anew.
    fputs("CFileLogger: the writer thread did not end in time.\n", stderr);
    std::lock_guard<std::mutex> guard(m_outputLock);
    m_output.reset();
}

bool CFileLogger::IsStarted() const
{
    std::lock_guard<std::mutex> guard(m_queue->lock);
    return m_queue->started;
}

void CFileLogger::Write(const CLogEntry& entry)
{
    SQueue& q = *m_queue;
    bool wake;
    {
        std::lock_guard<std::mutex> guard(q.lock);
        if (!q.started)
            return;
        wake = q.Add(entry);
    }
    if (wake)
        q.wake.notify_one();
}

bool CFileLogger::Flush(const std::atomic<bool>& stop)
{
    SQueue& q = *m_queue;
    std::unique_lock<std::mutex> lock(q.lock);
    ++q.flushWaiters;
    q.wake.notify_all();
    bool done = true;
    while (!q.bytes.empty() || q.writing) {
        if (stop.load()) {
            done = false;
            break;
        }
        q.drained.wait_for(lock, std::chrono::milliseconds(10));
    }
    --q.flushWaiters;
    return done;
}

} // namespace Utils
