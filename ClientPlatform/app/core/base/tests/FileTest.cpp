#include "core/base/Dir.h"
#include "core/base/File.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"

#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace Utils;

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_temp.Path().empty()); }

    // The temporary folder's path as wide text, with "\" separators after it.
    CStringW Wide(const char* relative = "") const
    {
        CStringW path = MultiByteToWideString(m_temp.Path().c_str());
        CStringW rest = MultiByteToWideString(relative);
        rest.Replace(L'/', L'\\');
        return rest.IsEmpty() ? path : path + L"\\" + rest;
    }
    std::string Native(const char* relative) const { return m_temp.Path() + "/" + relative; }

    TempDir m_temp;
};

} // namespace

TEST_F(FileTest, ModesWriteAndReadUtf8ThroughBackslashPaths)
{
    ASSERT_TRUE(CDir::CreateDirectoryTree(Wide("Données/日本")));
    CStringW path = Wide("Données/日本/ü €.txt");
    const std::string native = Native("Données/日本/ü €.txt");
    CFile file;

    EXPECT_FALSE(CFile::Exists(path));
    EXPECT_FALSE(CFile::Exists(Wide("Données")));
    EXPECT_EQ(file.Open(Wide("Données"), CFile::MODE_READ), -1);
    EXPECT_EQ(file.Open(path, CFile::MODE_READ), -1);
    EXPECT_EQ(file.Read(nullptr, 1), -1);

    ASSERT_EQ(file.Open(path, CFile::MODE_WRITE), 0);
    EXPECT_EQ(file.Write(CStringW(L"h\u00e9llo \u20ac")), 0);
    EXPECT_EQ(file.GetSize(), 10);
    file.Close();
    EXPECT_TRUE(CFile::Exists(path));
    EXPECT_EQ(TestFiles::ReadFileText(native), "h\xc3\xa9llo \xe2\x82\xac");

    ASSERT_EQ(file.Open(path, CFile::MODE_APPEND, true), 0);
    EXPECT_EQ(file.Write("\0\n", 2), 0);
    file.Close();
    EXPECT_EQ(TestFiles::ReadFileText(native), std::string("h\xc3\xa9llo \xe2\x82\xac\0\n", 12));

    // Read and update keeps the content; a write at an offset overwrites.
    ASSERT_EQ(file.Open(path, CFile::MODE_READ_UPDATE), 0);
    char bytes[4] = {};
    EXPECT_EQ(file.Read(bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "h\xc3\xa9");
    EXPECT_TRUE(file.Seek(0));
    EXPECT_EQ(file.Write("H", 1), 0);
    EXPECT_TRUE(file.SeekToEnd());
    EXPECT_EQ(file.GetPosition(), 12);
    EXPECT_EQ(file.Read(bytes, 4), 0);
    file.Close();
    EXPECT_EQ(TestFiles::ReadFileText(native).substr(0, 2), "H\xc3");

    ASSERT_EQ(file.Open(path, CFile::MODE_READ), 0);
    EXPECT_EQ(file.ToString(), L"H\u00e9llo \u20ac"); // text ends at the NUL byte
    EXPECT_EQ(file.Write("x", 1), -1); // read only
    file.Close();

    // Create for read and update truncates.
    ASSERT_EQ(file.Open(path, CFile::MODE_CREATE_UPDATE), 0);
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.Write(CStringW(L"new")), 0);
    EXPECT_EQ(file.ToString(), L"new");
    file.Close();

    // Closed file, unknown mode, no path.
    EXPECT_EQ(file.Write("x", 1), -1);
    EXPECT_EQ(file.GetPosition(), -1);
    EXPECT_FALSE(file.SeekToEnd());
    EXPECT_EQ(file.Open(path, 5), -1);
    EXPECT_EQ(CFile().GetSize(), -1);
    EXPECT_TRUE(CFile().ToString().IsEmpty());
}

