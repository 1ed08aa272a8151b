/*
 * Shows one or two lists owned by others as a single run of rows, the primary list first. It holds
 * pointers to them, so the lists must outlive their use here, and the owner calls refresh after
 * changing one. Copies of what was last shown let refresh find where each selected or otherwise
 * tracked record has moved. Derived models supply the cell contents through getCellData.
 */
#include "agent/ui/callviews/models/BaseTableModel.h"

#include "agent/main/logger/trace/Trace.h"

namespace {

// The row of the n-th record equal to record in list, counting from 0; -1
// when there are fewer.
int NthEqualRow(const BaseTableModel::RecordList& list, const QHash<QString, QVariant>& record, int n)
{
    // The counter drops only on a match: in A, B, A with n = 1, row 0 uses it up and row 2 is
    // returned.
    for (int row = 0; row < list.size(); ++row) {
        if (list.at(row) == record && n-- == 0)
            return row;
    }
    return -1;
}

// How many records before row equal the record at row.
int EqualsBefore(const BaseTableModel::RecordList& list, int row)
{
    // This rank tells duplicates apart, so the second of two equal records is matched to the
    // second again.
    int count = 0;
    for (int before = 0; before < row; ++before)
        count += list.at(before) == list.at(row) ? 1 : 0;
    return count;
}

} // namespace

BaseTableModel::BaseTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    WEQ_TRACE() << "Constructor";
}

BaseTableModel::~BaseTableModel()
{
    WEQ_TRACE() << "Destructor";
}

int BaseTableModel::rowCount(const QModelIndex& parent) const
{
    // Without a primary list the model is empty, even if a secondary one is set.
    if (parent.isValid() || !m_primary)
        return 0;
    return m_primary->size() + (m_secondary ? m_secondary->size() : 0);
}

int BaseTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnMapping.size();
}

QVariant BaseTableModel::data(const QModelIndex& index, int role) const
{
    if (!m_primary || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    const int row = index.row();
    // Position within the secondary list: with three primary rows, row 4 is its record 1, and a
    // negative result means a primary row.
    const int below = row - m_primary->size();
    if (below >= 0 && m_secondary && below < m_secondary->size())
        return getCellData(*m_secondary, below, index.column(), role);
    return getCellData(*m_primary, row, index.column(), role);
}

QVariant BaseTableModel::getCellData(const RecordList&, int, int, int) const
{
    return QVariant();
}

QVariant BaseTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant stored = m_headers.lookup(section, orientation, role);
    return stored.isValid() ? stored : QAbstractTableModel::headerData(section, orientation, role);
}

bool BaseTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    return m_headers.set(section, orientation, value, role) ||
           QAbstractTableModel::setHeaderData(section, orientation, value, role);
}

void BaseTableModel::setPrimaryList(const RecordList* list)
{
    beginResetModel();
    m_primary = list;
    // The copies are renewed inside the reset, so they match the rows views read afterwards.
    remember();
    endResetModel();
}

void BaseTableModel::setSecondaryList(const RecordList* list)
{
    beginResetModel();
    m_secondary = list;
    remember();
    endResetModel();
}

void BaseTableModel::setDataMapping(const QMap<int, QString>& dataMapping)
{
    m_dataMapping = dataMapping;
}

void BaseTableModel::setModelDataMapping(const QMap<int, int>& columnMapping)
{
    m_columnMapping = columnMapping;
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

void BaseTableModel::refresh()
{
    emit layoutAboutToBeChanged();
    const RecordList primary = m_primary ? *m_primary : RecordList();
    // Follows rowCount: the secondary list counts for nothing without a primary one.
    const RecordList secondary = m_primary && m_secondary ? *m_secondary : RecordList();
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& index : before) {
        // Old row numbers are split by the old primary size. With 2 primary rows shown, row 3 was
        // secondary record 1; if the primary list now has 4 and that record has not moved, it
        // becomes row 5.
        int row = index.row();
        const bool fromSecondary = row >= m_shownPrimary.size();
        const RecordList& shown = fromSecondary ? m_shownSecondary : m_shownPrimary;
        if (fromSecondary)
            row -= m_shownPrimary.size();
        int moved = -1;
        if (row < shown.size()) {
            moved = NthEqualRow(fromSecondary ? secondary : primary, shown.at(row), EqualsBefore(shown, row));
            if (moved >= 0 && fromSecondary)
                moved += primary.size();
        }
        const bool kept = moved >= 0 && index.column() < columnCount();
        // An index whose record has gone, or whose column is no longer mapped, becomes invalid
        // rather than pointing at another record.
        after << (kept ? createIndex(moved, index.column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    // Must follow the loop, which still needs the old copies.
    remember();
    emit layoutChanged();
}

void BaseTableModel::remember()
{
    // QList shares its data until one side changes, so these copies are cheap and stay as they
    // were when the owner edits its list.
    m_shownPrimary = m_primary ? *m_primary : RecordList();
    m_shownSecondary = m_primary && m_secondary ? *m_secondary : RecordList();
}
