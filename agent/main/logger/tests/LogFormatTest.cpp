// Level names, the short form of function names and the five line formats.
#include "agent/main/logger/LogFormat.h"
#include "testing/ScopedEnv.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace trc;

namespace {

// 2026-03-04 05:06:07.089 UTC.
trc::LogEntry FixedEntry(const char* function, int level, const char* threadId)
{
    trc::LogEntry entry;
    entry.function = function;
    entry.text = ":12 | hello";
    entry.threadId = threadId;
    entry.level = level;
    entry.time = std::chrono::system_clock::from_time_t(1772600767) + std::chrono::milliseconds(89);
    return entry;
}

std::string Host()
{
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

} // namespace

TEST(LogFormatTest, LevelNames)
{
    const char* const expected[] = {"EMG", "ALT", "CRT", "ERR", "WRN", "NOT", "INF", "DBG", ""};
    for (int level = 0; level <= 8; ++level)
        EXPECT_STREQ(LevelName(level), expected[level]) << level;
    EXPECT_STREQ(LevelName(-1), "Undefined");
    EXPECT_STREQ(LevelName(9), "Undefined");
}

TEST(LogFormatTest, ShortFunctionNames)
{
    const struct {
        const char* full;
        const char* shortName;
    } cases[] = {
        {"void __cdecl KeyStrokes::keyEvent(int, bool)", "KeyStrokes::keyEvent"},
        {"KeyStrokes::keyEvent", "KeyStrokes::keyEvent"},
        {"f(a(b))", "f"},
        {"(int)", ""},
        {"", ""},
        // Lambdas (gcc's and clang's forms) and local classes name the
        // enclosing function.
        {"CWEQAdaptor::onCall(const QString&)::<lambda()>", "CWEQAdaptor::onCall"},
        {"auto CWEQAdaptor::onCall(const QString &)::(anonymous class)::operator()() const", "CWEQAdaptor::onCall"},
        {"auto A::b(int)::(lambda at A.cpp:12:5)::operator()(const QString &) const", "A::b"},
        {"void (anonymous namespace)::Step(int)", "(anonymous namespace)::Step"},
        {"std::map<int, int> A<B, C>::get(std::function<void (int)>)", "A<B, C>::get"},
        {"bool A::operator()(int) const", "A::operator()"},
        {"bool A::operator<(const A &) const", "A::operator<"},
        {"void A::operatorName(int)", "A::operatorName"},
        {"CBaseStationState *CBaseStationState::OnRegistered(int)", "CBaseStationState::OnRegistered"},
        {"const QString &A::name() const", "A::name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortFunctionName(c.full), c.shortName) << c.full;
}

TEST(LogFormatTest, LineFormats)
{
    ScopedEnv utc("TZ", "UTC");
    const std::string pid = std::to_string(getpid());
    const struct {
        int format;
        const char* function;
        int level;
        const char* thread;
        std::string line;
    } cases[] = {
        {0, "int A::b(int)", 3, "123",
         "<131>2026-03-04 05:06:07\t" + Host() + " " + pid + ": -NoUTC 2026000 1 | ERR A::b\t:12 | hello"},
        {0, "", 7, "123", "<135>2026-03-04 05:06:07\t" + Host() + " " + pid + ": -NoUTC 2026000 1 | DBG :12 | hello"},
        {1, "A::b", 4, "1", "2026-03-04 05:06:07\tWRN\tA::b\t:12 | hello"},
        {1, "", 4, "1", "2026-03-04 05:06:07\tWRN\t:12 | hello"},
        {2, "A::b", 6, "1", "2026-03-04 05:06:07.089 A::b\t:12 | hello"},
        {3, "A::b", 6, "1", "2026-03-04 05:06:07\t:12 | hello"},
        {4, "void A::b()", 7, "123", "2026-03-04 05:06:07.089 DBG [123]   A::b:12 | hello"},
        {4, "A::b", 2, "123456", "2026-03-04 05:06:07.089 CRT [123456] A::b:12 | hello"},
        {4, "(int)", 7, "12345", "2026-03-04 05:06:07.089 DBG [12345] Line:12 | hello"},
        {4, "", 7, "12345", "2026-03-04 05:06:07.089 DBG [12345] :12 | hello"},
    };
    // A text that is no trace line's is set off from the function's name.
    trc::LogEntry plain = FixedEntry("WEQConfigurationModule::GetSetting", 3, "123");
    plain.text = "Error retrieving param";
    EXPECT_EQ(FormatEntry(4, &plain),
              "2026-03-04 05:06:07.089 ERR [123]   WEQConfigurationModule::GetSetting | Error retrieving param");
    for (const auto& c : cases) {
        const trc::LogEntry entry = FixedEntry(c.function, c.level, c.thread);
        EXPECT_EQ(FormatEntry(c.format, &entry), c.line) << c.format << " " << c.function;
    }
    const trc::LogEntry raw = FixedEntry("A::b", kRawLevel, "1");
    for (int format = 0; format <= 4; ++format)
        EXPECT_EQ(FormatEntry(format, &raw), ":12 | hello") << format;
}

TEST(LogFormatTest, BadFormatsAndMissingEntriesThrow)
{
    const trc::LogEntry entry = FixedEntry("", 7, "1");
    EXPECT_THROW(FormatEntry(5, &entry), logging_error);
    EXPECT_THROW(FormatEntry(-1, &entry), logging_error);
    EXPECT_THROW(FormatEntry(4, nullptr), logging_error);
    EXPECT_STREQ(logging_error().what(), "Logging error.");
}
