// scripts/run.sh with the program of this build (--build-dir), under Xvfb
// with a window manager: an empty data folder shows the first-run wizard
// (photographed and checked), and --demo signs extension 1000 in at the
// demo's kamailio, a call to the station rings on the demo's sound device
// (the ring is in its WAV file while it rings), a call to 2000 (handed
// over by a second instance) is answered by the demo's baresip, and
// nothing of the demo is left once the client has ended by a clean quit,
// and the client played the tone of 2000;
// Ctrl+C quits the client, and the script then stops the demo's peers;
// --demo-h323 --eke signs the client in as an H.323 station with the test
// gatekeeper in key-exchange mode, and Ctrl+C signs it out and stops the
// gatekeeper; in both demos the station signed out from the main window
// brings the sign-in up framed inside the work area and centred.
#include "testing/BaresipPeer.h"
#include "testing/RequirePeer.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/ToneDetector.h"
#include "testing/TreePaths.h"
#include "testing/qt/ProcessWindows.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"
#include "voiceengine/audio/AudioFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

namespace {

class RunScriptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        windowManager = new QeltoTest::WindowManager;
        windowManagerStarted = windowManager->Start();
    }
    static void TearDownTestSuite() { delete windowManager; }
    void SetUp() override
    {
        ASSERT_TRUE(windowManagerStarted);
        QDir().mkpath(Runtime());
        QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        // The client's end lets the script stop the demo's peers.
        if (client > 0 && script.state() != QProcess::NotRunning) {
            kill(client, SIGKILL);
            script.waitForFinished(30000);
        }
        if (script.state() != QProcess::NotRunning) {
            script.kill();
            script.waitForFinished(10000);
        }
    }
    QString Runtime() const { return QString::fromStdString(scratch.Path()) + "/run"; }
    QString Home() const { return QString::fromStdString(scratch.Path()) + "/home"; }
    QString DemoFolder() const { return QString::fromStdString(scratch.Path()) + "/demo"; }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QELTO_AGENT_HOME", Home());
        env.insert("XDG_RUNTIME_DIR", Runtime());
        env.insert("QELTO_DEMO_DIR", DemoFolder());
        return env;
    }
    // The script; as a terminal's job (`asJob`), in a session and process
    // group of its own, which Ctrl+C signals as a whole.
    void Start(const QStringList& options, bool asJob = false)
    {
        script.setProcessEnvironment(Environment());
        script.setProcessChannelMode(QProcess::MergedChannels);
        const QString runScript = QString::fromStdString(TestTree::SourcePath("scripts/run.sh"));
        const QStringList arguments =
            options + QStringList{"--build-dir", QString::fromStdString(TestTree::BuildRoot().string())};
        if (asJob)
            script.start("setsid", QStringList{runScript} + arguments);
        else
            script.start(runScript, arguments);
        ASSERT_TRUE(script.waitForStarted(10000));
    }
    // The client's process id as the script printed it; 0 before.
    pid_t ClientPid(const std::string& output) const
    {
        const size_t at = output.find("client pid ");
        return at == std::string::npos ? 0 : pid_t(std::stol(output.substr(at + 11)));
    }
    // The processes that run from the demo's folders.
    QStringList DemoProcesses() const
    {
        QStringList left;
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
            QFile cmdline("/proc/" + pid + "/cmdline");
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(DemoFolder().toUtf8()))
                left << pid;
        }
        return left;
    }
    bool HasDemoPeers() const
    {
        for (const char* peer : {"kamailio", "baresip"}) {
            if (QStandardPaths::findExecutable(peer, {"/usr/sbin", "/usr/bin"}).isEmpty())
                return false;
        }
        return true;
    }
    // Bounded wait on a file's text.
    static bool FileHolds(const QString& path, const std::string& part, int ms)
    {
        return QTest::qWaitFor(
            [&] { return TestFiles::ReadFileText(path.toStdString()).find(part) != std::string::npos; }, ms);
    }
    // What the demo's client played so far (its WAV device's file).
    std::vector<int16_t> Heard() const
    {
        std::vector<int16_t> heard;
        std::string error;
        qvoe::ReadAudioFile((DemoFolder() + "/client-heard.wav").toStdString(), qvoe::kFileFormatWavFile, heard, error);
        return heard;
    }
    // How long the frequency sounds in `heard`, in seconds.
    static double SecondsOf(const std::vector<int16_t>& heard, double hz,
                            const TestAudio::SToneDominance& dominance = TestAudio::SToneDominance())
    {
        return TestAudio::ToneFraction(heard, qvoe::kEngineRate, hz, -40.0, 0, -1, dominance) * heard.size() /
               qvoe::kEngineRate;
    }

    // The demo's sign-in after a sign-out from the main window (below).
    void SignInAfterASignOutIsFramedInsideTheWorkAreaAndCentred(const QString& demo);

    static inline QeltoTest::WindowManager* windowManager = nullptr;
    static inline bool windowManagerStarted = false;
    TempDir scratch;
    QProcess script;
    pid_t client = 0;
};

