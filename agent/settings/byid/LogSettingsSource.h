#pragma once
// WEQConfigurationModule::LogSettingsSource: the application log's settings
// (trc::ILogSettings) read from the configuration: LogDirectory, the
// application log level, the syslog server, level and switch, the size of
// the log files, and the SIP servers with the domain for CurrentLogin.txt.
// The program sets it with trc::SetLogSettings at start-up.
#include "agent/main/logger/LogSettings.h"

namespace WEQConfigurationModule {

class LogSettingsSource : public trc::ILogSettings {
public:
    std::string LogDirectory() override;
    // A level that cannot be read stays at 7 and the size at 100 MiB; the
    // failed read is logged by GetSetting. The application log level (746)
    // also goes to the core's log level (SetCPLogLevel, which throws
    // config_error above 8).
    trc::LogLevelSettings Levels() override;
    // GetSipServerSettings: the application's list (799), the core's (257)
    // when it is empty, and SipDomain.
    trc::SipServerSettings SipServers() override;
};

} // namespace WEQConfigurationModule
