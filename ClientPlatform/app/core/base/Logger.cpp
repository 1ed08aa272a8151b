/*
 * Filters, formats and distributes log lines. The printf-style entries go through VLog, which asks
 * Targets which output groups want the line before any text is formatted; Write then builds the
 * complete line and calls the outputs. The filter reads only atomics and the category table, so a
 * suppressed line never takes m_lock. The lock guards the output list, the address text, the time
 * settings and additions to the table, and it is held while outputs write or flush, but not while
 * they start or stop.
 */
#include "core/base/Logger.h"

#include "core/base/Format.h"
#include "core/base/LogCategories.h"
#include "core/base/TextConversion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>

namespace Utils {

namespace {

// The built-in categories with their indices, and the other spellings
// accepted in category lists, from LogCategories.def.
struct SBuiltinCategory {
    int index;
    const char* name;
};
constexpr SBuiltinCategory kBuiltinCategories[] = {
#define QELTO_LOG_CATEGORY(index, name) {index, #name},
#define QELTO_LOG_ALIAS(alias, name)
#include "core/base/LogCategories.def"
#undef QELTO_LOG_ALIAS
#undef QELTO_LOG_CATEGORY
};

// Runs at compile time. Strictly ascending indices rule out duplicates, keep 0 free for "no
// category" and keep the constructor's writes to its names array in bounds: 1, 2, 2 fails at the
// third entry because 2 <= 2.
constexpr bool BuiltinIndicesAscendWithinTheTable()
{
    int last = 0;
    for (const SBuiltinCategory& category : kBuiltinCategories) {
        if (category.index <= last || category.index >= LOG_CAT_BUILTIN_COUNT)
            return false;
        last = category.index;
    }
    return true;
}
static_assert(BuiltinIndicesAscendWithinTheTable(),
              "LogCategories.def: indices ascend from 1 and stay below LOG_CAT_BUILTIN_COUNT");

// SetLogCategories compares aliases with text already in upper case and does not convert the
// replacement again, so both spellings in LogCategories.def have to be upper case to match.
const struct {
    const char* alias;
    const char* name;
} kCategoryAliases[] = {
#define QELTO_LOG_CATEGORY(index, name)
#define QELTO_LOG_ALIAS(alias, name) {#alias, #name},
#include "core/base/LogCategories.def"
#undef QELTO_LOG_ALIAS
#undef QELTO_LOG_CATEGORY
};

// Both tables are indexed by the level number, so their order must follow eLogLevel. Write copies
// exactly three characters of a tag.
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
    // The system call is made once per thread; later lines of that thread reuse the stored id.
    thread_local const int64_t id = static_cast<int64_t>(syscall(SYS_gettid));
    return id;
}

std::string UpperAscii(std::string text)
{
    // Only ASCII letters change, whatever the locale. The bytes of multi-byte UTF-8 characters lie
    // outside a to z and pass through untouched.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string ToUtf8(const wchar_t* text)
{
    return text ? WideToUtf8(CStringW(text)).GetString() : std::string();
}

// Appends a message's text to a line, line breaks inside it written as the
// two characters "\r" and "\n", so that text from outside cannot start a
// line of its own that would pass for a log entry.
void AppendEscaped(CTextBuffer& line, const char* text, size_t length)
{
    // Marks the start of the run not yet copied. For "a", a line feed and "b", the loop appends
    // "a" and the two-character escape, and the append after the loop adds "b".
    size_t from = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        line.Append(text + from, i - from);
        line.Append(text[i] == '\r' ? "\\r" : "\\n", 2);
        from = i + 1;
    }
    line.Append(text + from, length - from);
}

// The calling thread's id as text, worked out once per thread.
std::string_view ThreadIdText()
{
    thread_local char text[24];
    thread_local size_t length = 0;
    // A length of 0 means the text is not made yet, as a formatted id has at least one digit. The
    // returned view points into the thread's own buffer, so it is valid only while that thread
    // lives.
    if (length == 0)
        length = static_cast<size_t>(snprintf(text, sizeof text, "%lld", static_cast<long long>(CurrentThreadId())));
    return {text, length};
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
    // Takes at most maxDigits digits from the front and leaves the rest in text. "123" therefore
    // yields 12 hours with "3" left over, which the final check for empty text refuses.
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
    // The limit of 14 applies to either sign, and minutes may still follow it, so "14:59" is
    // accepted.
    if (!readNumber(2, hours) || hours > 14)
        return false;
    if (!text.empty() && text.front() == L':') {
        text.remove_prefix(1);
        if (!readNumber(2, minutes) || minutes > 59)
            return false;
    }
    if (!text.empty())
        return false;
    // The sign covers hours and minutes together: "-3:30" gives -(10,800 + 1,800) = -12,600. The
    // output is written only on success, so a caller's value survives unreadable text.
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
    ZH_LOCK_SCOPE(m_lock);
    // Index 0 is "no category": it keeps an empty name. An index without a
    // built-in category is reserved.
    const char* names[LOG_CAT_BUILTIN_COUNT] = {""};
    for (const SBuiltinCategory& category : kBuiltinCategories)
        names[category.index] = category.name;
    // AppendCategory takes the current count as the new index, so appending in order makes each
    // position here the category's index. A gap at index 9 would be filled with "RESERVED09",
    // which leaves LOG_CAT_BUILTIN_COUNT as the first id open to AddLogCategory.
    for (int i = 0; i < LOG_CAT_BUILTIN_COUNT; ++i) {
        if (names[i]) {
            AppendCategory(names[i]);
        } else {
            char name[16];
            snprintf(name, sizeof name, "RESERVED%02d", i);
            AppendCategory(name);
        }
    }
}

// Each use defines a wide and a narrow overload with a fixed level. The arguments travel as a
// va_list because a variadic function cannot pass its "..." on, and va_end has to run in the
// function that called va_start.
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
    // With filtered false, Targets returns both groups unexamined. Levels outside 0 to 7 get
    // through as well, and Write then prints the number in place of a tag.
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
    // Stands in for Targets, which is not asked here: the local and remote switches play no part,
    // and debug level on either side is enough. TARGET_ALL below has no effect, since Write
    // returns after serving the single adaptor.
    if (!adaptor || !format || GetLogLevel() < LOG_DEBUG || !CategoryEnabled(category))
        return;
    va_list args;
    va_start(args, format);
    VLogTo(category, LOG_DEBUG, TARGET_ALL, format, args, adaptor);
    va_end(args);
}

