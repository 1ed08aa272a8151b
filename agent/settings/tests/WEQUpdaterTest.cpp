#include "agent/settings/WEQUpdater.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "agent/settings/tests/SettingsTesting.h"
#include "core/base/Errors.h"
#include "core/params/ParameterNumbers.h"
#include "testing/TreePaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlRecord>

#include <filesystem>
#include <map>
#include <string>

namespace W = WEQConfigurationModule;
namespace P = Config::Param;
namespace fs = std::filesystem;
using SettingsTesting::Str;

namespace {

// The rows of a statement, each as its columns joined by "|".
std::vector<std::string> Rows(const QString& statement)
{
    std::vector<std::string> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
        db.setDatabaseName(W::DbFile());
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement)) {
                while (query.next()) {
                    QStringList columns;
                    for (int i = 0; i < query.record().count(); ++i)
                        columns.append(query.value(i).toString());
                    rows.push_back(Str(columns.join(QLatin1Char('|'))));
                }
            } else {
                rows.push_back("error");
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    return rows;
}

// Every table's definition and rows.
std::vector<std::string> Dump()
{
    std::vector<std::string> dump;
    for (const std::string& table : Rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;")) {
        dump.push_back(table);
        for (const std::string& row : Rows(QString::fromStdString("SELECT * FROM \"" + table + "\";")))
            dump.push_back("  " + row);
    }
    return dump;
}

void LoadFixture(const std::string& name)
{
    fs::create_directories(fs::path(Str(W::DbFile())).parent_path());
    const std::string script =
        TestFiles::ReadFileText(TestTree::SourcePath("agent/settings/tests/fixtures/migration/") + name + ".sql");
    QStringList statements;
    for (const QString& line : QString::fromStdString(script).split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1String("--")) && !line.trimmed().isEmpty())
            statements.append(line);
    ASSERT_TRUE(SettingsTesting::RunSql(W::DbFile(), statements)) << name;
}

std::string UpgradeErrorOf(WEQUpdater& updater)
{
    try {
        updater.updateDB();
    } catch (const upgrade_error& error) {
        return error.what();
    }
    return std::string();
}

class Migration : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(config.Started()); }

    AppConfiguration config;
};

TEST_F(Migration, EveryStoredVersionReachesTen)
{
    for (int version = 0; version <= 9; ++version) {
        SCOPED_TRACE("stored version " + std::to_string(version));
        QFile::remove(W::DbFile());
        LoadFixture("v" + std::to_string(version));
        {
            WEQUpdater updater;
            ASSERT_EQ(UpgradeErrorOf(updater), "");
        }
        using Lines = std::vector<std::string>;
        EXPECT_EQ(Rows("SELECT Value FROM Cache WHERE Name = 'db_version';"), Lines{"10"});
        EXPECT_EQ(Rows("SELECT name FROM sqlite_master WHERE name IN ('Versions', 'NUMBERLIST');"), Lines{});
        EXPECT_EQ(Rows("SELECT * FROM CERTIFICATES;"), Lines{});
        EXPECT_EQ(Rows("SELECT lastName, firstName, speedDial_w, speedDial_m, favorite_w, favorite_m, work, mobile "
                       "FROM CONTACTLIST ORDER BY lastName;"),
                  (Lines{"O'Brien|Seán|1|1|0|0|555-0100|555-0199", "Smith|Ann|0|0|1|1|555-0200|"}));
        const std::string hello =
            version <= 1 ? Str(W::GreetingsFolder()) + "/hello.wav" : "/home/agent/Greetings/hello.wav";
        EXPECT_EQ(
            Rows("SELECT id, description, kxz, autoPlay, filePath, duration, orderId FROM Greetings ORDER BY id;"),
            (Lines{"1|Hello|kxz1|1|" + hello + "|5|2", "2|Bye|kxz2|1|bye.wav|3|1"}));
        EXPECT_EQ(Rows("SELECT id, readOnly FROM ReasonCodes ORDER BY id;"), (Lines{"1|3", "2|7", "3|0", "4|7"}));
        EXPECT_EQ(Rows("SELECT callHistoryId, lineAppearanceOwner, callWorkCodes FROM CALLHISTORYLIST;"),
                  Lines{"h1|me|"});
        EXPECT_EQ(Rows("SELECT url, thirdpartyComplete FROM ScreenPops;"), Lines{"http://crm.example.test/?q='x'|0"});
        EXPECT_EQ(Rows("SELECT name FROM REMOTEUSERLIST;"), Lines{"D'Arcy"});
    }
}

