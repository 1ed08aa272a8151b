// The full-window manager's device-services sign-in with the program's
// client against the kit's device-services server: a good password ends
// signed in, a wrong one shows the result table's text, an e-mail's domain
// lists its services (dnsmasq) and gives the URL that signs in, and a single
// sign-on whose token the server no longer refreshes shows the expired
// session's text. With sign-in type 4, the station's fields that device
// services provided stay locked in the sign-in dialog the manager made.
#include "agent/korp/ProgramServices.h"
#include "agent/ui/managers/SignInFlow.h"
#include "agent/ui/managers/tests/RecordingManagerTesting.h"
#include "agent/korp/ServiceDiscovery.h"
#include "testing/Dnsmasq.h"
#include "testing/KorpPasswordsDouble.h"
#include "testing/KorpTrustedServer.h"
#include "testing/RequirePeer.h"
#include "testing/TestFiles.h"
#include "agent/settings/WEQUtils.h"
#include "core/data/ConfigRecords.h"

#include "testing/qt/Screenshot.h"

#include <QUrlQuery>
#include <QTest>

namespace {

// Longest time in milliseconds that a single wait for the server, the lookup or the result text
// may take. The waits return as soon as their condition holds, so a passing test doesn't spend it.
constexpr int kBoundMs = 30000;
constexpr int kSignedInStep = 4;

// Runs the real client services against a local server, with the recording manager showing the
// outcome. The server and the password double are members, so they outlive the services, which
// TearDown releases first.
class KorpClientSignIn : public UIManagerTesting::RecordingManagerTest {
protected:
    void SetUp() override
    {
        RecordingManagerTest::SetUp();
        std::string error;
        // A failed assertion here leaves SetUp before the services exist. The test body is then
        // skipped but TearDown still runs, where resetting the empty pointer does nothing.
        ASSERT_TRUE(server.StartTrusted(error)) << error;
        server.AddUser("agent", "Secret-1");
        server.SetSettings("SET LOG_LEVEL Debug\n");
        services = std::make_unique<KorpProgramServices>(nullptr);
        // The module is handed the address of a fixture member, so TearDown has to take it back
        // before the fixture is destroyed.
        WEQConfigurationModule::SetKorpPasswords(&passwords);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the client services go while the server, the password double and
        // the base fixture's layers still exist.
        services.reset();
        WEQConfigurationModule::SetKorpPasswords(nullptr);
        RecordingManagerTest::TearDown();
    }
    // Signs in from the dialog's credentials step; the hub's completion.
    int SignIn(UIManagerTesting::RecordingUIManager& made, const QString& password)
    {
        made.Dialog()->setKORPLoginStep(3);
        made.Dialog()->setKORPInteractiveSignIn(true);
        const QString url = QString::fromStdString(server.SignInUrl());
        TypeKorpAddress(url);
        // Drops what was recorded while the manager and its dialog were prepared, so that the
        // trays a test reads come from this sign-in.
        made.Clear();
        // The spy exists before the call, so a completion emitted during KORPLogin itself is
        // counted too.
        QSignalSpy completed(hub, &WEQAUserInterfaceController::KORPLoginCompleted);
        CWEQAdaptor::Instance()->KORPLogin("agent", password, url);
        // The wait runs the event loop, which the client needs to make progress. On a timeout the
        // result is -1, which differs from both codes the tests expect, 0 for signed in and 4 for
        // a refused password.
        if (!QTest::qWaitFor([&] { return completed.count() == 1; }, kBoundMs))
            return -1;
        return completed.at(0).at(0).toInt();
    }

    // The sign-in window as shown, saved under the name and checked.
    static void Shot(UIManagerTesting::RecordingUIManager& made, const QString& name)
    {
        const QImage shot = QeltoTest::TakeScreenshot(*made.Dialog(), name);
        // An empty string means the picture passed; otherwise the returned text appears in the
        // failure along with the name.
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(655, 200), true), "") << name.toStdString();
    }

    TempDir dir;
    TestPeers::CTrustedKorpServer server;
    TestDoubles::CKorpPasswords passwords;
    std::unique_ptr<KorpProgramServices> services;
};

TEST_F(KorpClientSignIn, WrongPasswordShowsInvalidCredentials)
{
    auto& made = MakeRecording();
    EXPECT_EQ(SignIn(made, "wrong"), 4);
    EXPECT_EQ(made.trays, QStringList{"Device Services Sign in failed. Invalid credentials."});
}

