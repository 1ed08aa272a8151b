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
