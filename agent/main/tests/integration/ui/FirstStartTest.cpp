// A newcomer who uses only the windows, through the program's own start-up
// and event loop under Xvfb with openbox and the first call's peers. Each
// start of the program runs in a process of its own (the start-up runs once
// per process): this program runs itself again for each, with one of the
// DISABLED_ steps of FirstStartSteps, and the test judges what the steps
// left. From an empty data folder, the README's first start word for word
// (each step takes the next words its list quotes and acts on the widget
// that reads them): the first-run wizard; the sign-in, centred on the
// screen, with its message that no sign-in type is set, and its Settings
// button to the configuration dialog, open on the Server page at that
// choice; the local configuration and the registrar entered there in the
// page's order, Save with no box, the sign-in back on top and active, the
// room of its message given back at once; the
// Station ID and Sign In, the station signed in and the sign-in gone (the
// README's steps all taken); then the main window's dial pad calling 2000, the call hung up from its
// panel, the history; Sign Out All and Quit, which asks nothing; started
// again, the sign-in's Settings cancelled, the sign-in back on top, the
// station signed in, out (the sign-in back where it was) and in again;
// config.xml holds what the person changed, with every value it held before
// kept, and what the program keeps of its windows. And, on a configured
// installation, "Show User Interface" saved off and then on: each next start
// follows it. With the passwords kept in the settings (storage mode 2), the
// station's password typed at one start is kept there, sealed, and signs the
// station in at the next. "first-start-wizard", "first-start-sign-in",
// "first-start-settings", "configuration-server-page" (and "-domain", the
// page scrolled to the SIP domain),
// "first-start-sign-in-after-settings", "first-start-signed-in",
// "first-start-call", "first-start-history",
// "first-start-sign-in-after-cancel" and "first-start-again" are checked
// screenshots.
#include "agent/main/tests/integration/ui/FirstCallWindowSteps.h"
#include "agent/main/tests/integration/ui/ReadmeFirstStart.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/HistorySortFilterProxyModel.h"
#include "agent/ui/config/ConfigDialogWindow.h"
#include "agent/ui/config/CustomConfigFrame.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/dialogs/WelcomeDialog.h"
#include "agent/widgets/CustomMessageBox.h"
#include "adaptor/data/local/LocalDataAdaptor.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/config/ConfigurationManager.h"
#include "testing/AppStationPassword.h"
#include "testing/KamailioPeer.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"
#include "testing/qt/ProcessWindows.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using FirstCallTest::Click;
using FirstCallTest::Find;
using FirstCallTest::Photograph;
using FirstCallTest::StatusText;
using FirstCallTest::Until;

// The registrar a step's program is to reach ("address:port"), from the
// test that runs it.
constexpr const char* kServerVariable = "QELTO_FIRST_START_SERVER";
// The log of a registrar of the test's own, which the step follows.
constexpr const char* kRegistrarLogVariable = "QELTO_FIRST_START_REGISTRAR_LOG";
// How long that registrar holds its answer to the station's REGISTER.
constexpr int kHeldAnswerMs = 3000;
// A step's program has this long to end by itself.
constexpr int kStepBoundMs = 120000;
constexpr const char* kStationId = "1000";
constexpr const char* kStationPassword = "newcomer-secret";
const QString kItem = "ConfigurationDialog_SettingsTab_";

// The value config.xml holds for the parameter; empty when none.
std::string StoredValue(const std::string& home, const char* name)
{
    const std::map<std::string, std::string> values = TestFiles::ConfigXmlValues(home + "/config.xml");
    const auto value = values.find(name);
    return value == values.end() ? std::string() : value->second;
}

// The parent test's side (no Qt application of its own: the steps'
// programs make theirs): the run of one step in a data folder.
class FirstStartStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(Runtime());
        QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Runtime() const { return QString::fromStdString(scratch.Path()) + "/run"; }

    // This program again, running the step (a DISABLED_ test of
    // FirstStartSteps) with the data folder `home` and the registrar
    // `server` ("address:port"); true once it ended with 0 within its
    // bound, else false with its output added.
    bool RunStepWith(const char* step, const std::string& home, const std::string& server)
    {
        const ScopedEnv steps[] = {
            {"QELTO_AGENT_HOME", home.c_str()},
            {"XDG_RUNTIME_DIR", Runtime().toUtf8().constData()},
            {kServerVariable, server.c_str()},
            // The step is one test of its own, with no shard of this run's.
            {"GTEST_TOTAL_SHARDS", nullptr},
            {"GTEST_SHARD_INDEX", nullptr},
            {"GTEST_OUTPUT", nullptr},
        };
        const std::string log = scratch.Path() + "/" + step + ".log";
        TestPeers::CPeerProcess program;
        std::string error;
        const std::vector<std::string> command{std::filesystem::read_symlink("/proc/self/exe").string(),
                                               std::string("--gtest_filter=FirstStartSteps.DISABLED_") + step,
                                               "--gtest_also_run_disabled_tests"};
        if (!program.Spawn(command, error, log)) {
            ADD_FAILURE() << error;
            return false;
        }
        const int result = program.WaitExit(kStepBoundMs + 30000);
        const std::string output = TestFiles::ReadFileText(log);
        if (result != 0 || output.find("[  PASSED  ] 1 test") == std::string::npos) {
            ADD_FAILURE() << step << " ended with " << result << ":\n" << Failures(output);
            return false;
        }
        return true;
    }
    // The step's failures out of its output (which holds the program's
    // log): each failure's lines up to the next line of the log.
    static std::string Failures(const std::string& output)
    {
        std::string failures;
        bool inFailure = false;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(": Failure") != std::string::npos)
                inFailure = true;
            else if (line.empty() || std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '<')
                inFailure = false;
            if (inFailure)
                failures += line + "\n";
        }
        return failures;
    }

    // Without a session bus the station's password goes to the data
    // folder's file store; the web engine runs without its sandbox as root.
    ScopedEnv noSessionBus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qelto-first-start-bus"};
    ScopedEnv noWavAudio{"QELTO_AGENT_WAV_AUDIO", nullptr};
    ScopedEnv webEngine{"QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu"};
    TempDir scratch;
};

