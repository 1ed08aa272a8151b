// Windows centred on the screen by their frame, title bar included, with a
// window manager (openbox) framing them: centred before the program has a
// framed window to go by, centred while it has one, a dialog shown without
// a place of its own (centred on the screen, not over its parent); kept
// centred while they settle: resized, answered late by the window manager,
// not by a frame the window manager is still building, and left where the
// person moved them.
#include "agent/widgets/ScreenPlacement.h"

#include "testing/qt/LayoutCheck.h"
#include "testing/qt/WindowManager.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// How far the frame's centre is off the primary screen's centre; empty
// within the odd pixel.
std::string OffCentre(const QWidget& window)
{
    const QPoint off = QeltoTest::FrameOnScreen(window).center() - QGuiApplication::primaryScreen()->geometry().center();
    if (std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1)
        return std::string();
    return QString("frame %1,%2 off the screen's centre").arg(off.x()).arg(off.y()).toStdString();
}

std::string Text(const QRect& rect)
{
    return QString("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

std::string Text(const QPoint& point)
{
    return QString("%1,%2").arg(point.x()).arg(point.y()).toStdString();
}

::testing::AssertionResult FramedAsDisplayed(const QWidget& window)
{
    if (QTest::qWaitFor([&window] { return QeltoTest::FramedAsDisplayed(window); }, 10000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the frame " << Text(QeltoTest::FrameOnScreen(window)) << ", the display's "
                                         << Text(QeltoTest::DisplayedFrame(window.winId()));
}

// Framed where the display shows it, centred and inside the screen's
// available geometry.
::testing::AssertionResult FramedCentredInside(QWidget& window)
{
    if (QTest::qWaitFor(
            [&window] {
                return QeltoTest::FramedAsDisplayed(window) && OffCentre(window).empty() &&
                       QeltoTest::OutsideScreen(window).empty();
            },
            5000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the frame " << Text(QeltoTest::FrameOnScreen(window)) << ", the display's "
                                         << Text(QeltoTest::DisplayedFrame(window.winId())) << ": "
                                         << OffCentre(window) << QeltoTest::OutsideScreen(window);
}

// The corners a window was moved to by the window system.
class SystemMoves : public QObject {
public:
    explicit SystemMoves(QWidget& window) { window.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move && event->spontaneous())
            corners << static_cast<QWidget*>(watched)->geometry().topLeft();
        return false;
    }
    QList<QPoint> corners;
};

// The window moved by the window system (xdotool asking the window manager)
// so that its own corner stands at `corner`; true once the window got there.
::testing::AssertionResult MoveByTheWindowSystem(QWidget& window, const QPoint& corner)
{
    SystemMoves moves(window);
    QeltoTest::RunTool("xdotool", {"windowmove", QString::number(window.winId()), QString::number(corner.x()),
                                   QString::number(corner.y())});
    if (QTest::qWaitFor([&] { return moves.corners.contains(corner); }, 5000))
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "not moved to " << Text(corner) << ", only to";
    for (const QPoint& at : moves.corners)
        failure << " " << Text(at);
    return failure;
}

// A 400 x 300 dialog centred, shown and framed centred inside the screen.
::testing::AssertionResult ShownCentred(QDialog& dialog)
{
    dialog.resize(400, 300);
    QeltoWidgets::CentreOnPrimaryScreen(dialog);
    dialog.show();
    return FramedCentredInside(dialog);
}

class ScreenPlacementWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(windowManager.Start()); }

    // Another window of the program, framed where the display shows it.
    void ShowAFramedWindow()
    {
        other = std::make_unique<QWidget>();
        other->setGeometry(20, 40, 300, 200);
        other->show();
        ASSERT_TRUE(FramedAsDisplayed(*other));
    }

    QeltoTest::WindowManager windowManager;
    std::unique_ptr<QWidget> other;
};

TEST_F(ScreenPlacementWindowTest, AWindowCentredBeforeAnyWindowIsFramedIsCentredByItsOwnFrame)
{
    QDialog dialog;
    dialog.resize(400, 300);
    QeltoWidgets::CentreOnPrimaryScreen(dialog);
    dialog.show();
    ASSERT_TRUE(FramedAsDisplayed(dialog));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QeltoTest::FramedAsDisplayed(dialog) && OffCentre(dialog).empty(); },
                                5000))
        << OffCentre(dialog);
}

