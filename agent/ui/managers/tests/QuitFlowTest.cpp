// The full-window manager's quit and window requests over the real windows,
// control layer and bridge: the station signed out first, the teardown's
// order and the directory password, what the next start shows of the
// views, the self-confirming quit question, and the configuration and about
// dialogs. Links handed to the desktop need a display: tests/xvfb.
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/Workspaces.h"
#include "agent/ui/dialogs/AboutDialog.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockWidget.h"
#include "agent/ui/managers/tests/ManagerBoxes.h"
#include "agent/ui/managers/tests/SignInSettings.h"
#include "agent/ui/managers/tests/TrayOnlyTesting.h"
#include "agent/widgets/ProgressBar.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <vector>

namespace {

class QuitFlowTest : public UIManagerTesting::UIManagerTest {
protected:
    void SetUp() override
    {
        UIManagerTest::SetUp();
        SignInSettings::Reset();
    }
    void SignIn(bool station)
    {
        static_cast<IStateMachineBridge*>(bridge)->SetStationRegistered(station);
    }
    bool Closing() const { return bridge->closeState() == AdaptorConstants::kClosing; }
    // The program started again after its quit: a new bridge and manager
    // over the settings and files the quit left.
    UIManager& Restart()
    {
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KeyStrokes::destroyInstance();
        AdaptorTest::TearDown();
        AdaptorTest::SetUp();
        bridge = Initialised();
        return Initialize();
    }
    static QString Text(int32_t id)
    {
        QString value;
        WEQConfigurationModule::GetSettingString(id, value);
        return value;
    }
};

TEST_F(QuitFlowTest, ASignedInStationIsSignedOutBeforeTheApplicationCloses)
{
    UIManager& made = Initialize();
    SignIn(true);
    made.onSetStationState(UIStationState(2)); // the window shows it idle
    made.onQuit();
    EXPECT_TRUE(Window()->isQuitRequested());
    // The station's sign-out comes first: until it succeeds the
    // application keeps running.
    EXPECT_FALSE(Closing());
    SignIn(false);
    made.onQuit();
    EXPECT_TRUE(Closing());
}

// The station's sign-out on the way out shows no sign-in window: the sign-in
// follows the sign-out, unseen, and the program ends.
TEST_F(QuitFlowTest, TheSignOutOnTheWayOutLeavesTheSignInClosed)
{
    UIManager& made = Initialize();
    SignIn(true);
    made.onSetStationState(UIStationState(2));
    QWidget* signIn = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "LoginDialog")
            signIn = window;
    ASSERT_NE(signIn, nullptr);
    // Gone with the station's sign-in, as it goes then.
    signIn->hide();
    made.onQuit();
    auto* status = signIn->findChild<QWidget*>("m_pStationLoginStatusLabel");
    ASSERT_NE(status, nullptr);
    const auto text = [status] {
        QString shown;
        for (const QLabel* label : status->findChildren<QLabel*>())
            shown += label->text();
        return shown;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return text().contains("signing out"); }, 5000))
        << "no sign-out started: " << text().toStdString();
    EXPECT_FALSE(signIn->isVisible());
}

// Signed in, but the window has not shown it yet: no sign-out can start
// from the window, so the quit goes on at once.
TEST_F(QuitFlowTest, AStationTheWindowDoesNotShowYetDoesNotHoldTheQuit)
{
    UIManager& made = Initialize();
    SignIn(true);
    made.onQuit();
    EXPECT_TRUE(Closing());
}

// Records the order in which the views' dock widgets close and the
// progress dialog hides, and the bridge's close state meanwhile.
class CloseOrder : public QObject {
public:
    QStringList order;
    std::vector<int> closeStates;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            order << watched->objectName();
            closeStates.push_back(CWEQAdaptor::Instance()->closeState());
        }
        return false;
    }
};

TEST_F(QuitFlowTest, TheTeardownClosesTheViewsInItsOrder)
{
    Set(699, true); // the statistics console
    UIManager& made = Initialize();
    CloseOrder closed;
    // The browser's web engine cannot draw off screen: it stays closed.
    const QStringList views{"QualityWindow", "ContactListDialog", "HistoryDialog",
                            "StatsConsole",  "DialPadDialog",     "FeatureButtonsDialog"};
    for (const QString& name : views) {
        made.dockManager()->showDockWidgetByName(name);
        CDockWidget* dock = made.dockManager()->findDockWidget(name);
        ASSERT_NE(dock, nullptr) << name.toStdString();
        QObject::connect(dock, &CDockWidget::viewToggled, &closed, [&closed, name](bool open) {
            if (!open)
                closed.order << name;
        });
    }
    auto* progress = Window()->findChild<CProgressBar*>();
    ASSERT_NE(progress, nullptr);
    progress->setObjectName("progress");
    progress->show();
    progress->installEventFilter(&closed);
    SignIn(false);
    ASSERT_EQ(bridge->closeState(), 0);
    made.onQuit();
    EXPECT_EQ(closed.order, (QStringList{"QualityWindow", "ContactListDialog", "HistoryDialog", "progress",
                                         "StatsConsole", "DialPadDialog", "FeatureButtonsDialog"}));
    // The teardown runs with the quit requested; the bridge's shutdown
    // then closes.
    EXPECT_EQ(closed.closeStates, std::vector<int>{AdaptorConstants::kQuitRequested});
    EXPECT_TRUE(Closing());
}