TEST_F(RunScriptTest, AnEmptyDataFolderShowsTheFirstRunWizard)
{
    QDir().mkpath(Home());
    Start({});
    // The script runs the program in its own process.
    QString window;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            window = QeltoTest::RunTool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(script.processId()),
                                                    "--name", "Qelto Agent"})
                         .trimmed()
                         .split('\n')
                         .first();
            return !window.isEmpty();
        },
        90000))
        << script.readAll().right(3000).toStdString();
    // The window gets its final title and first paint a little after it
    // is mapped: taken again (bounded) until both are there.
    QString title;
    QImage shot;
    const bool shown = QTest::qWaitFor(
        [&] {
            title = QeltoTest::RunTool("xdotool", {"getwindowname", window}).trimmed();
            shot = QeltoTest::TakeScreenshotOfWindow(window.toULong(), "run-first-window");
            return title == "Qelto Agent - Welcome" && QeltoTest::CheckScreenshot(shot, QSize(400, 300), true).isEmpty();
        },
        10000);
    Q_UNUSED(shown); // the two checks below say which part was missing
    EXPECT_EQ(title, "Qelto Agent - Welcome");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(400, 300), true), "");
}

TEST_F(RunScriptTest, TheDemoRingsCallsExtension2000AndLeavesNothingBehind)
{
    if (!HasDemoPeers())
        QELTO_PEER_MISSING() << "kamailio and baresip";
    Start({"--demo"});
    ASSERT_TRUE(script.waitForReadyRead(60000));
    const QString kamailioLog = DemoFolder() + "/peers/kamailio.log";
    // The station's registration, answered.
    ASSERT_TRUE(FileHolds(kamailioLog, "_R1000", 90000)) << script.readAll().right(3000).toStdString();
    ASSERT_TRUE(FileHolds(kamailioLog, "|200|", 30000));

    // A party of the test's own calls the station: the ring (the program's
    // ring sound, 660 and 880 Hz together) plays where the calls do.
    const std::string sipPort = [&] {
        const std::string peers = TestFiles::ReadFileText((DemoFolder() + "/peers.txt").toStdString());
        const size_t at = peers.find("sip ");
        return at == std::string::npos ? std::string() : peers.substr(at + 4, peers.find('\n', at) - at - 4);
    }();
    ASSERT_FALSE(sipPort.empty());
    TestPeers::CBaresipPeer caller;
    caller.RegisterWith(std::stoi(sipPort), "demo", "127.0.0.2");
    std::string error;
    ASSERT_TRUE(caller.Start(error, "2002")) << error;
    ASSERT_TRUE(QTest::qWaitFor([&] { return caller.Log().find("200 OK") != std::string::npos; }, 30000))
        << caller.Log();
    ASSERT_TRUE(caller.Dial("sip:1000@127.0.0.2:" + sipPort));
    const TestAudio::SToneDominance ringTones{100.0, 10.0, 6.0};
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<int16_t> heard = Heard();
            return SecondsOf(heard, 660.0, ringTones) >= 0.5 && SecondsOf(heard, 880.0, ringTones) >= 0.5;
        },
        30000))
        << "no ring in the demo's sound file: " << caller.Log();
    ASSERT_TRUE(caller.HangUp());

    // The script keeps the client's data folder of QELTO_AGENT_HOME.
    QProcess second;
    second.setProcessEnvironment(Environment());
    second.start(QString::fromStdString(TestTree::BuildPath(QELTO_AGENT_PROGRAM)), {"qelto-agent-call://call?to=2000"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    // The log of 2000, the party called (the demo's 2001 logs beside it).
    QString baresipLog;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QDirIterator it(DemoFolder() + "/peers", {"baresip.log"}, QDir::Files, QDirIterator::Subdirectories);
                 it.hasNext();) {
                const QString log = it.next();
                if (QString::fromStdString(TestFiles::ReadFileText(log.toStdString())).contains("sip:2000@"))
                    baresipLog = log;
            }
            return !baresipLog.isEmpty();
        },
        30000));
    EXPECT_TRUE(FileHolds(baresipLog, "Call established: sip:1000@127.0.0.2", 30000));
    // Four seconds of the tone sent (baresip's dump of what it sends, 8 kHz
    // 16-bit, grows as it goes).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QDirIterator it(DemoFolder() + "/peers", {"dump-*-enc.wav"}, QDir::Files); it.hasNext();)
                if (QFileInfo(it.next()).size() >= 4 * 16000)
                    return true;
            return false;
        },
        30000));
    // A stop request asks the user; Yes ends the client by itself, and the
    // script stops the peers and ends with the client's 0.
    const std::string output = script.readAll().toStdString();
    client = ClientPid(output);
    ASSERT_NE(client, 0) << output;
    ASSERT_TRUE(QeltoTest::ConfirmStopRequest(client));
    ASSERT_TRUE(script.waitForFinished(60000));
    // The key reached the box, not a window behind it.
    EXPECT_EQ(TestFiles::ReadFileText((Home() + "/logs/qelto-agent0.txt").toStdString())
                  .find("Key Sequence was pressed: Return"),
              std::string::npos);
    EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(script.exitCode(), 0);
    // What the client played: the demo's 1 kHz tone of 2000, for seconds.
    std::vector<int16_t> heard;
    ASSERT_TRUE(
        qvoe::ReadAudioFile((DemoFolder() + "/client-heard.wav").toStdString(), qvoe::kFileFormatWavFile, heard, error))
        << error;
    EXPECT_GE(SecondsOf(heard, 1000.0), 3.0) << "of " << heard.size() / qvoe::kEngineRate << " s";
    // No process runs from the demo's folders.
    EXPECT_TRUE(DemoProcesses().isEmpty()) << DemoProcesses().join(" ").toStdString();
}