// With the first call's peers, whose registrar the steps reach.
class FirstStartTest : public FirstStartStepTest {
protected:
    void SetUp() override
    {
        FirstStartStepTest::SetUp();
        std::string error;
        if (!peers.Start(error))
            QELTO_PEER_MISSING() << error;
    }
    bool RunStep(const char* step, const std::string& home)
    {
        return RunStepWith(step, home, peers.Kamailio().Address() + ":" + std::to_string(peers.Kamailio().Port()));
    }

    FirstCallTest::FirstCallPeers peers;
};

TEST_F(FirstStartTest, FromAnEmptyDataFolderThroughTheWindowsToACallAndBack)
{
    TempDir home;
    ASSERT_TRUE(RunStep("ThroughTheWindowsToACall", home.Path()));
    FirstCallTest::FirstCallAgent& callee = peers.agent2000;
    EXPECT_GT(callee.Control().AwaitEvent("CALL_ESTABLISHED", 1, FirstCallTest::kPeerMs), 0) << callee.Peer().Log();
    EXPECT_GT(callee.Control().AwaitEvent("CALL_CLOSED", 1, FirstCallTest::kPeerMs), 0) << callee.Peer().Log();
    // What the person changed is in config.xml (the step checked that the
    // dialog's Save added nothing else of what it showed): the sign-in
    // type, the server and its domain (the application's list and the
    // core's), the station's ID.
    const std::string server = peers.Kamailio().Address() + ":" + std::to_string(peers.Kamailio().Port());
    const auto changed = [&] {
        EXPECT_EQ(StoredValue(home.Path(), "ApplicationSetting743"), "3");
        EXPECT_EQ(StoredValue(home.Path(), "ApplicationSipServerList"), server + ";transport=UDP,");
        EXPECT_EQ(StoredValue(home.Path(), "SipControllerList"), server + ";transport=UDP,");
        EXPECT_EQ(StoredValue(home.Path(), "SipDomain"), peers.Kamailio().Address());
        EXPECT_EQ(StoredValue(home.Path(), "ApplicationSetting740"), kStationId);
    };
    changed();
    // The next start shows the main window where this one left it (the step
    // checks), and keeps that place.
    const auto place = [&] {
        return StoredValue(home.Path(), "ApplicationSetting720") + "," +
               StoredValue(home.Path(), "ApplicationSetting721");
    };
    const std::string left = place();
    ASSERT_TRUE(RunStep("TheNextStartSignsIn", home.Path()));
    changed();
    EXPECT_EQ(place(), left);
}

// On a configured installation signed in at each start: "Show User
// Interface" saved off keeps the next start's main window hidden, saved on
// again shows it at the start after.
TEST_F(FirstStartTest, ShowUserInterfaceSavedOffAndOnIsFollowedByTheNextStart)
{
    FirstCallTest::FirstCallHome home;
    std::string error;
    ASSERT_TRUE(home.Write(error)) << error;
    ASSERT_TRUE(RunStep("ShowUserInterfaceSavedOff", home.Path()));
    EXPECT_NE(home.ConfigurationText().find("<name>ApplicationSetting724</name>\r\n<value>0</value>"),
              std::string::npos)
        << home.ConfigurationText();
    ASSERT_TRUE(RunStep("HiddenShowUserInterfaceSavedOn", home.Path()));
    ASSERT_TRUE(RunStep("TheMainWindowShows", home.Path()));
}

// A registrar that holds its answer to the station's REGISTER: Sign Out
// All and Quit, chosen before the windows heard that the station signed in,
// ends the program, the station signed off.
TEST_F(FirstStartStepTest, QuitWhileTheStationSignsInEndsTheProgram)
{
    FirstCallTest::FirstCallHome home;
    std::string error;
    ASSERT_TRUE(home.Write(error)) << error;
    ASSERT_TRUE(AppTestKit::StoreStationPassword(home.Path(), kStationPassword));
    TestPeers::CKamailioPeer registrar;
    registrar.SetAddress(FirstCallTest::kRegistrarAddress);
    registrar.AddSubscriber(kStationId, kStationPassword);
    registrar.HoldFirstAnswer(kHeldAnswerMs);
    if (!registrar.Start(error))
        QELTO_PEER_MISSING() << error;
    const ScopedEnv held{kRegistrarLogVariable, registrar.LogPath().c_str()};
    EXPECT_TRUE(RunStepWith("QuitWhileTheStationSignsIn", home.Path(),
                            registrar.Address() + ":" + std::to_string(registrar.Port())));
    // The station was signed off on the way out.
    EXPECT_TRUE(registrar.RegisterAnswered([](const auto& request) {
        return request.expires == "0" || request.contact.find("expires=0") != std::string::npos;
    })) << registrar.Log();
}

