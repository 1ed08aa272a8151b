// The hand-over between two instances over the local socket: the client's
// XML text becomes the server's command; texts that are no command, a
// socket a crashed instance left, and a connection of another user; the
// boxes a second instance shows, and the start-up's information box on top.
#include "agent/main/AgentMain.h"
#include "agent/main/ClickToDialClient.h"
#include "agent/main/ClickToDialServer.h"
#include "agent/main/SchemeCommands.h"
#include "agent/main/SingleInstance.h"
#include "testing/AppLogFolder.h"
#include "testing/TempDir.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using SchemeCommands::ISchemeCommandRef;

// Runs `send` on a thread of its own while the test's event loop serves
// the server (the client blocks, as in a second instance).
template <typename Send>
bool SendWhileServing(Send send)
{
    bool sent = false;
    std::atomic<bool> done{false};
    std::thread client([&] {
        sent = send();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    client.join();
    return sent;
}

TEST(ClickToDialTest, TheSocketLiesInTheUsersPrivateFolder)
{
    const QString path = ClickToDialServer::SocketPath();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith("/tumk-call-server")) << path.toStdString();
    struct stat folder {};
    ASSERT_EQ(stat(QFileInfo(path).absolutePath().toUtf8().constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.st_uid, geteuid());
}

TEST(ClickToDialTest, ACommandReachesTheServer)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.Path()) + "/call-server";
    ClickToDialServer server(path);
    ASSERT_TRUE(server.isListening()) << server.lastError().toStdString();
    QSignalSpy received(&server, &ClickToDialServer::command);
    auto call = SchemeCommands::createCommandFromUrl("qelto-agent-call://call?to=2000");
    EXPECT_TRUE(SendWhileServing([&] { return ClickToDialClient(path).send(call); }));
    ASSERT_TRUE(received.count() == 1 || received.wait(5000));
    const auto command = received.at(0).at(0).value<ISchemeCommandRef>();
    ASSERT_TRUE(command);
    auto* dial = dynamic_cast<SchemeCommands::CClickToDialCommand*>(command.get());
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->number(), "2000");
    // An empty command is not sent.
    EXPECT_FALSE(ClickToDialClient(path).send(nullptr));
}

