#pragma once
// The core logger: one process-wide instance, lines filtered by level and by
// category, written to the registered outputs.
//
// Levels: 0 emergency, 1 alert, 2 critical, 3 error, 4 warning, 5 notice,
// 6 informational, 7 debug. Formats are printf formats with the core's
// conventions (in a wide format "%s" takes a wide text, "%ld" a 32-bit value).
//
// A line reads: date and time with milliseconds, the level tag, the thread id
// in brackets, the category name (or "NO CATEGORY"), " | " and the message:
//   2026-12-17 08:15:02.117 ERR [4711] CORE | CFoo::Bar failed (3)
// One entry is one line: line breaks inside the message are written as the
// two characters "\r" and "\n", so text from outside cannot forge entries.
//
// Filtered entries (LogAlert ... LogDebug) are written to local outputs when
// their level is at most the local level, and to remote outputs when it is at
// most the remote level; informational and debug lines also need their
// category switched on (SetLogCategories) and the local, respectively remote,
// switch for such lines (SetLocalLoggingEnabled, SetRemoteLoggingEnabled).
// Lines without a category (index 0) need no category switch. Levels above 7
// never pass the filter. Log() writes whatever the settings. Until configured,
// both levels are 3 (error), the switches are off and no category is on.
#include "core/base/LogAdaptor.h"
#include "core/base/TextBuffer.h"
#include "core/base/ZHSyncLock.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Utils {

// Category indices: 0 is no category; the built-in categories, named in
// LogCategories.h, take the indices below LOG_CAT_BUILTIN_COUNT, and
// AddLogCategory appends further ones from there.
constexpr int LOG_CAT_NONE = 0;
constexpr int LOG_CAT_BUILTIN_COUNT = 72;

enum eLogLevel : int {
    LOG_EMERGENCY = 0,
    LOG_ALERT = 1,
    LOG_CRITICAL = 2,
    LOG_ERROR = 3,
    LOG_WARNING = 4,
    LOG_NOTICE = 5,
    LOG_INFO = 6,
    LOG_DEBUG = 7,
};

// Result codes of AddLogCategory.
enum eLogResult : int {
    LOG_RESULT_SUCCESS = 0,
    LOG_RESULT_INVALID_CATEGORY = 14,
};

class CLogger {
public:
    // The process-wide logger, created on first use and never destroyed, so
    // that it outlives every other singleton that logs from its destructor.
    static CLogger* GetInstance();

    // A separate logger (tests); the process writes through GetInstance().
    CLogger();
    ~CLogger() = default;
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // Filtered entries.
    void LogAlert(int category, const wchar_t* format, ...);
    void LogAlert(int category, const char* format, ...);
    void LogError(int category, const wchar_t* format, ...);
    void LogError(int category, const char* format, ...);
    void LogWarning(int category, const wchar_t* format, ...);
    void LogWarning(int category, const char* format, ...);
    void LogNotice(int category, const wchar_t* format, ...);
    void LogNotice(int category, const char* format, ...);
    void LogInfo(int category, const wchar_t* format, ...);
    void LogInfo(int category, const char* format, ...);
    void LogDebug(int category, const wchar_t* format, ...);
    void LogDebug(int category, const char* format, ...);

    // Written at the given level whatever the configured levels are.
    void Log(int category, int level, const wchar_t* format, ...);

    // Operator event-log entries (".TEL" tag and an identifier; flag 1 marks
    // them as such): a filtered informational entry, respectively a filtered
    // entry at the given level.
    void LogEvent(int category, int flag, const wchar_t* format, ...);
    void LogEventAtLevel(int category, int level, int flag, const wchar_t* format, ...);

    // Formats at most kMaxFormattedChars characters and hands the line, at
    // debug level, to `adaptor` alone, provided the category is enabled and
    // the effective level allows debug lines. The adaptor need not be listed.
    void LogToAdaptor(int category, ILogAdaptor* adaptor, const wchar_t* format, ...);

    // Writes `length` bytes of `buffer` unformatted as an informational line of
    // the category, followed by a line end only when `appendLineEnd` is set.
    void LogBuffer(int category, const char* buffer, int length, bool appendLineEnd);

    void VLog(int category, int level, bool filtered, const wchar_t* format, va_list args);
    void VLog(int category, int level, bool filtered, const char* format, va_list args);

