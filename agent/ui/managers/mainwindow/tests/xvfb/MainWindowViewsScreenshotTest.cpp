// The main window at its default size as the UI manager puts it together:
// the call panels in its middle row and the views docked below. Each
// screenshot ("main-window-<what>.png": idle, with the dial pad open, with a
// call in each face the panels show, with each view open; and
// "call-notification.png") is checked for cut texts and images, faint
// texts, buttons without an image and a frame leaving the screen; and the
// window's corner stays where it is while a call panel changes its height,
// with the dial pad docked too, where the window also stays inside the
// screen and under the keys being pressed, and the docked views take back
// the height they gave up once the call panel no longer needs it; the
// window moves as far as the dial pad needs also while its frame lags
// behind; with no view docked, a call's closed entry and its end give the
// window's height back.
// The program runs under each screen size of its CMake entry.
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/settings/Workspaces.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/CallNotification.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/ui/callviews/FeatureButtonsDialog.h"
#include "agent/ui/callviews/StatsConsole.h"
#include "agent/ui/callviews/tests/ContactsWindowTesting.h"
#include "agent/ui/callviews/tests/HistoryTesting.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockWidget.h"
#include "agent/ui/managers/docking/WorkspaceResources.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

SessionDetails Call(int id, int line, int state)
{
    SessionDetails details(id, line);
    details.callState = state;
    details.displayName = "Ada Lovelace";
    details.remoteAddress = "5551234@example.com";
    details.startTime = QDateTime::currentSecsSinceEpoch() - 75;
    return details;
}

// Counts the mouse presses a widget gets.
// Every move of the window's corner from where it is now, as the window
// system reports it.
class MoveWatch {
public:
    explicit MoveWatch(QWidget& window) : m_window(window), m_corner(window.geometry().topLeft())
    {
        const auto note = [this] {
            if (m_window.geometry().topLeft() != m_corner)
                m_moves << m_window.geometry().topLeft();
        };
        QObject::connect(window.windowHandle(), &QWindow::xChanged, &m_context, note);
        QObject::connect(window.windowHandle(), &QWindow::yChanged, &m_context, note);
    }
    bool Moved() const { return !m_moves.isEmpty(); }
    std::string Says() const
    {
        return m_moves.isEmpty() ? std::string()
                                 : "the window moved from " + std::to_string(m_corner.x()) + "," +
                                       std::to_string(m_corner.y()) + " to " + std::to_string(m_moves.first().x()) +
                                       "," + std::to_string(m_moves.first().y());
    }

private:
    QWidget& m_window;
    const QPoint m_corner;
    QList<QPoint> m_moves;
    QObject m_context;
};

class PressCounter : public QObject {
public:
    PressCounter(QWidget& widget, int& count) : m_count(count) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A press soon after the last one at the same place comes as a
        // double click.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            ++m_count;
        return false;
    }

private:
    int& m_count;
};

