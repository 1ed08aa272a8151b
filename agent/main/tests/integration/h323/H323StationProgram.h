#pragma once
// The real program (the staged qelto-agent) under Xvfb with openbox as an
// H.323 station, for the station's end-to-end tests: its data folder as the
// demo's script writes it (the test gatekeeper at 127.0.0.1, extension
// 1000, the password in the folder's credential store), the test
// gatekeeper's RAS side serving it and its call-signalling side with the
// scripted call server, the program's microphone a tone file and its
// playout a WAV file; its windows found by title, photographed and checked,
// its keys pressed (xdotool) until the log shows their effect, and its log
// read.
#include "agent/main/tests/integration/h323/H323StationPeers.h"

#include "testing/PduDissector.h"
#include "testing/PeerProcess.h"
#include "testing/RequirePeer.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"
#include "testing/pattern/TextPattern.h"
#include "testing/qt/ProcessWindows.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace H323StationTest {

class H323StationProgram : public H323StationPeers {
public:
    // The data folder, the call server and the gatekeeper; a fatal failure
    // (or a skip) when one cannot be set up.
    void SetUp(bool keyExchange)
    {
        ASSERT_TRUE(windowManager.Start());
        std::string why;
        if (!TestPeers::CPduDissector::Available(why))
            QELTO_PEER_MISSING() << why;
        TestPeers::CPeerProcess script;
        std::string error;
        std::vector<std::string> command{"python3", TestTree::SourcePath("scripts/demo_home.py"), Home(), "--h323",
                                         "127.0.0.1"};
        if (keyExchange)
            command.push_back("--eke");
        ASSERT_TRUE(script.Spawn(command, error)) << error;
        ASSERT_EQ(script.WaitExit(kStationWaitMs), 0);
        ASSERT_NO_FATAL_FAILURE(StartPeers(Home(), keyExchange));
    }
    void TearDown()
    {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(10000);
        }
    }

    std::string Home() const { return scratch.Path() + "/home"; }
    std::string Microphone() const { return scratch.Path() + "/microphone.wav"; }
    std::string Heard() const { return scratch.Path() + "/heard.wav"; }
    std::string Log() const
    {
        std::string text;
        const QDir logs(QString::fromStdString(Home()) + "/logs");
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
    bool Logged(const std::string& part) const { return LogCount(part) > 0; }
    void StartClient()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QELTO_AGENT_HOME", QString::fromStdString(Home()));
        const QString runtime = QString::fromStdString(scratch.Path()) + "/run";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("QELTO_AGENT_WAV_AUDIO", QString::fromStdString(Heard()));
        if (QFile::exists(QString::fromStdString(Microphone())))
            env.insert("QELTO_AGENT_WAV_MICROPHONE", QString::fromStdString(Microphone()));
        env.remove("QT_XCB_GL_INTEGRATION");
        if (geteuid() == 0)
            env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(QString::fromStdString(TestTree::BuildPath(QELTO_AGENT_PROGRAM)), QStringList());
        ASSERT_TRUE(client.waitForStarted(10000));
    }

    // The id of the program's visible window with the title; empty when
    // none came.
    QString AwaitWindow(const QString& titlePattern) const
    {
        QString id;
        const bool came = QTest::qWaitFor(
            [&] {
                const QStringList windows = QeltoTest::VisibleWindows(client.processId(), titlePattern);
                id = windows.isEmpty() ? QString() : windows.first().trimmed();
                return !id.isEmpty();
            },
            kStationWaitMs);
        return came ? id : QString();
    }
    // The window in front, photographed under the name and checked (its
    // first paint comes a little after it is mapped: taken again, bounded,
    // until it is there).
    void Photograph(const QString& window, const QString& name, const QSize& least = QSize(400, 150)) const
    {
        ASSERT_FALSE(window.isEmpty()) << name.toStdString();
        ASSERT_TRUE(QeltoTest::ActivateWindow(window)) << name.toStdString();
        QImage shot;
        const bool painted = QTest::qWaitFor(
            [&] {
                shot = QeltoTest::TakeScreenshotOfWindow(window.toULong(), name);
                return QeltoTest::CheckScreenshot(shot, least, true).isEmpty();
            },
            10000);
        Q_UNUSED(painted); // the check below says what is wrong
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, least, true).toStdString(), "") << name.toStdString();
    }
    // Lines of a call panel's face changing to the call state (4 active,
    // 6 held, 2 ringing, 7 idle).
    size_t Faces(int state) const
    {
        const std::string face(
            "CallPanel::switchFace:[0-9]+ \\| Enter, panelID = -?[0-9]+, session id = [0-9]+, state " +
            std::to_string(state) + ",");
        return TextPattern::Count(Log(), face);
    }
    // Presses the keys (xdotool's names) and waits, bounded, until `done`.
    bool KeyAndAwait(const QString& keys, const std::function<bool()>& done)
    {
        QeltoTest::RunTool("xdotool", {"key", keys});
        return QTest::qWaitFor(done, kStationWaitMs);
    }
    bool KeyAndAwaitLog(const QString& keys, const std::string& part)
    {
        const size_t before = LogCount(part);
        return KeyAndAwait(keys, [&] { return LogCount(part) > before; });
    }
    bool KeyAndAwaitFace(const QString& keys, int state)
    {
        const size_t before = Faces(state);
        return KeyAndAwait(keys, [&] { return Faces(state) > before; });
    }
    // 2001 on the dial pad: Ctrl+N gives the idle panel the dial pad, Alt+P
    // opens it, the digits and Return go to it; active once the call
    // server's script waits at its pause.
    void Call2001()
    {
        ASSERT_TRUE(KeyAndAwaitLog("ctrl+n", "UIManager::onGrabDialPadInput:")) << Failures();
        ASSERT_TRUE(KeyAndAwaitLog("alt+p", "UIManager::onDisplayDialPad:"));
        for (const char* key : {"2", "0", "0", "1"})
            ASSERT_TRUE(KeyAndAwaitLog(key, "CallPanel::handleDialpadClick:")) << key;
        ASSERT_TRUE(KeyAndAwaitFace("Return", 4)) << Failures();
        ASSERT_TRUE(ScriptPaused()) << Failures();
    }
    // A stop request asks the user; Yes signs the station out and ends the
    // program, which is to end with 0.
    void QuitConfirmed()
    {
        ASSERT_TRUE(QeltoTest::ConfirmStopRequest(client.processId()));
        ASSERT_TRUE(client.waitForFinished(kStationWaitMs));
        EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client.exitCode(), 0);
    }
    QeltoTest::WindowManager windowManager;
    TempDir scratch;
    QProcess client;
};

} // namespace H323StationTest
