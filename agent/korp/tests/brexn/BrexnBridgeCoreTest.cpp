// The control-manager sign-in through the program's layers: the bridge
// over the control layer and the real core, the program's registration of
// the client, and the kit's control-manager server. The chosen profile's
// package ends in agent.db and the settings; a failing primary server hands
// over to the secondary; a package cut off halfway keeps the configuration
// read before.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/korp/ProgramServices.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "testing/AppHome.h"
#include "testing/AppLayers.h"
#include "testing/AppLogFolder.h"
#include "testing/BrexnServerPeer.h"
#include "testing/KorpPasswordsDouble.h"
#include "testing/LogCapture.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"
#include "testing/TrustedServer.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <gtest/gtest.h>

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

constexpr int32_t kPrimaryServer = 754;
constexpr int32_t kSecondaryServer = 755;
constexpr int32_t kSignInType = 743;
constexpr int kBoundMs = 60000;

using Server = TestPeers::CTrustedServer<TestPeers::CBrexnServer>;

// The package of a profile: its documents in the "settings" folder.
void PutPackage(const Server& server, const std::string& profile, const std::string& reasonLabel)
{
    const auto put = [&](const std::string& name, const std::string& text) {
        server.PutPackageFile(profile, "settings/" + name, text);
    };
    put("Settings.xml", "<Settings WelcomeMessage=\"Welcome " + reasonLabel +
                            "\"><Telephony ReadOnly=\"true\"><SipDomain>cc.test</SipDomain>"
                            "<CallServerAddress1 Value=\"10.1.1.1\" Port=\"5060\"/></Telephony>"
                            "<WorkHandling><Transfer Consult=\"true\"/></WorkHandling></Settings>");
    put("AuxReasonCodes.xml", "<ReasonCodes DefaultGuid=\"g1\"><ReasonCodes Id=\"1\" Label=\"" + reasonLabel +
                                  "\" Guid=\"g1\"/><ReasonCodes Id=\"2\" Label=\"Break\"/></ReasonCodes>");
    put("LogOutReasonCodes.xml", "<ReasonCodes><ReasonCodes Id=\"7\" Label=\"Home\" ReadOnly=\"true\"/></ReasonCodes>");
    put("WorkReasonCodes.xml", "<ReasonCodes/>");
    put("Preferences.xml", "<Preferences><GeneralUI MainWindowOnTop=\"false\"/></Preferences>");
    put("ScreenPops.xml", "<ScreenPops><ScreenPop Name=\"CRM\" Url=\"https://crm.test/?n=%n\" "
                          "Trigger=\"InboundVoice_Ringing\"/></ScreenPops>");
    put("Contacts.xml", "<Contacts><Contact Id=\"5\" LastName=\"Lee\" Work=\"2001\" SpeedDial=\"true\">"
                        "<ClickToDial Work=\"false\" Mobile=\"false\"/></Contact></Contacts>");
}

QStringList Rows(const QString& select)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(WEQConfigurationModule::DbFile());
        QSqlQuery query(db);
        if (db.open() && query.exec(select)) {
            while (query.next()) {
                QStringList columns;
                for (int i = 0; i < query.record().count(); ++i)
                    columns << query.value(i).toString();
                rows << columns.join('|');
            }
        }
    }
    QSqlDatabase::removeDatabase("check");
    return rows;
}

QString Setting(int32_t id)
{
    Utils::CStringW value;
    WEQConfigurationModule::GetSetting(id, value);
    return ToQString(value);
}

class BrexnBridgeCore : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(primary.StartTrusted(error)) << error;
        primary.AddUser("agent", "Secret-1");
        primary.SetProfiles("Profile: Sales&profile=sales\r\nProfile: Night&profile=night\r\n");
        PutPackage(primary, "sales", "Lunch");
        services = std::make_unique<KorpProgramServices>(nullptr);
        WEQConfigurationModule::SetKorpPasswords(&passwords);
        ASSERT_TRUE(layers.Start()) << coreLog.Text();
        hub = layers.hub;
        bridge = layers.bridge;
        ASSERT_EQ(WEQConfigurationModule::SetSetting(kSignInType, 1), 0);
        ASSERT_EQ(WEQConfigurationModule::SetSetting(kPrimaryServer, WEQUtilsText(primary.BaseUrl())), 0);
        ASSERT_TRUE(bridge->IsBREXNEnabled());
        // The user picks the first profile offered.
        QObject::connect(hub, &WEQAUserInterfaceController::PRVProfilesDownloadFinished,
                         [this](const QStringList& offered) {
                             profiles = offered;
                             bridge->DoPRVProfileDownload(offered.value(0));
                         });
        QObject::connect(hub, &WEQAUserInterfaceController::addPRVDisabledControl,
                         [this](const QStringList& locked) { controls = locked; });
    }
    void TearDown() override { WEQConfigurationModule::SetKorpPasswords(nullptr); }
    static Utils::CStringW WEQUtilsText(const std::string& text) { return ToCString(QString::fromStdString(text)); }

    // Signs in and gives the completion's code (-1 when none came).
    int SignIn()
    {
        QSignalSpy completed(hub, &WEQAUserInterfaceController::BREXNLoginCompleted);
        bridge->BREXNLogin("agent", "Secret-1", 0);
        if (!QTest::qWaitFor([&] { return completed.count() >= 1; }, kBoundMs))
            return -1;
        QTest::qWait(100); // a second completion would come now
        return completed.count() == 1 ? completed.at(0).at(0).toInt() : -completed.count();
    }
    QStringList Lists() const
    {
        // (The control layer adds its own work codes and marks a list's
        // default when none is.)
        return Rows("SELECT type, value, description, readOnly FROM ReasonCodes WHERE type < 2 ORDER BY id") +
               Rows("SELECT name, url, trigger, type FROM ScreenPops") +
               Rows("SELECT lastName, PRVId, work, speedDial_w FROM CONTACTLIST WHERE PRVId != 0");
    }

    const AppTestKit::AppHome home{TestTree::SourcePath("config")};
    Server primary;
    LogCapture coreLog;
    std::unique_ptr<KorpProgramServices> services;
    TestDoubles::CKorpPasswords passwords;
    AppTestKit::AppLayers layers;
    WEQAUserInterfaceController* hub = nullptr;
    CWEQAdaptor* bridge = nullptr;
    QStringList profiles;
    QStringList controls;
};

