#include "core/FileLogger.h"

#include "core/TextConversion.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <pthread.h>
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

CFileLogger::~CFileLogger()
{
    Stop();
    CloseFile();
}

void CFileLogger::SetFile(const wchar_t* path, int64_t sizeLimit, int count)
{
    std::lock_guard<std::mutex> guard(m_fileLock);
    m_path = path ? WideToUtf8(CStringW(path)).GetString() : "";
    m_sizeLimit = sizeLimit > 0 ? sizeLimit : kDefaultSizeLimit;
    m_count = count;
}

std::string CFileLogger::GetPath() const
{
    std::lock_guard<std::mutex> guard(m_fileLock);
    return m_path;
}

std::string CFileLogger::PathWithSuffix(const std::string& suffix, const char* extension) const
{
    const size_t slash = m_path.find_last_of('/');
    size_t dot = m_path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        dot = m_path.size();
    return m_path.substr(0, dot) + suffix + (extension ? std::string(extension) : m_path.substr(dot));
}

std::string CFileLogger::GetNumberedPath(int n) const
{
    std::lock_guard<std::mutex> guard(m_fileLock);
    return PathWithSuffix("_" + std::to_string(n), nullptr);
}

std::string CFileLogger::GetBackupPath() const
{
    std::lock_guard<std::mutex> guard(m_fileLock);
    return PathWithSuffix("_bak", ".txt");
}

void CFileLogger::SetAside()
{
    const bool wasOpen = m_file != nullptr;
    if (wasOpen) {
        fclose(m_file);
        m_file = nullptr;
    }
    if (m_count >= kMinRotationCount) {
        remove(PathWithSuffix("_" + std::to_string(m_count - 1), nullptr).c_str());
        for (int n = m_count - 2; n >= 1; --n)
            MoveFile(PathWithSuffix("_" + std::to_string(n), nullptr),
                     PathWithSuffix("_" + std::to_string(n + 1), nullptr));
        MoveFile(m_path, PathWithSuffix("_1", nullptr));
    } else {
        MoveFile(m_path, PathWithSuffix("_bak", ".txt"));
    }
    m_size = 0;
    if (wasOpen) {
        m_file = fopen(m_path.c_str(), "abe");
        if (!m_file)
            fprintf(stderr, "CFileLogger: cannot open '%s': %s\n", m_path.c_str(), strerror(errno));
    }
}

void CFileLogger::MakeBackupCopy()
{
    std::lock_guard<std::mutex> guard(m_fileLock);
    if (m_path.empty() || !FileExists(m_path))
        return;
    if (m_file)
        fflush(m_file);
    SetAside();
}

int CFileLogger::OpenFile()
{
    std::lock_guard<std::mutex> guard(m_fileLock);
    if (m_file)
        return 0;
    if (m_path.empty())
        return EINVAL;
    m_file = fopen(m_path.c_str(), "abe");
    if (!m_file)
        return errno ? errno : EIO;
    struct stat info{};
    m_size = fstat(fileno(m_file), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
    return 0;
}

void CFileLogger::CloseFile()
{
    std::lock_guard<std::mutex> guard(m_fileLock);
    if (m_file) {
        fclose(m_file);
        m_file = nullptr;
    }
}

bool CFileLogger::Start()
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    if (m_started)
        return true;
    if (OpenFile() != 0) {
        fputs("Can't open log file for writing.\n", stderr);
        return false;
    }
    m_stopWriter = false;
    m_writer = std::thread(&CFileLogger::WriterLoop, this);
    m_started = true;
    return true;
}

void CFileLogger::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        if (!m_started)
            return;
        m_started = false;
        m_stopWriter = true;
    }
    m_queueChanged.notify_all();
    if (m_writer.joinable())
        m_writer.join();
    CloseFile();
}

bool CFileLogger::IsStarted() const
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    return m_started;
}

void CFileLogger::Write(const CLogEntry& entry)
{
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        if (!m_started)
            return;
        m_queue.emplace_back(entry.line);
    }
    m_queueChanged.notify_one();
}

bool CFileLogger::Flush(const std::atomic<bool>& stop)
{
    std::unique_lock<std::mutex> lock(m_queueLock);
    while (!m_queue.empty() || m_writing) {
        if (stop.load())
            return false;
        m_drained.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

void CFileLogger::WriterLoop()
{
    pthread_setname_np(pthread_self(), "tFileLogger");
    std::deque<std::string> lines;
    std::unique_lock<std::mutex> lock(m_queueLock);
    for (;;) {
        m_queueChanged.wait(lock, [this] { return !m_queue.empty() || m_stopWriter; });
        if (m_queue.empty())
            return;  // stopping, and everything queued is written
        lines.swap(m_queue);
        m_writing = true;
        lock.unlock();
        {
            std::lock_guard<std::mutex> guard(m_fileLock);
            for (const std::string& line : lines)
                WriteLine(line);
            if (m_file)
                fflush(m_file);
        }
        lines.clear();
        lock.lock();
        m_writing = false;
        m_drained.notify_all();
    }
}

void CFileLogger::WriteLine(const std::string& line)
{
    if (!m_file)
        return;
    const auto length = static_cast<int64_t>(line.size());
    if (m_size > 0 && m_size + length > m_sizeLimit) {
        SetAside();
        if (!m_file)
            return;
    }
    if (fwrite(line.data(), 1, line.size(), m_file) == line.size())
        m_size += length;
}

} // namespace Utils
