#include "agent/settings/byid/LogSettingsSource.h"

#include "agent/settings/byid/SipServerSettings.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"

namespace WEQConfigurationModule {

namespace {

std::string Utf8(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

std::string ReadText(int32_t id)
{
    Utils::CStringW value;
    GetSetting(id, value);
    return Utf8(value);
}

} // namespace

std::string LogSettingsSource::LogDirectory()
{
    return ReadText(Config::Param::LogDirectory);
}

trc::LogLevelSettings LogSettingsSource::Levels()
{
    trc::LogLevelSettings levels;
    levels.logLevel = 7;
    levels.maxSizeMb = 100;
    GetSetting(kApplicationLogLevel, levels.logLevel);
    SetCPLogLevel(static_cast<unsigned>(levels.logLevel));
    levels.syslogServer = ReadText(Config::Param::SysLogServerAddress);
    GetSetting(Config::Param::SysLogLevel, levels.syslogLevel);
    GetSetting(Config::Param::SysLogEnabled, levels.syslogEnabled);
    GetSetting(Config::Param::LogFileMaxSizeInMb, levels.maxSizeMb);
    return levels;
}

trc::SipServerSettings LogSettingsSource::SipServers()
{
    TextList addresses, transports, ports;
    Utils::CStringW domain;
    GetSipServerSettings(addresses, transports, ports, domain);
    trc::SipServerSettings servers;
    for (const Utils::CStringW& address : addresses)
        servers.addresses.push_back(Utf8(address));
    for (const Utils::CStringW& port : ports)
        servers.ports.push_back(Utf8(port));
    for (const Utils::CStringW& transport : transports)
        servers.transports.push_back(Utf8(transport));
    servers.domain = Utf8(domain);
    return servers;
}

} // namespace WEQConfigurationModule
