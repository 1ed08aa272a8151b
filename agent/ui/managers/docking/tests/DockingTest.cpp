#include "agent/ui/managers/docking/DockAreaWidget.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockOverlay.h"
#include "agent/ui/managers/docking/DockSplitter.h"
#include "agent/ui/managers/docking/DockWidget.h"
#include "agent/ui/managers/docking/DockWidgetTitleBar.h"
#include "agent/ui/managers/docking/FloatingDockContainer.h"
#include "agent/ui/managers/docking/TabsScrollArea.h"
#include "agent/ui/managers/docking/WorkspaceResources.h"
#include "testing/qt/MainWindowStandIn.h"

#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty manager and a
// window of its own.
class Docking : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<CWEQMainWindow>();
        manager = new CDockManager(window.get());
        manager->setObjectName("m_pDockManager");
        window->resize(800, 600);
        window->show();
        // A fatal failure here keeps the test body from running, so no test works on a window that
        // never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    CDockWidget* view(const QString& name)
    {
        auto* w = new CDockWidget(name);
        // The object name is the key for findDockWidget and for ObjectName in saved states. The
        // title has the same text here, which lets a test compare menu texts and window titles
        // with the name.
        w->setObjectName(name);
        w->setWidget(new QLabel(name));
        return w;
    }

    // A view of the manager in a floating window of its own.
    CFloatingDockContainer* floated(const QString& name)
    {
        // The view is first docked in the manager, which makes it known there, and the area that
        // holds it is then handed to the floating window. The local variable hides the fixture's
        // main window of the same name.
        auto* window = new CFloatingDockContainer(manager->addDockWidget(CenterArea, view(name)));
        window->show();
        return window;
    }

    // Tabs in one area, all open.
    CDockAreaWidget* tabs(const QStringList& names)
    {
        // With no area yet, the first view gets a new one. Each later pass hands that area back
        // in, so the views become tabs of it in the order of the names. An empty list returns
        // null.
        CDockAreaWidget* area = nullptr;
        for (const QString& name : names)
            area = manager->addDockWidget(CenterArea, view(name), area);
        return area;
    }

    std::unique_ptr<CWEQMainWindow> window;
    // A plain pointer: the manager is created with the window as its parent and is not deleted by
    // the fixture.
    CDockManager* manager = nullptr;
};

TEST_F(Docking, SaveRestoreSaveGivesTheSameBytes)
{
    // The layout puts tabs, a split, a closed view, a current tab other than the first and a
    // floating window into one state, so the round trip covers them together.
    CDockAreaWidget* top = tabs({"A", "B", "C"});
    manager->addDockWidget(BottomArea, view("D"), top);
    manager->findDockWidget("B")->toggleView(false);
    // Indexes count closed tabs too: with B closed, C is still at 2, and that is the number looked
    // for in the saved state below.
    top->setCurrentIndex(2);
    auto* floating = floated("F");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floating));
    QApplication::processEvents();

    // The first restore settles the windows on the platform's frames.
    ASSERT_TRUE(manager->restoreDockState(manager->saveDockState(0), 0));
    QApplication::processEvents();
    // This save is the reference. It is taken after one restore, so the second restore has nothing
    // left to adjust and the bytes can match exactly.
    const QByteArray first = manager->saveDockState(0);
    ASSERT_TRUE(manager->restoreDockState(first, 0));
    QApplication::processEvents();
    EXPECT_EQ(manager->saveDockState(0).toStdString(), first.toStdString());
    EXPECT_TRUE(first.contains("Closed=\"1\""));
    EXPECT_TRUE(first.contains("CurrentIndex=\"2\""));
    // The list of sizes ends with a space before its closing tag, and this check holds the writer
    // to that form.
    EXPECT_TRUE(first.contains(" </Sizes>")) << first.constData();
    EXPECT_TRUE(first.contains("<DockContainerWidget Floating=\"0\" Geometry=\"01 d9 d0 cb"));
    EXPECT_TRUE(first.contains("<Geometry>01 d9 d0 cb"));
}

