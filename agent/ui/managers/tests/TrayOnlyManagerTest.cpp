// The tray-only manager: its tray icon before Initialize, the tray menu's
// entries and start states, the tool tip by sign-in state, the double-click
// balloon, the login mode on the menu and the floating tool bar, and the
// tray menu over the sign-in dialog, the sign-in without a server, the tool
// bar's close without a tray.
#include "agent/settings/DataFolder.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/mainwindow/SystemTrayIcon.h"
#include "agent/ui/managers/tests/TrayOnlyTesting.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QToolButton>

namespace {

using TrayOnlyTesting::TrayOnlyTest;

const char kOfflineIcon[] = ":/Icons/Resources/skins/default/icons/other/tray-offline.svg";

TEST_F(TrayOnlyTest, TrayIconAndMenuBeforeInitialize)
{
    HeadlessManager& made = Make();
    ASSERT_NE(made.trayIcon(), nullptr);
    EXPECT_EQ(made.trayIcon()->toolTip(), "Qelto Agent");
    EXPECT_EQ(made.trayIconShown(), kOfflineIcon);
    ASSERT_NE(TrayMenu(), nullptr);

    struct Row {
        const char* suffix;
        const char* text;
        bool visible, enabled;
    };
    const Row rows[] = {
        {"ActRegister", "Show Sign In Dialog", true, true},
        {"ActLogout", "Station Sign out", true, false},
        {"ActMute", "Mute", true, false},
        {"ActConfiguration", "Settings", true, true},
        {"ActLogsSaveAs", "Save As", true, true},
        // A hidden action also reads as disabled.
        {"ActPRVLogout", "Control Manager / Device Services Sign out", false, false},
        {"ActAbout", "About", true, true},
        {"ActQuit", "Quit", true, true},
    };
    QStringList order;
    for (QAction* action : TrayMenu()->actions())
        order << (action->isSeparator() ? "-" : action->menu() ? action->menu()->objectName() : action->objectName());
    EXPECT_EQ(order, (QStringList{"MainWindow_ActRegister", "MainWindow_ActLogout", "-", "MainWindow_ActMute", "-",
                                  "MainWindow_ActConfiguration", "-", "MainWindow_ActLogs", "-",
                                  "MainWindow_ActPRVLogout", "MainWindow_ActAbout", "MainWindow_ActQuit"}));
    for (const Row& row : rows) {
        QAction* action = Entry(row.suffix);
        ASSERT_NE(action, nullptr) << row.suffix;
        EXPECT_EQ(action->text(), row.text) << row.suffix;
        EXPECT_EQ(action->isVisible(), row.visible) << row.suffix;
        EXPECT_EQ(action->isEnabled(), row.enabled) << row.suffix;
    }
    EXPECT_TRUE(Entry("ActMute")->isCheckable());
    EXPECT_EQ(Entry("ActQuit")->shortcut(), QKeySequence("Ctrl+Q"));
    auto* logs = TrayMenu()->findChild<QMenu*>("MainWindow_ActLogs");
    ASSERT_NE(logs, nullptr);
    EXPECT_EQ(logs->title(), "Logs");
}

TEST_F(TrayOnlyTest, ToolTipFollowsTheStationAndAgentStates)
{
    HeadlessManager& made = Make();
    SetText(740, "4711");
    SetText(731, "ann.lee");
    SignIn(true, 0);
    made.changeTrayToolTip();
    EXPECT_EQ(made.trayIcon()->toolTip(), "Station signed in 4711");
    SignIn(true, 5);
    made.changeTrayToolTip();
    EXPECT_EQ(made.trayIcon()->toolTip(), "Agent After Call Work - extension: 4711 agent: ann.lee");
    // Do not disturb pending has no text of its own: the tool tip stays.
    SignIn(true, 8);
    made.changeTrayToolTip();
    EXPECT_EQ(made.trayIcon()->toolTip(), "Agent After Call Work - extension: 4711 agent: ann.lee");
    SignIn(false, 0);
    made.changeTrayToolTip();
    EXPECT_EQ(made.trayIcon()->toolTip(), "Station signed out");
}

TEST_F(TrayOnlyTest, DoubleClickShowsTheSignInStateAndOtherClicksNothing)
{
    HeadlessManager& made = Make();
    SetText(740, "4711");
    SetText(731, "ann.lee");
    SignIn(false, 0);
    made.onHandleSystemTrayClick(QSystemTrayIcon::Trigger);
    made.onHandleSystemTrayClick(QSystemTrayIcon::MiddleClick);
    EXPECT_TRUE(made.lastTrayMessage().isEmpty());
    made.onHandleSystemTrayClick(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(made.lastTrayMessage(), (QStringList{"Qelto Agent", "Signed out"}));
    SignIn(true, 1);
    made.onHandleSystemTrayClick(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(made.lastTrayMessage(),
              (QStringList{"Qelto Agent", "Signed in with extension 4711 and agent ann.lee"}));
}

TEST_F(TrayOnlyTest, TrayTooltipTextShowsABalloonAndAnEmptyOneNone)
{
    HeadlessManager& made = Make();
    made.setTrayTooltip(QString());
    EXPECT_EQ(made.trayIcon()->toolTip(), "Qelto Agent");
    EXPECT_TRUE(made.lastTrayMessage().isEmpty());
    made.setTrayTooltip("Call ringing...");
    EXPECT_EQ(made.trayIcon()->toolTip(), "Call ringing...");
    EXPECT_EQ(made.lastTrayMessage(), (QStringList{"Qelto Agent", "Call ringing..."}));
}

TEST_F(TrayOnlyTest, InitializeShowsTheToolBarWithTheTrayMenuAndStartsTheSignIn)
{
    Set(728, 40);
    HeadlessManager& made = Initialize();
    WEQToolBar* toolBar = ToolBar();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_TRUE(toolBar->isVisible());
    auto* menuButton = toolBar->findChild<QToolButton*>("WEQToolBar_BtnMenu");
    ASSERT_NE(menuButton, nullptr);
    EXPECT_EQ(menuButton->menu(), TrayMenu());
    // Sign-in type 3 without the automatic station sign-in: the dialog,
    // made on first use, is open.
    ASSERT_NE(made.loginDialog(), nullptr);
    EXPECT_TRUE(made.loginDialog()->isVisible());
}

// A first start with no call server configured: the sign-in dialog says so
// and names the setting and the file to set it in; the station's Sign In,
// which no sign-in type lets on, says why and where the type is chosen. The
// configuration dialog's Save of the local type with a server takes the
// notice and the reason away and lets Sign In on at once.
TEST_F(TrayOnlyTest, WithoutAServerTheSignInSaysWhereToSetIt)
{
    LoginDialog* dialog = SignInWithoutServer();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    auto* notice = dialog->findChild<QLabel*>("m_pServerNotice");
    auto* hint = dialog->findChild<QLabel*>("m_pStationSignInHint");
    auto* signIn = dialog->findChild<QPushButton*>("LoginDialog_StationSignInBtn");
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(signIn, nullptr);
    const QString file = QDir(WEQConfigurationModule::DataFolder()).filePath("config.xml");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().startsWith("No call server is configured")) << notice->text().toStdString();
    for (const QString& part :
         {QString("Settings"), QString("Primary SIP Proxy Address"), QString("SipControllerList"), file,
          QString("--ZqPrimaryAddress")})
        EXPECT_TRUE(notice->text().contains(part)) << part.toStdString();
    dialog->findChild<QLineEdit*>("LoginDialog_StationLoginLineEdit")->setText("1000");
    EXPECT_FALSE(signIn->isEnabled());
    EXPECT_TRUE(hint->isVisible());
    for (const QString& part :
         {QString("Settings"), QString("Server page"), QString("Use Local Configuration"), QString("TUMK Login type"),
          QString("its transport first, then its port")})
        EXPECT_TRUE(hint->text().contains(part)) << part.toStdString();

    // As the configuration dialog's Save stores and announces them.
    SetText(799, "127.0.0.1:5060;transport=udp");
    Set(743, 3);
    ASSERT_TRUE(QMetaObject::invokeMethod(manager.get(), "onPrvLoginTypeChanged", Q_ARG(int, 3)));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(signIn->isEnabled());
}

// A server saved in Settings while the sign-in type stays as it was: the
// configuration dialog's closing after its Save takes the notice away.
TEST_F(TrayOnlyTest, AServerSavedInSettingsTakesTheNoticeAwayAsTheDialogCloses)
{
    LoginDialog* dialog = SignInWithoutServer();
    ASSERT_NE(dialog, nullptr);
    auto* notice = dialog->findChild<QLabel*>("m_pServerNotice");
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->isVisible());
    SetText(799, "127.0.0.1:5060;transport=udp");
    ASSERT_TRUE(QMetaObject::invokeMethod(manager.get(), "onConfigDialogFinished", Q_ARG(int, QDialog::Accepted)));
    EXPECT_FALSE(notice->isVisible()) << notice->text().toStdString();
}

// The tool bar is the mode's one window: closed without a system tray it is
// minimised, so that the program never runs on with nothing to bring back.
TEST_F(TrayOnlyTest, ClosingTheToolBarWithoutATrayMinimisesIt)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "off screen there is no tray";
    Initialize();
    WEQToolBar* toolBar = ToolBar();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_FALSE(toolBar->close());
    EXPECT_TRUE(toolBar->isVisible());
    EXPECT_TRUE(toolBar->isMinimized());
}

