// The device-services sign-in through the program's layers: the bridge
// over the control layer and the real core, the program's registration of
// the client, and the kit's device-services server. The settings file the
// sign-in delivers is applied to the settings store; the local value it
// replaced is kept and written back at sign-out; the server's reason
// codes, greetings, screen pops, trusted certificates and lock rules reach
// the bridge's lists and the lock manager. A single sign-on keeps its
// refresh token in the program's credential store, the client of the next
// start signs in with it without the browser, and sign-out ends the
// server's session. The control-manager sign-in is on unless the sign-in
// type is local or the device services.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/ApplicationComponents.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/korp/ProgramServices.h"
#include "agent/settings/SecurityStorageLinux.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/models/CertificatesListModel.h"
#include "agent/ui/callviews/models/GreetingsTableModel.h"
#include "agent/ui/managers/base/BaseUIManager.h"
#include "credentials/CredentialStore.h"
#include "testing/AppHome.h"
#include "testing/AppLogFolder.h"
#include "testing/KorpTrustedServer.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestConfiguration.h"
#include "testing/TestWav.h"
#include "testing/TreePaths.h"
#include "voiceengine/audio/AudioFile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

constexpr int32_t kLogLevel = 746;
constexpr int32_t kSignInType = 743;
constexpr int32_t kScreenPopsEnabled = 697;
constexpr int32_t kTrustCerts = 396;
constexpr int32_t kTrustCertType = 708;
constexpr int kRefreshTokenCredential = 5;
constexpr int kBoundMs = 60000;
const char kToken[] = R"({"access_token":"acc-1","expires_in":300,"refresh_expires_in":1800,)"
                      R"("refresh_token":"ref-1","token_type":"Bearer","session_state":"st-1"})";

// A list's values of the field, in order.
QStringList Field(const QList<MappedRecord>& records, const char* field)
{
    QStringList values;
    for (const MappedRecord& record : records)
        values.append(record.value(field).toString());
    return values;
}

// The bytes of a file.
std::string Bytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The device-services credential of the program's store.
QString StoredRefreshToken()
{
    QString token;
    WEQAControlLayer::CredentialStore()->readPassword(kRefreshTokenCredential, token);
    return token;
}

int32_t LogLevel()
{
    int32_t level = 0;
    WEQConfigurationModule::GetSetting(kLogLevel, level);
    return level;
}

// The program's layers over the real core, which starts once in a process:
// made for the first test, shut down after the last.
struct ProgramLayers {
    ProgramLayers()
    {
        RegisterUiMetaTypes();
        hub->Initialize(&ui);
        // The application's controllers, the screen pops' among them.
        components = std::make_unique<ApplicationComponents>(hub, CWEQAdaptor::Instance());
        WEQAControlLayer::SetComponents(components.get());
        auto control = std::make_unique<WEQAControlLayer>();
        if (control->init(hub) != 0) {
            error = "the control layer did not start: " + coreLog.Text();
            return;
        }
        bridge = CWEQAdaptor::Instance();
        StartClient();
        if (!bridge->Initialize(control.release(), hub))
            error = "the bridge did not start";
    }
    ~ProgramLayers()
    {
        CWEQAdaptor::Destroy();
        WEQAControlLayer::SetComponents(nullptr);
        services.reset();
        WEQAControlLayer::SetCredentialStore(nullptr);
        WEQAUserInterfaceController::Destroy();
    }
    // The program's registration of the device-services client over its
    // credential store, as at start-up.
    void StartClient()
    {
        services.reset();
        services = std::make_unique<KorpProgramServices>(WEQAControlLayer::CredentialStore());
    }
    // As at the program's next start: a credential store that loads what
    // the last one wrote, and a client over it.
    void StartAgain()
    {
        services.reset();
        nextStore = std::make_unique<SecurityStorageModule>(
            nullptr, [] { return std::make_shared<SecurityStorageLinux>(); });
        nextStore->initialize();
        WEQAControlLayer::SetCredentialStore(nextStore.get());
        StartClient();
    }

    const AppTestKit::AppHome home{TestTree::SourcePath("config")};
    const TestConfig::ScopedParameter screenPops{kScreenPopsEnabled, 1};
    LogCapture coreLog;
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    struct : BaseUIManager {
        void onLoginModeChanged(int) override {}
    } ui;
    std::unique_ptr<ApplicationComponents> components;
    std::unique_ptr<SecurityStorageModule> nextStore;
    std::unique_ptr<KorpProgramServices> services;
    CWEQAdaptor* bridge = nullptr;
    std::string error;
};

