// The main menu: its placement, the enabling and visibility rules, the
// workspace sub-menus, the tray clicks and the main-menu button.
#include "MainWindowTesting.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/Workspaces.h"
#include "agent/ui/managers/mainwindow/MainMenuWidget.h"
#include "agent/ui/managers/mainwindow/MenuPlacement.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using MainMenuTest = ::MainWindowTest::MainWindowFixture;

// The menu's corner goes to the button's bottom right: 100 + 30 = 130 across and 100 + 20 = 120
// down. If its foot would pass the area, it is put above the button instead, so 500 + 20 + 300 =
// 820 is over 720 and gives 500 - 300 = 200. When above does not fit either (200 - 600 is
// negative), the area's top wins, here 20. Too wide (900 + 30 + 200 = 1130 over 1000), it ends at
// the button's left edge, 900 - 200 = 700.
TEST(MenuPlacement, NextToTheToolBarButton)
{
    // QRect::bottom() of this area is 719, one less than y plus height. The rows at 400 and 401
    // pin the edge to the pixel: 400 + 20 + 300 = 720 still fits, 721 does not.
    const QRect area(0, 20, 1000, 700); // bottom edge at y = 720
    const QSize button(30, 20);
    const struct {
        QPoint button;
        QSize menu;
        QPoint expected;
        const char* why;
    } rows[] = {
        {{100, 100}, {200, 300}, {130, 120}, "right of and below the button"},
        {{100, 500}, {200, 300}, {130, 200}, "too tall for below: above the button"},
        {{100, 400}, {200, 300}, {130, 420}, "exactly fits below"},
        {{100, 401}, {200, 300}, {130, 101}, "one pixel too tall: above"},
        {{100, 200}, {200, 600}, {130, 20}, "above would pass the area's top: at the top"},
        {{900, 100}, {200, 300}, {700, 120}, "past the right edge: ends at the button's left edge"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MenuPlacement::NextToButton(area, row.menu, row.button, button), row.expected) << row.why;
}

// The two directions treat an exact fit differently. Downwards, 400 + 300 = 700 merely reaches the
// bottom and already puts the menu above the cursor, at 400 - 300 = 100, while 399 stays below. To
// the right, 800 + 200 = 1000 still stays and only 801 turns the menu to the left, at 801 - 200 =
// 601.
TEST(MenuPlacement, AtTheCursorOfATrayClick)
{
    const QRect area(0, 0, 1000, 700);
    const QSize menu(200, 300);
    EXPECT_EQ(MenuPlacement::AtCursor(area, menu, {100, 100}), QPoint(100, 100));
    EXPECT_EQ(MenuPlacement::AtCursor(area, menu, {100, 400}), QPoint(100, 100)) << "reaching the bottom: above";
    EXPECT_EQ(MenuPlacement::AtCursor(area, menu, {100, 399}), QPoint(100, 399));
    EXPECT_EQ(MenuPlacement::AtCursor(area, menu, {801, 100}), QPoint(601, 100)) << "passing the right: left";
    EXPECT_EQ(MenuPlacement::AtCursor(area, menu, {800, 100}), QPoint(800, 100));
}

// Flattens a menu into one list, with "|" for a separator, so one comparison covers entries, order
// and separators. Hidden and disabled actions are listed too, because only the text is read.
QStringList Texts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QString("|") : action->text());
    return texts;
}

