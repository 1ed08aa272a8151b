// The first call with the real program (the staged qelto-agent) under Xvfb
// with openbox: the station signs in as 1000 at the start (the main window
// its one window, shown once at its size and place), and real key
// presses on its windows (xdotool) dial 2000 through the dial pad: Ctrl+N
// gives the idle call panel the dial pad, Alt+P opens the dial pad, and 2,
// 0, 0, 0 and Return go to the dial pad. 2000 answers; the client plays 2000's
// tone and 2000 hears the client's microphone; after 2000 hangs up, the
// call to 2000 is in the history of agent.db. And 1,100 idle connections
// of another user to the browser extension's settings server, with the
// client held to the desktop's usual 1,024 descriptors, leave it answering
// calls and serving the settings.
#include "agent/main/tests/integration/ui/FirstCallPeers.h"
#include "agent/servers/ClickToDialSettingsServer.h"

#include "testing/RequirePeer.h"
#include "testing/TreePaths.h"
#include "testing/qt/ProcessWindows.h"
#include "testing/qt/TcpClientPeer.h"
#include "testing/qt/WindowEvents.h"
#include "testing/qt/WindowManager.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <unistd.h>

namespace {

using FirstCallTest::FirstCallAgent;
using FirstCallTest::kClientToneHz;

// The least of each tone heard.
constexpr int kHeardMs = 2000;
// 2000 talks for this long before it hangs up (its recording grows as it
// goes: 8 kHz at least, 16-bit).
constexpr int kTalkBytes = 3 * 16000;

class FirstCallBinaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!peers.Start(error))
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(windowManager.Start());
        ASSERT_TRUE(home.Write(error)) << error;
        ASSERT_TRUE(TestAudio::WriteTestWav(ClientTone(),
                                            TestAudio::MakeTone(FirstCallTest::kToneRate, kClientToneHz,
                                                                FirstCallTest::kToneMs, FirstCallTest::kToneAmplitude),
                                            FirstCallTest::kToneRate));
    }
    void TearDown() override
    {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(10000);
        }
    }

    std::string ClientTone() const { return scratch.Path() + "/client-tone.wav"; }
    std::string Heard() const { return scratch.Path() + "/client-heard.wav"; }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QELTO_AGENT_HOME", QString::fromStdString(home.Path()));
        env.insert("QELTO_AGENT_WAV_AUDIO", QString::fromStdString(Heard()));
        env.insert("QELTO_AGENT_WAV_MICROPHONE", QString::fromStdString(ClientTone()));
        // The program chooses its OpenGL integration itself (the tests'
        // default of none is not passed on).
        env.remove("QT_XCB_GL_INTEGRATION");
        // The embedded browser's engine refuses to run as root with its sandbox.
        if (geteuid() == 0)
            env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
        return env;
    }

    // `wrapper` runs the program (e.g. prlimit with its options and "--");
    // `extra` is added to its environment.
    void StartClient(const QStringList& wrapper = {}, const QProcessEnvironment& extra = {})
    {
        QStringList arguments;
        for (const std::string& argument : peers.StationArguments())
            arguments << QString::fromStdString(argument);
        QProcessEnvironment env = Environment();
        env.insert(extra);
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        const QString program = QString::fromStdString(TestTree::BuildPath(QELTO_AGENT_PROGRAM));
        if (wrapper.isEmpty())
            client.start(program, arguments);
        else
            client.start(wrapper.first(), wrapper.mid(1) << program << arguments);
        ASSERT_TRUE(client.waitForStarted(10000));
    }

    // The client's log so far, all its files (with the core's: all the logs).
    std::string Log(const QString& files = "qelto-agent*.txt") const
    {
        std::string text;
        const QDir logs(QString::fromStdString(home.Path()) + "/logs");
        for (const QString& name : logs.entryList({files}, QDir::Files, QDir::Name))
            text += TestFiles::ReadFileText(logs.filePath(name).toStdString());
        return text;
    }
    size_t LogCount(const std::string& part, const QString& files = "qelto-agent*.txt") const
    {
        const std::string text = Log(files);
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }
    // Presses the keys (xdotool's names) and waits, bounded, until the log
    // shows one more line with `part` than before.
    bool KeyAndAwait(const QString& keys, const std::string& part, int ms = FirstCallTest::kPeerMs)
    {
        const size_t before = LogCount(part);
        QeltoTest::RunTool("xdotool", {"key", keys});
        return QTest::qWaitFor([&] { return LogCount(part) > before; }, ms);
    }
    std::string History(const std::string& query) const
    {
        return QeltoTest::RunTool("sqlite3",
                                  {QString::fromStdString(home.Path()) + "/db/agent.db", QString::fromStdString(query)})
            .trimmed()
            .toStdString();
    }
    // The descriptors the client holds.
    int ClientDescriptors() const
    {
        return static_cast<int>(
            QDir(QString("/proc/%1/fd").arg(client.processId())).entryList(QDir::System | QDir::NoDotAndDotDot).size());
    }

    // The OpenGL driver's libraries the client has mapped.
    QStringList OpenGlDriver() const
    {
        QFile maps(QString("/proc/%1/maps").arg(client.processId()));
        QStringList found;
        if (maps.open(QIODevice::ReadOnly))
            for (const QByteArray& line : maps.readAll().split('\n'))
                for (const char* driver : {"libGLX_mesa", "_dri.so", "libLLVM"})
                    if (line.contains(driver) && !found.contains(driver))
                        found << driver;
        return found;
    }

    // The client started and its station signed in.
    void StartSignedIn()
    {
        const size_t before = LogCount("Extension Log-in success");
        StartClient();
        ASSERT_TRUE(QTest::qWaitFor([&] { return LogCount("Extension Log-in success") > before; }, 90000))
            << client.readAll().right(3000).toStdString();
    }
    // Keys on the main window dial 2000.
    void DialThroughTheKeys()
    {
        // The keys go to the main window.
        QString mainWindow;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList windows = QeltoTest::VisibleWindows(client.processId(), "^Qelto Wendal$");
                mainWindow = windows.isEmpty() ? QString() : windows.first().trimmed();
                return !mainWindow.isEmpty();
            },
            FirstCallTest::kPeerMs));
        ASSERT_TRUE(QeltoTest::ActivateWindow(mainWindow));
        ASSERT_TRUE(KeyAndAwait("ctrl+n", "UIManager::onGrabDialPadInput:")) << "Ctrl+N gave no panel the dial pad";
        // Alt+P from the number box, which has the focus, opens the dial pad.
        ASSERT_TRUE(KeyAndAwait("alt+p", "UIManager::onDisplayDialPad:"));
        // Each key is clicked on the dial pad and reaches the panel before
        // the next one is pressed.
        for (const char* key : {"2", "0", "0", "0", "Return"})
            ASSERT_TRUE(KeyAndAwait(key, "CallPanel::handleDialpadClick:")) << key;
    }
    // A call link dials 2000: a second instance hands it to the client.
    void DialThroughALink()
    {
        QProcess link;
        link.setProcessEnvironment(Environment());
        link.start(QString::fromStdString(TestTree::BuildPath(QELTO_AGENT_PROGRAM)), {"qelto-agent-call://call?to=2000"});
        ASSERT_TRUE(link.waitForFinished(FirstCallTest::kPeerMs));
        ASSERT_EQ(link.exitCode(), 0);
    }
    // 2000 answers its `calls`-th call, talks and hangs up.
    void AnswerTalkAndHangUp(size_t calls)
    {
        FirstCallAgent& callee = peers.agent2000;
        ASSERT_GT(callee.Control().AwaitEvent("CALL_ESTABLISHED", calls, FirstCallTest::kPeerMs), 0)
            << callee.Peer().Log();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto files = callee.ReceivedFiles();
                return files.size() >= calls && std::filesystem::file_size(files.back()) >= kTalkBytes;
            },
            FirstCallTest::kPeerMs));
        ASSERT_TRUE(callee.Control().Command("hangup", "", FirstCallTest::kPeerMs));
        ASSERT_GT(callee.Control().AwaitEvent("CALL_CLOSED", calls, FirstCallTest::kPeerMs), 0);
    }

    const QeltoTest::TestApplication application;
    FirstCallTest::FirstCallPeers peers;
    QeltoTest::WindowManager windowManager;
    FirstCallTest::FirstCallHome home;
    TempDir scratch;
    QProcess client;
};