// The window, its call panels and its docked views, shown.
class MainWindowViews : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_windowManager.Start());
        ASSERT_TRUE(m_config.Started());
        QeltoWidgets::InitResources();
        InitWorkspaceResources();
        qApp->setStyleSheet(QeltoWidgets::StyleSheet());
        WEQConfigurationModule::SetSetting(812, int32_t(8));
        m_window = std::make_unique<CWEQMainWindow>(&m_locks);
        m_window->Initialize();
        m_window->setAgentStationNumbers("2001", "4711");
        m_window->setStationState(kUIStationIdle, false, false);
        m_window->setAgentStateChange(kAgentStateReady);
        m_window->updateAgentState();
        m_panels = new CallPanelContainer(&m_locks, m_window.get());
        m_panels->setupUIWidgets();
        // Every line free to dial on, as for a signed-in agent.
        m_panels->disableNewCallDialing(false, CallPanelContainer::kPanelCount);

        const QDateTime now = QDateTime::currentDateTime();
        m_history = std::make_unique<HistoryWindowFixture>(std::vector<HistoryCall>{
            {"I", "Anna Berg", "2001", now.addSecs(-600), 75},
            {"O", "Carl Dahl", "2002", now.addSecs(-1200), 3600 + 125},
            {"M", "Eva Fors", "2003", now.addSecs(-1800), 0}});
        m_features = std::make_unique<FeatureButtonsDialog>(&m_locks, FeatureModelList());
        m_stats = std::make_unique<StatsConsole>();
        CAgentQStatsButtonInfo queue;
        queue.objectSkill = 12;
        queue.queuedCalls = 4;
        queue.oldestQTime = L"1:05";
        m_stats->updateQStatsRow(queue);
        const std::pair<QWidget*, const char*> views[] = {
            {m_contacts.window(), "Contacts"},    {m_history->window.get(), "History"},
            {m_dialPad.get(), "Dial Pad"},             {m_features.get(), "Feature Buttons"},
            {m_stats.get(), "Stats Console"},
        };
        for (const auto& [view, title] : views) {
            auto* dock = new CDockWidget(title);
            dock->setObjectName(view->objectName());
            dock->setWidget(view);
            m_window->dockManager()->addDockWidget(CenterArea, dock);
            m_window->dockManager()->hideDockWidgetByName(view->objectName());
        }
        // The layout a first start restores: the views as tabs of one area.
        ASSERT_TRUE(m_window->dockManager()->restoreDockState(WEQConfigurationModule::GetWorkspace("Basic"), 0));
        m_window->show();
        m_window->setCallPanelContainer(m_panels);
        // On the screen in the window manager's frame, as a person finds it
        // before opening a view.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->frameGeometry().height() > m_window->height(); }, 5000));
    }

    void TearDown() override
    {
        // The views belong to the fixture: out of their docks before the window goes.
        for (QWidget* view : Views())
            view->setParent(nullptr);
        m_window.reset();
        m_features.reset();
        m_stats.reset();
        m_history.reset();
        qApp->setStyleSheet(QString());
        KeyStrokes::destroyInstance();
    }

    // The window as the screen shows it now, with what the layout check finds.
    std::string Faults(const QString& name)
    {
        const QImage shot = QeltoTest::TakeScreenshot(*m_window, "main-window-" + name);
        return QeltoTest::LayoutFaults(*m_window, shot);
    }

    QList<QWidget*> Views() const
    {
        return {m_history->window.get(), m_contacts.window(), m_stats.get(), m_features.get(), m_dialPad.get()};
    }

    void Open(const QString& view) { m_window->dockManager()->showDockWidgetByName(view); }

    // The window where the display shows it, with every report of its
    // geometry the window system sent so far taken in (a late one would
    // still move it, in the program's eyes, to where it stood before).
    bool Shown()
    {
        QGuiApplication::sync();
        return QeltoTest::FramedAsDisplayed(*m_window);
    }

    // Low on the screen, 10 px above its foot, as the agent may keep it:
    // moved there, with the window system's report of the move taken in.
    QPoint MoveLow()
    {
        const QRect available = m_window->screen()->availableGeometry();
        const QPoint low(m_window->x(), available.bottom() - QeltoTest::FrameOnScreen(*m_window).height() - 10);
        int reported = -1;
        QObject context;
        QObject::connect(m_window->windowHandle(), &QWindow::yChanged, &context, [&reported](int y) { reported = y; });
        m_window->move(low);
        const int y = m_window->geometry().top();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return reported == y && Shown() && QeltoTest::FrameOnScreen(*m_window).topLeft() == low; }, 5000));
        return low;
    }

    // The dial pad opened low on the screen: the window moves up, once, for
    // it, and the pad has all the height it needs once the window is shown
    // where it moved.
    void OpenTheDialPadLow()
    {
        const QPoint low = MoveLow();
        Open(m_dialPad->objectName());
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialPad->isVisible(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Shown() && QeltoTest::FrameOnScreen(*m_window).top() < low.y() &&
                       m_window->dockedViewsHeightGivenUp() == 0 && QeltoTest::OutsideScreen(*m_window).empty();
            },
            5000))
            << "the dial pad opened past the screen, or the window did not move for it: "
            << QeltoTest::OutsideScreen(*m_window) << ", " << m_window->dockedViewsHeightGivenUp() << " px given up";
    }
    // A connected call on line 1, and its panel's Transfer button clicked.
    QToolButton* CallAndClickTransfer()
    {
        m_panels->updateSession(Call(20, 1, kCallStateActive), nullptr, false, SOInfo());
        QToolButton* transfer = nullptr;
        for (auto* button : m_window->findChildren<QToolButton*>("CallPanel_TransferBtn"))
            if (button->isVisible())
                transfer = button;
        if (transfer)
            QTest::mouseClick(transfer, Qt::LeftButton);
        return transfer;
    }

    // The contacts window over the contact table model, as the UI manager
    // hands it on.
    struct Contacts : ContactsTesting::ContactsWindowTest {
        Contacts()
        {
            SetUp();
            m_local = {ContactsTesting::Person("Ann", "Lee", "2001", "07700 900001"),
                       ContactsTesting::Person("Bob", "Ray", "2002", "")};
            Refresh();
        }
        ~Contacts() override { TearDown(); }
        void TestBody() override {}
        ContactListDlg* window() const { return m_window.get(); }
    };

    QeltoTest::WindowManager m_windowManager;
    AppConfiguration m_config;
    CLockManager m_locks;
    std::unique_ptr<CWEQMainWindow> m_window;
    CallPanelContainer* m_panels = nullptr;
    Contacts m_contacts;
    std::unique_ptr<HistoryWindowFixture> m_history;
    std::unique_ptr<DialPad> m_dialPad = std::make_unique<DialPad>();
    std::unique_ptr<FeatureButtonsDialog> m_features;
    std::unique_ptr<StatsConsole> m_stats;
};

