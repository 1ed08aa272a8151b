// Two processes of the real program on one user's folders: a second
// instance without a command shows the "another instance" box, on top of
// the first instance's windows, and ends with 1; one with a call URL hands
// it over, ends with 0, and the first instance places the call; the lock
// and socket a killed instance left are taken over; another user cannot
// reach the socket; a stop signal opens the confirm-quit dialog once;
// Ctrl+S saves the logs through the exporter shipped beside the program.
// Under Xvfb with a window manager, so that the box can be seen,
// photographed and answered.
#include "AgentProcess.h"
#include "testing/qt/ProcessWindows.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>

#include <map>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

using EntryTestKit::AgentProcess;
using EntryTestKit::AgentUser;

constexpr const char* kReady = "UIManager::Initialize";

class InstancesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        windowManager = new QeltoTest::WindowManager;
        windowManagerStarted = windowManager->Start();
    }
    static void TearDownTestSuite() { delete windowManager; }

    // The first instance, started and serving commands.
    ::testing::AssertionResult StartFirst(std::unique_ptr<AgentProcess>& first)
    {
        first = std::make_unique<AgentProcess>(user);
        if (!user.WaitUntilServing() || !user.WaitForLog(kReady))
            return ::testing::AssertionFailure() << "the first instance did not start:\n" << user.Logs().substr(0, 4000);
        return ::testing::AssertionSuccess();
    }

    static inline QeltoTest::WindowManager* windowManager = nullptr;
    static inline bool windowManagerStarted = false;
    AgentUser user;
};

// The visible window of the process with the title; 0 when none came.
unsigned long FindWindow(qint64 pid, const QString& title)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QStringList found = QeltoTest::VisibleWindows(pid, "^" + title + "$");
        if (!found.isEmpty())
            return found.first().trimmed().toULong();
        QTest::qWait(200);
    }
    return 0;
}

// A click on the window's title bar, in the window manager's frame above
// it: the window manager takes it as the person's last action.
bool ClickTitleBar(const QString& window)
{
    std::map<QString, int> geometry;
    for (const QString& line : QeltoTest::RunTool("xdotool", {"getwindowgeometry", "--shell", window}).split('\n')) {
        const QStringList pair = line.split('=');
        if (pair.size() == 2)
            geometry[pair[0]] = pair[1].toInt();
    }
    if (!geometry.count("WIDTH"))
        return false;
    const int x = geometry["X"] + geometry["WIDTH"] / 2;
    const int y = geometry["Y"] - 8;
    QeltoTest::RunTool("xdotool", {"mousemove", QString::number(x), QString::number(y), "click", "1"});
    return true;
}

TEST_F(InstancesTest, ASecondInstanceWithoutACommandShowsTheBoxAndEndsWithOne)
{
    ASSERT_TRUE(windowManagerStarted);
    user.KnownUser();
    std::unique_ptr<AgentProcess> first;
    ASSERT_TRUE(StartFirst(first));
    // The person works in the first instance's main window when the second
    // starts.
    const QString mainWindow = QeltoTest::WaitForNewWindow(first->Pid(), "^Qelto Wendal$", {});
    ASSERT_FALSE(mainWindow.isEmpty()) << "no main window";
    ASSERT_TRUE(QeltoTest::ActivateWindow(mainWindow));
    ASSERT_TRUE(ClickTitleBar(mainWindow));
    AgentProcess second(user);
    ASSERT_TRUE(user.WaitForLog("Another instance of Qelto Agent is already running!"));
    const unsigned long box = FindWindow(second.Pid(), "Qelto Agent");
    ASSERT_NE(box, 0u);
    // It opens on top of the first instance's windows.
    EXPECT_TRUE(QTest::qWaitFor(
        [box] {
            const QList<unsigned long> stacking = QeltoTest::StackingOrder();
            return !stacking.isEmpty() && stacking.last() == box;
        },
        10000))
        << "the box " << box << " is not on top: "
        << QeltoTest::RunTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).toStdString();
    // The box's first paint reaches the display.
    QTest::qWait(1000);
    const QImage shot = QeltoTest::TakeScreenshotOfWindow(box, "another-instance");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(150, 80), true), "");
    // Answered until the process ends: on a loaded machine a key can come
    // before the box has the focus, and is lost.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QeltoTest::RunTool("xdotool", {"windowactivate", "--sync", QString::number(box), "key", "Return"});
            return second.WaitForExit(1000) != -1;
        },
        30000));
    EXPECT_EQ(second.WaitForExit(), 1);
    EXPECT_TRUE(first->Running());
}

