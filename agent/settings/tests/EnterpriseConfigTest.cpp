// The enterprise configuration from a folder and from the kit's HTTP server
// on loopback: staging, the directive's rules, installing in one step, the
// downloads' failures and time-out, a hostile file without end, and the
// progress box's Cancel.
#include "agent/settings/EnterpriseConfig.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/tests/StartUpLog.h"
#include "core/base/RegistryKey.h"
#include "testing/HttpPeers.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/qt/Screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <utime.h>

namespace {

using namespace WEQConfigurationModule;

// Where each of the six installable files lands, below the data root.
const std::vector<std::pair<std::string, std::string>> kInstalled = {
    {"config.xml", "config.xml"},
    {"LockManager.xml", "LockManager.xml"},
    {"startupconfig.ini", "startupconfig.ini"},
    {"trustcerts.txt", "certs/trustcerts.txt"},
    {"tcfname.txt", "certs/tcfname.txt"},
    {"mycert.p12", "certs/mycert-01.p12"},
};

// Each test gets its own data root: a temporary folder that QELTO_AGENT_HOME points at for the
// test's lifetime. Tests set the location with SetLocation, put files in place, call the code and
// then compare what lies below the root and what the log gained. The log is shared by the tests of
// the process, so it is read from an offset rather than cleared.
class EnterpriseConfigTest : public ::testing::Test {
protected:
    std::string Data(const std::string& path) const { return home.Path() + "/" + path; }
    std::string Installed(const std::string& path) const { return TestFiles::ReadFileText(Data(path)); }
    void SetLocation(const std::string& location)
    {
        CRegistryKey(HKEY_LOCAL_MACHINE)
            .SetString(L"SOFTWARE\\Qelto\\Qelto Agent", L"ConfigurationURL",
                       QString::fromStdString(location).toStdWString().c_str());
    }
    // Writes the seven files into the folder: the directive's first line,
    // then "new <name>" for the others.
    static void PutFiles(const std::string& folder, const std::string& directive)
    {
        TestFiles::WriteFileText(folder + "/directive.txt", directive + "\n");
        // The content carries the source name, not the target's, so a file installed under the
        // wrong name is noticed: certs/mycert-01.p12 must read "new mycert.p12".
        for (const auto& file : kInstalled)
            TestFiles::WriteFileText(folder + "/" + file.first, "new " + file.first);
    }
    // Sets the file's modification time.
    static void Touch(const std::string& path, const char* time)
    {
        // The text has no zone, so Qt takes it as local time. A time that does not parse gives an
        // invalid QDateTime, so keep to the format exactly.
        const QDateTime when = QDateTime::fromString(time, "yyyy-MM-dd hh:mm:ss");
        utimbuf times{when.toSecsSinceEpoch(), when.toSecsSinceEpoch()};
        // utime sets access and modification time together. A failing ASSERT leaves only this
        // helper; the calling test runs on with the failure recorded.
        ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
    }
    // Log lines written since the test began that contain the text.
    int LogLines(const std::string& text) const
    {
        // The offset holds only while the log grows. Were it cut shorter during a test, substr
        // would throw std::out_of_range.
        const std::string log = StartUpLogText().substr(m_logStart);
        int count = 0;
        // Occurrences are counted, so a text found twice in one line counts as two. The search
        // goes on one character after each hit, which ends the loop at npos.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    // Members are built in this order: the folder must exist before its path goes into the
    // environment. Destruction runs backwards, so the variable is restored before the folder goes.
    TempDir home;
    ScopedEnv root{"QELTO_AGENT_HOME", home.Path().c_str()};
    // Taken while the fixture is constructed, before SetUp and the test's body, so whatever those
    // log is counted by LogLines.
    const size_t m_logStart = StartUpLogText().size();
};

TEST_F(EnterpriseConfigTest, AFolderIsStagedAndEveryFileInstalledWhereItBelongs)
{
    TempDir source;
    PutFiles(source.Path(), "ALWAYS");
    SetLocation(source.Path());
    // Staging must start from an empty Global folder; a file left there by an earlier run could
    // otherwise be taken for one of the new configuration.
    TestFiles::WriteFileText(Data("Global/stale.txt"), "from the last start");
    TestFiles::WriteFileText(Data("config.xml"), "old");
    // Replacing a file must also drop its _bak copy, here and in certs. A backup left behind could
    // bring the old content back after the new one was installed.
    TestFiles::WriteFileText(Data("config_bak.xml"), "backup");
    TestFiles::WriteFileText(Data("certs/mycert-01_bak.p12"), "backup");

    EXPECT_TRUE(ApplyEnterpriseConfig(false));
    for (const auto& file : kInstalled)
        EXPECT_EQ(Installed(file.second), "new " + file.first) << file.second;
    // The directive only steers the installing and is not one of the six installed files, so it
    // must not appear in the data root.
    EXPECT_FALSE(std::filesystem::exists(Data("directive.txt")));
    EXPECT_FALSE(std::filesystem::exists(Data("Global/stale.txt")));
    EXPECT_FALSE(std::filesystem::exists(Data("config_bak.xml")));
    EXPECT_FALSE(std::filesystem::exists(Data("certs/mycert-01_bak.p12")));
    EXPECT_EQ(LogLines("Path to directory detected = " + source.Path()), 1);
}

TEST_F(EnterpriseConfigTest, TheStartupSettingsReadAReplacedStartupFile)
{
    TempDir source;
    TestFiles::WriteFileText(source.Path() + "/directive.txt", "ALWAYS\n");
    TestFiles::WriteFileText(source.Path() + "/startupconfig.ini", "[General]\nOrigin=enterprise configuration\n");
    SetLocation(source.Path());
    TestFiles::WriteFileText(Data("startupconfig.ini"), "[General]\nOrigin=user\n");
    // This read comes first on purpose of the check below: if the old content stayed cached in the
    // process, the second read would still give "user" although the file on disk had changed.
    ASSERT_EQ(StartupSettings().value("Origin").toString().toStdString(), "user");
    EXPECT_TRUE(ApplyEnterpriseConfig(false));
    EXPECT_EQ(StartupSettings().value("Origin").toString().toStdString(), "enterprise configuration");
}

TEST_F(EnterpriseConfigTest, AMissingSourceFileIsOneLineAndTheOthersApply)
{
    TempDir source;
    TestFiles::WriteFileText(source.Path() + "/directive.txt", "ALWAYS\n");
    TestFiles::WriteFileText(source.Path() + "/config.xml", "new config");
    SetLocation(source.Path());
    EXPECT_TRUE(ApplyEnterpriseConfig(false));
    EXPECT_EQ(Installed("config.xml"), "new config");
    // The source holds two of the seven files, directive.txt and config.xml, so 7 - 2 = 5 copies
    // fail, with one line for each.
    EXPECT_EQ(LogLines("Cannot copy remote file "), 5);
    EXPECT_EQ(LogLines("Cannot copy remote file " + source.Path() + "/mycert.p12 to " + Data("Global/mycert.p12")), 1);
}

// Each case runs with fresh install set and an ALWAYS directive already staged, the state most
// inclined to install something. The staged files must be gone and config.xml absent, yet the call
// returns true: a location that cannot be used does not count as a cancelled start.
TEST_F(EnterpriseConfigTest, LocationsThatAreNoUsableFolderApplyNothing)
{
    struct Case {
        const char* what;
        std::string location;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"missing absolute folder",
         "/nonexistent/qelto-cfg",
         {"Invalid ConfigurationURL, skipping centralized enterprise configuration"}},
        {"relative folder", "cfg", {"Invalid ConfigurationURL, skipping centralized enterprise configuration"}},
        {"empty, no share folder",
         "",
         {"ConfigurationURL is empty, using " + GetInstallDirectory().toStdString() + "/share directory",
          "Invalid ConfigurationURL, skipping centralized enterprise configuration"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLocation(c.location);
        TestFiles::WriteFileText(Data("Global/directive.txt"), "ALWAYS\n");
        TestFiles::WriteFileText(Data("Global/config.xml"), "staged earlier");
        // LogLines counts from the test's beginning and would also see the earlier cases, two of
        // which expect the same line. Each case therefore takes its own offset.
        const size_t before = StartUpLogText().size();
        EXPECT_TRUE(ApplyEnterpriseConfig(true));
        EXPECT_TRUE(TestFiles::NamesIn(Data("Global")).empty());
        EXPECT_FALSE(std::filesystem::exists(Data("config.xml")));
        const std::string log = StartUpLogText().substr(before);
        for (const std::string& line : c.lines)
            EXPECT_NE(log.find(line), std::string::npos) << line;
        // The message must name the actual folder, with no INSTALL_DIR left in the text.
        EXPECT_EQ(log.find("INSTALL_DIR"), std::string::npos) << log;
    }
}

// With the date 2024-01-01, config.xml (June 2023) is older and is replaced, LockManager.xml (June
// 2024) is newer and stays, and startupconfig.ini is not installed yet and so is added; the fresh
// flag changes nothing. ALWAYS replaces all three. NEWINSTALLONLY, an unknown word and a missing
// directive replace all on a fresh install and none otherwise. Keywords are case-sensitive, so
// "always" is an unknown word.
TEST_F(EnterpriseConfigTest, TheDirectiveDecidesWhichFilesReplaceInstalledOnes)
{
    struct Case {
        const char* directive; // nullptr: no directive file
        bool freshInstall;
        std::vector<std::string> replaced;
    };
    const std::vector<std::string> all = {"config.xml", "LockManager.xml", "startupconfig.ini"};
    const std::vector<Case> cases = {
        {"2024-01-01 00:00:00", false, {"config.xml", "startupconfig.ini"}},
        {"2024-01-01 00:00:00", true, {"config.xml", "startupconfig.ini"}},
        {"ALWAYS", false, all},
        {"NEWINSTALLONLY", false, {}},
        {"NEWINSTALLONLY", true, all},
        {"always", false, {}},
        {"always", true, all},
        {nullptr, false, {}},
        {nullptr, true, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.directive ? c.directive : "no directive") << ", fresh "
                                        << c.freshInstall);
        // Removes the root folder too, with the last case's staged and installed files. The writes
        // below have to create the folders again.
        std::filesystem::remove_all(home.Path());
        // config.xml from 2023, LockManager.xml from 2024, no startupconfig.ini.
        TestFiles::WriteFileText(Data("config.xml"), "old");
        Touch(Data("config.xml"), "2023-06-01 12:00:00");
        TestFiles::WriteFileText(Data("LockManager.xml"), "old");
        Touch(Data("LockManager.xml"), "2024-06-01 12:00:00");
        if (c.directive)
            TestFiles::WriteFileText(Data("Global/directive.txt"), std::string(c.directive) + "\n");
        for (const std::string& name : all)
            TestFiles::WriteFileText(Data("Global/" + name), "new");

        QDateTime time;
        ValidateAndApplyNewConfig(ShouldApplyNewConfig(time, c.freshInstall), time);
        for (const std::string& name : all) {
            const bool replaced = std::find(c.replaced.begin(), c.replaced.end(), name) != c.replaced.end();
            // startupconfig.ini has no old version, so when it is not replaced the expected text
            // is empty; the other two must still read "old".
            EXPECT_EQ(Installed(name), replaced ? "new" : name == "startupconfig.ini" ? "" : "old") << name;
        }
    }
    // Counted over all nine cases. The line's last figure is the fresh flag, so only "always" on a
    // fresh install matches; a missing directive must not be reported as incorrect data.
    EXPECT_EQ(LogLines("directive.txt contains incorrect data, apply config only in fresh install case - 1"), 1);
}

// A copy of 4 MiB is made to fail at 1 MiB, part of the way through. The installed file must
// survive whole, so the target may not be emptied or overwritten before the copy has succeeded.
TEST_F(EnterpriseConfigTest, AFailedCopyKeepsTheInstalledFile)
{
    TestFiles::WriteFileText(Data("config.xml"), "old and sound");
    TestFiles::WriteFileText(Data("Global/config.xml"), std::string(4 << 20, 'x'));
    // Files may not grow past 1 MiB while the copy runs.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which the copying code can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. An unprivileged process may raise it again up to the hard
    // limit, but could not undo a lowered hard limit.
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ValidateAndApplyNewConfig(true, QDateTime());
    // Restored before the expectations, since the limit holds for the whole process and would also
    // hit a log or report file grown past 1 MiB.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(Installed("config.xml"), "old and sound");
    EXPECT_EQ(LogLines("Cannot copy file " + Data("Global/config.xml") + " to " + Data("config.xml")), 1);
}

TEST_F(EnterpriseConfigTest, APathIsCopiedWithEverythingBelowItLeavingExistingFiles)
{
    TempDir from;
    TestFiles::WriteFileText(from.Path() + "/a.txt", "a");
    // Qt's directory listings leave out dot files unless QDir::Hidden is asked for, so this file
    // shows whether the copy asks for them.
    TestFiles::WriteFileText(from.Path() + "/.hidden", "h");
    TestFiles::WriteFileText(from.Path() + "/sub/deeper/b.txt", "b");
    TestFiles::WriteFileText(from.Path() + "/kept.txt", "new");
    TempDir to;
    TestFiles::WriteFileText(to.Path() + "/copy/kept.txt", "existing");
    // The contents of the source land directly in "copy", with no folder named after the source in
    // between. The kept.txt already there wins over the source's.
    CopyPathRecursively(QString::fromStdString(from.Path()), QString::fromStdString(to.Path() + "/copy"));
    EXPECT_EQ(TestFiles::ReadFileText(to.Path() + "/copy/a.txt"), "a");
    EXPECT_EQ(TestFiles::ReadFileText(to.Path() + "/copy/.hidden"), "h");
    EXPECT_EQ(TestFiles::ReadFileText(to.Path() + "/copy/sub/deeper/b.txt"), "b");
    EXPECT_EQ(TestFiles::ReadFileText(to.Path() + "/copy/kept.txt"), "existing");
    // A plain file as the source is copied to the target path itself, which is then the new file's
    // name and not a folder to put it in.
    CopyPathRecursively(QString::fromStdString(from.Path() + "/a.txt"), QString::fromStdString(to.Path() + "/one.txt"));
    EXPECT_EQ(TestFiles::ReadFileText(to.Path() + "/one.txt"), "a");
}

// The kit's HTTP server with the seven files below /cfg.
class EnterpriseDownloadTest : public EnterpriseConfigTest {
protected:
    void SetUp() override
    {
        std::string error;
        if (!server.Start(error)) {
            QELTO_PEER_MISSING() << error;
        }
    }
    // Builds the files in a temporary folder with PutFiles, so folder and download tests share the
    // same contents. The server is given the texts, not the paths, because the folder is deleted
    // when this method returns.
    void Serve(const std::string& directive)
    {
        TempDir files;
        PutFiles(files.Path(), directive);
        for (const std::string& name : TestFiles::NamesIn(files.Path()))
            server.Put("cfg/" + name, TestFiles::ReadFileText(files.Path() + "/" + name));
    }
    // Belongs to the derived fixture, so it is destroyed before the data root and the environment
    // of the base.
    TestPeers::CHttpServer server;
};

TEST_F(EnterpriseDownloadTest, SevenFilesDownloadAndInstallWithoutTheUser)
{
    Serve("ALWAYS");
    SetLocation(server.Url("/cfg"));
    EXPECT_TRUE(ApplyEnterpriseConfig(false));
    for (const auto& file : kInstalled)
        EXPECT_EQ(Installed(file.second), "new " + file.first) << file.second;
    EXPECT_EQ(LogLines("URL detected = " + server.Url("/cfg") + ", starting download"), 1);
    // One notice for the whole configuration, not one for each of the seven downloads.
    EXPECT_EQ(LogLines("over plain HTTP"), 1);
}

// Nothing is put on the server, since only the requested paths matter here; the call still returns
// true. The file name is appended to the path and the query moved behind it: "/cfg?site=7" asks
// for "/cfg/config.xml?site=7". A slash at the base's end is kept, so "/cfg/" gives
// "/cfg//config.xml".
TEST_F(EnterpriseDownloadTest, EachFileIsAskedForBelowTheBasePathWithItsQuery)
{
    struct Case {
        const char* base;
        const char* prefix;
        const char* query;
    };
    for (const Case& c :
         {Case{"/cfg", "/cfg/", ""}, Case{"/cfg/", "/cfg//", ""}, Case{"/cfg?site=7", "/cfg/", "?site=7"}}) {
        SCOPED_TRACE(c.base);
        // The server's list grows from case to case; only the entries from this index on belong to
        // the present one.
        const size_t before = server.Requests().size();
        SetLocation(server.Url(c.base));
        EXPECT_TRUE(ApplyEnterpriseConfig(false));
        std::vector<std::string> expected;
        for (const QString& name : EnterpriseConfigFiles())
            expected.push_back(c.prefix + name.toStdString() + c.query);
        // Fetched once into a local, so that both iterators below come from the same vector.
        const std::vector<std::string> requests = server.Requests();
        std::vector<std::string> now(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end());
        for (std::string& line : now)
            line = line.substr(line.rfind(' ') + 1);
        // The order of the requests is not part of the check, so both lists are sorted. Duplicates
        // still show, as the lists must be equal in length.
        std::sort(now.begin(), now.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(now, expected);
    }
}

TEST_F(EnterpriseDownloadTest, AMissingFileIsOneLineAndTheOthersApply)
{
    server.Put("cfg/directive.txt", "ALWAYS\n");
    server.Put("cfg/config.xml", "new config");
    SetLocation(server.Url("/cfg"));
    EXPECT_TRUE(ApplyEnterpriseConfig(false));
    EXPECT_EQ(Installed("config.xml"), "new config");
    // Two of the seven files are served, so 7 - 2 = 5 downloads fail, and the ALWAYS directive
    // still applies to config.xml.
    EXPECT_EQ(LogLines("Download failed: "), 5);
    EXPECT_EQ(LogLines("Download failed: " + server.Url("/cfg/mycert.p12") + " error: "), 1);
}

// Two of the seven downloads never finish. After the time-out the five complete ones apply; of the
// stalled ones, LockManager.xml must not appear and the installed trustcerts.txt must keep its
// content, with nothing partial left in Global.
TEST_F(EnterpriseDownloadTest, AStalledDownloadTimesOutAndTheRestApplies)
{
    Serve("ALWAYS");
    server.Script("cfg/LockManager.xml", {"stall"});
    server.Script("cfg/trustcerts.txt", {"stall"});
    TestFiles::WriteFileText(Data("certs/trustcerts.txt"), "installed before");
    SetLocation(server.Url("/cfg"));
    // The time-out leaves room for the other downloads on a loaded machine,
    // where a second was seen not to be enough.
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ApplyEnterpriseConfig(false, 5000));
    // Well above the 5 s time-out, to allow for a slow machine, yet it still catches a wait with
    // no end or one that adds up file by file over many files.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(Installed("config.xml"), "new config.xml");
    EXPECT_EQ(Installed("certs/mycert-01.p12"), "new mycert.p12");
    EXPECT_FALSE(std::filesystem::exists(Data("LockManager.xml")));
    EXPECT_EQ(Installed("certs/trustcerts.txt"), "installed before");
    EXPECT_FALSE(std::filesystem::exists(Data("Global/trustcerts.txt")));
    EXPECT_EQ(LogLines("All downloads done or timeout"), 1);
}

// Cut short, or an error status with a reason phrase or none, after blanks
// or none (a sloppy server's lines).
TEST_F(EnterpriseDownloadTest, ABrokenDownloadNeverReplacesAnInstalledFile)
{
    Serve("ALWAYS");
    SetLocation(server.Url("/cfg"));
    for (const char* answer :
         {"cut", "HTTP/1.1 404", "HTTP/1.1 500", "HTTP/1.0 503", "HTTP/1.1 404 Not Found", "HTTP/1.1  404 Not Found",
          "HTTP/1.1 404\tNot Found", "HTTP/1.1 500Internal Server Error"}) {
        SCOPED_TRACE(answer);
        server.Script("cfg/config.xml", {answer});
        TestFiles::WriteFileText(Data("config.xml"), "installed before");
        // The log keeps the lines of the earlier answers, so each round compares with its own
        // starting count and expects exactly one more.
        const int failed = LogLines("Download failed: " + server.Url("/cfg/config.xml"));
        EXPECT_TRUE(ApplyEnterpriseConfig(false));
        EXPECT_EQ(Installed("config.xml"), "installed before");
        EXPECT_FALSE(std::filesystem::exists(Data("Global/config.xml")));
        // Only config.xml is scripted to break; the directive and the other files arrive whole, so
        // a single failure must not stop them.
        EXPECT_EQ(Installed("LockManager.xml"), "new LockManager.xml");
        EXPECT_EQ(LogLines("Download failed: " + server.Url("/cfg/config.xml")), failed + 1);
    }
}

// A hostile server's file without end, plain or as gzip that inflates a
// thousandfold: refused where its bytes are read (at 16 MiB), logged, and
// not installed; the other files apply.
TEST_F(EnterpriseDownloadTest, AFileWithoutEndIsRefusedAndTheRestApplies)
{
    Serve("ALWAYS");
    server.Script("cfg/config.xml", {"endless"});
    server.Script("cfg/LockManager.xml", {"gzip"});
    TestFiles::WriteFileText(Data("config.xml"), "installed before");
    SetLocation(server.Url("/cfg"));
    EXPECT_TRUE(ApplyEnterpriseConfig(false));
    EXPECT_EQ(Installed("config.xml"), "installed before");
    EXPECT_FALSE(std::filesystem::exists(Data("LockManager.xml")));
    EXPECT_EQ(Installed("startupconfig.ini"), "new startupconfig.ini");
    EXPECT_EQ(LogLines("Download refused, larger than a file may be: " + server.Url("/cfg/config.xml")), 1);
    EXPECT_EQ(LogLines("Download refused, compressed: " + server.Url("/cfg/LockManager.xml")), 1);
    // The server may have sent more than the client read: what sits in the socket's receive
    // buffer, plus 1 MiB of slack.
    const long long buffers = TestPeers::SocketReceiveBufferMax() + 1024 * 1024;
    // The plain file may be read up to 16 MiB before it is refused, so its bound is 16 MiB plus
    // the buffers. The compressed one is refused without reading its body, so only the buffers
    // count. make_pair turns the literals into pointers; otherwise their different lengths would
    // give two types and the list would not compile.
    for (const auto& sent : {std::make_pair("cfg/config.xml", 16 * 1024 * 1024 + buffers),
                             std::make_pair("cfg/LockManager.xml", buffers)}) {
        const std::string path = sent.first;
        // A negative count means that no figure is available yet. qWaitFor keeps the event loop
        // running meanwhile, for at most 20 s.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.BodyBytesSent(path) >= 0; }, 20000)) << path;
        EXPECT_LT(server.BodyBytesSent(path), sent.second) << path;
    }
}

// While the downloads stall, waits (bounded) for the progress box and hands
// it to `act`.
void WhenTheBoxShows(std::function<void(QMessageBox&)> act)
{
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    // Captured by value, because this function has returned long before the first tick.
    QObject::connect(poll, &QTimer::timeout, [poll, clock, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box && clock->elapsed() < 20000)
            return;
        // Stopped before `act` runs: `act` may spin the event loop, and another tick would then
        // call it twice and use the deleted clock.
        poll->stop();
        // The timer is still emitting the signal being handled, so it cannot be deleted directly
        // here.
        poll->deleteLater();
        delete clock;
        // Leaves only this lambda. The waiting call goes on until its own time-out, and the test's
        // later checks fail as well.
        ASSERT_NE(box, nullptr) << "no progress box";
        act(*box);
    });
    poll->start(20);
}

TEST_F(EnterpriseDownloadTest, CancelInTheProgressBoxAbortsAndAppliesNothing)
{
    Serve("ALWAYS");
    // All seven stall, the directive included, so the box stays up until the click and nothing has
    // arrived that could apply.
    for (const QString& name : EnterpriseConfigFiles())
        server.Script("cfg/" + name.toStdString(), {"stall"});
    SetLocation(server.Url("/cfg"));
    QString text;
    WhenTheBoxShows([&](QMessageBox& box) {
        text = box.text();
        EXPECT_EQ(box.windowTitle(), "Qelto Agent");
        box.button(QMessageBox::Cancel)->click();
    });
    // False is the answer to a cancel; failed or timed-out downloads return true in the tests
    // above.
    EXPECT_FALSE(ApplyEnterpriseConfig(false));
    EXPECT_EQ(text, "Downloading centralized enterprise configuration. Please wait.");
    EXPECT_FALSE(std::filesystem::exists(Data("config.xml")));
}

TEST_F(EnterpriseDownloadTest, TheProgressBoxShowsDuringAStalledDownload)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "screenshots are taken under Xvfb";
    Serve("ALWAYS");
    server.Script("cfg/config.xml", {"stall"});
    SetLocation(server.Url("/cfg"));
    // Starts as a failure text, so the last check also fails when the box never showed and the
    // callback did not run.
    QString problem = "no screenshot";
    WhenTheBoxShows([&](QMessageBox& box) {
        const QImage shot = QeltoTest::TakeScreenshot(box, "enterprise-config-download");
        problem = QeltoTest::CheckScreenshot(shot, QSize(200, 80), true);
        EXPECT_NE(QeltoTest::FindWidgetWithText(box, "Please wait"), nullptr);
        box.button(QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(ApplyEnterpriseConfig(false));
    EXPECT_EQ(problem, "");
}

} // namespace
