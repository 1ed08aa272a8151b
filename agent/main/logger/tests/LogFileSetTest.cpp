// The file set's rotation: the next index, shifting, trimming to the total
// limit, the start-up log, and the files' modes.
#include "agent/main/logger/LogFileSet.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <initializer_list>
#include <thread>

using namespace trc;
namespace fs = std::filesystem;

namespace {

void MakeFile(const std::string& path, size_t bytes, char fill = 'x')
{
    TestFiles::WriteFileText(path, std::string(bytes, fill));
}

} // namespace

TEST(LogFileSetTest, NextFileIsTheFirstMissingIndex)
{
    const struct {
        int count;
        std::initializer_list<int> present;
        int next;
    } cases[] = {
        {50, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
        {4, {0, 1, 3}, 2},
        {4, {}, 0},
        {4, {0, 1, 2, 3}, 3}, // the last one is not full yet: appended to
    };
    for (const auto& c : cases) {
        TempDir dir;
        CLogFileSet files(dir.Path(), "Log", false);
        files.SetRotation(c.count, 1000);
        for (int index : c.present)
            MakeFile(files.FileName(index), 10);
        EXPECT_EQ(files.NextFileName(), files.FileName(c.next)) << c.count << " files, next " << c.next;
    }
}

TEST(LogFileSetTest, FullLastFileShiftsTheOthersDown)
{
    TempDir dir;
    CLogFileSet files(dir.Path(), "Log", false);
    files.SetRotation(50, 100);
    for (int i = 0; i < 50; ++i)
        MakeFile(files.FileName(i), i == 49 ? 100 : 10, static_cast<char>('A' + i % 26));
    files.RecountTotalSize();
    EXPECT_EQ(files.NextFileName(), files.FileName(49));
    EXPECT_FALSE(fs::exists(files.FileName(49)));
    EXPECT_EQ(TestFiles::ReadFileText(files.FileName(0)), std::string(10, 'B'));   // was file 1
    EXPECT_EQ(TestFiles::ReadFileText(files.FileName(48)), std::string(100, 'X')); // was file 49
}

TEST(LogFileSetTest, TrimmingEndsWhenTheFilesWentBehindItsBack)
{
    TempDir dir;
    CLogFileSet files(dir.Path(), "Log", false);
    files.SetRotation(4, 100);
    for (int i = 0; i < 4; ++i)
        MakeFile(files.FileName(i), 100);
    files.RecountTotalSize();
    for (int i = 0; i < 4; ++i)
        fs::remove(files.FileName(i));
    // The counted total is at the limit; no file on disk brings it down.
    std::packaged_task<uint16_t()> trim([&files] { return files.TrimToTotalLimit(); });
    std::future<uint16_t> next = trim.get_future();
    std::thread(std::move(trim)).detach();
    ASSERT_EQ(next.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the trimming did not end";
    EXPECT_EQ(next.get(), 0);
    EXPECT_EQ(files.TotalSize(), 0) << "counted afresh";
}

TEST(LogFileSetTest, TheTotalLimitIsReachedAtItsExactSize)
{
    // Four files of 100 bytes: a total of 400. Files end past their size by
    // their last line, so the last one need not be full when the total is.
    const struct {
        std::initializer_list<size_t> sizes;
        int next;
        char first; // what file 0 holds afterwards: the fill of the old file 0, 1 or 2
    } cases[] = {
        {{150, 150, 50, 49}, 3, 'A'}, // one byte below: the last file is appended to
        {{150, 150, 50, 50}, 3, 'B'}, // at the limit: the oldest goes, the others move down
        {{0, 200, 100, 100}, 2, 'C'}, // still at the limit without the empty oldest one: one more goes
    };
    for (const auto& c : cases) {
        TempDir dir;
        CLogFileSet files(dir.Path(), "Log", false);
        files.SetRotation(4, 100);
        int index = 0;
        for (const size_t size : c.sizes) {
            MakeFile(files.FileName(index), size, static_cast<char>('A' + index));
            ++index;
        }
        files.RecountTotalSize();
        testing::internal::CaptureStderr();
        EXPECT_EQ(files.NextFileName(), files.FileName(c.next)) << *c.sizes.begin() << "+" << c.sizes.size();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(TestFiles::ReadFileText(files.FileName(0)).substr(0, 1), std::string(1, c.first))
            << "next " << c.next;
    }
}

TEST(LogFileSetTest, ShiftClosesGaps)
{
    TempDir dir;
    CLogFileSet files(dir.Path(), "Log", false);
    files.SetRotation(4, 100);
    MakeFile(files.FileName(0), 1, '0');
    MakeFile(files.FileName(1), 1, '1');
    MakeFile(files.FileName(3), 1, '3');
    testing::internal::CaptureStderr();
    EXPECT_EQ(files.ShiftFiles(), 2);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Can't rename " + files.FileName(2)), std::string::npos) << errors;
    EXPECT_EQ(TestFiles::ReadFileText(files.FileName(0)), "1");
    EXPECT_EQ(TestFiles::ReadFileText(files.FileName(1)), "3");
    EXPECT_FALSE(fs::exists(files.FileName(2)));
    EXPECT_FALSE(fs::exists(files.FileName(3)));
}

TEST(LogFileSetTest, RotationKeepsTheCountAndTheTotalLimit)
{
    TempDir dir;
    CLogFileSet files(dir.Path(), "Log", false);
    files.SetRotation(3, 100);
    EXPECT_EQ(files.TotalLimit(), 300);
    const std::string line(39, 'a'); // 40 bytes with its line end
    for (int i = 0; i < 40; ++i) {
        files.OpenOrRotate(false);
        files.WriteLine(line + std::to_string(i % 10));
    }
    files.Close();
    int present = 0;
    for (const auto& item : fs::directory_iterator(dir.Path())) {
        ++present;
        EXPECT_LE(fs::file_size(item.path()), 100u + 41u) << item.path(); // one line past the limit at most
    }
    EXPECT_EQ(present, 3);
    // The newest line is in the newest file.
    const std::string newest = TestFiles::ReadFileText(files.FileName(2));
    EXPECT_NE(newest.find(line + "9\n"), std::string::npos);
    EXPECT_EQ(newest.substr(newest.size() - 41), line + "9\n");
}

TEST(LogFileSetTest, StartupLogIsFreshOnceFullAndNeverRotatedWhileOpen)
{
    for (const size_t before : {CLogFileSet::kStartupLogLimit, CLogFileSet::kStartupLogLimit - 1}) {
        TempDir dir;
        const std::string path = dir.Path() + "/InitLogs.txt";
        MakeFile(path, static_cast<size_t>(before));
        CLogFileSet files(dir.Path(), "InitLogs", true);
        files.OpenOrRotate(false);
        files.WriteLine("first");
        const bool kept = before < static_cast<size_t>(CLogFileSet::kStartupLogLimit);
        EXPECT_EQ(fs::file_size(path), (kept ? before : 0) + 6) << before;
        for (int i = 0; i < 100; ++i) {
            files.OpenOrRotate(false);
            files.WriteLine(std::string(1000, 'z'));
        }
        EXPECT_GT(fs::file_size(path), 100000u);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
}

TEST(LogFileSetTest, FilesAreTheUsersAloneInAFolderMadeForThem)
{
    TempDir dir;
    const std::string folder = dir.Path() + "/logs";
    CLogFileSet files(folder, "Log", false);
    files.OpenOrRotate(true);
    files.WriteLine("line");
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(files.FileName(0)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const std::string text = TestFiles::ReadFileText(files.FileName(0));
    EXPECT_EQ(text.rfind("Qelto Agent version: 2.0.6.26.3004", 0), 0u) << text;
    EXPECT_NE(text.find("\nProcess id: "), std::string::npos);
    EXPECT_NE(text.find("\nAdapters information:\n"), std::string::npos);
    const size_t os = text.find("\nOS info: Linux ");
    ASSERT_NE(os, std::string::npos) << text;
    const std::string osLine = text.substr(os + 1, text.find('\n', os + 1) - os - 1);
    EXPECT_TRUE(osLine.size() > 7 && osLine.compare(osLine.size() - 7, 7, " 64 bit") == 0) << osLine;
    EXPECT_NE(text.find("\tAdapter Name: \tlo\n\tAdapter Desc: \tlo\n\tType: \tLookback\n\tIP Address: "
                        "\t127.0.0.1\n\tIP Mask: \t255.0.0.0\n\tGateway: \t"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 5), "line\n");
}

TEST(LogFileSetTest, AFileThatCannotBeOpenedThrowsAndTheNextWriteTriesAgain)
{
    TempDir dir;
    CLogFileSet files(dir.Path(), "InitLogs", true);
    const std::string path = dir.Path() + "/InitLogs.txt";
    fs::create_directory(path); // a folder where the file should be
    EXPECT_THROW(files.OpenOrRotate(false), std::ios_base::failure);
    fs::remove(path);
    EXPECT_NO_THROW(files.OpenOrRotate(false));
}
