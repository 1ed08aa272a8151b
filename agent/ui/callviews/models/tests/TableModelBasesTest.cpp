// The two table-model bases: rows over the owner's lists, headers, the
// modified flag, and selections that follow their records.
#include "agent/ui/callviews/models/BaseTableModel.h"
#include "agent/ui/callviews/models/CertificatesListModel.h"

#include <QItemSelectionModel>
#include <gtest/gtest.h>

namespace {

using Records = BaseTableModel::RecordList;

// Cells show the record's value for the column's key.
class NamesModel : public BaseTableModel {
public:
    // Both mappings are needed: the second one gives the model its column, and the first gives
    // that column's field the key "name".
    NamesModel()
    {
        setDataMapping({{0, "name"}});
        setModelDataMapping({{0, 0}});
    }

protected:
    // The row counts within the list that is passed in, not within the whole model. For model row
    // 3 over lists of three and two records, the base passes the second list and row 0.
    QVariant getCellData(const RecordList& list, int row, int column, int role) const override
    {
        return role == Qt::DisplayRole ? list.at(row).value(fieldName(column)) : QVariant();
    }
};

Records Names(std::initializer_list<const char*> names)
{
    Records records;
    for (const char* name : names)
        records.append({{"name", name}});
    return records;
}

QString Cell(const QAbstractItemModel& model, int row)
{
    return model.data(model.index(row, 0)).toString();
}

TEST(BaseTableModelTest, RowsOfThePrimaryListThenTheSecondary)
{
    // The model is given pointers to these lists, so they are declared before it and outlive it.
    const Records primary = Names({"a", "b", "c"});
    const Records secondary = Names({"x", "y"});
    NamesModel model;
    model.setSecondaryList(&secondary);
    // The secondary list adds rows only behind a primary one; its two records alone give none.
    EXPECT_EQ(model.rowCount(), 0); // no primary list: no rows, no cells
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());

    model.setPrimaryList(&primary);
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(Cell(model, 2), "c");
    EXPECT_EQ(Cell(model, 3), "x");
    EXPECT_EQ(Cell(model, 4), "y");
    // Taking the list away removes its two rows at once, without a call to refresh().
    model.setSecondaryList(nullptr);
    EXPECT_EQ(model.rowCount(), 3);
}

TEST(BaseTableModelTest, ColumnsOnlyOnceMapped)
{
    const Records primary = Names({"a"});
    BaseTableModel model;
    model.setPrimaryList(&primary);
    EXPECT_EQ(model.columnCount(), 0);
    // The column count is the number of entries here, whatever the records hold. Field 3 has no
    // key and still makes a column.
    model.setModelDataMapping({{0, 0}, {1, 3}});
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_FALSE(model.data(model.index(0, 1)).isValid()); // the base has no cells of its own
}

// Both bases store and answer header texts alike.
TEST(TableModelBasesTest, HeaderTextsStoredForHorizontalDisplayOnly)
{
    NamesModel base;
    CertificatesListModel mapped;
    for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{&base, &mapped}) {
        // The alignment is answered only once the section has a text of its own. The 129 expected
        // below is Qt::AlignLeft (1) plus Qt::AlignVCenter (128).
        EXPECT_FALSE(model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).isValid());
        EXPECT_TRUE(model->setHeaderData(0, Qt::Horizontal, "Name", Qt::DisplayRole));
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Name");
        EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 129);
        // Sections without a stored text fall back to Qt's numbering from one, so section 2 gives
        // 3. The refused vertical and edit-role texts must leave that fallback in place.
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toInt(), 3);
        EXPECT_FALSE(model->setHeaderData(1, Qt::Vertical, "Row", Qt::DisplayRole));
        EXPECT_FALSE(model->setHeaderData(1, Qt::Horizontal, "Edit", Qt::EditRole));
        EXPECT_EQ(model->headerData(1, Qt::Vertical).toInt(), 2);
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toInt(), 2);
    }
}