class KorpBridgeCore : public testing::Test {
protected:
    static void SetUpTestSuite() { s_layers = new ProgramLayers; }
    static void TearDownTestSuite()
    {
        delete s_layers;
        s_layers = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_layers->error.empty()) << s_layers->error;
        std::string error;
        ASSERT_TRUE(server.StartTrusted(error)) << error;
        server.AddUser("agent", "Secret-1");
    }
    // The basic sign-in's result once it completed.
    int SignIn() { return SignInTo("agent", "Secret-1", server.SignInUrl()); }
    // The sign-in's result once it completed; -1 when it did not. The
    // function runs once the sign-in started.
    int SignInTo(const QString& user, const QString& password, const std::string& url,
                 const std::function<void()>& started = {})
    {
        EXPECT_EQ(WEQConfigurationModule::SetSetting(kSignInType, 4), 0);
        QSignalSpy completed(hub, &WEQAUserInterfaceController::KORPLoginCompleted);
        bridge->KORPLogin(user, password, QString::fromStdString(url));
        if (started)
            started();
        if (!QTest::qWaitFor([&] { return completed.count() == 1; }, kBoundMs))
            return -1;
        return completed.at(0).at(0).toInt();
    }

    static ProgramLayers* s_layers;
    WEQAUserInterfaceController* const hub = s_layers->hub;
    CWEQAdaptor* const bridge = s_layers->bridge;
    LogCapture& coreLog = s_layers->coreLog;
    TestPeers::CTrustedKorpServer server;
};

ProgramLayers* KorpBridgeCore::s_layers = nullptr;

TEST_F(KorpBridgeCore, BasicSignInAppliesTheSettingsAndSignOutRestoresThem)
{
    server.SetSettings("SET LOG_LEVEL Debug\n");
    ASSERT_EQ(WEQConfigurationModule::SetSetting(kLogLevel, 3), 0);
    // The program registers the control manager's client too: its sign-in
    // is on for the sign-in types 0 to 2, off for the device services.
    for (int32_t type : {0, 1, 2})
        EXPECT_TRUE(WEQConfigurationModule::SetSetting(kSignInType, type) == 0 && bridge->IsBREXNEnabled()) << type;
    ASSERT_EQ(WEQConfigurationModule::SetSetting(kSignInType, 4), 0);
    EXPECT_FALSE(bridge->IsBREXNEnabled());

    ASSERT_EQ(SignIn(), 0) << coreLog.Text();
    EXPECT_EQ(LogLevel(), 7) << "the settings file is in the store";
    EXPECT_TRUE(s_layers->services->korpAdaptor()->HasReceivedParameter(kLogLevel)) << "its local value is kept";

    bridge->ResetKORPLogin();
    EXPECT_EQ(LogLevel(), 3) << "the local value is back after sign-out";
}

TEST_F(KorpBridgeCore, SignInTakesTheServersListsCertificatesAndLockRules)
{
    const TempDir dir;
    TestCa::CFolder extra(dir.Path());
    ASSERT_TRUE(extra.Ca("extra", "Korp Extra CA")) << extra.Error();
    server.PutFile("extra.pem", Bytes(extra.Path("extra.pem")));
    // A greeting as the engine records one (8 kHz µ-law), 1.5 s long.
    qvoe::FileRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.OpenFile(dir.Path() + "/hello.lbc", 0, error)) << error;
    const std::vector<int16_t> tone = TestAudio::MakeTone(qvoe::kEngineRate, 440, 1500, 8000);
    ASSERT_TRUE(recorder.Write(tone.data(), tone.size()));
    ASSERT_TRUE(recorder.Close());
    server.PutFile("hello.lbc", Bytes(dir.Path() + "/hello.lbc"));
    server.PutFile("LockManager.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<UIFields>\n<disable name=\"dialButton\"/>\n</UIFields>\n");
    const std::string files = server.Url("/files/", "https");
    server.SetSettings("SET AUX_REASON_CODES 7:Lunch,8:Break\n"
                       "SET GREETINGS_FILES " +
                       files +
                       "hello.lbc\n"
                       "SET GREETINGS_RULES description=Welcome,filePath=hello.lbc,autoPlay=incoming-call\n"
                       "SET SCREEN_POP_LIST name=Crm,url=https://crm.test/pop\n"
                       "SET TRUSTCERTS " +
                       files +
                       "extra.pem\n"
                       "SET LOCKED_PREFERENCES_URL " +
                       files + "LockManager.xml\n");
    ASSERT_EQ(WEQConfigurationModule::SetSetting(kTrustCertType, 1), 0);
    EXPECT_FALSE(hub->getLockManager()->isControlLocked("dialButton"));
    ASSERT_NE(bridge->GetScreenPopListModel(), nullptr);
    const QStringList agentCodes = Field(bridge->GetReasonCodes(0), "description");
    const QStringList agentPops = Field(bridge->GetScreenPopListModel()->records(), "name");
    ASSERT_NE(bridge->getGreetingsModel(), nullptr);
    const auto greetings = [this] { return bridge->getGreetingsModel()->records(); };
    const QStringList agentGreetings = Field(greetings(), "description");
    QSignalSpy lockRules(hub, &WEQAUserInterfaceController::KORPLockManagerDownloaded);

    ASSERT_EQ(SignIn(), 0) << coreLog.Text();
    // Certificates and lock rules are in before the sign-in ends.
    EXPECT_EQ(lockRules.count(), 1);
    EXPECT_TRUE(hub->getLockManager()->isControlLocked("dialButton"));
    Utils::CStringW trusted;
    WEQConfigurationModule::GetSetting(kTrustCerts, trusted, false);
    EXPECT_EQ(ToQString(trusted), "extra.pem");
    ASSERT_NE(bridge->GetCertificatesListModel(), nullptr);
    ASSERT_EQ(bridge->GetCertificatesListModel()->records().size(), 1);
    EXPECT_EQ(bridge->GetCertificatesListModel()->records().at(0).value("name"), "extra.pem");

    const QList<MappedRecord> codes = bridge->GetReasonCodes(0);
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(codes.at(0).value("value"), "7");
    EXPECT_EQ(codes.at(0).value("description"), "Lunch");
    EXPECT_EQ(codes.at(0).value("readOnly").toInt() & 4, 4) << "the first is the default";
    EXPECT_EQ(codes.at(1).value("description"), "Break");

    // The rules waited for their file, whose length the media engine gave.
    ASSERT_TRUE(QTest::qWaitFor([&] { return greetings().size() == 1; }, kBoundMs)) << coreLog.Text();
    EXPECT_EQ(greetings().at(0).value("description"), "Welcome");
    EXPECT_EQ(greetings().at(0).value("autoPlay").toInt(), 3);
    EXPECT_EQ(greetings().at(0).value("duration").toInt(), 1500);
    EXPECT_TRUE(greetings().at(0).value("filePath").toString().endsWith("/Greetings/KORP/hello.lbc"));

    // The screen pop is saved: a reload that drops unsaved edits keeps it.
    bridge->ReloadScreenPops();
    const QList<MappedRecord> pops = bridge->GetScreenPopListModel()->records();
    ASSERT_EQ(pops.size(), 1);
    EXPECT_EQ(pops.at(0).value("name"), "Crm");
    EXPECT_EQ(pops.at(0).value("url"), "https://crm.test/pop");

    // Sign-out puts the agent's own lists back.
    bridge->ResetKORPLogin();
    EXPECT_EQ(Field(bridge->GetReasonCodes(0), "description"), agentCodes);
    EXPECT_EQ(Field(bridge->GetScreenPopListModel()->records(), "name"), agentPops);
    EXPECT_EQ(Field(greetings(), "description"), agentGreetings);
}