// Storage mode 2 ("Non-secure storage only"), the station's password saved
// and no deployment key (the program makes its own): typed at the first
// start against a registrar that asks for it, it is kept in config.xml,
// sealed (never in clear), and not in the credential store; the next start
// signs the station in with it.
TEST_F(FirstStartStepTest, InTheSettingsStoreTheStationsTypedPasswordSignsInAtTheNextStart)
{
    FirstCallTest::FirstCallHome home;
    std::string error;
    ASSERT_TRUE(home.Write(error)) << error;
    ASSERT_TRUE(FirstCallTest::AddSettings(
        home.Path() + "/config.xml",
        {{"PasswordStorageMode", "2"}, {"ApplicationSetting793", "1"}, {"ApplicationSetting742", "0"}}));
    TestPeers::CKamailioPeer registrar;
    registrar.SetAddress(FirstCallTest::kRegistrarAddress);
    registrar.AddSubscriber(kStationId, kStationPassword);
    if (!registrar.Start(error))
        QELTO_PEER_MISSING() << error;
    const std::string server = registrar.Address() + ":" + std::to_string(registrar.Port());
    ASSERT_TRUE(RunStepWith("TheTypedPasswordSignsIn", home.Path(), server));
    // Setting 741, the station's password, by its name in the definitions.
    EXPECT_NE(StoredValue(home.Path(), "StationLoginPassword"), "") << home.ConfigurationText();
    EXPECT_EQ(home.ConfigurationText().find(kStationPassword), std::string::npos) << "the password is in clear";
    {
        const ScopedEnv root("QELTO_AGENT_HOME", home.Path().c_str());
        std::string vault;
        EXPECT_EQ(Credentials::OpenUserStore()->Read("QeltoAgentStation", vault), Credentials::CREDENTIAL_NOT_FOUND);
    }
    ASSERT_TRUE(RunStepWith("TheSavedPasswordSignsIn", home.Path(), server));
}

// The real program started as a script's background job (SIGINT ignored):
// an interrupt while a first-run window waits for the user ends it, as it
// does once the program runs: from an empty data folder at the wizard, and
// from one whose settings database is damaged without a backup at the box
// about the lost settings, which the wizard follows (the interrupt must end
// that too).
TEST_F(FirstStartStepTest, AnInterruptDuringTheWizardEndsTheProgram)
{
    const QeltoTest::TestApplication application;
    const struct {
        const char* name;
        bool settingsLost;
        QString window;
    } cases[] = {{"empty data folder", false, "Welcome$"}, {"lost settings", true, "^Qelto Agent$"}};
    for (const auto& start : cases) {
        SCOPED_TRACE(start.name);
        TempDir home;
        if (start.settingsLost) {
            TestFiles::WriteFileText(home.Path() + "/startupconfig.ini", "FirstStart=false\n");
            QDir().mkpath(QString::fromStdString(home.Path() + "/db"));
            TestFiles::WriteFileText(home.Path() + "/db/agent.db", std::string(8192, 'x'));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QELTO_AGENT_HOME", QString::fromStdString(home.Path()));
        env.insert("XDG_RUNTIME_DIR", Runtime());
        env.remove("QT_XCB_GL_INTEGRATION");
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start("sh", {"-c", "trap '' INT; exec \"$0\"",
                             QString::fromStdString(TestTree::BuildPath(QELTO_AGENT_PROGRAM))});
        ASSERT_TRUE(program.waitForStarted(FirstCallTest::kPeerMs));
        const auto output = [&program] { return program.readAll().right(3000).toStdString(); };
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !QeltoTest::VisibleWindows(program.processId(), start.window).isEmpty(); }, kStepBoundMs))
            << "no first-run window: " << output();
        ASSERT_EQ(kill(pid_t(program.processId()), SIGINT), 0);
        const bool ended = program.waitForFinished(FirstCallTest::kPeerMs);
        if (!ended)
            program.kill();
        ASSERT_TRUE(ended) << "still running after the interrupt: " << output();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << output();
    }
}

// --- the steps, each run by the tests above in a program of its own ---

std::string Server()
{
    const char* server = std::getenv(kServerVariable);
    return server ? server : "";
}

// How many lines of the data folder's logs (those of earlier starts too)
// hold the text.
size_t LogCount(const std::string& part)
{
    const std::string logs = std::string(std::getenv("QELTO_AGENT_HOME")) + "/logs";
    size_t count = 0;
    for (const QString& name : QDir(QString::fromStdString(logs)).entryList({"*.txt"}, QDir::Files, QDir::Name)) {
        const std::string text = TestFiles::ReadFileText(logs + "/" + name.toStdString());
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
    }
    return count;
}

// The station's sign-ins of this start, counted from the logs' lines
// before it.
size_t g_signInsBefore = 0;

void NoteTheSignInsSoFar()
{
    g_signInsBefore = LogCount("Extension Log-in success");
}

bool StationSignedIn()
{
    return Until([] { return LogCount("Extension Log-in success") > g_signInsBefore; });
}

// The window manager of a step's program: started once its application
// exists (for the first-run wizard, before its modal loop), ended with the
// steps.
std::unique_ptr<QeltoTest::WindowManager> g_windowManager;

void StartWindowManager()
{
    if (g_windowManager)
        return;
    g_windowManager = std::make_unique<QeltoTest::WindowManager>();
    ASSERT_TRUE(g_windowManager->Start());
}

// One start of the program with the steps in its event loop, which they
// end by quitting the program; `adjust` changes its seams first. The start
// ends with 0, its loop by the program's own quit.
void RunProgramOnce(const std::vector<std::string>& options, const std::function<void(UIManager&)>& steps,
                    const std::function<void(StartupSeams&)>& adjust = {})
{
    NoteTheSignInsSoFar();
    UIManager* manager = nullptr;
    int loopResult = -1;
    const std::function<void()> inTheLoop = [&] {
        const auto endWindowManager = qScopeGuard([] { g_windowManager.reset(); });
        ASSERT_NO_FATAL_FAILURE(StartWindowManager());
        ASSERT_NE(manager, nullptr);
        steps(*manager);
    };
    EXPECT_EQ(FirstCallTest::RunProgramWith(
                  options, manager, FirstCallTest::LoopRunning(inTheLoop, manager, loopResult, kStepBoundMs), adjust),
              0);
    EXPECT_EQ(loopResult, 0) << "the program did not quit by itself";
}