TEST_F(FirstCallBinaryTest, KeysOnTheWindowsDial2000ThroughTheDialPad)
{
    QeltoTest::WindowEvents events;
    ASSERT_TRUE(events.Connected());
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    // The start shows the main window once, at its size and place, and the
    // sign-in done at once shows no sign-in dialog.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !QeltoTest::VisibleWindows(client.processId(), "^Qelto Wendal$").isEmpty(); },
                        FirstCallTest::kPeerMs));
    const QList<QeltoTest::WindowEvents::Window> started = events.MappedWindows(client.processId());
    EXPECT_EQ(QeltoTest::WindowEvents::Describe(started).count('\n'), 0) << "one window";
    EXPECT_EQ(QeltoTest::WindowEvents::NotShownOnce(started).toStdString(), "");
    ASSERT_NO_FATAL_FAILURE(DialThroughTheKeys());
    // Its windows are up without the OpenGL driver.
    EXPECT_EQ(OpenGlDriver().join(' ').toStdString(), "");
    ASSERT_NO_FATAL_FAILURE(AnswerTalkAndHangUp(1));
    FirstCallAgent& callee = peers.agent2000;

    // The history of the data folder holds the outgoing call to 2000.
    const std::string query = "select r.farEndAddress, h.incoming from CALLHISTORYLIST h join REMOTEUSERLIST r "
                              "on r.fromCallList = h.callHistoryId";
    std::string history;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            history = History(query);
            return !history.empty();
        },
        FirstCallTest::kPeerMs));
    EXPECT_EQ(history, "2000|O");

    // A stop request asks the user; Yes ends the client, and its WAV device
    // completes the file of what it played.
    ASSERT_TRUE(QeltoTest::ConfirmStopRequest(client.processId()));
    ASSERT_TRUE(client.waitForFinished(FirstCallTest::kPeerMs));
    EXPECT_EQ(client.exitCode(), 0);

    // The client played 2000's tone, and 2000 heard the client's.
    EXPECT_GE(FirstCallAgent::HeardMs(Heard(), callee.ToneHz()), kHeardMs);
    ASSERT_EQ(callee.ReceivedFiles().size(), 1u);
    EXPECT_GE(FirstCallAgent::HeardMs(callee.ReceivedFiles().front(), kClientToneHz), kHeardMs);
    EXPECT_LT(FirstCallAgent::HeardMs(Heard(), kClientToneHz), kHeardMs / 4) << "no echo of its own tone";
}

