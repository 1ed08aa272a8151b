#include "core/base/Logger.h"

#include "core/base/Format.h"
#include "core/base/TextConversion.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>

namespace Utils {

namespace {

// The built-in category table; empty slots become "RESERVEDnn".
const char* const kBuiltinCategories[LOG_CAT_BUILTIN_COUNT] = {
    "",           "MSGMGR",    "THREADWDOG", "EXTAPP",     "SCRIPTDATA", "ZHSIP",
    "SECURITY",   "AUDIO",     "QOS",        "CERTMGMT",   "NETMGR",     "NETADAP",
    "8021X",      "DIAL",      "CONFIG",     "SHRDCTRL",   "CORE",       "MEDIA",
    "VIDEO",      "SUBSCRIBE", "MWI",        "CCMP",       "HTTP",       "DAVDATA",
    "SRTP",       "CALENDAR",  "DATETIME",   "UPGRADE",    "CONTACT",    "HISTORY",
    "H323EVENTS", "IM",        "PERSLABELS", "LOCALDATA",  "ADAPMGR",    "ZTL",
    "DHCP",       "DIRDATA",   "PRESENCE",   "SM",         "FAILOVER",   "MSM",
    "QPRDATA",    "QPRMESSAGE", "REG",       "LLDP",       nullptr,      nullptr,
    nullptr,      nullptr,     nullptr,      nullptr,      nullptr,      "SESSION",
    nullptr,      nullptr,     "SIGADAP",    "SIGNAL",     nullptr,      "SIPEVENTS",
    "SIPMESSAGE", nullptr,     nullptr,      nullptr,      nullptr,      nullptr,
    "UI",         nullptr,     nullptr,      "VIDEOADAP",  nullptr,      nullptr,
};

// Other spellings accepted in category lists.
const struct {
    const char* alias;
    const char* name;
} kCategoryAliases[] = {
    {"SHRD_CONTROL", "SHRDCTRL"},
};

const char* const kLevelTags[] = {"EMG", "ALT", "CRT", "ERR", "WRN", "NOT", "INF", "DBG"};
const wchar_t* const kLevelNames[] = {L"emergency", L"alert",  L"critical",      L"error",
                                      L"warning",   L"notice", L"informational", L"debug"};
constexpr std::string_view kNoCategory = "NO CATEGORY";

bool IsKnownLevel(int level)
{
    return level >= LOG_EMERGENCY && level <= LOG_DEBUG;
}

int64_t CurrentThreadId()
{
    thread_local const int64_t id = static_cast<int64_t>(syscall(SYS_gettid));
    return id;
}

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string ToUtf8(const wchar_t* text)
{
    return text ? WideToUtf8(CStringW(text)).GetString() : std::string();
}

// Cuts a UTF-8 text after `maxChars` characters.
void CutAfterChars(std::string& text, size_t maxChars)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == maxChars) {
            text.resize(i);
            return;
        }
    }
}

// Writes line breaks inside a message as the two characters "\r" and "\n", so
// that text from outside cannot start a line of its own that would pass for
// a log entry. A trailing run of line breaks, which the caller wrote as the
// entry's own line end, is kept from `keepFrom` on.
void EscapeLineBreaks(std::string& message, size_t keepFrom)
{
    size_t breaks = 0;
    for (size_t i = 0; i < keepFrom; ++i)
        breaks += message[i] == '\r' || message[i] == '\n';
    if (breaks == 0)
        return;
    std::string escaped;
    escaped.reserve(message.size() + breaks);
    for (size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (i < keepFrom && (c == '\r' || c == '\n'))
            escaped.append(c == '\r' ? "\\r" : "\\n");
        else
            escaped.push_back(c);
    }
    message.swap(escaped);
}

// Reads "[+|-]h[:mm]" into seconds; false for anything else.
bool ParseGmtOffset(std::wstring_view text, int64_t& seconds)
{
    while (!text.empty() && iswspace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && iswspace(text.back()))
        text.remove_suffix(1);
    int sign = 1;
    if (!text.empty() && (text.front() == L'+' || text.front() == L'-')) {
        sign = text.front() == L'-' ? -1 : 1;
        text.remove_prefix(1);
    }
    auto readNumber = [&text](int maxDigits, int& value) {
        int digits = 0;
        value = 0;
        while (!text.empty() && text.front() >= L'0' && text.front() <= L'9' && digits < maxDigits) {
            value = value * 10 + (text.front() - L'0');
            text.remove_prefix(1);
            ++digits;
        }
        return digits > 0;
    };
    int hours = 0;
    int minutes = 0;
    if (!readNumber(2, hours) || hours > 14)
        return false;
    if (!text.empty() && text.front() == L':') {
        text.remove_prefix(1);
        if (!readNumber(2, minutes) || minutes > 59)
            return false;
    }
    if (!text.empty())
        return false;
    seconds = sign * (hours * 3600 + minutes * 60);
    return true;
}

} // namespace