// The server on the command line, as scripts/run.sh gives the demo's.
std::vector<std::string> ServerOption()
{
    return {"--ZqPrimaryAddress", Server() + ";transport=udp"};
}

template <class T>
T* Shown()
{
    T* shown = nullptr;
    Until([&] {
        shown = Find<T>();
        return shown && shown->isVisible();
    });
    return shown && shown->isVisible() ? shown : nullptr;
}

// A click on the box's indicator (its widget may be wider than what it
// draws).
void ClickBox(QCheckBox* box)
{
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(Until([box] { return box->isVisible() && box->isEnabled(); })) << FirstCallTest::Chain(box);
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// The README's first start, whose words the first start's steps take in
// turn.
FirstCallTest::ReadmeFirstStart g_readme;

// The button of the window that reads the README's next words, clicked
// once it reads them.
void ClickTheReadmesButton(QWidget& window, const QString& words)
{
    ASSERT_TRUE(g_readme.Take(words));
    QAbstractButton* button = nullptr;
    ASSERT_TRUE(Until([&] { return (button = FirstCallTest::ButtonReading(window, words)) != nullptr; }))
        << "no button \"" << words.toStdString() << "\"";
    ASSERT_NO_FATAL_FAILURE(Click(button));
}

// The first-run wizard, as the README has the person go through it: Next
// from the language, the agreement accepted, Next, Launch. Runs in the
// wizard's own modal loop; a failure closes the wizard, which ends the
// program.
void ThroughTheWizard()
{
    QDialog* wizard = Shown<WelcomeDialog>();
    ASSERT_NE(wizard, nullptr) << "no first-run wizard";
    const auto closeOnFailure = qScopeGuard([wizard] {
        if (::testing::Test::HasFailure())
            wizard->reject();
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
    ASSERT_NO_FATAL_FAILURE(Photograph(*wizard, "first-start-wizard", QSize(400, 300)));
    ASSERT_NO_FATAL_FAILURE(ClickTheReadmesButton(*wizard, "Next"));
    ASSERT_TRUE(g_readme.Take("I agree"));
    ASSERT_NO_FATAL_FAILURE(ClickBox(qobject_cast<QCheckBox*>(FirstCallTest::ButtonReading(*wizard, "I agree"))));
    ASSERT_NO_FATAL_FAILURE(ClickTheReadmesButton(*wizard, "Next"));
    ASSERT_NO_FATAL_FAILURE(ClickTheReadmesButton(*wizard, "Launch"));
}

void Type(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(edit));
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QComboBox* Choice(QWidget& dialog, const QString& item)
{
    auto* frame = dialog.findChild<CustomConfigFrame*>(kItem + item);
    return frame ? frame->findChild<QComboBox*>() : nullptr;
}

// The parameters of every setting the configuration dialog shows, and
// those config.xml held when it opened (the file saved then).
QSet<QString> g_dialogSettings;
std::map<std::string, std::string> g_storedAtOpening;

void NoteTheDialogSettings(ConfigDialogWindow& dialog)
{
    Config::CConfigurationManager& configuration = *Config::CConfigurationManager::GetInstance();
    for (const CustomConfigFrame* frame : dialog.findChildren<CustomConfigFrame*>())
        if (frame->settingId() >= 0)
            g_dialogSettings.insert(
                QString::fromWCharArray(configuration.GetParameterName(frame->settingId()).GetString()));
    // A save leaves out the data folder's writer while it is busy, as with
    // the auto-save that comes 5 s after the last change (such as the
    // wizard's language moving into the settings once the core runs): the
    // save is asked for once the writer is idle, and config.xml read once
    // the writer is idle again, after the save's write or after the
    // auto-save's that began meanwhile.
    CLocalDataAdaptor* writer = Control::CAdaptorManager::GetInstance().GetLocalDataAdaptor();
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(Until([writer] { return !writer->IsBusy(); }));
    configuration.Save(true, true);
    ASSERT_TRUE(Until([writer] { return !writer->IsBusy(); }));
    g_storedAtOpening = TestFiles::ConfigXmlValues(std::string(std::getenv("QELTO_AGENT_HOME")) + "/config.xml");
}

// The error boxes that open meanwhile (a modal one would hold the step
// that opened it), closed with their texts kept.
class ErrorBoxes {
public:
    ErrorBoxes()
    {
        m_ticks.setInterval(100);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<CCustomMessageBox*>(widget))
                    if (box->isVisible()) {
                        m_texts << box->text();
                        box->reject();
                    }
        });
        m_ticks.start();
    }
    QString Texts() const { return m_texts.join("\n"); }

private:
    QTimer m_ticks;
    QStringList m_texts;
};

// The README's words for a field, and the field, typed into as a person
// does (clicked, its text selected and replaced).
void TypeIntoTheReadmesField(QWidget& root, const QString& words, const QString& text)
{
    ASSERT_TRUE(g_readme.Take(words));
    auto* edit = qobject_cast<QLineEdit*>(FirstCallTest::FieldNamed(root, words));
    ASSERT_NE(edit, nullptr) << "no field \"" << words.toStdString() << "\"";
    ASSERT_NO_FATAL_FAILURE(Type(edit, text));
}

// The registrar's address and port, as the test gave them.
QString RegistrarAddress()
{
    const std::string registrar = Server();
    return QString::fromStdString(registrar.substr(0, registrar.find(':')));
}

QString RegistrarPort()
{
    const std::string registrar = Server();
    return QString::fromStdString(registrar.substr(registrar.find(':') + 1));
}

