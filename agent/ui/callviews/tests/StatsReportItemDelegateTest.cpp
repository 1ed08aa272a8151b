// The statistics cells painted into an image: badge colours, the current
// cell, the chart left out of narrow cells, and the minutes text.
#include "agent/ui/callviews/StatsReportItemDelegate.h"
#include "agent/ui/callviews/models/StatsReportTableModel.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

namespace {

// Paints single statistics cells into an image and reads pixels back, so no view or window is
// needed. Samples are ordered newest first, with index 0 for calls and index 1 for seconds, in the
// histories as in the threshold flags. The fixture keeps one model and one delegate: its Paint
// puts a single row into the model, then has the delegate draw it. Some tests check one pixel
// against a colour, others compare whole images with each other.
QStatsData Stats(QList<int> calls, QList<int> seconds, bool callsOver, bool timeOver)
{
    QStatsData stats;
    stats.history[0] = calls;
    stats.history[1] = seconds;
    stats.exceeded[0] = callsOver;
    stats.exceeded[1] = timeOver;
    return stats;
}

class CellPainting : public testing::Test {
protected:
    // Starting records only; each painting test replaces them before it draws.
    void SetUp() override
    {
        m_model.setRecords({{{"name", "q-calls id: 3"}, {"data", QVariant()}}, {{"name", "text"}, {"data", "hi"}}});
    }

    // Replaces the model's records, so the index is made only after that. Column 1 holds the data.
    QImage Paint(const QStatsData& stats, int width, int column = 1)
    {
        MappedRecord row{{"name", "q-calls id: 3"}, {"data", QVariant::fromValue(stats)}};
        m_model.setRecords({row});
        QImage image(width, 50, QImage::Format_RGB32);
        // A new QImage has undefined pixels. Filling it makes whole images comparable, and black
        // shows up any spot the delegate leaves unpainted.
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, width, 50);
        m_delegate.paint(&painter, option, m_model.index(0, column));
        return image;
    }

    StatsReportTableModel m_model;
    StatsReportItemDelegate m_delegate;
};

TEST_F(CellPainting, TheBadgeIsRedOverItsThresholdAndGreenBelow)
{
    const QImage image = Paint(Stats({5, 2}, {65, 30}, true, false), 200);
    // Badges: 35 wide, their right edge 3 pixels left of each panel's end.
    EXPECT_EQ(image.pixelColor(65, 6), QColor(225, 42, 0));
    // At 200 pixels each panel is 100 wide: the calls badge runs from 62 to 97 and the time badge
    // from 162 to 197, so x = 65 and x = 165 lie just inside them. The flags decide the colour,
    // not the values.
    EXPECT_EQ(image.pixelColor(165, 6), QColor(0, 125, 0));
    EXPECT_EQ(image.pixelColor(199, 1), QColor(255, 255, 255));
}

TEST_F(CellPainting, TheCurrentCellIsBlue)
{
    m_model.setRecords({{{"name", "q-calls id: 3"}, {"data", "No data"}}});
    // The delegate remembers the current index it is given, so the index must come from the
    // records already in place.
    m_delegate.focusChanged(m_model.index(0, 1), QModelIndex());
    QImage image(200, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 50);
    m_delegate.paint(&painter, option, m_model.index(0, 1));
    EXPECT_EQ(image.pixelColor(190, 45), QColor(0, 109, 190));
    // An invalid current index clears the highlight, and the same cell is painted white again.
    m_delegate.focusChanged(QModelIndex(), QModelIndex());
    m_delegate.paint(&painter, option, m_model.index(0, 1));
    EXPECT_EQ(image.pixelColor(190, 45), QColor(255, 255, 255));
}

TEST_F(CellPainting, ANarrowCellDrawsNoChart)
{
    // Same bounds, newest values and labels: only the charts differ.
    const QStatsData shortHistory = Stats({5, 0}, {65, 0}, false, false);
    // One more sample than shortHistory, but the same newest values (5 and 65) and the same range
    // (0 to 5 and 0 to 65).
    const QStatsData longHistory = Stats({5, 5, 0}, {65, 65, 0}, false, false);
    EXPECT_NE(Paint(shortHistory, 200), Paint(longHistory, 200));
    EXPECT_EQ(Paint(shortHistory, 137), Paint(longHistory, 137));
}

TEST_F(CellPainting, AnEmptyHistoryPaintsAsZero)
{
    // An empty list must not be read for its newest sample; it looks just like one sample of 0.
    EXPECT_EQ(Paint(QStatsData(), 200), Paint(Stats({0}, {0}, false, false), 200));
}

TEST(StatsReportItemDelegate, MinutesAndSecondsWithTheMinutesLimited)
{
    // 3599 is 59 * 60 + 59, the last second before the hour, which has no field of its own. 60000
    // seconds are 1000 minutes, cut to 999, with the seconds still 0.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {65, "1:05"}, {3599, "59:59"}, {60000, "999:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(StatsReportItemDelegate::formatMinutesSeconds(c.seconds), c.text) << c.seconds;
}

} // namespace
