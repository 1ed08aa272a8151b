#include "core/log/FileLogger.h"

#include "core/base/File.h"
#include "core/base/Paths.h"
#include "core/base/SharedThreadState.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <sys/stat.h>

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

} // namespace

struct CFileLogger::SState {
    // The file; lock order: queueLock before fileLock, never the reverse.
    std::mutex fileLock;
    std::string path;
    int64_t sizeLimit = kDefaultSizeLimit;
    int count = 1;
    FILE* file = nullptr;
    int64_t size = 0;

    std::mutex queueLock;
    std::condition_variable queueChanged;  // wakes the writer
    std::condition_variable drained;       // the writer finished a batch
    std::deque<std::string> queue;
    bool writing = false;  // the writer holds lines taken from the queue
    bool started = false;
    bool stop = false;

    ~SState()
    {
        if (file)
            fclose(file);
    }

    std::string PathWithSuffix(const std::string& suffix, const char* extension) const
    {
        const size_t slash = path.find_last_of('/');
        size_t dot = path.find_last_of('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            dot = path.size();
        return path.substr(0, dot) + suffix + (extension ? std::string(extension) : path.substr(dot));
    }
    std::string NumberedPath(int n) const { return PathWithSuffix("_" + std::to_string(n), nullptr); }
    std::string BackupPath() const { return PathWithSuffix("_bak", ".txt"); }

    // fileLock held: moves the current file aside and, when it was open,
    // opens a new one.
    void SetAside()
    {
        const bool wasOpen = file != nullptr;
        if (wasOpen) {
            fclose(file);
            file = nullptr;
        }
        if (count >= kMinRotationCount) {
            remove(NumberedPath(count - 1).c_str());
            for (int n = count - 2; n >= 1; --n)
                MoveFile(NumberedPath(n), NumberedPath(n + 1));
            MoveFile(path, NumberedPath(1));
        } else {
            MoveFile(path, BackupPath());
        }
        size = 0;
        if (wasOpen) {
            file = OpenPrivateFile(path.c_str(), "abe");
            if (!file)
                fprintf(stderr, "CFileLogger: cannot open '%s': %s\n", path.c_str(), strerror(errno));
        }
    }

    // fileLock held.
    void WriteLine(const std::string& line)
    {
        if (!file)
            return;
        const auto length = static_cast<int64_t>(line.size());
        if (size > 0 && size + length > sizeLimit) {
            SetAside();
            if (!file)
                return;
        }
        if (fwrite(line.data(), 1, line.size(), file) == line.size())
            size += length;
    }

    // The writer thread: writes what is queued until asked to stop, and
    // everything still queued before it returns.
    void Run()
    {
        std::deque<std::string> lines;
        std::unique_lock<std::mutex> lock(queueLock);
        for (;;) {
            queueChanged.wait(lock, [this] { return !queue.empty() || stop; });
            if (queue.empty())
                return;
            lines.swap(queue);
            writing = true;
            lock.unlock();
            {
                std::lock_guard<std::mutex> guard(fileLock);
                for (const std::string& line : lines)
                    WriteLine(line);
                if (file)
                    fflush(file);
            }
            lines.clear();
            lock.lock();
            writing = false;
            drained.notify_all();
        }
    }

    static int Routine(const std::shared_ptr<SState>& state)
    {
        state->Run();
        return 0;
    }
};

CFileLogger::CFileLogger() : m_state(std::make_shared<SState>())
{
}

CFileLogger::~CFileLogger()
{
    Stop();
}

void CFileLogger::SetFile(const wchar_t* path, int64_t sizeLimit, int count)
{
    std::string utf8 = path ? ToNativePath(CStringW(path)).GetString() : "";
    std::lock_guard<std::mutex> guard(m_state->fileLock);
    m_state->path = std::move(utf8);
    m_state->sizeLimit = sizeLimit > 0 ? sizeLimit : kDefaultSizeLimit;
    m_state->count = count;
}

std::string CFileLogger::GetPath() const
{
    std::lock_guard<std::mutex> guard(m_state->fileLock);
    return m_state->path;
}

std::string CFileLogger::GetNumberedPath(int n) const
{
    std::lock_guard<std::mutex> guard(m_state->fileLock);
    return m_state->NumberedPath(n);
}

std::string CFileLogger::GetBackupPath() const
{
    std::lock_guard<std::mutex> guard(m_state->fileLock);
    return m_state->BackupPath();
}

void CFileLogger::MakeBackupCopy()
{
    std::lock_guard<std::mutex> guard(m_state->fileLock);
    if (m_state->path.empty() || !FileExists(m_state->path))
        return;
    if (m_state->file)
        fflush(m_state->file);
    m_state->SetAside();
}

int CFileLogger::OpenFile()
{
    SState& s = *m_state;
    std::lock_guard<std::mutex> guard(s.fileLock);
    if (s.file)
        return 0;
    if (s.path.empty())
        return EINVAL;
    s.file = OpenPrivateFile(s.path.c_str(), "abe");
    if (!s.file)
        return errno ? errno : EIO;
    struct stat info{};
    s.size = fstat(fileno(s.file), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
    return 0;
}

void CFileLogger::CloseFile()
{
    std::lock_guard<std::mutex> guard(m_state->fileLock);
    if (m_state->file) {
        fclose(m_state->file);
        m_state->file = nullptr;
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
    {
        std::lock_guard<std::mutex> guard(m_state->queueLock);
        m_state->stop = false;
    }
    // The writer holds its own reference to the state while it runs.
    if (StartWithSharedState<SState, &SState::Routine>(m_writer, L"tFileLogger", m_state, kWriterPriority, 0) != 0) {
        CloseFile();
        fputs("CFileLogger: the writer thread cannot be started.\n", stderr);
        return false;
    }
    std::lock_guard<std::mutex> guard(m_state->queueLock);
    m_state->started = true;
    return true;
}

void CFileLogger::Stop()
{
    std::lock_guard<std::mutex> control(m_controlLock);
    {
        std::lock_guard<std::mutex> guard(m_state->queueLock);
        if (!m_state->started)
            return;
        m_state->started = false;
        m_state->stop = true;
    }
    m_state->queueChanged.notify_all();
    if (m_writer.End(kStopWaitMs)) {
        CloseFile();
        return;
    }
    // The writer is stuck on the disk. It holds its own reference to the
    // state and the file, and closes the file once it ends.
    fputs("CFileLogger: the writer thread did not end in time.\n", stderr);
}

bool CFileLogger::IsStarted() const
{
    std::lock_guard<std::mutex> guard(m_state->queueLock);
    return m_state->started;
}

void CFileLogger::Write(const CLogEntry& entry)
{
    SState& s = *m_state;
    bool wasEmpty;
    {
        std::lock_guard<std::mutex> guard(s.queueLock);
        if (!s.started)
            return;
        wasEmpty = s.queue.empty();
        s.queue.emplace_back(entry.line);
    }
    // The writer waits only on an empty queue: a line added behind others
    // needs no wake-up.
    if (wasEmpty)
        s.queueChanged.notify_one();
}

bool CFileLogger::Flush(const std::atomic<bool>& stop)
{
    SState& s = *m_state;
    std::unique_lock<std::mutex> lock(s.queueLock);
    while (!s.queue.empty() || s.writing) {
        if (stop.load())
            return false;
        s.drained.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace Utils