// On the Server page, as the README's steps go from its top: the sign-in
// type, the primary SIP server (the registrar's address, its transport UDP,
// which gives that transport's default port, then its port), the SIP
// domain (its address); then Save, which closes the settings with no box.
// The README names the page's items in the order the page shows them.
void EnterTheServer(ConfigDialogWindow& dialog)
{
    NoteTheDialogSettings(dialog);
    QComboBox* type = Choice(dialog, "PRVSettings_PRVLoginType");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(Until([type] { return type->hasFocus(); })) << "the sign-in type is not in focus";
    EXPECT_EQ(type->currentIndex(), -1);
    auto* server = dialog.findChild<QRadioButton*>("m_ServerRadioButton");
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->isChecked()) << "not on the Server page";
    ASSERT_NO_FATAL_FAILURE(Photograph(dialog, "first-start-settings"));
    QList<CustomConfigFrame*> items;
    // Each item scrolled into view, as a person scrolls the page to it.
    const auto item = [&](const QString& words) {
        CustomConfigFrame* found = g_readme.Take(words) ? FirstCallTest::ItemLabelled(dialog, words) : nullptr;
        if (found) {
            items << found;
            for (QWidget* above = found->parentWidget(); above; above = above->parentWidget())
                if (auto* page = qobject_cast<QScrollArea*>(above)) {
                    page->ensureWidgetVisible(found);
                    break;
                }
        }
        return found;
    };

    CustomConfigFrame* signInType = item("TUMK Login type");
    ASSERT_NE(signInType, nullptr) << "no item \"TUMK Login type\"";
    ASSERT_TRUE(g_readme.Take("Use Local Configuration"));
    ASSERT_EQ(signInType->findChild<QComboBox*>(), type);
    type->setCurrentIndex(type->findText("Use Local Configuration"));

    CustomConfigFrame* primary = item("Primary SIP Proxy Address");
    ASSERT_NE(primary, nullptr) << "no item \"Primary SIP Proxy Address\"";
    ASSERT_NO_FATAL_FAILURE(Click(primary->findChild<QToolButton*>()));
    ASSERT_NO_FATAL_FAILURE(TypeIntoTheReadmesField(*primary, "Server Address", RegistrarAddress()));
    ASSERT_TRUE(g_readme.Take("Transport"));
    auto* transport = qobject_cast<QComboBox*>(FirstCallTest::FieldNamed(*primary, "Transport"));
    ASSERT_NE(transport, nullptr);
    transport->setCurrentIndex(transport->findText("UDP"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(FirstCallTest::FieldNamed(*primary, "Server Port"))->text(), "5060")
        << "the transport's default port";
    ASSERT_NO_FATAL_FAILURE(TypeIntoTheReadmesField(*primary, "Server Port", RegistrarPort()));
    ASSERT_NO_FATAL_FAILURE(Photograph(dialog, "configuration-server-page"));

    CustomConfigFrame* domain = item("SIP domain");
    ASSERT_NE(domain, nullptr) << "no item \"SIP domain\"";
    ASSERT_NO_FATAL_FAILURE(Type(domain->findChild<QLineEdit*>(), RegistrarAddress()));
    ASSERT_NO_FATAL_FAILURE(Photograph(dialog, "configuration-server-page-domain"));
    for (int at = 1; at < items.size(); ++at)
        EXPECT_LT(items[at - 1]->mapTo(&dialog, QPoint()).y(), items[at]->mapTo(&dialog, QPoint()).y())
            << FirstCallTest::AsRead(items[at - 1]->labelText()).toStdString() << " is not above "
            << FirstCallTest::AsRead(items[at]->labelText()).toStdString();

    const ErrorBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(ClickTheReadmesButton(dialog, "Save"));
    ASSERT_TRUE(Until([] { return Find<ConfigDialogWindow>() == nullptr; }))
        << "the settings stay open; the box said: " << boxes.Texts().toStdString();
    EXPECT_EQ(boxes.Texts(), QString());
}

// Back in the sign-in, as the README's last step has it: the station's ID
// typed (the registrar asks for no password), Sign In; the station signs in
// and the sign-in goes.
void SignInAsTheReadmeSays(LoginDialog& signIn)
{
    ASSERT_NO_FATAL_FAILURE(TypeIntoTheReadmesField(signIn, "Station ID", kStationId));
    ASSERT_TRUE(g_readme.Take("Password"));
    ASSERT_NO_FATAL_FAILURE(ClickTheReadmesButton(signIn, "Sign In"));
    EXPECT_EQ(g_readme.Left(), QStringList()) << "steps of the README not taken";
    ASSERT_TRUE(StationSignedIn()) << "the station did not sign in";
    EXPECT_TRUE(Until([&signIn] { return signIn.isHidden(); })) << "the sign-in stays open";
}

// The sign-in's station section: Sign In clicked (after the ID and the
// password typed, when given), the station signed in and the sign-in gone.
void SignInTheStation(LoginDialog& signIn, const QString& password)
{
    auto* button = signIn.findChild<QPushButton*>("LoginDialog_StationSignInBtn");
    ASSERT_NE(button, nullptr);
    if (!password.isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(Type(signIn.findChild<QLineEdit*>("LoginDialog_StationLoginLineEdit"), kStationId));
        ASSERT_NO_FATAL_FAILURE(Type(signIn.findChild<QLineEdit*>("LoginDialog_StationPasswordLineEdit"), password));
    }
    ASSERT_NO_FATAL_FAILURE(Click(button));
    ASSERT_TRUE(StationSignedIn()) << "the station did not sign in";
    EXPECT_TRUE(Until([&signIn] { return signIn.isHidden(); })) << "the sign-in stays open";
}

// The main window once it is shown; null (with the failure added) when it
// is not.
CWEQMainWindow* ShownMainWindow(UIManager& manager)
{
    CWEQMainWindow* window = manager.mainWindow();
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        ADD_FAILURE() << "no main window shown";
        return nullptr;
    }
    return window;
}

