// The reason-code model and its sort proxy: duplicates, the default and the
// next code of a type, check marks, cells and sorting.
#include "agent/ui/callviews/models/ReasonCodesSortProxyModel.h"
#include "agent/ui/callviews/models/ReasonCodesTableModel.h"

#include <QBrush>
#include <QIcon>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Code = std::tuple<int, QVariant, int>; // type, value, readOnly

// Builds one record per tuple and keeps their order, so a tuple's position is its row in the
// model. The records carry no "id" and share the description "d". The cases below show how the
// flags read: 0x2 makes a code editable, 0x4 makes it the default, and 0x6 is both.
QList<MappedRecord> Codes(const std::vector<Code>& codes)
{
    QList<MappedRecord> records;
    for (const auto& [type, value, flags] : codes)
        records.append({{"type", type}, {"value", value}, {"description", "d"}, {"readOnly", flags}});
    return records;
}

// Columns as the configuration dialog shows them.
void MapLikeTheDialog(ReasonCodesTableModel& model)
{
    // A column reaches its value in two steps, column to field id and field id to record key:
    // column 3 goes to field 2 and so to "value". Columns 1 and 2 go to fields 5 and 4, which
    // share the key "readOnly", so two columns read different bits of one number. Columns 0 and 5
    // go to fields 7 and 6, which have no key.
    model.setDataMapping({{0, "id"}, {1, "type"}, {2, "value"}, {3, "description"}, {4, "readOnly"}, {5, "readOnly"}});
    model.setModelMapping({{0, 7}, {1, 5}, {2, 4}, {3, 2}, {4, 3}, {5, 6}, {6, 1}});
}

// Both numbers are columns of the mapping above, so moving an entry there means changing them
// here.
constexpr int kSelectColumn = 0;
constexpr int kValueColumn = 3;

// Codes clash when type and number agree, not text: "12" and "012" of type 1 are both marked,
// while the "12" of type 2 in row 1 is left alone.
TEST(ReasonCodesModelTest, DuplicatesSameTypeSameNumber)
{
    ReasonCodesTableModel model;
    MapLikeTheDialog(model);
    model.setRecords(Codes({{1, "12", 2}, {2, "12", 2}, {1, "012", 2}, {1, "13", 2}}));
    model.checkForDuplicates();
    EXPECT_TRUE(model.hasDuplicates());
    EXPECT_TRUE(model.isModified()); // the marks count as a change
    const bool marked[] = {true, false, true, false};
    for (int row = 0; row < 4; ++row) {
        const QModelIndex value = model.index(row, kValueColumn);
        // The mark is kept in the record under "duplicate", and the value cell has a colour and an
        // icon exactly where the record is marked.
        EXPECT_EQ(model.records().at(row).value("duplicate").toBool(), marked[row]) << row;
        EXPECT_EQ(value.data(Qt::ForegroundRole).isValid(), marked[row]) << row;
        EXPECT_EQ(value.data(Qt::DecorationRole).isValid(), marked[row]) << row;
    }
    EXPECT_EQ(model.index(0, kValueColumn).data(Qt::ForegroundRole).value<QBrush>(), QBrush(Qt::red, Qt::SolidPattern));
    // Every duplicate's cell gives the same icon, whose drawings are kept.
    const QIcon first = model.index(0, kValueColumn).data(Qt::DecorationRole).value<QIcon>();
    // A null QIcon has the cache key 0, so this shows that a real icon came back. Equal keys in
    // the next checks mean the cells share one icon instead of drawing a new one per call.
    EXPECT_NE(first.cacheKey(), 0);
    EXPECT_EQ(model.index(2, kValueColumn).data(Qt::DecorationRole).value<QIcon>().cacheKey(), first.cacheKey());
    EXPECT_EQ(model.index(0, kValueColumn).data(Qt::DecorationRole).value<QIcon>().cacheKey(), first.cacheKey());
    EXPECT_EQ(model.getDuplicateType(), 1);
    EXPECT_EQ(model.getDuplicateTypes(), QList<int>{1});

    // Without the "012" row no two codes clash any more. The new check must also take the mark off
    // row 0, which kept its record, and the type then reads -1 for none.
    model.removeRecord(2);
    model.checkForDuplicates();
    EXPECT_FALSE(model.hasDuplicates());
    EXPECT_EQ(model.getDuplicateType(), -1);
    for (const MappedRecord& record : model.records())
        EXPECT_FALSE(record.value("duplicate").toBool());
}