TEST_F(Docking, RestoredViewsMenuTogglesFollowTheSavedOpenAndClosedViews)
{
    tabs({"A", "B", "C"});
    manager->findDockWidget("B")->toggleView(false);
    QApplication::processEvents();
    // Saved with A and C open and B closed.
    const QByteArray saved = manager->saveDockState(0);
    // Changed the other way round before the restore.
    manager->findDockWidget("A")->toggleView(false);
    // A is now closed and B open, so the restore has to switch both, while C already matches the
    // saved state.
    manager->findDockWidget("B")->toggleView(true);
    QApplication::processEvents();

    // The views are toggled one by one once their areas are back: the first
    // one's signal already finds every other toggle as saved.
    std::vector<std::pair<bool, bool>> othersWhenAToggled;
    // At each signal of A the lambda notes the menu toggles of B and C, in that order.
    QObject::connect(manager->findDockWidget("A"), &CDockWidget::viewToggled, [this, &othersWhenAToggled] {
        othersWhenAToggled.emplace_back(manager->findDockWidget("B")->toggleViewAction()->isChecked(),
                                        manager->findDockWidget("C")->toggleViewAction()->isChecked());
    });
    ASSERT_TRUE(manager->restoreDockState(saved, 0));
    QApplication::processEvents();
    // One pair means that A signalled once. Its values show B already unchecked, though it was
    // open just before the restore, and C checked.
    EXPECT_EQ(othersWhenAToggled, (std::vector<std::pair<bool, bool>>{{false, true}}));
    for (const auto& [name, open] : {std::pair{"A", true}, std::pair{"B", false}, std::pair{"C", true}}) {
        SCOPED_TRACE(name);
        CDockWidget* widget = manager->findDockWidget(name);
        // The menu toggle and the view's own closed flag are checked apart, since one could be
        // restored without the other.
        EXPECT_EQ(widget->toggleViewAction()->isChecked(), open);
        EXPECT_EQ(widget->isClosed(), !open);
    }
}

TEST_F(Docking, RejectedStatesChangeNothing)
{
    tabs({"A", "B"});
    const QByteArray before = manager->saveDockState(0);
    // The fragments are shared by the rejected states and by the accepted one at the end. The Tabs
    // attribute is not required: other states in these tests restore without it.
    const QByteArray area = "<DockAreaWidget Tabs=\"1\" CurrentIndex=\"0\"><DockWidget ObjectName=\"A\" Closed=\"0\"/>"
                            "</DockAreaWidget>";
    const QByteArray good = "<Splitter Orientation=\"2\" Count=\"1\">" + area + "<Sizes>300 </Sizes></Splitter>";
    // In order: empty input, another root element, a version other than the 0 passed to the
    // restore, a version that is no number, a second container that repeats the first one's
    // content, a splitter whose Count of 2 does not match its one area, and a view with an empty
    // object name.
    const QList<QByteArray> rejected = {
        "",
        "<Other Version=\"0\"><DockContainerWidget Floating=\"0\">" + good + "</DockContainerWidget></Other>",
        "<QtAdvancedDockingSystem Version=\"1\"><DockContainerWidget Floating=\"0\">" + good +
            "</DockContainerWidget></QtAdvancedDockingSystem>",
        "<QtAdvancedDockingSystem Version=\"x\"><DockContainerWidget Floating=\"0\">" + good +
            "</DockContainerWidget></QtAdvancedDockingSystem>",
        "<QtAdvancedDockingSystem Version=\"0\"><DockContainerWidget Floating=\"0\">" + good +
            "</DockContainerWidget><DockContainerWidget Floating=\"1\">" + good +
            "</DockContainerWidget></QtAdvancedDockingSystem>",
        "<QtAdvancedDockingSystem Version=\"0\"><DockContainerWidget Floating=\"0\"><Splitter Orientation=\"2\" "
        "Count=\"2\">" +
            area + "<Sizes>300 </Sizes></Splitter></DockContainerWidget></QtAdvancedDockingSystem>",
        "<QtAdvancedDockingSystem Version=\"0\"><DockContainerWidget Floating=\"0\"><Splitter Orientation=\"2\" "
        "Count=\"1\"><DockAreaWidget CurrentIndex=\"0\"><DockWidget ObjectName=\"\" Closed=\"0\"/></DockAreaWidget>"
        "<Sizes>300</Sizes></Splitter></DockContainerWidget></QtAdvancedDockingSystem>",
    };
    for (const QByteArray& state : rejected) {
        EXPECT_FALSE(manager->restoreDockState(state, 0)) << state.constData();
        // Saving again after each attempt shows that a refusal leaves no half-applied layout
        // behind, even when the start of the state is well formed.
        EXPECT_EQ(manager->saveDockState(0), before) << state.constData();
    }
    const QByteArray accepted = "<QtAdvancedDockingSystem Version=\"0\"><DockContainerWidget Floating=\"0\">" + good +
                                "</DockContainerWidget></QtAdvancedDockingSystem>";
    // The same inner fragment restores under the right root and version, so the refusals above
    // come from what surrounds it.
    EXPECT_TRUE(manager->restoreDockState(accepted, 0));
}

