// The default log's switch to the main files with the settings, the size
// limits, CurrentLogin.txt, and the "AudioStat" log placed by the settings.
#include "agent/main/logger/WEQLogger.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/UdpReceiver.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <future>
#include <mutex>
#include <thread>

using namespace trc;

namespace {

class FakeLogSettings : public ILogSettings {
public:
    std::string LogDirectory() override
    {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> hold(lock);
            hook = onLogDirectory;
        }
        if (hook)
            hook();
        std::lock_guard<std::mutex> hold(lock);
        return directory;
    }
    // The call made at each read of the log folder (none when empty); the log
    // worker reads it on its own thread.
    void OnLogDirectory(std::function<void()> hook)
    {
        std::lock_guard<std::mutex> hold(lock);
        onLogDirectory = std::move(hook);
    }
    LogLevelSettings Levels() override { return levels; }
    SipServerSettings SipServers() override { return servers; }

    void SetDirectory(const std::string& folder)
    {
        std::lock_guard<std::mutex> hold(lock);
        directory = folder;
    }

    std::mutex lock;
    std::string directory;
    LogLevelSettings levels;
    SipServerSettings servers;

private:
    std::function<void()> onLogDirectory;
};

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

class LogSwitchTest : public testing::Test {
protected:
    void SetUp() override
    {
        settings->levels = {5, "127.0.0.1", 4, true, 100};
        SetLogSettings(settings);
        log = std::make_unique<CWEQLogger>(CWEQLogger::kDefaultName, LogPath());
        log->SetConsoleEcho(false);
    }
    void TearDown() override
    {
        log.reset();
        SetLogSettings(nullptr);
    }
    // Waits until the file holds the text.
    static bool Holds(const std::string& path, const std::string& text)
    {
        return TestThreads::WaitUntil([&] { return TestFiles::ReadFileText(path).find(text) != std::string::npos; });
    }
    std::string StartupLog() const { return LogPath() + "/InitLogs.txt"; }

    TempDir home;
    ScopedEnv env{"QELTO_AGENT_HOME", home.Path().c_str()};
    std::shared_ptr<FakeLogSettings> settings = std::make_shared<FakeLogSettings>();
    std::unique_ptr<CWEQLogger> log;
};

} // namespace

TEST(LogLimitsTest, LimitsFollowTheMaximumSize)
{
    const struct {
        int maxSizeMb;
        int64_t mainFile, audioStatFile;
    } cases[] = {{100, 670760, 1572090}, {5, 33226, 77865}, {500, 3355115, 7863540}};
    for (const auto& c : cases) {
        const LogSizeLimits limits = LimitsForMaxSize(c.maxSizeMb);
        EXPECT_EQ(limits.mainFile, c.mainFile) << c.maxSizeMb;
        EXPECT_EQ(limits.audioStatFile, c.audioStatFile) << c.maxSizeMb;
    }
}