CLogger* CLogger::GetInstance()
{
    // Never destroyed: the logger outlives every other singleton.
    static CLogger* instance = new CLogger();
    return instance;
}

CLogger::CLogger()
{
    m_categoryNames.reserve(LOG_CAT_BUILTIN_COUNT);
    for (int i = 0; i < LOG_CAT_BUILTIN_COUNT; ++i) {
        if (kBuiltinCategories[i]) {
            m_categoryNames.emplace_back(kBuiltinCategories[i]);
        } else {
            char name[16];
            snprintf(name, sizeof name, "RESERVED%02d", i);
            m_categoryNames.emplace_back(name);
        }
    }
    m_categoryEnabled.assign(m_categoryNames.size(), false);
}

#define QELTO_LOG_ENTRY(name, level)                                   \
    void CLogger::name(int category, const wchar_t* format, ...)      \
    {                                                                  \
        va_list args;                                                  \
        va_start(args, format);                                        \
        VLog(category, level, true, format, args);                     \
        va_end(args);                                                  \
    }                                                                  \
    void CLogger::name(int category, const char* format, ...)         \
    {                                                                  \
        va_list args;                                                  \
        va_start(args, format);                                        \
        VLog(category, level, true, format, args);                     \
        va_end(args);                                                  \
    }

QELTO_LOG_ENTRY(LogAlert, LOG_ALERT)
QELTO_LOG_ENTRY(LogError, LOG_ERROR)
QELTO_LOG_ENTRY(LogWarning, LOG_WARNING)
QELTO_LOG_ENTRY(LogNotice, LOG_NOTICE)
QELTO_LOG_ENTRY(LogInfo, LOG_INFO)
QELTO_LOG_ENTRY(LogDebug, LOG_DEBUG)
#undef QELTO_LOG_ENTRY

void CLogger::Log(int category, int level, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    VLog(category, level, false, format, args);
    va_end(args);
}

void CLogger::LogEvent(int category, int /*flag*/, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    VLog(category, LOG_INFO, true, format, args);
    va_end(args);
}

void CLogger::LogEventAtLevel(int category, int level, int /*flag*/, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    VLog(category, level, true, format, args);
    va_end(args);
}

void CLogger::LogToAdaptor(int category, ILogAdaptor* adaptor, const wchar_t* format, ...)
{
    if (!adaptor || !format || GetLogLevel() < LOG_DEBUG || !CategoryEnabled(category))
        return;
    va_list args;
    va_start(args, format);
    VLogTo(category, LOG_DEBUG, TARGET_ALL, format, args, adaptor);
    va_end(args);
}

void CLogger::LogBuffer(int category, const char* buffer, int length, bool appendLineEnd)
{
    if (!buffer || length < 0)
        return;
    int targets = Targets(category, LOG_INFO, true);
    if (targets == TARGET_NONE)
        return;
    std::string message(buffer, static_cast<size_t>(length));
    Write(category, LOG_INFO, targets, message, appendLineEnd);
}

void CLogger::VLog(int category, int level, bool filtered, const wchar_t* format, va_list args)
{
    if (!format)
        return;
    int targets = Targets(category, level, filtered);
    if (targets != TARGET_NONE)
        VLogTo(category, level, targets, format, args);
}

void CLogger::VLog(int category, int level, bool filtered, const char* format, va_list args)
{
    if (!format)
        return;
    int targets = Targets(category, level, filtered);
    if (targets == TARGET_NONE)
        return;
    CStringA text = VFormatA(format, args);
    std::string message(text.GetString(), static_cast<size_t>(text.GetLength()));
    CutAfterChars(message, kMaxFormattedChars);
    Write(category, level, targets, message, true);
}

void CLogger::VLogTo(int category, int level, int targets, const wchar_t* format, va_list args,
                     ILogAdaptor* only)
{
    CStringW text = VFormatW(format, args);
    if (text.GetLength() > kMaxFormattedChars)
        text = text.Left(kMaxFormattedChars);
    CStringA utf8 = WideToUtf8(text);
    std::string message(utf8.GetString(), static_cast<size_t>(utf8.GetLength()));
    Write(category, level, targets, message, true, only);
}

int CLogger::Targets(int category, int level, bool filtered)
{
    if (!filtered)
        return TARGET_ALL;
    if (!IsKnownLevel(level))
        return TARGET_NONE;
    const bool needsCategory = level >= LOG_INFO;
    int targets = TARGET_NONE;
    if (level <= m_localLevel.load(std::memory_order_relaxed) &&
        (!needsCategory || m_localEnabled.load(std::memory_order_relaxed)))
        targets |= TARGET_LOCAL;
    if (level <= m_remoteLevel.load(std::memory_order_relaxed) &&
        (!needsCategory || m_remoteEnabled.load(std::memory_order_relaxed)))
        targets |= TARGET_REMOTE;
    if (targets != TARGET_NONE && needsCategory && !CategoryEnabled(category))
        return TARGET_NONE;
    return targets;
}