TEST_F(Docking, UnknownNamesPassedOverUnnamedWidgetsFloat)
{
    tabs({"A", "B"});
    // The first area holds just a name the manager does not know, the second holds A, and B is not
    // mentioned at all.
    const QByteArray state =
        "<QtAdvancedDockingSystem Version=\"0\"><DockContainerWidget Floating=\"0\"><Splitter Orientation=\"2\" "
        "Count=\"2\"><DockAreaWidget CurrentIndex=\"0\"><DockWidget ObjectName=\"Nobody\" Closed=\"0\"/>"
        "</DockAreaWidget><DockAreaWidget CurrentIndex=\"0\"><DockWidget ObjectName=\"A\" Closed=\"0\"/>"
        "</DockAreaWidget><Sizes>100 200</Sizes></Splitter></DockContainerWidget></QtAdvancedDockingSystem>";
    ASSERT_TRUE(manager->restoreDockState(state, 0));
    // The area for the unknown name is not kept, so one of the two in the state remains.
    EXPECT_EQ(manager->dockAreaCount(), 1);
    CDockWidget* b = manager->findDockWidget("B");
    // A view the state leaves out belongs to no area after the restore. It stays registered with
    // the manager, and opening it gives it a floating window.
    EXPECT_EQ(b->dockAreaWidget(), nullptr);
    b->toggleView(true);
    EXPECT_TRUE(b->isInFloatingContainer());

    for (CDockWidget* w : {manager->findDockWidget("A"), b})
        w->toggleView(false);
    // An area whose views are all closed has no current tab, which is saved as -1.
    EXPECT_TRUE(manager->saveDockState(0).contains("CurrentIndex=\"-1\""));
}

