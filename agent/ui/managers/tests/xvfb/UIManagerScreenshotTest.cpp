// The full-window manager on a display with a window manager, in the
// "Extended" workspace: saved as "ui-manager-extended.png" in the test's
// build folder (screenshots/) and checked.
#include "agent/ui/managers/tests/TestProgram.h"
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockWidget.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/ImageCheck.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

namespace {

using UIManagerTesting::UIManagerTest;

// The settings go in before Initialize() makes the manager, and the window manager starts before
// both, so that the main window opens into a running one. The docks are then checked by name and
// title before the picture is taken.
TEST_F(UIManagerTest, TheExtendedWorkspaceOnScreen)
{
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    Set(699, true); // StatsConsole
    SetText(801, "Extended");
    UIManager& made = Initialize();
    const std::pair<const char*, const char*> docks[] = {
        {"ContactListDialog", "Contacts"}, {"HistoryDialog", "History"},
        {"DialPadDialog", "Dial Pad"},     {"FeatureButtonsDialog", "Feature Buttons"},
        {"QualityWindow", "Call Details"}, {"BrowserWindow", "Browser"},
        {"StatsConsole", "Stats Console"}};
    // The lookup goes by name and the title is compared apart from it, since the two differ:
    // "QualityWindow" is titled "Call Details". A missing dock ends the test, because the next
    // line reads through the pointer; a wrong title is noted and the loop goes on.
    for (const auto& [name, title] : docks) {
        CDockWidget* dock = made.dockManager()->findDockWidget(name);
        ASSERT_NE(dock, nullptr) << name;
        EXPECT_EQ(dock->windowTitle(), title) << name;
    }
    // These lookups are used without a null check: the loop above has already asserted that both
    // docks exist.
    EXPECT_FALSE(made.dockManager()->findDockWidget("ContactListDialog")->isClosed());
    EXPECT_FALSE(made.dockManager()->findDockWidget("DialPadDialog")->isClosed());

    const QImage shot = QeltoTest::TakeScreenshot(*made.mainWindow(), "ui-manager-extended");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(595, 200), true), QString());
    EXPECT_EQ(QeltoTest::WidgetsWithoutImage(*made.mainWindow(), QeltoWidgets::StyleSheet()), "");
    EXPECT_NE(QeltoTest::FindWidgetWithText(*made.mainWindow(), "Contacts"), nullptr);
}

} // namespace