TEST_F(LogSwitchTest, TheStartupLogIsMergedIntoTheMainFileWithTheSettings)
{
    // The main files lie in the log folder when LogDirectory names none, one
    // that does not exist, or the log folder itself; else in LogDirectory.
    TempDir other;
    const struct {
        std::string directory, folder;
    } cases[] = {
        {"", LogPath()}, {home.Path() + "/missing", LogPath()}, {LogPath(), LogPath()}, {other.Path(), other.Path()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        log = std::make_unique<CWEQLogger>(CWEQLogger::kDefaultName, LogPath());
        log->SetConsoleEcho(false);
        settings->SetDirectory(c.directory);
        log->Log("A::b", 7, ":1 | before the switch");
        ASSERT_TRUE(Holds(StartupLog(), "before the switch"));
        log->RequestReinit();
        log->Log("A::b", 5, ":2 | after the switch");
        log->Log("A::b", 6, ":3 | above the new level");
        const std::string main = c.folder + "/qelto-agent0.txt";
        ASSERT_TRUE(Holds(main, "after the switch"));
        const std::string text = TestFiles::ReadFileText(main);
        EXPECT_EQ(text.rfind("Qelto Agent version: ", 0), 0u) << "the start-up log's header opens the run";
        EXPECT_EQ(text.find("Qelto Agent version: ", 1), std::string::npos) << "the main file has no header of its own";
        EXPECT_LT(text.find("before the switch"), text.find("after the switch"));
        log.reset();
        EXPECT_EQ(TestFiles::ReadFileText(main).find("above the new level"), std::string::npos);
        EXPECT_FALSE(Exists(StartupLog()));
        std::remove(main.c_str());
    }
    log = std::make_unique<CWEQLogger>(CWEQLogger::kDefaultName, LogPath());
    log->SetConsoleEcho(false);
    settings->SetDirectory("");
    log->RequestReinit();
    log->Log("", 5, "one");
    log->WaitForIdle();
    ASSERT_TRUE(Holds(LogPath() + "/qelto-agent0.txt", "one"));
    EXPECT_EQ(log->GetLogLevel(), 5);
    EXPECT_TRUE(log->GetSyslogEnabled());
    EXPECT_EQ(log->GetSyslogLevel(), 4);
    EXPECT_EQ(log->GetSyslogServer(), "127.0.0.1");
    EXPECT_EQ(log->GetFileCount(), 50);
    EXPECT_EQ(log->GetFileSize(), 670760);
    EXPECT_EQ(AudioStatFileLimit(), 1572090);
}

TEST_F(LogSwitchTest, AFailedSwitchLosesTheEntryAndTheNextOneTriesAgain)
{
    // A LogDirectory that is a file: no main file can be opened in it.
    const std::string file = home.Path() + "/a-file";
    TestFiles::WriteFileText(file, "x");
    settings->SetDirectory(file);
    log->SetAsynchronous(false);
    log->Log("", 7, "before");
    log->RequestReinit();
    testing::internal::CaptureStderr();
    log->Log("", 5, "lost");
    EXPECT_TRUE(Exists(StartupLog()));
    settings->SetDirectory("");
    log->Log("", 5, "written");
    const std::string main = LogPath() + "/qelto-agent0.txt";
    ASSERT_TRUE(Holds(main, "written"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Can not open log file"), std::string::npos) << err;
    const std::string text = TestFiles::ReadFileText(main);
    EXPECT_NE(text.find("before"), std::string::npos);
    EXPECT_EQ(text.find("lost"), std::string::npos);
    EXPECT_FALSE(Exists(StartupLog()));
}

TEST_F(LogSwitchTest, ALineWrittenWhileASynchronousSwitchReadsItsSettings)
{
    // The settings read during the switch logs to the log that switches.
    log->SetAsynchronous(false);
    CWEQLogger* switching = log.get();
    settings->OnLogDirectory([switching] { switching->Log("Settings::read", 3, ":9 | read during the switch"); });
    log->RequestReinit();
    auto written = std::make_shared<std::promise<void>>();
    std::future<void> done = written->get_future();
    std::thread([switching, written] {
        switching->Log("", 5, "the entry that switches");
        written->set_value();
    }).detach();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the log blocked itself";
    settings->OnLogDirectory(nullptr);
    EXPECT_TRUE(Holds(LogPath() + "/qelto-agent0.txt", "Settings::read:9 | read during the switch"));
    EXPECT_TRUE(Holds(LogPath() + "/qelto-agent0.txt", "the entry that switches"));
}

TEST_F(LogSwitchTest, CurrentLoginBesideTheMainFiles)
{
    const std::string path = LogPath() + "/CurrentLogin.txt";
    log->WriteCurrentLogin("Station Id: 4711");
    EXPECT_FALSE(Exists(path)) << "nothing before the switch";

    log->RequestReinit();
    log->Log("", 5, "switch");
    ASSERT_TRUE(Holds(LogPath() + "/qelto-agent0.txt", "switch"));
    const struct {
        SipServerSettings servers;
        std::string block;
    } cases[] = {
        {{{"10.0.0.1"}, {"5060"}, {"udp"}, "example.org"}, "Primary server: 10.0.0.1:5060 udp\nDomain: example.org\n"},
        {{{"10.0.0.1", "10.0.0.2"}, {"5060", "5061"}, {"udp", "tls"}, "example.org"},
         "Primary server: 10.0.0.1:5060 udp\nSecondary server: 10.0.0.2:5061 tls\nDomain: example.org\n"},
        {{{"10.0.0.1", "10.0.0.2"}, {"5060"}, {"udp", "tls"}, "d"}, "Primary server: 10.0.0.1:5060 udp\nDomain: d\n"},
        {{}, "\n"},
    };
    for (const auto& c : cases) {
        settings->servers = c.servers;
        log->WriteCurrentLogin("Station Id: 4711\nAgent Id: 12");
        const std::string text = TestFiles::ReadFileText(path);
        ASSERT_GT(text.size(), 20u);
        EXPECT_EQ(text[19], ' ') << text;
        EXPECT_EQ(text.substr(20), "\nStation Id: 4711\nAgent Id: 12\n" + c.block + "Platform: Linux\n");
    }
    log->WriteCurrentLogin("");
    EXPECT_FALSE(Exists(path));
    testing::internal::CaptureStderr();
    log->WriteCurrentLogin("");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can not remove CurrentLogin.txt\n");
}

TEST_F(LogSwitchTest, AudioStatLiesInLogDirectoryAndIsMadeWithoutBlockingOtherThreads)
{
    // Reading LogDirectory while "AudioStat" is made waits for another
    // thread that asks the registry for a log.
    TempDir folder;
    settings->SetDirectory(folder.Path());
    settings->OnLogDirectory([] { std::thread([] { CWEQLogger::Instance("Neighbour"); }).join(); });
    auto made = std::make_shared<std::promise<std::shared_ptr<CWEQLogger>>>();
    std::future<std::shared_ptr<CWEQLogger>> done = made->get_future();
    std::thread([made] { made->set_value(CWEQLogger::Instance(CWEQLogger::kAudioStatName)); }).detach();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the registry blocked";
    const std::shared_ptr<CWEQLogger> audio = done.get();
    settings->OnLogDirectory(nullptr);
    EXPECT_EQ(CWEQLogger::Instance(CWEQLogger::kAudioStatName), audio);

    audio->SetConsoleEcho(false);
    audio->WriteAudioMetrics("MOS=4.1");
    ASSERT_TRUE(Holds(folder.Path() + "/AudioStat0.txt", "MOS=4.1"));
    const std::string text = TestFiles::ReadFileText(folder.Path() + "/AudioStat0.txt");
    EXPECT_NE(text.find("| INF Audio Metrics:\tMOS=4.1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("<134>"), text.rfind("\n<134>") + 1) << "a syslog-form line of level 6";
}

TEST_F(LogSwitchTest, AudioMetricsReachSyslogWhateverItsLevel)
{
    UdpReceiver receiver(514);
    if (!receiver.Port())
        GTEST_SKIP() << "the syslog port needs root (the test's own network namespace)";
    log->SetSyslogEnabled(true);
    log->SetSyslogLevel(0);
    log->SetSyslogServer("127.0.0.1");
    log->SendAudioMetrics("jitter=3");
    const std::string datagram = receiver.Receive(10000);
    EXPECT_NE(datagram.find("| INF Audio Metrics\tjitter=3\n"), std::string::npos) << datagram;
    EXPECT_FALSE(Exists(StartupLog())) << "to syslog only";
}
