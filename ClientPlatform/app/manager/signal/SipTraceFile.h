#pragma once
// The process-wide raw SIP message trace file: one file output (a
// Utils::CFileLogger writing "SIPMessages.txt" in the log-files folder),
// null while the trace is off, and the one lock that guards it together with
// the pending fragments of every signal interface (CSipTraceFragments).
//
// The trace is on from the signal interface's start with a configured
// LocalLogLevel of 6 or more until the next stop or a start with a lower
// level; entries are written only while the logger's level is 7 (debug).
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"

#include <cstdint>

namespace Config {
class IConfigurationManager;
}
namespace Utils {
class CFileLogger;
}

class CSipTraceFile {
public:
    // The trace lock: re-entrant, taken by every write and every switch.
    static com::qelto::sip::ZHSyncLock& GetLock();
    // The file output, null while the trace is off. Read it with the lock held.
    static Utils::CFileLogger* GetFileAdaptor();
    // Whether the trace file is open (takes the lock).
    static bool IsOn();

    // Switches the trace by the configuration: LocalLogLevel below 6 stops
    // it, 6 or more starts it in the configuration's log-files folder with
    // the per-file size that LogFileMaxSizeInMb gives (see SwitchByLevel).
    static void Configure(Config::IConfigurationManager& configuration);
    // Below kTraceLevel: stops and deletes the file output. Otherwise, when
    // none exists: creates it for logFolder + "SIPMessages.txt" with
    // FileSizeLimit(maxSizeInMb) bytes per file and kFileCount files, sets
    // the previous run's file aside (once per process: a trace switched off
    // and on again appends to this run's file), and starts it. A running
    // trace is left as it is.
    static void SwitchByLevel(int32_t localLogLevel, const Utils::CStringW& logFolder, int32_t maxSizeInMb);
    // Stops and deletes the file output, if any.
    static void Stop();

    // Bytes per trace file for a log-file size in MB: (MB * 1,048,576 -
    // 51,200) / 100 in integers, times 0.16, truncated (100 MB: 167,690).
    static int64_t FileSizeLimit(int32_t maxSizeInMb);

    static constexpr const wchar_t* kFileName = L"SIPMessages.txt";
    static constexpr int kFileCount = 50;
    // The configured level from which the trace file exists.
    static constexpr int32_t kTraceLevel = 6;
};
