// The search overlay: its size, look and the spinner it turns while shown.
#include "agent/ui/callviews/SearchSpinner.h"
#include "agent/widgets/AnimatedLabel.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Shows a 320 by 240 widget with the overlay as its child, checks what the overlay fixed at
// construction (size, half-transparent black, the text's framed panel), then shows and closes it
// to see the spinner follow.
TEST(SearchSpinnerTest, CoversTheWidgetAndSpinsWhileShown)
{
    QWidget table;
    table.resize(320, 240);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    auto* overlay = new CSearchSpinner(&table);
    EXPECT_EQ(overlay->parentWidget(), &table);
    EXPECT_EQ(overlay->size(), QSize(320, 240));
    table.resize(500, 400);
    EXPECT_EQ(overlay->size(), QSize(320, 240)); // fixed at construction
    EXPECT_EQ(overlay->palette().color(QPalette::Window), QColor(0, 0, 0, 128));

    const auto labels = overlay->findChildren<QLabel*>();
    auto* spinner = overlay->findChild<CAnimatedSpinner*>();
    ASSERT_NE(spinner, nullptr);
    QLabel* text = nullptr;
    // Keeps the label whose text matches exactly; when none does, text stays null and the
    // assertion below stops the test.
    for (QLabel* label : labels)
        text = label->text() == "Searching..." ? label : text;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->parentWidget()->size(), QSize(200, 90));
    EXPECT_NE(text->parentWidget()->graphicsEffect(), nullptr);

    overlay->show();
    EXPECT_TRUE(spinner->isVisible());
    overlay->close();
    // isHidden asks about the spinner itself: a closed parent alone would leave it false.
    EXPECT_TRUE(spinner->isHidden());
    delete overlay;
}

} // namespace
