// The base widgets of windows: the dialog that Escape does not close, the
// size grips, the scroll area that follows its content, the table view's
// floating hover widget.
#include "agent/widgets/SizeGrip.h"
#include "agent/widgets/HoveredTableView.h"
#include "agent/widgets/CustomDialog.h"
#include "agent/widgets/CustomScrollArea.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Exercises the base widgets mostly by handing them events directly, so that mouse, layout and
// close handling run without a user or, in many cases, a shown window. CountingDialog records how
// often the exit handler runs, and Drag plays a whole press, move and release on a size grip. The
// scroll area tests compare size hints before and after the content changes, some ahead of the
// layout requests that would normally follow.
class CountingDialog : public CCustomDialog {
public:
    // Counts the call and then hands on to the base, so that the dialog's own exit handling still
    // runs.
    void onExitClicked() override
    {
        ++exits;
        CCustomDialog::onExitClicked();
    }
    int exits = 0;
};

TEST(CustomDialog, EscapeLeavesItOpenAndACloseRejectsThroughOnExitClicked)
{
    CountingDialog dialog;
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // A plain QDialog is rejected by Escape; here neither the dialog's visibility nor the exit
    // count may change.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.exits, 0);

    // A close from the window system, as the title bar's close button sends.
    dialog.windowHandle()->close();
    // One close must lead to one exit call and one rejection, not to a second round through the
    // handler.
    EXPECT_EQ(dialog.exits, 1);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(CustomFrame, ReportsTheMouseEnteringAndLeaving)
{
    CCustomFrame frame;
    QSignalSpy entered(&frame, &CCustomFrame::enter);
    QSignalSpy left(&frame, &CCustomFrame::leave);
    QEvent enter(QEvent::Enter);
    // The event is sent straight to the frame, so the result does not depend on where the real
    // pointer is.
    QCoreApplication::sendEvent(&frame, &enter);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(left.count(), 0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&frame, &leave);
    EXPECT_EQ(left.count(), 1);
}

TEST(HoveredTableView, HidesItsHoverWidgetAndCutsItLooseOnlyWhenItHasOne)
{
    // The view copes with having no hover widget, hides one on request, and on clearing both
    // forgets it and cuts the connections between the two, in either direction.
    HoveredTableView view;
    // Nothing to hide or clear: no crash, nothing set.
    view.hideHoverWidget();
    view.onViewportEntered();
    view.clearHoverWidget();
    EXPECT_EQ(view.currentHoverWidget(), nullptr);

    QLabel hover("row actions");
    view.setHoverWidget(&hover);
    hover.show();
    // The mouse entering the bare viewport hides it, through the view's own
    // signal as through either slot.
    emit view.viewportEntered();
    EXPECT_FALSE(hover.isVisible());
    hover.show();
    view.hideHoverWidget();
    EXPECT_FALSE(hover.isVisible());

    // Connections both ways, as a window wires its hover widget.
    int toView = 0;
    int toHover = 0;
    // The third argument makes the view the receiver of this lambda, so disconnecting the hover
    // widget from the view removes it too. The next line is the mirror image.
    QObject::connect(&hover, &QObject::objectNameChanged, &view, [&] { ++toView; });
    QObject::connect(&view, &QObject::objectNameChanged, &hover, [&] { ++toHover; });
    hover.setObjectName("a");
    view.setObjectName("a");
    ASSERT_EQ(toView, 1);
    ASSERT_EQ(toHover, 1);

    view.clearHoverWidget();
    EXPECT_EQ(view.currentHoverWidget(), nullptr);
    // A new name is needed, as objectNameChanged is not emitted for an unchanged one. Both
    // counters staying at 1 proves that the connections are gone.
    hover.setObjectName("b");
    view.setObjectName("b");
    EXPECT_EQ(toView, 1);
    EXPECT_EQ(toHover, 1);
    // Forgotten: it is no longer hidden with the viewport.
    hover.show();
    view.onViewportEntered();
    EXPECT_TRUE(hover.isVisible());
}

// Presses at one point of the grip, moves by the given distance and releases there.
void Drag(CSizeGrip& grip, const QPoint& from, const QPoint& by)
{
    QTest::mousePress(&grip, Qt::LeftButton, Qt::NoModifier, from);
    // Built by hand so that it carries the left button as held. This constructor takes the global
    // position from the real pointer, so the drag is expressed by the local position alone.
    QMouseEvent move(QEvent::MouseMove, from + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&grip, &move);
    QTest::mouseRelease(&grip, Qt::LeftButton, Qt::NoModifier, from + by);
}

// One drag: the edges the grip moves, the distance, and the window's geometry afterwards as x, y,
// width and height.
struct DragCase {
    const char* what;
    Qt::Alignment edges;
    QPoint by;
    QRect expected;
};

// Left and top grips move the origin and keep the opposite edge: dragging left by 30 gives x 130
// and width 270, so the right edge stays at 400. A width of 300 - 150 = 150 is below the minimum
// of 200, and then a corner drag drops its valid height change as well.
TEST(SizeGrip, ADragResizesByItsEdgesAndBelowTheMinimumIsDroppedWhole)
{
    const QRect start(100, 100, 300, 200);
    const DragCase cases[] = {
        {"right wider", Qt::AlignRight, {40, 0}, QRect(100, 100, 340, 200)},
        {"left narrower", Qt::AlignLeft, {30, 0}, QRect(130, 100, 270, 200)},
        {"bottom taller", Qt::AlignBottom, {0, 25}, QRect(100, 100, 300, 225)},
        {"top lower", Qt::AlignTop, {0, 20}, QRect(100, 120, 300, 180)},
        {"right below the minimum width", Qt::AlignRight, {-150, 0}, start},
        {"corner: width too small, height fine", Qt::AlignRight | Qt::AlignBottom, {-150, 30}, start},
        {"corner: both fine", Qt::AlignRight | Qt::AlignBottom, {-50, 30}, QRect(100, 100, 250, 230)},
    };
    for (const DragCase& c : cases) {
        QWidget window;
        window.setMinimumSize(200, 150);
        window.setGeometry(start);
        CSizeGrip grip(c.edges, &window);
        Drag(grip, QPoint(2, 2), c.by);
        EXPECT_EQ(window.geometry(), c.expected) << c.what;
    }
}

TEST(SizeGrip, AMoveWithoutAPressDoesNothing)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    CSizeGrip grip(Qt::AlignRight, &window);
    // No button is held and no press came before, so there is no starting point to resize from.
    QMouseEvent move(QEvent::MouseMove, QPoint(50, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&grip, &move);
    EXPECT_EQ(window.geometry(), QRect(100, 100, 300, 200));
}

TEST(SizeGrip, RightAndBottomGripsStayOnTheirEdgeAfterAResize)
{
    QWidget window;
    window.resize(300, 200);
    CSizeGrip right(Qt::AlignRight, &window);
    CSizeGrip bottom(Qt::AlignBottom, &window);
    CSizeGrip left(Qt::AlignLeft, &window);
    EXPECT_EQ(right.width(), 5);
    EXPECT_EQ(right.cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(bottom.height(), 5);
    EXPECT_EQ(bottom.cursor().shape(), Qt::SizeVerCursor);

    window.resize(420, 260);
    for (CSizeGrip* grip : {&right, &bottom, &left})
        grip->updatePosition(window.size());
    EXPECT_EQ(right.x(), 415);
    EXPECT_EQ(bottom.y(), 255);
    EXPECT_EQ(left.pos(), QPoint(0, 0));
}

// With no window to resize, the grip keeps a plain frame's size limits, size policy and pointer
// shape. The drag and the position update at the end have to pass without touching a parent.
TEST(SizeGrip, WithoutAParentItIsInert)
{
    CSizeGrip grip(Qt::AlignRight | Qt::AlignBottom, nullptr);
    EXPECT_EQ(grip.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_FALSE(grip.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(grip.sizePolicy(), QFrame().sizePolicy());
    Drag(grip, QPoint(2, 2), QPoint(40, 40));
    grip.updatePosition(QSize(300, 200));
}

TEST(CustomScrollArea, SizeChangedComesOncePerChangeOfTheContent)
{
    CCustomScrollArea area;
    area.setWidgetResizable(true);
    auto* content = new QLabel("one line");
    area.setWidget(content);
    QSignalSpy changed(&area, &CCustomScrollArea::sizeChanged);

    // Delivers the request at once, where Qt would post it and leave it to the event loop.
    auto layoutRequest = [&area] {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(&area, &request);
    };
    layoutRequest();
    layoutRequest();
    // The first request reports the content's initial size; the second finds it unchanged and
    // reports nothing.
    EXPECT_EQ(changed.count(), 1);
    content->setText("one line\ntwo lines\nthree lines");
    layoutRequest();
    layoutRequest();
    EXPECT_EQ(changed.count(), 2);

    // The hint asks for the content's full height; its width is bounded.
    const int frame = 2 * area.frameWidth();
    EXPECT_EQ(area.sizeHint(), content->sizeHint() + QSize(frame, frame));
    // Far wider than the bound of 36 line heights, and six lines tall: the width is cut, to 576
    // pixels for a line height of 16, while the height is still asked for in full.
    content->setText(QString(400, 'x') + "\n\n\n\n\n");
    layoutRequest();
    const int h = area.fontMetrics().height();
    EXPECT_EQ(area.sizeHint(), QSize(36 * h, content->sizeHint().height() + frame));
}

// The hint has to be worked out from the content when asked, not from a size remembered at the
// last layout request.
TEST(CustomScrollArea, TheHintFollowsTheContentBeforeItsLayoutRequest)
{
    CCustomScrollArea area;
    area.setWidgetResizable(true);
    auto* content = new QLabel("one line");
    area.setWidget(content);
    const int before = area.sizeHint().height();
    content->setText("one line\ntwo lines\nthree lines");
    EXPECT_GT(area.sizeHint().height(), before);
}

// A label three frames deep in the content of an area in a shown window:
// hidden or shown again, the settled area and its window ask at once for the
// height the layouts reach by themselves only passes of the event loop later.
TEST(CustomScrollArea, SettledContentCountsAWidgetShownOrHiddenDeepInsideAtOnce)
{
    QWidget window;
    auto* area = new CCustomScrollArea(&window);
    (new QVBoxLayout(&window))->addWidget(area);
    area->setWidgetResizable(true);
    auto* content = new QWidget;
    QWidget* parent = content;
    // Each frame goes into the layout of the one before, the first into the content itself, so a
    // change at the bottom has several layouts to climb through.
    for (int level = 0; level < 3; ++level) {
        auto* frame = new QFrame;
        (parent->layout() ? parent->layout() : new QVBoxLayout(parent))->addWidget(frame);
        parent = frame;
    }
    auto* deep = new QVBoxLayout(parent);
    deep->addWidget(new QLabel("kept"));
    auto* label = new QLabel("one\ntwo\nthree\nfour");
    deep->addWidget(label);
    // Set only after the layouts are built, as a QScrollArea requires of its content.
    area->setWidget(content);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    int before = area->sizeHint().height();
    // The label starts out visible, so it is hidden first and then shown again.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        label->setVisible(shown);
        area->settleContent();
        const int settled = area->sizeHint().height();
        const int windowSettled = window.sizeHint().height();
        // Hiding must make the hint smaller, and showing must not.
        EXPECT_EQ(settled < before, !shown);
        // Each level's request is answered by the next level's in a pass of
        // its own.
        for (int pass = 0; pass < 8; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The passes of the event loop must not change what was already asked for right after
        // settling, neither for the area nor for its window.
        EXPECT_EQ(area->sizeHint().height(), settled);
        EXPECT_EQ(window.sizeHint().height(), windowSettled);
        before = settled;
    }
}

TEST(CustomScrollArea, WithoutContentTheHintIsTwelveByEightLines)
{
    CCustomScrollArea area;
    // Keeps the scroll bar on permanently, so that its width is a fixed part of the expected hint.
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int h = area.fontMetrics().height();
    const int frame = 2 * area.frameWidth();
    // For a line height of 16 this is 192 by 128 pixels, plus the frame on both sides and the
    // bar's width.
    const QSize expected(frame + 12 * h + area.verticalScrollBar()->sizeHint().width(), frame + 8 * h);
    EXPECT_EQ(area.sizeHint(), expected);
}

} // namespace
