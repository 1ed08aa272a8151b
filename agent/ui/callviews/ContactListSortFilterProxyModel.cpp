#include "agent/ui/callviews/ContactListSortFilterProxyModel.h"

#include "agent/main/logger/trace/Trace.h"

#include <QRegExp>

ContactListSortFilterProxyModel::ContactListSortFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    WEQ_TRACE() << "Constructor";
    setSortRole(ContactField::kSortRole);
}

void ContactListSortFilterProxyModel::setFieldTypeMapping(const IndexTypeMap& columnTypes)
{
    WEQ_TRACE() << "Enter";
    m_columnTypes = columnTypes;
}

void ContactListSortFilterProxyModel::setFilterType(int type)
{
    WEQ_TRACE() << "Enter";
    m_filterType = type;
    invalidateFilter();
}

void ContactListSortFilterProxyModel::setDateRange(const QDate& first, const QDate& last)
{
    WEQ_TRACE() << "Enter";
    m_startDate = first;
    m_endDate = last;
    invalidateFilter();
}

int ContactListSortFilterProxyModel::columnOfType(int type) const
{
    for (auto it = m_columnTypes.cbegin(); it != m_columnTypes.cend(); ++it) {
        if (it.value() == type)
            return it.key();
    }
    return -1;
}

ContactNumberInfo ContactListSortFilterProxyModel::numberAt(int sourceRow, int type,
                                                            const QModelIndex& sourceParent) const
{
    return sourceModel()->index(sourceRow, columnOfType(type), sourceParent).data().value<ContactNumberInfo>();
}

bool ContactListSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    bool accept = true;
    if (m_filterType == 1 || m_filterType == 2) {
        const ContactNumberInfo work = numberAt(sourceRow, ContactField::kWork, sourceParent);
        const bool marked = m_filterType == 1 ? work.favorite : work.speedDial;
        if (!marked) {
            const ContactNumberInfo mobile = numberAt(sourceRow, ContactField::kMobile, sourceParent);
            accept = m_filterType == 1 ? mobile.favorite : mobile.speedDial;
        }
    }
    QRegExp search = filterRegExp();
    if (search.pattern().isEmpty())
        return accept;
    search.setCaseSensitivity(Qt::CaseInsensitive);
    bool matched = false;
    for (int type : {ContactField::kName, ContactField::kWork, ContactField::kMobile}) {
        const int column = columnOfType(type);
        if (column < 0)
            continue;
        const QModelIndex cell = sourceModel()->index(sourceRow, column, sourceParent);
        const QString text =
            type == ContactField::kName ? cell.data().toString() : cell.data().value<ContactNumberInfo>().number;
        matched = matched || text.contains(search);
    }
    return accept && matched;
}
