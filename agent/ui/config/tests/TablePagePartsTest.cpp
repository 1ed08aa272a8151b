// Where the table pages' row menu opens at the cursor, near the screen's
// edges.
#include "agent/ui/config/TablePageParts.h"

#include <gtest/gtest.h>

namespace {

TEST(TablePagePartsTest, TheMenuOpensLeftOrAboveTheCursorWhereTheScreenEnds)
{
    const QRect screen(0, 0, 1280, 800);
    const QSize menu(120, 60);
    const struct {
        QPoint cursor;
        QPoint place;
    } cases[] = {
        {{100, 100}, {100, 100}},   {{1200, 100}, {1080, 100}}, {{100, 760}, {100, 700}},
        {{1200, 760}, {1080, 700}}, {{1159, 739}, {1159, 739}}, {{1160, 740}, {1040, 680}},
    };
    for (const auto& sample : cases)
        EXPECT_EQ(TablePage::MenuPosition(sample.cursor, menu, screen), sample.place)
            << sample.cursor.x() << "," << sample.cursor.y();
}

} // namespace
