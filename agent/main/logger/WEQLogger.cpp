#include "agent/main/logger/WEQLogger.h"

#include "agent/main/logger/LogFormat.h"
#include "agent/main/logger/LogHeader.h"
#include "agent/main/logger/SyslogSender.h"

#include <iostream>
#include <map>

namespace trc {

namespace {

// Registered logs are never removed. The lock is recursive: a log being
// constructed may write to the default log from the same thread.
std::recursive_mutex& RegistryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::map<std::string, std::shared_ptr<CWEQLogger>>& Registry()
{
    static std::map<std::string, std::shared_ptr<CWEQLogger>> registry;
    return registry;
}

} // namespace

std::shared_ptr<CWEQLogger> CWEQLogger::Instance(const char* name)
{
    const std::string key = name ? name : kDefaultName;
    std::lock_guard<std::recursive_mutex> hold(RegistryLock());
    auto& slot = Registry()[key];
    if (!slot)
        slot = std::make_shared<CWEQLogger>(key, LogPath());
    return slot;
}

CWEQLogger::CWEQLogger(const std::string& name, const std::string& folder)
    : m_name(name), m_files(folder, name, name == kDefaultName), m_worker(name)
{
    if (name != kDefaultName)
        m_files.RecountTotalSize();
    m_worker.SetHandler(kKindEntry, [this](const LogEntryPtr& entry) { Write(entry); });
    m_worker.Start();
}

CWEQLogger::~CWEQLogger()
{
    m_worker.Stop();
    m_worker.RemoveHandler(kKindEntry);
    std::lock_guard<std::mutex> hold(m_fileLock);
    m_files.Close();
}

void CWEQLogger::Log(const char* function, int level, const char* text)
{
    std::lock_guard<std::mutex> hold(m_entryLock);
    LogEntryPtr entry = MakeLogEntry(function, level, text);
    if (m_asynchronous)
        m_worker.Post(kKindEntry, std::move(entry));
    else
        Write(entry);
}

void CWEQLogger::Write(const LogEntryPtr& entry)
{
    int logLevel, format;
    bool echo;
    {
        std::lock_guard<std::mutex> hold(m_levelLock);
        logLevel = m_logLevel;
        format = m_lineFormat;
        echo = m_consoleEcho;
    }
    try {
        if (entry->level <= logLevel || entry->level == kRawLevel) {
            if (echo) {
                std::lock_guard<std::mutex> hold(m_consoleLock);
                (entry->level < 6 ? std::cerr : std::cout) << FormatEntry(1, entry.get()) << std::endl;
            }
            std::lock_guard<std::mutex> hold(m_fileLock);
            m_files.OpenOrRotate(true);
            m_files.WriteLine(FormatEntry(format, entry.get()));
        }
        bool syslog;
        int syslogLevel;
        {
            std::lock_guard<std::mutex> hold(m_syslogLock);
            syslog = m_syslogEnabled;
            syslogLevel = m_syslogLevel;
        }
        if (syslog && entry->level <= syslogLevel)
            SendSyslog(*entry);
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
    }
}

void CWEQLogger::SendSyslog(const LogEntry& entry)
{
    std::lock_guard<std::mutex> hold(m_syslogLock);
    if (!m_syslogEnabled || m_syslogServer.empty())
        return;
    SendSyslogLine(m_syslogServer, FormatEntry(0, &entry));
}

void CWEQLogger::SetLogLevel(int level)
{
    std::lock_guard<std::mutex> hold(m_levelLock);
    m_logLevel = level;
}

void CWEQLogger::SetCoreLogLevel(int level)
{
    std::lock_guard<std::mutex> hold(m_levelLock);
    m_coreLogLevel = level;
}

void CWEQLogger::SetLineFormat(int format)
{
    std::lock_guard<std::mutex> hold(m_levelLock);
    m_lineFormat = format;
}

void CWEQLogger::SetConsoleEcho(bool echo)
{
    std::lock_guard<std::mutex> hold(m_levelLock);
    m_consoleEcho = echo;
}

void CWEQLogger::SetSyslogEnabled(bool enabled)
{
    std::lock_guard<std::mutex> hold(m_syslogLock);
    m_syslogEnabled = enabled;
}

void CWEQLogger::SetSyslogLevel(int level)
{
    std::lock_guard<std::mutex> hold(m_syslogLock);
    m_syslogLevel = level;
}

void CWEQLogger::SetSyslogServer(const char* server)
{
    std::lock_guard<std::mutex> hold(m_syslogLock);
    m_syslogServer = server ? server : "";
}

void CWEQLogger::SetAsynchronous(bool asynchronous)
{
    std::lock_guard<std::mutex> hold(m_entryLock);
    m_asynchronous = asynchronous;
}

void CWEQLogger::SetRotation(int count, int64_t size)
{
    std::lock_guard<std::mutex> hold(m_fileLock);
    m_files.SetRotation(count, size);
}

int CWEQLogger::GetLogLevel() const
{
    std::lock_guard<std::mutex> hold(m_levelLock);
    return m_logLevel;
}

int CWEQLogger::GetCoreLogLevel() const
{
    std::lock_guard<std::mutex> hold(m_levelLock);
    return m_coreLogLevel;
}

bool CWEQLogger::GetConsoleEcho() const
{
    std::lock_guard<std::mutex> hold(m_levelLock);
    return m_consoleEcho;
}

bool CWEQLogger::GetSyslogEnabled() const
{
    std::lock_guard<std::mutex> hold(m_syslogLock);
    return m_syslogEnabled;
}

int CWEQLogger::GetSyslogLevel() const
{
    std::lock_guard<std::mutex> hold(m_syslogLock);
    return m_syslogLevel;
}

std::string CWEQLogger::GetSyslogServer() const
{
    std::lock_guard<std::mutex> hold(m_syslogLock);
    return m_syslogServer;
}

bool CWEQLogger::IsAsynchronous() const
{
    std::lock_guard<std::mutex> hold(m_entryLock);
    return m_asynchronous;
}

int CWEQLogger::GetFileCount() const
{
    std::lock_guard<std::mutex> hold(m_fileLock);
    return m_files.FileCount();
}

int64_t CWEQLogger::GetFileSize() const
{
    std::lock_guard<std::mutex> hold(m_fileLock);
    return m_files.FileSize();
}

} // namespace trc
