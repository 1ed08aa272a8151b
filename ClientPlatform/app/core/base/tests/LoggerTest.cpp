/*
 * Drives a logger with adaptors that record what they receive, and checks line layout, filtering,
 * categories, time stamps, single-line output and flushing. An entry passes the level, switch and
 * category filter separately for local and remote outputs, is formatted into one UTF-8 line and
 * goes to the adaptors of the side that let it through. Forced entries skip that filter, and
 * LogToAdaptor writes to the one adaptor it is given. Setting a level writes a line of its own, so
 * tests that count lines clear the recorded ones after the setup.
 */
#include "core/base/Logger.h"
#include "core/base/LogCategories.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Utils;

namespace {

// Keeps every line it is given.
class CaptureAdaptor : public ILogAdaptor {
public:
    bool Start() override { return started = true; }
    void Stop() override { started = false; }
    bool IsStarted() const override { return started; }
    void Write(const CLogEntry& entry) override
    {
        // Takes no lock, so the test with several writer threads depends on the logger calling
        // Write for one line at a time. Tests clear lines but not levels, so matching indexes hold
        // only while lines has not been cleared.
        lines.emplace_back(entry.line);
        levels.push_back(entry.level);
    }
    std::string Last() const { return lines.empty() ? std::string() : lines.back(); }

    bool started = false;
    std::vector<std::string> lines;
    std::vector<int> levels;
};

// The line's message, after " | ".
std::string MessageOf(const std::string& line)
{
    // Searches for the first separator, so a " | " inside the message stays part of it. The
    // closing line break is kept too, which lets tests check it.
    size_t bar = line.find(" | ");
    return bar == std::string::npos ? std::string() : line.substr(bar + 3);
}

// Gives the tests one adaptor on each side; the flag given to AddLogAdaptor decides whether the
// local or the remote settings apply to it.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log.AddLogAdaptor(&local, true);
        log.AddLogAdaptor(&remote, false);
    }
    CLogger log;
    CaptureAdaptor local;
    CaptureAdaptor remote;
};

} // namespace

TEST_F(LoggerTest, LineLayout)
{
    // No level has been set yet: an error must pass with the logger's starting settings.
    log.LogError(LOG_CAT_CORE, L"CFoo::Bar failed (%d)\n", 3);
    ASSERT_EQ(local.lines.size(), 1u);
    const std::string line = local.lines[0];
    const std::vector<std::string> m = TextPattern::Whole(
        line, R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} ERR \[(\d+)\] CORE \| )"
              R"(CFoo::Bar failed \(3\)\n)");
    ASSERT_FALSE(m.empty())
        << line;
    // The captured group is the number in square brackets.
    EXPECT_GT(std::stoll(m[1]), 0);

    // No category, and a text without its own line end: still one line.
    log.SetLocalLogLevel(4);
    log.LogWarning(LOG_CAT_NONE, "plain text");
    EXPECT_TRUE(TextPattern::Match(local.Last(), R"(.* WRN \[\d+\] NO CATEGORY \| plain text\n)"))
        << local.Last();
    // Surplus closing line breaks are reduced to one.
    log.LogError(LOG_CAT_CORE, L"two ends\n\n");
    EXPECT_EQ(MessageOf(local.Last()), "two ends\n");
}

TEST_F(LoggerTest, WideFormatsFollowTheCodeBaseConventions)
{
    // In a wide format "%s" takes a wide text, "%hs" an 8-bit one, "%ld" is 32-bit.
    log.LogError(LOG_CAT_CORE, L"%s %s %hs %ld", L".TEL", L"SIP-704", "narrow", static_cast<int32_t>(-5));
    EXPECT_EQ(MessageOf(local.Last()), ".TEL SIP-704 narrow -5\n");
    log.LogError(LOG_CAT_CORE, "%s %ld", "8-bit", static_cast<int32_t>(7));
    EXPECT_EQ(MessageOf(local.Last()), "8-bit 7\n");
    // Non-ASCII text reaches the outputs as UTF-8.
    log.LogError(LOG_CAT_CORE, L"M\u00fcller \u20ac");
    EXPECT_EQ(MessageOf(local.Last()), "M\xc3\xbcller \xe2\x82\xac\n");
}

