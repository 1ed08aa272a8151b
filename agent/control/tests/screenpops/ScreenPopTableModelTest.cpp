// The screen-pop table model: trigger and kind texts, the check-box column
// and its accessible texts, the header of that column.
#include "agent/control/ScreenPopController.h"
#include "agent/control/ScreenPopHelper.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh model holding five records. Record i is named r<i>, with trigger i + 1
// and type i, so row 2 holds trigger 3 and type 2.
class ScreenPopTableModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two mappings join up at the field ids: this one ties a field to a record key, the next
        // one ties a column to a field. The check-box and context-menu columns have no record key,
        // so their contents do not come from the records.
        model.setDataMapping({{SPF_Name, "name"}, {SPF_Trigger, "trigger"}, {SPF_Type, "type"}});
        model.setModelMapping(
            {{0, SPF_CheckBox}, {1, SPF_Name}, {2, SPF_Trigger}, {3, SPF_Type}, {4, SPF_ContextMenu}});
        QList<MappedRecord> rules;
        // Trigger and type differ by one in each row, so a model that swapped the two columns
        // would show other texts than expected.
        for (int i = 0; i < 5; ++i)
            rules << MappedRecord{{"name", QString("r%1").arg(i)}, {"trigger", i + 1}, {"type", i}};
        model.setRecords(rules);
    }
    QVariant Cell(int row, int column, int role) const { return model.data(model.index(row, column), role); }

    ScreenPopTableViewModel model;
};

TEST_F(ScreenPopTableModelTest, TriggerAndKindTexts)
{
    // The values 0 and 9 lie just outside the triggers 1 to 8 and must give an empty text. The
    // types end at 3, so 4 to 9 are empty there.
    const struct {
        int value;
        const char* trigger;
        const char* type;
    } cases[] = {
        {0, "", ""},
        {1, "Incoming call is ringing", "Application"},
        {2, "Incoming call is answered", "External Browser"},
        {3, "Incoming call is missed", "Internal Browser"},
        {4, "Incoming call is released", ""},
        {5, "Outgoing call is established", ""},
        {6, "Outgoing call is released", ""},
        {7, "Outgoing transfer is initiated", ""},
        {8, "Outgoing conference is initiated", ""},
        {9, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ScreenPopHelper::triggerText(c.value).toStdString(), c.trigger);
        EXPECT_EQ(ScreenPopHelper::typeText(c.value).toStdString(), c.type);
    }
    // Row 2 holds trigger 3, which the table above gives as the missed call.
    EXPECT_EQ(Cell(2, 2, Qt::DisplayRole).toString(), "Incoming call is missed");
    EXPECT_EQ(Cell(3, 3, Qt::EditRole).toString(), "Internal Browser");
    EXPECT_EQ(Cell(3, 1, Qt::DisplayRole).toString(), "r3");
    EXPECT_EQ(Cell(0, 4, Qt::AccessibleTextRole).toString(), "Context menu. Press space to open context menu.");
    ScreenPopController controller; // registers the trigger type
    // The type is looked up by its name at run time, and Qt answers 0 for a name that was not
    // registered.
    EXPECT_NE(QMetaType::type("ScreenPopTrigger"), 0);
}

TEST_F(ScreenPopTableModelTest, CheckStates)
{
    // The spy has to exist before the first setData, as it counts just the signals sent after its
    // construction.
    QSignalSpy clicked(&model, &ScreenPopTableViewModel::tableCheckboxClicked);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // Row 4 is ticked before row 1, while getCheckedRows is expected to list them in row order.
    EXPECT_TRUE(model.setData(model.index(4, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    // A partial check is accepted and signalled, yet the cell reads back as unchecked and the row
    // is missing from the checked rows.
    EXPECT_TRUE(model.setData(model.index(2, 0), Qt::PartiallyChecked, Qt::CheckStateRole));
    // An invalid index is refused without a signal, hence three signals for four calls.
    EXPECT_FALSE(model.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(clicked.count(), 3);
    EXPECT_EQ(Cell(2, 0, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(Cell(1, 0, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.getCheckedRows(), (QList<int>{1, 4}));
    // Ticking a row selects it and does not count as a change to the records.
    EXPECT_FALSE(model.isModified());

    // The spoken row number counts from one, so row 1 is read as 2.
    EXPECT_EQ(Cell(1, 0, Qt::AccessibleTextRole).toString(), "2 Checkbox. checked");
    EXPECT_EQ(Cell(0, 0, Qt::AccessibleTextRole).toString(), "1 Checkbox. unchecked");

    // The text set under the display role comes back under the accessible role, while the visible
    // header stays empty.
    ASSERT_TRUE(model.setHeaderData(0, Qt::Horizontal, "Select", Qt::DisplayRole));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::AccessibleTextRole).toString(), "Select");
}

} // namespace
