#pragma once
// A table model that owns a list of records (field name to value). Each
// view column shows one field id (setModelMapping), each field id one key
// of the record (setDataMapping). The modified flag tells whether the list
// was changed since it was last set as a whole; it starts true, so a model
// never loaded counts as changed. Concrete models answer data themselves.
#include "agent/ui/callviews/models/HeaderTexts.h"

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
    // The size of the column mapping: 0 until the view has set one.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Stores a horizontal display text (no headerDataChanged); anything
    // else answers false.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    void setModelMapping(const QMap<int, int>& columnMapping);
    void setDataMapping(const QMap<int, QString>& dataMapping);
    // The field id a view column shows (0 for a column without a mapping)
    // and the record key of that field (empty when the field has none).
    int fieldId(int column) const { return m_columnMapping.value(column, 0); }
    QString fieldName(int column) const { return m_dataMapping.value(fieldId(column)); }

    // Replaces every record in one reset; clears the modified flag.
    void setRecords(const QList<MappedRecord>& records);
    const QList<MappedRecord>& records() const { return m_records; }
    void addRecord(const MappedRecord& record);
    // Rows outside the list are ignored: nothing changes, nothing is told.
    void updateRecord(int row, const MappedRecord& record);
    void removeRecord(int row);
    // Removes every record (modified set).
    void clear();

    bool isModified() const { return m_modified; }
    bool isValidIndex(const QModelIndex& index) const;

protected:
    // Told after the records were replaced as a whole and after a row was
    // removed, for state a model keeps by row.
    virtual void recordsReplaced() {}
    virtual void recordRemoved(int /*row*/) {}
    QString headerText(int section) const { return m_headers.text(section); }

private:
    QMap<int, int> m_columnMapping;
    QMap<int, QString> m_dataMapping;
    QList<MappedRecord> m_records;
    HeaderTexts m_headers;
    bool m_modified = true;
};