TEST_F(Docking, ToggleViewOnCurrentLastAndOnlyTab)
{
    CDockAreaWidget* area = tabs({"A", "B", "C"});
    // B, in the middle, is current. Closing it moves on to the next open tab, C. Closing C finds
    // no open tab after it and goes back past the closed B to A.
    area->setCurrentIndex(1);
    manager->findDockWidget("B")->toggleView(false);
    EXPECT_EQ(area->currentDockWidget()->objectName(), "C");
    manager->findDockWidget("C")->toggleView(false);
    EXPECT_EQ(area->currentDockWidget()->objectName(), "A");
    QSignalSpy closed(manager->findDockWidget("A"), &CDockWidget::closed);
    manager->findDockWidget("A")->toggleView(false);
    // With the last tab closed the area hides, and so does the root splitter, which has nothing
    // else to show.
    EXPECT_TRUE(area->isHidden());
    EXPECT_TRUE(manager->rootSplitter()->isHidden());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(Docking, InsertionAndRemoval)
{
    const struct {
        DockWidgetArea side;
        Qt::Orientation orientation;
        bool after;
    } table[] = {{LeftArea, Qt::Horizontal, false}, {RightArea, Qt::Horizontal, true}, {TopArea, Qt::Vertical, false},
                 {BottomArea, Qt::Vertical, true},  {CenterArea, Qt::Vertical, true},  {NoArea, Qt::Vertical, false}};
    // The orientation says how the splitter must run and the flag whether the new area goes after
    // the old one. The centre counts as an insertion below, and no area as one above.
    for (const auto& row : table) {
        EXPECT_EQ(areaInsertion(row.side).orientation, row.orientation) << row.side;
        EXPECT_EQ(areaInsertion(row.side).after, row.after) << row.side;
    }

    CDockAreaWidget* a = manager->addDockWidget(CenterArea, view("A"));
    // No target area is given, so B gets an area of its own next to A instead of becoming its tab.
    CDockAreaWidget* b = manager->addDockWidget(CenterArea, view("B"));
    CDockSplitter* vertical = manager->rootSplitter();
    // The root splitter is vertical, and a left insertion needs a horizontal one. A new root is
    // therefore put around the old splitter, with L at 0 and the old root at 1. Code that holds
    // the root splitter must ask for it again after an insertion.
    CDockAreaWidget* left = manager->addDockWidget(LeftArea, view("L"));
    ASSERT_EQ(manager->rootSplitter()->orientation(), Qt::Horizontal);
    EXPECT_EQ(manager->rootSplitter()->widget(0), left);
    EXPECT_EQ(manager->rootSplitter()->widget(1), vertical);

    manager->removeDockArea(a);
    // The vertical splitter left with one area gives way to it.
    EXPECT_EQ(manager->rootSplitter()->widget(1), b);
    manager->removeDockArea(left);
    EXPECT_EQ(manager->rootSplitter()->widget(0), b);
    manager->removeDockArea(b);
    EXPECT_TRUE(manager->rootSplitter()->isHidden());
    // removeDockArea takes an area out of the layout without deleting it, so the three areas are
    // still alive and are deleted here.
    delete a;
    delete b;
    delete left;
}

TEST_F(Docking, OverlayPreviewsAndSides)
{
    CDockAreaWidget* a = manager->addDockWidget(CenterArea, view("A"));
    QApplication::processEvents();
    CDockOverlay* overlay = manager->containerOverlay();
    overlay->setAllowedAreas(AllAreas);
    // The first call places the cross, and only then can the position of an indicator be mapped.
    // The second call, with the cursor on the indicator, returns its side.
    overlay->showOverlay(manager);
    QWidget* left = overlay->cross()->indicator(LeftArea);
    QCursor::setPos(left->mapToGlobal(left->rect().center()));
    EXPECT_EQ(overlay->showOverlay(manager), LeftArea);
    // grab() paints the overlay at once, so the preview rectangle is read after a paint with the
    // left side chosen.
    overlay->grab();
    EXPECT_EQ(overlay->dropPreviewRect(), QRect(0, 0, manager->width() / 3, manager->height()));
    overlay->hideOverlay();

    CDockOverlay* areaOverlay = manager->dockAreaOverlay();
    areaOverlay->setAllowedAreas(AllAreas);
    areaOverlay->showOverlay(a);
    QWidget* areaLeft = areaOverlay->cross()->indicator(LeftArea);
    QCursor::setPos(areaLeft->mapToGlobal(areaLeft->rect().center()));
    EXPECT_EQ(areaOverlay->showOverlay(a), LeftArea);
    areaOverlay->grab();
    // Dropping at the side of an area takes half of it, at the side of the container a third: at a
    // width of 600 the previews are 300 and 200 wide.
    EXPECT_EQ(areaOverlay->dropPreviewRect(), QRect(0, 0, a->width() / 2, a->height()));
    areaOverlay->hideOverlay();
}

TEST_F(Docking, RestoreReusesOneFloatingWindowAndCreatesOne)
{
    tabs({"A"});
    auto* g = floated("G");
    auto* h = floated("H");
    const QByteArray state = manager->saveDockState(0);
    // The saved state still describes both windows, but only G is left for the restore to reuse.
    // The manager's list drops a deleted window at once.
    delete h;
    ASSERT_EQ(manager->floatingWidgets().size(), 1);
    ASSERT_TRUE(manager->restoreDockState(state, 0));
    ASSERT_EQ(manager->floatingWidgets().size(), 2);
    // G is the same object as before, so pointers to a reused window stay valid over a restore.
    EXPECT_EQ(manager->floatingWidgets().first(), g);

    // A state without floating containers lets every window go at once, so
    // a save right after it names none of them.
    const QByteArray docked =
        "<QtAdvancedDockingSystem Version=\"0\"><DockContainerWidget Floating=\"0\"><Splitter Orientation=\"2\" "
        "Count=\"1\"><DockAreaWidget CurrentIndex=\"0\"><DockWidget ObjectName=\"A\" Closed=\"0\"/></DockAreaWidget>"
        "<Sizes>300</Sizes></Splitter></DockContainerWidget></QtAdvancedDockingSystem>";
    ASSERT_TRUE(manager->restoreDockState(docked, 0));
    EXPECT_TRUE(manager->floatingWidgets().isEmpty());
    EXPECT_FALSE(manager->saveDockState(0).contains("Floating=\"1\""));
}

TEST_F(Docking, DragOverAreasOffersSidesAndDropsAtTheCentre)
{
    CDockAreaWidget* a = manager->addDockWidget(CenterArea, view("A"));
    CFloatingDockContainer* window = floated("F");
    QApplication::processEvents();
    QCursor::setPos(a->mapToGlobal(a->rect().center()));
    // With one area in the container the container's overlay offers every side and the centre, and
    // the area's overlay offers nothing, so the two do not compete.
    window->trackDropTarget(QCursor::pos());
    EXPECT_EQ(manager->containerOverlay()->allowedAreas(), DockWidgetAreas(AllAreas));
    EXPECT_EQ(manager->dockAreaOverlay()->allowedAreas(), DockWidgetAreas(NoArea));
    // The drag leaves the container and comes back once a second area is in.
    window->trackDropTarget(window->geometry().bottomRight() + QPoint(500, 500));

    manager->addDockWidget(CenterArea, view("B"));
    QApplication::processEvents();
    QCursor::setPos(a->mapToGlobal(a->rect().center()));
    window->trackDropTarget(QCursor::pos());
    // With two areas the container's overlay keeps the outer sides, and the overlay of the area
    // under the cursor offers all of its own, the centre among them.
    EXPECT_EQ(manager->containerOverlay()->allowedAreas(), DockWidgetAreas(OuterAreas));
    EXPECT_EQ(manager->dockAreaOverlay()->allowedAreas(), DockWidgetAreas(AllAreas));

    // The cross must be laid out before the centre of its indicator is mapped to the screen.
    QApplication::processEvents();
    QWidget* centre = manager->dockAreaOverlay()->cross()->indicator(CenterArea);
    QCursor::setPos(centre->mapToGlobal(centre->rect().center()));
    window->trackDropTarget(QCursor::pos());
    EXPECT_EQ(manager->dockAreaOverlay()->dropAreaUnderCursor(), CenterArea);
    // Ends the drag as a button release would and drops the window's content on the target tracked
    // last.
    window->finishDrag();
    ASSERT_EQ(a->count(), 2);
    // A drop at the centre puts the view in front of the existing tabs and makes it current: F is
    // at 0 and A moves to 1.
    EXPECT_EQ(a->dockWidget(0)->objectName(), "F");
    EXPECT_EQ(a->currentIndex(), 0);
    EXPECT_EQ(manager->dockAreaOverlay()->isVisible(), false);
}

TEST_F(Docking, BuiltInLayoutsRestore)
{
    // Must come before the files are opened, or the ":/" paths may not be found.
    InitWorkspaceResources();
    const QStringList names = {"ContactListDialog", "HistoryDialog", "FeatureButtonsDialog", "DialPadDialog",
                               "StatsConsole",      "QualityWindow", "BrowserWindow"};
    // A restore passes over names the manager does not know, so the views have to be there first.
    for (const QString& name : names)
        manager->addDockWidget(CenterArea, view(name));
    const struct {
        const char* layout;
        int floating;
        QStringList open;
    } table[] = {{"Basic", 0, {}},
                 {"Extended", 2, {"ContactListDialog", "DialPadDialog"}},
                 {"Shared Control", 2, {"FeatureButtonsDialog"}}};
    // The layouts are restored one after another into the same manager, so each must also undo
    // what the one before it left open or floating.
    for (const auto& row : table) {
        QFile file(QStringLiteral(":/Workspaces/Resources/workspaces/") + row.layout + ".xml");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << row.layout;
        ASSERT_TRUE(manager->restoreDockState(file.readAll(), 0)) << row.layout;
        // Floating windows count even when nothing in them is open: "Shared Control" has two of
        // them and one open view.
        EXPECT_EQ(manager->floatingWidgets().size(), row.floating) << row.layout;
        QStringList open;
        for (const QString& name : names) {
            if (!manager->findDockWidget(name)->isClosed())
                open.append(name);
        }
        // The open views are collected in the order of the names list, so the table must list them
        // in that order too.
        EXPECT_EQ(open, row.open) << row.layout;
    }
}

// Delivers the event directly and returns when it has been handled. The cursor stays where it is,
// and the screen position follows from where the widget is at the time of the call.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(Docking, TabsSkipClosedOnesAndIgnoreOutOfRangeIndexes)
{
    CDockAreaWidget* area = tabs({"T0", "T1", "T2", "T3"});
    for (const char* name : {"T0", "T2"})
        manager->findDockWidget(name)->toggleView(false);
    // T1 and T3 are open and T3 is current. The spy is set up after this change, so it counts only
    // what the invalid indexes would cause.
    area->setCurrentIndex(3);
    QSignalSpy changed(area, &CDockAreaWidget::currentChanged);
    for (int index : {-1, 4})
        area->setCurrentIndex(index);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(area->currentIndex(), 3);

    // From 3 the next tab wraps round to 0, which is closed, and so lands on 1. The step to the
    // left passes the closed 2 and lands on 1 as well.
    QTest::keyClick(area->tabStrip(), Qt::Key_Right);
    EXPECT_EQ(area->currentIndex(), 1);
    area->setCurrentIndex(3);
    QTest::keyClick(area->tabStrip(), Qt::Key_Left);
    EXPECT_EQ(area->currentIndex(), 1);
}

TEST_F(Docking, TabPressAndReorder)
{
    CDockAreaWidget* area = tabs({"A", "B", "C"});
    QApplication::processEvents();
    CDockWidget* a = manager->findDockWidget("A");
    CDockWidgetTitleBar* tab = a->titleBar();

    a->setFeatures(CDockWidget::Movable);
    EXPECT_FALSE(a->closeAction()->isEnabled());
    a->setFeatures(CDockWidget::Closable);
    EXPECT_TRUE(a->closeAction()->isEnabled());
    // The event is built here and not by sendMouse because its accepted flag is read afterwards. A
    // view that cannot be moved leaves the press unaccepted and starts no drag.
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(5, 5), tab->mapToGlobal(QPoint(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tab, &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_EQ(tab->dragState(), CDockWidgetTitleBar::DragIdle);

    // Dragged beyond the last tab, within the title area: moved to the end.
    a->setFeatures(CDockWidget::AllDockWidgetFeatures);
    QSignalSpy clicked(tab, &CDockWidgetTitleBar::clicked);
    sendMouse(tab, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    // A move of 35 pixels is far enough to turn the press into a tab drag.
    sendMouse(tab, QEvent::MouseMove, QPoint(40, 5), Qt::LeftButton);
    EXPECT_EQ(tab->dragState(), CDockWidgetTitleBar::DragTab);
    const QPoint end = tab->mapFrom(area, QPoint(area->width() - 5, 5));
    sendMouse(tab, QEvent::MouseMove, end, Qt::LeftButton);
    // The position is mapped again because the tab may have moved since the last event, which
    // changes its own coordinates for the same point.
    sendMouse(tab, QEvent::MouseButtonRelease, tab->mapFrom(area, QPoint(area->width() - 5, 5)), Qt::NoButton);
    // A went from 0 to 2, so the order is B, C, A. The tabs menu must follow it.
    EXPECT_EQ(area->indexOf(a), 2);
    EXPECT_EQ(area->currentDockWidget(), a);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(area->tabsMenu()->actions().last()->text(), "A");
}

TEST_F(Docking, FloatingWindowTitleAndHiding)
{
    CFloatingDockContainer* window = floated("F");
    EXPECT_EQ(window->windowTitle(), "F");
    window->dockContainer()->addDockWidget(BottomArea, view("G"), window->dockContainer()->dockArea(0));
    // With one view the window bears that view's title. With a second area beside it no single
    // title fits, and the application's name is used.
    EXPECT_EQ(window->windowTitle(), QApplication::applicationDisplayName());

    QSignalSpy closedF(manager->findDockWidget("F"), &CDockWidget::closed);
    // Hiding the window closes the views in it, and F reports that once.
    window->hide();
    EXPECT_EQ(closedF.count(), 1);
    EXPECT_TRUE(manager->findDockWidget("F")->isClosed());

    // The last open view of a window closes it.
    CFloatingDockContainer* single = floated("S");
    manager->findDockWidget("S")->toggleView(false);
    EXPECT_TRUE(single->isHidden());
}

TEST_F(Docking, DockStateSignal)
{
    tabs({"A"});
    QSignalSpy state(manager, &CDockManager::dockState);
    // Asking for an unknown name opens nothing, yet the signal is still sent with true.
    manager->showDockWidgetByName("Nobody");
    ASSERT_EQ(state.count(), 1);
    EXPECT_TRUE(state.takeFirst().at(0).toBool());
    manager->hideDockWidgetByName("A");
    ASSERT_EQ(state.count(), 1);
    EXPECT_FALSE(state.takeFirst().at(0).toBool());
    // Once the panel is set visible, closing the last view no longer sends the signal. Showing A
    // again may send one, so the spy is cleared before the check.
    manager->setDockPanelVisible(true);
    manager->showDockWidgetByName("A");
    state.clear();
    manager->hideDockWidgetByName("A");
    EXPECT_EQ(state.count(), 0);
}

TEST_F(Docking, MainWindowGrowsByOneTabStripOnlyWithNothingDocked)
{
    tabs({"A"});
    QApplication::processEvents();
    const int open = window->height();
    manager->adjustMainWindowHeight(true);
    EXPECT_EQ(window->height(), open);

    manager->hideDockWidgetByName("A");
    // Measured after A is hidden, because hiding it may itself change the height. From 600 the
    // window would go to 630 and back to 600.
    const int closed = window->height();
    manager->adjustMainWindowHeight(true);
    EXPECT_EQ(window->height(), closed + 30);
    manager->adjustMainWindowHeight(false);
    EXPECT_EQ(window->height(), closed);
}

} // namespace
