#include "manager/signal/SipTraceFile.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/log/FileLogger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"

#include <set>
#include <string>

namespace {

// Never destroyed: a transport thread may still write while the process
// ends.
com::qelto::sip::ZHSyncLock& TraceLock()
{
    static auto* lock = new com::qelto::sip::ZHSyncLock;
    return *lock;
}

Utils::CFileLogger* g_traceFile = nullptr;
// The trace files whose previous run was set aside in this process: a trace
// switched off and on again during the run appends to its own file.
std::set<std::string>* g_setAside = new std::set<std::string>;

// Lock held.
void StopTraceFile()
{
    if (!g_traceFile)
        return;
    g_traceFile->Stop();
    delete g_traceFile;
    g_traceFile = nullptr;
}

} // namespace

com::qelto::sip::ZHSyncLock& CSipTraceFile::GetLock()
{
    return TraceLock();
}

Utils::CFileLogger* CSipTraceFile::GetFileAdaptor()
{
    return g_traceFile;
}

bool CSipTraceFile::IsOn()
{
    ZH_LOCK_SCOPE(TraceLock());
    return g_traceFile != nullptr;
}

void CSipTraceFile::Configure(Config::IConfigurationManager& configuration)
{
    const int32_t level = configuration.GetIntValue(Config::Param::LocalLogLevel, 0);
    ZH_LOCK_SCOPE(TraceLock());
    // The folder is made on demand: ask for it only when the file is needed.
    if (level < kTraceLevel || g_traceFile) {
        SwitchByLevel(level, Utils::CStringW(), 0);
        return;
    }
    SwitchByLevel(level, configuration.GetLogDirectory(),
                  configuration.GetIntValue(Config::Param::LogFileMaxSizeInMb, -1));
}

void CSipTraceFile::SwitchByLevel(int32_t localLogLevel, const Utils::CStringW& logFolder, int32_t maxSizeInMb)
{
    ZH_LOCK_SCOPE(TraceLock());
    if (localLogLevel < kTraceLevel) {
        StopTraceFile();
        return;
    }
    if (g_traceFile)
        return;
    auto* file = new Utils::CFileLogger;
    const Utils::CStringW path = logFolder + kFileName;
    file->SetFile(path.GetString(), FileSizeLimit(maxSizeInMb), kFileCount);
    if (g_setAside->insert(file->GetPath()).second)
        file->MakeBackupCopy();
    if (!file->Start()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"CSipTraceFile::SwitchByLevel(): cannot open the SIP message trace file %s",
                               path.GetString());
        delete file;
        return;
    }
    g_traceFile = file;
}

void CSipTraceFile::Stop()
{
    ZH_LOCK_SCOPE(TraceLock());
    StopTraceFile();
}

int64_t CSipTraceFile::FileSizeLimit(int32_t maxSizeInMb)
{
    const int64_t hundredth = (static_cast<int64_t>(maxSizeInMb) * 1048576 - 51200) / 100;
    return static_cast<int64_t>(static_cast<double>(hundredth) * 0.16);
}