// What the next start shows of the views: the current workspace (the one
// last loaded or saved, setting 801) with the views it holds open, in the
// dock panel below the view buttons; a view opened after it was saved is
// closed by the quit and stays closed. With nothing open (the "Basic"
// workspace) the panel and the buttons stay folded.
TEST_F(QuitFlowTest, TheNextStartShowsTheViewsOfTheCurrentWorkspace)
{
    QDir(WEQConfigurationModule::WorkspacesFolder()).removeRecursively();
    WEQConfigurationModule::CreateFolder(WEQConfigurationModule::WorkspacesFolder());
    for (const char* workspace : {"Mine", "Basic"}) {
        SCOPED_TRACE(workspace);
        const bool mine = std::string(workspace) == "Mine";
        UIManager& made = mine ? Initialize() : Restart();
        if (mine) {
            made.dockManager()->showDockWidgetByName("DialPadDialog");
            ASSERT_TRUE(WEQConfigurationModule::SaveWorkspace("Mine", made.dockManager()->saveDockState(0)));
        }
        ASSERT_EQ(WEQConfigurationModule::SetSettingString(801, workspace), 0);
        made.dockManager()->showDockWidgetByName("HistoryDialog");
        SignIn(false);
        made.onQuit();
        ASSERT_TRUE(Closing());

        UIManager& again = Restart();
        ASSERT_TRUE(Window()->isVisible());
        CDockWidget* dialPad = again.dockManager()->findDockWidget("DialPadDialog");
        EXPECT_EQ(!dialPad->isClosed(), mine);
        EXPECT_EQ(dialPad->isVisible(), mine);
        EXPECT_TRUE(again.dockManager()->findDockWidget("HistoryDialog")->isClosed());
        EXPECT_EQ(again.dockManager()->isVisible(), mine);
        EXPECT_EQ(Window()->findChild<QWidget*>("m_pBottomBar")->isVisible(), mine);
        EXPECT_EQ(Window()->findChild<QToolButton*>("m_pChkHideDock")->isChecked(), mine);
    }
}

TEST_F(QuitFlowTest, TheDirectoryPasswordSettingGoesBackToItsDefaultInVaultOnlyMode)
{
    UIManager& made = Initialize();
    SignIn(false);
    SetText(761, "directory secret");
    Set(795, true);
    Set(786, int32_t{1});
    made.onQuit();
    EXPECT_EQ(Text(761), "directory secret");
    Set(786, int32_t{0});
    made.onQuit();
    EXPECT_EQ(Text(761), ToQString(WEQConfigurationModule::GetDefaultValue(761)));
}

TEST_F(QuitFlowTest, TheEndOfSessionQuestionCountsDownAndQuitsByItself)
{
    UIManager& made = Initialize();
    SignIn(false);
    made.onOpenConfirmQuitDialog(10);
    CCustomMessageBox* question = ManagerBoxes::OpenBox(Window());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(ManagerBoxes::Caption(question), "Are you sure you want to quit?");
    QStringList buttons;
    for (QPushButton* button : question->findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_TRUE(buttons.contains("Yes (10)")) << buttons.join(", ").toStdString();
    EXPECT_FALSE(Closing());
    EXPECT_TRUE(QTest::qWaitFor([this] { return Closing(); }, 15000));
}

TEST_F(QuitFlowTest, ConfigurationDialogWithoutItsLibraryOnlyLogs)
{
    UIManager& made = Initialize();
    SetText(720, "");
    const AdaptorTesting::LogSince log;
    QMetaObject::invokeMethod(&made, "onOpenConfigDialog");
    EXPECT_NE(log.Text().find("Not available in this build: the configuration dialog"), std::string::npos);
    EXPECT_EQ(Text(720), "");
}

TEST_F(QuitFlowTest, ConfigurationDialogOpensOverTheMainWindowAndGoesWhenItCloses)
{
    TrayOnlyTesting::ConfigDialogFactory factory;
    UIManager& made = Initialize();
    QMetaObject::invokeMethod(&made, "onOpenConfigDialog");
    ASSERT_EQ(factory.made, 1);
    QPointer<CConfigDialog> dialog = Window()->findChild<CConfigDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    SetText(726, "Microphone");
    dialog->done(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    QMetaObject::invokeMethod(&made, "onOpenConfigDialog");
    EXPECT_EQ(factory.made, 2);
}

TEST_F(QuitFlowTest, TheAboutDialogIsANewOneEachTime)
{
    UIManager& made = Make();
    QMetaObject::invokeMethod(&made, "onDisplayAboutDialog");
    QPointer<AboutDialog> first;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<AboutDialog*>(window); about && about->isVisible())
            first = about;
    ASSERT_NE(first, nullptr);
    first->done(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

} // namespace