void CLogger::LogBuffer(int category, const char* buffer, int length, bool appendLineEnd)
{
    // The length is explicit, so the buffer needs no terminating null. A length of 0 is accepted
    // and writes a line with an empty message.
    if (!buffer || length < 0)
        return;
    int targets = Targets(category, LOG_INFO, true);
    if (targets == TARGET_NONE)
        return;
    CTextBuffer message;
    message.Append(buffer, static_cast<size_t>(length));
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
    CTextBuffer message;
    VFormatUtf8(message, format, args, kMaxFormattedChars);
    Write(category, level, targets, message, true);
}

void CLogger::VLogTo(int category, int level, int targets, const wchar_t* format, va_list args,
                     ILogAdaptor* only)
{
    // The arguments are read once and the resulting text serves all outputs, because a va_list
    // cannot be walked a second time without a copy.
    CTextBuffer message;
    VFormatUtf8(message, format, args, kMaxFormattedChars);
    Write(category, level, targets, message, true, only);
}

int CLogger::Targets(int category, int level, bool filtered)
{
    if (!filtered)
        return TARGET_ALL;
    if (!IsKnownLevel(level))
        return TARGET_NONE;
    // Levels 0 to 5 depend on the level settings alone. Informational and debug lines must also
    // pass the group's switch and the category's.
    const bool needsCategory = level >= LOG_INFO;
    int targets = TARGET_NONE;
    // With both levels at 3, an error (3 <= 3) reaches both groups and a warning (4) neither. With
    // the local level raised to 6, notices go to local outputs at once, but informational lines
    // wait for m_localEnabled.
    if (level <= m_localLevel.load(std::memory_order_relaxed) &&
        (!needsCategory || m_localEnabled.load(std::memory_order_relaxed)))
        targets |= TARGET_LOCAL;
    if (level <= m_remoteLevel.load(std::memory_order_relaxed) &&
        (!needsCategory || m_remoteEnabled.load(std::memory_order_relaxed)))
        targets |= TARGET_REMOTE;
    // The category switch is shared by both groups, so a category that is off drops the line
    // altogether. Testing it last spares the table lookup for lines the levels already refused.
    if (targets != TARGET_NONE && needsCategory && !CategoryEnabled(category))
        return TARGET_NONE;
    return targets;
}

