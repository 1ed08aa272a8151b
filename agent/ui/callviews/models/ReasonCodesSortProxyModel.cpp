#include "agent/ui/callviews/models/ReasonCodesSortProxyModel.h"

#include "agent/ui/callviews/models/CheckableMappedTableModel.h"

namespace {

constexpr int kSelectionField = 7;

} // namespace

QVariant ReasonCodesSortProxyModel::data(const QModelIndex& index, int role) const
{
    const QModelIndex source = mapToSource(index);
    if (index.isValid() && !source.isValid())
        return QVariant();
    if (role == Qt::AccessibleTextRole && source.data(Qt::UserRole).toInt() == kSelectionField) {
        const int state = source.data(Qt::CheckStateRole).toInt();
        if (state == Qt::Checked || state == Qt::Unchecked)
            return CheckableMappedTableModel::checkboxText(index.row(), state);
    }
    return QSortFilterProxyModel::data(index, role);
}

void ReasonCodesSortProxyModel::updateColumn(int column)
{
    if (rowCount() > 0 && column >= 0 && column < columnCount())
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

bool ReasonCodesSortProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(Qt::DisplayRole);
    const QVariant b = right.data(Qt::DisplayRole);
    if (a.type() == QVariant::String)
        return a.toString() < b.toString();
    return a.toLongLong() < b.toLongLong();
}
