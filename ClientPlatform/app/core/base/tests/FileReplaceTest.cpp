#include "core/base/FileReplace.h"
#include "core/base/TextConversion.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

TEST(FileReplace, ReplacesWholeOrNotAtAll)
{
    TempDir dir;
    const std::string file = dir.Path() + "/f";
    std::ofstream(file) << "old";
    const Utils::CStringW path = Utils::MultiByteToWideString(file.c_str());
    Utils::CStringW failure;
    EXPECT_TRUE(Utils::ReplaceFileContent(path, "new", 3, failure));
    EXPECT_EQ(TestFiles::ReadFileText(file), "new");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(Utils::ReplaceFileContent(path, nullptr, 0, failure));
    EXPECT_EQ(TestFiles::ReadFileText(file), "");

    // A folder in the way and a missing folder fail with a reason and leave
    // no temporary file behind.
    ASSERT_EQ(mkdir((dir.Path() + "/folder").c_str(), 0700), 0);
    EXPECT_FALSE(Utils::ReplaceFileContent(Utils::MultiByteToWideString((dir.Path() + "/folder").c_str()), "x", 1, failure));
    EXPECT_FALSE(failure.IsEmpty());
    EXPECT_FALSE(Utils::ReplaceFileContent(Utils::MultiByteToWideString((dir.Path() + "/missing/f").c_str()), "x", 1, failure));
    EXPECT_EQ(TestFiles::NamesIn(dir.Path()).size(), 2u);
}

// A save removes the temporary files that interrupted saves of the same
// target left behind: those of processes that have ended, and those of a
// running process (this one included) once they have been left alone for
// long. Files of a save that may still be running, and every other file,
// stay.
TEST(FileReplace, NextSaveRemovesTheLeftoversOfInterruptedSaves)
{
    TempDir dir;
    const std::string file = dir.Path() + "/settings.xml";
    // A process id that no process has any more.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string ended = std::to_string(child);
    const std::string self = std::to_string(getpid());

    struct Case {
        std::string name;
        bool old;  // last written two hours ago
        bool removed;
    };
    const std::vector<Case> cases = {
        {"settings.xml.tmp-" + ended + "-aB3xY9", false, true},
        {"settings.xml.tmp-" + ended + "-000000", true, true},
        {"settings.xml.tmp-" + self + "-Qw12er", true, true},
        // A save on another thread of this process, or in another process.
        {"settings.xml.tmp-" + self + "-Qw12eq", false, false},
        {"settings.xml.tmp-1-Zz99zz", false, false},
        // Not named as a temporary file of this target.
        {"settings.xml.backup", true, false},
        {"settings.xml.aB3xY9", true, false},
        {"settings.xml.tmp-" + ended + "-aB3xY", true, false},
        {"settings.xml.tmp-" + ended + "-aB3xY9z", true, false},
        {"settings.xml.tmp-" + ended + "-aB3.Y9", true, false},
        {"settings.xml.tmp--aB3xY9", true, false},
        {"settings.xml.tmp-" + ended + "-aB3xY9.bak", true, false},
        {"other.xml.tmp-" + ended + "-aB3xY9", true, false},
        {"xsettings.xml.tmp-" + ended + "-aB3xY9", true, false},
    };
    const timespec twoHoursAgo[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
    for (const Case& c : cases) {
        const std::string path = dir.Path() + "/" + c.name;
        std::ofstream(path) << "partial";
        if (c.old) {
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), twoHoursAgo, 0), 0);
        }
    }
    // A folder with a temporary file's name is no file to remove.
    const std::string folder = "settings.xml.tmp-" + ended + "-f0lder";
    ASSERT_EQ(mkdir((dir.Path() + "/" + folder).c_str(), 0700), 0);

    Utils::CStringW failure;
    ASSERT_TRUE(Utils::ReplaceFileContent(Utils::MultiByteToWideString(file.c_str()), "new", 3, failure));
    EXPECT_EQ(TestFiles::ReadFileText(file), "new");
    std::vector<std::string> expected = {"settings.xml", folder};
    for (const Case& c : cases) {
        if (!c.removed)
            expected.push_back(c.name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(TestFiles::NamesIn(dir.Path()), expected);
}
