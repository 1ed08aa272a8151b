#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <glob.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The child runs in this zone (three hours east of UTC, no daylight saving),
// so a report named in UTC would show.
constexpr const char* kZone = "TZ=XST-3";
constexpr time_t kZoneOffset = 3 * 3600;

struct CChildRun {
    pid_t pid = -1;
    int status = 0;
    std::string stderrText;
};

// Runs the program (a path) with the test's environment plus TZ and `extra`, and
// waits for it, at most 30 s; a child still running then is killed and the
// run fails.
CChildRun RunChild(const std::vector<std::string>& args, const std::string& errorFile,
                   const std::vector<std::string>& extra = {})
{
    std::vector<std::string> environment = extra;
    // The sanitizer gives no thread an alternate signal stack of its own:
    // the stacks under test are the program's.
    std::string asanOptions = "ASAN_OPTIONS=verify_asan_link_order=0:use_sigaltstack=0";
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("TZ=", 0) == 0)
            continue;
        if (text.rfind("ASAN_OPTIONS=", 0) == 0)
            asanOptions += ":" + text.substr(13);
        else
            environment.push_back(text);
    }
    // The time faker is preloaded ahead of the sanitizer's runtime.
    environment.push_back(asanOptions);
    environment.push_back(kZone);
    std::vector<char*> envp, argv;
    for (std::string& text : environment)
        envp.push_back(&text[0]);
    envp.push_back(nullptr);
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    CChildRun run;
    const int rc = posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << args[0] << ": " << strerror(rc);
        run.pid = -1;
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(run.pid, &run.status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(run.pid, SIGKILL);
            waitpid(run.pid, &run.status, 0);
            ADD_FAILURE() << "the child did not end within 30 s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.stderrText = TestFiles::ReadFileText(errorFile);
    return run;
}

std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

std::string ReportName(time_t t)
{
    t += kZoneOffset;
    tm fields {};
    gmtime_r(&t, &fields);
    char name[64];
    strftime(name, sizeof name, "crash-%Y-%m-%d-%H-%M-%S.mdmp", &fields);
    return name;
}

// What every report holds, after the ids and the signal.
void ExpectBacktraceAndMaps(const std::string& report)
{
    const size_t backtrace = report.find("\nBacktrace:\n");
    const size_t maps = report.find("\nMemory maps:\n");
    ASSERT_NE(std::string::npos, backtrace);
    ASSERT_NE(std::string::npos, maps);
    ASSERT_LT(backtrace, maps);
    const std::string frames = report.substr(backtrace, maps - backtrace);
    EXPECT_NE(std::string::npos, frames.find("endpoint_crash_child(")) << frames;
    const std::string mapLines = report.substr(maps);
    EXPECT_TRUE(TextPattern::Search(mapLines, "[0-9a-f]+-[0-9a-f]+ r-xp .*endpoint_crash_child"));
    EXPECT_NE(std::string::npos, mapLines.find("[stack]"));
}

