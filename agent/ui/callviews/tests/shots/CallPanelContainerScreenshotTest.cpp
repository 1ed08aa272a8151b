// Checked screenshots, under a real display server, of the media quality
// window during a call and of three stacked incoming-call pop-ups.
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/CallNotification.h"
#include "agent/ui/callviews/CallNotificationsPanel.h"
#include "agent/ui/callviews/QualityWindow.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/TestConfiguration.h"
#include "testing/qt/ImageCheck.h"
#include "testing/qt/Screenshot.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Feeds fixed data to the quality window and to a stack of call pop-ups, and holds them to exact
// sizes, texts and, for the pop-ups, screen positions. The quality window gets one report and one
// session directly, with no call behind them. The pop-ups are made by a panel that receives three
// ringing sessions and stacks them upward from the bottom right corner of the screen. Both images
// are checked for their size, and the widgets for pictures that the style sheet should give them.
TEST(CallViewsScreenshots, QualityWindow)
{
    QualityWindow window;
    window.setStyleSheet(QeltoWidgets::StyleSheet());
    MediaQualityReport report;
    report.qualityLevel = 3;
    report.outputLevel = 6;
    report.inputLevel = 4;
    report.destinationAddress = "192.0.2.9";
    report.destinationPort = 40002;
    report.rxCodec = "PCMU";
    report.txCodec = "PCMU";
    report.encryption = "SRTP_AES_CM_128_HMAC_SHA1_80";
    report.packetsLost = 31;
    report.packetLoss = 14;
    report.jitter = 12;
    report.perceivedDelay = 35;
    report.pingDelay = 420;
    report.bytesSent = 96320;
    report.bytesReceived = 95840;
    report.dscp = 46;
    window.UpdateQuality(report);
    SessionDetails session(4, 1);
    session.callState = kCallStateActive;
    session.remoteName = "Ada Lovelace";
    session.remoteAddress = "5551234";
    session.kxzName = "Sales";
    session.collectedDigits = "42";
    window.UpdateCallDetails(session);
    const QImage shot = QeltoTest::TakeScreenshot(window, "quality-window");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(701, 336), true), "");
    EXPECT_EQ(QeltoTest::WidgetsWithoutImage(window, QeltoWidgets::StyleSheet()), "");
    // Two fields share each of these labels: packetsLost 31 with packetLoss 14, and the address
    // with its port.
    EXPECT_NE(QeltoTest::FindWidgetWithText(window, "31 lost - 14%"), nullptr);
    EXPECT_NE(QeltoTest::FindWidgetWithText(window, "192.0.2.9:40002"), nullptr);
}

TEST(CallViewsScreenshots, CallNotifications)
{
    TestConfig::ScopedParameter sip(1, 2);
    ASSERT_EQ(WEQConfigurationModule::SetSetting(840, true), 0);
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    mainWindow.move(100, 100);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    CallNotificationsPanel panel(&mainWindow);
    const char* const names[] = {"Ada Lovelace", "Charles Babbage", "Grace Hopper"};
    for (int i = 0; i < 3; ++i) {
        SessionDetails session(10 + i, i + 1);
        session.callState = kCallStateRinging;
        session.displayName = names[i];
        session.remoteAddress = QString("555123%1").arg(i);
        if (i == 2)
            session.kxzName = "Support";
        panel.addNotification(session);
        // The pop-up exists only after addNotification and is found by its call id, 10 to 12, not
        // by its place in the stack.
        panel.notification(10 + i)->setStyleSheet(QeltoWidgets::StyleSheet());
    }
    CallNotification* lowest = panel.notification(10);
    CallNotification* highest = panel.notification(12);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() and bottom() are the last pixel inside the area. With an area of 1920 by 1080
    // at the origin they are 1919 and 1079, so the lowest pop-up is at (1632, 937) and the
    // highest, two steps of 142 further up, at (1632, 653).
    EXPECT_EQ(lowest->pos(), QPoint(area.right() - 287, area.bottom() - 142));
    EXPECT_EQ(highest->pos(), QPoint(area.right() - 287, area.bottom() - 3 * 142));
    const QImage shot = QeltoTest::TakeScreenshotWithPopup(*lowest, *highest, "call-notifications");
    // The image spans the whole stack: two steps of 142 and one pop-up's height of 137 make 421
    // pixels.
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(282, 137 + 2 * 142), true), "");
    EXPECT_EQ(QeltoTest::WidgetsWithoutImage(*lowest, QeltoWidgets::StyleSheet()), "");
    EXPECT_NE(QeltoTest::FindWidgetWithText(*highest, "Grace Hopper"), nullptr);
    WEQConfigurationModule::SetSetting(840, false);
}

} // namespace