TEST_F(MainWindowViews, IdleFitsTheScreen)
{
    EXPECT_EQ(Faults("idle"), "");
}

TEST_F(MainWindowViews, TheDialPadOpensInsideTheScreen)
{
    // Centred on a screen 800 pixels high, the window would grow past its bottom.
    Open(m_dialPad->objectName());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialPad->isVisible(); }, 5000));
    // The window manager takes the window's move after its growth.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QeltoTest::OutsideScreen(*m_window).empty(); }, 5000));
    EXPECT_EQ(Faults("dial-pad"), "");
}

TEST_F(MainWindowViews, TheCallNotification)
{
    CallNotification notification(Call(20, 1, kCallStateRinging));
    notification.show();
    const QImage shot = QeltoTest::TakeScreenshot(notification, "call-notification");
    EXPECT_EQ(QeltoTest::LayoutFaults(notification, shot), "");
}

// The call panels in each face a call shows there.
TEST_F(MainWindowViews, TheCallFaces)
{
    const struct {
        const char* name;
        std::vector<SessionDetails> calls;
    } faces[] = {
        {"call-ringing", {Call(20, 1, kCallStateRinging)}},
        {"call-connected", {Call(20, 1, kCallStateActive)}},
        {"call-held", {Call(20, 1, kCallStateHeld)}},
        {"call-two-lines", {Call(20, 1, kCallStateHeld), Call(21, 2, kCallStateActive)}},
    };
    for (const auto& face : faces) {
        for (const SessionDetails& call : face.calls)
            m_panels->updateSession(call, nullptr, false, SOInfo());
        EXPECT_EQ(Faults(face.name), "") << face.name;
        for (SessionDetails call : face.calls) {
            call.callState = kCallStateIdle;
            m_panels->removeSession(call);
        }
    }
}

// A connected call's transfer entry, opened from its panel's button.
TEST_F(MainWindowViews, TheTransferEntry)
{
    QToolButton* transfer = CallAndClickTransfer();
    ASSERT_NE(transfer, nullptr) << "no Transfer button shown";
    auto* entry = transfer->parentWidget()->findChild<QWidget*>("m_pTransferControlBox");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->isVisible(); }, 5000));
    // The panel and the window grow for the entry in layout passes of their
    // own, which a busy machine runs later: the faults are those left once
    // the layout had its time.
    std::string faults;
    const bool settled = QTest::qWaitFor([&] { return (faults = Faults("call-transfer")).empty(); }, 5000);
    EXPECT_TRUE(settled) << faults;
}

// Low on the screen, as the agent may keep it: a call's panel coming, then
// growing for its transfer entry and going again takes the window past
// the screen's foot and back; the window grows and shrinks, its corner
// stays where it is.
TEST_F(MainWindowViews, ACallPanelChangingHeightLeavesTheWindowsCornerWhereItIs)
{
    MoveLow();
    const MoveWatch watch(*m_window);
    const int idle = m_window->height();
    QToolButton* transfer = CallAndClickTransfer();
    ASSERT_NE(transfer, nullptr) << "no Transfer button shown";
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->height() > idle; }, 5000)) << "the window did not grow";
    // A move that would come after the growth (queued, then the window
    // manager's): none within a second.
    EXPECT_FALSE(QTest::qWaitFor([&] { return watch.Moved(); }, 1000));
    m_panels->removeSession(Call(20, 1, kCallStateIdle));
    EXPECT_FALSE(QTest::qWaitFor([&] { return watch.Moved(); }, 1000));
    EXPECT_FALSE(watch.Moved()) << watch.Says();
}

