#include "agent/settings/DataFolder.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/byid/tests/AppLog.h"
#include "agent/settings/tests/SettingsTesting.h"

#include <gtest/gtest.h>

#include <QDir>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace W = WEQConfigurationModule;
namespace fs = std::filesystem;

using SettingsTesting::Str;

namespace {

// The files of the folder whose names start with the prefix.
std::vector<std::string> Starting(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const std::string& name : TestFiles::NamesIn(folder))
        if (name.rfind(prefix, 0) == 0 && name.find(".lock") == std::string::npos)
            names.push_back(name);
    return names;
}

using Maker = std::function<void(const std::string& path, const std::string& marker)>;

void WriteIni(const std::string& path, const std::string& marker)
{
    TestFiles::WriteFileText(path, "FirstStart=false\nLanguage=" + marker + "\n");
}

const struct {
    const char* name;
    Maker make;
    bool valid;
} kIniStates[] = {
    {"valid", WriteIni, true},
    {"empty", [](const std::string& path, const std::string&) { TestFiles::WriteFileText(path, ""); }, false},
    {"corrupt",
     [](const std::string& path, const std::string&) { TestFiles::WriteFileText(path, "[General\n\x01\x02=\n=\n"); },
     false},
    {"missing", [](const std::string&, const std::string&) {}, false},
};

TEST(Recovery, StartupFileMatrix)
{
    for (const auto& original : kIniStates) {
        for (const auto& backup : kIniStates) {
            SCOPED_TRACE(std::string("start-up file ") + original.name + ", backup " + backup.name);
            DataRoot root;
            original.make(Str(W::StartupFile()), "fr_FR");
            backup.make(Str(W::StartupBackupFile()), "de_DE");
            const bool resetBefore = W::WereSettingsReset();
            W::RecoverIniFile();
            const std::string expected = original.valid ? "fr_FR" : backup.valid ? "de_DE" : "";
            EXPECT_EQ(Str(W::StartupSettings().value("Language").toString()), expected);
            if (original.valid || backup.valid) {
                EXPECT_EQ(TestFiles::ReadFileText(Str(W::StartupBackupFile())),
                          TestFiles::ReadFileText(Str(W::StartupFile())));
                EXPECT_EQ(W::WereSettingsReset(), resetBefore);
            } else {
                EXPECT_TRUE(W::WereSettingsReset());
                // A damaged, non-empty file is kept aside, never deleted.
                const size_t damaged =
                    (std::string(original.name) == "corrupt") + (std::string(backup.name) == "corrupt");
                EXPECT_EQ(Starting(root.Path(), "startupconfig").size(), damaged);
            }
        }
    }
}

const struct {
    const char* name;
    Maker make;
    bool valid;
} kDbStates[] = {
    {"valid", SettingsTesting::MakeDatabase, true},
    {"truncated",
     [](const std::string& path, const std::string& marker) {
         SettingsTesting::MakeDatabase(path, marker);
         fs::resize_file(path, fs::file_size(path) / 2);
     },
     false},
    {"random",
     [](const std::string& path, const std::string&) {
         TestFiles::WriteFileText(path, SettingsTesting::RandomBytes(8192));
     },
     false},
    {"empty", [](const std::string& path, const std::string&) { TestFiles::WriteFileText(path, ""); }, false},
    {"missing", [](const std::string&, const std::string&) {}, false},
};

TEST(Recovery, DatabaseMatrix)
{
    for (const auto& original : kDbStates) {
        for (const auto& backup : kDbStates) {
            SCOPED_TRACE(std::string("agent.db ") + original.name + ", backup " + backup.name);
            DataRoot root;
            const std::string db = Str(W::DbFile());
            const std::string folder = fs::path(db).parent_path();
            fs::create_directories(folder);
            WriteIni(Str(W::StartupFile()), "fr_FR");
            original.make(db, "original");
            backup.make(Str(W::DbBackupFile()), "backup");
            const std::string originalBytes = fs::exists(db) ? TestFiles::ReadFileText(db) : "";
            const bool lostBefore = W::IsSettingsDatabaseLost();
            W::RecoverDbFile();

            EXPECT_EQ(W::CheckDbFile(W::DbFile()), original.valid || backup.valid);
            if (original.valid || backup.valid) {
                EXPECT_EQ(SettingsTesting::MarkerOf(db), original.valid ? "original" : "backup");
                EXPECT_EQ(SettingsTesting::MarkerOf(Str(W::DbBackupFile())), original.valid ? "original" : "backup");
            } else {
                EXPECT_FALSE(fs::exists(db));
                EXPECT_EQ(W::IsSettingsDatabaseLost(), lostBefore || !originalBytes.empty());
            }
            // The damaged original is kept aside byte for byte.
            const std::vector<std::string> kept = Starting(folder, "agent.db.damaged-");
            if (!original.valid && !originalBytes.empty()) {
                ASSERT_EQ(kept.size(), 1u);
                EXPECT_EQ(TestFiles::ReadFileText(folder + "/" + kept[0]), originalBytes);
            } else {
                EXPECT_TRUE(kept.empty());
            }
        }
    }
    EXPECT_NE(AppLog::Text().find("The settings database is damaged and has no sound backup: kept as"),
              std::string::npos);
}

TEST(StartupKeys, FirstLaunchEulaAndVersion)
{
    DataRoot root;
    EXPECT_TRUE(W::IsFirstLaunch());
    W::SetFirstStart(false);
    EXPECT_FALSE(W::IsFirstLaunch());

    EXPECT_FALSE(W::IsEulaAccepted());
    W::StartupSettings().setValue("EulaAcceptance", "2019-01");
    EXPECT_FALSE(W::IsEulaAccepted());
    W::SetEulaAccepted();
    EXPECT_TRUE(W::IsEulaAccepted());

    EXPECT_TRUE(W::IsNewAppVersion());
    EXPECT_FALSE(W::IsNewAppVersion());
    W::StartupSettings().setValue("Version", "2.0.5.1.1");
    EXPECT_TRUE(W::IsNewAppVersion());
    EXPECT_FALSE(W::IsNewAppVersion());
    EXPECT_NE(TestFiles::ReadFileText(Str(W::StartupFile())).find("Version=2.0.6.26.3004"), std::string::npos);
}

} // namespace
