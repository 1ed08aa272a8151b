// Windows centred on the screen by their frame, title bar included, with a
// window manager (openbox) framing them: centred before the program has a
// framed window to go by, centred while it has one, and a dialog shown
// without a place of its own (centred on the screen, not over its parent).
#include "agent/widgets/ScreenPlacement.h"

#include "testing/qt/LayoutCheck.h"
#include "testing/qt/WindowManager.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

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

::testing::AssertionResult FramedAsDisplayed(const QWidget& window)
{
    if (QTest::qWaitFor([&window] { return QeltoTest::FramedAsDisplayed(window); }, 10000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the frame " << Text(QeltoTest::FrameOnScreen(window)) << ", the display's "
                                         << Text(QeltoTest::DisplayedFrame(window.winId()));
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

} // namespace
