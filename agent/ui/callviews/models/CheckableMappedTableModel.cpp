#include "agent/ui/callviews/models/CheckableMappedTableModel.h"

#include <QCoreApplication>

bool CheckableMappedTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !isValidIndex(index))
        return false;
    m_checkStates.insert(index.row(), value.toInt() == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    emit tableCheckboxClicked(index);
    emit dataChanged(index, index);
    return true;
}

QList<int> CheckableMappedTableModel::getCheckedRows() const
{
    QList<int> rows;
    for (auto it = m_checkStates.cbegin(); it != m_checkStates.cend(); ++it) {
        if (it.value() == Qt::Checked)
            rows << it.key();
    }
    return rows;
}

Qt::CheckState CheckableMappedTableModel::checkState(int row) const
{
    return m_checkStates.value(row, Qt::Unchecked) == Qt::Checked ? Qt::Checked : Qt::Unchecked;
}

QString CheckableMappedTableModel::checkboxText(int row, int state)
{
    return QString("%1 %2. %3")
        .arg(QCoreApplication::translate("CheckableMappedTableModel", "Checkbox"))
        .arg(row + 1)
        .arg(state == Qt::Checked ? QCoreApplication::translate("CheckableMappedTableModel", "checked")
                                  : QCoreApplication::translate("CheckableMappedTableModel", "unchecked"));
}

void CheckableMappedTableModel::recordsReplaced()
{
    m_checkStates.clear();
}

void CheckableMappedTableModel::recordRemoved(int row)
{
    QMap<int, int> shifted;
    for (auto it = m_checkStates.cbegin(); it != m_checkStates.cend(); ++it) {
        if (it.key() != row)
            shifted.insert(it.key() > row ? it.key() - 1 : it.key(), it.value());
    }
    m_checkStates = shifted;
}
