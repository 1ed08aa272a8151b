#include "agent/main/logger/WEQLogger.h"

#include "agent/main/logger/LogFormat.h"
#include "agent/main/logger/LogHeader.h"
#include "agent/main/logger/SyslogSender.h"

#include "core/base/File.h"

#include <climits>
#include <cstdlib>
#include <iostream>
#include <map>
#include <thread>

namespace trc {

namespace {

// Registered logs are never removed. No log is constructed under the lock.
std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::shared_ptr<CWEQLogger>>& Registry()
{
    static std::map<std::string, std::shared_ptr<CWEQLogger>> registry;
    return registry;
}

} // namespace

// The folder of the "AudioStat" log: the stored LogDirectory as it stands,
// else the log folder.
std::string AudioStatFolder()
{
    std::string folder;
    if (const auto settings = LogSettings()) {
        try {
            folder = settings->LogDirectory();
        } catch (const std::exception& error) {
            std::cerr << error.what() << std::endl;
        }
    }
    return folder.empty() ? LogPath() : folder;
}

// The folder with its links resolved; empty when it does not exist.
std::string CanonicalFolder(const std::string& folder)
{
    char resolved[PATH_MAX];
    return !folder.empty() && realpath(folder.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::shared_ptr<CWEQLogger> CWEQLogger::Instance(const char* name)
{
    const std::string key = name ? name : kDefaultName;
    {
        std::lock_guard<std::mutex> hold(RegistryLock());
        const auto found = Registry().find(key);
        if (found != Registry().end())
            return found->second;
    }
    auto made = std::make_shared<CWEQLogger>(key, key == kAudioStatName ? AudioStatFolder() : LogPath());
    std::lock_guard<std::mutex> hold(RegistryLock());
    auto& slot = Registry()[key];
    if (!slot)
        slot = std::move(made);
    return slot;
}

CWEQLogger::CWEQLogger(const std::string& name, const std::string& folder)
    : m_name(name), m_files(folder, name, name == kDefaultName), m_startupFolder(folder), m_worker(name)
{
    if (name != kDefaultName)
        m_files.RecountTotalSize();
    m_worker.SetHandler(kKindEntry, [this](const LogEntryPtr& entry) { Write(entry); });
    m_worker.SetHandler(kKindSyslog, [this](const LogEntryPtr& entry) { SendSyslog(*entry); });
    m_worker.SetHandler(kKindAudioStat, [this](const LogEntryPtr& entry) { WriteAudioStatLine(*entry); });
    m_worker.Start();
}

CWEQLogger::~CWEQLogger()
{
    m_worker.Stop();
    for (const int kind : {kKindEntry, kKindSyslog, kKindAudioStat})
        m_worker.RemoveHandler(kind);
    std::lock_guard<std::mutex> hold(m_fileLock);
    m_files.Close();
}

void CWEQLogger::Log(const char* function, int level, const char* text)
{
    // A line of the thread that is writing this log synchronously (a
    // settings read during the switch that logs) waits in the queue.
    if (m_synchronousWriter == std::this_thread::get_id()) {
        m_worker.Post(kKindEntry, MakeLogEntry(function, level, text));
        return;
    }
    std::lock_guard<std::mutex> hold(m_entryLock);
    LogEntryPtr entry = MakeLogEntry(function, level, text);
    if (m_asynchronous) {
        m_worker.Post(kKindEntry, std::move(entry));
        return;
    }
    m_synchronousWriter = std::this_thread::get_id();
    Write(entry);
    m_synchronousWriter = std::thread::id();
}

void CWEQLogger::SendAudioMetrics(const char* text)
{
    std::lock_guard<std::mutex> hold(m_entryLock);
    LogEntryPtr entry = MakeLogEntry("Audio Metrics", 6, text);
    if (m_asynchronous)
        m_worker.Post(kKindSyslog, std::move(entry));
    else
        SendSyslog(*entry);
}

void CWEQLogger::WriteAudioMetrics(const char* text)
{
    std::lock_guard<std::mutex> hold(m_entryLock);
    LogEntryPtr entry = MakeLogEntry(nullptr, 6, text);
    if (m_asynchronous)
        m_worker.Post(kKindAudioStat, std::move(entry));
    else
        WriteAudioStatLine(*entry);
}

void CWEQLogger::OpenOrRotate(bool withHeader)
{
    if (m_name == kAudioStatName)
        m_files.SetRotateLimit(AudioStatFileLimit());
    m_files.OpenOrRotate(withHeader);
}

void CWEQLogger::WriteAudioStatLine(const LogEntry& entry)
{
    try {
        LogEntry line = entry;
        line.function = "Audio Metrics:";
        line.level = 6;
        std::lock_guard<std::mutex> hold(m_fileLock);
        OpenOrRotate(true);
        m_files.WriteLine(FormatEntry(0, &line));
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
    }
}

void CWEQLogger::Write(const LogEntryPtr& entry)
{
    if (m_reinitRequested) {
        try {
            InitFromSettings();
            m_reinitRequested = false;
        } catch (const std::exception& error) {
            // The entry is lost; the next one tries again.
            std::cerr << error.what() << std::endl;
            return;
        }
    }
    int logLevel, format;
    bool echo;
    {
        std::lock_guard<std::mutex> hold(m_levelLock);
        logLevel = m_logLevel;
        format = m_lineFormat;
        echo = m_consoleEcho && Utils::EchoesOnConsole(entry->level, m_consoleLevel);
    }
    try {
        if (entry->level <= logLevel || entry->level == kRawLevel) {
            if (echo) {
                std::lock_guard<std::mutex> hold(m_consoleLock);
                (entry->level < 6 ? std::cerr : std::cout) << FormatEntry(1, entry.get()) << std::endl;
            }
            std::lock_guard<std::mutex> hold(m_fileLock);
            OpenOrRotate(true);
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

// Without a settings source (a program that never set one) the log keeps
// its levels and takes the default size.
void CWEQLogger::InitFromSettings()
{
    const auto settings = LogSettings();
    std::string chosen;
    LogLevelSettings levels;
    levels.maxSizeMb = 100;
    if (settings) {
        try {
            chosen = CanonicalFolder(settings->LogDirectory());
        } catch (const std::exception& error) {
            std::cerr << error.what() << std::endl;
        }
    }
    const std::string folder = !chosen.empty() && chosen != CanonicalFolder(LogPath()) ? chosen : LogPath();
    {
        std::lock_guard<std::mutex> hold(m_fileLock);
        m_files.Relocate(folder, kMainName);
        m_currentLoginPath = folder + "/CurrentLogin.txt";
    }
    if (settings) {
        try {
            levels = settings->Levels();
        } catch (const std::exception& error) {
            std::cerr << error.what() << std::endl;
        }
        SetLogLevel(levels.logLevel);
        {
            std::lock_guard<std::mutex> hold(m_syslogLock);
            m_syslogEnabled = levels.syslogEnabled;
            m_syslogLevel = levels.syslogLevel;
            m_syslogServer = levels.syslogServer;
        }
    }
    SetLineFormat(4);
    const LogSizeLimits limits = LimitsForMaxSize(levels.maxSizeMb);
    {
        std::lock_guard<std::mutex> hold(m_fileLock);
        const int64_t fileSize = limits.mainFile >= 1 ? limits.mainFile : CLogFileSet::kDefaultFileSize;
        m_files.SetRotation(50, fileSize);
        m_files.SetRotateLimit(fileSize);
        SetAudioStatFileLimit(limits.audioStatFile);
    }
    SwitchToMainFile();
}

void CWEQLogger::SwitchToMainFile()
{
    std::lock_guard<std::mutex> hold(m_fileLock);
    m_files.Close();
    m_files.OpenOrRotate(false);
    // The start-up log from the folder it was written in.
    const std::string startupLog = m_startupFolder + "/" + kDefaultName + ".txt";
    m_files.AppendFileContent(startupLog);
    std::remove(startupLog.c_str());
}

void CWEQLogger::WriteCurrentLogin(const std::string& text)
{
    std::string path;
    {
        std::lock_guard<std::mutex> hold(m_fileLock);
        path = m_currentLoginPath;
    }
    if (path.empty())
        return;
    if (text.empty()) {
        if (std::remove(path.c_str()) != 0)
            std::cerr << "Can not remove CurrentLogin.txt" << std::endl;
        return;
    }
    try {
        SipServerSettings servers;
        if (const auto settings = LogSettings())
            servers = settings->SipServers();
        std::string block;
        const auto has = [&servers](size_t count) {
            return servers.addresses.size() >= count && servers.ports.size() >= count &&
                   servers.transports.size() >= count;
        };
        if (has(1))
            block +=
                "Primary server: " + servers.addresses[0] + ":" + servers.ports[0] + " " + servers.transports[0] + "\n";
        if (has(2))
            block += "Secondary server: " + servers.addresses[1] + ":" + servers.ports[1] + " " +
                     servers.transports[1] + "\n";
        if (has(1))
            block += "Domain: " + servers.domain;
        const std::string content = FormatLocalTime(std::chrono::system_clock::now(), false) + " \n" + text + "\n" +
                                    block + "\nPlatform: Linux\n";
        FILE* file = Utils::OpenPrivateFile(path.c_str(), "w");
        if (!file)
            return;
        fwrite(content.data(), 1, content.size(), file);
        fclose(file);
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
    }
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

void CWEQLogger::SetConsoleLevel(int level)
{
    std::lock_guard<std::mutex> hold(m_levelLock);
    m_consoleLevel = level;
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

int CWEQLogger::GetConsoleLevel() const
{
    std::lock_guard<std::mutex> hold(m_levelLock);
    return m_consoleLevel;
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
