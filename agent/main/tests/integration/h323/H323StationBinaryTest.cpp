// The real program (the staged qelto-agent) under Xvfb with openbox as an
// H.323 station: its data folder, as the demo's script writes it, names
// the test gatekeeper at 127.0.0.1 (the program runs in the test's own
// network namespace, where the standard RAS port is free) and extension
// 1000, whose password waits in the folder's credential store. The station
// signs in at the start, in password mode and in key-exchange mode: the
// gatekeeper serves its discovery, registration and station data download,
// the program takes the login and the downloaded access codes, and its main
// window is photographed and checked; a stop request, confirmed, signs the
// station out (URQ) and ends the program with 0. tshark reads every RAS
// message of the run without a malformed mark.
#include "testing/AppStationPassword.h"
#include "testing/PduDissector.h"
#include "testing/PeerProcess.h"
#include "testing/RequirePeer.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"
#include "testing/h323/GatekeeperCallSignalling.h"
#include "testing/h323/GatekeeperService.h"
#include "testing/qt/ProcessWindows.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <regex>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

constexpr const char* kH323StationPassword = "Stat10nPass";
constexpr int kH323StationWaitMs = 60000;

struct SH323StationMode {
    const char* name;
    bool keyExchange;
};

class H323StationBinaryTest : public ::testing::TestWithParam<SH323StationMode> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManager.Start());
        std::string why;
        if (!TestPeers::CPduDissector::Available(why))
            QELTO_PEER_MISSING() << why;
        TestPeers::CPeerProcess script;
        std::string error;
        std::vector<std::string> command{"python3", TestTree::SourcePath("scripts/demo_home.py"), Home(), "--h323",
                                         "127.0.0.1"};
        if (GetParam().keyExchange)
            command.push_back("--eke");
        ASSERT_TRUE(script.Spawn(command, error)) << error;
        ASSERT_EQ(script.WaitExit(kH323StationWaitMs), 0);
        ASSERT_TRUE(AppTestKit::StoreStationPassword(Home(), kH323StationPassword));
        // The registration sets the call-signalling channel up to the
        // server before it counts as done.
        ASSERT_TRUE(callSignalling.Listen());
        callSignalling.AnswerSetup();
        TestH323::SGatekeeperServiceOptions options;
        options.callSignalPort = callSignalling.Port();
        options.password = kH323StationPassword;
        options.keyExchange = GetParam().keyExchange;
        gatekeeper = std::make_unique<TestH323::CGatekeeperService>(options);
        if (!gatekeeper->Start(error) && geteuid() != 0)
            GTEST_SKIP() << error << ": needs the program's own network namespace";
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override
    {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(10000);
        }
    }

    std::string Home() const { return scratch.Path() + "/home"; }
    std::string Log() const
    {
        std::string text;
        const QDir logs(QString::fromStdString(Home()) + "/logs");
        for (const QString& name : logs.entryList({"qelto-agent*.txt"}, QDir::Files, QDir::Name))
            text += TestFiles::ReadFileText(logs.filePath(name).toStdString());
        return text;
    }
    // The gatekeeper's objections, one a line.
    std::string Failures() const
    {
        std::string text;
        for (const std::string& failure : gatekeeper->Failures())
            text += failure + "\n";
        return text;
    }
    bool Logged(const std::string& part) const { return Log().find(part) != std::string::npos; }

    void StartClient()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QELTO_AGENT_HOME", QString::fromStdString(Home()));
        const QString runtime = QString::fromStdString(scratch.Path()) + "/run";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("QELTO_AGENT_WAV_AUDIO", QString::fromStdString(scratch.Path()) + "/heard.wav");
        env.remove("QT_XCB_GL_INTEGRATION");
        if (geteuid() == 0)
            env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(QString::fromStdString(TestTree::BuildPath(QELTO_AGENT_PROGRAM)), QStringList());
        ASSERT_TRUE(client.waitForStarted(10000));
    }

    QeltoTest::WindowManager windowManager;
    TempDir scratch;
    TestPeers::CGatekeeperCallSignalling callSignalling;
    std::unique_ptr<TestH323::CGatekeeperService> gatekeeper;
    QProcess client;
};

TEST_P(H323StationBinaryTest, SignsInAtTheStartShowsItsWindowAndSignsOutOnQuit)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    // Registered with the download answered, and the program took the
    // login's answer and the downloaded access codes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gatekeeper->Registrations() == 1; }, kH323StationWaitMs)) << Failures();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Logged("FAC: Assist - *91"); }, kH323StationWaitMs));
    // The login is answered once the call-signalling channel is up. The
    // test's call-signalling side holds no key-exchange session, so in that
    // mode the station refuses its Connect and stays signed out, its
    // sign-in dialog open.
    const bool signedIn = !GetParam().keyExchange;
    if (signedIn) {
        const std::regex answered("CExtensionController::OnLoginResponse:[0-9]+ \\| Enter, statusCode = 0\n");
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::regex_search(Log(), answered); }, kH323StationWaitMs))
            << "the login answered with 0";
    }

    // The main window and, while signed out, the sign-in dialog with the
    // station's part, photographed and checked.
    std::vector<std::pair<const char*, const char*>> windows = {{"^Qelto Wendal$", "main-window"}};
    if (!signedIn)
        windows.emplace_back("^Qelto Agent Sign In$", "sign-in");
    for (const auto& window : windows) {
        QString id;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList windows = QeltoTest::VisibleWindows(client.processId(), window.first);
                id = windows.isEmpty() ? QString() : windows.first().trimmed();
                return !id.isEmpty();
            },
            kH323StationWaitMs))
            << window.second;
        ASSERT_TRUE(QeltoTest::ActivateWindow(id)) << window.second;
        // The first paint comes a little after the window is mapped: taken
        // again (bounded) until it is there.
        const QString name = QString("h323-%1-%2").arg(window.second, GetParam().name);
        QImage shot;
        const bool painted = QTest::qWaitFor(
            [&] {
                shot = QeltoTest::TakeScreenshotOfWindow(id.toULong(), name);
                return QeltoTest::CheckScreenshot(shot, QSize(400, 150), true).isEmpty();
            },
            10000);
        Q_UNUSED(painted); // the check below says what is wrong
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(400, 150), true).toStdString(), "") << window.second;
    }

    // A stop request asks the user; Yes signs the station out and ends the
    // program with 0.
    ASSERT_TRUE(QeltoTest::ConfirmStopRequest(client.processId()));
    ASSERT_TRUE(client.waitForFinished(kH323StationWaitMs));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_EQ(gatekeeper->Unregistrations(), 1);

    gatekeeper->Stop();
    EXPECT_EQ(Failures(), "");
    const auto datagrams = gatekeeper->Datagrams();
    TestPeers::CPduDissector dissector("h225.ras", datagrams);
    EXPECT_EQ(dissector.Problems(), "");
    EXPECT_EQ(dissector.Fields({"h225.RasMessage"}).size(), datagrams.size()) << dissector.Verbose();
    EXPECT_EQ(Log().find(kH323StationPassword), std::string::npos) << "the password in the log";
}

INSTANTIATE_TEST_SUITE_P(Modes, H323StationBinaryTest,
                         ::testing::Values(SH323StationMode{"password", false}, SH323StationMode{"eke", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