// Low on the screen with the dial pad docked, its keys typing into the idle
// line's number box as the UI manager wires them: the window moves up once,
// as the pad opens, to fit the screen; a call's panel then growing (the
// call, its transfer entry) leaves the window inside the screen, its
// corner where it is, and ten key presses move neither the window nor the
// keys under the pointer.
TEST_F(MainWindowViews, WithTheDialPadDockedTheWindowStaysInsideTheScreenAndStillUnderTheKeys)
{
    QObject::connect(m_dialPad.get(), &DialPad::buttonClickedOnDialpad, m_panels, [this](UIKeys key) {
        if (CallPanel* line = m_panels->dialPadLine())
            line->handleDialpadClick(key);
    });
    ASSERT_NO_FATAL_FAILURE(OpenTheDialPadLow());

    const MoveWatch watch(*m_window);

    const int before = m_window->height();
    QToolButton* transfer = CallAndClickTransfer();
    ASSERT_NE(transfer, nullptr) << "no Transfer button shown";
    auto* entry = transfer->parentWidget()->findChild<QWidget*>("m_pTransferControlBox");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->isVisible() && entry->height() > 0; }, 5000));
    // The growth and what follows it (queued, then the window manager's):
    // inside the screen, with no move, within a second.
    EXPECT_FALSE(QTest::qWaitFor([&] { return watch.Moved(); }, 1000)) << watch.Says();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QeltoTest::OutsideScreen(*m_window).empty(); }, 5000))
        << "after the call panel grew (" << before << " px high before): " << QeltoTest::OutsideScreen(*m_window);

    auto* key = m_dialPad->findChild<QToolButton*>("m_pBtn5");
    ASSERT_NE(key, nullptr);
    // Pressed at the display, as a person presses it: through the window
    // system, at the place the screen shows it.
    int pressed = 0;
    PressCounter counter(*key, pressed);
    const QPoint under = key->mapToGlobal(key->rect().center());
    for (int press = 1; press <= 10; ++press) {
        SCOPED_TRACE(press);
        QeltoTest::RunTool("xdotool",
                           {"mousemove", QString::number(under.x()), QString::number(under.y()), "click", "1"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return pressed == press; }, 5000)) << "the press missed the key";
        EXPECT_FALSE(QTest::qWaitFor([&] { return watch.Moved(); }, 200)) << watch.Says();
        // Under the pointer still, so that the next press lands on it too (a
        // pixel's settling of the layout around it does not take it away).
        EXPECT_TRUE(key->rect().adjusted(2, 2, -2, -2).contains(key->mapFromGlobal(under)))
            << "the key left the pointer: its centre is at " << key->mapToGlobal(key->rect().center()).x() << ","
            << key->mapToGlobal(key->rect().center()).y();
    }
    EXPECT_TRUE(QeltoTest::OutsideScreen(*m_window).empty()) << QeltoTest::OutsideScreen(*m_window);
    EXPECT_FALSE(watch.Moved()) << watch.Says();
    EXPECT_EQ(Faults("dial-pad-call-transfer"), "");
}

// The dial pad opened low on the screen while the window manager is busy:
// the window works out where to move for the pad while its frame on the
// display still has the size it had before the pad (the window's requests
// waiting for the window manager), and moves as far as the pad needs all
// the same; then the window manager takes all the requests (the sizes the
// window asked for on its way to the pad's, and the move) before the
// program reads the reports of them, so that it reads those of the sizes
// asked for on the way while the frame already has the last one; the pad
// has all its height once the program has caught up.
TEST_F(MainWindowViews, TheDialPadOpeningBeforeTheFrameIsResizedStillGetsItsHeight)
{
    const QPoint low = MoveLow();
    const unsigned long id = m_window->winId();
    // The title bar and borders around the window, as the display shows them.
    const int framing = QeltoTest::DisplayedFrame(id).height() - m_window->height();
    ASSERT_TRUE(m_windowManager.Pause());
    Open(m_dialPad->objectName());
    const bool asked = QTest::qWaitFor(
        [&] { return m_window->geometry().top() < low.y() && m_window->dockedViewsHeightGivenUp() == 0; }, 5000);
    ASSERT_TRUE(m_windowManager.Resume());
    ASSERT_TRUE(asked) << "the window did not move for the dial pad";
    // Read from the display without handling the window system's reports
    // meanwhile (the tool's runs wait outside the event loop).
    const int height = m_window->height();
    QElapsedTimer clock;
    clock.start();
    bool taken = false;
    while (!taken && clock.elapsed() < 5000)
        taken = QeltoTest::DisplayedFrame(id).height() == height + framing;
    ASSERT_TRUE(taken) << "the window manager did not take the window's height of " << height;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Shown() && m_window->dockedViewsHeightGivenUp() == 0 && QeltoTest::OutsideScreen(*m_window).empty();
        },
        5000))
        << m_window->dockedViewsHeightGivenUp() << " px given up; " << QeltoTest::OutsideScreen(*m_window);
}

