/*
 * Keeps the record list and tells attached views about each change to it. Replacing or clearing
 * the list is a model reset, while adding, updating and removing announce a single row. Derived
 * models are called back inside the reset or removal, so their own per-row state is in step before
 * views read again.
 */
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"

int AbstractMappedTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent has none.
    return parent.isValid() ? 0 : m_records.size();
}

int AbstractMappedTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnMapping.size();
}

QVariant AbstractMappedTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections without a stored text fall back to Qt's default header.
    const QVariant stored = m_headers.lookup(section, orientation, role);
    return stored.isValid() ? stored : QAbstractTableModel::headerData(section, orientation, role);
}

bool AbstractMappedTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    return m_headers.set(section, orientation, value, role) ||
           QAbstractTableModel::setHeaderData(section, orientation, value, role);
}

bool AbstractMappedTableModel::isValidIndex(const QModelIndex& index) const
{
    return index.isValid() && index.row() < rowCount() && index.column() < columnCount();
}

void AbstractMappedTableModel::setModelMapping(const QMap<int, int>& columnMapping)
{
    m_columnMapping = columnMapping;
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

void AbstractMappedTableModel::setDataMapping(const QMap<int, QString>& dataMapping)
{
    m_dataMapping = dataMapping;
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

void AbstractMappedTableModel::setRecords(const QList<MappedRecord>& records)
{
    // Cleared before the reset, so slots that run on it already see an unmodified list.
    m_modified = false;
    beginResetModel();
    m_records = records;
    recordsReplaced();
    endResetModel();
}

void AbstractMappedTableModel::addRecord(const MappedRecord& record)
{
    m_modified = true;
    // The new row's number is the old size: with three records, row 3 is inserted.
    beginInsertRows(QModelIndex(), m_records.size(), m_records.size());
    m_records.append(record);
    endInsertRows();
}

void AbstractMappedTableModel::updateRecord(int row, const MappedRecord& record)
{
    if (row < 0 || row >= m_records.size())
        return;
    m_modified = true;
    m_records[row] = record;
    // Without mapped columns there is no last cell to name, so no signal is sent.
    if (columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void AbstractMappedTableModel::removeRecord(int row)
{
    if (row < 0 || row >= m_records.size())
        return;
    m_modified = true;
    beginRemoveRows(QModelIndex(), row, row);
    m_records.removeAt(row);
    // Called with the record already gone; row is its former position.
    recordRemoved(row);
    endRemoveRows();
}

void AbstractMappedTableModel::clear()
{
    m_modified = true;
    beginResetModel();
    m_records.clear();
    recordsReplaced();
    endResetModel();
}
