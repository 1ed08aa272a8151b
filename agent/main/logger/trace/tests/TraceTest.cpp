// Trace lines: what each kind of value appends, the Latin-1 conversion, the
// level, and the log a line reaches.
#include "agent/main/logger/trace/Trace.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// A log that keeps what it was given, by name.
struct RecordingLog {
    struct Line {
        std::string function, text;
        int level;
    };
    // Has the shape CTrace expects of its Logger: a static lookup by name whose result takes
    // Log(function, level, text) through "->".
    static std::shared_ptr<RecordingLog> Instance(const char* name)
    {
        // A name seen for the first time gets an empty pointer from operator[], filled below, so
        // later lookups of that name share one log. A null name is kept under "default".
        auto& log = Logs()[name ? name : "default"];
        if (!log)
            log = std::make_shared<RecordingLog>();
        return log;
    }
    static std::map<std::string, std::shared_ptr<RecordingLog>>& Logs()
    {
        // Lives for the whole process, so lines pile up across tests; a test looks at the last
        // line or compares counts.
        static std::map<std::string, std::shared_ptr<RecordingLog>> logs;
        return logs;
    }
    void Log(const char* function, int level, const char* text) { lines.push_back({function, text, level}); }
    std::vector<Line> lines;
};

using Trace = trc::CTrace<RecordingLog>;

// Returns a copy. A log without lines gives an empty Line with level 0, so a trace that never
// arrived fails the comparison of function and level instead of calling back() on an empty vector.
RecordingLog::Line Last(const char* name = nullptr)
{
    const auto log = RecordingLog::Instance(name);
    return log->lines.empty() ? RecordingLog::Line{} : log->lines.back();
}

} // namespace

TEST(TraceTest, ValuesAppendAsText)
{
    // The expected texts are Latin-1 bytes. In the fourth row the UTF-8 pair d0 96 decodes to one
    // character outside Latin-1 and becomes a single "?"; in the fifth, c3 a4 decodes to U+00E4
    // and becomes the one byte e4.
    const struct {
        std::function<void(Trace&)> stream;
        std::string text;
    } cases[] = {
        {[](Trace& t) { t << "a" << std::string("b"); }, "ab"},
        {[](Trace& t) { t << "\xe4\xf6"; }, "\xe4\xf6"}, // narrow bytes pass unchanged
        {[](Trace& t) { t << "\xd0\x96"; }, "\xd0\x96"}, // whatever their encoding
        {[](Trace& t) { t << QString::fromUtf8("a\xd0\x96z"); }, "a?z"},
        {[](Trace& t) { t << QString::fromUtf8("\xc3\xa4"); }, "\xe4"},
        {[](Trace& t) { t << L"wide \x416"; }, "wide ?"},
        {[](Trace& t) { t << -12 << " " << 4000000000u; }, "-12 4000000000"},
        {[](Trace& t) { t << int64_t(-9000000000) << uint16_t(65535); }, "-900000000065535"},
        {[](Trace& t) { t << true << false; }, "10"},
        {[](Trace& t) { t << static_cast<const char*>(nullptr) << "x"; }, "x"},
        {[](Trace&) {}, ""},
    };
    for (const auto& c : cases) {
        {
            // The destructor writes the line, so the inner scope has to end before Last() is
            // asked.
            Trace trace(nullptr, "void A::b(int)");
            c.stream(trace);
        }
        EXPECT_EQ(Last().text, c.text);
        EXPECT_EQ(Last().function, "void A::b(int)");
        EXPECT_EQ(Last().level, 7);
    }
}

TEST(TraceTest, TheLastLevelSetAndTheNamedLog)
{
    // The temporary dies at the end of the statement, so its line is in the log when the next
    // statement runs.
    Trace("WebRTCLog", "f").SetLevel(3) << "x" << 1;
    EXPECT_EQ(Last("WebRTCLog").level, 3);
    // The default log may already hold lines of an earlier test, so the count is compared with
    // itself and not with zero.
    const size_t before = RecordingLog::Instance(nullptr)->lines.size();
    Trace("WebRTCLog", "f").SetLevel(2).SetLevel(6) << "y";
    EXPECT_EQ(Last("WebRTCLog").level, 6);
    EXPECT_EQ(Last("WebRTCLog").text, "y");
    EXPECT_EQ(RecordingLog::Instance(nullptr)->lines.size(), before) << "the default log got nothing";
}

TEST(TraceTest, ALineInTheApplicationLog)
{
    TempDir home;
    ScopedEnv env("QELTO_AGENT_HOME", home.Path().c_str());
    const auto log = trc::CWEQLogger::Instance("TraceLines");
    log->SetConsoleEcho(false);
    // The file is read right after the two traces, so the lines must be written by the time each
    // statement ends.
    log->SetAsynchronous(false);
    // The number is right only while the trace stands on the very next line and the second trace
    // directly below it; a line put in between breaks the expectations.
    const int line = __LINE__ + 1;
    WEQ_TRACE_TO("TraceLines").SetLevel(4) << "Enter";
    // With nothing streamed, the line still carries what the macro puts in front, so it ends in "
    // | ".
    WEQ_TRACE_TO("TraceLines");
    const std::string text = TestFiles::ReadFileText(home.Path() + "/logs/TraceLines0.txt");
    // The test macro builds this class name from the suite and the test name, so renaming either
    // changes the expected text.
    const std::string function = "TraceTest_ALineInTheApplicationLog_Test::TestBody";
    EXPECT_NE(text.find(" WRN ["), std::string::npos) << text;
    EXPECT_NE(text.find(function + ":" + std::to_string(line) + " | Enter\n"), std::string::npos) << text;
    EXPECT_NE(text.find(function + ":" + std::to_string(line + 1) + " | \n"), std::string::npos) << text;
}
