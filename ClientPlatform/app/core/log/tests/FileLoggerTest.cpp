#include "core/log/FileLogger.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "testing/OsThreads.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Utils;

namespace {

class FileLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        log.SetLocalLogLevel(7);
        log.SetLocalLoggingEnabled(true);
        log.SetLogCategories(L"ALL");
    }
    std::wstring Path(const char* name) const
    {
        std::string path = dir + "/" + name;
        return std::wstring(path.begin(), path.end());
    }

    TempDir temp;
    const std::string dir = temp.Path();
    CLogger log;
};

// The read end of a named pipe that stands in for a log file on a stuck
// disk: once the pipe is full, the writer blocks until Drain() reads on.
class StuckDisk {
public:
    explicit StuckDisk(const std::string& path)
    {
        if (mkfifo(path.c_str(), 0600) == 0)
            m_fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~StuckDisk()
    {
        m_stop = true;
        if (m_reader.joinable())
            m_reader.join();
        if (m_fd >= 0)
            close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }
    // Reads everything written from now on, after a delay, on a thread of its own.
    void Drain(std::chrono::milliseconds delay = std::chrono::milliseconds(0))
    {
        m_reader = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            char buffer[65536];
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (poll(&p, 1, 20) <= 0)
                    continue;
                const ssize_t n = read(m_fd, buffer, sizeof buffer);
                if (n > 0) {
                    std::lock_guard<std::mutex> guard(m_lock);
                    m_text.append(buffer, static_cast<size_t>(n));
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // no writer at the moment
                }
            }
        });
    }
    // What was read, once it holds `last` or after `limit`: a flushed line
    // may still wait in the pipe for the reader.
    std::string TextUpTo(const std::string& last, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (m_text.find(last) != std::string::npos || std::chrono::steady_clock::now() >= end)
                    return m_text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
    std::mutex m_lock;
    std::string m_text;
};

// Flush, given up after `limit`, so that a fault fails the test instead of
// hanging it.
bool FlushWithin(ILogAdaptor& output, std::chrono::seconds limit)
{
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    std::thread timer([&] {
        std::unique_lock<std::mutex> guard(lock);
        if (!changed.wait_for(guard, limit, [&] { return done; }))
            stop = true;
    });
    const bool flushed = output.Flush(stop);
    {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
    }
    changed.notify_all();
    timer.join();
    return flushed;
}


} // namespace

TEST_F(FileLoggerTest, RotatesAtTheSizeLimitAndKeepsTheCount)
{
    const int64_t limit = 400;
    const int count = 4;
    CFileLogger file;
    const std::wstring folder(dir.begin(), dir.end());
    file.SetFile((folder + L"\\EndpointLog.txt").c_str(), limit, count);  // a separator as callers write it
    file.MakeBackupCopy();  // no previous file: nothing happens
    ASSERT_TRUE(file.Start());
    log.AddLogAdaptor(&file, true);
    const int lines = 60;
    for (int i = 0; i < lines; ++i)
        log.LogInfo(LOG_CAT_CORE, L"line %03d of the rotation test", i);
    log.FlushAll();
    file.Stop();

    // Oldest first: _3, _2, _1, then the current file.
    std::string kept;
    for (int n = count - 1; n >= 0; --n) {
        const std::string path = n == 0 ? file.GetPath() : file.GetNumberedPath(n);
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        const std::string text = TestFiles::ReadFileText(path);
        EXPECT_LE(static_cast<int64_t>(text.size()), limit) << path;
        EXPECT_GT(text.size(), 0u) << path;
        kept += text;
    }
    EXPECT_FALSE(std::filesystem::exists(file.GetNumberedPath(count)));
    EXPECT_EQ(file.GetNumberedPath(1), dir + "/EndpointLog_1.txt");

    // What is kept is the newest lines, complete and in order.
    std::vector<int> numbers;
    std::istringstream in(kept);
    for (std::string line; std::getline(in, line);) {
        size_t at = line.find("line ");
        ASSERT_NE(at, std::string::npos) << line;
        numbers.push_back(std::stoi(line.substr(at + 5, 3)));
    }
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.back(), lines - 1);
    for (size_t i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
    EXPECT_GT(numbers.front(), 0);  // the oldest lines are gone
}

TEST_F(FileLoggerTest, BackupCopyWithFewerThanThreeFiles)
{
    const std::string path = dir + "/XMPP.log";
    TestFiles::WriteFileText(path, "previous run\n");
    CFileLogger file;
    file.SetFile(Path("XMPP.log").c_str(), 100, 2);
    EXPECT_EQ(file.GetBackupPath(), dir + "/XMPP_bak.txt");
    file.MakeBackupCopy();
    EXPECT_EQ(TestFiles::ReadFileText(dir + "/XMPP_bak.txt"), "previous run\n");
    EXPECT_FALSE(std::filesystem::exists(path));

    // At the limit the full file becomes the backup copy again.
    ASSERT_TRUE(file.Start());
    log.AddLogAdaptor(&file, true);
    log.LogError(LOG_CAT_IM, L"%s", std::wstring(60, L'x').c_str());
    log.LogError(LOG_CAT_IM, L"%s", std::wstring(60, L'y').c_str());
    log.FlushAll();
    file.Stop();
    EXPECT_NE(TestFiles::ReadFileText(dir + "/XMPP_bak.txt").find(std::string(60, 'x')), std::string::npos);
    EXPECT_NE(TestFiles::ReadFileText(path).find(std::string(60, 'y')), std::string::npos);
    EXPECT_EQ(TestFiles::ReadFileText(path).find('x'), std::string::npos);
}

