// The first call with the real program (the staged qelto-agent) under Xvfb
// with openbox: the station signs in as 1000 at the start, and real key
// presses on its windows (xdotool) dial 2000 through the dial pad: Ctrl+N
// gives the idle call panel the dial pad, Alt+P opens the dial pad, and 2,
// 0, 0, 0 and Return go to the dial pad. 2000 answers; the client plays 2000's
// tone and 2000 hears the client's microphone; after 2000 hangs up, the
// call to 2000 is in the history of agent.db.
#include "agent/main/tests/integration/ui/FirstCallPeers.h"

#include "testing/RequirePeer.h"
#include "testing/qt/ProcessWindows.h"
#include "testing/qt/WindowManager.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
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

    void StartClient()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QELTO_AGENT_HOME", QString::fromStdString(home.Path()));
        const QString runtime = QString::fromStdString(scratch.Path()) + "/run";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("QELTO_AGENT_WAV_AUDIO", QString::fromStdString(Heard()));
        env.insert("QELTO_AGENT_WAV_MICROPHONE", QString::fromStdString(ClientTone()));
        // The embedded browser's engine refuses to run as root with its sandbox.
        if (geteuid() == 0)
            env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
        QStringList arguments;
        for (const std::string& argument : peers.StationArguments())
            arguments << QString::fromStdString(argument);
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(QELTO_AGENT_PROGRAM, arguments);
        ASSERT_TRUE(client.waitForStarted(10000));
    }

    // The client's log so far, all its files.
    std::string Log() const
    {
        std::string text;
        const QDir logs(QString::fromStdString(home.Path()) + "/logs");
        for (const QString& name : logs.entryList({"qelto-agent*.txt"}, QDir::Files, QDir::Name))
            text += TestFiles::ReadFileText(logs.filePath(name).toStdString());
        return text;
    }
    size_t LogCount(const std::string& part) const
    {
        const std::string text = Log();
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

    const QeltoTest::TestApplication application;
    FirstCallTest::FirstCallPeers peers;
    QeltoTest::WindowManager windowManager;
    FirstCallTest::FirstCallHome home;
    TempDir scratch;
    QProcess client;
};

TEST_F(FirstCallBinaryTest, KeysOnTheWindowsDial2000ThroughTheDialPad)
{
    StartClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogCount("Extension Log-in success") > 0; }, 90000))
        << client.readAll().right(3000).toStdString();

    // The sign-in dialog stays open after the station's sign-in; the keys go
    // to the main window.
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
    // Each key is clicked on the dial pad and reaches the panel before the
    // next one is pressed.
    for (const char* key : {"2", "0", "0", "0", "Return"})
        ASSERT_TRUE(KeyAndAwait(key, "CallPanel::handleDialpadClick:")) << key;

    FirstCallAgent& callee = peers.agent2000;
    ASSERT_GT(callee.Control().AwaitEvent("CALL_ESTABLISHED", 1, FirstCallTest::kPeerMs), 0) << callee.Peer().Log();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto files = callee.ReceivedFiles();
            return !files.empty() && std::filesystem::file_size(files.back()) >= kTalkBytes;
        },
        FirstCallTest::kPeerMs));
    ASSERT_TRUE(callee.Control().Command("hangup", "", FirstCallTest::kPeerMs));
    ASSERT_GT(callee.Control().AwaitEvent("CALL_CLOSED", 1, FirstCallTest::kPeerMs), 0);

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
    const QString title = "^Qelto Agent$";
    const QStringList before = QeltoTest::VisibleWindows(client.processId(), title);
    ASSERT_EQ(kill(pid_t(client.processId()), SIGTERM), 0);
    const QString box = QeltoTest::WaitForNewWindow(client.processId(), title, before);
    ASSERT_FALSE(box.isEmpty());
    ASSERT_TRUE(QeltoTest::ActivateWindow(box));
    QeltoTest::RunTool("xdotool", {"key", "Return"});
    ASSERT_TRUE(client.waitForFinished(FirstCallTest::kPeerMs));
    EXPECT_EQ(client.exitCode(), 0);

    // The client played 2000's tone, and 2000 heard the client's.
    EXPECT_GE(FirstCallAgent::HeardMs(Heard(), callee.ToneHz()), kHeardMs);
    ASSERT_EQ(callee.ReceivedFiles().size(), 1u);
    EXPECT_GE(FirstCallAgent::HeardMs(callee.ReceivedFiles().front(), kClientToneHz), kHeardMs);
    EXPECT_LT(FirstCallAgent::HeardMs(Heard(), kClientToneHz), kHeardMs / 4) << "no echo of its own tone";
}

} // namespace