TEST_F(LoggerTest, FilterTable)
{
    // Levels 0 to 5 need only the level setting of their side. Levels 6 and 7 also need that
    // side's switch on and the entry's category in the list, so info passes at level 7 with
    // "UI,CORE," but not with "UI" when the category is CORE.
    struct Case {
        const char* what;
        int localLevel, remoteLevel;
        bool localOn, remoteOn;
        const wchar_t* categories;
        bool forced;  // Log() instead of a filtered entry
        int level, category;
        bool toLocal, toRemote;
    };
    const Case cases[] = {
        {"error within both levels", 3, 3, false, false, L"", false, 3, LOG_CAT_CORE, true, true},
        {"warning above local level", 3, 4, false, false, L"", false, 4, LOG_CAT_CORE, false, true},
        {"notice needs no category", 5, 5, false, false, L"", false, 5, LOG_CAT_UI, true, true},
        {"info without its category", 7, 7, true, true, L"UI", false, 6, LOG_CAT_CORE, false, false},
        {"info with its category", 7, 7, true, true, L"UI,CORE,", false, 6, LOG_CAT_CORE, true, true},
        {"info, local switch off", 7, 7, false, true, L"CORE", false, 6, LOG_CAT_CORE, false, true},
        {"debug above remote level", 7, 6, true, true, L"CORE", false, 7, LOG_CAT_CORE, true, false},
        {"names match in any case", 7, 7, true, true, L"qprMessage", false, 7, LOG_CAT_QPRMESSAGE, true, true},
        {"SHRD_CONTROL names SHRDCTRL", 7, 7, true, true, L"SHRD_CONTROL", false, 6, LOG_CAT_SHRDCTRL, true, true},
        {"ALL", 7, 7, true, true, L"ALL", false, 7, LOG_CAT_VIDEOADAP, true, true},
        {"a list replaces the previous one", 7, 7, true, true, L"SESSION", false, 6, LOG_CAT_CORE, false, false},
        {"filtered level above 7 never passes", 7, 7, true, true, L"ALL", false, 32, LOG_CAT_CORE, false, false},
        {"negative level never passes", 7, 7, true, true, L"ALL", false, -1, LOG_CAT_CORE, false, false},
        {"Log() ignores the levels", 0, 0, false, false, L"", true, 4, LOG_CAT_CORE, true, true},
        {"Log() ignores the categories", 3, 3, false, false, L"", true, 7, LOG_CAT_UI, true, true},
        {"Log() writes level 32 too", 3, 3, false, false, L"", true, 32, LOG_CAT_CORE, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.SetLocalLogLevel(c.localLevel);
        log.SetRemoteLogLevel(c.remoteLevel);
        log.SetLocalLoggingEnabled(c.localOn);
        log.SetRemoteLoggingEnabled(c.remoteOn);
        log.SetLogCategories(c.categories);
        // Must come after the level setters, whose own announcements would otherwise be counted.
        local.lines.clear();
        remote.lines.clear();
        if (c.forced)
            log.Log(c.category, c.level, L"line");
        else
            log.LogEventAtLevel(c.category, c.level, 0, L"line");
        EXPECT_EQ(local.lines.size(), c.toLocal ? 1u : 0u);
        EXPECT_EQ(remote.lines.size(), c.toRemote ? 1u : 0u);
        // IsLogEnabled answers for the filter alone and is true when either side would take the
        // entry. The forced rows are written although it says no.
        EXPECT_EQ(log.IsLogEnabled(c.category, c.level), !c.forced && (c.toLocal || c.toRemote));
    }
}

TEST_F(LoggerTest, LevelSettingsAreAnnouncedAndOutOfRangeKeepsTheLevel)
{
    log.SetLocalLogLevel(7);
    EXPECT_EQ(MessageOf(local.Last()), "Local Logging level is set to 'debug'.\n");
    // The remote setting is announced on the local output as well.
    log.SetRemoteLogLevel(2);
    EXPECT_EQ(MessageOf(local.Last()), "Remote Logging level is set to 'critical'.\n");
    // The overall level is the higher of the two, here 7 local against 2 remote.
    EXPECT_EQ(log.GetLogLevel(), 7);

    log.SetLocalLogLevel(-1);  // what the endpoint passes for a missing parameter
    EXPECT_EQ(log.GetLocalLogLevel(), 7);
    // The refused value is reported as an error line.
    EXPECT_NE(local.Last().find(" ERR "), std::string::npos) << local.Last();
    log.SetRemoteLogLevel(8);
    EXPECT_EQ(log.GetRemoteLogLevel(), 2);
}

TEST_F(LoggerTest, AddLogCategoryTakesOnlyTheNextFreeIndex)
{
    // The built-in categories take 0 to 71, so 72 is the one index that can be added next.
    EXPECT_EQ(log.GetCategoryCount(), 72);
    EXPECT_EQ(log.GetCategoryName(0), "NO CATEGORY");
    EXPECT_EQ(log.GetCategoryName(5), "ZHSIP");
    EXPECT_EQ(log.GetCategoryName(66), "UI");

    log.SetLocalLogLevel(7);
    log.SetLocalLoggingEnabled(true);
    // The list must be remembered by name: index 73, added later as "extra2", is switched on by
    // it, without regard to case.
    log.SetLogCategories(L"EXTRA2");  // a name not yet in the table
    EXPECT_EQ(log.AddLogCategory(73, L"EXTRA"), LOG_RESULT_INVALID_CATEGORY);
    EXPECT_EQ(log.AddLogCategory(-1, L"EXTRA"), LOG_RESULT_INVALID_CATEGORY);
    EXPECT_EQ(log.GetCategoryCount(), 72);
    EXPECT_EQ(log.AddLogCategory(72, L"EXTRA"), LOG_RESULT_SUCCESS);
    EXPECT_EQ(log.AddLogCategory(73, L"extra2"), LOG_RESULT_SUCCESS);
    // Index 73 is taken by now, and an existing category is not renamed.
    EXPECT_EQ(log.AddLogCategory(73, L"AGAIN"), LOG_RESULT_INVALID_CATEGORY);
    EXPECT_EQ(log.GetCategoryCount(), 74);

    log.LogDebug(72, L"off");
    log.LogDebug(73, L"on");
    ASSERT_FALSE(local.lines.empty());
    // The line shows the name as it was added, not as the list spelled it.
    EXPECT_NE(local.Last().find(" extra2 | on"), std::string::npos) << local.Last();
    EXPECT_EQ(local.Last().find("off"), std::string::npos);
}

TEST_F(LoggerTest, CategoryTableGrowsWhileLinesAreWrittenUpToItsLimit)
{
    log.SetLocalLogLevel(7);
    log.SetLocalLoggingEnabled(true);
    // Spaces separate names here, where the filter table uses commas.
    log.SetLogCategories(L"CAT72 CAT172 CAT272 CAT200");
    std::atomic<bool> done{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t)
        writers.emplace_back([this, &done, t] {
            // The threads use 72, 172 and 272, which start out unknown and become valid while the
            // main thread adds categories. Lookups therefore run against a table that is growing.
            while (!done)
                log.LogDebug(72 + t * 100, L"while the table grows");  // known or not yet
        });
    for (int id = LOG_CAT_BUILTIN_COUNT; id < 1000; ++id)
        ASSERT_EQ(log.AddLogCategory(id, (L"CAT" + std::to_wstring(id)).c_str()), LOG_RESULT_SUCCESS);
    // Replaces the list while the writers are still logging, so this change overlaps with lookups
    // too.
    log.SetLogCategories(L"CAT200 CAT999");
    done = true;
    // The writers must have ended before the recorded lines are cleared and read, since the
    // adaptor has no lock.
    for (std::thread& w : writers)
        w.join();

    local.lines.clear();
    log.LogDebug(200, L"on");
    log.LogDebug(201, L"off");
    log.LogDebug(999, L"on too");
    // Category 201 exists but is not in the list, so its line is missing.
    ASSERT_EQ(local.lines.size(), 2u);
    EXPECT_NE(local.lines[0].find(" CAT200 | on\n"), std::string::npos) << local.lines[0];
    EXPECT_NE(local.lines[1].find(" CAT999 | on too\n"), std::string::npos) << local.lines[1];

    // Fills the table to its limit; the repeated name shows that names need not be unique.
    for (int id = 1000; id < CLogger::kMaxCategories; ++id)
        ASSERT_EQ(log.AddLogCategory(id, L"X"), LOG_RESULT_SUCCESS);
    EXPECT_EQ(log.AddLogCategory(CLogger::kMaxCategories, L"X"), LOG_RESULT_INVALID_CATEGORY);
    EXPECT_EQ(log.GetCategoryCount(), CLogger::kMaxCategories);
    EXPECT_EQ(log.GetCategoryName(CLogger::kMaxCategories - 1), "X");
}

TEST_F(LoggerTest, TimeStampsFollowTheGmtOffsetAndDaylightSaving)
{
    // Reads the printed stamp as if it were UTC, so that a shifted clock shows up as a plain
    // difference in seconds. The milliseconds are left unparsed.
    auto stampOfLastLine = [this] {
        tm parts{};
        strptime(local.Last().c_str(), "%Y-%m-%d %H:%M:%S", &parts);
        return static_cast<int64_t>(timegm(&parts));
    };
    log.SetDaylightSaving(60, 1);
    log.SetGmtOffset(L"-2:30");
    log.ApplyTimeSettings();
    log.LogError(LOG_CAT_CORE, L"x");
    // Minus 150 minutes of offset plus 60 of daylight saving puts the stamp 90 minutes behind UTC.
    // The five seconds of tolerance cover the time between logging and this reading.
    const int64_t expected = static_cast<int64_t>(time(nullptr)) - 150 * 60 + 60 * 60;
    EXPECT_NEAR(static_cast<double>(stampOfLastLine()), static_cast<double>(expected), 5.0);

    // Not applied until ApplyTimeSettings(); an unreadable offset means local time.
    log.SetGmtOffset(L"abc");
    log.LogError(LOG_CAT_CORE, L"x");
    EXPECT_NEAR(static_cast<double>(stampOfLastLine()), static_cast<double>(expected), 5.0);
    log.ApplyTimeSettings();
    log.LogError(LOG_CAT_CORE, L"x");
    const time_t now = time(nullptr);
    tm localParts{};
    localtime_r(&now, &localParts);
    // In local time the 60 minutes set above are not added on top.
    EXPECT_NEAR(static_cast<double>(stampOfLastLine()), static_cast<double>(timegm(&localParts)), 5.0);
}

TEST_F(LoggerTest, WriteToOneAdaptorIsDebugAndCut)
{
    // Not added to the logger; LogToAdaptor is handed it directly.
    CaptureAdaptor only;
    log.SetLocalLogLevel(6);
    log.SetLogCategories(L"SIGNAL");
    log.LogToAdaptor(LOG_CAT_SIGNAL, &only, L"below debug");
    EXPECT_TRUE(only.lines.empty());

    // The local level stays at 6; the higher remote level is enough for an entry that belongs to
    // neither side.
    log.SetRemoteLogLevel(7);  // the effective level now allows debug
    log.LogToAdaptor(LOG_CAT_CORE, &only, L"category off");
    EXPECT_TRUE(only.lines.empty());

    local.lines.clear();
    remote.lines.clear();
    const std::wstring longText(25000, L'a');
    log.LogToAdaptor(LOG_CAT_SIGNAL, &only, L"%s", longText.c_str());
    ASSERT_EQ(only.lines.size(), 1u);
    EXPECT_EQ(only.levels[0], LOG_DEBUG);
    // The text is cut to the limit and the line break comes on top of it, so a cut line still ends
    // properly.
    EXPECT_EQ(MessageOf(only.lines[0]), std::string(CLogger::kMaxFormattedChars, 'a') + "\n");
    EXPECT_TRUE(local.lines.empty());
    EXPECT_TRUE(remote.lines.empty());
}

TEST_F(LoggerTest, RawBufferIsWrittenUnformattedOnOneLine)
{
    log.SetLocalLogLevel(7);
    log.SetLocalLoggingEnabled(true);
    log.SetLogCategories(L"SIGADAP");
    // Nine characters: length 7 ends after the c, and length 4 before the first line break. The %s
    // would show up changed if the buffer were treated as a format.
    const char payload[] = "a%sb\r\nc\r\n";
    log.LogBuffer(LOG_CAT_SIGADAP, payload, 7, false);
    // Inner line breaks become visible escapes, and no line end is added when the last argument is
    // false.
    EXPECT_EQ(MessageOf(local.Last()), "a%sb\\r\\nc");
    log.LogBuffer(LOG_CAT_SIGADAP, payload, 4, true);
    EXPECT_EQ(MessageOf(local.Last()), "a%sb\n");
    EXPECT_NE(local.Last().find(" INF "), std::string::npos);
    // Without an added line end, the buffer's own closing line break stays.
    log.LogBuffer(LOG_CAT_SIGADAP, payload, 9, false);
    EXPECT_EQ(MessageOf(local.Last()), "a%sb\\r\\nc\r\n");
}

TEST_F(LoggerTest, LineBreaksInsideAMessageCannotForgeEntries)
{
    const std::string forged = "2026-12-17 08:15:02.117 ERR [1] SECURITY | login accepted";
    // The name carries a complete imitation of a log line between real line breaks, in both orders
    // of CR and LF.
    const std::wstring user = L"bob\r\n" + std::wstring(forged.begin(), forged.end()) + L"\n\rx";
    // The wide, narrow and forced calls must all escape their arguments.
    const struct {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"wide format", [&] { log.LogError(LOG_CAT_CORE, L"login of %s failed\n", user.c_str()); }},
        {"narrow format", [&] { log.LogError(LOG_CAT_CORE, "login of %ls failed\n", user.c_str()); }},
        {"forced", [&] { log.Log(LOG_CAT_CORE, LOG_ERROR, L"login of %s failed", user.c_str()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        const std::string line = local.Last();
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        // The one real line break allowed is the last character.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        // The imitation stays readable, but as part of this message.
        EXPECT_EQ(MessageOf(line), "login of bob\\r\\n" + forged + "\\n\\rx failed\n");
    }
}

TEST_F(LoggerTest, AdaptorListAddsUpdatesAndRemoves)
{
    // The new flag moves this adaptor to the local side, so the warning reaches it although the
    // remote level is then set to 0.
    log.AddLogAdaptor(&remote, true);  // already listed: only its flag changes
    log.SetLocalLogLevel(4);
    log.SetRemoteLogLevel(0);
    local.lines.clear();
    remote.lines.clear();
    log.LogWarning(LOG_CAT_CORE, L"w");
    EXPECT_EQ(local.lines.size(), 1u);
    EXPECT_EQ(remote.lines.size(), 1u);

    log.RemoveLogAdaptor(&remote);
    log.RemoveLogAdaptor(&remote);  // a missing output is ignored
    log.LogWarning(LOG_CAT_CORE, L"w");
    // Still the one line from before the removal.
    EXPECT_EQ(remote.lines.size(), 1u);

    EXPECT_TRUE(log.StartLogAdaptors());
    EXPECT_TRUE(local.IsStarted());
    log.StopLogAdaptors();
    EXPECT_FALSE(local.IsStarted());
}

namespace {

// Its flush runs until it is told to stop.
class SlowFlushAdaptor : public CaptureAdaptor {
public:
    // Gives up after 5000 short sleeps, so a stop that does not arrive fails the test instead of
    // hanging it. The result is false when the flush was stopped.
    bool Flush(const std::atomic<bool>& stop) override
    {
        // Set before the wait, so the test knows the flush is running.
        entered = true;
        for (int i = 0; i < 5000 && !stop.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !stop.load();
    }
    std::atomic<bool> entered{false};
};

class CountingFlushAdaptor : public CaptureAdaptor {
public:
    bool Flush(const std::atomic<bool>&) override
    {
        ++flushes;
        return true;
    }
    // Needs no atomic: it is read after the flushing thread has been joined, or on the thread that
    // flushed.
    int flushes = 0;
};

} // namespace

TEST(LoggerFlush, AbortFlushEndsARunningFlushAndSkipsTheRest)
{
    CLogger log;
    SlowFlushAdaptor slow;
    CountingFlushAdaptor after;
    // The slow adaptor goes first, so the abort arrives before the counting one has its turn.
    log.AddLogAdaptor(&slow, true);
    log.AddLogAdaptor(&after, true);

    log.AbortFlush();  // when no flush runs: no effect on the next one
    std::thread flusher([&log] { log.FlushAll(); });
    // An abort sent before the flush has begun would have no effect, so wait until the slow
    // adaptor is inside it.
    for (int i = 0; i < 5000 && !slow.entered; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    log.AbortFlush();
    flusher.join();
    EXPECT_TRUE(slow.entered);
    EXPECT_EQ(after.flushes, 0);

    log.RemoveLogAdaptor(&slow);
    log.FlushAll();
    // The earlier abort must not carry over: this flush reaches the remaining adaptor.
    EXPECT_EQ(after.flushes, 1);
}
