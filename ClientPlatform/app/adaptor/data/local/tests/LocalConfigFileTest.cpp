#include "LocalDataTesting.h"

#include "adaptor/data/local/LocalFiles.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

using namespace LocalDataTesting;

namespace {

std::wstring Names(const CConfigData& data)
{
    std::wstring names;
    for (unsigned i = 0; i < data.parameters.GetCount(); ++i) {
        const CStringParameter& p = *data.parameters.GetAt(static_cast<int>(i));
        names += std::wstring(p.name.GetString()) + L"=" + p.value.GetString() + L";";
    }
    return names;
}

ino_t Inode(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

TEST(LocalConfigText, WrittenLayoutReadsBack)
{
    const CConfigData data = ConfigOf({{L"A", L"1"}, {L"B", L""}});
    const Utils::CStringW text = LocalData::BuildConfigText(data);
    EXPECT_EQ(std::wstring(L"<ConfigData xmlns=\"http://www.qelto.com/endpointAPI\">\r\n<version>1</version>\r\n"
                           L"<parameter>\r\n<name>A</name>\r\n<value>1</value>\r\n</parameter>\r\n"
                           L"<parameter>\r\n<name>B</name>\r\n<value></value>\r\n</parameter>\r\n</ConfigData>"),
              std::wstring(text.GetString()));
    CConfigData back;
    ASSERT_TRUE(LocalData::ReadConfigText(text, back));
    EXPECT_EQ(data, back);
}

// Markup characters in names and values are escaped, so a value holding
// "</value>" cannot end its element early and lose the values after it.
TEST(LocalConfigText, MarkupInValuesRoundTrips)
{
    const CConfigData data = ConfigOf({{L"A&B", L"x</value><value>y"}, {L"C", L"1 < 2 & \"q\""}, {L"D", L"4"}});
    const Utils::CStringW text = LocalData::BuildConfigText(data);
    EXPECT_NE(std::wstring(text.GetString()).find(L"<value>x&lt;/value&gt;&lt;value&gt;y</value>"), std::wstring::npos);
    CConfigData back;
    ASSERT_TRUE(LocalData::ReadConfigText(text, back));
    EXPECT_EQ(data, back);
}

TEST(LocalConfigText, ScanCases)
{
    const struct {
        const wchar_t* text;
        bool good;
        const wchar_t* parameters;
    } cases[] = {
        // A self-closing value is empty and the scan goes on.
        {L"<ConfigData><version>1</version><parameter><name>A</name><value/></parameter>"
         L"<parameter><name>B</name><value>2</value></parameter></ConfigData>",
         true, L"A=;B=2;"},
        // Both self-closing: read once, not repeatedly.
        {L"<ConfigData><version>1</version><parameter><name/><value/></parameter></ConfigData>", true, L"=;"},
        // Cut short: every complete parameter before the cut.
        {L"<ConfigData><version>1</version><parameter><name>A</name><value>1</value></parameter>"
         L"<parameter><name>B</name><val",
         true, L"A=1;"},
        // No version, or an empty one: unreadable, parameters dropped.
        {L"<ConfigData><parameter><name>A</name><value>1</value></parameter></ConfigData>", false, L""},
        {L"<ConfigData><version></version><parameter><name>A</name><value>1</value></parameter></ConfigData>",
         false, L""},
        {L"", false, L""},
    };
    for (const auto& c : cases) {
        CConfigData data;
        EXPECT_EQ(c.good, LocalData::ReadConfigText(c.text, data)) << c.text;
        EXPECT_EQ(std::wstring(c.parameters), Names(data)) << c.text;
    }
}

TEST(LocalConfigFile, UnchangedDataIsNotWrittenAgain)
{
    DataRoot root;
    const Utils::CStringW path = root.Folder() + L"config.xml";
    const CConfigData data = ConfigOf({{L"A", L"1"}});
    ASSERT_TRUE(LocalData::WriteConfigData(data, path, Utils::LOG_CAT_LOCALDATA));
    const ino_t first = Inode(root.File("config.xml"));
    ASSERT_TRUE(LocalData::WriteConfigData(data, path, Utils::LOG_CAT_LOCALDATA));
    EXPECT_EQ(first, Inode(root.File("config.xml"))) << "the file was replaced although nothing changed";
    EXPECT_EQ(0600u, [&] {
        struct stat info {};
        stat(root.File("config.xml").c_str(), &info);
        return info.st_mode & 0777u;
    }());
}

// A write that cannot complete (the file-size limit stops it, as a full
// disk would) leaves the old file whole and no temporary file behind. Runs
// in a child process so that the limit stays there.
TEST(LocalConfigFile, FailedWriteKeepsTheOldFile)
{
    DataRoot root;
    const Utils::CStringW path = root.Folder() + L"config.xml";
    const CConfigData old = ConfigOf({{L"A", L"old"}});
    ASSERT_TRUE(LocalData::WriteConfigData(old, path, Utils::LOG_CAT_LOCALDATA));
    const std::string before = TestFiles::ReadFileText(root.File("config.xml"));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        const CConfigData big = ConfigOf({{L"A", L"a value far longer than the sixty-four bytes the limit allows"}});
        _exit(LocalData::WriteConfigData(big, path, Utils::LOG_CAT_LOCALDATA) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the write reported success";
    EXPECT_EQ(before, TestFiles::ReadFileText(root.File("config.xml")));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root.File("")))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(1, files) << "a temporary file was left behind";
}

// Sets or clears the file's immutable flag; false where the file system or
// the user's rights do not allow it.
bool SetImmutable(const std::string& path, bool on)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

// The new content is complete, but the rename over the old file fails (it
// is immutable): the old file stays as it was and the write reports failure.
TEST(LocalConfigFile, FailedRenameKeepsTheOldFile)
{
    DataRoot root;
    const Utils::CStringW path = root.Folder() + L"config.xml";
    ASSERT_TRUE(LocalData::WriteConfigData(ConfigOf({{L"A", L"old"}}), path, Utils::LOG_CAT_LOCALDATA));
    const std::string before = TestFiles::ReadFileText(root.File("config.xml"));
    if (!SetImmutable(root.File("config.xml"), true))
        GTEST_SKIP() << "the immutable flag is not available here";
    const bool written = LocalData::WriteConfigData(ConfigOf({{L"A", L"new"}}), path, Utils::LOG_CAT_LOCALDATA);
    SetImmutable(root.File("config.xml"), false);
    EXPECT_FALSE(written);
    EXPECT_EQ(before, TestFiles::ReadFileText(root.File("config.xml")));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root.File("")))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(1, files) << "a temporary file was left behind";
}

