// The full-window manager's construction and initialisation over the real
// windows, control layer and bridge.
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockWidget.h"

#include <QLabel>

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

// While the core starts the main window shows the step it has reached;
// Initialize goes on in the same window and puts the call panels in the
// step's place.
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