// A first instance holds its lock before it listens: a second instance
// started in that gap waits for the server while it is on its way, and
// gives up at once when none is.
TEST(ClickToDialTest, AServerOnItsWayIsWaitedFor)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.Path()) + "/call-server";
    std::atomic<int> asked{0};
    std::atomic<bool> coming{true};
    std::unique_ptr<ClickToDialServer> server;
    bool sent = false;
    std::atomic<bool> done{false};
    std::thread client([&] {
        sent = ClickToDialClient(path).send(SchemeCommands::createCommandByKind(0), [&] {
            ++asked;
            return coming.load();
        });
        done = true;
    });
    // The server comes after the first try failed.
    while (asked == 0 && !done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    server = std::make_unique<ClickToDialServer>(path);
    QSignalSpy received(server.get(), &ClickToDialServer::command);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    client.join();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(received.count() == 1 || received.wait(5000));

    // No server on its way: one try.
    server.reset();
    asked = 0;
    coming = false;
    ClickToDialClient alone(path);
    EXPECT_FALSE(alone.send(SchemeCommands::createCommandByKind(0), [&] {
        ++asked;
        return coming.load();
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(alone.lastError().isEmpty());
}

TEST(ClickToDialTest, WithoutAServerTheSocketErrorIsTheLastError)
{
    TempDir dir;
    ClickToDialClient client(QString::fromStdString(dir.Path()) + "/nobody");
    EXPECT_FALSE(client.send(SchemeCommands::createCommandByKind(0)));
    EXPECT_FALSE(client.lastError().isEmpty());
}

// Each notification is one text: a command in two pieces is two texts,
// neither of them a command.
TEST(ClickToDialTest, EachReadIsOneText)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.Path()) + "/call-server";
    ClickToDialServer server(path);
    QSignalSpy received(&server, &ClickToDialServer::command);
    QLocalSocket socket;
    socket.connectToServer(path);
    ASSERT_TRUE(socket.waitForConnected(3000));
    const QByteArray xml = SchemeCommands::createCommandByKind(0)->toXml().toUtf8();
    socket.write(xml.left(10));
    socket.flush();
    ASSERT_TRUE(received.wait(5000));
    socket.write(xml.mid(10));
    socket.flush();
    ASSERT_TRUE(received.count() == 2 || received.wait(5000));
    EXPECT_FALSE(received.at(0).at(0).value<ISchemeCommandRef>());
    EXPECT_FALSE(received.at(1).at(0).value<ISchemeCommandRef>());
}

// What a crashed instance left (a socket file nobody serves) is removed; the
// name goes with the server.
TEST(ClickToDialTest, AStaleSocketIsTakenOverAndTheNameGoesWithTheServer)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.Path()) + "/call-server";
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        strncpy(address.sun_path, path.toUtf8().constData(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    ASSERT_TRUE(QFile::exists(path));
    {
        ClickToDialServer server(path);
        EXPECT_TRUE(server.isListening()) << server.lastError().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
}

// A process of another user (uid 65534 through setpriv) reaches a socket in
// a folder everyone may enter and is refused: no command, one ERR line.
TEST(ClickToDialTest, AConnectionOfAnotherUserIsRefused)
{
    if (geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "needs root and setpriv";
    TempDir dir;
    chmod(dir.Path().c_str(), 0777);
    const QString path = QString::fromStdString(dir.Path()) + "/call-server";
    ClickToDialServer server(path);
    ASSERT_TRUE(server.isListening());
    chmod(path.toUtf8().constData(), 0777);
    QSignalSpy received(&server, &ClickToDialServer::command);
    const size_t before = AppLogFolder::Text().size();
    const QString xml = SchemeCommands::createCommandFromUrl("qelto-agent-call://call?to=666")->toXml();
    QProcess other;
    other.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c",
                            "import socket,sys\n"
                            "s=socket.socket(socket.AF_UNIX)\n"
                            "s.connect(sys.argv[1])\n"
                            "s.sendall(sys.argv[2].encode())\n"
                            "print('connected', flush=True)\n"
                            "s.recv(1)\n",
                            path, xml});
    ASSERT_TRUE(other.waitForStarted(5000));
    // Served until the refused client sees its connection closed (bounded).
    QElapsedTimer clock;
    clock.start();
    while (other.state() != QProcess::NotRunning && clock.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        other.waitForFinished(20);
    }
    if (other.state() != QProcess::NotRunning)
        other.kill();
    other.waitForFinished(5000);
    EXPECT_TRUE(other.readAllStandardOutput().contains("connected")) << other.readAllStandardError().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 0);
    const std::string written = AppLogFolder::Text().substr(before);
    EXPECT_NE(written.find("Refused a command connection of user 65534"), std::string::npos) << written;
}

// A second server at the name of a live one is refused with one ERR line;
// the live one keeps receiving the commands.
TEST(ClickToDialTest, TheNameOfALiveServerIsNotTaken)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.Path()) + "/call-server";
    ClickToDialServer live(path);
    ASSERT_TRUE(live.isListening()) << live.lastError().toStdString();
    QSignalSpy received(&live, &ClickToDialServer::command);
    const size_t before = AppLogFolder::Text().size();
    {
        ClickToDialServer intruder(path);
        EXPECT_FALSE(intruder.isListening());
        EXPECT_NE(intruder.lastError().indexOf("another process serves " + path), -1)
            << intruder.lastError().toStdString();
    }
    const std::string written = AppLogFolder::Text().substr(before);
    EXPECT_NE(written.find(" ERR "), std::string::npos) << written;
    EXPECT_NE(written.find("Unable to start local call server: another process serves"), std::string::npos) << written;
    // The refused server's end leaves the name alone.
    ASSERT_TRUE(QFile::exists(path));
    auto call = SchemeCommands::createCommandFromUrl("qelto-agent-call://call?to=2000");
    EXPECT_TRUE(SendWhileServing([&] { return ClickToDialClient(path).send(call); }));
    // The probe's empty connection carried no text: the call is the one
    // command.
    ASSERT_TRUE(received.count() == 1 || received.wait(5000));
    QCoreApplication::processEvents();
    ASSERT_EQ(received.count(), 1);
    EXPECT_TRUE(received.at(0).at(0).value<ISchemeCommandRef>());
}

