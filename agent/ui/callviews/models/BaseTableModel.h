#pragma once
// A table model over record lists that another object owns: a primary list
// and, shown below it, an optional secondary list. The model never changes
// them; a list must outlive the model or be detached (set to null) first.
// Each view column shows a field id (setModelDataMapping), each field id a
// record key (setDataMapping); subclasses turn a record into cell values
// in getCellData.
//
// The owner changes a list and then calls refresh. The model keeps a
// shallow copy of the lists as it last showed them, so that refresh moves
// every persistent index (a view's selection and current cell) to the row
// where its record now is, and drops it when the record is gone.
#include "agent/ui/callviews/models/HeaderTexts.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

class BaseTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using RecordList = QList<QHash<QString, QVariant>>;

    explicit BaseTableModel(QObject* parent = nullptr);
    ~BaseTableModel() override;

    // Primary size plus secondary size; 0 while the primary list is null.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Stores a horizontal display text (no headerDataChanged); anything
    // else answers false.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // Replace a list in one reset; null detaches it.
    void setPrimaryList(const RecordList* list);
    void setSecondaryList(const RecordList* list);
    void setDataMapping(const QMap<int, QString>& dataMapping);
    void setModelDataMapping(const QMap<int, int>& columnMapping);
    // After the owner added, removed or changed records of a shown list.
    void refresh();

protected:
    // The cell of a record; the base answers an invalid value.
    virtual QVariant getCellData(const RecordList& list, int row, int column, int role) const;
    int fieldId(int column) const { return m_columnMapping.value(column, 0); }
    QString fieldName(int column) const { return m_dataMapping.value(fieldId(column)); }
    // The record key bound to a field id (empty when none is).
    QString keyOf(int field) const { return m_dataMapping.value(field); }

private:
    void remember();

    const RecordList* m_primary = nullptr;
    const RecordList* m_secondary = nullptr;
    QMap<int, int> m_columnMapping;
    QMap<int, QString> m_dataMapping;
    HeaderTexts m_headers;
    // The lists as the views last saw them.
    RecordList m_shownPrimary;
    RecordList m_shownSecondary;
};