TEST_F(KorpBridgeCore, SingleSignOnSignsInAgainWithoutTheBrowserAndEndsTheSessionAtSignOut)
{
    server.RequireSingleSignOn();
    // A relative name leads to the server's configurations.
    server.PutConfigurationFile("LockManager.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                   "<UIFields>\n<disable name=\"holdButton\"/>\n</UIFields>\n");
    server.SetSettings("SET LOG_LEVEL Debug\nSET LOCKED_PREFERENCES_URL LockManager.xml\n");
    server.SetToken(kToken);
    const std::string url = server.SignInUrl() + "?preferredAuth=bearer";
    QSignalSpy browser(hub, &WEQAUserInterfaceController::KORPSAMLLoadAuthPageRequest);
    // The sign-in page's callback, as the embedded browser delivers it.
    const auto callback = [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.count() == 1; }, kBoundMs));
        const QUrlQuery authorize{QUrl(browser.at(0).at(0).toString())};
        bridge->ForwardKORPOAuthCallback(authorize.queryItemValue("app_cb_uri", QUrl::FullyDecoded) +
                                         "/token?code=code-1&session_state=st-1&client_id=agent-app");
    };
    QSignalSpy written(WEQAControlLayer::CredentialStore(), &SecurityStorageModule::writePasswordFinished);
    ASSERT_EQ(SignInTo("", "", url, callback), 0) << coreLog.Text();
    EXPECT_EQ(StoredRefreshToken(), "ref-1") << "the refresh token is a credential of the program's store";
    EXPECT_TRUE(hub->getLockManager()->isControlLocked("holdButton"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(written.begin(), written.end(),
                               [](const QList<QVariant>& call) { return call.at(0).toInt() == kRefreshTokenCredential; });
        },
        kBoundMs));

    // The next start reads the token from the store and signs in with it.
    s_layers->StartAgain();
    EXPECT_EQ(StoredRefreshToken(), "ref-1");
    ASSERT_EQ(SignInTo("", "", url), 0) << coreLog.Text();
    EXPECT_EQ(browser.count(), 1) << "no second browser sign-in";
    EXPECT_EQ(LogLevel(), 7);
    const auto refreshes = [this] {
        int count = 0;
        for (const std::string& line : server.Requests())
            count += line.find("grant_type=refresh_token") != std::string::npos ? 1 : 0;
        return count;
    };
    EXPECT_EQ(refreshes(), 1);

    // Sign-out ends the server's session once it is known.
    auto* client = dynamic_cast<KorpClient*>(s_layers->services->korpAdaptor());
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return client->tokenHandler().getToken() && !client->tokenHandler().getToken()->sessionManagementUrl.isEmpty(); },
        kBoundMs));
    bridge->ResetKORPLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Received("DELETE", "/oauth/session") == 1; }, kBoundMs));
    EXPECT_EQ(StoredRefreshToken(), "");
}

} // namespace
