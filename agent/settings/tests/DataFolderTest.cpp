/*
 * Checks how the data folder is prepared when the program starts. Init makes the subfolders, puts
 * the installed specification in place of the working one and settles the paths of the
 * installation; a separate call moves in the data of an old edition. Each test first creates a
 * DataRoot, under whose path the results are looked for. Trouble shows in one of two ways: a
 * config_error where the start cannot go on, or a log line where it can.
 */
#include "agent/settings/DataFolder.h"
#include "agent/settings/byid/InstallationRoot.h"
#include "agent/settings/byid/tests/AppLog.h"
#include "agent/settings/tests/SettingsTesting.h"
#include "core/base/Errors.h"
#include "core/base/TextConversion.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace W = WEQConfigurationModule;
namespace fs = std::filesystem;

using SettingsTesting::Installation;
using SettingsTesting::Str;

namespace {

// Only the nine permission bits are kept. The structure starts zeroed, so a missing path should
// give 0 and fail against the expected 0700 or 0600.
unsigned Mode(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}


TEST(DataFolder, InitMakesTheFoldersAndInstallsTheSpecification)
{
    DataRoot root;
    Installation install;
    // An older working copy makes Init take the path of backup and replacement. Once that has
    // succeeded, the backup must be gone again.
    TestFiles::WriteFileText(root.Path() + "/config-spec.xml", "old");
    W::Init(install.Folder());
    EXPECT_EQ(Mode(root.Path()), 0700u);
    for (const char* folder : {"db", "cache", "Greetings", "certs", "favicons", "Workspaces"})
        EXPECT_TRUE(fs::is_directory(root.Path() + "/" + folder)) << folder;
    EXPECT_EQ(TestFiles::ReadFileText(root.Path() + "/config-spec.xml"), TestFiles::ReadFileText(install.ConfigSpecFile()));
    EXPECT_EQ(Mode(root.Path() + "/config-spec.xml"), 0600u);
    EXPECT_FALSE(fs::exists(root.Path() + "/Bak_config-spec.xml"));
    EXPECT_EQ(Str(W::MessagesFolder()), Str(install.Folder()) + "/messages");
    // The sound player's root: the installation, whose share/ holds the sounds.
    EXPECT_EQ(Utils::WideToUtf8(W::GetInstallationRoot()).GetString(), Str(install.Folder()));
    EXPECT_EQ(Str(W::GetKorpCertsFolder()), root.Path() + "/certs/KORP");
}

// The program's start names no folder: its installation is the folder above
// the program's own, which holds its translations and its sounds. (The test
// program's holds no settings definitions.)
TEST(DataFolder, TheProgramsInstallationIsTheFolderAboveItsOwn)
{
    DataRoot root;
    const std::string install = Str(QDir::cleanPath(QCoreApplication::applicationDirPath() + "/.."));
    // The paths checked below are set although Init throws, so they are settled before the
    // specification is looked for.
    EXPECT_THROW(W::Init(), config_error);
    EXPECT_EQ(Str(W::InstallFolder()), install);
    EXPECT_EQ(Str(W::MessagesFolder()), install + "/messages");
    EXPECT_EQ(Utils::WideToUtf8(W::GetInstallationRoot()).GetString(), install);
}

TEST(DataFolder, WorkingSpecificationThatCannotBeBackedUpStaysInUse)
{
    DataRoot root;
    Installation install;
    TestFiles::WriteFileText(root.Path() + "/config-spec.xml", "current");
    // A folder in the backup's place cannot be replaced by a file.
    fs::create_directories(root.Path() + "/Bak_config-spec.xml/locked");
    // Must return normally: as long as a working specification exists, failing to replace it is
    // only logged.
    W::Init(install.Folder());
    EXPECT_EQ(TestFiles::ReadFileText(root.Path() + "/config-spec.xml"), "current");
    EXPECT_NE(AppLog::Text().find("Cannot replace current config-spec.xml with system one, using current"),
              std::string::npos);
}

TEST(DataFolder, MissingSpecificationStopsTheStart)
{
    DataRoot root;
    TempDir broken;
    // Caught by hand because the whole message counts, including the path that tells the
    // administrator which file is absent. ADD_FAILURE covers the case that Init returns without
    // throwing.
    try {
        W::Init(QString::fromStdString(broken.Path()));
        ADD_FAILURE() << "no config_error";
    } catch (const config_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot find " + broken.Path() +
                                                 "/config/config-spec.xml, installation is broken. Please contact "
                                                 "system administrator.");
    }
}

TEST(DataFolder, CreateFolderRefusesAFileInTheWay)
{
    DataRoot root;
    TestFiles::WriteFileText(root.Path() + "/plain", "x");
    EXPECT_THROW(W::CreateFolder(QString::fromStdString(root.Path() + "/plain/below")), config_error);
    // Removing a folder that is not there is no error; it just leaves a line in the log.
    W::RemoveFolder(QString::fromStdString(root.Path() + "/absent"));
    EXPECT_NE(AppLog::Text().find("Folder is not exists"), std::string::npos);
}

TEST(DataFolder, OldEditionDataMovesIn)
{
    DataRoot root;
    const std::string old = Str(W::OldDataFolder());
    fs::create_directories(old + "/db");
    fs::create_directories(old + "/Workspaces");
    // The database and the lock file take new names on the way: weqa.db becomes agent.db and
    // weq-agent.lock becomes qelto-agent.lock.
    TestFiles::WriteFileText(old + "/db/weqa.db", "database");
    TestFiles::WriteFileText(old + "/weq-agent.lock", "");
    // Directory listings often leave out names with a leading dot, so one such file checks that
    // the move includes them.
    TestFiles::WriteFileText(old + "/.hidden", "h");
    TestFiles::WriteFileText(old + "/Workspaces/Mine.xml", "old layout");
    // Mine.xml now exists on both sides with different content, to show which one wins.
    fs::create_directories(root.Path() + "/Workspaces");
    TestFiles::WriteFileText(root.Path() + "/Workspaces/Mine.xml", "new layout");

    W::MigrateOldDataFolder();
    EXPECT_EQ(TestFiles::ReadFileText(root.Path() + "/db/agent.db"), "database");
    EXPECT_TRUE(fs::exists(root.Path() + "/qelto-agent.lock"));
    EXPECT_TRUE(fs::exists(root.Path() + "/.hidden"));
    // The file already in the new folder is not overwritten. The old one is not kept either, since
    // the old folder is removed as a whole.
    EXPECT_EQ(TestFiles::ReadFileText(root.Path() + "/Workspaces/Mine.xml"), "new layout");
    EXPECT_FALSE(fs::exists(old));
}

} // namespace