// The first bytes of a rollback journal whose pages are synced: a crash
// from here on leaves a hot journal that the next open must roll back.
const std::string kJournalMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
// Far more than a short write's journal, far less than the ballast's 100 MB.
constexpr std::uintmax_t kBallastJournalBytes = 4u << 20;
// Calls whose write the kill may try to land in.
constexpr int kKillAttempts = 3;

std::string FirstBytes(const std::string& path, size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(count));
    return in.gcount() == static_cast<std::streamsize>(count) ? bytes : std::string();
}

// kill -9 of the real program in the middle of a write to agent.db, after
// a call it had written, and a restart: the history is whole. (A trigger
// the test adds makes the program's own write of a later call's remote
// user long enough, 100 MB updated in one transaction, for the kill to land
// inside it, once its journal is hot.)
TEST_F(FirstCallBinaryTest, AKillDuringAWriteLosesNoCallOfTheHistory)
{
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    ASSERT_NO_FATAL_FAILURE(DialThroughTheKeys());
    ASSERT_NO_FATAL_FAILURE(AnswerTalkAndHangUp(1));
    const std::string joined = "select r.farEndAddress || '|' || h.incoming from CALLHISTORYLIST h join "
                               "REMOTEUSERLIST r on r.fromCallList = h.callHistoryId";
    ASSERT_TRUE(QTest::qWaitFor([&] { return History(joined) == "2000|O"; }, FirstCallTest::kPeerMs));
    ASSERT_EQ(History("create table Ballast (x blob); insert into Ballast select randomblob(1000) from (with "
                      "recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) select i from n); "
                      "create trigger ballast after insert on REMOTEUSERLIST begin update Ballast set x = "
                      "randomblob(1000); end; select count(*) from Ballast;"),
              "100000");

    const std::string db = home.Path() + "/db/agent.db";
    // The journal is hot only while the write's pages go into the file, a
    // moment a loaded machine may keep this poll waiting through: then the
    // write is whole, and the next call's write is tried.
    bool killed = false;
    size_t calls = 1;
    for (int attempt = 0; attempt < kKillAttempts && !killed; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(DialThroughALink());
        ASSERT_NO_FATAL_FAILURE(AnswerTalkAndHangUp(++calls));
        bool ballastWritten = false;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // A journal of the ballast's size: the remote user's write,
                // not one of the short writes before it (the call's own row
                // among them), whose loss a kill would rightly roll back.
                std::error_code error;
                const std::uintmax_t size = std::filesystem::file_size(db + "-journal", error);
                if (error)
                    return ballastWritten;
                if (size > kBallastJournalBytes) {
                    ballastWritten = true;
                    killed = FirstBytes(db + "-journal", 8) == kJournalMagic &&
                             kill(pid_t(client.processId()), SIGKILL) == 0;
                }
                return killed;
            },
            FirstCallTest::kPeerMs))
            << "no write of the ballast";
    }
    ASSERT_TRUE(killed) << "no write with a hot journal in " << kKillAttempts << " calls";
    ASSERT_TRUE(client.waitForFinished(FirstCallTest::kPeerMs));
    ASSERT_EQ(FirstBytes(db + "-journal", 8), kJournalMagic) << "the kill left no hot journal";

    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    // The calls before it whole, the last one's own row too (written before
    // the write that was cut short), and nothing set aside as damaged.
    std::string whole = "2000|O";
    for (size_t call = 2; call < calls; ++call)
        whole += "\n2000|O";
    EXPECT_EQ(History(joined), whole);
    EXPECT_EQ(History("select count(*) from CALLHISTORYLIST"), std::to_string(calls));
    EXPECT_FALSE(std::filesystem::exists(db + "-journal"));
    for (const auto& entry : std::filesystem::directory_iterator(home.Path() + "/db"))
        EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
    const std::string startLog = TestFiles::ReadFileText(home.Path() + "/logs/InitLogs.txt");
    EXPECT_EQ(startLog.find("corrupted"), std::string::npos) << startLog.substr(0, 4000);
}

