// The credential store's settings-store mode over the real application
// settings: passwords sealed in their settings, never clear in a saved file,
// read back after a restart of the configuration manager, and left out of
// the saved data when their save-password setting is off.
#include "agent/settings/SecuritySettingsSource.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/MigratePasswordsWorker.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "agent/settings/tests/FakeVault.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace W = WEQConfigurationModule;

namespace {

// Every file below the folder that holds the text.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text)
{
    std::vector<std::string> holding;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && TestFiles::ReadFileText(entry.path().string()).find(text) != std::string::npos)
            holding.push_back(entry.path().string());
    return holding;
}

QString Read(SecurityStorageModule& module, int type)
{
    QString password = "left over";
    EXPECT_EQ(module.readPassword(type, password), 0) << type;
    return password;
}

} // namespace

TEST(SecuritySettingsSourceTest, TheSettingsStoreSealsPasswordsAcrossARestart)
{
    AppConfiguration config;
    ASSERT_TRUE(config.Started());
    const std::string root = W::DataFolder().toStdString();
    // The installation's key for the configuration's secret values.
    TestFiles::WriteFileText(root + "/deployment.key", "0123456789abcdef");
    std::filesystem::permissions(root + "/deployment.key", std::filesystem::perms::owner_read);
    ASSERT_TRUE(Config::CConfigurationManager::LoadDeploymentKey());
    auto vault = std::make_shared<FakeVault>();
    SecuritySettingsSource settings;
    SecurityStorageModule module(&settings, [vault] { return vault; });
    ASSERT_EQ(W::SetSetting(SecurityStorageModule::kStorageModeSetting, 2), 0);
    ASSERT_EQ(W::SetSettingString(793, "1"), 0); // the station password is saved
    ASSERT_EQ(W::SetSettingString(792, "0"), 0); // the agent password is not
    int mode = -1;
    ASSERT_EQ(settings.getIntegerInEffect(SecurityStorageModule::kStorageModeSetting, mode), 0);
    module.chooseStore(mode);

    EXPECT_EQ(module.writePassword(SecurityStorageModule::Station, "station-clear-1"), 0);
    EXPECT_EQ(module.writePassword(SecurityStorageModule::Agent, "agent-clear-2"), 0);
    EXPECT_EQ(Read(module, SecurityStorageModule::Station), "station-clear-1");
    EXPECT_EQ(Read(module, SecurityStorageModule::Agent), "agent-clear-2");
    QString sealed;
    ASSERT_EQ(W::GetSettingString(741, sealed), 0);
    EXPECT_FALSE(sealed.contains("station"));

    config.Restart();
    for (const char* clear : {"station-clear-1", "agent-clear-2"}) {
        EXPECT_TRUE(FilesHolding(root, clear).empty()) << clear << " in " << FilesHolding(root, clear).front();
        EXPECT_EQ(AppLog::Text().find(clear), std::string::npos) << clear;
    }
    EXPECT_EQ(Read(module, SecurityStorageModule::Station), "station-clear-1");
    EXPECT_EQ(Read(module, SecurityStorageModule::Agent), "");
    EXPECT_TRUE(vault->Calls().isEmpty());

    // Deleted: the setting's default again.
    module.deletePasswordFromConfig(SecurityStorageModule::Station);
    EXPECT_EQ(Read(module, SecurityStorageModule::Station), "");
    Config::CConfigurationManager::ForgetKeys();
}

TEST(SecuritySettingsSourceTest, OldCredentialNamesFromTheSettings)
{
    AppConfiguration config;
    ASSERT_TRUE(config.Started());
    SecuritySettingsSource settings;
    const std::pair<int, const char*> stored[] = {
        {743, "3"},
        {740, "station-user"},
        {731, "agent-user"},
        {799, "zq1.example:5060;transport=udp,zq2.example:5060;transport=udp,"},
        {754, "https://cm.example:8443/path"},
        {783, "cm-user"}};
    for (const auto& s : stored)
        ASSERT_EQ(W::SetSettingString(s.first, s.second), 0) << s.first;
    EXPECT_EQ(MigratePasswordsWorker::getOldStyledName(0, &settings), "QeltoAgent_Station_zq1.example_station-user");
    EXPECT_EQ(MigratePasswordsWorker::getOldStyledName(1, &settings), "QeltoAgent_Agent_zq1.example_agent-user");
    EXPECT_EQ(MigratePasswordsWorker::getOldStyledName(2, &settings), "QeltoAgent_Brexn_cm.example_cm-user");
    ASSERT_EQ(W::SetSettingString(743, "1"), 0);
    EXPECT_EQ(MigratePasswordsWorker::getOldStyledName(0, &settings), "QeltoAgent_Station");
}