TEST_F(FileTest, FileTimesAndSize)
{
    TestFiles::WriteFileText(Native("f"), "12345");
    CDateTime created, accessed, written;
    int64_t size = -1;
    EXPECT_TRUE(CFile::GetFileTimes(Wide("f"), created, accessed, written, size));
    EXPECT_EQ(size, 5);
    CDateTime now = CDateTime::CurrentTime();
    for (const CDateTime& t : {created, accessed, written})
        EXPECT_LE((now - t).GetTotalSeconds(), 60);

    EXPECT_FALSE(CFile::GetFileTimes(Wide("missing"), created, accessed, written, size));
    EXPECT_FALSE(created.IsSet() || accessed.IsSet() || written.IsSet());
    EXPECT_EQ(size, 0);
}

TEST_F(FileTest, RemoveNeverFollowsSymbolicLinks)
{
    // Outside the tree: a folder and a file that links inside the tree point to.
    ASSERT_TRUE(CDir::CreateDirectoryTree(Wide("outside/keep")));
    TestFiles::WriteFileText(Native("outside/keep/precious"), "data");
    TestFiles::WriteFileText(Native("outside/file"), "data");

    ASSERT_TRUE(CDir::CreateDirectoryTree(Wide("tree/a/b")));
    TestFiles::WriteFileText(Native("tree/a/b/f"), "x");
    TestFiles::WriteFileText(Native("tree/top"), "x");
    ASSERT_EQ(symlink(Native("outside/keep").c_str(), Native("tree/a/dirlink").c_str()), 0);
    ASSERT_EQ(symlink(Native("outside/file").c_str(), Native("tree/a/b/filelink").c_str()), 0);
    ASSERT_EQ(symlink("../../outside", Native("tree/a/relative").c_str()), 0);

    EXPECT_TRUE(CFile::Remove(Wide("tree")));
    EXPECT_FALSE(PathExists(Wide("tree")));
    EXPECT_EQ(TestFiles::ReadFileText(Native("outside/keep/precious")), "data");
    EXPECT_EQ(TestFiles::ReadFileText(Native("outside/file")), "data");

    // A link given itself is removed, not what it points to.
    ASSERT_EQ(symlink(Native("outside").c_str(), Native("link").c_str()), 0);
    EXPECT_TRUE(CFile::Remove(Wide("link")));
    EXPECT_TRUE(CDir::DeleteDirectoryTree(Wide("outside/keep")));
    EXPECT_TRUE(PathExists(Wide("outside/file")));

    EXPECT_FALSE(CFile::Remove(Wide("missing")));
}

TEST_F(FileTest, DirectoryListAndDelete)
{
    ASSERT_TRUE(CDir::CreateDirectoryTree(Wide("d/sub1")));
    ASSERT_TRUE(CDir::CreateDirectoryTree(Wide("d/.hidden")));
    ASSERT_TRUE(CDir::CreateDirectoryTree(Wide("d/sub1"))); // existing: fine
    TestFiles::WriteFileText(Native("d/a.txt"), "");
    TestFiles::WriteFileText(Native("d/noext"), "");
    ASSERT_EQ(symlink(Native("d/sub1").c_str(), Native("d/dirlink").c_str()), 0);

    auto list = [&](int kind) {
        CArray<CStringW> names;
        EXPECT_TRUE(CDir::GetContentList(Wide("d"), names, kind));
        std::set<std::string> result;
        for (unsigned i = 0; i < names.GetSize(); ++i)
            result.insert(WideToUtf8(*names.GetAt(static_cast<int>(i))).GetString());
        return result;
    };
    EXPECT_EQ(list(CDir::CONTENT_FILES), (std::set<std::string>{"a.txt", "noext"}));
    EXPECT_EQ(list(CDir::CONTENT_FOLDERS), (std::set<std::string>{"sub1", ".hidden", "dirlink"}));
    EXPECT_EQ(list(CDir::CONTENT_ALL).size(), 5u);
    CArray<CStringW> none;
    EXPECT_FALSE(CDir::GetContentList(Wide("missing"), none, CDir::CONTENT_ALL));

    // A file in the way of a folder to create.
    EXPECT_FALSE(CDir::CreateDirectoryTree(Wide("d/a.txt/x")));
    EXPECT_FALSE(CDir::CreateDirectoryTree(CStringW()));

    EXPECT_FALSE(CDir::DeleteDirectoryTree(CStringW()));
    EXPECT_FALSE(CDir::DeleteDirectoryTree(Wide("d/a.txt")));
    EXPECT_FALSE(CDir::DeleteDirectoryTree(Wide("d/dirlink")));
    EXPECT_TRUE(CFile::DirectoryExists(Wide("d")));
    EXPECT_TRUE(CDir::DeleteDirectoryTree(Wide("d")));
    EXPECT_FALSE(PathExists(Wide("d")));
    EXPECT_TRUE(PathExists(Wide()));
}

