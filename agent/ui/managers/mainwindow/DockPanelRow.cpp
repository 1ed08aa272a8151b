/*
 * Works out the row's minimum height anew on each call, from the room callback and the minimum
 * heights of the other rows. Nothing is cached, and the sum leaves this row out, so minimumSize
 * never ends up calling itself.
 */
#include "agent/ui/managers/mainwindow/DockPanelRow.h"

#include <QBoxLayout>

#include <algorithm>

DockPanelRow::DockPanelRow(QWidget* docks, const QBoxLayout& rows) : QWidgetItem(docks), m_rows(rows) {}

void DockPanelRow::setRoom(std::function<int()> room)
{
    m_room = std::move(room);
}

QSize DockPanelRow::minimumSize() const
{
    QSize size = QWidgetItem::minimumSize();
    if (!m_room || isEmpty())
        return size;
    const int left = m_room() - otherRowsHeight();
    // Of 100 needed, 70 left gives 70 and 20 left gives 48. A row that needs only 30 keeps its 30.
    if (left < size.height())
        size.setHeight(std::max(std::min(kHeightKept, size.height()), left));
    return size;
}

int DockPanelRow::neededHeight() const
{
    return QWidgetItem::minimumSize().height();
}

int DockPanelRow::heightGivenUp() const
{
    return neededHeight() - minimumSize().height();
}

int DockPanelRow::otherRowsHeight() const
{
    int height = 0;
    int shown = 0;
    for (int i = 0; const QLayoutItem* row = m_rows.itemAt(i); ++i) {
        if (row == this || row->isEmpty())
            continue;
        height += row->minimumSize().height();
        ++shown;
    }
    // One gap between each two shown rows, this one among them.
    const int gaps = isEmpty() ? std::max(0, shown - 1) : shown;
    const QMargins margins = m_rows.contentsMargins();
    return height + std::max(0, m_rows.spacing()) * gaps + margins.top() + margins.bottom();
}
