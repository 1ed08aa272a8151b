// The start-up function in a child process of its own (it makes the Qt
// application), with its seams recording what it showed and asked: the exit
// codes of the low disk, the closed welcome wizard, a control layer that did
// not start and a failed settings upgrade; the start delay; the UI manager
// of each start mode.
#include "agent/main/AgentMain.h"
#include "agent/ui/managers/base/BaseUIManager.h"
#include "core/base/Errors.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QMetaObject>
#include <QPixmapCache>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A data folder of the test's own and the events of one start-up run.
class EntryExitTest : public ::testing::Test {
protected:
    // The start-up file's keys of a user who went through the first run.
    void KnownUser(int startMode)
    {
        std::ofstream(home.Path() + "/startupconfig.ini")
            << "[General]\nFirstStart=false\nEulaAcceptance=2020-06\nLanguage=en_US\nStartMode=" << startMode << "\n";
    }

    // Seams that record every box, wait, window and step; the control
    // layer's init gives `initResult` (or throws), and nothing runs an
    // event loop.
    StartupSeams Recording(int initResult = 2)
    {
        StartupSeams seams;
        const std::string log = events;
        auto note = [log](const std::string& line) { std::ofstream(log, std::ios::app) << line << "\n"; };
        seams.disk.bytesAvailable = [this](const QString&) -> int64_t { return freeBytes; };
        seams.disk.askYesNo = [note](const QString&, const QString& text) {
            note("ask: " + text.toStdString());
            return false;
        };
        seams.disk.inform = [note](const QString&, const QString& text) { note("inform: " + text.toStdString()); };
        seams.information = [note](const QString& title, const QString& text) {
            note("information " + title.toStdString() + ": " + text.toStdString());
        };
        seams.warning = [note](const QString& title, const QString& text) {
            note("warning " + title.toStdString() + ": " + text.toStdString());
        };
        seams.sleep = [note](int seconds) { note("sleep " + std::to_string(seconds)); };
        seams.runWelcome = [note, this](const QString&) {
            note("welcome");
            return welcomeResult;
        };
        seams.runAgreement = [note](const QString&) {
            note("agreement");
            return -1;
        };
        seams.createUiManager = [note](int mode) {
            std::unique_ptr<BaseUIManager> ui = createUiManagerForStartMode(mode);
            note(std::string("ui ") + ui->metaObject()->className());
            return ui;
        };
        seams.initControlLayer = [note, initResult](WEQAControlLayer&, WEQAUserInterfaceController*) {
            note("init");
            if (initResult < 0)
                throw upgrade_error("The settings could not be upgraded to this version.");
            return initResult;
        };
        seams.runEventLoop = [note] {
            note("event loop");
            return 0;
        };
        seams.installFolder = QString::fromStdString(TestTree::BuildPath("stage"));
        return seams;
    }