TEST(ReasonCodesModelTest, DefaultCodeOfAType)
{
    struct Case {
        std::vector<Code> codes;
        QString expected;
    };
    // Each case asks for type 2. In the third one the default "6" comes after the editable "8" and
    // still wins, so the search can't stop at the first editable code. In the last one neither the
    // default of type 0 nor the locked one of type 1 may stand in, and the answer is "0".
    const Case cases[] = {
        {{{2, "5", 0x6}, {2, "3", 0x4}}, "3"}, // the locked default wins
        {{{2, "7", 0x0}, {2, "5", 0x2}}, "5"}, // else the first editable code
        {{{2, "8", 0x2}, {2, "6", 0x6}}, "6"}, // an editable default before it
        {{{1, "4", 0x4}, {0, "2", 0x6}}, "0"}, // no code of the type
    };
    for (const Case& c : cases) {
        ReasonCodesTableModel model;
        model.setRecords(Codes(c.codes));
        EXPECT_EQ(model.getDefaultReasonCode(2), c.expected);
    }
}

TEST(ReasonCodesModelTest, NextCodeIsOneNoCodeOfTheTypeUses)
{
    struct Case {
        std::vector<int> values;
        QString expected;
    };
    // The result is a number the type doesn't use yet, which need not be the lowest one: 0 and 1
    // give "3". A gap is found whatever the order of the codes, as 5, 1, 3, 2 give "4", and a type
    // without codes starts at "1".
    const Case cases[] = {{{2, 3}, "1"}, {{1, 2}, "3"}, {{5, 1, 3, 2}, "4"}, {{}, "1"}, {{0, 1}, "3"}};
    for (const Case& c : cases) {
        // This "1" belongs to type 0 and must not count for type 1; otherwise the first and the
        // empty case could not give "1".
        std::vector<Code> codes{{0, "1", 0}}; // another type's code
        for (int value : c.values)
            codes.emplace_back(1, QString::number(value), 2);
        ReasonCodesTableModel model;
        model.setRecords(Codes(codes));
        EXPECT_EQ(model.getNextReasonCode(1), c.expected) << c.expected.toStdString();
    }
}

TEST(ReasonCodesModelTest, ResetDefaultAndCodesOfATypeByNumber)
{
    ReasonCodesTableModel model;
    model.setRecords(Codes({{0, "9", 0x6}, {1, "1", 0x6}, {0, "10", 0x2}, {0, "2", 0x4}}));
    // Only the default bit goes, and only for type 0: 0x6 becomes 2, 0x4 becomes 0, 0x2 stays 2,
    // and the 0x6 of type 1 stays 6.
    model.resetDefaultFlagForAllRecords(0);
    EXPECT_TRUE(model.isModified());
    QStringList flags;
    for (const MappedRecord& record : model.records())
        flags << record.value("readOnly").toString();
    EXPECT_EQ(flags.join(','), "2,6,2,0");
    QStringList values;
    // The codes of the type come back ordered by number. Ordered as text, "10" would stand before
    // "2".
    for (const MappedRecord& record : model.getReasonCodes(0))
        values << record.value("value").toString();
    EXPECT_EQ(values.join(','), "2,9,10");
}