TEST_F(InstancesTest, ACallUrlIsHandedOverAndPlacedByTheFirstInstance)
{
    user.KnownUser();
    std::unique_ptr<AgentProcess> first;
    ASSERT_TRUE(StartFirst(first));
    const size_t calls = user.Count("WEQAControlLayer::makeCall");
    AgentProcess second(user, {"qelto-agent-call://call?to=2000"});
    EXPECT_EQ(second.WaitForExit(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return user.Count("WEQAControlLayer::makeCall") > calls; }, 20000))
        << user.Logs().substr(user.Logs().size() > 4000 ? user.Logs().size() - 4000 : 0);
    EXPECT_EQ(user.Count("Command pointer is NULL!"), 0u);
    EXPECT_TRUE(first->Running());
}

// Whether every thread of the process is stopped (state "T" in its stat).
bool EveryThreadStopped(qint64 pid)
{
    const QDir tasks(QString("/proc/%1/task").arg(pid));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (ids.isEmpty())
        return false;
    for (const QString& id : ids) {
        QFile stat(tasks.filePath(id + "/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "pid (name) state ...": the name may hold blanks and brackets.
        const QByteArray text = stat.readAll();
        const int end = text.lastIndexOf(')');
        if (end < 0 || text.mid(end + 2, 1) != "T")
            return false;
    }
    return true;
}

// The first instance's files as a second instance could change them: the
// start-up files, the database and its backup, each with its modification
// time and bytes; and the names in the data folder and db/.
std::map<std::string, std::string> FirstInstanceFiles(const AgentUser& user)
{
    std::map<std::string, std::string> files;
    for (const char* name : {"startupconfig.ini", "startupconfig_bak.ini", "db/agent.db", "db/agent_bak.db"}) {
        QFile file(user.Home() + "/" + name);
        const QString modified = QFileInfo(file).lastModified().toString(Qt::ISODateWithMs);
        files[name] = file.open(QIODevice::ReadOnly)
                          ? (modified + " " + QString::number(file.size()) + " bytes, md5 " +
                             QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex())
                                .toStdString()
                          : "missing";
    }
    for (const char* folder : {"", "db"})
        files[std::string("names in ") + folder] = QDir(user.Home() + "/" + folder)
                                                       .entryList(QDir::AllEntries | QDir::Hidden)
                                                       .filter(QRegularExpression("^(?!console-)"))
                                                       .join(" ")
                                                       .toStdString();
    return files;
}

// A call link's instance hands its call over before it reads the
// enterprise configuration and leaves the first instance's files alone (a
// start-up that waited for a configuration server that never answers took
// a minute). The first instance is stopped meanwhile, so that only the
// second could change a file or ask the server; the kernel keeps the
// handed-over command for it.
TEST_F(InstancesTest, ACallLinksInstanceHandsOverAtOnceAndChangesNoFile)
{
    user.KnownUser();
    std::unique_ptr<AgentProcess> first;
    ASSERT_TRUE(StartFirst(first));
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::ofstream(user.Home().toStdString() + "/HKEY_LOCAL_MACHINE.ini")
        << "[SOFTWARE\\Qelto\\Qelto Agent]\n\"ConfigurationURL\"=\"http://127.0.0.1:" << silent.serverPort()
        << "/config/\"\n";
    const size_t received = user.Count("CWEQAdaptor::onCommandReceived");
    ASSERT_EQ(kill(pid_t(first->Pid()), SIGSTOP), 0);
    // The signal stops a thread that is running on another core a moment
    // later (in the middle of a write, say): the files are read once every
    // thread is stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return EveryThreadStopped(first->Pid()); }, 10000));
    const std::map<std::string, std::string> before = FirstInstanceFiles(user);
    AgentProcess second(user, {"qelto-agent-call://call?to=2000"});
    const int exitCode = second.WaitForExit(90000);
    const std::map<std::string, std::string> after = FirstInstanceFiles(user);
    const bool serverAsked = silent.hasPendingConnections() || silent.waitForNewConnection(0);
    ASSERT_EQ(kill(pid_t(first->Pid()), SIGCONT), 0);
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(serverAsked);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return user.Count("CWEQAdaptor::onCommandReceived") > received; }, 20000));
    EXPECT_TRUE(first->Running());
}