bool CLogger::CategoryEnabled(int category)
{
    if (category == LOG_CAT_NONE)
        return true;
    ZH_LOCK_SCOPE(m_lock);
    if (category < 0 || static_cast<size_t>(category) >= m_categoryEnabled.size())
        return m_allCategories;
    return m_categoryEnabled[static_cast<size_t>(category)];
}

void CLogger::Write(int category, int level, int targets, std::string& message, bool endLine,
                    ILogAdaptor* only)
{
    // Exactly one line end, whether or not the text brought its own; a
    // text written without one keeps the line breaks it ends with.
    size_t end = message.size();
    while (end > 0 && (message[end - 1] == '\n' || message[end - 1] == '\r'))
        --end;
    if (endLine)
        message.resize(end);
    EscapeLineBreaks(message, end);
    char tag[16];
    if (IsKnownLevel(level))
        snprintf(tag, sizeof tag, "%s", kLevelTags[level]);
    else
        snprintf(tag, sizeof tag, "%d", level);
    const int64_t threadId = CurrentThreadId();

    ZH_LOCK_SCOPE(m_lock);
    std::string time = FormatTime();
    std::string_view categoryName = kNoCategory;
    if (category > 0 && static_cast<size_t>(category) < m_categoryNames.size() &&
        !m_categoryNames[static_cast<size_t>(category)].empty())
        categoryName = m_categoryNames[static_cast<size_t>(category)];

    std::string line;
    line.reserve(time.size() + categoryName.size() + message.size() + 40);
    char thread[32];
    snprintf(thread, sizeof thread, " [%lld] ", static_cast<long long>(threadId));
    line.append(time).append(" ").append(tag).append(thread).append(categoryName);
    line.append(" | ").append(message);
    if (endLine)
        line.push_back('\n');

    CLogEntry entry;
    entry.level = level;
    entry.levelTag = tag;
    entry.category = category;
    entry.categoryName = categoryName;
    entry.time = time;
    entry.threadId = threadId;
    entry.message = message;
    entry.line = line;
    entry.localAddress = m_localAddress;
    if (only) {
        only->Write(entry);
        return;
    }
    for (const SAdaptor& a : m_adaptors)
        if (targets & (a.isLocal ? TARGET_LOCAL : TARGET_REMOTE))
            a.adaptor->Write(entry);
}

std::string CLogger::FormatTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    time_t seconds = now.tv_sec;
    tm parts{};
    if (m_useLocalTime) {
        localtime_r(&seconds, &parts);
    } else {
        seconds += static_cast<time_t>(m_offsetSeconds);
        gmtime_r(&seconds, &parts);
    }
    char text[40];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", parts.tm_year + 1900,
             parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
             static_cast<int>(now.tv_nsec / 1000000));
    return text;
}

int CLogger::GetLogLevel() const
{
    return std::max(GetLocalLogLevel(), GetRemoteLogLevel());
}

void CLogger::SetLevel(std::atomic<int>& level, const wchar_t* which, int value)
{
    if (!IsKnownLevel(value)) {
        LogError(LOG_CAT_CORE, L"CLogger: %ls Logging level %d is out of range; keeping '%ls'.\n",
                 which, value, kLevelNames[level.load()]);
        return;
    }
    level.store(value);
    Log(LOG_CAT_CORE, LOG_NOTICE, L"%ls Logging level is set to '%ls'.\n", which, kLevelNames[value]);
}

void CLogger::SetLocalLogLevel(int level)
{
    SetLevel(m_localLevel, L"Local", level);
}

void CLogger::SetRemoteLogLevel(int level)
{
    SetLevel(m_remoteLevel, L"Remote", level);
}

void CLogger::SetLocalLoggingEnabled(bool enabled)
{
    m_localEnabled.store(enabled);
}

void CLogger::SetRemoteLoggingEnabled(bool enabled)
{
    m_remoteEnabled.store(enabled);
}

bool CLogger::IsLogEnabled(int category, int level)
{
    return Targets(category, level, true) != TARGET_NONE;
}