bool CLogger::CategoryEnabled(int category)
{
    if (category == LOG_CAT_NONE)
        return true;
    // The acquire load pairs with the release store in AppendCategory: an index below the count
    // seen here has its chunk, name and switch in place. An index outside the table follows the
    // "ALL" setting.
    if (category < 0 || category >= m_categoryCount.load(std::memory_order_acquire))
        return m_allCategories.load(std::memory_order_relaxed);
    const auto index = static_cast<size_t>(category);
    // Index 130 lies in chunk 130 / 64 = 2 at slot 130 % 64 = 2.
    return m_categories[index / kCategoryChunkSize]->enabled[index % kCategoryChunkSize].load(
        std::memory_order_relaxed);
}

const std::string* CLogger::CategoryName(int category) const
{
    if (category <= 0 || category >= m_categoryCount.load(std::memory_order_acquire))
        return nullptr;
    const auto index = static_cast<size_t>(category);
    // The pointer handed out stays valid without the lock, because chunks never move and a name is
    // not changed after it was added. Write relies on this when it builds the line before locking.
    const std::string& name = m_categories[index / kCategoryChunkSize]->names[index % kCategoryChunkSize];
    return name.empty() ? nullptr : &name;
}

void CLogger::AppendCategory(std::string name)
{
    // A relaxed load is enough, since the caller holds m_lock and no other thread can be
    // appending.
    const auto index = static_cast<size_t>(m_categoryCount.load(std::memory_order_relaxed));
    std::unique_ptr<SCategoryChunk>& chunk = m_categories[index / kCategoryChunkSize];
    if (!chunk)
        chunk = std::make_unique<SCategoryChunk>();
    // The switch comes from the list last requested, so a category added after SetLogCategories
    // starts in the right state. It has to be worked out before the next line moves the name away.
    chunk->enabled[index % kCategoryChunkSize].store(IsRequested(UpperAscii(name)), std::memory_order_relaxed);
    chunk->names[index % kCategoryChunkSize] = std::move(name);
    // Readers see the entry complete once they see the count that takes it in.
    m_categoryCount.store(static_cast<int>(index + 1), std::memory_order_release);
}

bool CLogger::IsRequested(const std::string& upperName) const
{
    // The name must arrive in upper case, as the stored list is. That list holds no empty names,
    // so a category with an empty name is requested only through "ALL".
    return m_allCategories.load(std::memory_order_relaxed) ||
           std::find(m_requestedCategories.begin(), m_requestedCategories.end(), upperName) !=
               m_requestedCategories.end();
}

void CLogger::Write(int category, int level, int targets, const CTextBuffer& message, bool endLine,
                    ILogAdaptor* only)
{
    // Everything but the outputs' own work is done before the lock: the
    // line is built on the stack, in the core's layout.
    CTextBuffer line;
    char time[kMaxTimeLength];
    const size_t timeLength = FormatTime(time);
    line.Append(time, timeLength);
    line.Push(' ');
    const size_t tagStart = line.Size();
    if (IsKnownLevel(level)) {
        line.Append(kLevelTags[level], 3);
    } else {
        char number[16];
        line.Append(number, static_cast<size_t>(snprintf(number, sizeof number, "%d", level)));
    }
    const size_t tagEnd = line.Size();
    line.Append(" [", 2);
    line.Append(ThreadIdText());
    line.Append("] ", 2);
    const std::string* name = CategoryName(category);
    const std::string_view categoryName = name ? std::string_view(*name) : kNoCategory;
    line.Append(categoryName);
    line.Append(" | ", 3);

    // Exactly one line end, whether or not the text brought its own; a text
    // written without one keeps the line breaks it ends with.
    const size_t messageStart = line.Size();
    // With endLine set, "failed\r\n" is cut back to "failed" and gets a single "\n" further down.
    // Without it the trailing breaks are appended as they came, unescaped, while breaks inside the
    // text are escaped in both cases.
    size_t end = message.Size();
    while (end > 0 && (message.Data()[end - 1] == '\n' || message.Data()[end - 1] == '\r'))
        --end;
    AppendEscaped(line, message.Data(), end);
    if (!endLine)
        line.Append(message.Data() + end, message.Size() - end);
    // Measured before the line end is added, so entry.message excludes that line end while
    // entry.line includes it.
    const size_t messageEnd = line.Size();
    if (endLine)
        line.Push('\n');

    // The views are cut only now, after the last append, so no later change to the buffer can
    // leave them pointing at old contents.
    const std::string_view text = line.View();
    CLogEntry entry;
    entry.level = level;
    entry.levelTag = text.substr(tagStart, tagEnd - tagStart);
    entry.category = category;
    entry.categoryName = categoryName;
    entry.time = text.substr(0, timeLength);
    entry.threadId = CurrentThreadId();
    entry.message = text.substr(messageStart, messageEnd - messageStart);
    entry.line = text;

    // The lock keeps the output list stable and the lines in order. It also has to cover
    // localAddress, a view into m_localAddress that SetLocalAddress may replace from another
    // thread.
    ZH_LOCK_SCOPE(m_lock);
    entry.localAddress = m_localAddress;
    // The adaptor is called directly, whether or not it is registered, and the other outputs do
    // not see the line.
    if (only) {
        only->Write(entry);
        return;
    }
    // Groups are bits: with targets at TARGET_REMOTE (2), a local output tests 2 & 1 = 0 and is
    // passed over.
    for (const SAdaptor& a : m_adaptors)
        if (targets & (a.isLocal ? TARGET_LOCAL : TARGET_REMOTE))
            a.adaptor->Write(entry);
}

