/*
 * Decides which call records the history view shows by resolving field types to columns at filter
 * time, so the column layout can change without touching the filter. The setters store a criterion
 * and invalidate the filter, which makes Qt run filterAcceptsRow over the source rows again. That
 * method combines the date test, the flag column and the text search, and all active tests must
 * pass.
 */
#include "agent/ui/callviews/HistorySortFilterProxyModel.h"

#include "agent/main/logger/trace/Trace.h"

#include <QDateTime>
#include <QRegExp>

namespace {

constexpr int kHistoryStartField = 2;
constexpr int kSearchedHistoryFields[] = {3, 4, 5};

} // namespace

HistorySortFilterProxyModel::HistorySortFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    WEQ_TRACE() << "Constructor";
    setSortRole(ContactField::kSortRole);
}

void HistorySortFilterProxyModel::setFieldTypeMapping(const IndexTypeMap& columnTypes)
{
    WEQ_TRACE() << "Enter";
    m_columnTypes = columnTypes;
}

void HistorySortFilterProxyModel::setDateRange(const QDate& first, const QDate& last)
{
    WEQ_TRACE() << "Enter";
    m_startDate = first;
    m_endDate = last;
    invalidateFilter();
}

void HistorySortFilterProxyModel::setFilterColumn(int column)
{
    WEQ_TRACE() << "Enter";
    m_filterColumn = column;
    invalidateFilter();
}

int HistorySortFilterProxyModel::columnOfType(int type) const
{
    for (auto it = m_columnTypes.cbegin(); it != m_columnTypes.cend(); ++it) {
        if (it.value() == type)
            return it.key();
    }
    return -1;
}

bool HistorySortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    bool accept = true;
    const int startColumn = columnOfType(kHistoryStartField);
    // With a first day set, the last day must be set too, because no day is <= a null QDate. A
    // cell without a valid date-time gives a null day and is rejected.
    if (!m_startDate.isNull() && startColumn >= 0) {
        const QDate day = sourceModel()
                              ->index(sourceRow, startColumn, sourceParent)
                              .data(ContactField::kSortRole)
                              .toDateTime()
                              .date();
        accept = day >= m_startDate && day <= m_endDate;
    }
    if (m_filterColumn != -1)
        accept = accept && sourceModel()->index(sourceRow, m_filterColumn, sourceParent).data().toBool();
    // This is a copy, so the case setting below leaves the proxy's own expression alone.
    QRegExp search = filterRegExp();
    if (search.pattern().isEmpty())
        return accept;
    search.setCaseSensitivity(Qt::CaseInsensitive);
    bool matched = false;
    for (int type : kSearchedHistoryFields) {
        const int column = columnOfType(type);
        // Unmapped types are skipped. If none of the three has a column, a non-empty search
        // rejects the row.
        if (column >= 0)
            matched = matched || sourceModel()->index(sourceRow, column, sourceParent).data().toString().contains(search);
    }
    return accept && matched;
}
