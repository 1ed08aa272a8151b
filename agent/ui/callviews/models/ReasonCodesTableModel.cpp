/*
 * Answers each cell of the reason-code table from its record and works out duplicates, default
 * codes and unused numbers from the same records. Views ask data(), flags() and headerData(),
 * which translate the column to a field id first, so the rules follow the field wherever the
 * column mapping puts it. Changes made here go through updateRecord() with a modified copy of the
 * record. checkForDuplicates() leaves its result in the records' "duplicate" marks and in
 * m_hasDuplicates; the duplicate getters read that result, so run it again after edits before
 * asking them.
 */
#include "agent/ui/callviews/models/ReasonCodesTableModel.h"

#include "agent/main/logger/trace/Trace.h"

#include <QBrush>
#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr int kReasonCodeInfo = 6;
constexpr const char* kValidationErrorIcon = ":/Icons/Resources/skins/default/icons/config/validation-error.svg";

// A record without a "type" reads as 0 and so counts among the codes of type 0.
int ReasonCodeType(const MappedRecord& record)
{
    return record.value("type").toInt();
}

// Comparing numbers rather than text makes "07" equal to "7"; text that is no number reads as 0.
qlonglong ReasonCodeNumber(const MappedRecord& record)
{
    return record.value("value").toLongLong();
}

// Despite its name the key holds a set of bits; a missing key gives 0, a locked code that is no
// default.
int ReasonCodeFlags(const MappedRecord& record)
{
    return record.value("readOnly").toInt();
}

QString ReasonCodeText(const char* text)
{
    return QCoreApplication::translate("ReasonCodesTableModel", text);
}

} // namespace

ReasonCodesTableModel::ReasonCodesTableModel(QObject* parent)
    : CheckableMappedTableModel(parent), m_duplicateIcon(kValidationErrorIcon)
{
    WEQ_TRACE() << "Constructor";
}

QVariant ReasonCodesTableModel::data(const QModelIndex& index, int role) const
{
    if (!isValidIndex(index))
        return QVariant();
    const int field = fieldId(index.column());
    const MappedRecord& record = records().at(index.row());
    const int flags = ReasonCodeFlags(record);
    if (role == Qt::UserRole)
        return field;
    if (role == kReadOnlyRole)
        return record.value("readOnly");
    // The default and the lock column both answer the whole flag number here; the context-menu and
    // selection columns have no text.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return field <= 5 ? record.value(fieldName(index.column())) : QVariant();
    if (field == 2 && record.value("duplicate").toBool()) {
        if (role == Qt::ForegroundRole)
            return QBrush(Qt::red, Qt::SolidPattern);
        if (role == Qt::DecorationRole)
            return m_duplicateIcon;
    }
    // The flag columns hold bare numbers, so screen readers get words instead: flags 6 (editable
    // default) read "Yes" and "Not locked", flags 4 read "Yes" and "Locked".
    if (role == Qt::AccessibleTextRole) {
        if (field == 4)
            return (flags & kDefault) ? ReasonCodeText("Yes") : ReasonCodeText("No");
        if (field == 5)
            return (flags & kEditable) ? ReasonCodeText("Not locked") : ReasonCodeText("Locked");
        if (field == 6)
            return ReasonCodeText("Context menu. Press space to open context menu.");
    }
    if (role == Qt::CheckStateRole && field == 7)
        return checkState(index.row());
    return QVariant();
}

// Adds to the base class's flags according to the record's editable bit. With "readOnly" 4, a
// locked default, the value, description and default cells stay fixed, while the selection cell
// can still be checked.
Qt::ItemFlags ReasonCodesTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = CheckableMappedTableModel::flags(index);
    if (!isValidIndex(index))
        return flags;
    const int field = fieldId(index.column());
    const bool editable = ReasonCodeFlags(records().at(index.row())) & kEditable;
    if ((field == 2 || field == 3) && editable)
        flags |= Qt::ItemIsEditable;
    if ((field == 4 && editable) || field == 7)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ReasonCodesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const int field = fieldId(section);
        if (field == 4 && role == Qt::ToolTipRole)
            return ReasonCodeText("Default");
        if (field == 5 && role == Qt::ToolTipRole)
            return ReasonCodeText("Locked");
        // The selection column's title stays off the screen but is still given to screen readers
        // below.
        if (field == 7 && role == Qt::DisplayRole)
            return QString();
        if (field == 7 && role == Qt::AccessibleTextRole)
            return headerText(section);
    }
    return CheckableMappedTableModel::headerData(section, orientation, role);
}

