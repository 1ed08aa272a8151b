#pragma once
// The dock panel's row in the main window's rows layout. Its minimum height
// is the docked views' own unless the room the window gives its rows (down
// to the screen's foot) is less than all rows need: then the views give up
// the difference, keeping at least kHeightKept of their height. The layout
// asks for it in each of its passes, also in those Qt runs at once while a
// child shows, so the window's minimum height, and with it the size the
// window asks the window system for, never reaches past the room as long
// as the views can give way.
#include <QLayoutItem>

#include <functional>

class QBoxLayout;

class DockPanelRow : public QWidgetItem {
public:
    static constexpr int kHeightKept = 48;

    // `docks` stands in `rows` (which then owns this row).
    DockPanelRow(QWidget* docks, const QBoxLayout& rows);

    // The height the rows layout may take at most; unset or empty, as much
    // as its rows need.
    void setRoom(std::function<int()> room);

    QSize minimumSize() const override;
    // The docked views' own minimum height, and what they give up of it now.
    int neededHeight() const;
    int heightGivenUp() const;
    // What the other shown rows need, with the spacing and margins of the
    // rows layout.
    int otherRowsHeight() const;

private:
    const QBoxLayout& m_rows;
    std::function<int()> m_room;
};
