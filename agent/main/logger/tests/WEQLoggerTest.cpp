// The application log: filtering by level, raw lines, console echo, syslog
// datagrams to a socket of the test's own, the queue written out when the
// log stops, the worker's refusal after a stop, and the registry.
#include "agent/main/logger/WEQLogger.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/UdpReceiver.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

using namespace trc;

namespace {

class WEQLoggerTest : public testing::Test {
protected:
    void SetUp() override
    {
        log = std::make_unique<CWEQLogger>("Test", dir.Path());
        log->SetConsoleEcho(false);
        log->SetAsynchronous(false);
    }
    std::string File() const { return TestFiles::ReadFileText(dir.Path() + "/Test0.txt"); }

    TempDir dir;
    std::unique_ptr<CWEQLogger> log;
};

} // namespace

TEST_F(WEQLoggerTest, EntriesAboveTheLevelAreDroppedRawLinesNever)
{
    log->SetLogLevel(3);
    const struct {
        int level;
        const char* text;
        bool written;
    } cases[] = {
        {0, "emergency", true}, {3, "an error", true}, {4, "a warning", false},
        {7, "debug", false},    {8, "raw text", true}, {-1, "below zero", true},
    };
    for (const auto& c : cases)
        log->Log("A::b", c.level, c.text);
    const std::string text = File();
    for (const auto& c : cases)
        EXPECT_EQ(text.find(c.text) != std::string::npos, c.written) << c.text;
    EXPECT_NE(text.find("\nraw text\n"), std::string::npos) << "a raw line is its text alone";
}

TEST_F(WEQLoggerTest, ConsoleEchoUpToTheConsoleLevel)
{
    EXPECT_EQ(log->GetConsoleLevel(), Utils::kDefaultConsoleLevel) << "warnings and errors unless asked for more";
    log->SetConsoleEcho(true);
    const struct {
        int consoleLevel;
        std::vector<std::string> err; // what standard error shows
        std::vector<std::string> out; // what standard output shows
    } cases[] = {
        {Utils::kDefaultConsoleLevel, {"\tERR\tan error\n", "\tWRN\ta warning\n"}, {}},
        {6, {"\tERR\tan error\n", "\tWRN\ta warning\n", "\tNOT\ta notice\n"}, {"\tINF\tinfo\n"}},
        {7,
         {"\tERR\tan error\n", "\tWRN\ta warning\n", "\tNOT\ta notice\n"},
         {"\tINF\tinfo\n", "\tDBG\tdebug\n", "\nraw text\n"}},
        {0, {}, {}},
    };
    const std::vector<std::string> all = {"an error", "a warning", "a notice", "info", "debug", "raw text"};
    for (const auto& c : cases) {
        log->SetConsoleLevel(c.consoleLevel);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        log->Log("", 3, "an error");
        log->Log("", 4, "a warning");
        log->Log("", 5, "a notice");
        log->Log("", 6, "info");
        log->Log("", 7, "debug");
        log->Log("", 8, "raw text");
        const std::string out = "\n" + testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        size_t shown = 0;
        for (const std::string& line : c.err)
            EXPECT_NE(err.find(line), std::string::npos) << c.consoleLevel << ": " << err;
        for (const std::string& line : c.out)
            EXPECT_NE(out.find(line), std::string::npos) << c.consoleLevel << ": " << out;
        for (const std::string& text : all)
            shown += (err + out).find(text) != std::string::npos;
        EXPECT_EQ(shown, c.err.size() + c.out.size()) << c.consoleLevel << ": " << err << out;
    }
    EXPECT_NE(File().find("debug"), std::string::npos) << "the file keeps what the console leaves out";
}

