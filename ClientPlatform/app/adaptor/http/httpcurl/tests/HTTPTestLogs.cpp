/*
 * Collects the logs of a test run in one temporary folder and fails the run when a secret turns up
 * in them. A global gtest environment, registered during static initialisation, attaches a file
 * writer to the client's logger before the first test and detaches it after the last. The
 * functions of HTTPTestLogs reach that environment through g_environment, so tests can add secrets
 * and further logs while the run goes on.
 */
#include "HTTPTestLogs.h"

#include "core/base/LogAdaptor.h"
#include "core/base/Logger.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Writes every line of the client's logger, at every level, to a file.
class CFileLog : public Utils::ILogAdaptor {
public:
    explicit CFileLog(const std::string& path) : m_out(path) {}
    bool Start() override { return true; }
    void Stop() override {}
    bool IsStarted() const override { return true; }
    void Write(const Utils::CLogEntry& entry) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_out.write(entry.line.data(), static_cast<std::streamsize>(entry.line.size()));
        m_out << '\n';
        // Flushed after each line, because TearDown reads the files while their streams are still
        // open.
        m_out.flush();
    }

private:
    std::mutex m_mutex;
    std::ofstream m_out;
};

// The run's log folder; at the end, every file in it is searched for every
// secret the tests used.
class CLogEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_log = std::make_unique<CFileLog>(m_dir.Path() + "/client.log");
        Utils::CLogger* log = Utils::CLogger::GetInstance();
        log->SetLocalLogLevel(Utils::LOG_DEBUG);
        log->SetLocalLoggingEnabled(true);
        log->SetLogCategories(L"ALL");
        log->AddLogAdaptor(m_log.get(), true);
    }
    void TearDown() override
    {
        Utils::CLogger::GetInstance()->RemoveLogAdaptor(m_log.get());
        int files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path())) {
            if (!entry.is_regular_file())
                continue;
            ++files;
            const std::string text = TestFiles::ReadFileText(entry.path().string());
            for (const std::string& secret : secrets) {
                EXPECT_EQ(text.find(secret), std::string::npos)
                    << "a secret of the tests (" << secret.size() << " characters) is in the log " << entry.path();
            }
        }
        // An empty folder would pass the search without anything having been checked.
        EXPECT_GT(files, 0);
    }

    TempDir m_dir;
    std::unique_ptr<CFileLog> m_log;
    // Held by pointer, so the references FileLog handed out stay valid when the vector grows.
    std::vector<std::unique_ptr<CFileLog>> fileLogs;
    std::vector<std::string> secrets;
};

CLogEnvironment* g_environment =
    static_cast<CLogEnvironment*>(::testing::AddGlobalTestEnvironment(new CLogEnvironment));

} // namespace

namespace HTTPTestLogs {

const std::string& Folder()
{
    return g_environment->m_dir.Path();
}

void AddSecret(const std::string& secret)
{
    // The text must not be empty: an empty text is found at position 0 of every file, which fails
    // the run.
    g_environment->secrets.push_back(secret);
}

Utils::ILogAdaptor& FileLog(const std::string& name)
{
    g_environment->fileLogs.push_back(std::make_unique<CFileLog>(Folder() + "/" + name));
    return *g_environment->fileLogs.back();
}

} // namespace HTTPTestLogs