TEST(BaseTableModelTest, SelectionFollowsItsRecordThroughRefresh)
{
    // Two records are equal here, so a selection can't be followed by content alone. Rows 1 and 3
    // are selected and the current row is C.
    Records contacts = Names({"A", "B", "C", "B"});
    NamesModel model;
    model.setPrimaryList(&contacts);
    QItemSelectionModel selection(&model);
    selection.select(model.index(1, 0), QItemSelectionModel::Select);
    selection.select(model.index(3, 0), QItemSelectionModel::Select);
    selection.setCurrentIndex(model.index(2, 0), QItemSelectionModel::NoUpdate);

    contacts.removeFirst(); // A goes, ahead of the selection
    // The list has changed behind the model's back until this call. B, C, B remain, so the
    // selection moves from rows 1 and 3 to 0 and 2 and the current row from 2 to 1.
    model.refresh();
    ASSERT_EQ(selection.selectedRows().size(), 2);
    EXPECT_EQ(selection.selectedRows().at(0).row(), 0);
    EXPECT_EQ(selection.selectedRows().at(1).row(), 2); // the second B stays the second
    EXPECT_EQ(Cell(model, selection.currentIndex().row()), "C");

    contacts.removeFirst(); // a selected record goes
    model.refresh();
    // The selection of the removed B is dropped and does not pass to a neighbour. In C, B the
    // other B is now row 1.
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.selectedRows().at(0).row(), 1);
    EXPECT_EQ(selection.currentIndex().row(), 0);
}

TEST(AbstractMappedTableModelTest, ModifiedFlagThroughEachOperation)
{
    CertificatesListModel model;
    const MappedRecord record{{"name", "a"}};
    struct Step {
        const char* what;
        std::function<void()> operation;
        bool modified;
    };
    // The steps share one model and depend on their order. Setting records clears the flag, so
    // each is placed before an operation whose effect is to be seen. With two records, the rows -1
    // and 2 are out of range, and such calls must change neither the records nor the flag.
    const Step steps[] = {
        {"construction", [] {}, true},
        {"setRecords",
         [&] {
             model.setRecords({record, record});
         },
         false},
        {"updateRecord(-1)", [&] { model.updateRecord(-1, record); }, false},
        {"updateRecord(count)", [&] { model.updateRecord(2, record); }, false},
        {"removeRecord(count)", [&] { model.removeRecord(2); }, false},
        {"updateRecord",
         [&] {
             model.updateRecord(1, {{"name", "b"}});
         },
         true},
        {"setRecords", [&] { model.setRecords({record}); }, false},
        {"addRecord", [&] { model.addRecord(record); }, true},
        {"setRecords", [&] { model.setRecords({record}); }, false},
        {"removeRecord", [&] { model.removeRecord(0); }, true},
    };
    for (const Step& step : steps) {
        step.operation();
        EXPECT_EQ(model.isModified(), step.modified) << step.what;
    }
    // The last step removed the single record left by the step before it.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(AbstractMappedTableModelTest, CellsThroughFieldIdsAndKeys)
{
    CertificatesListModel model;
    model.setDataMapping({{0, "name"}, {1, "cert"}});
    model.setRecords({{{"name", "n"}, {"cert", "c"}}});
    // Records and keys alone give no columns, so even the first cell is not valid yet.
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(model.isValidIndex(model.index(0, 0)));
    // The columns swap the fields: column 0 goes to field 1 and shows "cert", column 1 goes to
    // field 0 and shows "name". Column 2 goes to field 7, which has no key, so its index is valid
    // but its cell is empty.
    model.setModelMapping({{0, 1}, {1, 0}, {2, 7}});
    EXPECT_TRUE(model.isValidIndex(model.index(0, 2)));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "c");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "n");
    EXPECT_FALSE(model.data(model.index(0, 2)).isValid()); // a field without a key
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::EditRole).isValid());
}

} // namespace