// Low on the screen with the dial pad docked: the views give up height for
// a call panel's entry rather than take the window past the screen's foot,
// and take all of it back once the entry has closed and the call ended.
TEST_F(MainWindowViews, TheDockedViewsTakeBackTheHeightTheyGaveUp)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheDialPadLow());
    const int padHeight = m_dialPad->height();

    QToolButton* transfer = CallAndClickTransfer();
    ASSERT_NE(transfer, nullptr) << "no Transfer button shown";
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->dockedViewsHeightGivenUp() > 0; }, 5000)) << "nothing given up";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QeltoTest::OutsideScreen(*m_window).empty(); }, 5000))
        << QeltoTest::OutsideScreen(*m_window);
    qobject_cast<CallPanel*>(transfer->parentWidget())->onCancelTransferClicked();
    m_panels->removeSession(Call(20, 1, kCallStateIdle));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return m_window->dockedViewsHeightGivenUp() == 0 && m_dialPad->height() == padHeight &&
                   QeltoTest::OutsideScreen(*m_window).empty();
        },
        5000))
        << m_window->dockedViewsHeightGivenUp() << " px still given up, the dial pad " << m_dialPad->height()
        << " px high, " << padHeight << " before the call";
}

TEST_F(MainWindowViews, TheEndedCall)
{
    m_panels->updateSession(Call(20, 1, kCallStateActive), nullptr, false, SOInfo());
    m_panels->removeSession(Call(20, 1, kCallStateIdle));
    EXPECT_EQ(Faults("call-ended"), "");
}

// Without a docked view: a call's conference entry opened and cancelled,
// then the call ended; the window is as high as before the call, with no
// empty band where the entry was.
TEST_F(MainWindowViews, AClosedEntryAndAnEndedCallGiveTheRoomBack)
{
    ASSERT_FALSE(m_window->dockManager()->isVisible());
    // The height the window's rows need once their layout passes ran.
    const auto asHighAsItsRows = [this] {
        return QTest::qWaitFor(
            [this] {
                m_window->layout()->activate();
                return m_window->height() == m_window->minimumHeight();
            },
            5000);
    };
    ASSERT_TRUE(asHighAsItsRows());
    const int idle = m_window->height();
    m_panels->updateSession(Call(20, 1, kCallStateActive), nullptr, false, SOInfo());
    QToolButton* conference = nullptr;
    for (auto* button : m_window->findChildren<QToolButton*>("CallPanel_ConferenceBtn"))
        if (button->isVisible())
            conference = button;
    ASSERT_NE(conference, nullptr) << "no Conference button shown";
    ASSERT_TRUE(asHighAsItsRows());
    const int connected = m_window->height();
    QTest::mouseClick(conference, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->height() > connected; }, 5000)) << "no room for the entry";
    qobject_cast<CallPanel*>(conference->parentWidget())->onCancelConferenceClicked();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->height() == connected; }, 5000))
        << m_window->height() << " px high, " << connected << " before the entry opened";
    m_panels->removeSession(Call(20, 1, kCallStateIdle));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->height() == idle; }, 5000))
        << m_window->height() << " px high, " << idle << " before the call";
    EXPECT_EQ(Faults("call-ended-after-conference"), "");
}

// Each docked view opened in its tab.
TEST_F(MainWindowViews, TheViews)
{
    for (QWidget* view : Views()) {
        if (view == m_dialPad.get())
            continue;
        Open(view->objectName());
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000)) << view->objectName().toStdString();
        EXPECT_EQ(Faults(view->objectName()), "") << view->objectName().toStdString();
    }
}

} // namespace
