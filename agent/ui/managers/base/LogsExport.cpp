#include "agent/ui/managers/base/LogsExport.h"

#include "agent/main/logger/WEQLogger.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/main/options/CommandLineOptions.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/SettingString.h"
#include "core/base/Logger.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <QDir>

#include <exception>
#include <memory>

namespace {

constexpr int32_t kLogFolderSetting = 695;

QString Normalised(const QString& folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

// The adaptor of the voice engine, held for the flush's duration.
std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> AudioAdaptor()
{
    try {
        return WEQMedia::CWRTCAudioAdaptor::GetInstance();
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(3) << error.what();
    }
    return nullptr;
}

} // namespace

std::vector<LogFlushStep> DefaultLogFlushSteps()
{
    std::vector<LogFlushStep> steps;
    steps.push_back(
        {[] { Utils::CLogger::GetInstance()->FlushAll(); }, [] { Utils::CLogger::GetInstance()->AbortFlush(); }});
    steps.push_back(
        {[] { trc::CWEQLogger::Instance()->WaitForIdle(); }, [] { trc::CWEQLogger::Instance()->CancelWaitForIdle(); }});
    // The engine's traces: stopping them is what releases a waiting flush.
    auto adaptor = std::make_shared<std::shared_ptr<WEQMedia::CWRTCAudioAdaptor>>();
    steps.push_back({[adaptor] {
                         *adaptor = AudioAdaptor();
                         if (*adaptor)
                             (*adaptor)->FlushWebRTCTraces();
                     },
                     [adaptor] {
                         if (*adaptor)
                             (*adaptor)->StopWebRTCTraces();
                     }});
    return steps;
}

LogsExportFolders CurrentLogsExportFolders()
{
    LogsExportFolders folders;
    folders.appData = WEQConfigurationModule::DataFolder();
    folders.global = WEQConfigurationModule::GlobalFolder();
    QCommandLineParser& parser = commandLineParser();
    const QString logPath = parser.isSet("logpath") ? parser.value("logpath") : QString();
    folders.logs = logPath.isEmpty() ? WEQConfigurationModule::LogsFolder() : logPath;
    try {
        WEQConfigurationModule::GetSettingString(kLogFolderSetting, folders.extraLogs);
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(3) << error.what();
    }
    return folders;
}

QStringList CrashReporterArguments(const LogsExportFolders& folders)
{
    QStringList arguments;
    arguments << QString("-C=%1").arg(folders.appData);
    const QDir global(folders.global);
    if (!folders.global.isEmpty() && global.exists() &&
        !global.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        arguments << QString("-CO=%1").arg(folders.global);
    if (!folders.extraLogs.isEmpty() && Normalised(folders.extraLogs) != Normalised(folders.logs))
        arguments << QString("-P=%1%2%3").arg(folders.logs, ";", folders.extraLogs);
    else
        arguments << QString("-P=%1").arg(folders.logs);
    arguments << "-S";
    return arguments;
}
