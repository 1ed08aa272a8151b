// The mapped table model: columns through kinds to fields, the modified flag.
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"

#include <gtest/gtest.h>

TEST(AbstractMappedTableModelTest, ColumnsShowTheirKindsFieldsAndEditsSetModified)
{
    AbstractMappedTableModel model;
    model.setFieldNames({{0, "id"}, {2, "description"}});
    model.setRecords({{{"id", 1}, {"description", "a"}}, {{"id", 2}, {"description", "b"}}});
    EXPECT_FALSE(model.modified());
    EXPECT_EQ(model.fieldName(1), "");
    // Column 0 now shows kind 2, the description, and column 1 shows kind 0, the id.
    model.setColumnMapping({{0, 2}, {1, 0}});
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "b");
    EXPECT_EQ(model.data(model.index(1, 1)).toInt(), 2);

    model.setRecord(5, {{"id", 9}}); // outside the list: ignored
    EXPECT_FALSE(model.modified());
    model.setRecord(0, {{"id", 7}});
    EXPECT_TRUE(model.modified());
    // The row that remains must be the edited one with id 7.
    model.removeRecord(1);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.records().at(0).value("id").toInt(), 7);
    // Loading a list resets the flag even after edits, whereas clear() below sets it although the
    // list is already empty.
    model.setRecords({});
    EXPECT_FALSE(model.modified());
    model.clear();
    EXPECT_TRUE(model.modified());
}
