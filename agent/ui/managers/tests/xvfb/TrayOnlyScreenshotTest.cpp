// The tray-only mode on a display with an X system tray (trayer) and no
// session bus, so that Qt embeds its icon in the tray and draws its own
// balloons: the tray menu open, saved as "tray-only-menu.png" in the test's
// build folder (screenshots/), and the double-click balloon as a top-level
// window.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "agent/ui/managers/HeadlessManager.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/QtTestMain.h"
#include "testing/qt/Screenshot.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Without a session bus Qt uses the X tray protocol rather than a
// notifier service.
void WithoutSessionBus()
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}
const bool g_withoutBus = QeltoTest::RunBeforeApplication(&WithoutSessionBus);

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

TEST(TrayOnlyScreenshot, TrayMenuOpenAndTheDoubleClickBalloon)
{
    TrayHost tray;
    ASSERT_TRUE(tray.Start()) << "trayer did not take the system tray";
    AppConfiguration config;
    ASSERT_TRUE(config.Started());
    QeltoWidgets::InitResources();
    {
        HeadlessManager manager;
        auto* icon = manager.findChild<QSystemTrayIcon*>();
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([icon] { return icon->geometry().isValid(); }, 10000))
            << "the icon was not embedded in the tray";
        QMenu* menu = manager.findChild<QMenu*>("m_pSystemTrayMenu", Qt::FindDirectChildrenOnly);
        if (!menu) {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == "m_pSystemTrayMenu")
                    menu = qobject_cast<QMenu*>(window);
        }
        ASSERT_NE(menu, nullptr);
        menu->popup(QPoint(300, 200));
        EXPECT_TRUE(menu->isVisible());
        const QImage shot = QeltoTest::TakeScreenshot(*menu, "tray-only-menu");
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, menu->size()), QString());
        menu->hide();

        manager.onHandleSystemTrayClick(QSystemTrayIcon::DoubleClick);
        EXPECT_EQ(manager.lastTrayMessage(), (QStringList{"Qelto Agent", "Signed out"}));
        EXPECT_TRUE(QTest::qWaitFor([] { return Balloon() != nullptr; }, 10000)) << "no balloon window";
        if (QWidget* balloon = Balloon())
            EXPECT_NE(QeltoTest::FindWidgetWithText(*balloon, "Signed out"), nullptr);
    }
    CWEQAdaptor::Destroy();
    WEQAUserInterfaceController::Destroy();
}

} // namespace