TEST_F(WEQLoggerTest, SyslogGetsEntriesUpToItsLevelWhateverTheLogLevel)
{
    // The syslog port needs root, which the program has in its own network
    // namespace.
    UdpReceiver receiver(514);
    if (!receiver.Port())
        GTEST_SKIP() << "the syslog port needs root (the test's own network namespace)";
    log->SetLogLevel(3);
    log->SetSyslogEnabled(true);
    log->SetSyslogLevel(7);
    log->SetSyslogServer("127.0.0.1");
    log->Log("void A::b(int)", 7, ":5 | to syslog only");
    const std::string datagram = receiver.Receive(10000);
    EXPECT_EQ(datagram.rfind("<135>", 0), 0u) << datagram;
    EXPECT_NE(datagram.find(": -NoUTC "), std::string::npos) << datagram;
    const std::string end = "| DBG A::b\t:5 | to syslog only\n";
    EXPECT_EQ(datagram.substr(datagram.size() - std::min(datagram.size(), end.size())), end) << datagram;
    EXPECT_EQ(File().find("to syslog only"), std::string::npos);

    // Above the syslog level, with no server, a host name, or syslog off:
    // nothing. A last datagram shows the earlier ones would have come first.
    log->SetSyslogLevel(3);
    log->Log("", 4, "above the syslog level");
    log->SetSyslogServer("");
    log->Log("", 3, "no server");
    log->SetSyslogServer("localhost");
    log->Log("", 3, "a host name");
    log->SetSyslogServer("127.0.0.1");
    log->SetSyslogEnabled(false);
    log->Log("", 3, "syslog off");
    log->SetSyslogEnabled(true);
    log->Log("", 3, "the last one");
    const std::string next = receiver.Receive(10000);
    EXPECT_NE(next.find("the last one\n"), std::string::npos) << next;
}

TEST(WEQLoggerQueueTest, QueuedEntriesAreWrittenInOrderWhenTheLogStops)
{
    TempDir dir;
    {
        CWEQLogger log("Queue", dir.Path());
        log.SetConsoleEcho(false);
        for (int i = 0; i < 2000; ++i)
            log.Log("", 7, (":1 | entry " + std::to_string(i) + ".").c_str());
    }
    const std::string text = TestFiles::ReadFileText(dir.Path() + "/Queue0.txt");
    size_t at = 0;
    for (int i = 0; i < 2000; ++i) {
        at = text.find("entry " + std::to_string(i) + ".", at);
        ASSERT_NE(at, std::string::npos) << i;
    }
}

TEST(WEQLoggerQueueTest, AStoppedWorkerRefusesPosts)
{
    CLogWorker worker("Worker");
    std::mutex lock;
    std::vector<std::string> seen;
    worker.SetHandler(0, [&](const LogEntryPtr& entry) {
        std::lock_guard<std::mutex> hold(lock);
        seen.push_back(entry->text);
    });
    ASSERT_TRUE(worker.Start());
    worker.Post(0, MakeLogEntry("", 7, "before"));
    worker.Post(1, MakeLogEntry("", 7, "no handler"));
    worker.Stop();
    worker.Post(0, MakeLogEntry("", 7, "after"));
    EXPECT_EQ(seen, std::vector<std::string>{"before"});
    ASSERT_TRUE(worker.Start());
    worker.Post(0, MakeLogEntry("", 7, "restarted"));
    worker.Stop();
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "restarted"}));
}

TEST(WEQLoggerRegistryTest, OneLogPerNameCreatedOnFirstUse)
{
    TempDir dir;
    ScopedEnv home("QELTO_AGENT_HOME", dir.Path().c_str());
    std::vector<std::shared_ptr<CWEQLogger>> found(8);
    std::vector<std::thread> threads;
    for (auto& slot : found)
        threads.emplace_back([&slot] { slot = CWEQLogger::Instance("RegistryTest"); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(std::set<std::shared_ptr<CWEQLogger>>(found.begin(), found.end()).size(), 1u);
    EXPECT_EQ(CWEQLogger::Instance(), CWEQLogger::Instance("InitLogs"));
    EXPECT_NE(CWEQLogger::Instance("RegistryTest"), CWEQLogger::Instance());

    const auto log = CWEQLogger::Instance("RegistryTest");
    log->SetConsoleEcho(false);
    log->Log("", 6, "into the log folder");
    EXPECT_TRUE(TestThreads::WaitUntil([&] {
        return TestFiles::ReadFileText(dir.Path() + "/logs/RegistryTest0.txt").find("into the log folder") !=
               std::string::npos;
    }));
}
