/*
 * Presents rule records as table cells and takes edits back into them. A column is first mapped to
 * its logical field, which decides how the cell behaves; the record key of the same column fetches
 * or stores the value. Check states are kept by the checkable base class, not in the records.
 */
#include "agent/control/ScreenPopTableModel.h"

#include "agent/control/ScreenPopHelper.h"

#include <QCoreApplication>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("ScreenPopTableViewModel", text);
}

} // namespace

ScreenPopTableViewModel::ScreenPopTableViewModel(QObject* parent) : ScreenPopTableModel(parent) {}

QVariant ScreenPopTableViewModel::data(const QModelIndex& index, int role) const
{
    if (!isValidIndex(index))
        return QVariant();
    const int field = fieldId(index.column());
    // The validity check above must come first, as the row indexes the record list directly. A key
    // absent from the record gives an invalid QVariant.
    const QVariant value = records().at(index.row()).value(fieldName(index.column()));
    switch (role) {
    case Qt::UserRole:
        return field;
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The record holds numbers; an unknown trigger or kind shows as an empty text.
        if (field == SPF_Trigger)
            return ScreenPopHelper::triggerText(value.toInt());
        if (field == SPF_Type)
            return ScreenPopHelper::typeText(value.toInt());
        if (field == SPF_CheckBox || field == SPF_ContextMenu)
            return QVariant();
        return value;
    case Qt::CheckStateRole:
        return field == SPF_CheckBox ? QVariant(checkState(index.row())) : QVariant();
    case Qt::AccessibleTextRole:
        if (field == SPF_ContextMenu)
            return Tr("Context menu. Press space to open context menu.");
        if (field == SPF_CheckBox) {
            // Rows are counted from 1 for the listener: the first row, unchecked, reads "1
            // Checkbox. unchecked" when untranslated.
            return QString("%1 %2. %3")
                .arg(index.row() + 1)
                .arg(Tr("Checkbox"))
                .arg(checkState(index.row()) == Qt::Checked ? Tr("checked") : Tr("unchecked"));
        }
        return value;
    default:
        return QVariant();
    }
}

bool ScreenPopTableViewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Handled before the key test, because the check-box column has no record key and would be
    // refused there.
    if (role == Qt::CheckStateRole)
        return CheckableMappedTableModel::setData(index, value, role);
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !isValidIndex(index))
        return false;
    const QString key = fieldName(index.column());
    if (key.isEmpty())
        return false;
    // Edits a copy and hands it back through updateRecord, so the other fields of the row keep
    // their values. The value is stored as given: for a trigger or kind that is the number, not
    // the display text.
    MappedRecord record = records().at(index.row());
    record.insert(key, value);
    updateRecord(index.row(), record);
    return true;
}

QVariant ScreenPopTableViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The check-box column shows no heading, but its base heading is still offered as accessible
    // text.
    if (orientation == Qt::Horizontal && fieldId(section) == SPF_CheckBox) {
        if (role == Qt::DisplayRole)
            return QString();
        if (role == Qt::AccessibleTextRole)
            return CheckableMappedTableModel::headerData(section, orientation, Qt::DisplayRole);
    }
    return CheckableMappedTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ScreenPopTableViewModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Adds the checkable flag for this one column; the other cells keep the flags of the plain Qt
    // table model.
    if (isValidIndex(index) && fieldId(index.column()) == SPF_CheckBox)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}
