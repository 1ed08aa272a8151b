// The full-window manager's construction and initialisation over the real
// windows, control layer and bridge.
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockWidget.h"

#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>

namespace {

using UIManagerTesting::UIManagerTest;

TEST_F(UIManagerTest, InitializeBuildsTheWindowsAndTheirDockWidgets)
{
    Set(699, true); // StatsConsole
    UIManager& made = Initialize();
    ASSERT_NE(made.mainWindow(), nullptr);
    ASSERT_NE(made.dockManager(), nullptr);
    for (const char* name : {"ContactListDialog", "HistoryDialog", "DialPadDialog", "FeatureButtonsDialog",
                             "QualityWindow", "BrowserWindow", "StatsConsole"})
        EXPECT_NE(made.dockManager()->findDockWidget(name), nullptr) << name;
}

QLabel* StartupStep(CWEQMainWindow& window)
{
    return window.findChild<QLabel*>("MainWindow_StartupProgress");
}

// While the core starts the main window shows the step it has reached in
// the call panels' place; Initialize goes on in the same window and takes
// the step away.
TEST_F(UIManagerTest, TheStartupShowsTheMainWindowWithItsStepUntilInitialize)
{
    UIManager& made = Make();
    made.showStartupProgress("SecurityInit");
    made.showStartupProgress("display_wait_mycert 1 secs");
    CWEQMainWindow* window = made.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_NE(StartupStep(*window), nullptr);
    EXPECT_EQ(StartupStep(*window)->text(), "display_wait_mycert 1 secs");
    EXPECT_TRUE(StartupStep(*window)->isVisible());

    Initialize();
    EXPECT_EQ(made.mainWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(StartupStep(*window), nullptr);
}

std::string Text(const QRect& rect)
{
    return QString("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y()).toStdString();
}

// The window's sizes from its first show on.
class ResizeRecorder : public QObject {
public:
    explicit ResizeRecorder(QWidget& window) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            sizes << static_cast<QResizeEvent*>(event)->size();
        return false;
    }
    QList<QSize> sizes;
};

// The start-up's window is the main window as it stays: shown once with its
// call panels laid out and styled (the step over them) and the dock panel
// collapsed, placed centred at that size, it keeps its size and place
// through Initialize and the events after it.
TEST_F(UIManagerTest, TheStartupWindowHasTheSizeAndPlaceItKeeps)
{
    UIManager& made = Make();
    made.showStartupProgress("SecurityInit");
    CWEQMainWindow* window = made.mainWindow();
    ASSERT_NE(window, nullptr);
    const QRect shown = window->geometry();
    ResizeRecorder recorder(*window);
    QCoreApplication::processEvents();
    QLabel* step = StartupStep(*window);
    ASSERT_NE(step, nullptr);
    QWidget* panels = window->findChild<QWidget*>("CallPanelContainer");
    ASSERT_NE(panels, nullptr);
    EXPECT_TRUE(panels->isVisible());
    EXPECT_EQ(step->geometry(), panels->rect()) << "the step covers the panels";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((shown.center() - screen.center()).manhattanLength(), 2) << "centred at the size it shows";

    Initialize();
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(window->geometry()), Text(shown));
    QStringList sizes;
    for (const QSize& size : recorder.sizes)
        sizes << QString("%1x%2").arg(size.width()).arg(size.height());
    EXPECT_TRUE(sizes.isEmpty()) << "shown at " << shown.width() << "x" << shown.height() << ", then "
                                 << sizes.join(", ").toStdString();
}

// A main window not to be shown at the start is not shown for the start-up
// either.
TEST_F(UIManagerTest, TheStartupShowsNoWindowThatIsHiddenAtTheStart)
{
    UIManager& made = Make();
    EXPECT_TRUE(made.hasStartupWindow());
    Set(724, false); // show the main window at the start
    EXPECT_FALSE(made.hasStartupWindow());
    made.showStartupProgress("SecurityInit");
    EXPECT_EQ(made.mainWindow(), nullptr);
}

} // namespace

namespace {

// The desk phone in shared control gets one volume per 500 ms: a second
// slider move while the throttle runs sends nothing.
TEST_F(UIManagerTest, TheSharedControlVolumeIsThrottled)
{
    UIManager& made = Initialize();
    components.calls.clear();
    made.setVolumeOnSCSlave(100);
    made.setVolumeOnSCSlave(120);
    EXPECT_EQ(components.calls, (std::vector<std::string>{"SetVolume(100)"}));
}

} // namespace