namespace {

// Sets the process's umask for the scope.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(umask(mask)) {}
    ~ScopedUmask() { umask(m_old); }

private:
    mode_t m_old;
};

unsigned Permissions(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

} // namespace

TEST_F(FileTest, CreatedFilesAndFoldersAreOpenToTheUserAlone)
{
    ScopedUmask open(0);  // the defaults would make everything world-readable
    ASSERT_TRUE(CDir::CreateDirectoryTree(Wide("data/certs")));
    EXPECT_EQ(Permissions(Native("data")), 0700u);
    EXPECT_EQ(Permissions(Native("data/certs")), 0700u);
    ASSERT_TRUE(CFile::CreateDirectory(Wide("cache")));
    EXPECT_EQ(Permissions(Native("cache")), 0700u);

    const struct {
        const char* name;
        int mode;
    } cases[] = {
        {"data/certs/write.pem", CFile::MODE_WRITE},
        {"data/append.log", CFile::MODE_APPEND},
        {"data/update.xml", CFile::MODE_CREATE_UPDATE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFile file;
        ASSERT_EQ(file.Open(Wide(c.name), c.mode), 0);
        EXPECT_EQ(file.Write(CStringW(L"secret")), 0);
        file.Close();
        EXPECT_EQ(Permissions(Native(c.name)), 0600u);
    }
    // The modes still behave as before: "w" truncates, "a" appends, "r+" keeps.
    CFile file;
    ASSERT_EQ(file.Open(Wide("data/append.log"), CFile::MODE_APPEND), 0);
    EXPECT_EQ(file.Write(CStringW(L"+")), 0);
    file.Close();
    EXPECT_EQ(TestFiles::ReadFileText(Native("data/append.log")), "secret+");
    ASSERT_EQ(file.Open(Wide("data/append.log"), CFile::MODE_READ_UPDATE), 0);
    EXPECT_EQ(file.Write(CStringW(L"S")), 0);
    file.Close();
    EXPECT_EQ(TestFiles::ReadFileText(Native("data/append.log")), "Secret+");
    ASSERT_EQ(file.Open(Wide("data/append.log"), CFile::MODE_WRITE), 0);
    file.Close();
    EXPECT_EQ(TestFiles::ReadFileText(Native("data/append.log")), "");
    EXPECT_EQ(file.Open(Wide("data/none.txt"), CFile::MODE_READ_UPDATE), -1);
    EXPECT_FALSE(PathExists(Wide("data/none.txt")));
}

TEST(Paths, SafePathComponents)
{
    for (const wchar_t* good : {L"alice", L"a.b", L"file name.txt", L"\u00fcser", L".profile"})
        EXPECT_TRUE(IsSafePathComponent(good)) << WideToUtf8(good).GetString();
    for (const wchar_t* bad : {L"", L".", L"..", L"../x", L"a/b", L"a\\b", L"/abs", L"a..b"})
        EXPECT_FALSE(IsSafePathComponent(bad)) << WideToUtf8(bad).GetString();
    EXPECT_FALSE(IsSafePathComponent(CStringW(L"a\0b", 3)));
}

TEST(Paths, RootsFollowXdgAndAgentHome)
{
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv agent("QELTO_AGENT_HOME", nullptr);
    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        ScopedEnv data("XDG_DATA_HOME", "");
        EXPECT_EQ(GetConfigRoot(), L"/home/u/.config/qelto-agent");
        EXPECT_EQ(GetDataRoot(), L"/home/u/.local/share/qelto-agent");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(GetConfigRoot(), L"/cfg/qelto-agent");
        EXPECT_EQ(GetDataRoot(), L"/home/u/.local/share/qelto-agent");
        ScopedEnv agentSet("QELTO_AGENT_HOME", "/run/agent \xc3\xa9");
        EXPECT_EQ(GetConfigRoot(), L"/run/agent \u00e9");
        EXPECT_EQ(GetDataRoot(), L"/run/agent \u00e9");
    }
}