void CLogger::SetLogCategories(const wchar_t* names)
{
    std::vector<std::string> requested;
    bool all = false;
    std::string text = ToUtf8(names);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of(", ;\t\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        if (end > pos) {
            std::string name = UpperAscii(text.substr(pos, end - pos));
            for (const auto& a : kCategoryAliases)
                if (name == a.alias)
                    name = a.name;
            all = all || name == "ALL";
            requested.push_back(std::move(name));
        }
        pos = end + 1;
    }

    ZH_LOCK_SCOPE(m_lock);
    m_allCategories = all;
    m_requestedCategories = std::move(requested);
    for (size_t i = 0; i < m_categoryNames.size(); ++i) {
        const std::string upper = UpperAscii(m_categoryNames[i]);
        m_categoryEnabled[i] =
            all || std::find(m_requestedCategories.begin(), m_requestedCategories.end(), upper) !=
                       m_requestedCategories.end();
    }
}

int CLogger::AddLogCategory(int id, const wchar_t* name)
{
    ZH_LOCK_SCOPE(m_lock);
    if (id < 0 || static_cast<size_t>(id) != m_categoryNames.size())
        return LOG_RESULT_INVALID_CATEGORY;
    std::string text = ToUtf8(name);
    const std::string upper = UpperAscii(text);
    m_categoryEnabled.push_back(m_allCategories ||
                                std::find(m_requestedCategories.begin(), m_requestedCategories.end(),
                                          upper) != m_requestedCategories.end());
    m_categoryNames.push_back(std::move(text));
    return LOG_RESULT_SUCCESS;
}

int CLogger::GetCategoryCount()
{
    ZH_LOCK_SCOPE(m_lock);
    return static_cast<int>(m_categoryNames.size());
}

std::string CLogger::GetCategoryName(int category)
{
    ZH_LOCK_SCOPE(m_lock);
    if (category <= 0 || static_cast<size_t>(category) >= m_categoryNames.size() ||
        m_categoryNames[static_cast<size_t>(category)].empty())
        return std::string(kNoCategory);
    return m_categoryNames[static_cast<size_t>(category)];
}

void CLogger::SetDaylightSaving(int offsetMinutes, int mode)
{
    ZH_LOCK_SCOPE(m_lock);
    m_dstOffsetMinutes = offsetMinutes;
    m_dstMode = mode;
}

void CLogger::SetGmtOffset(const wchar_t* offset)
{
    ZH_LOCK_SCOPE(m_lock);
    m_gmtOffset = offset ? offset : L"";
}

void CLogger::ApplyTimeSettings()
{
    ZH_LOCK_SCOPE(m_lock);
    int64_t seconds = 0;
    m_useLocalTime = !ParseGmtOffset(m_gmtOffset, seconds);
    if (m_dstMode > 0 && m_dstOffsetMinutes > 0)
        seconds += static_cast<int64_t>(m_dstOffsetMinutes) * 60;
    m_offsetSeconds = seconds;
}

void CLogger::SetLocalAddress(const wchar_t* address)
{
    std::string text = ToUtf8(address);
    ZH_LOCK_SCOPE(m_lock);
    m_localAddress = std::move(text);
}

void CLogger::AddLogAdaptor(ILogAdaptor* adaptor, bool isLocal)
{
    if (!adaptor)
        return;
    ZH_LOCK_SCOPE(m_lock);
    for (SAdaptor& a : m_adaptors) {
        if (a.adaptor == adaptor) {
            a.isLocal = isLocal;
            return;
        }
    }
    m_adaptors.push_back({adaptor, isLocal});
}

void CLogger::RemoveLogAdaptor(ILogAdaptor* adaptor)
{
    ZH_LOCK_SCOPE(m_lock);
    m_adaptors.erase(std::remove_if(m_adaptors.begin(), m_adaptors.end(),
                                    [adaptor](const SAdaptor& a) { return a.adaptor == adaptor; }),
                     m_adaptors.end());
}

bool CLogger::StartLogAdaptors()
{
    // Started outside the lock: an output may resolve a host name on start,
    // and other threads keep logging meanwhile.
    std::vector<SAdaptor> adaptors;
    {
        ZH_LOCK_SCOPE(m_lock);
        adaptors = m_adaptors;
    }
    bool allStarted = true;
    for (const SAdaptor& a : adaptors)
        allStarted = a.adaptor->Start() && allStarted;
    return allStarted;
}

void CLogger::StopLogAdaptors()
{
    std::vector<SAdaptor> adaptors;
    {
        ZH_LOCK_SCOPE(m_lock);
        adaptors = m_adaptors;
    }
    for (const SAdaptor& a : adaptors)
        a.adaptor->Stop();
}

void CLogger::FlushAll()
{
    ZH_LOCK_SCOPE(m_lock);
    m_stopFlush.store(false);
    for (const SAdaptor& a : m_adaptors) {
        if (m_stopFlush.load() || !a.adaptor->Flush(m_stopFlush))
            return;
    }
}

void CLogger::AbortFlush()
{
    m_stopFlush.store(true);
}

} // namespace Utils