// Two instances started at once: one does the start-up and serves, the
// other hands its call over and ends with 0.
TEST_F(InstancesTest, OfTwoInstancesStartedAtOnceOneStartsAndTheOtherHandsOver)
{
    user.KnownUser();
    auto one = std::make_unique<AgentProcess>(user, QStringList{"qelto-agent-call://call?to=2000"});
    auto other = std::make_unique<AgentProcess>(user, QStringList{"qelto-agent-call://call?to=2001"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !one->Running() || !other->Running(); }, 30000))
        << user.Logs().substr(0, 4000);
    AgentProcess& ended = one->Running() ? *other : *one;
    AgentProcess& running = one->Running() ? *one : *other;
    EXPECT_EQ(ended.WaitForExit(), 0);
    ASSERT_TRUE(user.WaitUntilServing());
    ASSERT_TRUE(user.WaitForLog(kReady));
    EXPECT_TRUE(running.Running());
    // One start-up: one first-launch check, one settings installation.
    EXPECT_EQ(user.Count("First launch detected"), 1u);
    EXPECT_EQ(user.Count("Successfully copied config-spec.xml"), 1u);
    EXPECT_EQ(user.Count("Couldn't send"), 0u);
}

// kill -9 leaves the lock file and the socket; the next instance is the
// first one again and serves commands.
TEST_F(InstancesTest, TheLockAndSocketOfAKilledInstanceAreTakenOver)
{
    user.KnownUser();
    std::unique_ptr<AgentProcess> crashed;
    ASSERT_TRUE(StartFirst(crashed));
    crashed->Kill();
    ASSERT_TRUE(QFile::exists(user.Home() + "/qelto-agent.lock"));
    ASSERT_TRUE(QFile::exists(user.SocketPath()));
    const size_t ready = user.Count(kReady);
    auto next = std::make_unique<AgentProcess>(user);
    // The core may report its configuration lost by the kill: that box is
    // answered.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (user.Count(kReady) > ready)
                return true;
            const QString box = QeltoTest::VisibleWindows(next->Pid(), "^Qelto Agent$").join('\n');
            if (!box.trimmed().isEmpty())
                QeltoTest::RunTool("xdotool", {"windowactivate", "--sync", box.split('\n').first(), "key", "Return"});
            return false;
        },
        90000));
    ASSERT_TRUE(user.WaitUntilServing());
    const size_t calls = user.Count("WEQAControlLayer::makeCall");
    AgentProcess second(user, {"qelto-agent-call://call?to=2001"});
    EXPECT_EQ(second.WaitForExit(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return user.Count("WEQAControlLayer::makeCall") > calls; }, 20000));
}

// Runs sqlite3 on the database with the statements; its output.
std::string Sqlite(const QString& db, const QString& statements)
{
    QProcess sqlite;
    sqlite.start("sqlite3", {db, statements});
    sqlite.waitForFinished(15000);
    return sqlite.readAllStandardOutput().trimmed().toStdString();
}

