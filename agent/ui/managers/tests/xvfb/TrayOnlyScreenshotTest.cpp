// The tray-only mode on a display with an X system tray (trayer): with no
// notifier service on a session bus, Qt embeds its icon in the tray and
// draws its own balloons. The tray menu open, saved as "tray-only-menu.png"
// in the test's build folder (screenshots/), and the double-click balloon
// as a top-level window; the sign-in window of a first start without a call
// server, and with a window manager centred at the size it keeps with the
// notice; sized down at once as a saved sign-in type takes the reason away;
// the floating bar, its layout checked.
#include "agent/ui/managers/tests/TrayOnlyTesting.h"

#include "agent/ui/dialogs/LoginDialog.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using TrayOnlyTesting::TrayOnlyTest;

class TrayHost {
public:
    ~TrayHost()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    // Starts trayer and waits (at most 15 s) until it owns the tray.
    bool Start()
    {
        m_process.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                                   "--height", "32"});
        if (!m_process.waitForStarted(5000))
            return false;
        return QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 15000);
    }

private:
    QProcess m_process;
};

QWidget* Balloon()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("QBalloonTip") && window->isVisible())
            return window;
    }
    return nullptr;
}

TEST_F(TrayOnlyTest, TrayMenuOpenAndTheDoubleClickBalloonOnScreen)
{
    TrayHost tray;
    ASSERT_TRUE(tray.Start()) << "trayer did not take the system tray";
    SignIn(false, 0);
    {
        HeadlessManager& manager = Make();
        QSystemTrayIcon* icon = manager.trayIcon();
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([icon] { return icon->geometry().isValid(); }, 10000))
            << "the icon was not embedded in the tray";
        QMenu* menu = TrayMenu();
        ASSERT_NE(menu, nullptr);
        menu->popup(QPoint(300, 200));
        EXPECT_TRUE(menu->isVisible());
        const QImage shot = QeltoTest::TakeScreenshot(*menu, "tray-only-menu");
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, menu->size()), QString());
        menu->hide();

        manager.onHandleSystemTrayClick(QSystemTrayIcon::DoubleClick);
        EXPECT_EQ(manager.lastTrayMessage(), (QStringList{"Qelto Agent", "Signed out"}));
        EXPECT_TRUE(QTest::qWaitFor([] { return Balloon() != nullptr; }, 10000)) << "no balloon window";
        if (QWidget* balloon = Balloon()) {
            EXPECT_NE(QeltoTest::FindWidgetWithText(*balloon, "Signed out"), nullptr);
        }
    }
}

// The first start with no call server configured, as a newcomer sees it:
// the sign-in window with the notice of where to set the server and the
// reason its station Sign In stays off, saved as "sign-in-without-server.png".
TEST_F(TrayOnlyTest, TheSignInWithoutAServerOnScreen)
{
    LoginDialog* dialog = SignInWithoutServer();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const QImage shot = QeltoTest::TakeScreenshot(*dialog, "sign-in-without-server");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(100, 100), true), QString());
    EXPECT_NE(QeltoTest::FindWidgetWithText(*dialog, "No call server is configured"), nullptr);
    EXPECT_NE(QeltoTest::FindWidgetWithText(*dialog, "Use Local Configuration"), nullptr);
    EXPECT_EQ(QeltoTest::LayoutFaults(*dialog, shot), "");
}

// The size of each sign-in window as it is shown (just after it was placed).
class ShownSizes : public QObject {
public:
    ShownSizes() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<LoginDialog*>(watched))
            sizes << static_cast<QWidget*>(watched)->size();
        return false;
    }
    QList<QSize> sizes;
};

// The same first start where a window manager frames the windows: the
// sign-in is shown at the size it keeps, with the notice in it, so that it
// stands centred by its frame where it was placed.
TEST_F(TrayOnlyTest, TheSignInWithoutAServerIsCentredWithItsNotice)
{
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    ShownSizes shown;
    LoginDialog* dialog = SignInWithoutServer();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->findChild<QLabel*>("m_pServerNotice")->isVisible());
    ASSERT_EQ(shown.sizes.size(), 1);
    EXPECT_EQ(shown.sizes.first().height(), dialog->height()) << "sized again after it was centred";
    EXPECT_TRUE(QTest::qWaitFor(
        [dialog] { return QeltoTest::FramedAsDisplayed(*dialog) && QeltoTest::OffCentre(*dialog).empty(); }, 5000))
        << QeltoTest::OffCentre(*dialog);
}

// A first start that knows its server but no sign-in type: the sign-in says
// why its Sign In stays off. The settings' Save of the local type (as the
// configuration dialog announces it to the manager) takes the reason away,
// and the window gives its room back at once: as tall as the sign-in of a
// start with that type ("sign-in-after-the-type-saved").
TEST_F(TrayOnlyTest, TheSignInGivesTheRoomOfItsReasonBackAsTheTypeIsSaved)
{
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    SetText(799, "127.0.0.1:5060;transport=udp");
    SetText(743, QString());
    LoginDialog* dialog = Initialize().loginDialog();
    ASSERT_NE(dialog, nullptr);
    auto* reason = dialog->findChild<QLabel*>("m_pStationSignInHint");
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return QeltoTest::FramedAsDisplayed(*dialog); }, 5000));
    ASSERT_TRUE(reason->isVisible());

    Set(743, 3);
    ASSERT_TRUE(QMetaObject::invokeMethod(manager.get(), "onPrvLoginTypeChanged", Q_ARG(int, 3)));
    ASSERT_TRUE(QMetaObject::invokeMethod(manager.get(), "onConfigDialogFinished", Q_ARG(int, QDialog::Accepted)));
    ASSERT_FALSE(reason->isVisible());
    const int saved = dialog->height();
    const QImage shot = QeltoTest::TakeScreenshot(*dialog, "sign-in-after-the-type-saved");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(100, 100), true), QString());
    EXPECT_EQ(QeltoTest::LayoutFaults(*dialog, shot), "");

    manager.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LoginDialog* typed = Initialize().loginDialog();
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(saved, typed->height());
}

TEST_F(TrayOnlyTest, TheFloatingBarOnScreen)
{
    Initialize();
    QWidget* bar = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "WEQToolBar" && window->isVisible())
            bar = window;
    ASSERT_NE(bar, nullptr);
    const QImage shot = QeltoTest::TakeScreenshot(*bar, "tray-only-bar");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, bar->size()), QString());
    EXPECT_EQ(QeltoTest::LayoutFaults(*bar, shot), "");
    // The buttons' light images stand out against what is behind them.
    for (const char* name : {"WEQToolBar_BtnMicrophone", "WEQToolBar_BtnMenu"}) {
        auto* button = bar->findChild<QWidget*>(name);
        ASSERT_NE(button, nullptr) << name;
        const QPoint corner = button->mapTo(bar, QPoint(1, 1));
        EXPECT_GE(QeltoTest::ContrastRatio(Qt::white, shot.pixelColor(corner)), 3.0) << name;
    }
}

} // namespace
