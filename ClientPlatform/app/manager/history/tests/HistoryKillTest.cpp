// history.xml survives a writer killed at any moment: a child program saves
// it over and over as the manager does and is killed (SIGKILL) at a random
// moment, a hundred times; each time the file reads back whole, as the
// version the child last finished or the one it was writing.
#include "manager/history/HistoryFile.h"

#include "core/base/TextConversion.h"
#include "testing/TempDir.h"
#include "testing/TreePaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kRounds = 100;
constexpr auto kRoundLimit = std::chrono::seconds(30);

// The writer, its standard output read through a pipe.
class CWriterChild {
public:
    bool Start(const std::string& path)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string program = TestTree::BuildPath(QELTO_HISTORY_WRITE_CHILD);
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
        const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_out = fds[0];
        return spawned == 0;
    }
    ~CWriterChild()
    {
        Kill();
        if (m_out >= 0)
            close(m_out);
    }
    // Reads what the child wrote until it reported `count` saves or the
    // limit passed; the last version it reported (0: none).
    int AwaitSaves(int count)
    {
        const auto deadline = std::chrono::steady_clock::now() + kRoundLimit;
        while (m_saves < count && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{m_out, POLLIN, 0};
            if (poll(&ready, 1, 100) > 0 && !ReadSome())
                break;
        }
        return m_last;
    }
    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        // Whatever it reported before it died.
        while (ReadSome()) {
        }
    }
    int LastVersion() const { return m_last; }

private:
    bool ReadSome()
    {
        char buffer[4096];
        const ssize_t got = read(m_out, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n') {
                m_line += buffer[i];
                continue;
            }
            m_last = std::stoi(m_line);
            m_line.clear();
            ++m_saves;
        }
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_saves = 0;
    int m_last = 0;
    std::string m_line;
};

// Whether the history is version v of the child, whole.
::testing::AssertionResult IsVersion(const CCallHistoryInformation& history, int version)
{
    if (static_cast<int>(history.callHistoryData.GetCount()) != version % 40 + 1)
        return ::testing::AssertionFailure() << history.callHistoryData.GetCount() << " records in version " << version;
    const std::wstring name = L"version " + std::to_wstring(version) + L" ";
    for (unsigned i = 0; i < history.callHistoryData.GetCount(); ++i) {
        const CCallHistoryData& record = *history.callHistoryData.GetAt(static_cast<int>(i));
        if (record.remoteUsers.GetCount() != 1 ||
            std::wstring(record.remoteUsers.GetAt(0)->name.GetString()).rfind(name, 0) != 0 ||
            record.remoteUsers.GetAt(0)->name.GetLength() != static_cast<int>(name.size()) + 400)
            return ::testing::AssertionFailure() << "record " << i << " is not of version " << version;
    }
    return ::testing::AssertionSuccess();
}

TEST(HistoryKill, TheFileIsTheOldOrTheNewVersionWheneverTheWriterDies)
{
    TempDir home;
    const std::string file = home.Path() + "/history.xml";
    const Utils::CStringW path = Utils::NarrowToWide(file.c_str());
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < kRounds; ++round) {
        CWriterChild child;
        ASSERT_TRUE(child.Start(file)) << "round " << round;
        ASSERT_GT(child.AwaitSaves(1 + static_cast<int>(random() % 3)), 0) << "the writer never saved";
        // The moment of the kill: somewhere in the next saves.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        child.Kill();

        CCallHistoryInformation history;
        ASSERT_EQ(History::eHistoryLoad::Loaded, History::LoadHistoryFile(path, history)) << "round " << round;
        const int version = history.nextSessionId;
        EXPECT_TRUE(version == child.LastVersion() || version == child.LastVersion() + 1)
            << "round " << round << ": version " << version << " after the child reported " << child.LastVersion();
        ASSERT_TRUE(IsVersion(history, version)) << "round " << round;
    }
    // The new files of killed saves are cleared away by later saves.
    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.Path()))
        leftovers += entry.path().filename().string().rfind("history.xml.tmp-", 0) == 0 ? 1 : 0;
    EXPECT_LE(leftovers, 1);
}

} // namespace
