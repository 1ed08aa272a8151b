// The full-window manager's construction and initialisation over the real
// windows, control layer and bridge.
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockWidget.h"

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