const QStringList kSalesLists = {"0|1|Lunch|7", "0|2|Break|3", "1|7|Home|4", "CRM|https://crm.test/?n=<n>|1|3",
                                 "Lee|5|2001|1"};

// One test: the core starts once a process.
TEST_F(BrexnBridgeCore, SignInFailoverAndACutOffPackage)
{
    {
        SCOPED_TRACE("basic sign-in, the profile choice, the package read");
        ASSERT_EQ(SignIn(), 0) << coreLog.Text();
        EXPECT_EQ(profiles, (QStringList{"sales", "night"}));
        EXPECT_EQ(Lists(), kSalesLists);
        EXPECT_EQ(Setting(756), "Welcome Lunch");
        EXPECT_EQ(Setting(738), "1") << "Consultative";
        EXPECT_EQ(Setting(257), "10.1.1.1:5060;transport=");
        EXPECT_EQ(Setting(260), "cc.test");
        EXPECT_TRUE(controls.contains("ConfigurationDialog_ServerTab_SIPRadioBtn"));
        const std::vector<std::string> requests = primary.Requests();
        EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const std::string& line) {
            return line.rfind("https GET /cm/configuration?profile=sales&version=2&protocol=2.5&host=", 0) == 0;
        }));
    }
    const std::string settings = WEQConfigurationModule::BrexnConfigFolder().toStdString() + "/settings/Settings.xml";
    const std::string firstPackage = TestFiles::ReadFileText(settings);
    ASSERT_NE(firstPackage.find("Welcome Lunch"), std::string::npos);
    {
        SCOPED_TRACE("a package cut off halfway keeps the configuration");
        PutPackage(primary, "sales", "Dinner");
        primary.CutPackage("sales");
        EXPECT_EQ(SignIn(), 200);
        EXPECT_EQ(Lists(), kSalesLists);
        EXPECT_EQ(Setting(756), "Welcome Lunch");
        EXPECT_EQ(TestFiles::ReadFileText(settings), firstPackage) << "the unpacked package stays";
    }
    {
        SCOPED_TRACE("a failing primary hands over to the secondary");
        Server secondary;
        std::string error;
        ASSERT_TRUE(secondary.StartTrusted(error)) << error;
        secondary.AddUser("agent", "Secret-1");
        secondary.SetProfiles("Profile: Night&profile=night\n");
        PutPackage(secondary, "night", "Nap");
        primary.Script("login", "503");
        const size_t primaryRequests = primary.Requests().size();
        ASSERT_EQ(WEQConfigurationModule::SetSetting(kSecondaryServer, WEQUtilsText(secondary.BaseUrl())), 0);
        ASSERT_EQ(SignIn(), 0) << coreLog.Text();
        EXPECT_EQ(profiles, QStringList{"night"});
        EXPECT_EQ(Setting(756), "Welcome Nap");
        EXPECT_EQ(primary.Requests().size(), primaryRequests + 1) << "the primary is asked once";
        EXPECT_EQ(Rows("SELECT description FROM ReasonCodes WHERE type = 0"), (QStringList{"Nap", "Break"}));

        SCOPED_TRACE("the local settings file adds its screen pops to the package's");
        TestFiles::WriteFileText(QDir(WEQConfigurationModule::DataFolder()).filePath("localsettings.txt").toStdString(),
                                 "SET AUGMENT_PRV_SCREENPOPS name=Local,url=https://local.test/\nSET OTHER 1\n");
        ASSERT_EQ(SignIn(), 0) << coreLog.Text();
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return Rows("SELECT name, url FROM ScreenPops").contains("Local|https://local.test/"); }, kBoundMs))
            << Rows("SELECT name, url FROM ScreenPops").join(' ').toStdString();
        EXPECT_TRUE(Rows("SELECT name FROM ScreenPops").contains("CRM")) << "the package's stay";
        EXPECT_NE(AppLogFolder::Text().find("PRV Augment Parameter OTHER is not supported on Tumk "),
                  std::string::npos);
    }
}

} // namespace
