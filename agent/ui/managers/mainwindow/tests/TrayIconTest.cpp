// The tray icon: its states, the spinner, the ringing blink, the tool tip
// and the balloons.
#include "MainWindowTesting.h"
#include "agent/ui/managers/mainwindow/SystemTrayIcon.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

namespace {

using TrayIconTest = ::MainWindowTest::MainWindowFixture;

// Checks the tray icon by the resource path that trayIconShown() returns, so neither a system tray
// nor a drawn image is needed. Timers are looked up and ticked by hand, which makes the frame and
// blink sequences independent of elapsed time. No test sets an agent state, and the window starts
// offline, hence the tray-offline names throughout.
const QString kIcons = ":/Icons/Resources/skins/default/icons/";

QString Spinner(int frame)
{
    return kIcons + QString("other/tray-spinner-%1.svg").arg(frame);
}

TEST_F(TrayIconTest, StatesSelectTheIcon)
{
    CWEQMainWindow& w = Make();
    const struct {
        int state;
        QString icon;
    } rows[] = {
        {1, kIcons + "config/validation-error.svg"},
        {2, kIcons + "other/tray-offline-ring.svg"},
        {0, kIcons + "other/tray-offline.svg"},
        {3, kIcons + "other/tray-offline.svg"},
        {7, kIcons + "other/tray-offline.svg"},
    };
    // One window takes the rows in order, so each state must replace the icon left by the one
    // before. State 3 still shows the plain icon here, because the spinner's picture changes only
    // with a tick.
    for (const auto& row : rows) {
        w.setTrayState(row.state);
        EXPECT_EQ(w.trayIconShown(), row.icon) << row.state;
    }
}

TEST_F(TrayIconTest, SpinnerRunsInStateThreeAndResumesWhereItStopped)
{
    CWEQMainWindow& w = Make();
    auto* animation = w.findChild<QObject*>("MainWindow_TrayAnimation");
    ASSERT_NE(animation, nullptr);
    auto* frames = animation->findChild<QTimer*>("AnimationFrameTimer");
    ASSERT_NE(frames, nullptr);
    EXPECT_FALSE(frames->isActive());

    w.setTrayState(3);
    EXPECT_TRUE(frames->isActive());
    EXPECT_EQ(frames->interval(), 100);
    ::MainWindowTest::Tick(frames);
    // The first tick shows frame 1, not 0; frame 0 first appears after the wrap. The test body
    // runs no event loop, so the running 100 ms timer adds no ticks of its own.
    EXPECT_EQ(w.trayIconShown(), Spinner(1));
    ::MainWindowTest::Tick(frames);
    EXPECT_EQ(w.trayIconShown(), Spinner(2));

    w.setTrayState(0);
    EXPECT_FALSE(frames->isActive());
    EXPECT_EQ(w.trayIconShown(), kIcons + "other/tray-offline.svg");
    // Stopping keeps the frame number: it stood at 2, so the next tick shows 3.
    w.setTrayState(3);
    EXPECT_TRUE(frames->isActive());
    ::MainWindowTest::Tick(frames);
    EXPECT_EQ(w.trayIconShown(), Spinner(3)) << "continues after the last frame shown";
    // From frame 3 the five ticks show 4, 5, 6, 7 and then 0.
    for (int i = 0; i < 5; ++i)
        ::MainWindowTest::Tick(frames);
    EXPECT_EQ(w.trayIconShown(), Spinner(0)) << "eight frames, then over again";
    w.setTrayState(2);
    EXPECT_FALSE(frames->isActive());
}

TEST_F(TrayIconTest, RingingBlinkAlternatesTheRingIcon)
{
    CWEQMainWindow& w = Make();
    QTimer* blink = w.callStateTimer();
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->objectName(), "MainWindow_CallStateTimer");
    QStringList shown;
    // Each tick flips between the two icons, and the first one shows the plain icon. Three ticks
    // are enough to see the change in both directions.
    for (int i = 0; i < 3; ++i) {
        ::MainWindowTest::Tick(blink);
        shown << w.trayIconShown().section('/', -1);
    }
    EXPECT_EQ(shown, QStringList({"tray-offline.svg", "tray-offline-ring.svg", "tray-offline.svg"}));
}

TEST_F(TrayIconTest, ToolTipAndBalloon)
{
    CWEQMainWindow& w = Make();
    // The second argument asks for a balloon as well; with false only the tool tip changes.
    w.setTrayTooltip("Agent 4711: Ready", false);
    EXPECT_EQ(w.trayIcon()->toolTip(), "Agent 4711: Ready");
    EXPECT_TRUE(w.lastTrayMessage().isEmpty());
    // An empty text puts the application's name in the tool tip, and the balloon is dropped even
    // though it was asked for.
    w.setTrayTooltip(QString(), true);
    EXPECT_EQ(w.trayIcon()->toolTip(), "Qelto Agent");
    EXPECT_TRUE(w.lastTrayMessage().isEmpty()) << "an empty text shows no balloon";
    w.setTrayTooltip("Server unreachable", true);
    EXPECT_EQ(w.trayIcon()->toolTip(), "Server unreachable");
    EXPECT_EQ(w.lastTrayMessage(), QStringList({"Qelto Agent", "Server unreachable"}));
}

// The offscreen platform has no system tray: the balloon's text stands in
// the window for the balloon's 10 s, a later one in its place.
TEST_F(TrayIconTest, WithoutATrayTheBalloonShowsInTheWindow)
{
    // The notice label is the path taken without a tray, so the test holds only on a platform that
    // has none.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    CWEQMainWindow& w = Make();
    // A child widget counts as visible only while its window is shown; without this the
    // isVisible() checks below would fail.
    w.show();
    w.showMessage("Qelto Agent", "Transfer failed");
    auto* notice = w.findChild<QLabel*>("MainWindow_Notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), "Transfer failed");
    auto* shown = notice->findChild<QTimer*>();
    ASSERT_NE(shown, nullptr);
    // The interval is checked and then ticked by hand, so the test does not wait the 10 s.
    EXPECT_EQ(shown->interval(), 10000);
    ::MainWindowTest::Tick(shown);
    EXPECT_FALSE(notice->isVisible());
    w.showMessage("Qelto Agent", "Create conference failed");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), "Create conference failed");
    // The second message reuses the first label instead of stacking another one over it.
    EXPECT_EQ(w.findChildren<QLabel*>("MainWindow_Notice").size(), 1);
}

} // namespace
