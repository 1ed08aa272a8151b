#include "agent/ui/callviews/models/AbstractMappedTableModel.h"

int AbstractMappedTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_records.size();
}

int AbstractMappedTableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_columnMapping.isEmpty() ? m_fieldNames.size() : m_columnMapping.size();
}

QString AbstractMappedTableModel::fieldName(int column) const
{
    const int kind = m_columnMapping.isEmpty() ? column : m_columnMapping.value(column, -1);
    return m_fieldNames.value(kind);
}

QVariant AbstractMappedTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_records.at(index.row()).value(fieldName(index.column()));
}

void AbstractMappedTableModel::setRecords(const QList<MappedRecord>& records)
{
    beginResetModel();
    m_records = records;
    m_modified = false;
    endResetModel();
}

void AbstractMappedTableModel::setFieldNames(const QMap<int, QString>& fieldNames)
{
    emit layoutAboutToBeChanged();
    m_fieldNames = fieldNames;
    emit layoutChanged();
}

void AbstractMappedTableModel::setColumnMapping(const QMap<int, int>& columnMapping)
{
    emit layoutAboutToBeChanged();
    m_columnMapping = columnMapping;
    emit layoutChanged();
}

void AbstractMappedTableModel::appendRecord(const MappedRecord& record)
{
    beginInsertRows(QModelIndex(), m_records.size(), m_records.size());
    m_records.append(record);
    m_modified = true;
    endInsertRows();
}

void AbstractMappedTableModel::setRecord(int row, const MappedRecord& record)
{
    if (row < 0 || row >= m_records.size())
        return;
    m_records[row] = record;
    m_modified = true;
    emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
}

void AbstractMappedTableModel::refreshRecord(int row, const MappedRecord& record)
{
    if (row < 0 || row >= m_records.size())
        return;
    m_records[row] = record;
    emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
}

void AbstractMappedTableModel::removeRecord(int row)
{
    if (row < 0 || row >= m_records.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_records.removeAt(row);
    m_modified = true;
    endRemoveRows();
}

void AbstractMappedTableModel::clear()
{
    beginResetModel();
    m_records.clear();
    m_modified = true;
    endResetModel();
}
