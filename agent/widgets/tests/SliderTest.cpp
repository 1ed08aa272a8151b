// The slider jumps to a left click and leaves other buttons to the base.
#include "agent/widgets/CustomSlider.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(CustomSlider, LeftClickJumpsToTheValueUnderIt)
{
    struct Row {
        Qt::Orientation orientation;
        Qt::MouseButton button;
        double at; // fraction of the length
        int expected;
    };
    const Row rows[] = {
        {Qt::Horizontal, Qt::LeftButton, 0.5, 128},
        {Qt::Horizontal, Qt::LeftButton, 0.75, 191},
        {Qt::Horizontal, Qt::LeftButton, 1.0, 255},
        {Qt::Horizontal, Qt::RightButton, 0.5, 10},
    };
    for (const Row& row : rows) {
        CCustomSlider slider(row.orientation);
        slider.setRange(0, 255);
        slider.setValue(10);
        slider.resize(row.orientation == Qt::Horizontal ? QSize(256, 16) : QSize(16, 256));
        const int along = static_cast<int>(row.at * 255);
        const QPoint click = row.orientation == Qt::Horizontal ? QPoint(along, 8) : QPoint(8, along);
        QTest::mousePress(&slider, row.button, Qt::NoModifier, click);
        EXPECT_NEAR(slider.value(), row.expected, 2) << row.at;
        QTest::mouseRelease(&slider, row.button, Qt::NoModifier, click);
    }
}

} // namespace