TEST_F(TrayOnlyTest, ARightClickInTheSignInDialogOpensTheTrayMenu)
{
    HeadlessManager& made = Initialize();
    LoginDialog* dialog = made.loginDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(TrayMenu()->isVisible());
    const QPoint inside(10, 10);
    QContextMenuEvent click(QContextMenuEvent::Mouse, inside, dialog->mapToGlobal(inside));
    QCoreApplication::sendEvent(dialog, &click);
    EXPECT_TRUE(TrayMenu()->isVisible());
    TrayMenu()->hide();
}

TEST_F(TrayOnlyTest, OtherPhoneTurnsTheAudioControlsOff)
{
    Set(46, 2);
    HeadlessManager& made = Initialize();
    WEQToolBar* toolBar = ToolBar();
    ASSERT_NE(toolBar, nullptr);
    auto* microphone = toolBar->findChild<QWidget*>(toolBar->microphoneObjectName());
    auto* speaker = toolBar->findChild<QWidget*>(toolBar->speakerObjectName());
    ASSERT_NE(microphone, nullptr);
    ASSERT_NE(speaker, nullptr);
    made.onLoginModeChanged(1);
    EXPECT_TRUE(Entry("ActMute")->isEnabled());
    EXPECT_TRUE(microphone->isEnabled());
    made.onLoginModeChanged(3);
    EXPECT_FALSE(Entry("ActMute")->isEnabled());
    EXPECT_FALSE(microphone->isEnabled());
    EXPECT_FALSE(speaker->isEnabled());
    EXPECT_EQ(AdaptorTesting::Setting(46), 0);
}

} // namespace

namespace {

TEST_F(TrayOnlyTest, SettingsEntryOpensTheConfigurationDialogOverTheTrayMenu)
{
    TrayOnlyTesting::ConfigDialogFactory factory;
    Initialize();
    Entry("ActConfiguration")->trigger();
    ASSERT_EQ(factory.made, 1);
    auto* dialog = TrayMenu()->findChild<CConfigDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    dialog->done(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TrayMenu()->findChild<CConfigDialog*>(), nullptr);
}

} // namespace