TEST_F(MainMenuTest, WorkspaceSubMenusAreRefilledBeforeTheyShow)
{
    CWEQMainWindow& w = Make();
    auto* workspace = Child<QMenu>("MainWindow_ActWorkspace");
    auto* load = Child<QMenu>("MainWindow_LoadWorkspaceMenu");
    auto* save = Child<QMenu>("MainWindow_SaveWorkspaceMenu");
    auto* manage = Child<QMenu>("MainWindow_ManageWorkspaceMenu");
    ASSERT_TRUE(workspace && load && save && manage);

    // Emitting the signal runs the refill without opening a popup. The results are read straight
    // afterwards, so the refill has to be finished when the emit returns.
    emit workspace->aboutToShow();
    // With nothing saved the list begins with its separator: saved workspaces come above it, the
    // built-in ones below. The built-in ones get no entry for managing them.
    EXPECT_EQ(Texts(load), QStringList({"|", "Basic", "Extended", "Shared Control"}));
    EXPECT_EQ(Texts(save), QStringList({"|", "Save Workspace As New"}));
    EXPECT_TRUE(manage->isEmpty());
    EXPECT_NE(Child<QAction>("MainWindow_SaveWorkspaceMenu_ActAdd"), nullptr);

    ASSERT_TRUE(QDir().mkpath(WEQConfigurationModule::WorkspacesFolder()));
    ASSERT_TRUE(WEQConfigurationModule::SaveWorkspace("Mine", "<layout/>"));
    // The lock names an action that does not exist yet, as the entry for "Mine" is first made by
    // the refill below. The refill therefore has to apply the locks to the entries it makes.
    locks.onPRVDisabledContolAdded({"MainWindow_LoadWorkspaceMenu_ActMenu_Mine"});
    emit workspace->aboutToShow();
    emit workspace->aboutToShow(); // a second show leaves no stale entries
    EXPECT_EQ(Texts(load), QStringList({"Mine", "|", "Basic", "Extended", "Shared Control"}));
    EXPECT_EQ(Texts(save), QStringList({"Mine", "|", "Save Workspace As New"}));
    // Looked up after the last refill, since a refill may replace the actions and leave earlier
    // pointers dangling.
    auto* loadMine = Child<QAction>("MainWindow_LoadWorkspaceMenu_ActMenu_Mine");
    auto* saveMine = Child<QAction>("MainWindow_SaveWorkspaceMenu_ActMenu_Mine");
    ASSERT_TRUE(loadMine && saveMine);
    // Passes when the entry is hidden, disabled or both, so it does not depend on which of these a
    // lock does.
    EXPECT_FALSE(loadMine->isEnabled() && loadMine->isVisible()) << "locked by its exact name";
    EXPECT_TRUE(saveMine->isEnabled() && saveMine->isVisible()) << "only that entry is locked";
    EXPECT_TRUE(Child<QAction>("MainWindow_LoadWorkspaceMenu_ActMenu_Basic")->isEnabled());

    QSignalSpy loaded(&w, &CWEQMainWindow::actLoadWorkspaceClicked);
    QSignalSpy saved(&w, &CWEQMainWindow::actSaveWorkspaceClicked);
    QSignalSpy added(&w, &CWEQMainWindow::actAddWorkspaceClicked);
    QSignalSpy renamed(&w, &CWEQMainWindow::actRenameWorkspaceClicked);
    QSignalSpy removed(&w, &CWEQMainWindow::actRemoveWorkspaceClicked);
    Child<QAction>("MainWindow_LoadWorkspaceMenu_ActMenu_Extended")->trigger();
    saveMine->trigger();
    Child<QAction>("MainWindow_SaveWorkspaceMenu_ActAdd")->trigger();
    // The count is asserted before at(0) is read, as reading the first item of an empty spy is out
    // of range.
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.at(0).at(0).toString(), "Extended");
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toString(), "Mine");
    EXPECT_EQ(added.count(), 1);

    // Each saved workspace has its own sub-menu here. The two triggers below go by position, which
    // the check of the texts secures first.
    auto* mine = Child<QMenu>("MainWindow_ManageWorkspaceMenu_ActMenu_Mine");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->title(), "Mine");
    EXPECT_EQ(Texts(mine), QStringList({"Rename", "Remove"}));
    mine->actions().at(0)->trigger();
    mine->actions().at(1)->trigger();
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.at(0).at(0).toString(), "Mine");
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), "Mine");
}

// AUX and sign-out each exist twice, as a plain action and as a sub-menu's entry, and whether the
// sub-menu has entries decides which is used. The sign-out sub-menu stays empty throughout, so its
// plain action remains the one shown while AUX switches over.
TEST_F(MainMenuTest, AuxAndSignOutEnablingFollowsTheirSubMenusAndLocks)
{
    CWEQMainWindow& w = Make();
    w.setAgentStateChange(1); // the agent entries show (a hidden action reads as disabled)
    w.updateAgentState();
    w.setSubMenuEnabling(true);
    EXPECT_TRUE(Action("ActAgntAUX")->isEnabled()) << "empty sub-menu: the plain action";
    EXPECT_TRUE(Action("ActAgntLogout")->isEnabled());
    EXPECT_FALSE(Action("ActMenuAUX")->isEnabled());
    w.setSubMenuEnabling(false);
    EXPECT_FALSE(Action("ActAgntAUX")->isEnabled());

    Child<QMenu>("MainWindow_MenuAUX")->addAction("5 - Lunch");
    // Visibility goes first: the sub-menu's entry was hidden while empty, and a hidden action
    // would read as disabled whatever the enabling did.
    w.setSubMenuVisibility(true);
    w.setSubMenuEnabling(true);
    EXPECT_TRUE(Action("ActMenuAUX")->isEnabled()) << "with entries: the sub-menu's entry";
    EXPECT_TRUE(Action("ActMenuAUX")->isVisible());
    EXPECT_FALSE(Action("ActAgntAUX")->isVisible());
    EXPECT_TRUE(Action("ActAgntLogout")->isVisible());
    EXPECT_FALSE(Action("ActMenuLogout")->isVisible());

    // One lock names the plain action, the other a sub-menu, and each is checked on its
    // counterpart. They are followed by another enabling call, which must not undo them.
    locks.onPRVDisabledContolAdded({"MainWindow_ActAgntAUX", "MainWindow_MenuLogout"});
    w.setSubMenuEnabling(true);
    EXPECT_FALSE(Action("ActMenuAUX")->isEnabled()) << "the action's lock also holds its sub-menu";
    EXPECT_FALSE(Action("ActAgntLogout")->isEnabled()) << "the sub-menu's lock also holds the action";
    // Showing an action in Qt can enable it again, so the lock is checked once more after the
    // visibility call.
    w.setSubMenuVisibility(true);
    EXPECT_FALSE(Action("ActMenuAUX")->isEnabled());
}