TEST(CrashHandler, FatalSignalsLeaveAPrivateReportAndEndTheProcessBySignal)
{
    struct Case {
        const char* how;
        int signal;
        const char* header;
        bool ownThread;
    };
    const Case cases[] = {
        {"null", SIGSEGV, "Fatal signal 11 (SIGSEGV), code 1\nFault address: 0x0\n", false},
        {"thread", SIGSEGV, "Fatal signal 11 (SIGSEGV), code 1\nFault address: 0x0\n", true},
        {"overflow", SIGSEGV, "Fatal signal 11 (SIGSEGV), code ", false},
        {"worker-overflow", SIGSEGV, "Fatal signal 11 (SIGSEGV), code ", true},
        {"abort", SIGABRT, "Fatal signal 6 (SIGABRT), code -6\nProcess: ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TempDir folder, unused, out;
        const time_t before = time(nullptr);
        // A second installation with another folder changes nothing.
        CChildRun run = RunChild({TestTree::BuildPath(QELTO_CRASH_CHILD), c.how, folder.Path(), unused.Path()},
                                 out.Path() + "/stderr");
        const time_t after = time(nullptr);
        ASSERT_TRUE(WIFSIGNALED(run.status)) << "status " << run.status << "\n" << run.stderrText;
        EXPECT_EQ(c.signal, WTERMSIG(run.status));
        EXPECT_TRUE(FileNames(unused.Path()).empty());

        const std::vector<std::string> names = FileNames(folder.Path());
        ASSERT_EQ(1u, names.size());
        const std::string& name = names[0];
        EXPECT_TRUE(TextPattern::Match(name, R"(crash-\d{4}(-\d\d){5}\.mdmp)")) << name;
        // Local time of the zone: the name sorts between the names of the
        // times before and after.
        EXPECT_LE(ReportName(before), name);
        EXPECT_GE(ReportName(after), name);

        const std::string path = folder.Path() + "/" + name;
        struct stat info {};
        ASSERT_EQ(0, stat(path.c_str(), &info));
        EXPECT_EQ(0600u, info.st_mode & 07777);
        const std::string report = TestFiles::ReadFileText(path);
        EXPECT_EQ(0u, report.find(c.header)) << report.substr(0, 200);
        const std::string process = "\nProcess: " + std::to_string(run.pid) + "\n";
        EXPECT_NE(std::string::npos, report.find(process));
        // The crashing thread: the main thread's id is the process id.
        const bool mainThread = report.find("\nThread: " + std::to_string(run.pid) + "\n") != std::string::npos;
        EXPECT_NE(c.ownThread, mainThread);
        ExpectBacktraceAndMaps(report);
        EXPECT_NE(std::string::npos, run.stderrText.find("crash report written to " + path + "\n"))
            << run.stderrText;
    }
}

// Without a usable folder there is no report, and the process still ends by
// the signal; a folder that cannot be used at all is refused at installation.
TEST(CrashHandler, NoReportWithoutAFolder)
{
    TempDir out;
    const std::string missing = out.Path() + "/no-such-folder";
    CChildRun run = RunChild({TestTree::BuildPath(QELTO_CRASH_CHILD), "null", missing}, out.Path() + "/stderr");
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "status " << run.status << "\n" << run.stderrText;
    EXPECT_EQ(SIGSEGV, WTERMSIG(run.status));
    EXPECT_TRUE(TextPattern::Search(run.stderrText, "Fatal signal 11 \\(SIGSEGV\\): cannot create the crash report " +
                                                        missing + "/crash-[-0-9]+\\.mdmp \\(errno 2\\)\n"))
        << run.stderrText;

    run = RunChild({TestTree::BuildPath(QELTO_CRASH_CHILD), "null", ""}, out.Path() + "/stderr");
    ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
    EXPECT_EQ(3, WEXITSTATUS(run.status));
}

// Named by the local time of the crash; a report of the same name is
// replaced, and the new one is private whatever mode the old one had.
TEST(CrashHandler, ReportIsNamedByTheLocalTimeOfTheCrash)
{
    TempDir folder, out;
    const std::string path = folder.Path() + "/crash-2024-03-03-14-05-09.mdmp";
    {
        std::ofstream old(path);
        old << "an older report of the same second\n";
    }
    chmod(path.c_str(), 0644);
    // The clock stands still at the given local time.
    glob_t found {};
    glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &found);
    const std::string faker = found.gl_pathc > 0 ? found.gl_pathv[0] : "";
    globfree(&found);
    ASSERT_FALSE(faker.empty()) << "libfaketime not found (is the package faketime installed?)";
    CChildRun run = RunChild({TestTree::BuildPath(QELTO_CRASH_CHILD), "null", folder.Path()}, out.Path() + "/stderr",
                             {"LD_PRELOAD=" + faker, "FAKETIME=2024-03-03 14:05:09"});
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "status " << run.status << "\n" << run.stderrText;
    EXPECT_EQ(SIGSEGV, WTERMSIG(run.status));
    EXPECT_EQ(std::vector<std::string>{"crash-2024-03-03-14-05-09.mdmp"}, FileNames(folder.Path()));
    struct stat info {};
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 07777);
    const std::string report = TestFiles::ReadFileText(path);
    EXPECT_EQ(0u, report.find("Fatal signal 11 (SIGSEGV)"));
    EXPECT_NE(std::string::npos, report.find("\nTime: 2024-03-03 14:05:09 (local)\n"));
    EXPECT_EQ(std::string::npos, report.find("older report"));
}

} // namespace
