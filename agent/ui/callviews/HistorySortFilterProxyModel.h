#pragma once
// The call history table's filter and sort proxy. It knows the columns only
// by field type (role 256), through a copy of the window's column map: 2
// the start date-time (role 259 a local QDateTime), 3 the remote name, 4
// (searched when a column has it), 5 the remote number. A row passes when
// its start date lies in the period (both ends included; a null first day
// switches the period off), when the optional filter column's display value
// reads true, and when the search text (setFilterFixedString: literal, any
// case) occurs in one of the name and number cells. Sorting is by role 259.
#include "agent/ui/callviews/models/ContactNumberInfo.h"

#include <QDate>
#include <QSortFilterProxyModel>

class HistorySortFilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit HistorySortFilterProxyModel(QObject* parent = nullptr);

    // Does not filter again by itself.
    void setFieldTypeMapping(const IndexTypeMap& columnTypes);
    void setDateRange(const QDate& first, const QDate& last);
    // -1 for none.
    void setFilterColumn(int column);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    // The first column showing the field type; -1 when none does.
    int columnOfType(int type) const;

    IndexTypeMap m_columnTypes;
    QDate m_startDate;
    QDate m_endDate;
    int m_filterColumn = -1;
};
