// Seven views in the dock manager of a main window, on a display with a
// window manager: a real drag floats the "History" tab and drops it on the
// container's left indicator.
#include "agent/ui/managers/docking/DockAreaWidget.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockOverlay.h"
#include "agent/ui/managers/docking/DockSplitter.h"
#include "agent/ui/managers/docking/DockWidget.h"
#include "agent/ui/managers/docking/DockWidgetTitleBar.h"
#include "agent/ui/managers/docking/FloatingDockContainer.h"
#include "testing/qt/MainWindowStandIn.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

#include <QLabel>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// xdotool runs on its own while the event loop goes on delivering events.
bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start("xdotool", arguments);
    // The checks run in order: the exit code is read only once the process has ended. A start that
    // takes over 5 seconds, a run over 10 seconds or a nonzero exit code gives false.
    return process.waitForStarted(5000) &&
           QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000) && process.exitCode() == 0;
}

// Notes each height the watched window is resized to, in order. It returns false, so the window
// still handles the event itself.
class HeightLog : public QObject {
public:
    QList<int> heights;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            heights.append(static_cast<QResizeEvent*>(e)->size().height());
        return false;
    }
};

TEST(DockingDemo, DragFloatsHistoryAndDropsItOnTheLeft)
{
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());

    CWEQMainWindow host;
    host.setWindowTitle("Docking demo");
    auto* manager = new CDockManager(&host);
    manager->setObjectName("m_pDockManager");
    manager->setMinimumHeight(240);
    const QStringList names = {"ContactListDialog", "HistoryDialog", "FeatureButtonsDialog", "DialPadDialog",
                               "StatsConsole",      "QualityWindow", "BrowserWindow"};
    const QStringList titles = {"Contacts", "History", "Features", "Dial pad", "Statistics", "Quality", "Browser"};
    CDockAreaWidget* area = nullptr;
    // The first view gets a new area, and each later one is added to it as a tab.
    for (int i = 0; i < names.size(); ++i) {
        auto* view = new CDockWidget(titles[i]);
        view->setObjectName(names[i]);
        view->setWidget(new QLabel(titles[i]));
        area = manager->addDockWidget(CenterArea, view, area);
    }
    for (const QString& name : names) {
        // Only the history stays open, so floating it leaves the panel with no open view.
        if (name != "HistoryDialog")
            manager->hideDockWidgetByName(name);
    }
    host.setMinimumWidth(640);
    host.move(100, 100);
    host.resize(640, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    CDockWidget* history = manager->findDockWidget("HistoryDialog");
    // The title bar must be on screen before its position is mapped for the pointer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->titleBar()->isVisible(); }, 5000));

    // Installed once the window is up, so the sizes it takes while opening are not logged.
    HeightLog log;
    host.installEventFilter(&log);
    const QPoint grab = history->titleBar()->mapToGlobal(history->titleBar()->rect().center());
    const QPoint away = manager->mapToGlobal(QPoint(manager->width() / 2, manager->height() / 2));
    // The button stays down over the following calls of the tool, until the "mouseup" further
    // down.
    ASSERT_TRUE(xdotool({"mousemove", QString::number(grab.x()), QString::number(grab.y()), "mousedown", "1"}));
    // The target lies 60 pixels below the middle of the panel, clear of the tab strip, so that the
    // tab floats and is not just reordered.
    ASSERT_TRUE(xdotool({"mousemove", QString::number(away.x()), QString::number(away.y() + 60)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->isInFloatingContainer(); }, 5000));
    // The floating window follows the next moves over the dock panel.
    ASSERT_TRUE(xdotool({"mousemove", QString::number(away.x() + 10), QString::number(away.y())}));
    CDockOverlay* overlay = manager->containerOverlay();
    QWidget* left = overlay->cross()->indicator(LeftArea);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->isVisible() && left->isVisible(); }, 5000));
    // The drop marks are the program's own, placed by no window manager: the
    // cross is where the program put it when the pointer's indicator is
    // looked for.
    const QList<unsigned long> managed = QeltoTest::StackingOrder();
    // Finding the host proves that the list is filled. Without this check the two negative ones
    // would also pass on an empty list.
    ASSERT_TRUE(managed.contains(host.winId()));
    EXPECT_FALSE(managed.contains(overlay->winId()));
    EXPECT_FALSE(managed.contains(overlay->cross()->winId()));
    // Mapped only now that the cross is visible, since its indicators have their place on the
    // screen only then.
    const QPoint target = left->mapToGlobal(left->rect().center());
    ASSERT_TRUE(xdotool({"mousemove", QString::number(target.x()), QString::number(target.y())}));
    // The button is released only after the overlay has seen the pointer on the left indicator.
    // Released earlier, the view could miss its target.
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->dropAreaUnderCursor() == LeftArea; }, 5000));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !history->isInFloatingContainer() && history->isVisible(); }, 5000));

    // Counts steps of exactly 30 pixels upwards. Heights of 300, 330 and 300 give one, as the way
    // back is -30. The first logged height is only a base for the next.
    int grown = 0;
    for (int i = 1; i < log.heights.size(); ++i)
        grown += log.heights[i] - log.heights[i - 1] == 30 ? 1 : 0;
    EXPECT_EQ(grown, 1) << "heights: "
                        << QStringList([&] {
                               QStringList s;
                               for (int h : log.heights)
                                   s << QString::number(h);
                               return s;
                           }())
                               .join(' ')
                               .toStdString();

    // A second view floats on its own beside the docked history.
    manager->showDockWidgetByName("DialPadDialog");
    CDockWidget* dialPad = manager->findDockWidget("DialPadDialog");
    dialPad->titleBar()->floatOut();
    // Null for a view that is not in a floating window, hence the check before its use.
    CFloatingDockContainer* window = dialPad->dockContainer()->floatingWidget();
    ASSERT_NE(window, nullptr);
    // No mouse button is held here whose release could end the drag, so it is ended by hand.
    window->finishDrag();
    window->move(800, 120);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Waits until the window system itself lists the window by its title, so that the screenshot
    // is not taken too early.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QeltoTest::RunTool("xwininfo", {"-root", "-tree"}).contains("Dial pad");
        },
        5000));

    const QImage shot = QeltoTest::TakeScreenshot(host, "docking-demo");
    // The check returns its complaint as text, and an empty one is a pass.
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, host.size()), QString());
}

} // namespace
