// The call history proxy: the period, the filter column and the search.
#include "agent/ui/callviews/HistorySortFilterProxyModel.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

struct ProxiedCall {
    QString name;
    QString number;
    QDateTime start;
    // The default lets a row pass the filter column, so tests that don't care about the flag can
    // leave it out.
    QString flag = "true"; // the filter column's display value
};

// Columns: name (field type 3), number (5), start (2), duration (1), flag
// (9). The duration holds text a search must not see.
void FillHistory(QStandardItemModel& model, const std::vector<ProxiedCall>& calls)
{
    // The model is already the proxy's source when this runs, so the proxy and the model tester
    // see a reset and then one insertion per call.
    model.clear();
    for (const ProxiedCall& call : calls) {
        QList<QStandardItem*> row;
        // Each item carries its field type in Qt::UserRole, in column order. The map given to the
        // proxy in SetUp repeats the same order, so the two lists must change together.
        for (int type : {3, 5, 2, 1, 9}) {
            auto* item = new QStandardItem;
            item->setData(type, Qt::UserRole);
            row << item;
        }
        row[0]->setData(call.name, Qt::DisplayRole);
        row[1]->setData(call.number, Qt::DisplayRole);
        row[2]->setData(call.start.toString(), Qt::DisplayRole);
        // The start is stored twice: as display text above and here as a QDateTime, which keeps
        // the value without parsing the text back.
        row[2]->setData(call.start, Qt::UserRole + 3);
        row[3]->setData("00:01:00 secret", Qt::DisplayRole);
        row[4]->setData(call.flag, Qt::DisplayRole);
        // appendRow takes ownership of the items, so nothing here deletes them.
        model.appendRow(row);
    }
}

QStringList ShownHistory(const HistorySortFilterProxyModel& proxy)
{
    QStringList names;
    for (int row = 0; row < proxy.rowCount(); ++row)
        names << proxy.index(row, 0).data().toString();
    return names;
}

// Local time in March 2026. The dates passed to setDateRange must lie in the same month to meet
// these calls.
QDateTime StartAt(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

class HistoryProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        proxy.setFieldTypeMapping({{0, 3}, {1, 5}, {2, 2}, {3, 1}, {4, 9}});
        proxy.setSourceModel(&source);
    }
    // Members are destroyed in reverse order: the tester goes first, then the proxy, then the
    // source it reads. The tester is built before SetUp runs, so it also watches the source being
    // attached.
    QStandardItemModel source;
    HistorySortFilterProxyModel proxy;
    QAbstractItemModelTester tester{&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(HistoryProxyTest, PeriodIncludesBothEndDaysAndANullStartPassesEverything)
{
    // The outer calls miss the period by as little as the data allows: 9 March 23:59 is a minute
    // early, and 13 March 00:00 is the first moment after the last day.
    FillHistory(source, {{"before", "1", StartAt(9, 23, 59)},
                  {"firstDayMidnight", "2", StartAt(10, 0, 0)},
                  {"middle", "3", StartAt(11, 12)},
                  {"lastDayLate", "4", StartAt(12, 23, 59)},
                  {"after", "5", StartAt(13, 0, 0)}});
    proxy.setDateRange(QDate(2026, 3, 10), QDate(2026, 3, 12));
    EXPECT_EQ(ShownHistory(proxy), (QStringList{"firstDayMidnight", "middle", "lastDayLate"}));
    proxy.setDateRange(QDate(2026, 3, 11), QDate(2026, 3, 11));
    EXPECT_EQ(ShownHistory(proxy), (QStringList{"middle"}));
    // The end day lies before all five calls, so an end that still counted would hide them. Five
    // rows show that a null start switches the whole period off.
    proxy.setDateRange(QDate(), QDate(2026, 3, 1));
    EXPECT_EQ(proxy.rowCount(), 5);
}

TEST_F(HistoryProxyTest, SearchIsLiteralAnyCaseOverNamesAndNumbersOnly)
{
    FillHistory(source, {{"Anna (work)", "100", StartAt(10, 1)},
                  {"Annabel", "sip:a.b@host", StartAt(10, 2)},
                  {"Bob", "axb", StartAt(10, 3)}});
    // As a regular expression "(" would be invalid and "a.b" would also find Bob's "axb". "secret"
    // stands in the duration column alone, so it finds nothing.
    const std::pair<QString, QStringList> cases[] = {
        {"(", {"Anna (work)"}},
        {"ANNA", {"Anna (work)", "Annabel"}},
        {"a.b", {"Annabel"}},
        {"secret", {}},
        {"", {"Anna (work)", "Annabel", "Bob"}},
    };
    for (const auto& [text, expected] : cases) {
        proxy.setFilterFixedString(text);
        EXPECT_EQ(ShownHistory(proxy), expected) << text.toStdString();
    }
}

TEST_F(HistoryProxyTest, SearchWithoutNameOrNumberColumnsHidesEveryRow)
{
    FillHistory(source, {{"Anna", "100", StartAt(10, 1)}});
    // The new map leaves out columns 0 and 1, so the text "Anna" in column 0 is no longer
    // searched. An empty search needs no match and shows the row again.
    proxy.setFieldTypeMapping({{2, 2}, {3, 1}});
    proxy.setFilterFixedString("Anna");
    EXPECT_EQ(proxy.rowCount(), 0);
    proxy.setFilterFixedString("");
    EXPECT_EQ(proxy.rowCount(), 1);
}

TEST_F(HistoryProxyTest, FilterColumnKeepsRowsReadingTrue)
{
    FillHistory(source, {{"yes", "1", StartAt(10, 1), "true"},
                  {"no", "2", StartAt(10, 2), "false"},
                  {"one", "3", StartAt(10, 3), "1"},
                  {"empty", "4", StartAt(10, 4), ""}});
    proxy.setFilterColumn(4);
    EXPECT_EQ(ShownHistory(proxy), (QStringList{"yes", "one"}));
    // Both "no" and "one" contain the letter, but "no" is already dropped by its flag: a row has
    // to pass the search and the filter column together.
    proxy.setFilterFixedString("o");
    EXPECT_EQ(ShownHistory(proxy), (QStringList{"one"}));
    proxy.setFilterFixedString("");
    // A column of -1 turns the flag check off, so "false" and the empty flag are shown again.
    proxy.setFilterColumn(-1);
    EXPECT_EQ(proxy.rowCount(), 4);
}

} // namespace