TEST_F(FirstCallBinaryTest, IdleConnectionsOfAnotherUserLeaveItAnsweringCalls)
{
    // The soft limit of a desktop session (the test runs under a higher one).
    constexpr int kDescriptorLimit = 1024;
    constexpr int kIdleConnections = 1100;
    constexpr int kNobody = 65534;
    StartClient({"prlimit", QString("--nofile=%1:%1").arg(kDescriptorLimit), "--"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogCount("Extension Log-in success") > 0; }, 90000))
        << client.readAll().right(3000).toStdString();
    const int before = ClientDescriptors();

    QeltoTest::HeldConnections idle;
    const int opened = idle.Open(ClickToDialSettingsServer::kPort, kIdleConnections, geteuid() == 0 ? kNobody : -1);
    ASSERT_GT(opened, 0);
    EXPECT_EQ(opened + idle.Waiting(), kIdleConnections) << idle.Failed() << " failed";
    ASSERT_EQ(client.state(), QProcess::Running) << client.readAll().right(3000).toStdString();
    // The served connections, the one accepted that waits, and what the
    // client opened meanwhile.
    EXPECT_LE(ClientDescriptors(), before + ClickToDialSettingsServer::kMaxConnections + 1 + 20);

    // 2000 calls the station, which rings, while the connections are held
    // (its 180 carries an answer's SDP: baresip reports progress).
    FirstCallAgent& caller = peers.agent2000;
    ASSERT_TRUE(caller.Control().Command("dial", peers.Uri(FirstCallTest::kStationExtension), FirstCallTest::kPeerMs));
    EXPECT_GT(caller.Control().AwaitEvent("CALL_PROGRESS", 1, FirstCallTest::kPeerMs), 0) << caller.Peer().Log();
    ASSERT_TRUE(caller.Control().Command("hangup", "", FirstCallTest::kPeerMs));
    ASSERT_GT(caller.Control().AwaitEvent("CALL_CLOSED", 1, FirstCallTest::kPeerMs), 0);

    // Once they are gone the extension gets its settings.
    idle.Release();
    const QeltoTest::SentRequest sent =
        QeltoTest::SendRequest(ClickToDialSettingsServer::kPort, {"GET /plugin-settings HTTP/1.1\\r\\n\\r\\n"});
    EXPECT_TRUE(sent.reply.startsWith("HTTP/1.1 200 Ok\r\n\r\n{\"countryCode\":")) << sent.reply.toStdString();
    EXPECT_EQ(client.state(), QProcess::Running) << client.readAll().right(3000).toStdString();
}