TEST_F(FileLoggerTest, BackupCopyInRotationModeRotatesAndStartAppends)
{
    const std::string path = dir + "/SIPMessages.txt";
    TestFiles::WriteFileText(path, "old\n");
    TestFiles::WriteFileText(dir + "/SIPMessages_1.txt", "older\n");
    CFileLogger file;
    file.SetFile(Path("SIPMessages.txt").c_str(), 1000, 3);
    file.MakeBackupCopy();
    EXPECT_EQ(TestFiles::ReadFileText(dir + "/SIPMessages_1.txt"), "old\n");
    EXPECT_EQ(TestFiles::ReadFileText(dir + "/SIPMessages_2.txt"), "older\n");
    EXPECT_FALSE(std::filesystem::exists(path));

    TestFiles::WriteFileText(path, "kept\n");
    ASSERT_TRUE(file.Start());
    EXPECT_TRUE(file.Start());  // a second start changes nothing
    log.AddLogAdaptor(&file, true);
    log.LogError(LOG_CAT_CORE, "new");
    file.Stop();  // writes out what is queued
    const std::string text = TestFiles::ReadFileText(path);
    EXPECT_EQ(text.rfind("kept\n", 0), 0u);
    EXPECT_NE(text.find("CORE | new\n"), std::string::npos);
    EXPECT_FALSE(file.IsStarted());
}

TEST_F(FileLoggerTest, LogFilesAreCreatedForTheUserAlone)
{
    const mode_t old = umask(0);
    CFileLogger file;
    file.SetFile(Path("EndpointLog.txt").c_str(), 200, 3);
    const bool started = file.Start();
    log.AddLogAdaptor(&file, true);
    for (int i = 0; i < 10; ++i)
        log.LogError(LOG_CAT_CORE, L"line %d, enough to rotate", i);
    file.Stop();
    umask(old);
    ASSERT_TRUE(started);
    for (const std::string& path : {file.GetPath(), file.GetNumberedPath(1)}) {
        struct stat info{};
        ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
}

TEST_F(FileLoggerTest, FileReopenedWhileStartedKeepsTakingLines)
{
    CFileLogger file;
    file.SetFile(Path("EndpointLog.txt").c_str(), 100000, 3);
    ASSERT_TRUE(file.Start());
    log.AddLogAdaptor(&file, true);
    log.LogError(LOG_CAT_CORE, L"first");
    ASSERT_TRUE(FlushWithin(file, std::chrono::seconds(20)));
    file.CloseFile();
    ASSERT_EQ(file.OpenFile(), 0);
    log.LogError(LOG_CAT_CORE, L"second");
    file.Stop();
    const std::string text = TestFiles::ReadFileText(file.GetPath());
    EXPECT_NE(text.find("CORE | first\n"), std::string::npos) << text;
    EXPECT_NE(text.find("CORE | second\n"), std::string::npos) << text;
}

TEST_F(FileLoggerTest, StartFailsWhenTheFileCannotBeOpened)
{
    CFileLogger file;
    EXPECT_FALSE(file.Start());  // no file set
    file.SetFile(Path("missing-folder/EndpointLog.txt").c_str(), 1000, 50);
    EXPECT_FALSE(file.Start());
    EXPECT_FALSE(file.IsStarted());
    EXPECT_NE(file.OpenFile(), 0);
}

TEST_F(FileLoggerTest, LinesFromSeveralThreadsArriveWholeAndInOrderPerThread)
{
    CFileLogger file;
    file.SetFile(Path("EndpointLog.txt").c_str(), 10 * 1048576, 50);
    ASSERT_TRUE(file.Start());
    log.AddLogAdaptor(&file, true);
    const int threads = 4;
    const int perThread = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([this, t] {
            for (int i = 0; i < perThread; ++i)
                log.LogError(LOG_CAT_CORE, L"writer %d line %d", t, i);
        });
    for (std::thread& w : writers)
        w.join();
    file.Stop();

    std::vector<int> next(threads, 0);
    std::istringstream in(TestFiles::ReadFileText(file.GetPath()));
    int total = 0;
    for (std::string line; std::getline(in, line); ++total) {
        int t = -1;
        int i = -1;
        const size_t at = line.find("CORE | writer ");
        ASSERT_NE(at, std::string::npos) << line;
        ASSERT_EQ(sscanf(line.c_str() + at, "CORE | writer %d line %d", &t, &i), 2) << line;
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        EXPECT_EQ(i, next[static_cast<size_t>(t)]++) << line;
    }
    EXPECT_EQ(total, threads * perThread);
}

TEST_F(FileLoggerTest, AFullQueueDropsLinesAndSaysHowManyOnceItDrains)
{
    const std::string path = dir + "/EndpointLog.txt";
    StuckDisk disk(path);
    ASSERT_TRUE(disk.IsOpen());
    CFileLogger file;
    file.SetFile(Path("EndpointLog.txt").c_str(), int64_t(1) << 40, 1);
    ASSERT_TRUE(file.Start());
    log.AddLogAdaptor(&file, true);

    // Lines of 20 kB: the pipe takes a few, the queue some 400, the rest is dropped.
    const std::wstring filler(20000, L'x');
    const int total = 1000;
    for (int i = 0; i < total; ++i)
        log.LogError(LOG_CAT_CORE, L"line %04d %.19980s", i, filler.c_str());
    disk.Drain();
    ASSERT_TRUE(FlushWithin(file, std::chrono::seconds(20)));
    log.LogError(LOG_CAT_CORE, L"after the drain");
    ASSERT_TRUE(FlushWithin(file, std::chrono::seconds(20)));
    file.Stop();

    std::istringstream in(disk.TextUpTo("CORE | after the drain\n"));
    int next = 0;
    unsigned long long dropped = 0;
    std::vector<std::string> tail;  // what follows the numbered lines
    for (std::string line; std::getline(in, line);) {
        int number = -1;
        const size_t at = line.find("CORE | line ");
        if (at != std::string::npos && tail.empty()) {
            ASSERT_EQ(sscanf(line.c_str() + at, "CORE | line %d", &number), 1);
            EXPECT_EQ(number, next++);  // whole lines, in order, none lost unsaid
            continue;
        }
        tail.push_back(line);
    }
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_TRUE(TextPattern::Match(tail[0], R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} WRN \[\d+\] NO CATEGORY \| )"
                                             R"(CFileLogger: dropped \d+ lines: the log file did not keep up\.)"))
        << tail[0];
    ASSERT_EQ(sscanf(tail[0].c_str() + tail[0].find("dropped"), "dropped %llu", &dropped), 1);
    EXPECT_GT(dropped, 0u);
    EXPECT_EQ(next + static_cast<int>(dropped), total);
    EXPECT_NE(tail[1].find("CORE | after the drain"), std::string::npos) << tail[1];
}

