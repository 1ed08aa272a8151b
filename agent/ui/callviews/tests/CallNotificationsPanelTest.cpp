// The incoming-call pop-ups: when one is shown, where it is placed, the
// deferred removal under the mouse, Accept and close.
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/callviews/CallNotification.h"
#include "agent/ui/callviews/CallNotificationsPanel.h"
#include "testing/TestConfiguration.h"

#include <QApplication>
#include <QHoverEvent>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int32_t kSignalingId = 1;
constexpr int32_t kAutoAnswerModeId = 46;
constexpr int32_t kNoPopUpsWithoutSipId = 744;
constexpr int32_t kCallNotificationsId = 840;

// An incoming ringing call that meets the conditions for a pop-up under the default Settings.
// Tests change one thing at a time from here.
SessionDetails Ringing(int id)
{
    SessionDetails details(id, 1);
    details.callState = kCallStateRinging;
    details.displayName = "Ada Lovelace";
    details.remoteAddress = "5551234@example.com";
    return details;
}

// The settings the pop-ups read, set for one test and put back after it.
struct Settings {
    // The defaults are a setup in which a ringing call gets its pop-up: signaling 2 is SIP and 1
    // is H.323.
    explicit Settings(int signaling = 2, bool notifications = true, bool autoAnswer = false,
                      bool noPopUpsWithoutSip = false)
        : m_signaling(kSignalingId, signaling)
    {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // doesn't allow. A result of 0 means the setting was taken.
        EXPECT_EQ(WEQConfigurationModule::SetSetting(kCallNotificationsId, notifications), 0);
        EXPECT_EQ(WEQConfigurationModule::SetSetting(kAutoAnswerModeId, autoAnswer), 0);
        EXPECT_EQ(WEQConfigurationModule::SetSetting(kNoPopUpsWithoutSipId, noPopUpsWithoutSip), 0);
    }
    // This body runs before m_signaling is destroyed, so the three switches go off first and the
    // signaling parameter is released last.
    ~Settings()
    {
        WEQConfigurationModule::SetSetting(kCallNotificationsId, false);
        WEQConfigurationModule::SetSetting(kAutoAnswerModeId, false);
        WEQConfigurationModule::SetSetting(kNoPopUpsWithoutSipId, false);
    }
    // The signaling changes only at a restart through the settings, so the
    // test sets the stored parameter itself.
    TestConfig::ScopedParameter m_signaling;
};

struct Pops {
    // The window is declared before the panel, which holds on to it, so it is built first and
    // destroyed last.
    QWidget mainWindow;
    std::unique_ptr<CallNotificationsPanel> panel = std::make_unique<CallNotificationsPanel>(&mainWindow);
    Pops() { mainWindow.installEventFilter(panel.get()); }
    // The pop-up must exist, since its pointer is used without a check.
    QPoint at(int id) const { return panel->notification(id)->pos(); }
};

void Hover(QWidget* widget, QEvent::Type type)
{
    // The pointer is at (5, 5), inside the widget, and came from (-1, -1), outside it. sendEvent()
    // delivers the event before it returns, so a test can look at the result on the next line.
    QHoverEvent event(type, QPointF(5, 5), QPointF(-1, -1));
    QApplication::sendEvent(widget, &event);
}