// A Greetings table without the columns the program selects stopped every
// start ("Initialization failed.", exit 1): the table is made again from
// the backup's, the history is kept, and the program runs.
TEST_F(InstancesTest, AnUnreadableTableIsMadeAgainAndTheProgramStarts)
{
    user.KnownUser();
    QDir().mkpath(user.Home() + "/db");
    const QString db = user.Home() + "/db/agent.db";
    Sqlite(db, "CREATE TABLE Versions (id INTEGER PRIMARY KEY AUTOINCREMENT, db_version INTEGER, app_version TEXT);"
               "INSERT INTO Versions (db_version) VALUES (10); CREATE TABLE CERTIFICATES (name TEXT, cert TEXT);"
               "CREATE TABLE Greetings (id INTEGER PRIMARY KEY, description TEXT);"
               "CREATE TABLE CALLHISTORYLIST (oid INTEGER PRIMARY KEY, callHistoryId TEXT, remoteUsers TEXT, "
               "startTime TEXT, duration TEXT, type TEXT, incoming TEXT, missed TEXT, lineAppearanceOwner TEXT, "
               "callWorkCodes TEXT); INSERT INTO CALLHISTORYLIST (callHistoryId, startTime) VALUES ('kept', '1');");
    Sqlite(user.Home() + "/db/agent_bak.db",
           "CREATE TABLE Greetings (id INTEGER PRIMARY KEY AUTOINCREMENT, description TEXT, kxz TEXT, autoPlay "
           "INTEGER, filePath TEXT, duration INTEGER, orderId INTEGER); INSERT INTO Greetings (description, filePath, "
           "orderId) VALUES ('saved', 'hello.lbc', 1);");
    std::unique_ptr<AgentProcess> first;
    ASSERT_TRUE(StartFirst(first));
    EXPECT_EQ(user.Count("Initialization failed"), 0u);
    EXPECT_EQ(user.Count("The table Greetings cannot be read"), 1u);
    EXPECT_EQ(Sqlite(db, "SELECT filePath FROM Greetings;"), "hello.lbc");
    EXPECT_EQ(Sqlite(db, "SELECT callHistoryId FROM CALLHISTORYLIST;"), "kept");
    EXPECT_TRUE(first->Running());
}

// The socket's folder is the user's alone: uid 65534 cannot connect, and no
// command reaches the first instance.
TEST_F(InstancesTest, AnotherUserCannotReachTheSocket)
{
    if (geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "needs root and setpriv";
    user.KnownUser();
    std::unique_ptr<AgentProcess> first;
    ASSERT_TRUE(StartFirst(first));
    const size_t commands = user.Count("CWEQAdaptor::onCommandReceived");
    QProcess other;
    other.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c",
                            "import socket,sys\n"
                            "s=socket.socket(socket.AF_UNIX)\n"
                            "try:\n"
                            "    s.connect(sys.argv[1])\n"
                            "except OSError as e:\n"
                            "    print('refused', e.errno)\n"
                            "    sys.exit(3)\n"
                            "s.sendall(b'<schemecommand name=\"call\"><number>666</number></schemecommand>')\n",
                            user.SocketPath()});
    ASSERT_TRUE(other.waitForFinished(15000));
    EXPECT_EQ(other.exitCode(), 3) << other.readAllStandardOutput().toStdString()
                                   << other.readAllStandardError().toStdString();
    QTest::qWait(500);
    EXPECT_EQ(user.Count("CWEQAdaptor::onCommandReceived"), commands);
}

TEST_F(InstancesTest, AStopSignalOpensTheConfirmQuitDialogOnce)
{
    user.KnownUser();
    std::unique_ptr<AgentProcess> first;
    ASSERT_TRUE(StartFirst(first));
    const std::string raise = "raiseOpenConfirmQuitDialog";
    const size_t before = user.Count(raise);
    ASSERT_EQ(kill(pid_t(first->Pid()), SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return user.Count(raise) > before; }, 20000));
    QTest::qWait(1000);
    EXPECT_EQ(user.Count(raise), before + 1);
    EXPECT_TRUE(first->Running());
}

// Yes in the confirm-quit box ends the program by itself, with 0; the key
// reaches the box, not the sign-in window behind it.
TEST_F(InstancesTest, YesInTheConfirmQuitBoxEndsTheProgramWithZero)
{
    user.KnownUser();
    std::unique_ptr<AgentProcess> first;
    ASSERT_TRUE(StartFirst(first));
    // The sign-in window is up; the box is the window of the title that
    // comes after it.
    ASSERT_FALSE(QeltoTest::WaitForNewWindow(first->Pid(), "^Qelto Agent Sign In$", {}).isEmpty());
    const QString title = "^Qelto Agent$";
    const QStringList before = QeltoTest::VisibleWindows(first->Pid(), title);
    ASSERT_EQ(kill(pid_t(first->Pid()), SIGTERM), 0);
    const QString box = QeltoTest::WaitForNewWindow(first->Pid(), title, before);
    ASSERT_FALSE(box.isEmpty());
    ASSERT_TRUE(QeltoTest::ActivateWindow(box));
    QeltoTest::RunTool("xdotool", {"key", "Return"});
    ASSERT_TRUE(user.WaitForLog("UIManager::onQuit", 20000));
    EXPECT_EQ(first->WaitForExit(60000), 0);
    EXPECT_EQ(user.Count("Key Sequence was pressed: Return"), 0u);
}