TEST_F(Migration, NewDatabaseHoldsOnlyTheVersionAndCertificates)
{
    fs::create_directories(fs::path(Str(W::DbFile())).parent_path());
    WEQUpdater updater;
    ASSERT_EQ(UpgradeErrorOf(updater), "");
    EXPECT_EQ(Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name;"),
              (std::vector<std::string>{"CERTIFICATES", "Cache"}));
    EXPECT_EQ(Rows("SELECT Value FROM Cache WHERE Name = 'db_version';"), std::vector<std::string>{"10"});
}

TEST_F(Migration, NewerDatabaseIsRefusedUnchanged)
{
    LoadFixture("v11");
    const std::string before = TestFiles::ReadFileText(Str(W::DbFile()));
    WEQUpdater updater;
    EXPECT_EQ(UpgradeErrorOf(updater),
              "Currently installed Qelto Agent version is outdated.\n\nPlease upgrade it to latest version");
    EXPECT_EQ(TestFiles::ReadFileText(Str(W::DbFile())), before);
}

TEST_F(Migration, FailedStepLeavesTheDatabaseAsItWas)
{
    LoadFixture("v3-broken-history");
    const std::vector<std::string> before = Dump();
    WEQUpdater updater;
    EXPECT_EQ(UpgradeErrorOf(updater), "Error has occurred during upgrade of database. See logs for details.\n\n"
                                       "Try to delete your local settings to fix this issue.");
    EXPECT_EQ(Dump(), before);
}

TEST_F(Migration, TrustedCertificatesAreImportedAtEveryStart)
{
    fs::create_directories(Str(W::CertsFolder()));
    fs::create_directories(fs::path(Str(W::DbFile())).parent_path());
    std::string pem;
    for (int i = 1; i <= 3; ++i)
        pem += "-----BEGIN CERTIFICATE-----\nQ0VSVCB" + std::to_string(i) + "\n-----END CERTIFICATE-----\n";
    TestFiles::WriteFileText(Str(W::CertsFolder()) + "/trustcerts.txt", pem);
    TestFiles::WriteFileText(Str(W::CertsFolder()) + "/tcfname.txt", "Root CA\r\n\r\nIssuing CA\r\n");
    {
        WEQUpdater updater;
        ASSERT_EQ(UpgradeErrorOf(updater), "");
    }
    const std::vector<std::string> names = Rows("SELECT name FROM CERTIFICATES;");
    EXPECT_EQ(names, (std::vector<std::string>{"Root CA", "Issuing CA", "Imported Certificate 3"}));
    EXPECT_EQ(Rows("SELECT cert FROM CERTIFICATES WHERE name = 'Imported Certificate 3';"),
              std::vector<std::string>{"-----BEGIN CERTIFICATE-----\nQ0VSVCB3\n-----END CERTIFICATE-----"});

    QFile::remove(W::CertsFolder() + "/tcfname.txt");
    {
        WEQUpdater updater;
        ASSERT_EQ(UpgradeErrorOf(updater), "");
    }
    EXPECT_EQ(Rows("SELECT name, cert FROM CERTIFICATES;"), std::vector<std::string>{"Imported Certificates|" + pem});
}

// The counter reads and the settings the steps read or write, as integers.
int32_t IntegerSetting(int32_t id)
{
    int32_t value = -1;
    W::GetSetting(id, value, false);
    return value;
}