    // agent_main in a child with these arguments after the program name;
    // its exit code, or -1 when it did not exit.
    int Run(const StartupSeams& seams, std::vector<std::string> arguments = {})
    {
        arguments.insert(arguments.begin(), "qelto-agent");
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char*> argv;
            for (std::string& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            _exit(agent_main(int(arguments.size()), argv.data(), seams));
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }
    std::string Events() const { return TestFiles::ReadFileText(events); }

    TempDir home;
    ScopedEnv homeEnv{"QELTO_AGENT_HOME", home.Path().c_str()};
    TempDir scratch;
    const std::string events = scratch.Path() + "/events.txt";
    int64_t freeBytes = int64_t{1} << 30;
    int welcomeResult = -1;
};

TEST_F(EntryExitTest, LowDiskAndNoEndWithZeroBeforeTheLock)
{
    freeBytes = 1000;
    EXPECT_EQ(Run(Recording()), 0);
    EXPECT_EQ(Events(), "ask: Not enough available disk space.\nDo you want to try to remove log files?\n"
                        "inform: Not enough available disk space.\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.Path() + "/qelto-agent.lock")));
}

TEST_F(EntryExitTest, AClosedWelcomeWizardEndsWithZeroAndStartsNothing)
{
    welcomeResult = 0;
    EXPECT_EQ(Run(Recording()), 0);
    EXPECT_EQ(Events(), "welcome\n");
}

TEST_F(EntryExitTest, AControlLayerThatDidNotStartIsACriticalError)
{
    KnownUser(1);
    EXPECT_EQ(Run(Recording(2)), 1);
    EXPECT_EQ(Events(), "ui UIManager\ninit\nwarning Qelto Agent: Critical error has been caught:\n\n"
                        "Initialization failed.\n\nPlease check log files for details.\n");
}

TEST_F(EntryExitTest, AFailedUpgradeShowsItsOwnText)
{
    KnownUser(2);
    EXPECT_EQ(Run(Recording(-1)), 1);
    EXPECT_EQ(Events(), "ui UIManager\ninit\nwarning Qelto Agent: The settings could not be upgraded to this version.\n");
}

TEST_F(EntryExitTest, OnlyAPositiveDelayWaits)
{
    struct Case {
        const char* value;
        const char* sleep;
    };
    const Case cases[] = {{"5", "sleep 5\n"}, {"-1", ""}, {"x", ""}, {"0", ""}};
    KnownUser(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QFile::remove(QString::fromStdString(events));
        EXPECT_EQ(Run(Recording(), {"--delay", c.value}), 1);
        EXPECT_EQ(Events(), std::string(c.sleep) + "ui UIManager\ninit\nwarning Qelto Agent: Critical error has been "
                                                   "caught:\n\nInitialization failed.\n\nPlease check log files for "
                                                   "details.\n");
    }
}

// 0 is no start mode: the wizard runs first, and the full-window mode it
// leaves stored keeps it from coming back.
TEST_F(EntryExitTest, TheStartModeChoosesTheUserInterface)
{
    struct Case {
        int mode;
        const char* events;
    };
    const Case cases[] = {
        {0, "welcome\nui UIManager\ninit\n"}, {3, "ui HeadlessManager\ninit\n"}, {1, "ui UIManager\ninit\n"},
        {2, "ui UIManager\ninit\n"},          {6, "ui UIManager\ninit\n"},       {7, "welcome\nui UIManager\ninit\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        KnownUser(c.mode);
        QFile::remove(QString::fromStdString(events));
        EXPECT_EQ(Run(Recording()), 1);
        EXPECT_EQ(Events().substr(0, Events().find("warning")), c.events);
    }
    // The wizard's run left the full-window mode.
    QFile::remove(QString::fromStdString(events));
    KnownUser(0);
    EXPECT_EQ(Run(Recording()), 1);
    QFile::remove(QString::fromStdString(events));
    EXPECT_EQ(Run(Recording()), 1);
    EXPECT_EQ(Events().substr(0, Events().find("warning")), "ui UIManager\ninit\n");
}

// A whole shift of calls keeps the style's cached drawings within a bound
// of the program's own, not Qt's 10 MB.
TEST_F(EntryExitTest, TheProgramRunsWithItsPixmapCacheBound)
{
    KnownUser(1);
    StartupSeams seams = Recording();
    const std::string log = events;
    seams.initControlLayer = [log](WEQAControlLayer&, WEQAUserInterfaceController*) {
        std::ofstream(log, std::ios::app) << "pixmap cache " << QPixmapCache::cacheLimit() << "\n";
        return 2;
    };
    Run(seams);
    EXPECT_NE(Events().find("pixmap cache " + std::to_string(kPixmapCacheKb) + "\n"), std::string::npos) << Events();
    EXPECT_LT(kPixmapCacheKb, QPixmapCache::cacheLimit()) << "Qt's own limit";
}

// Every file of a folder below it with its bytes, the logs left out.
std::map<QString, QByteArray> Files(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (name.startsWith("logs/"))
            continue;
        QFile file(path);
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    }
    return files;
}

// With the lock held by another process, a call link's instance hands its
// command over and ends: it neither reads nor writes the first instance's
// files (no recovery, no installation, no enterprise configuration).
TEST_F(EntryExitTest, ASecondInstanceHandsOverBeforeItTouchesTheDataFolder)
{
    KnownUser(1);
    const QString data = QString::fromStdString(home.Path());
    QDir().mkpath(data + "/db");
    for (const char* name : {"db/agent.db", "db/agent_bak.db", "startupconfig_bak.ini"}) {
        QFile file(data + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("the first instance's ") + name);
    }
    QLockFile first(data + "/qelto-agent.lock");
    ASSERT_TRUE(first.tryLock(0));
    const std::map<QString, QByteArray> before = Files(data);

    // The first instance's command socket (the kernel takes the
    // connection; it is read after the second instance ended).
    const std::string runtime = scratch.Path() + "/run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.c_str());
    ASSERT_EQ(mkdir((runtime + "/qelto-agent").c_str(), 0700), 0);
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, (runtime + "/qelto-agent/tumk-call-server").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 4), 0);

    EXPECT_EQ(Run(Recording(), {"qelto-agent-call://call?to=2000"}), 0);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(Files(data), before);
    pollfd waiting{server, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 5000), 1) << "no command came";
    const int connection = accept(server, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    char text[512] = {};
    EXPECT_GT(read(connection, text, sizeof text - 1), 0);
    EXPECT_NE(std::string(text).find("<number>2000</number>"), std::string::npos) << text;
    close(connection);
    close(server);
}

} // namespace
