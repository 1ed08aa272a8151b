#include "core/base/FileReplace.h"
#include "core/base/TextConversion.h"
#include "core/testing/TempDir.h"

#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

} // namespace

TEST(FileReplace, ReplacesWholeOrNotAtAll)
{
    TempDir dir;
    const std::string file = dir.Path() + "/f";
    std::ofstream(file) << "old";
    const Utils::CStringW path = Utils::MultiByteToWideString(file.c_str());
    Utils::CStringW failure;
    EXPECT_TRUE(Utils::ReplaceFileContent(path, "new", 3, failure));
    EXPECT_EQ(ReadAll(file), "new");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(Utils::ReplaceFileContent(path, nullptr, 0, failure));
    EXPECT_EQ(ReadAll(file), "");

    // A folder in the way and a missing folder fail with a reason and leave
    // no temporary file behind.
    ASSERT_EQ(mkdir((dir.Path() + "/folder").c_str(), 0700), 0);
    EXPECT_FALSE(Utils::ReplaceFileContent(Utils::MultiByteToWideString((dir.Path() + "/folder").c_str()), "x", 1, failure));
    EXPECT_FALSE(failure.IsEmpty());
    EXPECT_FALSE(Utils::ReplaceFileContent(Utils::MultiByteToWideString((dir.Path() + "/missing/f").c_str()), "x", 1, failure));
    EXPECT_EQ(Entries(dir.Path()).size(), 2u);
}
