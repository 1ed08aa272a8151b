// The file adaptor: reads served from memory while the last-write time
// stands, re-read when it changes, and the paths it refuses.
#include "ResourceTestSupport.h"

#include "testing/Bound.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "testing/TestText.h"
#include "endpoint/resource/FileResourceAdaptor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using Control::CFileResourceAdaptor;
using Control::CResource;
using ResourceTest::Bytes;
using ResourceTest::WriteFile;

namespace {

const time_t kFirstWrite = 1700000000;

class FileResourceAdaptorTest : public ::testing::Test {
protected:
    std::string File(const std::string& name) const { return m_dir.Path() + "/" + name; }
    CResource* Get(const std::string& path) { return m_adaptor.GetResource(TestText::Wide("file://" + path), false); }

    TempDir m_dir;
    CFileResourceAdaptor m_adaptor;
};

TEST_F(FileResourceAdaptorTest, ServedFromMemoryWhileTheWriteTimeStands)
{
    const std::string path = File("a.txt");
    WriteFile(path, std::string("first\0bytes", 11), kFirstWrite);
    CResource* first = Get(path);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(std::string("first\0bytes", 11), Bytes(first));
    EXPECT_TRUE(first->path == TestText::Wide(path));

    // Rewritten with the same last-write time: still the cached bytes.
    WriteFile(path, "other", kFirstWrite);
    EXPECT_EQ(first, Get(path));
    EXPECT_EQ(std::string("first\0bytes", 11), Bytes(first));

    // A changed time: read again, one record for the path.
    WriteFile(path, "second", kFirstWrite + 1);
    CResource* second = Get(path);
    EXPECT_EQ("second", Bytes(second));
    EXPECT_EQ(0, m_adaptor.FindCachedFile(TestText::Wide(path)));

    // Deleted: nothing, and its record is gone.
    std::filesystem::remove(path);
    EXPECT_EQ(nullptr, Get(path));
    EXPECT_EQ(-1, m_adaptor.FindCachedFile(TestText::Wide(path)));
}

TEST_F(FileResourceAdaptorTest, ClearCacheAndTerminateDropTheRecords)
{
    WriteFile(File("a"), "a", kFirstWrite);
    WriteFile(File("b"), "b", kFirstWrite);
    ASSERT_NE(nullptr, Get(File("a")));
    ASSERT_NE(nullptr, Get(File("b")));
    EXPECT_EQ(1, m_adaptor.FindCachedFile(TestText::Wide(File("b"))));
    m_adaptor.ClearCache();
    EXPECT_EQ(-1, m_adaptor.FindCachedFile(TestText::Wide(File("a"))));
    ASSERT_NE(nullptr, Get(File("a")));
    EXPECT_TRUE(m_adaptor.Terminate());
    EXPECT_EQ(-1, m_adaptor.FindCachedFile(TestText::Wide(File("a"))));
}

TEST_F(FileResourceAdaptorTest, RefusedPathsGiveNothingAndCacheNothing)
{
    WriteFile(File("empty"), "", kFirstWrite);
    std::filesystem::create_directory(File("folder"));
    ASSERT_EQ(0, mkfifo(File("pipe").c_str(), 0600));
    // Were the pipe opened, the open would wait for a writer: the bound
    // provides one, so that the case fails instead of hanging.
    CBound bound(std::chrono::seconds(10), [this] { close(open(File("pipe").c_str(), O_WRONLY | O_NONBLOCK)); });
    const struct {
        const char* what;
        std::string url;
    } cases[] = {
        {"missing file", "file://" + File("missing")},
        {"empty file", "file://" + File("empty")},
        {"folder", "file://" + File("folder")},
        {"named pipe", "file://" + File("pipe")},
        {"other scheme", "pres://" + File("empty")},
        {"scheme in capitals", "FILE://" + File("empty")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nullptr, m_adaptor.GetResource(TestText::Wide(c.url), false)) << c.what;
        EXPECT_EQ(-1, m_adaptor.FindCachedFile(TestText::Wide(c.url.substr(c.url.find("://") + 3)))) << c.what;
    }
}

TEST_F(FileResourceAdaptorTest, RelativeAndUpwardPathsAreReadAndLogged)
{
    std::filesystem::create_directory(File("sub"));
    WriteFile(File("data.txt"), "plain", kFirstWrite);
    const std::string cwd = std::filesystem::current_path();
    ASSERT_EQ(0, chdir(File("sub").c_str()));
    LogCapture log;
    EXPECT_EQ("plain", Bytes(Get("../data.txt")));
    EXPECT_EQ("plain", Bytes(Get(File("sub/../data.txt"))));
    EXPECT_EQ(nullptr, Get("data.txt"));
    ASSERT_EQ(0, chdir(cwd.c_str()));
    EXPECT_TRUE(log.Contains("relative path ../data.txt read as " + File("data.txt"))) << log.Text();
    EXPECT_TRUE(log.Contains("upward path " + File("sub/../data.txt") + " read as " + File("data.txt")));
    EXPECT_TRUE(log.Contains("relative path data.txt read as " + File("sub/data.txt")));
}

} // namespace