TEST(ReasonCodesModelTest, ChecksSignalThenChangeAndFollowTheirRows)
{
    ReasonCodesTableModel model;
    MapLikeTheDialog(model);
    model.setRecords(Codes({{0, "1", 2}, {0, "2", 2}, {0, "3", 2}, {0, "4", 2}}));
    // Both receivers write to one list, because two separate spies could not show that the click
    // is announced before the data change.
    std::vector<std::string> order;
    QObject::connect(&model, &ReasonCodesTableModel::tableCheckboxClicked, [&] { order.push_back("clicked"); });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { order.push_back("changed"); });
    EXPECT_TRUE(model.setData(model.index(1, kSelectColumn), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.setData(model.index(3, kSelectColumn), Qt::Checked, Qt::CheckStateRole));
    // A partial check is accepted and sends both signals, yet it is stored as unchecked. The
    // attempt with the edit role after it is refused and adds nothing to the order.
    EXPECT_TRUE(model.setData(model.index(2, kSelectColumn), Qt::PartiallyChecked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(0, kSelectColumn), Qt::Checked, Qt::EditRole));
    EXPECT_EQ(order, (std::vector<std::string>{"clicked", "changed", "clicked", "changed", "clicked", "changed"}));
    EXPECT_EQ(model.index(2, kSelectColumn).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.getCheckedRows(), (QList<int>{1, 3}));
    model.setRecords(model.records());
    EXPECT_FALSE(model.isModified()); // ticks are no change

    // Setting the records again has dropped the ticks, so they are made anew for the removal.
    model.setData(model.index(1, kSelectColumn), Qt::Checked, Qt::CheckStateRole);
    model.setData(model.index(3, kSelectColumn), Qt::Checked, Qt::CheckStateRole);
    // Row 1 takes its own tick with it, and the tick of row 3 moves up with its record to row 2.
    model.removeRecord(1);
    EXPECT_EQ(model.getCheckedRows(), QList<int>{2});
    model.setRecords(model.records());
    EXPECT_TRUE(model.getCheckedRows().isEmpty());
}