// The same, brought to the front, where the person clicks into it.
CWEQMainWindow* ActiveMainWindow(UIManager& manager)
{
    CWEQMainWindow* window = ShownMainWindow(manager);
    if (window &&
        (!QeltoTest::ActivateWindow(QString::number(window->winId())) || !QTest::qWaitForWindowActive(window))) {
        ADD_FAILURE() << "the main window did not come to the front";
        return nullptr;
    }
    return window;
}

void Trigger(QWidget& window, const char* action)
{
    auto* found = window.findChild<QAction*>(action);
    ASSERT_NE(found, nullptr) << action;
    found->trigger();
}

// A call to 2000 from the dial pad, hung up from its panel once it is
// active; then the history lists it.
void CallAndHangUp(CWEQMainWindow& window)
{
    auto* container = Find<CallPanelContainer>();
    ASSERT_NE(container, nullptr);
    DialPad* dialPad = FirstCallTest::EnterOnDialPad(window, *container, "2000");
    ASSERT_NE(dialPad, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(dialPad->findChild<QToolButton*>("m_pBtnDial")));
    CallPanel* panel = FirstCallTest::PanelShowing(*container, "Active Call");
    ASSERT_NE(panel, nullptr) << "no active call to 2000";
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "first-start-call"));
    ASSERT_NO_FATAL_FAILURE(Click(panel->findChild<QToolButton*>("CallPanel_RejectCallBtn")));
    ASSERT_TRUE(Until([panel] { return StatusText(*panel) == "Idle"; }));

    ASSERT_NO_FATAL_FAILURE(Click(window.findChild<QToolButton*>("MainWindow_BtnHistory")));
    auto* history = Find<HistoryDialog>();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(Until([history] {
        QAbstractItemModel* rows = history->proxyModel();
        return history->isVisible() && rows->rowCount() > 0 && rows->index(0, 2).data().toString() == "2000";
    }));
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "first-start-history"));
    // Every header reads whole at the history's first width (its texts are
    // the headers' tooltips too, which the layout check takes for cut on
    // purpose).
    auto* table = history->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    QHeaderView* header = table->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
        if (header->isSectionHidden(section) || text.isEmpty())
            continue;
        const int needed = header->fontMetrics().horizontalAdvance(text) + 2 * margin;
        EXPECT_GE(header->sectionSize(section), needed) << text.toStdString();
        EXPECT_LE(header->sectionViewportPosition(section) + needed, header->viewport()->width()) << text.toStdString();
    }
}

// The sign-in dialog, once the settings it opened have closed, is the
// window the person works in: the window manager's active window and the
// top of its stacking, and the screen shows the dialog, its station Sign
// In button with it, as the dialog draws itself (no other window over any
// of it). The screen is saved as `shot`.
void SignInOnTopOnTheScreen(LoginDialog& signIn, const char* shot)
{
    const unsigned long id = signIn.winId();
    EXPECT_TRUE(Until([&] {
        const QList<unsigned long> stacking = QeltoTest::StackingOrder();
        return QApplication::activeWindow() == &signIn && QeltoTest::ActiveWindow() == id &&
               !stacking.isEmpty() && stacking.last() == id;
    })) << "active: " << QeltoTest::ActiveWindow() << ", the sign-in: " << id
        << ", stacking: " << QeltoTest::RunTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).toStdString();
    auto* button = signIn.findChild<QPushButton*>("LoginDialog_StationSignInBtn");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // A text cursor's blink may differ between the screen and the dialog's
    // own drawing; a window over the dialog takes far more.
    constexpr double kShown = 0.97;
    QImage screen;
    double dialogShown = 0;
    double buttonShown = 0;
    // Taken again (bounded) until the dialog's last paint reached the display.
    Until([&] {
        screen = QeltoTest::TakeScreenshotOfScreen(shot);
        dialogShown = QeltoTest::ShareShownAsDrawn(screen, signIn);
        buttonShown = QeltoTest::ShareShownAsDrawn(screen, *button);
        return dialogShown > kShown && buttonShown > kShown;
    });
    EXPECT_EQ(QeltoTest::CheckScreenshot(screen, signIn.screen()->size()), QString()) << shot;
    EXPECT_GT(dialogShown, kShown) << "the sign-in is covered on the screen (" << shot << ".png)";
    EXPECT_GT(buttonShown, kShown) << "its Sign In button is covered on the screen (" << shot << ".png)";
}

// The sign-in dialog's corner, once the window manager framed it and it
// stands where the display shows it.
QPoint FramedCorner(LoginDialog& signIn)
{
    Until([&signIn] { return QeltoTest::FramedAsDisplayed(signIn); });
    return signIn.geometry().topLeft();
}

// The station signed out from the main window's menu, Yes to the question:
// the sign-in dialog comes back where it was, at `corner`.
void SignOutTheStationFromTheMenu(CWEQMainWindow& window, LoginDialog& signIn, const QPoint& corner)
{
    Trigger(window, "MainWindow_ActLogout");
    CCustomMessageBox* box = nullptr;
    ASSERT_TRUE(Until([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<CCustomMessageBox*>(widget))
                if (candidate->isVisible() && candidate->text().contains("sign out the station"))
                    box = candidate;
        return box != nullptr;
    })) << "no question";
    QPushButton* yes = nullptr;
    for (QPushButton* candidate : box->findChildren<QPushButton*>())
        if (candidate->objectName().endsWith("Button") && candidate->text() == "Yes")
            yes = candidate;
    ASSERT_NE(yes, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(yes));
    auto* signInButton = signIn.findChild<QPushButton*>("LoginDialog_StationSignInBtn");
    ASSERT_TRUE(Until([&] { return signIn.isVisible() && signInButton->isVisible(); })) << "the station is not offline";
    EXPECT_EQ(FramedCorner(signIn), corner) << "the sign-in dialog moved";
}