// The entries under "logs/" of the zip that hold `text`, one a line (empty
// when the file is no whole zip yet).
QString ZippedLogsHolding(const QString& zip, const QString& text)
{
    return QeltoTest::RunTool("python3",
                              {"-c",
                               "import sys, zipfile\n"
                               "z = zipfile.ZipFile(sys.argv[1])\n"
                               "for n in z.namelist():\n"
                               "    if n.startswith('logs/') and sys.argv[2] in z.read(n).decode('utf-8', 'replace'):\n"
                               "        print(n)\n",
                               zip, text})
        .trimmed();
}

// Ctrl+S on the main window (Logs > Save As) starts the logs exporter that
// is shipped beside the program; its "Save Logs As" dialog, answered with a
// path as a person types it, writes the zip there, with the program's logs.
TEST_F(InstancesTest, CtrlSOnTheMainWindowSavesTheLogsWhereThePersonChose)
{
    ASSERT_TRUE(windowManagerStarted);
    user.KnownUser();
    std::unique_ptr<AgentProcess> first;
    ASSERT_TRUE(StartFirst(first));
    // The main window ("Qelto Wendal") is shown at the start, the sign-in
    // window over it.
    ASSERT_FALSE(QeltoTest::WaitForNewWindow(first->Pid(), "^Qelto Agent Sign In$", {}).isEmpty());
    const QString mainWindow = QeltoTest::WaitForNewWindow(first->Pid(), "^Qelto Wendal$", {});
    ASSERT_FALSE(mainWindow.isEmpty());
    const auto saveDialogs = [] {
        return QeltoTest::RunTool("xdotool", {"search", "--all", "--onlyvisible", "--name", "^Save Logs As$"})
            .split('\n', Qt::SkipEmptyParts);
    };
    const std::string notStarted = "Can't run the CrashReporter";
    // Asked again while no dialog came: a key a loaded machine lost; one
    // that arrives while the export is under way is ignored.
    const bool answered = QTest::qWaitFor(
        [&] {
            if (QeltoTest::ActivateWindow(mainWindow, 5000))
                QeltoTest::RunTool("xdotool", {"key", "ctrl+s"});
            return QTest::qWaitFor([&] { return !saveDialogs().isEmpty() || user.Count(notStarted) > 0; }, 15000);
        },
        60000);
    ASSERT_TRUE(answered && !saveDialogs().isEmpty())
        << "no save dialog; \"" << notStarted << "\" logged " << user.Count(notStarted) << " times";
    TempDir target;
    const QString zip = QString::fromStdString(target.Path()) + "/agent-logs.zip";
    // The dialog's file name is replaced by the typed path, and Return
    // saves (again while the dialog stays: a key lost, or taken by the
    // file name's completion).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList open = saveDialogs();
            if (!open.isEmpty() && QeltoTest::ActivateWindow(open.first().trimmed(), 5000)) {
                QeltoTest::RunTool("xdotool", {"key", "ctrl+a"});
                QeltoTest::RunTool("xdotool", {"type", "--delay", "20", zip});
                QeltoTest::RunTool("xdotool", {"key", "Return"});
            }
            return QTest::qWaitFor([&] { return !ZippedLogsHolding(zip, kReady).isEmpty(); }, 10000);
        },
        60000))
        << "no zip with the program's log at " << zip.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return saveDialogs().isEmpty(); }, 10000));
    EXPECT_EQ(user.Count(notStarted), 0u);
    EXPECT_TRUE(first->Running());
}

} // namespace
