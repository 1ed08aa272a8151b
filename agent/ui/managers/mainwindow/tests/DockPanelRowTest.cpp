// The dock panel's row alone in a rows layout: what its minimum height is
// for the room the rows are given.
#include "agent/ui/managers/mainwindow/DockPanelRow.h"

#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct RoomCase {
    const char* what;
    int room; // 0: no room set
    bool docksShown;
    int minimum; // the row's minimum height
    int givenUp;
};

TEST(DockPanelRow, GivesUpWhatTheRoomLacksDownToTheHeightItKeeps)
{
    // Rows: a 100 px row, 10 px apart from the docks, which need 300 px;
    // margins 5 above and 7 below.
    const std::vector<RoomCase> cases = {
        {"no room set", 0, true, 300, 0},
        {"room for all", 1000, true, 300, 0},
        {"exactly the room all rows need", 422, true, 300, 0},
        {"20 px short", 402, true, 280, 20},
        {"short down to the height kept", 122 + DockPanelRow::kHeightKept, true, DockPanelRow::kHeightKept,
         300 - DockPanelRow::kHeightKept},
        {"shorter than that", 130, true, DockPanelRow::kHeightKept, 300 - DockPanelRow::kHeightKept},
        {"docks hidden", 130, false, 0, 0},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* rows = new QVBoxLayout(&window);
        rows->setContentsMargins(0, 5, 0, 7);
        rows->setSpacing(10);
        auto* other = new QWidget;
        other->setFixedHeight(100);
        rows->addWidget(other);
        // A child of the window, as the form makes it: the row, unlike
        // addWidget, leaves a widget's parent as it is.
        auto* docks = new QWidget(&window);
        docks->setMinimumHeight(300);
        docks->setVisible(c.docksShown);
        auto* row = new DockPanelRow(docks, *rows);
        rows->addItem(row);
        if (c.room)
            row->setRoom([room = c.room] { return room; });
        // With the docks hidden, one gap less.
        EXPECT_EQ(row->otherRowsHeight(), c.docksShown ? 122 : 112);
        EXPECT_EQ(row->neededHeight(), c.docksShown ? 300 : 0);
        if (c.docksShown)
            EXPECT_EQ(row->minimumSize().height(), c.minimum);
        else
            EXPECT_TRUE(row->isEmpty());
        EXPECT_EQ(row->heightGivenUp(), c.givenUp);
    }
}

} // namespace
