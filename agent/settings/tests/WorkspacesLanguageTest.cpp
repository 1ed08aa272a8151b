#include "agent/settings/DataFolder.h"
#include "agent/settings/Language.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/Workspaces.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "agent/settings/tests/SettingsTesting.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace W = WEQConfigurationModule;
namespace fs = std::filesystem;
using SettingsTesting::Str;

namespace {

class Workspaces : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(Str(W::WorkspacesFolder())); }

    DataRoot root;
};

TEST_F(Workspaces, SaveListRenameRemove)
{
    EXPECT_TRUE(W::SaveWorkspace("Mine", "layout-1"));
    EXPECT_TRUE(W::SaveWorkspace("Other", "layout-2"));
    EXPECT_EQ(W::GetWorkspace("Mine"), "layout-1");
    QStringList names = W::GetWorkspaceList();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Mine", "Other"}));

    EXPECT_FALSE(W::RenameWorkspace("Mine", "Other"));
    EXPECT_NE(AppLog::Text().find("Unable to rename file "), std::string::npos);
    EXPECT_FALSE(W::RenameWorkspace("Absent", "New"));
    EXPECT_TRUE(W::RenameWorkspace("Mine", "Renamed"));
    EXPECT_EQ(W::GetWorkspace("Renamed"), "layout-1");

    EXPECT_TRUE(W::RemoveWorkspace("Renamed"));
    EXPECT_TRUE(W::RemoveWorkspace("Renamed"));
    EXPECT_TRUE(W::GetWorkspace("Renamed").isEmpty());
}

TEST_F(Workspaces, BuiltInNameWinsAndADottedNameIsListedWhole)
{
    EXPECT_EQ(W::GetBuiltInWorkspaces(), (QStringList{"Basic", "Extended", "Shared Control"}));
    EXPECT_TRUE(W::SaveWorkspace("Basic", "user bytes"));
    EXPECT_NE(W::GetWorkspace("Basic"), "user bytes");

    ASSERT_TRUE(W::SaveWorkspace("Team 2.0", "dotted"));
    TestFiles::WriteFileText(Str(W::WorkspacesFolder()) + "/team.v2.xml", "twice dotted");
    const QStringList names = W::GetWorkspaceList();
    EXPECT_TRUE(names.contains("Team 2.0")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("team.v2")) << names.join(", ").toStdString();
    EXPECT_FALSE(names.contains("Team 2"));
    EXPECT_EQ(W::GetWorkspace("Team 2.0"), "dotted");
    EXPECT_EQ(W::GetWorkspace("team.v2"), "twice dotted");
    EXPECT_TRUE(W::RenameWorkspace("Team 2.0", "Team 2.1"));
    EXPECT_EQ(W::GetWorkspace("Team 2.1"), "dotted");
}

TEST_F(Workspaces, NamesThatLeaveTheFolderAreRefused)
{
    TestFiles::WriteFileText(root.Path() + "/outside.xml", "outside");
    for (const char* name : {"../outside", "a/b", "..", "", "a\\b"}) {
        EXPECT_FALSE(W::SaveWorkspace(name, "x")) << name;
        EXPECT_TRUE(W::GetWorkspace(name).isEmpty()) << name;
        EXPECT_FALSE(W::RenameWorkspace("Mine", name)) << name;
        EXPECT_FALSE(W::RemoveWorkspace(name)) << name;
    }
    EXPECT_EQ(TestFiles::ReadFileText(root.Path() + "/outside.xml"), "outside");
    EXPECT_FALSE(fs::exists(root.Path() + "/a"));
}

TEST(Language, RegistryWordsAndAgreementFiles)
{
    DataRoot root;
    const struct {
        const char* word;
        const char* tag;
    } words[] = {{"english", "en_US"}, {"English", ""}, {"germany", "de_DE"}, {"korean", "ko_KR"}, {"klingon", ""}};
    for (const auto& w : words) {
        TestFiles::WriteFileText(root.Path() + "/HKEY_LOCAL_MACHINE.ini",
                                 std::string("[SOFTWARE\\Qelto\\Qelto Agent]\n\"Language\"=\"") + w.word + "\"\n");
        W::UpdateValuesFromRegistry();
        EXPECT_EQ(Str(W::GetRegistryLanguageTag()), w.tag) << w.word;
    }
    EXPECT_FALSE(W::HasAutoconfigPath());

    // The language's own agreement where the installation has it, else the
    // English one.
    SettingsTesting::Installation install;
    W::Init(install.Folder());
    fs::create_directories(Str(install.Folder()) + "/doc");
    TestFiles::WriteFileText(Str(install.Folder()) + "/doc/eula_FR_CA.txt", "fr");
    const struct {
        const char* tag;
        const char* file;
    } eulas[] = {{"en_US", "/doc/eula.txt"},
                 {"ko_KR", "/doc/eula.txt"},
                 {"fr_CA", "/doc/eula_FR_CA.txt"},
                 {"es_ES", "/doc/eula.txt"}};
    for (const auto& e : eulas)
        EXPECT_EQ(Str(W::GetEulaFilePath(e.tag)), Str(install.Folder()) + e.file) << e.tag;
}

TEST(Language, KeptInTheStartupFileThenMovedIntoTheSetting)
{
    AppConfiguration config;
    ASSERT_TRUE(config.Started());
    EXPECT_EQ(W::GetStoredLanguage(), "");
    W::SetLanguage("fr_FR");
    EXPECT_EQ(W::GetStoredLanguage(), "fr_FR");
    W::SetLanguage("");
    EXPECT_FALSE(W::StartupSettings().contains("Language"));
    Utils::CStringW stored;
    W::GetSetting(W::kUserInterfaceLanguage, stored, false);
    EXPECT_EQ(stored, L"fr_FR");
    W::SetLanguage("");
    QString text = "preset";
    EXPECT_EQ(W::GetSettingString(W::kUserInterfaceLanguage, text, false), 0);
    EXPECT_EQ(text, "");

    EXPECT_EQ(W::SetSettingString(W::kControlDeviceName, "Zoë's headset"), 0);
    EXPECT_EQ(W::GetSettingString(W::kControlDeviceName, text, false), 0);
    EXPECT_EQ(text, "Zoë's headset");
    EXPECT_NE(W::GetSettingString(5000, text), 0);
    EXPECT_EQ(text, "Zoë's headset");
}

} // namespace