// A data folder with stored settings runs the steps, also when its start-up
// file was lost (no version recorded there).
TEST_F(Migration, SettingsCountersRunTheirSteps)
{
    W::StartupSettings().remove("Version");
    TestFiles::WriteFileText(Str(W::DataFolder()) + "/config.xml",
                             "<ConfigData><parameter><name>ApplicationSetting805</name><value>3</value></parameter>"
                             "</ConfigData>");
    W::SetSetting(W::kSettingsVersion, 3);
    W::SetSetting(W::kSettingsRevision, 0);
    W::SetSetting(W::kApplicationDSCPForSignaling, true);
    W::SetSetting(W::kApplicationLayer2PriorityForSignaling, false);
    W::SetSetting(P::EnableLayer2PriorityForSignalling, true);
    W::SetSetting(W::kStayNotifiedIfMainWindowClosed, false);
    W::SetSetting(P::FileServerTlsDownloadList, Utils::CStringW(L"10.0.0.1"));
    W::SetSetting(P::MediaEncryptionParameters, Utils::CStringW(L"1"));
    W::SetSetting(W::kControlDeviceName, Utils::CStringW(L"JABRA Link"));
    W::SetSetting(W::kControlDeviceMode, 1);
    int32_t trustCertType = -1;
    W::GetSetting(P::TrustCertType, trustCertType);

    WEQUpdater updater;
    updater.updateSettings();
    const auto integer = IntegerSetting;
    EXPECT_EQ(integer(W::kSettingsVersion), 5);
    EXPECT_EQ(integer(W::kSettingsRevision), 3);
    EXPECT_EQ(integer(P::EnableDSCPForSignaling), 1);            // step 3
    EXPECT_EQ(integer(P::EnableLayer2PriorityForSignalling), 0); // step 3
    EXPECT_EQ(integer(W::kApplicationCloseWindow), 2);           // step 5
    EXPECT_EQ(integer(P::TrustCertType), trustCertType);         // step 0 not run
    EXPECT_EQ(integer(P::EnableSRTP), 1);                        // revision step 0
    EXPECT_EQ(integer(W::kControlDeviceMode), 2);                // revision step 2

    // At the maximum nothing runs.
    W::SetSetting(W::kApplicationCloseWindow, 0);
    updater.updateSettings();
    EXPECT_EQ(integer(W::kApplicationCloseWindow), 0);
}

// A new installation (no stored settings at all) keeps the defaults: its
// counters take their maxima without a step, so the media encryption
// parameters' default does not turn SRTP on.
TEST_F(Migration, NewInstallationRunsNoStep)
{
    QFile::remove(W::DataFolder() + "/config.xml");
    ASSERT_FALSE(W::GetDefaultValue(P::MediaEncryptionParameters).IsEmpty());
    WEQUpdater updater;
    updater.updateSettings();
    EXPECT_EQ(IntegerSetting(W::kSettingsVersion), 5);
    EXPECT_EQ(IntegerSetting(W::kSettingsRevision), 3);
    EXPECT_EQ(IntegerSetting(P::EnableSRTP), 0);
    updater.updateSettings();
    EXPECT_EQ(IntegerSetting(P::EnableSRTP), 0);
}

// A config.xml that cannot be read whole is an earlier installation's: its
// password storage step refuses it rather than guess, and a start at the
// same version (that step done) runs the counters' steps.
TEST_F(Migration, AConfigFileThatCannotBeReadWholeIsAnEarlierInstallations)
{
    W::StartupSettings().remove("Version");
    W::SetSetting(W::kPasswordStorageMode, 0);
    TestFiles::WriteFileText(Str(W::DataFolder()) + "/config.xml",
                             "<ConfigData><parameter><name>UsePSWDFromConfigFile</name><value>1</value></parameter>"
                             "<parameter><name>");
    W::SetSetting(W::kSettingsVersion, 3);
    W::SetSetting(W::kApplicationDSCPForSignaling, true);
    W::SetSetting(P::EnableDSCPForSignaling, false);
    WEQUpdater updater;
    EXPECT_THROW(updater.updateSettings(), upgrade_error);
    EXPECT_EQ(IntegerSetting(W::kPasswordStorageMode), 0);
    EXPECT_EQ(IntegerSetting(W::kSettingsVersion), 3) << "no step taken for it";

    updater.updateSettings();
    EXPECT_EQ(IntegerSetting(W::kSettingsVersion), 5);
    EXPECT_EQ(IntegerSetting(P::EnableDSCPForSignaling), 1) << "step 3 ran";
}

TEST_F(Migration, PasswordStorageModeFromAnOldCoreFile)
{
    const struct {
        const char* file;
        int32_t mode;
    } cases[] = {
        {"<c><parameter><name>UsePSWDFromConfigFile</name><value>1</value></parameter></c>", 2},
        {"<c><parameter><name>AllowNonSecureStorage</name><value>1</value></parameter></c>", 1},
        {"<c><parameter><value>1</value><name>UsePSWDFromConfigFile</name></parameter></c>", 0},
    };
    for (const auto& c : cases) {
        W::SetSetting(W::kPasswordStorageMode, 0);
        W::StartupSettings().remove("Version");
        TestFiles::WriteFileText(Str(W::DataFolder()) + "/config.xml", c.file);
        WEQUpdater updater;
        updater.updateSettings();
        int32_t mode = -1;
        W::GetSetting(W::kPasswordStorageMode, mode, false);
        EXPECT_EQ(mode, c.mode) << c.file;
    }
}

} // namespace
