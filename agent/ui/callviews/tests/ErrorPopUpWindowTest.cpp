// The error pop-up: its form, where it pops up, and its text.
#include "agent/ui/callviews/ErrorPopUpWindow.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ErrorPopUpWindow, FormAndFlags)
{
    ErrorPopUpWindow popUp;
    EXPECT_EQ(popUp.objectName(), "ErrorPopUpWindow");
    EXPECT_EQ(popUp.property("name").toString(), "ErrorPopUpWindow");
    EXPECT_EQ(popUp.size(), QSize(273, 74));
    EXPECT_EQ(popUp.windowTitle(), "Form");
    EXPECT_TRUE(popUp.windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(popUp.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(popUp.windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(popUp.testAttribute(Qt::WA_TranslucentBackground));
    // The text a new pop-up carries before setErrorText is called.
    EXPECT_EQ(popUp.errorText(), "Server Unreachable");
    auto* label = popUp.findChild<QLabel*>("m_pErrorDescriptionLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font().pointSize(), 16);
    EXPECT_EQ(label->property("name").toString(), "ErrorDescriptionLabel");
    auto* icon = popUp.findChild<QLabel*>("m_pErrorDescriptionIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->minimumSize(), QSize(32, 32));
}

TEST(ErrorPopUpWindow, TopRightCornerSitsTwoPixelsBelowThePointAndKeepsThereWhenWider)
{
    ErrorPopUpWindow popUp;
    popUp.setErrorText("Server unreachable");
    const struct {
        int x, y;
    } points[] = {{600, 100}, {400, 300}};
    // Two points, the second away from the first, show that each call places the window anew and
    // does not keep the earlier position.
    for (const auto& point : points) {
        popUp.popUpAt(point.x, point.y);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popUp));
        // QRect counts the right edge as left + width - 1, so the last pixel column lies on
        // point.x itself. For the point (600, 100) and a width of 273, left would be 328 and the
        // corner (600, 102).
        EXPECT_EQ(popUp.frameGeometry().topRight(), QPoint(point.x, point.y + 2));
        popUp.close();
    }
    // Taken after close; a hidden widget keeps its size, so this is the width for the short text.
    const int narrow = popUp.width();
    // A new text set while hidden shows the next time; a longer one widens
    // the pop-up, whose right edge stays under the point.
    popUp.setErrorText("SC session inactive, and a much longer reason than before");
    popUp.popUpAt(600, 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popUp));
    EXPECT_GT(popUp.width(), narrow);
    // Same corner as for the first point although the window is wider, so the extra width must
    // have gone to the left.
    EXPECT_EQ(popUp.frameGeometry().topRight(), QPoint(600, 102));
    EXPECT_EQ(popUp.errorText(), "SC session inactive, and a much longer reason than before");
}

} // namespace