TEST_F(FirstCallBinaryTest, RunningOutOfDescriptorsIsLoggedAndSurvived)
{
    // AddressSanitizer stays on; the vptr check is off (its file says why).
    QProcessEnvironment sanitizer;
    sanitizer.insert("UBSAN_OPTIONS", QString::fromStdString("print_stacktrace=1:suppressions=" +
                                                             TestTree::SourcePath("cmake/ubsan-no-descriptors.supp")));
    StartClient({}, sanitizer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogCount("Extension Log-in success") > 0; }, 90000))
        << client.readAll().right(3000).toStdString();
    // The client's limit lowered to the descriptors it holds: what it opens
    // from now on fails (EMFILE), first the settings' save that follows the
    // sign-in by a few seconds.
    const QString pid = QString::number(client.processId());
    const QStringList limits =
        QeltoTest::RunTool("prlimit", {"--pid", pid, "--nofile", "--noheadings", "--output=SOFT,HARD"})
            .split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(limits.size(), 2);
    const QString soft = limits[0].trimmed();
    const QString hard = limits[1].trimmed();
    ASSERT_EQ(
        QeltoTest::RunTool("prlimit", {"--pid", pid, QString("--nofile=%1:%2").arg(ClientDescriptors()).arg(hard)}),
        "");
    const std::string reason = "Too many open files";
    EXPECT_TRUE(QTest::qWaitFor([&] { return LogCount(reason, "*.txt") > 0; }, FirstCallTest::kPeerMs));

    // Calls still ring, then with descriptors again too.
    FirstCallAgent& caller = peers.agent2000;
    for (size_t call = 1; call <= 2; ++call) {
        ASSERT_TRUE(
            caller.Control().Command("dial", peers.Uri(FirstCallTest::kStationExtension), FirstCallTest::kPeerMs));
        EXPECT_GT(caller.Control().AwaitEvent("CALL_PROGRESS", call, FirstCallTest::kPeerMs), 0) << caller.Peer().Log();
        ASSERT_TRUE(caller.Control().Command("hangup", "", FirstCallTest::kPeerMs));
        ASSERT_GT(caller.Control().AwaitEvent("CALL_CLOSED", call, FirstCallTest::kPeerMs), 0);
        ASSERT_EQ(client.state(), QProcess::Running) << client.readAll().right(3000).toStdString();
        ASSERT_EQ(QeltoTest::RunTool("prlimit", {"--pid", pid, QString("--nofile=%1:%2").arg(soft, hard)}), "");
    }
}

} // namespace