TEST_F(KorpClientSignIn, GoodPasswordSignsIn)
{
    auto& made = MakeRecording();
    EXPECT_EQ(SignIn(made, "Secret-1"), 0);
    EXPECT_TRUE(made.trays.isEmpty()) << made.trays.join('|').toStdString();
    EXPECT_EQ(made.Dialog()->korpLoginStep(), kSignedInStep);
}

// The settings file's "SET <name> <value>" lines, as the core parses them.
void ParseSettingLines(const Utils::CStringA& data, const IClientPlatform::ConfigDataCallback& callback)
{
    CConfigData parsed;
    const QStringList lines = QString::fromUtf8(data.GetString()).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList words = line.trimmed().split(' ');
        // A line needs the keyword, a name and at least one word of value. "SET SIPUSERNAME" alone
        // has two words and is skipped, as is a line that starts with another word.
        if (words.size() < 3 || words.first() != "SET")
            continue;
        CStringParameter parameter;
        parameter.name = ToCString(words.at(1));
        // Joins the words from the third on again, so a value may hold spaces: "SET LOGINMODE My
        // Computer" gives the name LOGINMODE and the value "My Computer".
        parameter.value = ToCString(words.mid(2).join(' '));
        parsed.parameters.Add(parameter);
    }
    // Runs before this function returns, while the local data still exists, and also when no line
    // gave a parameter.
    callback(parsed, true);
}

TEST_F(KorpClientSignIn, TheStationFieldsDeviceServicesProvidedStayLockedOnceSignedIn)
{
    // Replaces the fixture's default settings with one value for each of the three fields expected
    // to be locked below.
    server.SetSettings("SET SIPUSERNAME 1234\nSET SIPPASSWORD station-secret\nSET LOGINMODE My Computer\n");
    // Has to be in place before the sign-in, so that the server's settings text becomes parameters
    // by the time the dialog is checked.
    core->readConfiguration = &ParseSettingLines;
    Set(SignInFlow::kSignInTypeSetting, SignInFlow::kDeviceServices);
    auto& made = MakeRecordingWithItsDialog();
    ASSERT_EQ(SignIn(made, "Secret-1"), 0);
    LoginDialog* dialog = made.Dialog();
    ASSERT_EQ(dialog->korpLoginStep(), kSignedInStep);
    // A missing widget is recorded as a failure and then reported as not enabled. Without that
    // check, a renamed field would pass the EXPECT_FALSE checks below.
    const auto enabled = [dialog](const char* name) {
        auto* widget = dialog->findChild<QWidget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->isEnabled();
    };
    // Signed in, the station's section is open...
    EXPECT_TRUE(enabled("LoginDialog_StationSavePasswordCheckBox"));
    // ...but not for what device services gave.
    for (const char* name :
         {"LoginDialog_StationLoginLineEdit", "LoginDialog_StationPasswordLineEdit", "LoginDialog_LoginModeComboBox"})
        EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(KorpClientSignIn, EmailDiscoversTheServicesThenSignsIn)
{
    const std::string type = "_qelto-ep-config._tcp.example.test";
    const std::string conf = dir.Path() + "/txt.conf";
    // Gives the east service the scheme and path of its address. The host and port come from its
    // SRV record.
    TestFiles::WriteFileText(conf, "txt-record=east." + type + ",\"proto=https,path=/korp/config\"\n");
    TestPeers::CDnsmasq dns;
    std::string error;
    if (!dns.Start({"--ptr-record=" + type + ",west." + type, "--ptr-record=" + type + ",east." + type,
                    "--srv-host=east." + type + ",127.0.0.1," + std::to_string(server.TlsPort()) + ",0,0",
                    "--srv-host=west." + type + ",west.example.test,443,0,0", "--conf-file=" + conf},
                   error)) {
        // A machine without dnsmasq is reported through the missing-peer macro; a dnsmasq that is
        // there but doesn't start fails the test.
        if (dns.Missing())
            QELTO_PEER_MISSING() << error;
        FAIL() << error;
    }
    DNSSDLibraryAdaptor::SetNameServer(QString::fromStdString(dns.Server()));
    auto& made = MakeRecording();
    QSignalSpy lookups(hub, &WEQAUserInterfaceController::KORPDNSSDQueryLookupCompleted);
    QSignalSpy urls(hub, &WEQAUserInterfaceController::KORPDNSSDGetUrlFromQueryResult_UpdateUrl);
    // The domain is written in mixed case on purpose of the check: it has to find the records
    // stored under example.test.
    CWEQAdaptor::Instance()->KORPDNSSDQuery("User@Example.Test");
    // The lookup reports completion three times, and the third report carries the service names as
    // its second argument.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lookups.count() == 3; }, kBoundMs));
    Shot(made, "korp-sign-in-locations");
    // East is expected first although dnsmasq was given west first, so the comparison depends on
    // the order of the list as well as its content.
    EXPECT_EQ(lookups.at(2).at(1).toStringList(),
              QStringList({QString::fromStdString("east." + type), QString::fromStdString("west." + type)}));
    // Takes the first label of the service name, not the whole name. The URL has to arrive during
    // this call, since the count is checked without a wait.
    CWEQAdaptor::Instance()->KORPDNSSDGetUrlFromQueryResult("east");
    ASSERT_EQ(urls.count(), 1);
    const QString url = urls.at(0).at(0).toString();
    EXPECT_EQ(url.toStdString(), server.SignInUrl());
    DNSSDLibraryAdaptor::SetNameServer(QString());

    made.Dialog()->setKORPLoginStep(3);
    Shot(made, "korp-sign-in-credentials");
    QSignalSpy completed(hub, &WEQAUserInterfaceController::KORPLoginCompleted);
    // Signs in with the discovered URL rather than through SignIn(), which would use the server's
    // own address and leave the discovery result untried.
    CWEQAdaptor::Instance()->KORPLogin("agent", "Secret-1", url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 1; }, kBoundMs));
    EXPECT_EQ(completed.at(0).at(0).toInt(), 0);
    EXPECT_EQ(made.Dialog()->korpLoginStep(), kSignedInStep);
    Shot(made, "korp-sign-in-signed-in");
    EXPECT_NE(QeltoTest::FindWidgetWithText(*made.Dialog(), "Signed in"), nullptr);
}