TEST(LocalConfigFile, ReadFileChecksTheBackup)
{
    const std::string good =
        "<ConfigData><version>1</version><parameter><name>A</name><value>7</value></parameter></ConfigData>";
    const std::string damaged = "<ConfigData><parameter><name>A</name>";
    const struct {
        const char* config;  // null: no file
        const char* backup;
        bool kept;           // ReadFile's result
        const char* configAfter;
        int setAside;        // damaged files renamed and kept
    } cases[] = {
        {good.c_str(), nullptr, true, good.c_str(), 0},
        {damaged.c_str(), good.c_str(), true, good.c_str(), 1},
        {nullptr, good.c_str(), true, good.c_str(), 0},
        {damaged.c_str(), damaged.c_str(), false, nullptr, 2},
        {nullptr, nullptr, false, nullptr, 0},
        {"", nullptr, false, nullptr, 0},  // empty: removed, nothing to keep
    };
    for (const auto& c : cases) {
        DataRoot root;
        if (c.config)
            TestFiles::WriteFileText(root.File("config.xml"), c.config);
        if (c.backup)
            TestFiles::WriteFileText(root.File("config_bak.xml"), c.backup);
        CLocalDataAdaptor adaptor(root.Folder());
        EXPECT_EQ(c.kept, adaptor.ReadFile()) << c.config;
        if (c.configAfter) {
            CConfigData after;
            ASSERT_TRUE(LocalData::ReadConfigFile(after, root.Folder() + L"config.xml"));
            EXPECT_EQ(L"A=7;", Names(after));
            // The backup now holds the same data.
            CConfigData backup;
            ASSERT_TRUE(LocalData::ReadConfigFile(backup, root.Folder() + L"config_bak.xml"));
            EXPECT_EQ(after, backup);
        } else {
            EXPECT_FALSE(std::filesystem::exists(root.File("config.xml")));
        }
        int setAside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root.File("")))
            setAside += entry.path().filename().string().find(".damaged-") != std::string::npos ? 1 : 0;
        EXPECT_EQ(c.setAside, setAside) << c.config;
    }
}

} // namespace