TEST(CallNotificationsPanel, WhenAPopUpIsShown)
{
    struct Case {
        const char* name;
        int signaling;
        bool notifications, autoAnswerMode, noPopUpsWithoutSip;
        std::function<void(SessionDetails&)> shape;
        bool shown;
    };
    const auto same = [](SessionDetails&) {};
    // Every row but the allowed ones differs in one condition that alone must suppress the pop-up.
    // The last three show that the SIP-only switch matters just for H.323 calls.
    const Case cases[] = {
        {"a ringing incoming call", 2, true, false, false, same, true},
        {"pop-ups switched off", 2, false, false, false, same, false},
        {"auto-answer mode", 2, true, true, false, same, false},
        {"an auto-answered call", 2, true, false, false, [](SessionDetails& s) { s.autoAnswer = true; }, false},
        {"an outgoing call", 2, true, false, false, [](SessionDetails& s) { s.outgoing = true; }, false},
        {"not ringing", 2, true, false, false, [](SessionDetails& s) { s.callState = kCallStateActive; }, false},
        {"H.323", 1, true, false, false, same, true},
        {"H.323 with pop-ups for SIP only", 1, true, false, true, same, false},
        {"SIP with pop-ups for SIP only", 2, true, false, true, same, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The settings are made before the panel and, being locals, are undone after it is gone,
        // so the panel never sees them change.
        Settings settings(row.signaling, row.notifications, row.autoAnswerMode, row.noPopUpsWithoutSip);
        Pops p;
        SessionDetails session = Ringing(7);
        row.shape(session);
        p.panel->addNotification(session);
        CallNotification* popUp = p.panel->notification(7);
        EXPECT_EQ(popUp != nullptr, row.shown);
        if (popUp != nullptr) {
            EXPECT_TRUE(popUp->isVisible());
        }
    }
    Settings settings;
    Pops p;
    p.panel->addNotification(Ringing(8));
    CallNotification* first = p.panel->notification(8);
    // A second notice for the same call must keep the pop-up that is there and not build another.
    p.panel->addNotification(Ringing(8));
    EXPECT_EQ(p.panel->notification(8), first);
}

TEST(CallNotificationsPanel, ThePopUp)
{
    Settings settings;
    Pops p;
    SessionDetails session = Ringing(9);
    p.panel->addNotification(session);
    CallNotification* popUp = p.panel->notification(9);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->size(), QSize(282, 137));
    EXPECT_EQ(popUp->objectName(), "CallNotification");
    EXPECT_EQ(popUp->windowTitle(), "Incoming Call");
    EXPECT_TRUE(popUp->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(popUp->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The pop-up stays on top but must not take the keyboard from the window the agent is working
    // in.
    EXPECT_TRUE(popUp->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(popUp->isWindow());
    EXPECT_EQ(popUp->findChild<QLabel*>("m_callPanelState")->text(), "Incoming Call");
    const QString details = popUp->findChild<QLabel*>("m_callInfoDisplay")->text();
    EXPECT_TRUE(details.contains("Ada Lovelace")) << details.toStdString();
    EXPECT_FALSE(details.contains("John Doe")) << details.toStdString();
    EXPECT_EQ(popUp->findChild<QToolButton*>("m_btnCallAccept")->toolTip(), "Accept Call");
}

TEST(CallNotificationsPanel, PositionsFromTheBottomUp)
{
    Settings settings;
    Pops p;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The positions below hold for this screen only, so the test stops here on another one.
    ASSERT_EQ(area, QRect(0, 0, 800, 600));
    for (int id = 1; id <= 5; ++id)
        p.panel->addNotification(Ringing(id));
    // With a pop-up of 282 by 137, x is 800 - 282 - 6 = 512 and the lowest y is 600 - 137 - 6 =
    // 457. Each further one sits 142 higher, its height plus a gap of 5. After 31 the next would
    // be at -111, off the screen, so the fifth goes to the last pixel row, 599.
    EXPECT_EQ(p.at(1), QPoint(512, 457));
    EXPECT_EQ(p.at(2), QPoint(512, 315));
    EXPECT_EQ(p.at(3), QPoint(512, 173));
    EXPECT_EQ(p.at(4), QPoint(512, 31));
    EXPECT_EQ(p.at(5), QPoint(512, 599));
    // The freed position goes to the next new pop-up; the fifth stays.
    p.panel->removeNotification(2);
    p.panel->addNotification(Ringing(6));
    EXPECT_EQ(p.at(6), QPoint(512, 315));
    EXPECT_EQ(p.at(5), QPoint(512, 599));
}

TEST(CallNotificationsPanel, RemovalWaitsForTheMouseToLeave)
{
    Settings settings;
    Pops p;
    QSignalSpy closed(p.panel.get(), &CallNotificationsPanel::allNotificationsClosed);
    p.panel->addNotification(Ringing(11));
    CallNotification* popUp = p.panel->notification(11);
    Hover(popUp, QEvent::HoverEnter);
    // Without the hover state the pop-up would go at once and the checks on waiting would prove
    // nothing.
    ASSERT_TRUE(popUp->isMouseOver());
    SessionDetails answered = Ringing(11);
    answered.callState = kCallStateActive;
    // The call is no longer ringing, so its pop-up is due to go. Under the mouse it stays visible
    // with Accept switched off, and the closing signal waits as well.
    p.panel->onSipSessionUpdated(answered);
    EXPECT_EQ(p.panel->notification(11), popUp);
    EXPECT_TRUE(popUp->isVisible());
    EXPECT_FALSE(popUp->findChild<QToolButton*>("m_btnCallAccept")->isEnabled());
    EXPECT_EQ(closed.count(), 0);
    // Leaving carries out the removal, so popUp must not be used after this.
    Hover(popUp, QEvent::HoverLeave);
    EXPECT_EQ(p.panel->notification(11), nullptr);
    EXPECT_EQ(closed.count(), 1);
}

TEST(CallNotificationsPanel, AcceptAnswersTheCall)
{
    Settings settings;
    Pops p;
    QSignalSpy accepted(p.panel.get(), &CallNotificationsPanel::acceptCallButtonClicked);
    QSignalSpy closed(p.panel.get(), &CallNotificationsPanel::allNotificationsClosed);
    p.panel->addNotification(Ringing(12));
    p.panel->addNotification(Ringing(13));
    CallNotification* popUp = p.panel->notification(12);
    // Accept removes the pop-up at once even under the mouse, unlike an update from the session.
    Hover(popUp, QEvent::HoverEnter);
    popUp->findChild<QToolButton*>("m_btnCallAccept")->click();
    EXPECT_EQ(p.panel->notification(12), nullptr);
    ASSERT_EQ(accepted.count(), 1);
    // The request names call 12 and the answer action. The copy keeps the arguments at hand for
    // the checks.
    const QList<QVariant> args = accepted.at(0);
    EXPECT_EQ(args.at(0).toInt(), 12);
    EXPECT_EQ(args.at(1).toInt(), -1);
    EXPECT_EQ(args.at(2).value<TelephonyAction>(), TA_ANSWER);
    EXPECT_EQ(args.at(3).toString(), "");
    EXPECT_TRUE(args.at(4).toBool());
    // Another pop-up is still there.
    EXPECT_EQ(closed.count(), 0);
    p.panel->removeNotification(13);
    EXPECT_EQ(closed.count(), 1);
}

TEST(CallNotificationsPanel, ClosingInH323OnlyHides)
{
    Settings settings(1);
    Pops p;
    QSignalSpy closed(p.panel.get(), &CallNotificationsPanel::allNotificationsClosed);
    p.panel->addNotification(Ringing(21));
    p.panel->addNotification(Ringing(22));
    CallNotification* first = p.panel->notification(21);
    // In H.323 the close button only hides the pop-up: the panel still finds it by its call. The
    // other one is still visible, so the closing signal is not sent yet.
    first->findChild<QToolButton*>("m_btnClose")->click();
    EXPECT_EQ(p.panel->notification(21), first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(closed.count(), 0);
    p.panel->notification(22)->close();
    // The signal counts visible pop-ups: none is left on the screen, though the one for call 21 is
    // still kept.
    EXPECT_EQ(closed.count(), 1);
    // Its position is free for the next one.
    p.panel->addNotification(Ringing(23));
    EXPECT_EQ(p.at(23), QPoint(512, 457));
    // An answered call takes its hidden pop-up away.
    SessionDetails answered = Ringing(21);
    answered.callState = kCallStateActive;
    p.panel->onH323SessionUpdated(answered);
    EXPECT_EQ(p.panel->notification(21), nullptr);
}

TEST(CallNotificationsPanel, ClosingInSipRemoves)
{
    Settings settings;
    Pops p;
    QSignalSpy closed(p.panel.get(), &CallNotificationsPanel::allNotificationsClosed);
    p.panel->addNotification(Ringing(31));
    // Under SIP the same button drops the pop-up from the panel, and as the only one it brings the
    // closing signal with it.
    p.panel->notification(31)->findChild<QToolButton*>("m_btnClose")->click();
    EXPECT_EQ(p.panel->notification(31), nullptr);
    EXPECT_EQ(closed.count(), 1);
}

TEST(CallNotificationsPanel, AReceiverMayCallBackWhenTheLastOneCloses)
{
    Settings settings;
    Pops p;
    bool calledBack = false;
    QObject::connect(p.panel.get(), &CallNotificationsPanel::allNotificationsClosed, [&] {
        // The receiver removes the same call again and adds another while the signal is still
        // being sent. The panel must have finished its own bookkeeping before it sends, and the
        // repeated removal must not send again, or this receiver would be entered without end.
        p.panel->removeNotification(41, true);
        p.panel->addNotification(Ringing(42));
        calledBack = true;
    });
    p.panel->addNotification(Ringing(41));
    p.panel->removeNotification(41, true);
    EXPECT_TRUE(calledBack);
    EXPECT_NE(p.panel->notification(42), nullptr);
}

} // namespace