TEST_F(FileLoggerTest, RestartAfterATimedOutStopLeavesTheStuckWriterBehind)
{
    const std::string path = dir + "/EndpointLog.txt";
    StuckDisk disk(path);
    ASSERT_TRUE(disk.IsOpen());
    CFileLogger file;
    file.SetFile(Path("EndpointLog.txt").c_str(), int64_t(1) << 40, 1);
    ASSERT_TRUE(file.Start());
    log.AddLogAdaptor(&file, true);
    const std::wstring filler(20000, L'x');
    for (int i = 0; i < 10; ++i)  // more than the pipe holds
        log.LogError(LOG_CAT_CORE, L"before %d %.19980s", i, filler.c_str());

    file.Stop();  // the writer is stuck: the stop times out
    EXPECT_FALSE(file.IsStarted());
    ASSERT_EQ(TestThreads::CountOsThreadsNamed("tFileLogger"), 1);

    // The disk comes back once the output has started again (or after a
    // bound, should the start wait for the stuck writer).
    std::atomic<bool> started{false};
    std::atomic<bool> drained{false};
    std::thread diskReturn([&] {
        for (int i = 0; i < 800 && !started; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        drained = true;
        disk.Drain();
    });
    const bool restarted = file.Start();
    const bool stillStuck = !drained;
    started = true;
    diskReturn.join();
    ASSERT_TRUE(restarted);
    EXPECT_TRUE(stillStuck);  // the new run did not wait for the old writer's file
    log.LogError(LOG_CAT_CORE, L"after the restart");
    ASSERT_TRUE(FlushWithin(file, std::chrono::seconds(20)));
    // Freed, the old writer ends instead of carrying on beside the new one.
    int writers = -1;
    for (int i = 0; i < 500 && (writers = TestThreads::CountOsThreadsNamed("tFileLogger")) != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(writers, 1);
    file.Stop();
    // The freed writer is detached: its thread may still be leaving.
    for (int i = 0; i < 500 && (writers = TestThreads::CountOsThreadsNamed("tFileLogger")) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(writers, 0);

    // Each line once: none lost, none written by both writers. (The old
    // writer's last write, larger than a pipe writes at once, may end after
    // the new writer's first lines: a regular file appends each write whole.)
    const std::string text = disk.TextUpTo("CORE | after the restart\n");
    const auto occurrences = [&text](const std::string& line) {
        size_t count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(occurrences("CORE | before " + std::to_string(i) + " "), 1u) << i;
    EXPECT_EQ(occurrences("CORE | after the restart\n"), 1u);
}
