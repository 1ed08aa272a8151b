#pragma once
// The contacts table's filter and sort proxy. It knows the columns only by
// field type (0 name, 2 work number, 5 mobile number, 11 menu), through the
// window's column map. Rows pass the favourite (filter type 1) or
// speed-dial (2) filter when the work or the mobile number has the mark,
// and the search text (setFilterFixedString, literal, any case) when the
// name or one of the numbers contains it. Sorting is by role 259.
#include "agent/ui/callviews/models/ContactNumberInfo.h"

#include <QDate>
#include <QSortFilterProxyModel>

class ContactListSortFilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ContactListSortFilterProxyModel(QObject* parent = nullptr);

    // Does not filter again by itself.
    void setFieldTypeMapping(const IndexTypeMap& columnTypes);
    // 0 all rows, 1 favourites, 2 speed-dial entries; -1 (the start) like 0.
    void setFilterType(int type);
    // Kept for the views that filter by date; contacts do not.
    void setDateRange(const QDate& first, const QDate& last);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    // The first column showing the field type; -1 when none does.
    int columnOfType(int type) const;
    ContactNumberInfo numberAt(int sourceRow, int type, const QModelIndex& sourceParent) const;

    IndexTypeMap m_columnTypes;
    QDate m_startDate;
    QDate m_endDate;
    int m_filterType = -1;
};