size_t CLogger::FormatTime(char* out)
{
    // The date and time of day change once a second: each thread keeps the
    // text of the last second it wrote.
    struct SCache {
        int64_t second = INT64_MIN;
        int64_t shift = 0;
        char text[kMaxTimeLength] = {};
        size_t length = 0;
    };
    thread_local SCache cache;

    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t shift = m_timeShift.load(std::memory_order_relaxed);
    // The shift is part of the key, so a change made by ApplyTimeSettings shows on the next line
    // even within the same second. The initial INT64_MIN matches no real clock value, which makes
    // a thread's first call fill the cache.
    if (cache.second != now.tv_sec || cache.shift != shift) {
        time_t seconds = now.tv_sec;
        tm parts{};
        if (shift == kLocalTime) {
            localtime_r(&seconds, &parts);
        } else {
            // The offset is added to the UTC seconds and the sum split as if it were UTC: a shift
            // of 3,600 shows a clock one hour ahead of UTC.
            seconds += static_cast<time_t>(shift);
            gmtime_r(&seconds, &parts);
        }
        // The smaller bound reserves room for the point and three digits: at most 59 characters
        // are kept, and 59 + 4 = 63 fits the 64 of kMaxTimeLength.
        const int n = snprintf(cache.text, sizeof cache.text - 4, "%04d-%02d-%02d %02d:%02d:%02d",
                               parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                               parts.tm_sec);
        cache.length = std::min(static_cast<size_t>(n > 0 ? n : 0), sizeof cache.text - 5);
        cache.second = now.tv_sec;
        cache.shift = shift;
    }
    const size_t n = cache.length;
    memcpy(out, cache.text, n);
    // Milliseconds are cut, not rounded: 7,900,000 ns gives 7, written as "007". No terminating
    // null follows, so callers must use the returned length.
    const int millis = static_cast<int>(now.tv_nsec / 1000000);
    out[n] = '.';
    out[n + 1] = static_cast<char>('0' + millis / 100);
    out[n + 2] = static_cast<char>('0' + millis / 10 % 10);
    out[n + 3] = static_cast<char>('0' + millis % 10);
    return n + 4;
}

int CLogger::GetLogLevel() const
{
    return std::max(GetLocalLogLevel(), GetRemoteLogLevel());
}

