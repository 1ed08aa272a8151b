#pragma once
// trc::CWEQLogger: a named application log. Entries from any thread are
// filtered by level and written as one line each into the log's files
// (CLogFileSet, in trc::LogPath(), named after the log), optionally echoed
// to the console up to the console level (core/base/ConsoleLevel.h:
// warnings and errors unless the person asks for more; levels below 6 to
// standard error, the others to standard output), and forwarded to a syslog
// server over UDP when syslog is enabled and the entry's level is at most the
// syslog level, whatever the log level.
//
// By default entries go through a queue to the log's writer thread, so a
// caller only builds the entry and appends it; a synchronous log writes on
// the calling thread. Failures while writing (a file that cannot be opened,
// a bad line format) never reach the caller: their text goes to standard
// error and the entry's remaining output is lost.
//
// Logs are created by name on first use (Instance) and live until the
// process ends. The default log is "InitLogs": the start-up log, until
// RequestReinit makes its next written entry switch it to the main files
// "qelto-agent<N>.txt" with the levels, syslog settings and size limits of
// the settings (trc::LogSettings); the start-up log is then copied into the
// main file and deleted. "AudioStat" lies in the stored LogDirectory and
// takes the audio-quality reports (WriteAudioMetrics).
//
// Locks: the entry lock orders one log's entries (and makes synchronous
// writers take turns); the level, console, file and syslog locks are taken
// one after the other, never two at once.
#include "agent/main/logger/LogFileSet.h"
#include "agent/main/logger/LogPlacement.h"
#include "agent/main/logger/LogSettings.h"
#include "agent/main/logger/LogWorker.h"
#include "core/base/ConsoleLevel.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace trc {

class CWEQLogger {
public:
    static constexpr const char* kDefaultName = "InitLogs";
    static constexpr const char* kMainName = "qelto-agent";
    static constexpr const char* kAudioStatName = "AudioStat";

    // The log registered under the name (the default log for null), created
    // on first use outside the registry's lock (a log under construction
    // may read settings, which log in turn) and registered unless another
    // thread came first. Any thread.
    static std::shared_ptr<CWEQLogger> Instance(const char* name = nullptr);

    // A log of its own, outside the registry; its files lie in `folder`.
    CWEQLogger(const std::string& name, const std::string& folder);
    ~CWEQLogger();
    CWEQLogger(const CWEQLogger&) = delete;
    CWEQLogger& operator=(const CWEQLogger&) = delete;

    // One entry: the writing function (may be null), its level (0 to 7, or 8
    // for a raw line) and its text.
    void Log(const char* function, int level, const char* text);
    // One audio-quality report: to syslog only (when syslog is on and a
    // server set, whatever the syslog level), or into this log's files.
    void SendAudioMetrics(const char* text);
    void WriteAudioMetrics(const char* text);

    // The next written entry first switches the log to the main files and
    // the settings (InitFromSettings); should that fail, the entry after it
    // tries again.
    void RequestReinit() { m_reinitRequested = true; }
    // Writes CurrentLogin.txt beside the main files: the time, the text, the
    // SIP servers and the platform; an empty text deletes it. Nothing before
    // the switch to the main files.
    void WriteCurrentLogin(const std::string& text);

    void SetLogLevel(int level);
    // The log's second level value, kept beside its own level.
    void SetCoreLogLevel(int level);
    void SetLineFormat(int format);
    void SetConsoleEcho(bool echo);
    // The highest level echoed (0 to 7; 7 echoes raw lines as well).
    void SetConsoleLevel(int level);
    void SetSyslogEnabled(bool enabled);
    void SetSyslogLevel(int level);
    // An IP address in text form.
    void SetSyslogServer(const char* server);
    // True hands entries to the writer thread, false writes them at once.
    void SetAsynchronous(bool asynchronous);
    // File count and bytes per file (CLogFileSet::SetRotation).
    void SetRotation(int count, int64_t size);

    int GetLogLevel() const;
    int GetCoreLogLevel() const;
    bool GetConsoleEcho() const;
    int GetConsoleLevel() const;
    bool GetSyslogEnabled() const;
    int GetSyslogLevel() const;
    std::string GetSyslogServer() const;
    bool IsAsynchronous() const;
    int GetFileCount() const;
    int64_t GetFileSize() const;

    // Returns once the writer has written the batch in hand.
    void WaitForIdle() { m_worker.WaitForIdle(); }
    void CancelWaitForIdle() { m_worker.CancelWaitForIdle(); }

private:
    enum { kKindEntry = 0, kKindSyslog = 1, kKindAudioStat = 2 };

    void Write(const LogEntryPtr& entry);
    void SendSyslog(const LogEntry& entry);
    void WriteAudioStatLine(const LogEntry& entry);
    void InitFromSettings();
    void SwitchToMainFile();
    // Under the file lock: the audio-statistics limit, as it stands now.
    void OpenOrRotate(bool withHeader);

    const std::string m_name;
    std::atomic<bool> m_reinitRequested{false};

    mutable std::mutex m_levelLock;
    int m_logLevel = 7;
    int m_coreLogLevel = 7;
    int m_lineFormat = 4;
    bool m_consoleEcho = true;
    int m_consoleLevel = Utils::ConsoleLevelFromEnvironment();

    mutable std::mutex m_syslogLock;
    bool m_syslogEnabled = false;
    int m_syslogLevel = 3;
    std::string m_syslogServer;

    mutable std::mutex m_entryLock;
    bool m_asynchronous = true;
    // The thread writing an entry synchronously, under the entry lock.
    std::atomic<std::thread::id> m_synchronousWriter{};

    std::mutex m_consoleLock;

    mutable std::mutex m_fileLock;
    CLogFileSet m_files;
    const std::string m_startupFolder;
    std::string m_currentLoginPath;

    CLogWorker m_worker;
};

} // namespace trc
