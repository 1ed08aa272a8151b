// The main window low on its screen with a view docked: growing with its
// call panels it keeps its corner, and the docked view gives up the height
// the window would reach past the screen's foot, already in the layout
// pass that grows the window (so the window never asks the window system
// for more), and takes it back once it is free; a window system reporting
// an earlier, taller size of the window late changes nothing of that.
#include "MainWindowTesting.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockWidget.h"

#include <QResizeEvent>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// The highest the window was made, by the program or by a report.
class HeightLog : public QObject {
public:
    explicit HeightLog(QWidget& window) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_highest = std::max(m_highest, static_cast<QResizeEvent*>(event)->size().height());
        return false;
    }
    int highest() const { return m_highest; }

private:
    int m_highest = 0;
};

class DockedViews : public MainWindowTest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        CWEQMainWindow& w = Make();
        // In the call panels' place: a line and the entry it opens, 60 px
        // (shown as a call panel's transfer entry shows, laying out its
        // parents at once).
        auto* panels = new QWidget;
        auto* lines = new QVBoxLayout(panels);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(0);
        auto* line = new QWidget;
        line->setFixedHeight(120);
        lines->addWidget(line);
        m_entry = new QWidget;
        m_entry->setFixedHeight(kEntry);
        m_entry->hide();
        lines->addWidget(m_entry);
        w.setCallPanelContainer(panels);

        auto* view = new QWidget;
        view->setMinimumHeight(300);
        auto* dock = new CDockWidget("Pad");
        dock->setObjectName("Pad");
        dock->setWidget(view);
        w.dockManager()->addDockWidget(CenterArea, dock);
        w.dockManager()->hideDockWidgetByName("Pad");
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // Opened on the shown window: it moves up for the view if need be.
        w.dockManager()->showDockWidgetByName("Pad");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                w.layout()->activate();
                return view->isVisible() && w.dockedViewsHeightGivenUp() == 0 && w.height() == w.minimumHeight();
            },
            2000))
            << w.dockedViewsHeightGivenUp() << " px given up";
    }

    CWEQMainWindow& Window() { return *window; }
    QRect Available() { return window->screen()->availableGeometry(); }

    // As high as `height`, once the queued fits have run.
    bool Settled(int height)
    {
        return QTest::qWaitFor([&] { return window->height() == height; }, 2000);
    }

    // The frame's foot `above` px over the screen's.
    void PlaceLow(int above)
    {
        CWEQMainWindow& w = Window();
        const int foot = Available().bottom() - above;
        w.move(w.frameGeometry().left(), foot - w.frameGeometry().height() + 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().bottom() == foot; }, 2000));
    }

    // The height down to the screen's foot.
    int Room()
    {
        const int frameBelow = window->frameGeometry().bottom() - window->geometry().bottom();
        return Available().bottom() - frameBelow - window->geometry().top() + 1;
    }

    static constexpr int kEntry = 60;
    QWidget* m_entry = nullptr;
};

TEST_F(DockedViews, GrowingCallPanelsTakeTheViewsHeightNotTheWindowPastTheScreensFoot)
{
    CWEQMainWindow& w = Window();
    const int idle = w.height();
    ASSERT_NO_FATAL_FAILURE(PlaceLow(10));
    const QPoint corner = w.pos();
    const int room = Room();
    const HeightLog heights(w);

    m_entry->show();
    EXPECT_EQ(w.dockedViewsHeightGivenUp(), kEntry - 10);
    EXPECT_TRUE(Settled(room)) << w.height() << " px high, " << room << " px down to the screen's foot";
    EXPECT_LE(heights.highest(), room) << "the window was made higher than the room down to the screen's foot";
    EXPECT_EQ(w.dockedViewsHeightGivenUp(), kEntry - 10);
    EXPECT_EQ(w.pos(), corner);

    m_entry->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.dockedViewsHeightGivenUp() == 0; }, 2000))
        << w.dockedViewsHeightGivenUp() << " px still given up";
    EXPECT_EQ(w.height(), room) << "the view has the room the entry left";
    EXPECT_EQ(w.pos(), corner);
    EXPECT_GE(w.height(), idle);
}

// The window system answering late: after the window was kept at the room
// down to the screen's foot, a report of the taller size it had before
// (here made up) leaves what the view gave up as it was and brings the
// window back to the room.
TEST_F(DockedViews, ALateReportOfATallerWindowGivesUpNoMore)
{
    CWEQMainWindow& w = Window();
    ASSERT_NO_FATAL_FAILURE(PlaceLow(10));
    const QPoint corner = w.pos();
    const int room = Room();
    m_entry->show();
    ASSERT_TRUE(Settled(room));
    ASSERT_EQ(w.dockedViewsHeightGivenUp(), kEntry - 10);

    w.windowHandle()->resize(w.width(), room + 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.height() == room + 40; }, 2000)) << "no report";
    EXPECT_TRUE(Settled(room)) << w.height() << " px high, " << room << " px down to the screen's foot";
    EXPECT_EQ(w.dockedViewsHeightGivenUp(), kEntry - 10);
    EXPECT_EQ(w.pos(), corner);
}

} // namespace