TEST_F(KorpClientSignIn, RefusedTokenRefreshShowsTheSessionEnded)
{
    server.RequireSingleSignOn();
    // The session state st-1 is the one the callback below carries. The access token's 300 seconds
    // are far longer than the waits, so the test asks for the refresh itself.
    server.SetToken(R"({"access_token":"acc-1","expires_in":300,"refresh_expires_in":1800,)"
                    R"("refresh_token":"ref-1","session_state":"st-1"})");
    auto& made = MakeRecording();
    made.Dialog()->setKORPLoginStep(3);
    QSignalSpy page(hub, &WEQAUserInterfaceController::KORPSAMLLoadAuthPageRequest);
    QSignalSpy completed(hub, &WEQAUserInterfaceController::KORPLoginCompleted);
    // User and password stay empty: the identity comes from the sign-in page, whose address the
    // hub announces in place of a completion.
    CWEQAdaptor::Instance()->KORPLogin("", "", QString::fromStdString(server.SignInUrl() + "?preferredAuth=bearer"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.count() == 1; }, kBoundMs));
    // The sign-in page's callback, as the browser would deliver it.
    const QUrlQuery authorize{QUrl(page.at(0).at(0).toString())};
    // The page's address carries the callback address as an encoded query value. It is decoded
    // fully because it becomes the start of a new URL, to which the code and session state are
    // added.
    CWEQAdaptor::Instance()->ForwardKORPOAuthCallback(authorize.queryItemValue("app_cb_uri", QUrl::FullyDecoded) +
                                                     "/token?code=c&session_state=st-1&client_id=app");
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 1; }, kBoundMs));
    EXPECT_EQ(completed.at(0).at(0).toInt(), 0);

    // Set only after the sign-in has completed, so the first token is granted and just the refresh
    // is refused.
    server.RefuseRefresh(R"({"error":"invalid_grant","error_description":"Session not active"})");
    // Leaves the refresh's text as the first tray, which is the one compared below.
    made.Clear();
    static_cast<KorpClient*>(services->korpAdaptor())->tokenHandler().refreshToken();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !made.trays.isEmpty(); }, kBoundMs));
    // Then the sign-out it forces says so.
    EXPECT_EQ(made.trays.first(), "Device Services Token refresh failed.\nYour client is no longer connected to "
                                  "Device Services, please re-sign in");
}

} // namespace