    // Levels and categories.
    int GetLogLevel() const;  // the higher of the local and the remote level
    int GetLocalLogLevel() const { return m_localLevel.load(std::memory_order_relaxed); }
    int GetRemoteLogLevel() const { return m_remoteLevel.load(std::memory_order_relaxed); }
    void SetLocalLogLevel(int level);
    void SetRemoteLogLevel(int level);
    void SetLocalLoggingEnabled(bool enabled);
    void SetRemoteLoggingEnabled(bool enabled);
    // Whether a filtered entry of this category and level reaches any output.
    bool IsLogEnabled(int category, int level);
    // Names separated by commas, blanks or semicolons, matched regardless of
    // case; "ALL" switches every category on, also those added later.
    void SetLogCategories(const wchar_t* names);
    // Adds `name` under `id` when id is the next free index and below
    // kMaxCategories: LOG_RESULT_SUCCESS, else LOG_RESULT_INVALID_CATEGORY.
    int AddLogCategory(int id, const wchar_t* name);
    int GetCategoryCount();
    std::string GetCategoryName(int category);  // "NO CATEGORY" for 0 or unknown

    // Time stamps: UTC plus the GMT offset ("[+|-]h[:mm]") plus the
    // daylight-saving offset in minutes when the mode is above 0; the
    // system's local time while the offset text is empty or unreadable.
    // Changes take effect with ApplyTimeSettings().
    void SetDaylightSaving(int offsetMinutes, int mode);
    void SetGmtOffset(const wchar_t* offset);
    void ApplyTimeSettings();

    void SetLocalAddress(const wchar_t* address);

    // Outputs. The logger does not own them.
    void AddLogAdaptor(ILogAdaptor* adaptor, bool isLocal);
    void RemoveLogAdaptor(ILogAdaptor* adaptor);
    bool StartLogAdaptors();
    void StopLogAdaptors();

    // Writes out every output in turn under the logger's lock, giving up once
    // AbortFlush() is called (from any thread).
    void FlushAll();
    void AbortFlush();

    static constexpr int kMaxFormattedChars = 19999;
    // The most categories the table holds.
    static constexpr int kMaxCategories = 65536;

private:
    struct SAdaptor {
        ILogAdaptor* adaptor;
        bool isLocal;
    };
    enum eTarget { TARGET_NONE = 0, TARGET_LOCAL = 1, TARGET_REMOTE = 2, TARGET_ALL = 3 };

    // The category table is read without the lock: entries are added under
    // the lock in chunks that never move and published through the count; a
    // name never changes once added, a switch is an atomic flag.
    static constexpr int kCategoryChunkSize = 64;
    static constexpr int kMaxCategoryChunks = kMaxCategories / kCategoryChunkSize;
    struct SCategoryChunk {
        std::string names[kCategoryChunkSize];
        std::atomic<bool> enabled[kCategoryChunkSize] = {};
    };
    // The time of day in force is local time.
    static constexpr int64_t kLocalTime = INT64_MIN;

    int Targets(int category, int level, bool filtered);
    bool CategoryEnabled(int category);
    // The category's name; null for index 0, an unknown index or an empty name.
    const std::string* CategoryName(int category) const;
    // Lock held: appends a category with its switch.
    void AppendCategory(std::string name);
    bool IsRequested(const std::string& name) const;
    void Write(int category, int level, int targets, const CTextBuffer& message, bool endLine,
               ILogAdaptor* only = nullptr);
    void VLogTo(int category, int level, int targets, const wchar_t* format, va_list args,
                ILogAdaptor* only = nullptr);
    void SetLevel(std::atomic<int>& level, const wchar_t* which, int value);
    // Writes "yyyy-MM-dd hh:mm:ss.mmm" to `out` (room for kMaxTimeLength
    // characters) and returns its length.
    size_t FormatTime(char* out);
    static constexpr size_t kMaxTimeLength = 64;

    com::qelto::sip::ZHSyncLock m_lock;  // the outputs and their order, changes of the settings
    std::atomic<int> m_localLevel{LOG_ERROR};
    std::atomic<int> m_remoteLevel{LOG_ERROR};
    std::atomic<bool> m_localEnabled{false};
    std::atomic<bool> m_remoteEnabled{false};
    std::atomic<bool> m_stopFlush{false};

    std::unique_ptr<SCategoryChunk> m_categories[kMaxCategoryChunks];
    std::atomic<int> m_categoryCount{0};
    std::atomic<bool> m_allCategories{false};
    std::vector<std::string> m_requestedCategories;  // upper-case names of the last list

    std::vector<SAdaptor> m_adaptors;
    std::string m_localAddress;

    // Time settings given, and the offset in force in seconds (kLocalTime
    // for the system's local time).
    int m_dstOffsetMinutes = 0;
    int m_dstMode = 0;
    std::wstring m_gmtOffset;
    std::atomic<int64_t> m_timeShift{kLocalTime};
};

// The process's logger, as the code of every library reaches it.
inline CLogger* Log()
{
    return CLogger::GetInstance();
}

} // namespace Utils