// The single-instance lock is held once and is the user's alone, whatever
// the umask.
TEST(ClickToDialTest, TheInstanceLockIsHeldOnceAndPrivate)
{
    TempDir dir;
    const QByteArray home = qgetenv("QELTO_AGENT_HOME");
    qputenv("QELTO_AGENT_HOME", QByteArray::fromStdString(dir.Path()));
    const mode_t mask = umask(022);
    {
        const auto lock = takeSingleInstanceLock();
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(takeSingleInstanceLock(), nullptr);
        struct stat st {};
        ASSERT_EQ(stat(singleInstanceLockPath().toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    umask(mask);
    if (home.isNull())
        qunsetenv("QELTO_AGENT_HOME");
    else
        qputenv("QELTO_AGENT_HOME", home);
}

// A hand-over nobody takes: only a call is shown to the user (with the
// socket's error), other kinds are logged with their number; both end with
// 0. Without a command the "another instance" box and 1.
TEST(ClickToDialTest, AFailedHandOverShowsOnlyACall)
{
    TempDir dir;
    const QString nobody = QString::fromStdString(dir.Path()) + "/nobody";
    struct Case {
        ISchemeCommandRef command;
        int exitCode;
        const char* shown;
        const char* logged;
    };
    const Case cases[] = {
        {SchemeCommands::createCommandByKind(0), 0, "Couldn't send call message to another instance of Qelto Agent",
         "Couldn't send call message to another instance of Qelto Agent"},
        {SchemeCommands::createCommandByKind(3), 0, nullptr,
         "Couldn't send scheme command message to another instance of Qelto Agent: Command ID = 3"},
        {nullptr, 1, "Another instance of Qelto Agent is already running.\n",
         "Another instance of Qelto Agent is already running!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        QStringList shown;
        StartupSeams seams;
        seams.information = [&shown](const QString& title, const QString& text) { shown << title + ": " + text; };
        const size_t before = AppLogFolder::Text().size();
        EXPECT_EQ(handOverToFirstInstance(c.command, seams, nobody), c.exitCode);
        if (c.shown) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.first().startsWith(QString("Qelto Agent: ") + c.shown)) << shown.first().toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
        }
        EXPECT_NE(AppLogFolder::Text().substr(before).find(c.logged), std::string::npos);
    }
}

// The program's own boxes of a second instance: their texts whole, inside
// the screen and legible.
TEST(ClickToDialTest, TheSecondInstancesBoxesPassTheLayoutCheck)
{
    TempDir dir;
    const QString nobody = QString::fromStdString(dir.Path()) + "/nobody";
    const StartupSeams seams = StartupSeams::Program();
    for (const ISchemeCommandRef& command : {ISchemeCommandRef(), SchemeCommands::createCommandByKind(0)}) {
        SCOPED_TRACE(command ? "failed hand-over" : "another instance");
        std::string faults = "no box came";
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll.stop();
            const QImage shot = QeltoTest::TakeScreenshot(*box, command ? "hand-over-failed" : "another-instance");
            faults = QeltoTest::LayoutFaults(*box, shot);
            box->accept();
        });
        poll.start(20);
        handOverToFirstInstance(command, seams, nobody);
        EXPECT_EQ(faults, "");
    }
}

} // namespace