TEST(FirstStartSteps, DISABLED_ThroughTheWindowsToACall)
{
    const auto wizardFirst = [](StartupSeams& seams) {
        seams.runWelcome = [program = seams.runWelcome](const QString& language) {
            StartWindowManager();
            QTimer::singleShot(0, [] { ThroughTheWizard(); });
            return program(language);
        };
    };
    RunProgramOnce(
        {},
        [](UIManager& manager) {
            ASSERT_NE(manager.mainWindow(), nullptr) << "no main window";
            ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.mainWindow()));
            // The sign-in says why Sign In is off and where to go.
            LoginDialog* signIn = Shown<LoginDialog>();
            ASSERT_NE(signIn, nullptr);
            auto* hint = signIn->findChild<QLabel*>("m_pStationSignInHint");
            ASSERT_NE(hint, nullptr);
            EXPECT_TRUE(hint->isVisible());
            EXPECT_TRUE(hint->text().contains("Use Local Configuration")) << hint->text().toStdString();
            EXPECT_FALSE(signIn->findChild<QPushButton*>("LoginDialog_StationSignInBtn")->isEnabled());
            // Where the demos show it too: its frame, title bar included,
            // centred on the screen.
            EXPECT_TRUE(Until([signIn] {
                return QeltoTest::FramedAsDisplayed(*signIn) && QeltoTest::OffCentre(*signIn).empty();
            })) << QeltoTest::OffCentre(*signIn);
            ASSERT_NO_FATAL_FAILURE(Photograph(*signIn, "first-start-sign-in"));

            ASSERT_NO_FATAL_FAILURE(ClickTheReadmesButton(*signIn, "Settings"));
            ConfigDialogWindow* settings = Shown<ConfigDialogWindow>();
            ASSERT_NE(settings, nullptr);
            ASSERT_NO_FATAL_FAILURE(EnterTheServer(*settings));

            ASSERT_TRUE(Until([signIn] { return signIn->isVisible(); }));
            EXPECT_FALSE(signIn->findChild<QLabel*>("m_pStationSignInHint")->isVisible());
            ASSERT_NO_FATAL_FAILURE(SignInOnTopOnTheScreen(*signIn, "first-start-sign-in-after-settings"));
            // The reason's room given back at once: the layouts, once they
            // have taken every change, ask the window for no other height.
            const int shownHeight = signIn->height();
            for (int level = 0; level < 8; ++level)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_EQ(signIn->height(), shownHeight) << "the sign-in kept the room of its reason on the screen";
            ASSERT_NO_FATAL_FAILURE(SignInAsTheReadmeSays(*signIn));
            CWEQMainWindow* window = ActiveMainWindow(manager);
            ASSERT_NE(window, nullptr);
            ASSERT_NO_FATAL_FAILURE(Photograph(*window, "first-start-signed-in"));
            ASSERT_NO_FATAL_FAILURE(CallAndHangUp(*window));
            // The main window's one quit entry: it asks nothing, the
            // station signs out and the program ends.
            ASSERT_NO_FATAL_FAILURE(Trigger(*window, "MainWindow_ActQuitAction"));
        },
        wizardFirst);
    // The dialog's Save stored the person's choice and kept every value
    // config.xml held of the settings it showed.
    ASSERT_FALSE(g_dialogSettings.isEmpty());
    std::map<std::string, std::string> stored =
        TestFiles::ConfigXmlValues(std::string(std::getenv("QELTO_AGENT_HOME")) + "/config.xml");
    EXPECT_EQ(stored["ApplicationSetting743"], "3");
    for (const auto& [name, value] : g_storedAtOpening)
        if (g_dialogSettings.contains(QString::fromStdString(name)))
            EXPECT_EQ(stored[name], value) << name;
}

TEST(FirstStartSteps, DISABLED_TheNextStartSignsIn)
{
    RunProgramOnce({}, [](UIManager& manager) {
        ASSERT_NE(manager.mainWindow(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.mainWindow()));
        LoginDialog* signIn = Shown<LoginDialog>();
        ASSERT_NE(signIn, nullptr);
        EXPECT_EQ(signIn->findChild<QLineEdit*>("LoginDialog_StationLoginLineEdit")->text(), kStationId);
        // Where it rests as it opens: centred on the screen.
        EXPECT_TRUE(Until([signIn] {
            return QeltoTest::FramedAsDisplayed(*signIn) && QeltoTest::OffCentre(*signIn).empty();
        })) << QeltoTest::OffCentre(*signIn);
        const QPoint corner = FramedCorner(*signIn);
        // Settings opened from the sign-in and cancelled.
        ASSERT_NO_FATAL_FAILURE(Click(signIn->findChild<QPushButton*>("LoginDialog_ConfigBtn")));
        ConfigDialogWindow* settings = Shown<ConfigDialogWindow>();
        ASSERT_NE(settings, nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(settings->findChild<QPushButton*>("ConfigurationDialog_CancelBtn")));
        ASSERT_TRUE(Until([] { return Find<ConfigDialogWindow>() == nullptr; })) << "the settings stay open";
        ASSERT_NO_FATAL_FAILURE(SignInOnTopOnTheScreen(*signIn, "first-start-sign-in-after-cancel"));
        // The password was saved with it.
        ASSERT_NO_FATAL_FAILURE(SignInTheStation(*signIn, QString()));
        CWEQMainWindow* window = ShownMainWindow(manager);
        ASSERT_NE(window, nullptr);
        // Signed out and in again: the sign-in comes back where it was.
        ASSERT_NO_FATAL_FAILURE(SignOutTheStationFromTheMenu(*window, *signIn, corner));
        NoteTheSignInsSoFar();
        ASSERT_NO_FATAL_FAILURE(SignInTheStation(*signIn, QString()));
        // Where the first start left it: the stored place is the window's
        // own corner, inside the window manager's frame.
        const std::string home = std::getenv("QELTO_AGENT_HOME");
        EXPECT_EQ(window->geometry().topLeft(),
                  QPoint(QString::fromStdString(StoredValue(home, "ApplicationSetting720")).toInt(),
                         QString::fromStdString(StoredValue(home, "ApplicationSetting721")).toInt()));
        ASSERT_NO_FATAL_FAILURE(Photograph(*window, "first-start-again"));
        ASSERT_NO_FATAL_FAILURE(Trigger(*window, "MainWindow_ActQuitAction"));
    });
}