TEST_F(MainMenuTest, TrayDoubleClickTogglesHideInterfaceUnlessCollapsed)
{
    CWEQMainWindow& w = Make();
    QAction* hide = Action("ActHideInterface");
    const bool before = hide->isChecked();
    w.onHandleSystemTrayClick(QSystemTrayIcon::Trigger);
    EXPECT_EQ(hide->isChecked(), before) << "a single click does nothing";
    w.onHandleSystemTrayClick(QSystemTrayIcon::DoubleClick);
    // Either outcome counts: without a system tray, hiding minimises the window and leaves the
    // entry unchecked.
    const bool toggled = hide->isChecked() != before || w.isMinimized();
    EXPECT_TRUE(toggled);

    const bool now = hide->isChecked();
    Action("ActCollapsed")->setChecked(true);
    w.onHandleSystemTrayClick(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(hide->isChecked(), now) << "collapsed mode: nothing";
    Action("ActCollapsed")->setChecked(false);
}

TEST_F(MainMenuTest, TrayContextClickKeepsTheMenuOnTheScreen)
{
    CWEQMainWindow& w = Make();
    auto* menu = Child<QMenu>("m_pAgentStateButtonMenu");
    ASSERT_NE(menu, nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Two pixels from the bottom right corner there is no room below or to the right, so the menu
    // has to turn both ways.
    QCursor::setPos(area.bottomRight() - QPoint(2, 2));
    w.onHandleSystemTrayClick(QSystemTrayIcon::Context);
    // The cursor is read back, not taken from the point asked for, since the platform may not have
    // put it exactly there.
    const QPoint expected = MenuPlacement::AtCursor(area, menu->sizeHint(), QCursor::pos());
    EXPECT_EQ(menu->pos(), expected);
    // Guards the comparison above: it shows that the cursor really was low enough to turn the
    // menu.
    EXPECT_LT(menu->pos().y(), QCursor::pos().y()) << "opened above the cursor";
}

TEST_F(MainMenuTest, CollapsedModePlacesTheMenuNextToTheToolBarButton)
{
    CWEQMainWindow& w = Make();
    auto* menu = Child<QMenu>("m_pAgentStateButtonMenu");
    QSignalSpy shown(w.toolBar(), &WEQToolBar::mainMenuShown);
    // The sizes are arbitrary; the event itself is what sets off the placement. It may live on the
    // stack and be sent twice, because sendEvent delivers at once and does not take ownership.
    QResizeEvent resize(QSize(10, 10), QSize(5, 5));
    QCoreApplication::sendEvent(menu, &resize);
    EXPECT_EQ(shown.count(), 0) << "expanded: the menu is not moved";

    Action("ActCollapsed")->setChecked(true);
    QCoreApplication::sendEvent(menu, &resize);
    ASSERT_EQ(shown.count(), 1);
    auto* button = shown.at(0).at(0).value<QToolButton*>();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->menu(), menu);
    // The screen under the cursor gives the area. screenAt returns null when the cursor is on no
    // screen, and then the primary one is used.
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    const QRect area = (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
    EXPECT_EQ(menu->pos(), MenuPlacement::NextToButton(area, menu->sizeHint(), button->mapToGlobal(QPoint(0, 0)),
                                                       button->size()));
    w.correctMainMenuPosition(nullptr); // logged, nothing else
    Action("ActCollapsed")->setChecked(false);
}

TEST_F(MainMenuTest, ChevronFollowsTheMenuAndTheFocusRingIsBlue)
{
    Make();
    auto* button = Child<CMainMenuWidget>("m_pMainMenuWidget");
    ASSERT_NE(button, nullptr);
    auto* chevron = button->findChild<QLabel*>("MainMenuChevron");
    auto* menu = Child<QMenu>("m_pAgentStateButtonMenu");
    emit menu->aboutToShow();
    EXPECT_EQ(chevron->property("name").toString(), "ChevronUp");
    emit menu->aboutToHide();
    EXPECT_EQ(chevron->property("name").toString(), "ChevronDown");

    const QColor ring(20, 115, 230);
    // Draws the button into an image and reads one pixel near the left edge at half height. The
    // colour has to match exactly, so a blended ring pixel would not count.
    const auto ringShown = [&] {
        const QImage image = button->grab().toImage();
        return image.pixelColor(1, image.height() / 2) == ring;
    };
    window->show();
    window->activateWindow();
    // Keyboard focus is only reported in an active window, so without this wait the hasFocus
    // checks below could fail for no fault of the button.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->setFocus();
    ASSERT_FALSE(button->hasFocus());
    EXPECT_FALSE(ringShown());
    // The focus goes to the label inside while the ring is drawn by the button around it, so the
    // button has to repaint for its child's focus.
    chevron->setFocus();
    ASSERT_TRUE(chevron->hasFocus());
    EXPECT_TRUE(ringShown());
}

} // namespace