TEST(ReasonCodesModelTest, CellsFlagsAndHeaders)
{
    ReasonCodesTableModel model;
    MapLikeTheDialog(model);
    model.setRecords(Codes({{1, "5", 0x6}, {1, "6", 0x1}}));
    model.setHeaderData(0, Qt::Horizontal, "Select", Qt::DisplayRole);
    struct Cell {
        int row, column, role;
        QVariant expected;
    };
    // Row 0 has the flags 0x6 and row 1 has 0x1, so the same "readOnly" value reads as "Yes" and
    // "Not locked" in one row and as "No" and "Locked" in the other. The select column gives a
    // check state but no text. The 2 expected under Qt::UserRole equals the field id that column 3
    // maps to.
    const Cell cells[] = {
        {0, 2, Qt::AccessibleTextRole, "Yes"},
        {1, 2, Qt::AccessibleTextRole, "No"},
        {0, 1, Qt::AccessibleTextRole, "Not locked"},
        {1, 1, Qt::AccessibleTextRole, "Locked"},
        {0, 5, Qt::AccessibleTextRole, "Context menu. Press space to open context menu."},
        {0, 3, Qt::DisplayRole, "5"},
        {0, 6, Qt::DisplayRole, 1},
        {0, 0, Qt::DisplayRole, QVariant()},
        {0, 3, Qt::UserRole, 2},
        {1, 4, Qt::UserRole + 1, 0x1},
        {0, 0, Qt::CheckStateRole, int(Qt::Unchecked)},
        {0, 3, Qt::ToolTipRole, QVariant()},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(model.index(c.row, c.column).data(c.role), c.expected) << c.row << "," << c.column << "," << c.role;

    const Qt::ItemFlags editable = model.flags(model.index(0, kValueColumn));
    EXPECT_TRUE(editable & Qt::ItemIsEditable);
    // The lock in row 1 stops both editing the value and ticking the default box, but the row can
    // still be selected.
    EXPECT_FALSE(model.flags(model.index(1, kValueColumn)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(1, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model.flags(model.index(1, kSelectColumn)) & Qt::ItemIsUserCheckable);

    // The select column shows no heading; the text set for it is given to screen readers instead.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::AccessibleTextRole).toString(), "Select");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), "Default");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), "Locked");
}

// The proxy column order of a sorted column, as the values it shows.
QStringList SortedColumn(ReasonCodesSortProxyModel& proxy, int column, Qt::SortOrder order = Qt::AscendingOrder)
{
    // The proxy stays sorted after the call, and checks that index it later rely on that.
    proxy.sort(column, order);
    QStringList shown;
    for (int row = 0; row < proxy.rowCount(); ++row)
        shown << proxy.index(row, column).data().toString();
    return shown;
}

TEST(ReasonCodesSortProxyModelTest, TextByCodeUnitsNumbersByValue)
{
    ReasonCodesTableModel model;
    model.setDataMapping({{2, "value"}, {3, "description"}});
    model.setModelMapping({{0, 2}, {1, 3}});
    QList<MappedRecord> records;
    for (const auto& [value, text] :
         std::vector<std::pair<QVariant, QString>>{{QString("9"), "a"}, {QString("10"), "B"}, {QString("9"), "b"}})
        records.append({{"type", 0}, {"value", value}, {"description", text}});
    model.setRecords(records);
    ReasonCodesSortProxyModel proxy;
    proxy.setSourceModel(&model);
    // Capital letters have lower code units than small ones, so "B" comes before "a". The values
    // are still strings here, which puts "10" before "9".
    EXPECT_EQ(SortedColumn(proxy, 1), (QStringList{"B", "a", "b"}));
    EXPECT_EQ(SortedColumn(proxy, 0), (QStringList{"10", "9", "9"}));
    EXPECT_EQ(proxy.index(1, 1).data().toString(), "a"); // equal values keep the source order

    // The same values as integers are compared by size, so 9 now comes before 10.
    for (int row = 0; row < records.size(); ++row)
        records[row]["value"] = records.at(row).value("value").toInt();
    model.setRecords(records);
    EXPECT_EQ(SortedColumn(proxy, 0), (QStringList{"9", "9", "10"}));
}

TEST(ReasonCodesSortProxyModelTest, CheckTextCountsProxyRows)
{
    ReasonCodesTableModel model;
    MapLikeTheDialog(model);
    model.setRecords(Codes({{0, "2", 2}, {0, "3", 2}, {0, "1", 2}}));
    model.setData(model.index(2, kSelectColumn), Qt::Checked, Qt::CheckStateRole);
    ReasonCodesSortProxyModel proxy;
    proxy.setSourceModel(&model);
    // The number in the text is the proxy row plus one, while the tick belongs to the source row.
    // Source row 2 is "Checkbox 3" until sorting by value brings its "1" to the top, where it
    // becomes "Checkbox 1" and is still checked.
    EXPECT_EQ(proxy.index(2, kSelectColumn).data(Qt::AccessibleTextRole).toString(), "Checkbox 3. checked");
    EXPECT_EQ(proxy.index(0, kSelectColumn).data(Qt::AccessibleTextRole).toString(), "Checkbox 1. unchecked");
    proxy.sort(kValueColumn);
    EXPECT_EQ(proxy.index(0, kSelectColumn).data(Qt::AccessibleTextRole).toString(), "Checkbox 1. checked");
    EXPECT_FALSE(proxy.index(0, kValueColumn).data(Qt::AccessibleTextRole).isValid());

    QSignalSpy redrawn(&proxy, &QAbstractItemModel::dataChanged);
    // One signal has to cover the whole column; its second argument is the bottom right cell, here
    // the last of three rows.
    proxy.updateColumn(kValueColumn);
    ASSERT_EQ(redrawn.size(), 1);
    EXPECT_EQ(redrawn.at(0).at(1).toModelIndex(), proxy.index(2, kValueColumn));
}

} // namespace