// Ctrl+C at the terminal (SIGINT to the script's process group) quits the
// client the orderly way, and the script ends with it and stops the peers.
TEST_F(RunScriptTest, CtrlCQuitsTheClientAndTheScriptStopsThePeers)
{
    if (!HasDemoPeers())
        QELTO_PEER_MISSING() << "kamailio and baresip";
    Start({"--demo"}, true);
    const QString clientLog = Home() + "/logs/qelto-agent0.txt";
    ASSERT_TRUE(FileHolds(clientLog, "UIManager::Initialize", 90000)) << script.readAll().right(3000).toStdString();
    ASSERT_TRUE(FileHolds(DemoFolder() + "/peers/kamailio.log", "|200|", 60000));
    client = ClientPid(script.readAll().toStdString());
    ASSERT_NE(client, 0);
    ASSERT_EQ(kill(-pid_t(script.processId()), SIGINT), 0);
    ASSERT_TRUE(script.waitForFinished(60000));
    EXPECT_TRUE(kill(client, 0) != 0 && errno == ESRCH) << "the client still runs";
    EXPECT_TRUE(FileHolds(clientLog, "Application exit", 1000));
    EXPECT_TRUE(DemoProcesses().isEmpty()) << DemoProcesses().join(" ").toStdString();
}