void ReasonCodesTableModel::markDuplicate(int row, bool duplicate)
{
    MappedRecord record = records().at(row);
    // A record that has no mark yet is written even when the mark is false; otherwise an unchanged
    // mark causes no update.
    if (record.value("duplicate").toBool() == duplicate && record.contains("duplicate"))
        return;
    record["duplicate"] = duplicate;
    updateRecord(row, record);
}

void ReasonCodesTableModel::checkForDuplicates()
{
    WEQ_TRACE() << "Enter";
    // Old marks go first, or a code renumbered since the last check would stay marked.
    for (int row = 0; row < records().size(); ++row) {
        if (records().at(row).value("duplicate").toBool())
            markDuplicate(row, false);
    }
    m_hasDuplicates = false;
    for (int i = 1; i < records().size(); ++i) {
        // Comparing each row with the rows above it meets every pair once, and marking both sides
        // also covers three or more equal codes. The same number under two types is no duplicate.
        for (int j = 0; j < i; ++j) {
            const MappedRecord& a = records().at(i);
            const MappedRecord& b = records().at(j);
            if (ReasonCodeType(a) == ReasonCodeType(b) && ReasonCodeNumber(a) == ReasonCodeNumber(b)) {
                markDuplicate(i, true);
                markDuplicate(j, true);
                m_hasDuplicates = true;
            }
        }
    }
}

int ReasonCodesTableModel::getDuplicateType() const
{
    const QList<int> types = getDuplicateTypes();
    // -1 stands for none because 0 is a real type.
    return types.isEmpty() ? -1 : types.first();
}

QList<int> ReasonCodesTableModel::getDuplicateTypes() const
{
    QList<int> types;
    if (!m_hasDuplicates)
        return types;
    for (const MappedRecord& record : records()) {
        if (record.value("duplicate").toBool() && !types.contains(ReasonCodeType(record)))
            types << ReasonCodeType(record);
    }
    return types;
}

QString ReasonCodesTableModel::getDefaultReasonCode(int type) const
{
    WEQ_TRACE() << "Enter";
    // Locked default, editable default, first editable code.
    const std::pair<int, int> passes[] = {
        {kDefault | kEditable, kDefault}, {kDefault | kEditable, kDefault | kEditable}, {kEditable, kEditable}};
    // Each pass scans all rows before the next begins, so row order decides only within a pass.
    // For flags 2, 6, 4 in that order the third code wins: masked with 6 it gives exactly 4. The
    // removable bit is outside the masks and has no influence.
    for (const auto& [mask, wanted] : passes) {
        for (const MappedRecord& record : records()) {
            if (ReasonCodeType(record) == type && (ReasonCodeFlags(record) & mask) == wanted)
                return record.value("value").toString();
        }
    }
    WEQ_TRACE().SetLevel(kReasonCodeInfo) << "Default reason code was not found.";
    // Also reached when the type has codes but each is locked and no default.
    return "0";
}

void ReasonCodesTableModel::resetDefaultFlagForAllRecords(int type)
{
    WEQ_TRACE() << "Enter";
    for (int row = 0; row < records().size(); ++row) {
        MappedRecord record = records().at(row);
        if (ReasonCodeType(record) != type)
            continue;
        record["readOnly"] = ReasonCodeFlags(record) & ~kDefault;
        updateRecord(row, record);
    }
}

QList<MappedRecord> ReasonCodesTableModel::getReasonCodes(int type) const
{
    QList<MappedRecord> codes;
    for (const MappedRecord& record : records()) {
        if (ReasonCodeType(record) == type)
            codes.append(record);
    }
    // The stable sort keeps equal numbers such as 07 and 7 in row order.
    std::stable_sort(codes.begin(), codes.end(), [](const MappedRecord& a, const MappedRecord& b) {
        return a.value("value").toInt() < b.value("value").toInt();
    });
    return codes;
}

QString ReasonCodesTableModel::getNextReasonCode(int type) const
{
    QList<qlonglong> values;
    for (const MappedRecord& record : records()) {
        if (ReasonCodeType(record) == type)
            values << ReasonCodeNumber(record);
    }
    std::sort(values.begin(), values.end());
    qlonglong candidate = 1;
    // The candidate stays above every value passed so far, and the loop stops at the first gap.
    // Values 1, 2, 4 give 3; no values give 1. A repeated value advances the candidate too, so 1,
    // 1, 2 give 4.
    for (qlonglong value : values) {
        if (candidate < value)
            break;
        ++candidate;
    }
    return QString::number(candidate);
}
