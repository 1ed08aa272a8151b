// The call history window's table: sorting, the search text, showing and
// hiding columns, and the mouse over the cells.
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/HistoryDialogForm.h"
#include "agent/ui/callviews/HistorySortFilterProxyModel.h"
#include "agent/widgets/PlaceHolderLineEdit.h"

#include <QAction>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>

// A column of type 0, or of no known type, does not sort: the indicator is hidden and the current
// order stays. Clicking the sorted column reverses it, and another column starts ascending. From
// the initial column 3 descending, a click on 3 gives ascending, and a click on a sortable column
// 1 then gives column 1 ascending.
void HistoryDialog::handleSectionSingleClick(int logicalIndex)
{
    WEQ_TRACE() << "Enter";
    if (m_columnTypes.value(logicalIndex, 0) == 0) {
        m_pHeader->setSortIndicatorShown(false);
        return;
    }
    m_pHeader->setSortIndicatorShown(true);
    if (logicalIndex == m_sortColumn) {
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        m_sortColumn = logicalIndex;
        m_sortOrder = Qt::AscendingOrder;
    }
    applySort();
}

// Period changes end here as well, so the search text is applied again from the box.
// refreshResults comes last because it needs the row count after filtering.
void HistoryDialog::applySort()
{
    ui->m_pHistoryTableView->sortByColumn(m_sortColumn, m_sortOrder);
    m_pHeader->setSortIndicator(m_sortColumn, m_sortOrder);
    m_pProxyModel->setFilterFixedString(ui->m_pSearchTextBox->text().trimmed());
    refreshResults();
}

void HistoryDialog::refreshResults()
{
    m_pResultLabel->setVisible(m_pProxyModel->rowCount() == 0);
    ui->m_pHistoryTableView->resizeRowsToContents();
}

void HistoryDialog::setFilterString(const QString& filterString)
{
    WEQ_TRACE() << "Enter";
    // Trimmed just as in applySort, so sorting again does not change which rows match.
    m_pProxyModel->setFilterFixedString(filterString.trimmed());
    refreshResults();
}

void HistoryDialog::updateSearchResultLabel()
{
    refreshResults();
}

void HistoryDialog::headerContextPopup(const QPoint& point)
{
    WEQ_TRACE() << "Enter";
    m_pHeaderMenu->move(mapToGlobal(pos()) + point);
    m_pHeaderMenu->show();
}

// The action's data is the column, and its check mark has already changed when this runs, so
// checked means show. The new column takes half of the widest one: 200 pixels become 100 and 100.
void HistoryDialog::headerTriggered(QAction* action)
{
    WEQ_TRACE() << "Enter";
    const int column = action->data().toInt();
    int widest = 0;
    for (int candidate = 1; candidate < m_pHeader->count(); ++candidate) {
        if (!m_pHeader->isSectionHidden(candidate) &&
            m_pHeader->sectionSize(candidate) > m_pHeader->sectionSize(widest))
            widest = candidate;
    }
    if (action->isChecked()) {
        const int stretched = lastVisibleDataColumn();
        // A stretched section ignores resizeSection, so it is made interactive before the widths
        // are set.
        if (stretched >= 0)
            m_pHeader->setSectionResizeMode(stretched, QHeaderView::Interactive);
        const int half = m_pHeader->sectionSize(widest) / 2;
        m_pHeader->resizeSection(column, half);
        m_pHeader->resizeSection(widest, half);
        m_pHeader->showSection(column);
    } else {
        m_pHeader->hideSection(column);
    }
    // Looked up again because showing or hiding may have changed which column is last; -1 leaves
    // nothing to stretch.
    const int stretch = lastVisibleDataColumn();
    if (stretch >= 0)
        m_pHeader->setSectionResizeMode(stretch, QHeaderView::Stretch);
}

void HistoryDialog::handleSingleClick(const QModelIndex& index)
{
    WEQ_TRACE() << "Enter";
    if (fieldTypeOf(index) != 5)
        return;
    // makeCall reads the number from this action, so it has to be stored first.
    ui->m_pActCall->setData(index.data().toString());
    makeCall();
}

void HistoryDialog::handlePhoneHover(const QModelIndex& index)
{
    // While the call menu is open, the hover column and cursor stay as they were.
    if (m_pCallMenu->isVisible())
        return;
    m_hoverColumn = m_pProxyModel->mapToSource(index).column();
    setCursor(m_columnTypes.value(m_hoverColumn, -1) == 5 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void HistoryDialog::handlePhoneLeave()
{
    setCursor(Qt::ArrowCursor);
}

void HistoryDialog::handleSpeedDial()
{
    WEQ_TRACE() << "Enter";
    ui->m_pHistoryTableView->selectRow(m_speedDialRow);
}

// Works from the cursor's position, not from the index. The header height is taken off here
// because showContextMenu adds it again.
void HistoryDialog::handlePressOnMenu(const QModelIndex& index)
{
    WEQ_TRACE() << "Enter";
    Q_UNUSED(index);
    const QTableView* table = ui->m_pHistoryTableView;
    const QPoint point = QCursor::pos() - mapToGlobal(table->pos() + QPoint(0, headerHeight()));
    showContextMenu(point);
}
