// The endpoint's log outputs: the logger's settings at initialisation and
// whenever the logging parameters change.
#include "endpoint/Endpoint.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/network/NetworkManager.h"

#include <cwchar>

namespace {

// The host and port of an address text "host[:port]"; the default port when
// the text gives none or 0.
void SplitServerAddress(const Utils::CStringW& address, int defaultPort, Utils::CStringW& host, int& port)
{
    const int colon = address.ReverseFind(L':');
    host = colon >= 0 ? address.Left(colon) : address;
    port = colon >= 0 ? static_cast<int>(std::wcstol(address.Mid(colon + 1).GetString(), nullptr, 10)) : 0;
    if (port <= 0 || port > 65535)
        port = defaultPort;
}

void ApplyLevels(Utils::CLogger& logger)
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    logger.SetLocalLogLevel(config.GetIntValue(Config::Param::LocalLogLevel, -1));
    logger.SetRemoteLogLevel(config.GetIntValue(Config::Param::SysLogLevel, -1));
    logger.SetLogCategories(config.GetStringValue(Config::Param::LogCategoryList, Utils::CStringW()).GetString());
}

} // namespace

int64_t CEndpoint::LogFileSizeLimit(int32_t megabytes)
{
    const int64_t hundredth = (static_cast<int64_t>(megabytes) * 1048576 - 51200) / 100;
    return static_cast<int64_t>(0.64 * static_cast<double>(hundredth));
}

bool CEndpoint::StartSysLogOutput()
{
    Utils::Log()->AddLogAdaptor(&m_sysLogger, false);
    if (m_sysLogger.IsStarted())
        return true;
    const Utils::CStringW address =
        Configuration().GetStringValue(Config::Param::SysLogServerAddress, Utils::CStringW());
    if (address.IsEmpty()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_UI, L"CEndpoint::Start(): no syslog server configured yet.\n");
        return true;
    }
    // The output learns its server here: started without one it would
    // always fail, and the core would never start with syslog enabled.
    Utils::CStringW host;
    int port = 0;
    SplitServerAddress(address, kSysLogDefaultPort, host, port);
    m_sysLogger.SetServer(host.GetString(), port);
    return m_sysLogger.Start();
}

void CEndpoint::InitializeLogging()
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    Utils::CStringW directory;
    if (config.GetParameter(Config::Param::LogDirectory, directory, false) == 0 && !directory.IsEmpty() &&
        m_info.logDirectoryFromSettings)
        config.SetLogDirectory(directory);
    Utils::CLogger& logger = *Utils::Log();
    ApplyLevels(logger);
    const Utils::CStringW file = config.GetLogDirectory() + L"EndpointLog.txt";
    m_fileLogger.SetFile(file.GetString(), LogFileSizeLimit(config.GetIntValue(Config::Param::LogFileMaxSizeInMb, -1)),
                         kLogFileCount);
    m_fileLogger.MakeBackupCopy();
    logger.AddLogAdaptor(&m_fileLogger, true);
    m_logFilePlaced = true;
    m_fileLogger.Start();
}

void CEndpoint::ApplyLogSettings()
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    const bool remoteEnabled = config.GetBoolValue(Config::Param::RemoteLogEnabled, false);
    const bool sysLogEnabled = config.GetBoolValue(Config::Param::SysLogEnabled, false);
    const bool debugEnabled = config.GetBoolValue(Config::Param::DebugEnabled, false);
    Utils::CLogger& logger = *Utils::Log();
    logger.SetLocalLoggingEnabled(debugEnabled);
    logger.SetRemoteLoggingEnabled(sysLogEnabled);
    ApplyLevels(logger);

    const Utils::CStringW gmtOffset = config.GetStringValue(Config::Param::OffsetToGmtTime, Utils::CStringW());
    const int32_t dstMode = config.GetIntValue(Config::Param::DaylightSavingSettingMode, -1);
    const int32_t dstOffset = config.GetIntValue(Config::Param::DaylightSavingTimeOffset, -1);
    logger.SetDaylightSaving(dstOffset, dstMode);
    logger.SetGmtOffset(gmtOffset.GetString());
    logger.ApplyTimeSettings();

    if (m_localAddress.IsEmpty()) {
        Network::CNetworkManager::GetInstance()->GetLocalIPAddress(m_localAddress);
        if (m_localAddress == L"0.0.0.0")
            m_localAddress.Empty();
    }
    logger.SetLocalAddress(m_localAddress.GetString());

    ApplyRemoteLogSettings(remoteEnabled);
    ApplySysLogSettings(sysLogEnabled);
    // The terminal output: with syslog on, or with DebugEnabled.
    ApplyStreamLogSettings(sysLogEnabled || debugEnabled);
    logger.AddLogAdaptor(&m_fileLogger, true);
    // The configuration announces its logging parameters on the default
    // listener while Initialize is still under way: before InitializeLogging
    // the output has no file yet and starts with it there.
    if (m_logFilePlaced)
        m_fileLogger.Start();
}

void CEndpoint::ApplyStreamLogSettings(bool on)
{
    // Started when it is added: the outputs were started long before, and
    // the same settings must not show lines or not by the order of start-up.
    // Standard output is the person's terminal, where the output shows the
    // console level's lines only (warnings and errors unless asked for more).
    Utils::CLogger& logger = *Utils::Log();
    if (!on) {
        logger.RemoveLogAdaptor(&m_streamLogger);
        m_streamLogger.Stop();
        return;
    }
    logger.AddLogAdaptor(&m_streamLogger, true);
    m_streamLogger.Start();
}

void CEndpoint::ApplyRemoteLogSettings(bool remoteEnabled)
{
    Utils::CLogger& logger = *Utils::Log();
    if (!remoteEnabled) {
        logger.RemoveLogAdaptor(&m_remoteLogger);
        m_remoteLogger.Stop();
        return;
    }
    if (m_remoteLogger.IsStarted())
        return;
    const Utils::CStringW address =
        Configuration().GetStringValue(Config::Param::SysLogServerAddress, Utils::CStringW());
    if (address.IsEmpty())
        return;
    Utils::CStringW host;
    int port = 0;
    SplitServerAddress(address, kRemoteLogDefaultPort, host, port);
    m_remoteLogger.SetServer(host.GetString(), port);
    m_remoteLogger.Start();
    logger.AddLogAdaptor(&m_remoteLogger, false);
}

void CEndpoint::ApplySysLogSettings(bool sysLogEnabled)
{
    Utils::CLogger& logger = *Utils::Log();
    if (!sysLogEnabled) {
        logger.RemoveLogAdaptor(&m_sysLogger);
        m_sysLogger.Stop();
        return;
    }
    const Utils::CStringW address =
        Configuration().GetStringValue(Config::Param::SysLogServerAddress, Utils::CStringW());
    Utils::CStringW host;
    int port = 0;
    SplitServerAddress(address, kSysLogDefaultPort, host, port);
    if (!m_sysLogger.IsStarted()) {
        if (!address.IsEmpty()) {
            m_sysLogger.SetServer(host.GetString(), port);
            m_sysLogger.Start();
            if (m_networkInit)
                logger.AddLogAdaptor(&m_sysLogger, false);
        }
    } else if (address.IsEmpty()) {
        logger.RemoveLogAdaptor(&m_sysLogger);
        m_sysLogger.Stop();
    } else if (Utils::MultiByteToWideString(m_sysLogger.GetServerHost().GetString()) != host) {
        m_sysLogger.Stop();
        m_sysLogger.SetServer(host.GetString(), port);
        m_sysLogger.Start();
    }
}
