#include "agent/settings/byid/LogSettingsSource.h"

#include "agent/settings/byid/WEQConfigurationModule.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/SipConfigParameter.h"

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
    levels.syslogServer = ReadText(Config::Param::SysLogServerAddress);
    GetSetting(Config::Param::SysLogLevel, levels.syslogLevel);
    GetSetting(Config::Param::SysLogEnabled, levels.syslogEnabled);
    GetSetting(Config::Param::LogFileMaxSizeInMb, levels.maxSizeMb);
    return levels;
}

trc::SipServerSettings LogSettingsSource::SipServers()
{
    trc::SipServerSettings servers;
    const std::string list = ReadText(Config::Param::SipControllerList);
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty())
            continue;
        const Config::CSipConfigParameter server(Utils::MultiByteToWideString(entry.c_str()));
        servers.addresses.push_back(Utf8(server.GetAddress()));
        servers.ports.push_back(std::to_string(server.GetPort()));
        servers.transports.push_back(Utf8(Config::SipTransportToText(server.GetTransport())));
    }
    servers.domain = ReadText(Config::Param::SipDomain);
    return servers;
}

} // namespace WEQConfigurationModule
