#pragma once
// A table model over a list of records (field name to value). Each view
// column shows one column kind (setColumnMapping), each kind one field of
// the record (setFieldNames). The modified flag tells whether the list was
// changed since it was last set as a whole.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

using MappedRecord = QHash<QString, QVariant>;

class AbstractMappedTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AbstractMappedTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Replaces every record in one reset; clears the modified flag.
    void setRecords(const QList<MappedRecord>& records);
    const QList<MappedRecord>& records() const { return m_records; }
    void setFieldNames(const QMap<int, QString>& fieldNames);
    const QMap<int, QString>& fieldNames() const { return m_fieldNames; }
    // View column to column kind; without a mapping each column is its kind.
    void setColumnMapping(const QMap<int, int>& columnMapping);
    // The field that a view column shows; empty for an unmapped column.
    QString fieldName(int column) const;

    void appendRecord(const MappedRecord& record);
    // Rows outside the list are ignored.
    void setRecord(int row, const MappedRecord& record);
    void removeRecord(int row);
    void clear();

    bool modified() const { return m_modified; }

protected:
    // Replaces a row's record for a field the model derives itself (views
    // are told; the modified flag stays as it is).
    void refreshRecord(int row, const MappedRecord& record);

private:
    QList<MappedRecord> m_records;
    QMap<int, QString> m_fieldNames;
    QMap<int, int> m_columnMapping;
    bool m_modified = false;
};