// The configuration dialog from the main menu, "Show User Interface" on the
// Preferences page as it reads, clicked, and saved.
void SaveShowUserInterfaceClicked(CWEQMainWindow& window, bool shown)
{
    ASSERT_NO_FATAL_FAILURE(Trigger(window, "MainWindow_ActConfiguration"));
    ConfigDialogWindow* settings = Shown<ConfigDialogWindow>();
    ASSERT_NE(settings, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(settings->findChild<QRadioButton*>("AllSettingsGroupButtonWidget_HeaderButton")));
    ASSERT_NO_FATAL_FAILURE(Click(settings->findChild<QRadioButton*>("m_PreferencesRadioButton")));
    auto* frame = settings->findChild<CustomConfigFrame*>(kItem + "Common_ShowUI");
    ASSERT_NE(frame, nullptr);
    auto* box = frame->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isChecked(), shown) << "it reads as the program started";
    ASSERT_NO_FATAL_FAILURE(ClickBox(box));
    ASSERT_NE(box->isChecked(), shown) << "the click did not reach the box";
    ASSERT_NO_FATAL_FAILURE(Click(settings->findChild<QPushButton*>("ConfigurationDialog_SaveBtn")));
    ASSERT_TRUE(Until([] { return Find<ConfigDialogWindow>() == nullptr; }));
}

TEST(FirstStartSteps, DISABLED_ShowUserInterfaceSavedOff)
{
    RunProgramOnce(ServerOption(), [](UIManager& manager) {
        ASSERT_TRUE(StationSignedIn());
        CWEQMainWindow* window = ShownMainWindow(manager);
        ASSERT_NE(window, nullptr);
        ASSERT_NO_FATAL_FAILURE(SaveShowUserInterfaceClicked(*window, true));
        ASSERT_NO_FATAL_FAILURE(Trigger(*window, "MainWindow_ActQuitAction"));
    });
}

TEST(FirstStartSteps, DISABLED_HiddenShowUserInterfaceSavedOn)
{
    RunProgramOnce(ServerOption(), [](UIManager& manager) {
        ASSERT_TRUE(StationSignedIn());
        CWEQMainWindow* window = manager.mainWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->isVisible()) << "the main window shows";
        // The main menu is the tray icon's menu too.
        ASSERT_NO_FATAL_FAILURE(SaveShowUserInterfaceClicked(*window, false));
        ASSERT_NO_FATAL_FAILURE(Trigger(*window, "MainWindow_ActQuitAction"));
    });
}

TEST(FirstStartSteps, DISABLED_TheMainWindowShows)
{
    RunProgramOnce(ServerOption(), [](UIManager& manager) {
        ASSERT_TRUE(StationSignedIn());
        CWEQMainWindow* window = ShownMainWindow(manager);
        ASSERT_NE(window, nullptr);
        ASSERT_NO_FATAL_FAILURE(Trigger(*window, "MainWindow_ActQuitAction"));
    });
}

// A start with the server on the command line: its sign-in dialog signs the
// station in (with the password typed, when given), then the program quits.
void SignInFromTheDialogAndQuit(const QString& password)
{
    RunProgramOnce(ServerOption(), [password](UIManager& manager) {
        CWEQMainWindow* window = ShownMainWindow(manager);
        ASSERT_NE(window, nullptr);
        LoginDialog* signIn = Shown<LoginDialog>();
        ASSERT_NE(signIn, nullptr);
        ASSERT_NO_FATAL_FAILURE(SignInTheStation(*signIn, password));
        ASSERT_NO_FATAL_FAILURE(Trigger(*window, "MainWindow_ActQuitAction"));
    });
}

TEST(FirstStartSteps, DISABLED_TheTypedPasswordSignsIn)
{
    SignInFromTheDialogAndQuit(kStationPassword);
}

TEST(FirstStartSteps, DISABLED_TheSavedPasswordSignsIn)
{
    SignInFromTheDialogAndQuit(QString());
}

TEST(FirstStartSteps, DISABLED_QuitWhileTheStationSignsIn)
{
    RunProgramOnce(ServerOption(), [](UIManager& manager) {
        CWEQMainWindow* window = ShownMainWindow(manager);
        ASSERT_NE(window, nullptr);
        // The REGISTER with the station's credentials, which the registrar
        // holds.
        const std::string registrar = std::getenv(kRegistrarLogVariable);
        ASSERT_TRUE(Until([&] { return TestFiles::ReadFileText(registrar).find("|Digest ") != std::string::npos; }));
        // The person's click comes before the windows heard of the sign-in:
        // the GUI thread takes no event until the station is registered.
        const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHeldAnswerMs * 2);
        while (CWEQAdaptor::Instance()->GetControlLayerAgentFlag() != 1 && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(CWEQAdaptor::Instance()->GetControlLayerAgentFlag(), 1) << "the station did not sign in";
        ASSERT_NO_FATAL_FAILURE(Trigger(*window, "MainWindow_ActQuitAction"));
    });
}

} // namespace
