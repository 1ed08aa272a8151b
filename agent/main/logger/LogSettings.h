#pragma once
// trc::ILogSettings: where the application log reads its settings. The
// settings module sits above the logger and sets its source once at
// start-up (SetLogSettings); the logger reads through it when the default
// log switches to the main files, when the "AudioStat" log is placed and
// when CurrentLogin.txt is written.
#include <memory>
#include <string>
#include <vector>

namespace trc {

// Levels, syslog and size, read in this order; a failed read leaves the
// values after it at 0, false or empty.
struct LogLevelSettings {
    int logLevel = 0;         // the application log level (0 to 7)
    std::string syslogServer; // SysLogServerAddress, UTF-8
    int syslogLevel = 0;      // SysLogLevel
    bool syslogEnabled = false;
    int maxSizeMb = 0; // LogFileMaxSizeInMb (5 to 500)
};

// The SIP servers for CurrentLogin.txt: the lists, position by position.
struct SipServerSettings {
    std::vector<std::string> addresses, ports, transports;
    std::string domain;
};

class ILogSettings {
public:
    virtual ~ILogSettings() = default;
    // The stored LogDirectory, empty when none is set or it cannot be read.
    virtual std::string LogDirectory() = 0;
    // Also hands the log level on to the core's logger.
    virtual LogLevelSettings Levels() = 0;
    virtual SipServerSettings SipServers() = 0;
};

void SetLogSettings(std::shared_ptr<ILogSettings> settings);
// The source set, or null.
std::shared_ptr<ILogSettings> LogSettings();

} // namespace trc