// The frame another window has is the one this one gets: it is framed
// centred at once, with no move after the window manager framed it.
TEST_F(ScreenPlacementWindowTest, AWindowCentredWhileAnotherIsFramedIsFramedCentred)
{
    ASSERT_NO_FATAL_FAILURE(ShowAFramedWindow());
    QDialog dialog;
    dialog.resize(400, 300);
    QeltoWidgets::CentreOnPrimaryScreen(dialog);
    dialog.show();
    ASSERT_TRUE(FramedAsDisplayed(dialog));
    EXPECT_EQ(OffCentre(dialog), "");
}

// Over a parent in the screen's corner: Qt would centre the dialog over the
// parent, by a frame of its guessing.
TEST_F(ScreenPlacementWindowTest, ADialogShownWithoutAPlaceIsCentredOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(ShowAFramedWindow());
    QDialog dialog(other.get());
    dialog.resize(400, 300);
    QeltoWidgets::CentreWhenShownUnplaced(dialog);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QeltoTest::FramedAsDisplayed(dialog) && OffCentre(dialog).empty(); },
                                5000))
        << OffCentre(dialog);
    // Hidden and shown again, it is not centred anew: moved away, it stays.
    dialog.move(100, 120);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QeltoTest::FramedAsDisplayed(dialog) && !OffCentre(dialog).empty(); },
                                5000));
    dialog.hide();
    dialog.show();
    ASSERT_TRUE(FramedAsDisplayed(dialog));
    EXPECT_NE(OffCentre(dialog), "");
}

// Resized after it was centred: before its show, at once after it (as a
// dialog sizes itself to a notice) while the window manager frames it, or
// once framed, after a centring while it is shown: centred by the frame of
// its final size, which would leave the screen's foot from where the first
// size was centred.
TEST_F(ScreenPlacementWindowTest, AWindowResizedAfterItWasCentredIsCentredByItsFinalFrame)
{
    ASSERT_NO_FATAL_FAILURE(ShowAFramedWindow());
    enum Resized { BeforeItsShow, AfterItsShow, OnceFramed };
    const char* const names[] = {"before its show", "after its show", "once framed"};
    for (const Resized resized : {BeforeItsShow, AfterItsShow, OnceFramed}) {
        SCOPED_TRACE(names[resized]);
        QDialog dialog;
        dialog.resize(400, 200);
        QeltoWidgets::CentreOnPrimaryScreen(dialog);
        if (resized == BeforeItsShow)
            dialog.resize(600, 900);
        dialog.show();
        if (resized == OnceFramed) {
            ASSERT_TRUE(FramedCentredInside(dialog));
            QeltoWidgets::CentreOnPrimaryScreen(dialog);
        }
        if (resized != BeforeItsShow)
            dialog.resize(600, 900);
        EXPECT_TRUE(FramedCentredInside(dialog));
    }
}

// The window manager taking a placement the program has since replaced
// (its answers to the first centring and to the one at the new size come
// in the wrong order), with the window's corner or its frame's (as a window
// manager may take a corner asked before it framed the window) where the
// first one asked: the window is asked again for where it was last placed.
TEST_F(ScreenPlacementWindowTest, AWindowManagersLateAnswerToAnEarlierCentringIsPlacedAgain)
{
    ASSERT_NO_FATAL_FAILURE(ShowAFramedWindow());
    for (const bool byTheFrame : {false, true}) {
        SCOPED_TRACE(byTheFrame ? "the frame's corner" : "the window's corner");
        QDialog dialog;
        ASSERT_TRUE(ShownCentred(dialog));
        const QMargins margins = dialog.windowHandle()->frameMargins();
        const QPoint first = dialog.geometry().topLeft();
        QeltoWidgets::CentreOnPrimaryScreen(dialog);
        dialog.resize(500, 400);
        ASSERT_NE(Text(dialog.geometry().topLeft()), Text(first));
        ASSERT_TRUE(MoveByTheWindowSystem(dialog, byTheFrame ? first + QPoint(margins.left(), margins.top()) : first));
        EXPECT_TRUE(FramedCentredInside(dialog));
    }
}