// Where the frame's centre is off the screen's centre (beyond the odd
// pixel) or the frame leaves the work area; empty when neither.
std::string PlacementFaults(const QRect& frame)
{
    const QRect work = QeltoTest::WorkArea();
    const QPoint off = frame.center() - QGuiApplication::primaryScreen()->geometry().center();
    std::string faults;
    if (!work.contains(frame))
        faults += "the frame leaves the work area; ";
    if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1)
        faults += "the frame is centred " + std::to_string(off.x()) + "," + std::to_string(off.y()) +
                  " off the screen's centre; ";
    return faults;
}

// A demo, the station signed in at the start and signed out from the main
// window (Ctrl+L, the question answered): the sign-in dialog shows for the
// first time, its frame, title bar included, inside the work area and
// centred on the screen, where the first start shows it.
void RunScriptTest::SignInAfterASignOutIsFramedInsideTheWorkAreaAndCentred(const QString& demo)
{
    Start({demo}, true);
    const QString clientLog = Home() + "/logs/qelto-agent0.txt";
    ASSERT_TRUE(FileHolds(clientLog, "Extension Log-in success", 90000)) << script.readAll().right(3000).toStdString();
    client = ClientPid(script.readAll().toStdString());
    ASSERT_NE(client, 0);
    const QStringList mainWindows = QeltoTest::VisibleWindows(client, "^Qelto Wendal$");
    ASSERT_FALSE(mainWindows.isEmpty());
    ASSERT_TRUE(QeltoTest::ActivateWindow(mainWindows.first().trimmed()));
    const QStringList boxes = QeltoTest::VisibleWindows(client, "^Qelto Agent");
    QeltoTest::RunTool("xdotool", {"key", "ctrl+l"});
    const QString question = QeltoTest::WaitForNewWindow(client, "^Qelto Agent", boxes);
    ASSERT_TRUE(QeltoTest::ActivateWindow(question)) << "no question before signing out";
    QeltoTest::RunTool("xdotool", {"key", "Return"});
    const QString signIn = QeltoTest::WaitForNewWindow(client, "^Qelto Agent Sign In$", {});
    ASSERT_FALSE(signIn.isEmpty()) << "no sign-in after the sign-out";
    QRect frame;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            frame = QeltoTest::DisplayedFrame(signIn.toULong());
            return !frame.isEmpty() && PlacementFaults(frame).empty();
        },
        10000))
        << PlacementFaults(frame) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height();
    // Ctrl+C ends the client, then the script stops the peers.
    ASSERT_EQ(kill(-pid_t(script.processId()), SIGINT), 0);
    EXPECT_TRUE(script.waitForFinished(60000));
}

TEST_F(RunScriptTest, TheDemosSignInAfterASignOutIsFramedInsideTheWorkAreaAndCentred)
{
    if (!HasDemoPeers())
        QELTO_PEER_MISSING() << "kamailio and baresip";
    SignInAfterASignOutIsFramedInsideTheWorkAreaAndCentred("--demo");
}

TEST_F(RunScriptTest, TheH323DemosSignInAfterASignOutIsFramedInsideTheWorkAreaAndCentred)
{
    SignInAfterASignOutIsFramedInsideTheWorkAreaAndCentred("--demo-h323");
}

TEST_F(RunScriptTest, TheH323DemoSignsTheStationInWithTheTestGatekeeper)
{
    Start({"--demo-h323", "--eke"}, true);
    const QString peers = DemoFolder() + "/peers.txt";
    ASSERT_TRUE(FileHolds(peers, "registered 1\n", 90000))
        << script.readAll().right(3000).toStdString() << TestFiles::ReadFileText(peers.toStdString());
    client = ClientPid(script.readAll().toStdString());
    ASSERT_NE(client, 0);
    ASSERT_EQ(kill(-pid_t(script.processId()), SIGINT), 0);
    ASSERT_TRUE(script.waitForFinished(60000));
    EXPECT_TRUE(kill(client, 0) != 0 && errno == ESRCH) << "the client still runs";
    const std::string served = TestFiles::ReadFileText(peers.toStdString());
    EXPECT_NE(served.find("unregistered 1\n"), std::string::npos) << served;
    EXPECT_NE(served.find("stopping\n"), std::string::npos) << served;
    EXPECT_EQ(served.find("gatekeeper: "), std::string::npos) << served;
}

} // namespace