void CLogger::SetLevel(std::atomic<int>& level, const wchar_t* which, int value)
{
    // Refusing unknown values keeps the stored level within 0 to 7, which the lookup in
    // kLevelNames below depends on.
    if (!IsKnownLevel(value)) {
        LogError(LOG_CAT_CORE, L"CLogger: %ls Logging level %d is out of range; keeping '%ls'.\n",
                 which, value, kLevelNames[level.load()]);
        return;
    }
    level.store(value);
    // Uses the unfiltered Log, so the change is recorded even when the new level, such as error,
    // would suppress a notice.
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
    // Targets consults this flag for informational and debug lines only; notices and more severe
    // lines go out without it.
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
        // For "sip, Media" the first pass takes "SIP" up to the comma. The next finds the blank
        // right at pos, stores nothing and moves on, so neighbouring separators yield no empty
        // names.
        size_t end = text.find_first_of(", ;\t\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        if (end > pos) {
            std::string name = UpperAscii(text.substr(pos, end - pos));
            // The loop goes on after a match, so a replacement may itself be replaced by a later
            // alias in the table.
            for (const auto& a : kCategoryAliases)
                if (name == a.alias)
                    name = a.name;
            all = all || name == "ALL";
            requested.push_back(std::move(name));
        }
        pos = end + 1;
    }

    ZH_LOCK_SCOPE(m_lock);
    // The flag and the list must both be replaced before the loop, because IsRequested reads them
    // for every category. Holding the lock throughout means a category added by another thread is
    // either covered by the loop or appended with the new list.
    m_allCategories.store(all);
    m_requestedCategories = std::move(requested);
    const auto count = static_cast<size_t>(m_categoryCount.load(std::memory_order_relaxed));
    for (size_t i = 0; i < count; ++i) {
        SCategoryChunk& chunk = *m_categories[i / kCategoryChunkSize];
        chunk.enabled[i % kCategoryChunkSize].store(IsRequested(UpperAscii(chunk.names[i % kCategoryChunkSize])),
                                                    std::memory_order_relaxed);
    }
}

int CLogger::AddLogCategory(int id, const wchar_t* name)
{
    std::string text = ToUtf8(name);
    ZH_LOCK_SCOPE(m_lock);
    // Only the next free index is accepted, which keeps the table without gaps and refuses a
    // repeated id: a new logger takes 72 first, then 73. The upper limit matches the number of
    // chunk slots.
    if (id < 0 || id >= kMaxCategories || id != m_categoryCount.load(std::memory_order_relaxed))
        return LOG_RESULT_INVALID_CATEGORY;
    AppendCategory(std::move(text));
    return LOG_RESULT_SUCCESS;
}

int CLogger::GetCategoryCount()
{
    return m_categoryCount.load(std::memory_order_acquire);
}

std::string CLogger::GetCategoryName(int category)
{
    const std::string* name = CategoryName(category);
    return name ? *name : std::string(kNoCategory);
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
    // Empty or unreadable text selects the system's local time. The daylight-saving offset is then
    // left out, because localtime_r applies the system's own rules.
    if (!ParseGmtOffset(m_gmtOffset, seconds)) {
        m_timeShift.store(kLocalTime);
        return;
    }
    // "+1" with 60 minutes and mode 1 gives 3,600 + 3,600 = 7,200 seconds. A zero or negative
    // offset is ignored.
    if (m_dstMode > 0 && m_dstOffsetMinutes > 0)
        seconds += static_cast<int64_t>(m_dstOffsetMinutes) * 60;
    m_timeShift.store(seconds);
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
    // Adding a registered output again only changes its group, so no output is listed twice and
    // receives a line twice.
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
    // Waits for a Write in progress. After it returns, no line reaches the adaptor through the
    // list; as the list holds plain pointers, the owner has to remove an adaptor before destroying
    // it.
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
    // Start() stands left of && so that it runs for every output even after one has failed;
    // swapped, the first failure would skip the rest. The copied list holds only pointers, so the
    // adaptors must stay alive until this loop ends, even if removed meanwhile.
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
    // Stopped outputs stay registered, so Write goes on calling them until RemoveLogAdaptor.
    for (const SAdaptor& a : adaptors)
        a.adaptor->Stop();
}

void CLogger::FlushAll()
{
    ZH_LOCK_SCOPE(m_lock);
    // Clears the request left by an earlier abort, which would otherwise end this flush before its
    // first output.
    m_stopFlush.store(false);
    for (const SAdaptor& a : m_adaptors) {
        // The flag is also passed to the output, so an abort can interrupt a long flush midway. An
        // output that returns false ends the round, and those after it are not flushed.
        if (m_stopFlush.load() || !a.adaptor->Flush(m_stopFlush))
            return;
    }
}

void CLogger::AbortFlush()
{
    // Takes no lock on purpose: FlushAll holds m_lock for its whole run, so waiting for it here
    // would delay the abort until the flush was over.
    m_stopFlush.store(true);
}

} // namespace Utils
