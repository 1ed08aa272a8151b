// The folders the program hands the device-services passes: those of its
// data folder, and the installation's translations, whose languages the
// passes accept.
#include "agent/korp/ProgramServices.h"
#include "agent/settings/DataFolder.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(ProgramFoldersTest, ThePassesGetTheDataFoldersFilesAndTheInstallationsTranslations)
{
    TempDir data;
    const ScopedEnv home("QELTO_AGENT_HOME", data.Path().c_str());
    TempDir install;
    const QDir installation(QString::fromStdString(install.Path()));
    ASSERT_TRUE(installation.mkpath("config"));
    QFile definitions(installation.filePath("config/config-spec.xml"));
    ASSERT_TRUE(definitions.open(QIODevice::WriteOnly) && definitions.write("<parameterDefinitions/>") > 0);
    definitions.close();
    WEQConfigurationModule::Init(installation.path());

    const KorpPassFolders folders = ProgramKorpFolders();
    const std::string root = QDir(WEQConfigurationModule::DataFolder()).absolutePath().toStdString();
    EXPECT_EQ(folders.translations, install.Path() + "/messages");
    EXPECT_EQ(folders.certs, root + "/certs");
    EXPECT_EQ(folders.greetings, root + "/Greetings");
    EXPECT_EQ(folders.localValuesFile, root + "/cache/KORPLocalConfig.xml");
    EXPECT_EQ(folders.lockRulesFile, root + "/LockManager.xml");
}

} // namespace
