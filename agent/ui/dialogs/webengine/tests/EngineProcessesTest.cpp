// The web engine's own processes end with a test program that died, also
// while a peer the program started lives on: none of them keeps the
// program's output open, which CTest reads to its end.
#include "testing/PeerProcess.h"
#include "testing/ScopedEnv.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace EngineProcessesTests {
namespace {

constexpr int kBoundMs = 60000;

// The program run by the test below: a page shown, so that the engine runs
// its processes, and a peer started through the test kit once they run,
// then "engine ready" and a wait for the end.
TEST(EngineProcessesChild, DISABLED_ShowsAPageUntilKilled)
{
    QWebEngineView view;
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.setHtml(QStringLiteral("<p>shown</p>"));
    view.resize(200, 100);
    view.show();
    ASSERT_TRUE(loaded.wait(kBoundMs));
    TestPeers::CPeerProcess peer;
    std::string error;
    ASSERT_TRUE(peer.Spawn({"sleep", "60"}, error)) << error;
    std::printf("engine ready\n");
    std::fflush(stdout);
    QTest::qWait(kBoundMs);
}

// This program's children.
std::vector<pid_t> Children()
{
    std::vector<pid_t> children;
    DIR* processes = opendir("/proc");
    while (dirent* entry = processes ? readdir(processes) : nullptr) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        const std::string path = "/proc/" + std::string(entry->d_name) + "/stat";
        FILE* stat = pid > 0 ? std::fopen(path.c_str(), "r") : nullptr;
        if (!stat)
            continue;
        char line[512] = {};
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const char* end = read ? std::strrchr(line, ')') : nullptr;
        char state = 0;
        int parent = 0;
        if (end && std::sscanf(end + 1, " %c %d", &state, &parent) == 2 && parent == getpid())
            children.push_back(pid);
    }
    if (processes)
        closedir(processes);
    return children;
}

// Ends the children that are not `kept` (the orphans of a killed program
// come to this one while it is their subreaper, and theirs once they end);
// how many there were.
size_t EndChildrenBut(const std::vector<pid_t>& kept)
{
    size_t ended = 0;
    for (int round = 0; round < 5; ++round) {
        std::vector<pid_t> others;
        for (pid_t pid : Children())
            if (std::find(kept.begin(), kept.end(), pid) == kept.end())
                others.push_back(pid);
        if (others.empty())
            break;
        for (pid_t pid : others)
            kill(pid, SIGKILL);
        for (pid_t pid : others)
            waitpid(pid, nullptr, 0);
        ended += others.size();
    }
    return ended;
}

// Reads the pipe until `part` came (true) or it ended or the bound passed.
bool ReadUntil(int fd, std::string& text, const std::string& part)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    while (text.find(part) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) != 1)
            return false;
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        text.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

// True once the pipe's writers are all gone (end of file) within the bound.
bool EndsWithin(int fd, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) != 1)
            return false;
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0)
            return false;
    }
}

TEST(EngineProcesses, TheEnginesProcessesEndWithAProgramThatDied)
{
    // Orphans of the killed program come to this one, which ends them; its
    // own engine's processes stay.
    const std::vector<pid_t> own = Children();
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const ScopedEnv alone[] = {
        {"GTEST_TOTAL_SHARDS", nullptr}, {"GTEST_SHARD_INDEX", nullptr}, {"GTEST_OUTPUT", nullptr}};
    int output[2];
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const char* argv[] = {program.c_str(), "--gtest_filter=EngineProcessesChild.DISABLED_ShowsAPageUntilKilled",
                          "--gtest_also_run_disabled_tests", nullptr};
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    ASSERT_EQ(spawned, 0);

    std::string text;
    const bool ready = ReadUntil(output[0], text, "engine ready");
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const bool ended = ready && EndsWithin(output[0], 20000);
    const size_t left = EndChildrenBut(own);
    close(output[0]);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_TRUE(ready) << text;
    EXPECT_TRUE(ended) << left << " of its processes outlived it and held its output";
}

} // namespace
} // namespace EngineProcessesTests
