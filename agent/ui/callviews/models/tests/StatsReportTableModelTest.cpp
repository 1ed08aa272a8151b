// The statistics report model: its columns and the figures read out for
// screen readers.
#include "agent/ui/callviews/models/StatsReportTableModel.h"

#include <gtest/gtest.h>

namespace {

TEST(StatsReportTableModel, TheFiguresOfAQueueRowAreReadOut)
{
    StatsReportTableModel model;
    QStatsData stats;
    // The first history holds calls and the second holds times in seconds: 65 reads as 01:05 and
    // 120 as 02:00. The first entry is the current figure, and each history has its own limit
    // flag.
    stats.history[0] = {5, 7};
    stats.history[1] = {65, 120};
    stats.exceeded[1] = true;
    model.setRecords({{{"name", "q-calls id: 3"}, {"data", QVariant::fromValue(stats)}},
                      {{"name", "kiv-display fmt: 5"}, {"data", "No data"}}});
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Data");
    EXPECT_EQ(model.data(model.index(0, 1), Qt::AccessibleTextRole).toString(),
              "Current = 5\ncalls Min = 0 Max = 7 Currently below limit "
              "Current = 01:05\ntime Min = 00:00:00 Max = 02:00 Currently above limit ");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::AccessibleTextRole).toString(), "q-calls id: 3");
    EXPECT_EQ(model.data(model.index(1, 1), Qt::AccessibleTextRole).toString(), "No data");
    // The display role hands out the statistics object itself; text is made from it for the
    // accessible role. A row whose data is plain text is read out as it stands.
    EXPECT_EQ(QStatsData::fromVariant(model.data(model.index(0, 1))).history[0], QList<int>({5, 7}));
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::EditRole).isValid());
    EXPECT_STREQ(QMetaType::typeName(qMetaTypeId<QStatsData>()), "QStatsData");
}

TEST(StatsReportTableModel, AnEmptyHistoryReadsAsZero)
{
    StatsReportTableModel model;
    // Default statistics have no entries, so the text must be built without reading a first one,
    // and both limits count as not exceeded.
    model.setRecords({{{"name", "q-calls id: 3"}, {"data", QVariant::fromValue(QStatsData())}}});
    EXPECT_EQ(model.data(model.index(0, 1), Qt::AccessibleTextRole).toString(),
              "Current = 0\ncalls Min = 0 Max = 0 Currently below limit "
              "Current = 00:00\ntime Min = 00:00:00 Max = 00:00 Currently below limit ");
}

} // namespace