// Moved while it settles to a place the program never asked for, or
// resized by the window system once on the display, it is the person's:
// left where it stands, also when the program resizes it after.
TEST_F(ScreenPlacementWindowTest, AWindowThePersonMovedOrResizedIsNoLongerCentred)
{
    ASSERT_NO_FATAL_FAILURE(ShowAFramedWindow());
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved" : "resized");
        QDialog dialog;
        ASSERT_TRUE(ShownCentred(dialog));
        QeltoWidgets::CentreOnPrimaryScreen(dialog);
        QPoint corner = dialog.geometry().topLeft();
        if (moved) {
            corner += QPoint(-150, 90);
            ASSERT_TRUE(MoveByTheWindowSystem(dialog, corner));
        } else {
            QeltoTest::RunTool("xdotool", {"windowsize", QString::number(dialog.winId()), "300", "200"});
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.size() == QSize(300, 200); }, 5000));
        }
        EXPECT_EQ(Text(dialog.geometry().topLeft()), Text(corner));
        dialog.resize(500, 400);
        ASSERT_TRUE(FramedAsDisplayed(dialog));
        EXPECT_EQ(Text(dialog.geometry().topLeft()), Text(corner));
    }
}

// A window manager with a placement rule of its own, which frames the
// dialog in the screen's corner whatever place the program asked for: the
// dialog (kept on the screen as well) is asked again for its centred place
// as it is framed, not left in the corner; centred before its show or at
// its show, as a dialog shown without a place of its own is.
class ScreenPlacementRuleTest : public ScreenPlacementWindowTest {
protected:
    static constexpr const char* kTitle = "Placed by a rule";
    void SetUp() override { ASSERT_TRUE(windowManager.StartPlacing(kTitle, QPoint(0, 0))); }
};

TEST_F(ScreenPlacementRuleTest, ADialogTheWindowManagerFramesElsewhereIsCentredAgain)
{
    ASSERT_NO_FATAL_FAILURE(ShowAFramedWindow());
    for (const bool atTheShow : {false, true}) {
        SCOPED_TRACE(atTheShow ? "centred at the show" : "centred before the show");
        QDialog dialog;
        dialog.setWindowTitle(kTitle);
        dialog.resize(400, 300);
        QeltoWidgets::KeepOnScreen(dialog);
        if (atTheShow)
            QeltoWidgets::CentreWhenShownUnplaced(dialog);
        else
            QeltoWidgets::CentreOnPrimaryScreen(dialog);
        dialog.show();
        EXPECT_TRUE(FramedCentredInside(dialog));
    }
}

// Before a window manager announces the frame it builds around a window,
// the frame is measured by the window's parent, which it first is for a
// moment, at 1 x 1 (xdotool reparents the window into such a parent here,
// without a window manager, and moves it in there): that is no frame to
// centre the window by, which would put its corner at the screen's centre.
TEST(ScreenPlacementFramingTest, AFrameStillBeingBuiltIsNoFrameToCentreBy)
{
    QWindow frame;
    QDialog dialog;
    dialog.resize(400, 300);
    QeltoWidgets::CentreOnPrimaryScreen(dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
    const QPoint held = dialog.geometry().topLeft() + QPoint(30, 20);
    frame.setGeometry(QRect(held - QPoint(1, 1), QSize(1, 1)));
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, 5000));
    QeltoTest::RunTool("xdotool", {"windowreparent", QString::number(dialog.winId()), QString::number(frame.winId())});
    SystemMoves moves(dialog);
    QeltoTest::RunTool("xdotool", {"windowmove", QString::number(dialog.winId()), "1", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves.corners.contains(held); }, 5000));
    ASSERT_LT(dialog.windowHandle()->frameMargins().right(), 0);
    EXPECT_EQ(Text(dialog.geometry().topLeft()), Text(held));
}

} // namespace
